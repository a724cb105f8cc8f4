#include "Motor.h"

#include "BaseDatos.h"
#include "Ini.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QTime>

namespace kvt {

bool DatosServidor::enServidor() const {
    return driver.compare(QLatin1String("QPSQL"), Qt::CaseInsensitive) == 0;
}

QString DatosServidor::descripcion() const {
    return QStringLiteral("%1:%2/%3").arg(host).arg(puerto).arg(base);
}

DatosServidor leerDatosServidor(const QString& archivo) {
    const QString ini = archivo.isEmpty() ? rutaIni() : archivo;
    const QString seccion = QStringLiteral("Options");
    DatosServidor d;
    d.driver = leerIni(seccion, QStringLiteral("DBDriver"), ini);
    d.host = leerIni(seccion, QStringLiteral("DBHost"), ini);
    bool ok = false;
    const int puerto = leerIni(seccion, QStringLiteral("DBPort"), ini).toInt(&ok);
    if (ok && puerto > 0) d.puerto = puerto;
    d.usuario = leerIni(seccion, QStringLiteral("DBUser"), ini);
    d.base = leerIni(seccion, QStringLiteral("DBName"), ini);
    return d;
}

QString tipoColumna(Motor m, TipoColumna t) {
    switch (t) {
    // INT rather than INTEGER: on SQLite a one-column INTEGER key would become the row id, which fills
    // in a missing value instead of refusing it.
    case TipoColumna::Byte:
    case TipoColumna::Integer:
        return QStringLiteral("INT");
    // SQLite keeps the ISO text it is given under any type name; the server is given a text column
    // so that both hand back the same text.
    case TipoColumna::Fecha:
        return m == Motor::SQLite ? QStringLiteral("DATE") : QStringLiteral("TEXT");
    case TipoColumna::Texto:
        break;
    }
    return QStringLiteral("TEXT");
}

QString condicionEntero(Motor m, const QString& c, int desde, int hasta) {
    // SQLite would keep a text or a fraction as it came; the server's INT refuses both by itself.
    if (m == Motor::SQLite)
        return QStringLiteral("typeof(%1) = 'integer' AND %1 BETWEEN %2 AND %3").arg(c).arg(desde).arg(hasta);
    return QStringLiteral("%1 BETWEEN %2 AND %3").arg(c).arg(desde).arg(hasta);
}

QString condicionFecha(Motor m, const QString& c) {
    if (m == Motor::SQLite)
        return QStringLiteral("typeof(%1) = 'text' AND coalesce(date(%1, '+0 days') = substr(%1, 1, 10), 0)")
            .arg(c);
    // The cast refuses an impossible day such as 1981-02-29 by failing the statement.
    return QStringLiteral("%1 ~ '^[0-9]{4}-[0-9]{2}-[0-9]{2}([ T].*)?$' AND CAST(substr(%1, 1, 10) AS DATE) "
                          "IS NOT NULL")
        .arg(c);
}

QStringList inicioTransaccion(Motor m) {
    if (m == Motor::SQLite) return {QStringLiteral("BEGIN IMMEDIATE")};
    // One transaction-scoped advisory lock for the whole family database: released by COMMIT or
    // ROLLBACK, waited for up to the connection's lock_timeout.
    return {QStringLiteral("BEGIN"), QStringLiteral("SELECT pg_advisory_xact_lock(4817)")};
}

QString consultaTiposColumnas(Motor m) {
    if (m == Motor::SQLite) return QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid");
    return QStringLiteral("SELECT column_name, data_type FROM information_schema.columns WHERE table_schema = "
                          "current_schema() AND table_name = ? ORDER BY ordinal_position");
}

bool tipoTexto(Motor m, const QString& declarado) {
    const QString t = declarado.toUpper();
    if (m == Motor::SQLite)
        return t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
               t.contains(QLatin1String("TEXT"));
    return t == QLatin1String("TEXT") || t == QLatin1String("CHARACTER VARYING") || t == QLatin1String("CHARACTER");
}

QVariant valorParaMotor(Motor m, const QVariant& v) {
    if (m == Motor::SQLite || v.isNull()) return v;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return v.toTime().toString(Qt::ISODateWithMs);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    default:
        return v;
    }
}

namespace {

// SQLSTATE classes and codes of the server, with the family's numbers and words; the server's
// text is kept apart, for the trace.
ErrorMotor errorServidor(const QSqlError& e) {
    const QString estado = e.nativeErrorCode();
    const QString texto = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    const QString t = texto.toLower();
    auto error = [&](int numero, const QString& descripcion) { return ErrorMotor{numero, descripcion, estado, texto}; };
    if (estado == QLatin1String("42P01")) return error(kErrTablaNoExiste, kTextoTablaNoExiste);
    if (estado == QLatin1String("42P07") || estado == QLatin1String("42710"))
        return error(kErrTablaExiste, kTextoTablaExiste);
    if (estado == QLatin1String("23505")) return error(kErrClaveDuplicada, kTextoClaveDuplicada);
    if (estado == QLatin1String("3D000") || (estado.isEmpty() && t.contains(QLatin1String("database")) &&
                                          t.contains(QLatin1String("does not exist"))))
        return error(kErrArchivoNoEncontrado, kTextoNoHayBase);
    // Busy (lock wait ended, deadlock, serialization conflict), read-only, no permission, or no
    // connection at all: the database cannot be written now.
    static const char* const bloqueo[] = {"40001", "40P01", "55P03", "55006", "25006", "42501", "53300", "57014"};
    bool ocupado = estado.startsWith(QLatin1String("08")) || estado.startsWith(QLatin1String("57P")) ||
                   estado.startsWith(QLatin1String("28"));
    for (const char* b : bloqueo)
        ocupado = ocupado || estado == QLatin1String(b);
    // A failed connection carries no state, only the client library's text.
    if (ocupado || (estado.isEmpty() && e.type() == QSqlError::ConnectionError))
        return error(kErrBloqueada, kTextoBloqueada);
    if (estado == QLatin1String("23502")) return error(1, kTextoFaltaValor);
    if (estado.startsWith(QLatin1String("23"))) return error(1, kTextoRegla);
    if (estado == QLatin1String("53100")) return error(1, kTextoLleno);
    return error(1, kTextoOtro);
}

} // namespace

ErrorMotor traducirErrorMotor(Motor m, const QSqlError& e) {
    if (e.type() == QSqlError::NoError) return {};
    return m == Motor::SQLite ? traducirError(e) : errorServidor(e);
}

} // namespace kvt
