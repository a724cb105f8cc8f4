/*
 * Copies a SQLite family database into an empty server database, table by table, inside one server
 * transaction. Each table's server definition comes from the family's or the module's own CREATE
 * statements when its upper-cased name matches one. Otherwise it is derived from the file's column
 * list. Rows are then inserted column by column under the server's spelling of each name, and the
 * row counts on both sides must agree before the next table starts. Any failure clears the
 * per-table report and returns before the transaction is confirmed.
 */
#include "MigracionServidor.h"

#include "EsquemaFamilia.h"
#include "TablasModulo.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kvt {

namespace {

// The name a CREATE TABLE statement of ours creates.
QString tablaCreada(const QString& sentencia) {
    // Anchored at the start and ends at the first non-word character, so "CREATE TABLE CAB (…)"
    // yields "CAB"; a statement written any other way yields an empty name.
    static const QRegularExpression nombre(QStringLiteral("^CREATE TABLE (\\w+)"));
    return nombre.match(sentencia).captured(1);
}

// The server's definition of a table of another module, from the columns SQLite lists for it: each
// column with the type of its declared affinity, and the table's primary key.
QString definicionAjena(BaseDatos& origen, const QString& tabla, ErrorMotor& e) {
    // When the query fails, `e` is set and no columns are listed; the caller checks `e` before
    // using the statement.
    QSqlQuery q = origen.consultar(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"),
                                   {tabla}, &e);
    QStringList columnas;
    QMap<int, QString> clave;
    while (q.next()) {
        const QString nombre = q.value(0).toString();
        const QString tipo = q.value(1).toString().toUpper();
        QString t = QStringLiteral("TEXT");
        // The checks run in order, so a type containing "INT" is BIGINT whatever else it names.
        // For example, "INTEGER" gives BIGINT, "NUMERIC(12,2)" gives DOUBLE PRECISION, and
        // "VARCHAR(20)" or an empty type stays TEXT.
        if (tipo.contains(QLatin1String("INT")))
            t = QStringLiteral("BIGINT");
        else if (tipo.contains(QLatin1String("REAL")) || tipo.contains(QLatin1String("FLOA")) ||
                 tipo.contains(QLatin1String("DOUB")) || tipo.contains(QLatin1String("NUM")) ||
                 tipo.contains(QLatin1String("DEC")))
            t = QStringLiteral("DOUBLE PRECISION");
        columnas << citar(nombre.toLower()) + u' ' + t;
        // pk is the column's 1-based position in the primary key and 0 for other columns. Keying
        // the map by it makes values() come out in key order, so pk 2 on "b" and pk 1 on "a" give
        // a key over a, then b.
        if (q.value(2).toInt() > 0) clave.insert(q.value(2).toInt(), citar(nombre.toLower()));
    }
    // A table whose columns all have pk 0 gets no primary key clause.
    if (!clave.isEmpty()) columnas << QStringLiteral("PRIMARY KEY (%1)").arg(clave.values().join(u','));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(citar(tabla.toLower()), columnas.join(u','));
}

// Every row of `tabla` from the file into the server's table of the same name.
ErrorMotor copiarFilas(BaseDatos& origen, BaseDatos& destino, const QString& tabla, const QString& real) {
    // Each column under the name the server spells it with (unquoted names are folded to lower case).
    const QStringList delServidor = destino.columnas(real);
    QStringList columnas, nombres;
    for (const QString& c : origen.columnas(tabla)) {
        QString real;
        for (const QString& s : delServidor)
            if (s.compare(c, Qt::CaseInsensitive) == 0) real = s;
        // A file column the server table lacks stops the copy before a single row is written.
        if (real.isEmpty())
            return {kErrTablaNoExiste, QStringLiteral("La tabla %1 del servidor no tiene la columna %2.").arg(tabla, c)};
        columnas << citar(c);
        nombres << citar(real);
    }
    // Uses the parameter `real` as the target table; the loop's `real` was per column. There is
    // one placeholder per column, so three columns give "VALUES (?,?,?)".
    const QString insertar = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(citar(real), nombres.join(u','),
                                      QStringList(nombres.size(), QStringLiteral("?")).join(u','));
    ErrorMotor e;
    QSqlQuery q = origen.consultar(QStringLiteral("SELECT %1 FROM %2").arg(columnas.join(u','), citar(tabla)), {}, &e);
    // Stops at the first failed read or insert and returns that error; an empty table returns no
    // error.
    while (e.ok() && q.next()) {
        QVariantList valores;
        for (int i = 0; i < columnas.size(); ++i)
            valores << q.value(i);
        e = destino.ejecutar(insertar, valores);
    }
    return e;
}

} // namespace

ResultadoMigracionServidor migrarAServidor(const QString& archivo, const DatosServidor& datos) {
    ResultadoMigracionServidor r;
    BaseDatos origen, destino;
    if (ErrorMotor e = origen.abrir(archivo)) {
        r.error = QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(archivo, e.descripcion);
        return r;
    }
    if (ErrorMotor e = destino.abrirServidor(datos)) {
        r.error = QStringLiteral("No se pudo conectar con la base %1: %2").arg(datos.descripcion(), e.descripcion);
        return r;
    }
    // Only an empty server database is accepted, so a failed copy has nothing of its own to mix
    // with.
    if (!destino.tablas().isEmpty()) {
        r.error = QStringLiteral("La base %1 del servidor no está vacía; no se copió nada.").arg(datos.descripcion());
        return r;
    }
    // Our own definitions for the server, by table name.
    QMap<QString, QString> definiciones;
    // Module definitions are inserted after the family's, so a module table with the same
    // upper-cased name replaces the family's statement.
    for (const QString& s : sentenciasTablasFamilia())
        definiciones.insert(tablaCreada(s).toUpper(), s);
    for (const TablaModulo& t : tablasModulo())
        definiciones.insert(t.nombre.toUpper(), t.sentenciaCrear(Motor::PostgreSQL));

    // Sets the error, empties `hechos` and returns a copy of `r`, so a failure never reports
    // tables as done. An empty table name is passed for transaction start and commit errors.
    auto fallo = [&r](const QString& tabla, const ErrorMotor& e) {
        r.error = QStringLiteral("No se copió nada; la tabla %1 no se pudo copiar: %2").arg(tabla, e.descripcion);
        r.hechos.clear();
        return r;
    };
    // Every create and insert below runs inside this transaction; each return before confirmar
    // leaves it unconfirmed.
    BaseDatos::Transaccion t(destino);
    if (t.error()) return fallo(QString(), t.error());
    QStringList tablas = origen.tablas();
    // Sorting makes the order of creation and of `hechos` independent of how the file lists its
    // tables.
    tablas.sort(Qt::CaseInsensitive);
    for (const QString& tabla : tablas) {
        ErrorMotor e;
        QString crear = definiciones.value(tabla.toUpper());
        if (crear.isEmpty()) crear = definicionAjena(origen, tabla, e);
        if (e || (e = destino.ejecutar(crear))) return fallo(tabla, e);
        // The name as the server stores it, used for the column lookup, the inserts and the count.
        const QString real = destino.tablaReal(tabla);
        if (real.isEmpty()) return fallo(tabla, {kErrTablaNoExiste, tabla});
        if ((e = copiarFilas(origen, destino, tabla, real))) return fallo(tabla, e);
        // Both counts come from the engines themselves, read inside the copy's transaction.
        const qint64 antes = origen.valor(QStringLiteral("SELECT count(*) FROM ") + citar(tabla), {}, &e).toLongLong();
        if (e) return fallo(tabla, e);
        const qint64 despues = destino.valor(QStringLiteral("SELECT count(*) FROM ") + citar(real), {}, &e).toLongLong();
        if (e) return fallo(tabla, e);
        // For example, 12 rows in the file and 11 on the server fail the whole copy with code 1.
        if (antes != despues)
            return fallo(tabla, {1, QStringLiteral("%1 filas en el archivo y %2 en el servidor").arg(antes).arg(despues)});
        // For example, "CAB: 3 filas".
        r.hechos << QStringLiteral("%1: %2 filas").arg(tabla).arg(antes);
    }
    if (ErrorMotor e = t.confirmar()) return fallo(QString(), e);
    r.ok = true;
    return r;
}

} // namespace kvt
