/*
 * Defines the nine form tables as column lists, builds them once into a static list, and turns
 * each one into a CREATE TABLE statement for the chosen engine. Each table's CHECK conditions come
 * from the engine helpers condicionEntero, condicionFecha and tipoColumna. A history table copies
 * its working table's columns and adds correl to the key. crearTablasModulo runs those statements
 * in one transaction for the tables that are missing. controlFila turns ISO date texts back into
 * dates before it passes a row to CodigoControl.
 */
#include "TablasModulo.h"

#include "Comunes.h"

#include <QDate>

namespace kvt {

namespace {

ColumnaModulo byte_(const char* n) {
    return {QString::fromLatin1(n), TipoColumna::Byte, 0};
}
ColumnaModulo entero(const char* n) {
    return {QString::fromLatin1(n), TipoColumna::Integer, 0};
}
ColumnaModulo texto(const char* n, int ancho) {
    return {QString::fromLatin1(n), TipoColumna::Texto, ancho};
}
ColumnaModulo fecha(const char* n) {
    return {QString::fromLatin1(n), TipoColumna::Fecha, 0};
}

const QString kControl = QStringLiteral("cnumero");

std::vector<ColumnaModulo> claveDeclaracion() {
    return {byte_("tip_doc_d"), texto("doc_id_d", 15), texto("periodo", 6), texto("formulario", 4)};
}

std::vector<ColumnaModulo> unir(std::vector<ColumnaModulo> a, const std::vector<ColumnaModulo>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The history twin: the working table's columns with correl inserted after the first `despues`
// columns, which become the key together with correl.
TablaModulo historia(const TablaModulo& t, int despues, const char* restriccion) {
    // The key grows by one because correl joins it. For example, historia(cab, 4, …) gives
    // tip_doc_d, doc_id_d, periodo, formulario, correl and then the rest, with a key of 5 columns.
    TablaModulo h{QStringLiteral("H") + t.nombre, QString::fromLatin1(restriccion), t.columnas, despues + 1};
    // Inserting at begin() + despues puts correl at index despues, right after the working table's
    // key columns.
    h.columnas.insert(h.columnas.begin() + despues, texto("correl", 3));
    return h;
}

// Columns 5 to 31 of F4817DET: the property without the declaration key and without cnumero.
std::vector<ColumnaModulo> columnasPredio() {
    return {entero("correl_pred"),    texto("tipo_predio", 2),
            texto("forma_adq", 2),    texto("des_forma_adq", 40),
            texto("uso_predio", 15),  texto("des_uso_predio", 40),
            texto("ind_uso_pred", 1), texto("num_metros_pred", 15),
            texto("anho_adq", 4),     texto("porc_part", 6),
            texto("cod_pais", 5),     texto("mto_valor_dol", 15),
            texto("tipo_cambio", 6),  texto("mto_valor_sol", 15),
            texto("ind_per_repr", 1), texto("cod_ubigeo", 6),
            texto("tip_zona", 2),     texto("des_zona", 25),
            texto("tip_via", 2),      texto("des_via", 25),
            texto("numero", 4),       texto("kilometro", 4),
            texto("manzana", 4),      texto("interior", 4),
            texto("departamento", 4), texto("lote", 4),
            texto("referencia", 40)};
}

std::vector<TablaModulo> definir() {
    const TablaModulo cab{
        QStringLiteral("F4817CAB"), QStringLiteral("PK_F4817PCAB"),
        unir(claveDeclaracion(), {texto("des_apellido_p", 30), texto("des_apellido_m", 30),
                                  texto("des_nombres", 40), entero("num_pred_decl"), texto("ind_tip_decl", 2),
                                  texto("ind_domic", 1), texto("ind_represent", 1), texto("cnumero", 6)}),
        4};
    const TablaModulo comp{
        QStringLiteral("F4817COMP"), QStringLiteral("PK_F4817PCOMP"),
        unir(claveDeclaracion(), {texto("tip_doc_cy", 2), texto("doc_id_cy", 15), texto("des_apepat_cy", 30),
                                  texto("des_apemat_cy", 30), texto("des_nombres_cy", 40),
                                  fecha("fec_nac_cy"), texto("cnumero", 6)}),
        4};
    // The key is 5 columns: the four declaration columns plus correl_pred, the first of
    // columnasPredio.
    const TablaModulo det{QStringLiteral("F4817DET"), QStringLiteral("PK_F4817DET"),
                          unir(unir(claveDeclaracion(), columnasPredio()), {texto("cnumero", 6)}), 5};
    // The key is correl_pred alone. There is no declaration key and no cnumero, so tieneControl is
    // false for this table.
    const TablaModulo tmp{QStringLiteral("TMPF4817DET"), QStringLiteral("PK_TMPF4817DET"), columnasPredio(),
                          1};
    const TablaModulo nodom{
        QStringLiteral("F4817NODOM"), QStringLiteral("PK_F4817NODOM"),
        unir(claveDeclaracion(),
             {texto("cod_pais", 5), texto("tip_dir_legal", 2), texto("des_dir_legal", 40),
              texto("tip_doc_nodom", 2), texto("doc_id_nodom", 20), fecha("fec_nac"), texto("cnumero", 6)}),
        4};
    // The order matches the creation order in the header. Each history table comes right after its
    // working table. HF4817CAB and HF4817DET reuse their working table's key name, which
    // sentenciaCrear resolves on the server.
    return {cab,
            historia(cab, 4, "PK_F4817PCAB"),
            comp,
            historia(comp, 4, "PK_HF4817PCOMP"),
            det,
            historia(det, 5, "PK_F4817DET"),
            tmp,
            nodom,
            historia(nodom, 4, "PK_HF4817NODOM")};
}

// Column definition with the engine's limits; `clave` columns are required and never empty.
QString definicion(Motor m, const ColumnaModulo& col, bool clave) {
    const QString& c = col.nombre;
    QString condicion;
    switch (col.tipo) {
    case TipoColumna::Byte:
        // Byte columns take 0 to 255.
        condicion = condicionEntero(m, c, 0, 255);
        break;
    case TipoColumna::Integer:
        // Integer columns take the signed 16-bit range, so 32768 and 40000 are refused.
        condicion = condicionEntero(m, c, -32768, 32767);
        break;
    case TipoColumna::Fecha:
        condicion = condicionFecha(m, c);
        break;
    case TipoColumna::Texto:
        // cnumero is left as the old engine left it: not required, but never the empty string.
        condicion = clave || c.compare(kControl, Qt::CaseInsensitive) == 0
                        ? QStringLiteral("length(%1) BETWEEN 1 AND %2").arg(c).arg(col.ancho)
                        : QStringLiteral("length(%1) <= %2").arg(c).arg(col.ancho);
        break;
    }
    const QString tipo = tipoColumna(m, col.tipo);
    // Key columns are NOT NULL, and their check (for texts, a length of at least 1) also refuses
    // the empty string.
    if (clave) return QStringLiteral("%1 %2 NOT NULL CHECK (%3)").arg(c, tipo, condicion);
    // A CHECK whose condition is Null passes, so an optional text also accepts Null. Its length
    // limit still applies.
    if (col.tipo == TipoColumna::Texto) return QStringLiteral("%1 %2 CHECK (%3)").arg(c, tipo, condicion);
    // Numbers and dates allow Null explicitly, before the range or date condition is tested.
    return QStringLiteral("%1 %2 CHECK (%1 IS NULL OR (%3))").arg(c, tipo, condicion);
}

} // namespace

QStringList TablaModulo::nombresColumnas() const {
    QStringList l;
    for (const auto& c : columnas)
        l << c.nombre;
    return l;
}

int TablaModulo::indice(const QString& columna) const {
    // The first column whose name matches, ignoring case, wins.
    for (int i = 0; i < int(columnas.size()); ++i)
        if (columnas[i].nombre.compare(columna, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool TablaModulo::tieneControl() const {
    // Only the last column is looked at. A cnumero placed anywhere else does not count.
    return !columnas.empty() && columnas.back().nombre.compare(kControl, Qt::CaseInsensitive) == 0;
}

QString TablaModulo::sentenciaCrear(Motor motor) const {
    QStringList partes;
    for (int i = 0; i < int(columnas.size()); ++i)
        partes << definicion(motor, columnas[i], i < columnasClave);
    // Two history tables share their working table's key name. SQLite keeps the names per table; the
    // server names one index per key in a single name space, so there the twin's key takes its
    // table's name.
    QString clave = restriccion;
    // On the server, a history table that shares its constraint name with another table gets PK_
    // plus its own name. For example, HF4817CAB gets PK_HF4817CAB, while F4817CAB keeps
    // PK_F4817PCAB because its name does not start with H. A table whose name is unique in the
    // list keeps its own name.
    if (motor != Motor::SQLite)
        for (const TablaModulo& otra : tablasModulo())
            if (otra.restriccion == restriccion && otra.nombre != nombre) {
                if (nombre.startsWith(u'H')) clave = QStringLiteral("PK_") + nombre;
                break;
            }
    partes << QStringLiteral("CONSTRAINT %1 PRIMARY KEY (%2)")
                  .arg(clave, nombresColumnas().mid(0, columnasClave).join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(nombre, partes.join(QStringLiteral(", ")));
}

const std::vector<TablaModulo>& tablasModulo() {
    // The list is built on the first call and lives until the program ends, so the pointers that
    // tablaModulo returns stay valid.
    static const std::vector<TablaModulo> tablas = definir();
    return tablas;
}

const TablaModulo* tablaModulo(const QString& nombre) {
    for (const auto& t : tablasModulo())
        if (t.nombre.compare(nombre.trimmed(), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

ErrorMotor crearTablasModulo(BaseDatos& bd) {
    BaseDatos::Transaccion t(bd);
    if (t.error()) return t.error();
    for (const auto& tabla : tablasModulo())
        if (!bd.existeTabla(tabla.nombre))
            if (ErrorMotor e = bd.ejecutar(tabla.sentenciaCrear(bd.motor()))) return e;
    return t.confirmar();
}

QString controlFila(const TablaModulo& tabla, const QVariantList& valores) {
    QVariantList v = valores;
    // Only the first min(values, columns) positions are examined. Any extra value passes through
    // unchanged.
    for (int i = 0; i < int(v.size()) && i < int(tabla.columnas.size()); ++i) {
        // Only text values in date columns are converted. A QDate or a Null passes as it is.
        if (tabla.columnas[i].tipo != TipoColumna::Fecha || v[i].typeId() != QMetaType::QString) continue;
        // left(10) drops any time part. "1980-02-29T10:30:00" becomes the date 1980-02-29, while
        // "29/02/1980" is invalid and becomes Null.
        const QDate d = QDate::fromString(v[i].toString().left(10), Qt::ISODate);
        v[i] = d.isValid() ? QVariant(d) : QVariant();
    }
    // The table's key-column count goes to CodigoControl together with the normalized values.
    return CodigoControl(v, tabla.columnasClave);
}

QString controlFila(const TablaModulo& tabla, const QSqlRecord& fila) {
    QVariantList l;
    // The values follow the record's field order, so the record must list the table's columns in
    // table order, as SELECT * does.
    for (int i = 0; i < fila.count(); ++i)
        l << fila.value(i);
    return controlFila(tabla, l);
}

} // namespace kvt
