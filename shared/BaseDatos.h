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
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
class QCryptographicHash;

namespace kvt {

class TextosUtf8;

// An engine error with the numbers the programs react to (the family's historic engine numbers):
// 3078 table missing, 3010 table exists, 3022 duplicate key, 3051 locked or not writable,
// 3283 primary key exists, 3024 file not found. Others keep SQLite's code and text.
struct ErrorMotor {
    ErrorMotor() = default;
    ErrorMotor(int n, QString d, QString c = {}, QString m = {})
        : numero(n), descripcion(std::move(d)), codigo(std::move(c)), motor(std::move(m)) {}
    int numero = 0;
    QString descripcion; // the family's words, for the user: never the engine's text
    QString codigo;      // the engine's own code (SQLite's result code, the server's SQLSTATE), when known
    QString motor;       // the engine's own text, for the trace and standard error only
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
    kErrSinRegistroActivo = 3021, // the row a change was meant for is gone
};

ErrorMotor traducirError(const QSqlError& e);

// What the user reads about an engine error, whichever engine it came from.
inline const QString kTextoTablaNoExiste = QStringLiteral("No se encuentra una tabla en la base de datos.");
inline const QString kTextoTablaExiste = QStringLiteral("La tabla ya existe en la base de datos.");
inline const QString kTextoClaveDuplicada =
    QStringLiteral("Los cambios solicitados no se realizaron porque crearían valores duplicados en la clave "
                   "principal.");
inline const QString kTextoBloqueada =
    QStringLiteral("La base de datos está en uso por otro programa o no se puede escribir en ella.");
inline const QString kTextoNoHayBase = QStringLiteral("No se encuentra la base de datos.");
inline const QString kTextoFaltaValor = QStringLiteral("Falta un valor obligatorio; los cambios no se realizaron.");
inline const QString kTextoRegla =
    QStringLiteral("Un valor no cumple las reglas de la base de datos; los cambios no se realizaron.");
inline const QString kTextoDanada =
    QStringLiteral("El archivo de la base de datos está dañado o no es una base de datos.");
inline const QString kTextoLleno = QStringLiteral("No queda espacio en el disco para la base de datos.");
inline const QString kTextoLectura = QStringLiteral("No se pudo leer o escribir el archivo de la base de datos.");
inline const QString kTextoOtro = QStringLiteral("La base de datos no pudo realizar la operación.");

// How long a lock that another program holds is waited for before it is reported (3051). Writes
// are short, so only a program that really holds the database for long makes anyone wait so much.
inline constexpr int kEsperaBloqueo = 15000;

// The engine's own text of an error that the user is told about in the family's words: one line on
// standard error, or in the program's own trace when it keeps one (ponerBitacora).
void anotarErrorMotor(const ErrorMotor& e, const QString& donde = {});
// Where those lines go instead of standard error (4817REP: its Trace.txt); empty: standard error.
void ponerBitacora(std::function<void(const QString& linea)> bitacora);

class BaseDatos {
public:
    BaseDatos();
    ~BaseDatos();
    BaseDatos(const BaseDatos&) = delete;
    BaseDatos& operator=(const BaseDatos&) = delete;

    // Opens an existing file, shared and read-write. A missing file is never created (3024); a file
    // another process keeps locked beyond a short wait, or that cannot be written, gives 3051.
    ErrorMotor abrir(const QString& ruta, int esperaMs = kEsperaBloqueo);
    // Creates a new database file (the family installation and tests only).
    ErrorMotor crear(const QString& ruta);
    // Connects to the family database on a server. A database missing there gives 3024; a server
    // that cannot be reached or refuses the user gives 3051. `esperaMs` bounds every wait for a lock.
    ErrorMotor abrirServidor(const DatosServidor& servidor, int esperaMs = kEsperaBloqueo);
    Motor motor() const { return motor_; }
    // Where the server is (abrirServidor's), when on the server.
    const DatosServidor& servidor() const { return servidor_; }
    void cerrar();
    bool abierta() const;
    QString ruta() const { return ruta_; }
    QSqlDatabase conexion() const;
    QString nombreConexion() const { return nombre_; }

    // The database file is never opened by other means while this connection is open: on Linux,
    // closing any other descriptor of the file drops every lock the process holds on it, and the
    // engine would go on writing without its lock. Copies and replacements go through the engine.
    //
    // A consistent copy of the open SQLite database into the new file `destino`, made by the engine
    // under its read lock (a writer of another program is waited for as long as the busy wait). The
    // copy is written under a temporary name beside `destino` and then takes its name, replacing a
    // file of that name. Not on a server (3024).
    ErrorMotor copiarA(const QString& destino);
    // Replaces the whole content of the open SQLite database with that of the database file
    // `origen`, through the engine: atomically, under its write lock, so that every program that
    // has the database open sees either the old or the new content. Not inside a transaction.
    ErrorMotor reemplazarCon(const QString& origen);

    // Runs one statement with its values bound in order ("?" placeholders). A null QString (what an
    // untouched QLineEdit gives) binds NULL, as does a NULL read back from a query; wrap texts that
    // must be stored as the empty text in comoTexto().
    // ejecutar, fila and valor keep the statement prepared for the life of the connection, keyed by
    // its text: the engine compiles a statement (with its column rules) once, however many rows
    // bind values to it. Write the text with "?" for every value so that it stays one statement.
    // (fila prepares afresh a text with "*": its row must have the table's columns of now.)
    ErrorMotor ejecutar(const QString& sql, const QVariantList& valores = {});
    // One statement run for each row of values, in order; the first failure stops it and is returned.
    // Inside a transaction the rows stand or fail together: a failed row undoes the ones before it
    // (and only them). On the server a statement of a transaction otherwise pays for a savepoint of
    // its own, two more round trips than the statement itself.
    ErrorMotor ejecutarLote(const QString& sql, const std::vector<QVariantList>& filas);
    // A forward-only query, already executed; *error (when given) gets the outcome. The caller
    // walks it, so it is prepared afresh each time (it may be nested inside another walk).
    QSqlQuery consultar(const QString& sql, const QVariantList& valores = {}, ErrorMotor* error = nullptr);
    // The first row, or nothing.
    std::optional<QSqlRecord> fila(const QString& sql, const QVariantList& valores = {},
                                   ErrorMotor* error = nullptr);
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant valor(const QString& sql, const QVariantList& valores = {}, ErrorMotor* error = nullptr);
    // Feeds every value of every row the query gives, in order, into `resumen`, each with its kind
    // and its bounds, so that equal digests mean equal rows (on one engine). On SQLite the values
    // are read as the engine keeps them, without a QVariant for each; returns the row count.
    qint64 resumir(const QString& sql, const QVariantList& valores, QCryptographicHash& resumen,
                   ErrorMotor* error = nullptr);

    QStringList tablas() const;
    // Exact name as the database spells it, matched case-insensitively; "" when missing.
    QString tablaReal(const QString& nombre) const;
    bool existeTabla(const QString& nombre) const { return !tablaReal(nombre).isEmpty(); }
    QStringList columnas(const QString& tabla) const;
    // The CREATE TABLE text SQLite keeps for the table `real` (its exact name); "" when there is
    // none: a view, a missing table, or a server.
    QString sentenciaCreacion(const QString& real, ErrorMotor* error = nullptr);

    // Gives this connection a work table of its own: an empty temporary table with the stored
    // table's definition (columns, rules, key), which every statement of this connection then reads
    // and writes instead of the stored one, and which goes away with the connection. Rows that a
    // program keeps only while it works (the properties of the form being edited, a declarant's
    // taxes) thus never mix with those of another program or workstation using the same family.
    // A table the database does not have is left alone: its statements report it missing as before.
    ErrorMotor tablaPropia(const QString& tabla);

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
    // On SQLite, ejecutar's statements are compiled, bound and run by SQLite itself on the same
    // connection (the same busy wait, the same errors): Qt's binding builds a placeholder name and
    // looks it up for every value, which cost more than storing the row. The values reach the
    // engine exactly as Qt's driver binds them.
    struct Finalizar {
        void operator()(sqlite3_stmt* s) const;
    };
    // `fila` (when given) sees every row the statement gives; without it the statement is stepped once.
    ErrorMotor ejecutarEnSQLite(const QString& sql, const QVariantList& valores,
                                const std::function<void(sqlite3_stmt*)>* fila = nullptr);
    // Every statement of ours is finalized: before the connection closes (SQLite refuses to close
    // a connection with live statements) and before its pages are copied or replaced.
    void soltarSentencias();
    ErrorMotor conectar(const QString& ruta, bool crear, int esperaMs);
    // The engine's own connection handle (sqlite3*), null on a server or when closed.
    void* manejadorSQLite() const;
    // SQLite's wait for a lock another program holds (see BaseDatos.cpp).
    static int esperarBloqueo(void* bd, int veces);
    // Inside a transaction the server refuses every statement after a failed one; a savepoint
    // around each statement undoes only the failed one, as SQLite does.
    // `tambienSQLite`: a savepoint there too (a batch that must fail whole).
    bool abrirPunto(bool tambienSQLite = false);
    void cerrarPunto(bool abierto, const ErrorMotor& e);
    QString nombre_;
    QString ruta_;
    Motor motor_ = Motor::SQLite;
    DatosServidor servidor_;
    std::unordered_map<QString, std::unique_ptr<Preparada>> preparadas_;
    sqlite3* sqlite_ = nullptr; // the connection's own handle, while open on SQLite
    std::unordered_map<QString, std::unique_ptr<sqlite3_stmt, Finalizar>> sentencias_;
    std::unique_ptr<TextosUtf8> textos_; // where ejecutarEnSQLite puts the texts it binds
    bool enTransaccion_ = false; // a Transaccion is open
    int esperaMs_ = kEsperaBloqueo; // how long a lock held by another program is waited for
    qint64 esperaDesde_ = 0; // when the present wait for a lock began (ms of a steady clock)
};

// The text as a value that binds as text, never NULL, even when `s` is a null QString.
inline QVariant comoTexto(const QString& s) {
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// Double-quoted identifier for a table or column name that was checked against the real list.
QString citar(const QString& identificador);

} // namespace kvt
