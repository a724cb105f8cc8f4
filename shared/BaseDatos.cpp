#include "BaseDatos.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <algorithm>
#include <sqlite3.h>

namespace kvt {

namespace {
QAtomicInt contador;

// Statements built from data (one per table of a list) must not grow the cache without end.
constexpr std::size_t kMaximoPreparadas = 256;

// SQLite primary result codes that mean the file is busy, locked, read-only or unopenable.
bool esBloqueo(int codigo) {
    return codigo == 5 || codigo == 6 || codigo == 8 || codigo == 14;
}

// A failure of a statement run on the SQLite handle, put as Qt's SQLite driver puts it (its text,
// the engine's message, the result code), so that it translates to the same engine number.
QSqlError errorSqlite(sqlite3* db, const char* texto, QSqlError::ErrorType tipo, int codigo) {
    return QSqlError(QCoreApplication::translate("QSQLiteResult", texto),
                     QString(reinterpret_cast<const QChar*>(sqlite3_errmsg16(db))), tipo,
                     QString::number(codigo));
}

// What Qt's drivers take for NULL: besides a null QVariant, a null text, byte array, date or time.
bool esNulo(const QVariant& v) {
    if (v.isNull()) return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime*>(v.constData())->isValid();
    case QMetaType::QDate:
        return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime*>(v.constData())->isNull();
    default:
        return false;
    }
}

// One value bound as Qt's SQLite driver binds it. A text or byte array held by `v` is bound in
// place: `v` outlives the statement's run, and the bindings are cleared after it.
int enlazar(sqlite3_stmt* st, int i, const QVariant& v) {
    if (esNulo(v)) return sqlite3_bind_null(st, i);
    const auto texto = [&](const QString& t, void (*copia)(void*)) {
        return sqlite3_bind_text16(st, i, t.utf16(), int(t.size() * sizeof(QChar)), copia);
    };
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_STATIC);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(st, i, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::QDateTime:
        return texto(v.toDateTime().toString(Qt::ISODateWithMs), SQLITE_TRANSIENT);
    case QMetaType::QTime:
        return texto(v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")), SQLITE_TRANSIENT);
    case QMetaType::QString:
        return texto(*static_cast<const QString*>(v.constData()), SQLITE_STATIC);
    default:
        return texto(v.toString(), SQLITE_TRANSIENT);
    }
}
} // namespace

void BaseDatos::Finalizar::operator()(sqlite3_stmt* s) const {
    sqlite3_finalize(s);
}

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
        return {kErrBloqueada,
                QStringLiteral("No está instalado el controlador de base de datos %1.").arg(driver)};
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
    sentencias_.clear();
    sqlite_ = nullptr;
    if (QSqlDatabase::contains(nombre_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(nombre_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(nombre_);
    }
    ruta_.clear();
    motor_ = Motor::SQLite;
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
    const QVariant handle = conexion().driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        sqlite_ = *static_cast<sqlite3* const*>(handle.constData());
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
    // A statement that failed is not trusted again: the next call prepares it anew.
    if (e) preparadas_.erase(sql);
    return e;
}

ErrorMotor BaseDatos::ejecutar(const QString& sql, const QVariantList& valores) {
    if (sqlite_) return ejecutarSqlite(sql, valores);
    return conPreparada(sql, valores, [](QSqlQuery&) {});
}

ErrorMotor BaseDatos::ejecutarSqlite(const QString& sql, const QVariantList& valores) {
    auto it = sentencias_.find(sql);
    if (it == sentencias_.end()) {
        sqlite3_stmt* st = nullptr;
        const void* resto = nullptr;
        const int rc =
            sqlite3_prepare16_v2(sqlite_, sql.utf16(), int(sql.size() * sizeof(QChar)), &st, &resto);
        std::unique_ptr<sqlite3_stmt, Finalizar> sentencia(st);
        if (rc != SQLITE_OK)
            return traducirError(
                errorSqlite(sqlite_, "Unable to execute statement", QSqlError::StatementError, rc));
        if (resto && !QString(static_cast<const QChar*>(resto)).trimmed().isEmpty())
            return traducirError(errorSqlite(sqlite_, "Unable to execute multiple statements at a time",
                                             QSqlError::StatementError, SQLITE_MISUSE));
        if (!st)
            return traducirError(
                QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"),
                          QStringLiteral("No query"), QSqlError::ConnectionError));
        if (sentencias_.size() >= kMaximoPreparadas) sentencias_.clear();
        it = sentencias_.emplace(sql, std::move(sentencia)).first;
    }
    sqlite3_stmt* st = it->second.get();
    QSqlError fallo;
    if (sqlite3_bind_parameter_count(st) != valores.size()) {
        fallo = QSqlError(QCoreApplication::translate("QSQLiteResult", "Parameter count mismatch"), QString(),
                          QSqlError::StatementError);
    } else {
        for (qsizetype i = 0; i < valores.size() && !fallo.isValid(); ++i)
            if (const int rc = enlazar(st, int(i) + 1, valores[i]); rc != SQLITE_OK)
                fallo = errorSqlite(sqlite_, "Unable to bind parameters", QSqlError::StatementError, rc);
    }
    if (!fallo.isValid()) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ERROR) // the generic code: the statement's own one comes with the reset
            fallo =
                errorSqlite(sqlite_, "Unable to fetch row", QSqlError::ConnectionError, sqlite3_reset(st));
        else if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fallo = errorSqlite(sqlite_, "Unable to fetch row", QSqlError::ConnectionError, rc);
    }
    // No read lock outlives the call, and no value stays bound to the kept statement.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (!fallo.isValid()) return {};
    // A statement that failed is not trusted again: the next call prepares it anew.
    sentencias_.erase(it);
    return traducirError(fallo);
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
    if (e.ok())
        activa_ = false;
    else
        bd_.enTransaccion_ = true;
    return e;
}

void BaseDatos::Transaccion::deshacer() {
    if (!activa_) return;
    bd_.enTransaccion_ = false;
    bd_.ejecutar(QStringLiteral("ROLLBACK"));
    activa_ = false;
}

} // namespace kvt
