#include "BaseDatos.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <algorithm>

namespace kvt {

namespace {
QAtomicInt contador;

// Statements built from data (one per table of a list) must not grow the cache without end.
constexpr std::size_t kMaximoPreparadas = 256;

// SQLite primary result codes that mean the file is busy, locked, read-only or unopenable.
bool esBloqueo(int codigo) {
    return codigo == 5 || codigo == 6 || codigo == 8 || codigo == 14;
}
} // namespace

ErrorMotor traducirError(const QSqlError& e) {
    if (e.type() == QSqlError::NoError) return {};
    const QString texto = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    bool ok = false;
    int codigo = e.nativeErrorCode().toInt(&ok);
    if (!ok) codigo = 1;
    const QString t = texto.toLower();
    if (t.contains(QLatin1String("no such table")))
        return {kErrTablaNoExiste, QStringLiteral("No se encuentra la tabla: ") + texto};
    if (t.contains(QLatin1String("already exists")))
        return {kErrTablaExiste, QStringLiteral("La tabla ya existe: ") + texto};
    if (t.contains(QLatin1String("unique constraint failed")) ||
        t.contains(QLatin1String("primary key must be unique")))
        return {kErrClaveDuplicada,
                QStringLiteral("Los cambios solicitados no se realizaron porque crearían valores duplicados "
                               "en la clave principal: ") +
                    texto};
    if (esBloqueo(codigo) || t.contains(QLatin1String("database is locked")) ||
        t.contains(QLatin1String("readonly")) || t.contains(QLatin1String("read-only")))
        return {kErrBloqueada,
                QStringLiteral("La base de datos está bloqueada o no se puede escribir: ") + texto};
    return {codigo == 0 ? 1 : codigo, texto};
}

QString citar(const QString& identificador) {
    QString s = identificador;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

BaseDatos::BaseDatos() : nombre_(QStringLiteral("kvt%1").arg(contador.fetchAndAddRelaxed(1))) {}

BaseDatos::~BaseDatos() {
    cerrar();
}

ErrorMotor BaseDatos::abrirServidor(const DatosServidor& d, int esperaMs) {
    cerrar();
    const QString driver = QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver))
        return {kErrBloqueada, QStringLiteral("No está instalado el controlador de base de datos %1.").arg(driver)};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, nombre_);
        db.setHostName(d.host);
        db.setPort(d.puerto);
        db.setUserName(d.usuario);
        db.setDatabaseName(d.base);
        // No password here: the client library finds it in PGPASSWORD, PGPASSFILE or ~/.pgpass.
        db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=kvt4817"));
        if (!db.open()) {
            ErrorMotor e = traducirErrorMotor(Motor::PostgreSQL, db.lastError());
            if (e.ok()) e = {kErrBloqueada, db.lastError().text()};
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(nombre_);
            return e;
        }
    }
    motor_ = Motor::PostgreSQL;
    servidor_ = d;
    ruta_ = d.descripcion();
    // A lock held by another workstation is waited for as long as SQLite's busy timeout would.
    for (const QString& sql : {QStringLiteral("SET lock_timeout = %1").arg(std::max(esperaMs, 1)),
                               QStringLiteral("SET client_min_messages = warning")})
        if (ErrorMotor e = ejecutar(sql)) {
            cerrar();
            return e;
        }
    return {};
}

void BaseDatos::cerrar() {
    preparadas_.clear(); // every statement goes before its connection
    if (QSqlDatabase::contains(nombre_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(nombre_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(nombre_);
    }
    ruta_.clear();
    motor_ = Motor::SQLite;
    servidor_ = {};
    enTransaccion_ = false;
}

bool BaseDatos::abierta() const {
    return QSqlDatabase::contains(nombre_) && QSqlDatabase::database(nombre_, false).isOpen();
}

QSqlDatabase BaseDatos::conexion() const {
    return QSqlDatabase::database(nombre_, false);
}

ErrorMotor BaseDatos::abrir(const QString& ruta, int esperaMs) {
    return conectar(ruta, false, esperaMs);
}

ErrorMotor BaseDatos::crear(const QString& ruta) {
    return conectar(ruta, true, 2000);
}

ErrorMotor BaseDatos::conectar(const QString& ruta, bool crear, int esperaMs) {
    cerrar();
    const QFileInfo info(ruta);
    if (!crear && !info.isFile())
        return {kErrArchivoNoEncontrado, QStringLiteral("No se encuentra el archivo '%1'.").arg(ruta)};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre_);
        // A URI with mode=rw keeps SQLite from creating a file that vanished since the check above.
        QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
        uri.setQuery(crear ? QStringLiteral("mode=rwc") : QStringLiteral("mode=rw"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(esperaMs));
        if (!db.open()) {
            ErrorMotor e = traducirError(db.lastError());
            if (e.ok()) e = {kErrBloqueada, db.lastError().text()};
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(nombre_);
            return e;
        }
    }
    ruta_ = info.absoluteFilePath();
    // Prove now that the file can be written: take the write lock and give it back.
    if (!crear && (!info.isWritable() || !QFileInfo(info.absolutePath()).isWritable())) {
        cerrar();
        return {kErrBloqueada, QStringLiteral("No se puede escribir en '%1'.").arg(ruta)};
    }
    ErrorMotor e = ejecutar(QStringLiteral("BEGIN IMMEDIATE"));
    if (e) {
        cerrar();
        if (e.numero != kErrBloqueada) e.numero = kErrBloqueada;
        return e;
    }
    ejecutar(QStringLiteral("ROLLBACK"));
    return {};
}

template <class Leer>
ErrorMotor BaseDatos::conPreparada(const QString& sql, const QVariantList& valores, Leer&& leer) {
    if (motor_ != Motor::SQLite && valores.isEmpty()) {
        // The server prepares only queries and row changes (not DDL, SET or BEGIN): a statement
        // without values runs as it is, once.
        ErrorMotor e;
        QSqlQuery q = consultar(sql, valores, &e);
        if (e.ok()) leer(q);
        return e;
    }
    const bool punto = abrirPunto();
    const ErrorMotor e = conPreparadaSinPunto(sql, valores, leer);
    cerrarPunto(punto, e);
    // A statement that failed is not trusted again: the next call prepares it anew. (Only now: the
    // server frees a statement only once the failure was rolled back to the savepoint.)
    if (e) preparadas_.erase(sql);
    return e;
}

template <class Leer>
ErrorMotor BaseDatos::conPreparadaSinPunto(const QString& sql, const QVariantList& valores, Leer&& leer) {
    auto it = preparadas_.find(sql);
    if (it != preparadas_.end() && it->second->valores != valores.size()) {
        // The same text with another count of values fails as it always did, from a fresh statement.
        preparadas_.erase(it);
        it = preparadas_.end();
    }
    if (it == preparadas_.end()) {
        auto p = std::make_unique<Preparada>(Preparada{QSqlQuery(conexion()), valores.size()});
        p->consulta.setForwardOnly(true);
        if (!p->consulta.prepare(sql)) return traducirErrorMotor(motor_, p->consulta.lastError());
        if (preparadas_.size() >= kMaximoPreparadas) preparadas_.clear();
        it = preparadas_.emplace(sql, std::move(p)).first;
    }
    QSqlQuery& q = it->second->consulta;
    for (qsizetype i = 0; i < valores.size(); ++i)
        q.bindValue(int(i), valorParaMotor(motor_, valores[i]));
    ErrorMotor e;
    if (q.exec())
        leer(q);
    else
        e = traducirErrorMotor(motor_, q.lastError());
    q.finish();
    return e;
}

ErrorMotor BaseDatos::ejecutar(const QString& sql, const QVariantList& valores) {
    return conPreparada(sql, valores, [](QSqlQuery&) {});
}

QSqlQuery BaseDatos::consultar(const QString& sql, const QVariantList& valores, ErrorMotor* error) {
    QSqlQuery q(conexion());
    // The server's forward-only results arrive row by row and are cut short by the next statement on
    // the connection; there a result is fetched whole, so a loop over rows may run statements.
    q.setForwardOnly(motor_ == Motor::SQLite);
    const bool punto = abrirPunto();
    ErrorMotor e;
    // The server prepares only queries and row changes (not DDL, SET or BEGIN): a statement without
    // values goes as it is.
    if (motor_ != Motor::SQLite && valores.isEmpty()) {
        if (!q.exec(sql)) e = traducirErrorMotor(motor_, q.lastError());
    } else if (!q.prepare(sql)) {
        e = traducirErrorMotor(motor_, q.lastError());
    } else {
        for (const QVariant& v : valores)
            q.addBindValue(valorParaMotor(motor_, v));
        if (!q.exec()) e = traducirErrorMotor(motor_, q.lastError());
    }
    cerrarPunto(punto, e);
    if (error) *error = e;
    return q;
}

bool BaseDatos::abrirPunto() {
    if (motor_ == Motor::SQLite || !enTransaccion_) return false;
    return QSqlQuery(conexion()).exec(QStringLiteral("SAVEPOINT kvt_sentencia"));
}

void BaseDatos::cerrarPunto(bool abierto, const ErrorMotor& e) {
    if (!abierto) return;
    QSqlQuery p(conexion());
    if (e) p.exec(QStringLiteral("ROLLBACK TO SAVEPOINT kvt_sentencia"));
    p.exec(QStringLiteral("RELEASE SAVEPOINT kvt_sentencia"));
}

std::optional<QSqlRecord> BaseDatos::fila(const QString& sql, const QVariantList& valores,
                                          ErrorMotor* error) {
    if (sql.contains(u'*')) {
        // A kept "SELECT *" would still give the columns the table had when it was prepared, after
        // a column was added (by this program or by the installer in another one).
        QSqlQuery q = consultar(sql, valores, error);
        if (q.isActive() && q.next()) return q.record();
        return std::nullopt;
    }
    std::optional<QSqlRecord> r;
    const ErrorMotor e = conPreparada(sql, valores, [&r](QSqlQuery& q) {
        if (q.next()) r = q.record();
    });
    if (error) *error = e;
    return r;
}

QVariant BaseDatos::valor(const QString& sql, const QVariantList& valores, ErrorMotor* error) {
    QVariant v;
    const ErrorMotor e = conPreparada(sql, valores, [&v](QSqlQuery& q) {
        if (q.next()) v = q.value(0);
    });
    if (error) *error = e;
    return v;
}

QStringList BaseDatos::tablas() const {
    return conexion().tables(QSql::Tables);
}

QString BaseDatos::tablaReal(const QString& nombre) const {
    for (const QString& t : tablas())
        if (t.compare(nombre, Qt::CaseInsensitive) == 0) return t;
    return {};
}

QStringList BaseDatos::columnas(const QString& tabla) const {
    QStringList l;
    const QString real = tablaReal(tabla);
    const QSqlRecord r = conexion().record(real.isEmpty() ? tabla : real);
    for (int i = 0; i < r.count(); ++i)
        l << r.fieldName(i);
    return l;
}

BaseDatos::Transaccion::Transaccion(BaseDatos& bd) : bd_(bd) {
    const QStringList inicio = inicioTransaccion(bd_.motor());
    for (int i = 0; i < inicio.size() && error_.ok(); ++i) {
        error_ = bd_.ejecutar(inicio[i]);
        if (error_ && i > 0) bd_.ejecutar(QStringLiteral("ROLLBACK"));
    }
    activa_ = bd_.enTransaccion_ = error_.ok();
}

BaseDatos::Transaccion::~Transaccion() {
    deshacer();
}

ErrorMotor BaseDatos::Transaccion::confirmar() {
    if (!activa_) return error_.ok() ? ErrorMotor{1, QStringLiteral("No hay transacción activa.")} : error_;
    bd_.enTransaccion_ = false;
    ErrorMotor e = bd_.ejecutar(QStringLiteral("COMMIT"));
    if (e.ok()) activa_ = false;
    else bd_.enTransaccion_ = true;
    return e;
}

void BaseDatos::Transaccion::deshacer() {
    if (!activa_) return;
    bd_.enTransaccion_ = false;
    bd_.ejecutar(QStringLiteral("ROLLBACK"));
    activa_ = false;
}

} // namespace kvt
