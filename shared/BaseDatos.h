#pragma once
// The one database connection of a process. Every value reaches the engine as a bound parameter;
// no value is ever spliced into SQL text.
#include "Motor.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace kvt {

// An engine error with the numbers the programs react to (the family's historic engine numbers):
// 3078 table missing, 3010 table exists, 3022 duplicate key, 3051 locked or not writable,
// 3283 primary key exists, 3024 file not found. Others keep SQLite's code and text.
struct ErrorMotor {
    int numero = 0;
    QString descripcion;
    bool ok() const { return numero == 0; }
    explicit operator bool() const { return numero != 0; } // true when there is an error
};

enum : int {
    kErrTablaNoExiste = 3078,
    kErrTablaExiste = 3010,
    kErrClaveDuplicada = 3022,
    kErrBloqueada = 3051,
    kErrClavePrimariaExiste = 3283,
    kErrArchivoNoEncontrado = 3024,
};

ErrorMotor traducirError(const QSqlError& e);

class BaseDatos {
public:
    BaseDatos();
    ~BaseDatos();
    BaseDatos(const BaseDatos&) = delete;
    BaseDatos& operator=(const BaseDatos&) = delete;

    // Opens an existing file, shared and read-write. A missing file is never created (3024); a file
    // another process keeps locked beyond a short wait, or that cannot be written, gives 3051.
    ErrorMotor abrir(const QString& ruta, int esperaMs = 2000);
    // Creates a new database file (the family installation and tests only).
    ErrorMotor crear(const QString& ruta);
    // Connects to the family database on a server. A database missing there gives 3024; a server
    // that cannot be reached or refuses the user gives 3051. `esperaMs` bounds every wait for a lock.
    ErrorMotor abrirServidor(const DatosServidor& servidor, int esperaMs = 2000);
    Motor motor() const { return motor_; }
    void cerrar();
    bool abierta() const;
    QString ruta() const { return ruta_; }
    QSqlDatabase conexion() const;
    QString nombreConexion() const { return nombre_; }

    // Runs one statement with its values bound in order ("?" placeholders). A null QString (what an
    // untouched QLineEdit gives) binds NULL, as does a NULL read back from a query; wrap texts that
    // must be stored as the empty text in comoTexto().
    // ejecutar, fila and valor keep the statement prepared for the life of the connection, keyed by
    // its text: the engine compiles a statement (with its column rules) once, however many rows
    // bind values to it. Write the text with "?" for every value so that it stays one statement.
    // (fila prepares afresh a text with "*": its row must have the table's columns of now.)
    ErrorMotor ejecutar(const QString& sql, const QVariantList& valores = {});
    // A forward-only query, already executed; *error (when given) gets the outcome. The caller
    // walks it, so it is prepared afresh each time (it may be nested inside another walk).
    QSqlQuery consultar(const QString& sql, const QVariantList& valores = {}, ErrorMotor* error = nullptr);
    // The first row, or nothing.
    std::optional<QSqlRecord> fila(const QString& sql, const QVariantList& valores = {},
                                   ErrorMotor* error = nullptr);
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant valor(const QString& sql, const QVariantList& valores = {}, ErrorMotor* error = nullptr);

    QStringList tablas() const;
    // Exact name as the database spells it, matched case-insensitively; "" when missing.
    QString tablaReal(const QString& nombre) const;
    bool existeTabla(const QString& nombre) const { return !tablaReal(nombre).isEmpty(); }
    QStringList columnas(const QString& tabla) const;

    // A write transaction. It takes the write lock at once (see inicioTransaccion), so two processes
    // never interleave their writes; the destructor rolls back whatever was not committed.
    class Transaccion {
    public:
        explicit Transaccion(BaseDatos& bd);
        ~Transaccion();
        Transaccion(const Transaccion&) = delete;
        Transaccion& operator=(const Transaccion&) = delete;
        const ErrorMotor& error() const { return error_; } // set when BEGIN failed
        ErrorMotor confirmar();
        void deshacer();

    private:
        BaseDatos& bd_;
        bool activa_ = false;
        ErrorMotor error_;
    };

private:
    struct Preparada {
        QSqlQuery consulta;
        qsizetype valores = 0; // how many values it was prepared for
    };
    // Binds, runs, hands the executed query to `leer`, then releases the result so that no read
    // lock outlives the call. The statement itself stays prepared.
    template <class Leer>
    ErrorMotor conPreparada(const QString& sql, const QVariantList& valores, Leer&& leer);
    template <class Leer>
    ErrorMotor conPreparadaSinPunto(const QString& sql, const QVariantList& valores, Leer&& leer);
    // SQLite: ejecutar's statements are compiled, bound and run by SQLite itself on the same
    // connection. Qt's binding builds a placeholder name and looks it up for every value, which
    // cost more than storing the row; the values reach the engine exactly as Qt's driver binds them.
    struct Finalizar {
        void operator()(sqlite3_stmt* s) const;
    };
    ErrorMotor ejecutarSqlite(const QString& sql, const QVariantList& valores);
    ErrorMotor conectar(const QString& ruta, bool crear, int esperaMs);
    // Inside a transaction the server refuses every statement after a failed one; a savepoint
    // around each statement undoes only the failed one, as SQLite does.
    bool abrirPunto();
    void cerrarPunto(bool abierto, const ErrorMotor& e);
    QString nombre_;
    QString ruta_;
    Motor motor_ = Motor::SQLite;
    std::unordered_map<QString, std::unique_ptr<Preparada>> preparadas_;
    sqlite3* sqlite_ = nullptr; // the connection's own handle, while open on SQLite
    std::unordered_map<QString, std::unique_ptr<sqlite3_stmt, Finalizar>> sentencias_;
    bool enTransaccion_ = false; // a Transaccion is open
};

// The text as a value that binds as text, never NULL, even when `s` is a null QString.
inline QVariant comoTexto(const QString& s) {
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// Double-quoted identifier for a table or column name that was checked against the real list.
QString citar(const QString& identificador);

} // namespace kvt
