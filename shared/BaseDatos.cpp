#include "BaseDatos.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QUrl>
#include <QUuid>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>
#include <sqlite3.h>

namespace kvt {

// ejecutar's texts in UTF-8 (the encoding of the family's databases), written one after the other
// into a buffer kept from row to row. Bound as UTF-16, as Qt's driver binds them, every text would
// be copied and converted by SQLite into memory of its own, freed again when the bindings are
// cleared: a good part of an import's time. The stored text is the same.
class TextosUtf8 {
public:
    // Room for every text of `valores`, made before the first is written: the bound texts point
    // into the buffer, so it must not move while they are bound.
    void preparar(const QVariantList& valores) {
        qsizetype espacio = 0;
        for (const QVariant& v : valores)
            if (v.typeId() == QMetaType::QString)
                espacio += utf8_.requiredSpace(static_cast<const QString*>(v.constData())->size()) + 1;
        if (qsizetype(buffer_.size()) < espacio) buffer_.resize(size_t(espacio));
        libre_ = buffer_.data();
    }
    // Binds `t`, not empty and valid UTF-16, in place. Ended by a NUL, and bound as such, when it
    // holds none of its own: the column rules' functions want their texts ended by a NUL, and
    // SQLite would copy every text that is not.
    int enlazar(sqlite3_stmt* st, int i, QStringView t) {
        char* const inicio = libre_;
        char* const fin = utf8_.appendToBuffer(inicio, t);
        *fin = '\0';
        libre_ = fin + 1;
        const int n = int(fin - inicio);
        return sqlite3_bind_text(st, i, inicio, std::memchr(inicio, 0, size_t(n)) ? n : -1, SQLITE_STATIC);
    }

private:
    QStringEncoder utf8_{QStringEncoder::Utf8};
    std::vector<char> buffer_;
    char* libre_ = nullptr;
};

namespace {
QAtomicInt contador;

// Statements built from data (one per table of a list) must not grow the cache without end.
constexpr std::size_t kMaximoPreparadas = 256;

// SQLite primary result codes that mean the file is busy, locked, read-only or unopenable.
bool esBloqueo(int codigo) {
    return codigo == 5 || codigo == 6 || codigo == 8 || codigo == 14;
}

// SQLite's result code and text with the family's numbers and words; the engine's text is kept
// apart, for the trace.
ErrorMotor traducirSQLite(int codigo, const QString& texto) {
    const QString t = texto.toLower();
    const int primario = codigo & 0xff;
    ErrorMotor e;
    if (t.contains(QLatin1String("no such table")))
        e = {kErrTablaNoExiste, kTextoTablaNoExiste};
    else if (t.contains(QLatin1String("already exists")))
        e = {kErrTablaExiste, kTextoTablaExiste};
    else if (t.contains(QLatin1String("unique constraint failed")) ||
             t.contains(QLatin1String("primary key must be unique")))
        e = {kErrClaveDuplicada, kTextoClaveDuplicada};
    else if (esBloqueo(primario) || t.contains(QLatin1String("database is locked")) ||
             t.contains(QLatin1String("readonly")) || t.contains(QLatin1String("read-only")))
        e = {kErrBloqueada, kTextoBloqueada};
    else if (primario == SQLITE_CONSTRAINT)
        e = {codigo == 0 ? 1 : codigo, t.contains(QLatin1String("not null")) ? kTextoFaltaValor : kTextoRegla};
    else if (primario == SQLITE_CORRUPT || primario == SQLITE_NOTADB)
        e = {codigo, kTextoDanada};
    else if (primario == SQLITE_FULL)
        e = {codigo, kTextoLleno};
    else if (primario == SQLITE_IOERR || primario == SQLITE_CANTOPEN)
        e = {codigo, kTextoLectura};
    else
        e = {codigo == 0 ? 1 : codigo, kTextoOtro};
    e.motor = texto;
    return e;
}

// The error a connection of our own (a copy's file) reports.
ErrorMotor errorDe(sqlite3* bd, int codigo) {
    const QString texto = QString::fromUtf8(bd ? sqlite3_errmsg(bd) : sqlite3_errstr(codigo));
    ErrorMotor e = traducirSQLite(codigo, texto);
    e.codigo = QString::number(codigo);
    return e;
}

// Copies the whole database `de` into `a` with the engine's backup, in one step, so that the copy
// is one consistent state of `de`. A lock held by another program is waited for until `hasta`.
int copiarPaginas(sqlite3* a, sqlite3* de, const QDeadlineTimer& hasta) {
    sqlite3_backup* b = sqlite3_backup_init(a, "main", de, "main");
    if (!b) return sqlite3_errcode(a);
    int rc = SQLITE_OK;
    for (;;) {
        rc = sqlite3_backup_step(b, -1);
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && !hasta.hasExpired()) {
            sqlite3_sleep(20);
            continue;
        }
        break;
    }
    const int fin = sqlite3_backup_finish(b);
    return rc == SQLITE_DONE ? fin : rc;
}

// "INSERT INTO t (columns) VALUES (?, ..., ?)" written for `filas` rows in one statement (the
// list of values repeated after VALUES), and the count of values of one row; empty for any other
// statement.
std::pair<QString, int> insercionDeVariasFilas(const QString& sql, int filas) {
    static const QRegularExpression forma(QStringLiteral(R"(^\s*INSERT\s+INTO\s.*\sVALUES\s*(\(\s*\?(\s*,\s*\?)*\s*\))\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = forma.match(sql);
    if (!m.hasMatch()) return {};
    const QString fila = m.captured(1);
    QString varias = sql.left(m.capturedEnd(1));
    for (int k = 1; k < filas; ++k)
        varias += QStringLiteral(", ") + fila;
    return {varias, int(fila.count(u'?'))};
}

// A failure of a statement run on the connection's handle, put as Qt's SQLite driver puts it (its
// text, the engine's message, the result code), so that it translates and reads in the trace as
// one of a query of Qt's.
QSqlError errorSentencia(sqlite3* bd, const char* texto, QSqlError::ErrorType tipo, int codigo) {
    return QSqlError(QCoreApplication::translate("QSQLiteResult", texto),
                     QString(reinterpret_cast<const QChar*>(sqlite3_errmsg16(bd))), tipo, QString::number(codigo));
}

// What Qt's drivers take for NULL: besides a null QVariant, a null text or byte array, an invalid
// date-time or time, a null date.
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
        return !static_cast<const QTime*>(v.constData())->isValid();
    case QMetaType::QUuid:
        return static_cast<const QUuid*>(v.constData())->isNull();
    default:
        return false;
    }
}

// One value bound as Qt's SQLite driver binds it: the same NULLs, the same stored types and the
// same stored values. A text or byte array held by `v` is bound in place: `v` outlives the
// statement's run, and the bindings are cleared after it.
int enlazar(sqlite3_stmt* st, int i, const QVariant& v, TextosUtf8& textos) {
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
    case QMetaType::QString: {
        const QString& t = *static_cast<const QString*>(v.constData());
        if (t.isEmpty()) return sqlite3_bind_text(st, i, "", 0, SQLITE_STATIC);
        // A lone surrogate: SQLite keeps it as it is, where a UTF-8 encoder would replace it.
        if (!QStringView(t).isValidUtf16()) return texto(t, SQLITE_STATIC);
        return textos.enlazar(st, i, t);
    }
    default:
        return texto(v.toString(), SQLITE_TRANSIENT);
    }
}

// A connection of our own to another database file than the open one.
struct ConexionPropia {
    sqlite3* bd = nullptr;
    int abrir(const QString& ruta, int modo) {
        return sqlite3_open_v2(QFile::encodeName(ruta).constData(), &bd, modo, nullptr);
    }
    ~ConexionPropia() { sqlite3_close_v2(bd); }
};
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
    ErrorMotor r = traducirSQLite(codigo, texto);
    if (!e.driverText().isEmpty() && e.driverText() != texto) r.motor = e.driverText() + QStringLiteral(": ") + texto;
    r.codigo = e.nativeErrorCode();
    return r;
}

namespace {
std::function<void(const QString&)>& bitacora() {
    static std::function<void(const QString&)> b;
    return b;
}
} // namespace

void ponerBitacora(std::function<void(const QString& linea)> b) {
    bitacora() = std::move(b);
}

void anotarErrorMotor(const ErrorMotor& e, const QString& donde) {
    if (e.ok()) return;
    QString linea = QStringLiteral("Error %1").arg(e.numero);
    if (!e.codigo.isEmpty()) linea += QStringLiteral(" (%1)").arg(e.codigo);
    if (!donde.isEmpty()) linea += QStringLiteral(" en ") + donde;
    linea += QStringLiteral(": ") + (e.motor.isEmpty() ? e.descripcion : e.motor);
    if (bitacora()) {
        bitacora()(linea);
        return;
    }
    std::fprintf(stderr, "%s\n", linea.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString citar(const QString& identificador) {
    QString s = identificador;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

BaseDatos::BaseDatos()
    : nombre_(QStringLiteral("kvt%1").arg(contador.fetchAndAddRelaxed(1))),
      textos_(std::make_unique<TextosUtf8>()) {}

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
            if (e.ok()) e = {kErrBloqueada, kTextoBloqueada, {}, db.lastError().text()};
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(nombre_);
            return e;
        }
    }
    motor_ = Motor::PostgreSQL;
    servidor_ = d;
    ruta_ = d.descripcion();
    esperaMs_ = esperaMs;
    // A lock held by another workstation is waited for as long as SQLite's busy timeout would.
    for (const QString& sql : {QStringLiteral("SET lock_timeout = %1").arg(std::max(esperaMs, 1)),
                               QStringLiteral("SET client_min_messages = warning")})
        if (ErrorMotor e = ejecutar(sql)) {
            cerrar();
            return e;
        }
    return {};
}

void BaseDatos::soltarSentencias() {
    preparadas_.clear();
    sentencias_.clear();
}

void BaseDatos::cerrar() {
    soltarSentencias(); // every statement goes before its connection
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
    return conectar(ruta, true, kEsperaBloqueo);
}

int BaseDatos::esperarBloqueo(void* p, int veces) {
    auto* bd = static_cast<BaseDatos*>(p);
    const qint64 ahora = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    if (veces == 0) bd->esperaDesde_ = ahora;
    if (ahora - bd->esperaDesde_ >= bd->esperaMs_) return 0;
    // Short naps of a random length, tried again and again: SQLite's own wait sleeps up to 100 ms
    // between tries and keeps missing the moment a program that commits back to back lets go of
    // its lock, so that program starves every other one.
    QThread::usleep(250 + QRandomGenerator::global()->bounded(1750));
    return 1;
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
        esperaMs_ = esperaMs;
        if (!db.open()) {
            ErrorMotor e = traducirError(db.lastError());
            if (e.ok()) e = {kErrBloqueada, kTextoBloqueada, {}, db.lastError().text()};
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(nombre_);
            return e;
        }
    }
    sqlite_ = static_cast<sqlite3*>(manejadorSQLite());
    if (sqlite_) sqlite3_busy_handler(sqlite_, &BaseDatos::esperarBloqueo, this);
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

void* BaseDatos::manejadorSQLite() const {
    if (motor_ != Motor::SQLite || !abierta()) return nullptr;
    const QVariant h = conexion().driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

ErrorMotor BaseDatos::copiarA(const QString& destino) {
    auto* fuente = static_cast<sqlite3*>(manejadorSQLite());
    if (!fuente)
        return {kErrArchivoNoEncontrado, QStringLiteral("No hay una base de datos abierta en este equipo que copiar.")};
    soltarSentencias();
    const QString temporal =
        QStringLiteral("%1.%2.kvt-copia").arg(destino).arg(QCoreApplication::applicationPid());
    QFile::remove(temporal);
    ErrorMotor e;
    {
        ConexionPropia copia;
        int rc = copia.abrir(temporal, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        if (rc != SQLITE_OK) e = errorDe(copia.bd, rc);
        else if ((rc = copiarPaginas(copia.bd, fuente, QDeadlineTimer(esperaMs_))) != SQLITE_OK)
            e = errorDe(nullptr, rc);
    }
    // rename() puts the finished copy in place at once, over an older file of that name.
    if (e.ok() && std::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(destino).constData()) != 0)
        e = {kErrArchivoNoEncontrado, QStringLiteral("No se pudo escribir la copia '%1'.").arg(destino)};
    if (e) QFile::remove(temporal);
    return e;
}

ErrorMotor BaseDatos::reemplazarCon(const QString& origen) {
    auto* destino = static_cast<sqlite3*>(manejadorSQLite());
    if (!destino)
        return {kErrArchivoNoEncontrado, QStringLiteral("No hay una base de datos abierta en este equipo que reemplazar.")};
    if (enTransaccion_)
        return {kErrBloqueada, QStringLiteral("La base de datos no se puede reemplazar dentro de una transacción.")};
    if (!QFileInfo(origen).isFile())
        return {kErrArchivoNoEncontrado, QStringLiteral("No se encuentra el archivo '%1'.").arg(origen)};
    soltarSentencias(); // no statement of ours keeps a read open on the database being replaced
    ConexionPropia fuente;
    int rc = fuente.abrir(origen, SQLITE_OPEN_READONLY);
    if (rc != SQLITE_OK) return errorDe(fuente.bd, rc);
    rc = copiarPaginas(destino, fuente.bd, QDeadlineTimer(esperaMs_));
    return rc == SQLITE_OK ? ErrorMotor{} : errorDe(nullptr, rc);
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
    if (sqlite_) return ejecutarEnSQLite(sql, valores);
    return conPreparada(sql, valores, [](QSqlQuery&) {});
}

ErrorMotor BaseDatos::ejecutarEnSQLite(const QString& sql, const QVariantList& valores,
                                      const std::function<void(sqlite3_stmt*)>* fila) {
    auto it = sentencias_.find(sql);
    if (it == sentencias_.end()) {
        sqlite3_stmt* st = nullptr;
        const void* resto = nullptr;
        const int rc = sqlite3_prepare16_v2(sqlite_, sql.utf16(), int(sql.size() * sizeof(QChar)), &st, &resto);
        std::unique_ptr<sqlite3_stmt, Finalizar> sentencia(st);
        if (rc != SQLITE_OK)
            return traducirError(
                errorSentencia(sqlite_, "Unable to execute statement", QSqlError::StatementError, rc));
        if (resto && !QStringView(static_cast<const QChar*>(resto), sql.constData() + sql.size())
                           .trimmed()
                           .isEmpty())
            return traducirError(errorSentencia(sqlite_, "Unable to execute multiple statements at a time",
                                                QSqlError::StatementError, SQLITE_MISUSE));
        if (!st) // nothing but blanks or comments
            return traducirError(QSqlError(QCoreApplication::translate("QSQLiteResult", "Unable to fetch row"),
                                           QCoreApplication::translate("QSQLiteResult", "No query"),
                                           QSqlError::ConnectionError));
        if (sentencias_.size() >= kMaximoPreparadas) sentencias_.clear();
        it = sentencias_.emplace(sql, std::move(sentencia)).first;
    }
    sqlite3_stmt* st = it->second.get();
    QSqlError fallo;
    if (sqlite3_bind_parameter_count(st) != valores.size()) {
        fallo = QSqlError(QCoreApplication::translate("QSQLiteResult", "Parameter count mismatch"), QString(),
                          QSqlError::StatementError);
    } else {
        textos_->preparar(valores);
        for (qsizetype i = 0; i < valores.size() && !fallo.isValid(); ++i)
            if (const int rc = enlazar(st, int(i) + 1, valores[i], *textos_); rc != SQLITE_OK)
                fallo = errorSentencia(sqlite_, "Unable to bind parameters", QSqlError::StatementError, rc);
    }
    if (!fallo.isValid()) {
        // A lock held by another program is waited for by the connection's busy handler, as for
        // every statement of Qt's on it.
        int rc = sqlite3_step(st);
        if (fila)
            for (; rc == SQLITE_ROW; rc = sqlite3_step(st))
                (*fila)(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fallo = errorSentencia(sqlite_, "Unable to fetch row", QSqlError::ConnectionError,
                                   rc == SQLITE_ERROR ? sqlite3_reset(st) : rc);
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

ErrorMotor BaseDatos::ejecutarLote(const QString& sql, const std::vector<QVariantList>& filas) {
    ErrorMotor e;
    if (!enTransaccion_) {
        for (const QVariantList& valores : filas)
            if ((e = ejecutar(sql, valores))) break;
        return e;
    }
    const bool punto = abrirPunto(true);
    // A row on its own: on SQLite as ejecutar runs it (no savepoint of its own there).
    const auto una = [this](const QString& texto, const QVariantList& valores) {
        return motor_ == Motor::SQLite ? ejecutar(texto, valores)
                                       : conPreparadaSinPunto(texto, valores, [](QSqlQuery&) {});
    };
    std::size_t i = 0;
    QStringList usadas{sql};
    // On the server every statement is a round trip: rows of an INSERT go a hundred, then ten, at a
    // time as one statement (a few texts, each prepared once). SQLite runs in the process.
    for (const int tam : {100, 10}) {
        if (motor_ == Motor::SQLite) break;
        const auto [varias, porFila] = insercionDeVariasFilas(sql, tam);
        if (varias.isEmpty()) break;
        for (; e.ok() && i + std::size_t(tam) <= filas.size(); i += std::size_t(tam)) {
            const auto desde = filas.begin() + std::ptrdiff_t(i), hasta = desde + tam;
            // A row with another count of values fails on its own, as it always did.
            if (!std::all_of(desde, hasta, [n = porFila](const QVariantList& f) { return f.size() == n; })) break;
            QVariantList valores;
            valores.reserve(qsizetype(tam) * porFila);
            for (auto f = desde; f != hasta; ++f)
                valores += *f;
            e = una(varias, valores);
        }
        usadas << varias;
    }
    for (; e.ok() && i < filas.size(); ++i)
        e = una(sql, filas[i]);
    cerrarPunto(punto, e);
    if (e)
        for (const QString& u : usadas)
            preparadas_.erase(u);
    return e;
}

bool BaseDatos::abrirPunto(bool tambienSQLite) {
    if ((motor_ == Motor::SQLite && !tambienSQLite) || !enTransaccion_) return false;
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

qint64 BaseDatos::resumir(const QString& sql, const QVariantList& valores, QCryptographicHash& resumen,
                          ErrorMotor* error) {
    qint64 filas = 0;
    ErrorMotor e;
    // A kind byte before each value and its length keep "AB"+"C" apart from "A"+"BC", a Null apart
    // from "", and a number apart from the text of its digits. A row's values reach the digest
    // together, in one call.
    QByteArray buffer;
    auto agregar = [&buffer](char tipo, const void* datos, qsizetype largo) {
        const qint32 n = qint32(largo);
        buffer.append(tipo);
        buffer.append(reinterpret_cast<const char*>(&n), sizeof n);
        buffer.append(static_cast<const char*>(datos), largo);
    };
    if (sqlite_) {
        const std::function<void(sqlite3_stmt*)> leer = [&](sqlite3_stmt* st) {
            ++filas;
            buffer.clear();
            const int columnas = sqlite3_column_count(st);
            for (int i = 0; i < columnas; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_NULL:
                    agregar('N', nullptr, 0);
                    break;
                case SQLITE_INTEGER: {
                    const sqlite3_int64 v = sqlite3_column_int64(st, i);
                    agregar('I', &v, sizeof v);
                    break;
                }
                case SQLITE_FLOAT: {
                    const double v = sqlite3_column_double(st, i);
                    agregar('F', &v, sizeof v);
                    break;
                }
                case SQLITE_TEXT: {
                    const unsigned char* t = sqlite3_column_text(st, i);
                    agregar('T', t, sqlite3_column_bytes(st, i));
                    break;
                }
                default: {
                    const void* b = sqlite3_column_blob(st, i);
                    agregar('B', b, sqlite3_column_bytes(st, i));
                }
                }
            }
            resumen.addData(buffer);
        };
        e = ejecutarEnSQLite(sql, valores, &leer);
    } else {
        QSqlQuery q = consultar(sql, valores, &e);
        const int columnas = q.record().count();
        while (e.ok() && q.next()) {
            ++filas;
            buffer.clear();
            for (int i = 0; i < columnas; ++i) {
                const QVariant v = q.value(i);
                const QByteArray t = v.toString().toUtf8();
                agregar(v.isNull() ? 'N' : 'T', t.constData(), v.isNull() ? 0 : t.size());
            }
            resumen.addData(buffer);
        }
    }
    if (error) *error = e;
    return filas;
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

QString BaseDatos::sentenciaCreacion(const QString& real, ErrorMotor* error) {
    if (motor_ != Motor::SQLite) return {};
    return valor(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {real}, error)
        .toString();
}

ErrorMotor BaseDatos::tablaPropia(const QString& tabla) {
    const QString real = tablaReal(tabla);
    if (real.isEmpty()) return {};
    ErrorMotor e;
    QString crear;
    if (motor_ == Motor::PostgreSQL) {
        // pg_temp comes first in every search path, so the temporary table hides the stored one.
        crear = QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (LIKE public.%1 INCLUDING ALL)")
                    .arg(citar(real));
    } else {
        // SQLite looks in its temp schema first. It keeps each table's CREATE statement as written
        // after "CREATE TABLE ", so the copy carries exactly the stored table's rules.
        const QString definicion = sentenciaCreacion(real, &e);
        if (e) return e;
        const QString inicio = QStringLiteral("CREATE TABLE ");
        if (!definicion.startsWith(inicio, Qt::CaseInsensitive))
            return ErrorMotor(kErrTablaNoExiste, kTextoTablaNoExiste, {}, QStringLiteral("no definition of ") + real);
        crear = QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ") + definicion.mid(inicio.size());
    }
    consultar(crear, {}, &e);
    // A statement kept from before may still name the stored table (the server resolves names when
    // it prepares); the next use prepares it again.
    if (e.ok()) preparadas_.clear();
    return e;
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
