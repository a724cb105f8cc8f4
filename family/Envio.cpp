/*
 * Lists the form 4817 declarations that are ready to send, records the sending of one, and builds
 * the command line for its summary. DeclaracionesPorEnviar reads the candidates from CAB.
 * EnviarDeclaracion works inside one transaction: it checks the declaration still has state 0,
 * takes the next numbers from HCAB, writes the HCAB row, and copies each module table into its
 * history twin through copiarHistoria. It commits only after the last copy succeeds.
 * LineaComandoResumenEnvio then packs the same declaration and the sending's control number into
 * the fixed-width line that 4817REP reads.
 */
#include "Envio.h"

#include "Comunes.h"
#include "Numeros.h"
#include "TablasModulo.h"

#include <QRandomGenerator>

namespace kvt {

// The LEFT JOIN keeps declarations whose declarant has no CONT row, and coalesce gives them an
// empty name. Rows come ordered by document number, with the newest period first within each
// number.
std::vector<DeclaracionPorEnviar> DeclaracionesPorEnviar(BaseDatos& bd) {
    std::vector<DeclaracionPorEnviar> l;
    QSqlQuery q = bd.consultar(QStringLiteral(
        "SELECT A.tip_doc_d, A.doc_id_d, A.periodo, A.Formulario, coalesce(B.Nombre, '') FROM CAB AS A "
        "LEFT JOIN CONT AS B ON B.Tip_doc_d = A.tip_doc_d AND B.Doc_id_d = A.doc_id_d "
        "WHERE A.Formulario = '4817' AND A.estado = 0 ORDER BY A.doc_id_d, A.periodo DESC"));
    while (q.next())
        l.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString()});
    return l;
}

namespace {

// The key is shared by the CAB check and the history copy. Its placeholders are bound from clave
// in the order tipoDoc, numDoc, periodo, formulario.
const QString kClave = QStringLiteral("tip_doc_d = ? AND doc_id_d = ? AND periodo = ? AND formulario = ?");

// Copies the declaration's rows of a module table into its history twin: correl goes in after the
// key, and the control value is computed again over the history row.
ErrorMotor copiarHistoria(BaseDatos& bd, const TablaModulo& origen, const QVariantList& clave,
                          const QString& correl) {
    // The history table is named with "H" before the source name, so F4817DET pairs with
    // HF4817DET. If either table is missing from the catalogue or the database, the error names
    // the missing one.
    const TablaModulo* historia = tablaModulo(QStringLiteral("H") + origen.nombre);
    // Each table under the name the database spells it with (the server keeps lower case).
    const QString realOrigen = bd.tablaReal(origen.nombre);
    const QString realHistoria = historia ? bd.tablaReal(historia->nombre) : QString();
    if (realOrigen.isEmpty() || realHistoria.isEmpty())
        return {kErrTablaNoExiste, QStringLiteral("No se encuentra la tabla: ") +
                                       (realOrigen.isEmpty() ? origen.nombre : QStringLiteral("H") + origen.nombre)};
    // correl is spliced in at its index in the history table, so each later source value moves one
    // place right. For example, if correl sits at index 4, the values [t, d, p, f, x] become [t,
    // d, p, f, correl, x].
    const int posicion = historia->indice(QStringLiteral("correl"));
    QStringList columnas;
    for (const QString& c : origen.nombresColumnas())
        columnas << citar(c);
    ErrorMotor e;
    QSqlQuery q = bd.consultar(QStringLiteral("SELECT ") + columnas.join(u',') + QStringLiteral(" FROM ") +
                                   citar(realOrigen) + QStringLiteral(" WHERE ") + kClave,
                               clave, &e);
    if (e) return e;
    std::vector<QVariantList> filas;
    while (q.next()) {
        QVariantList v;
        for (int i = 0; i < int(origen.columnas.size()); ++i)
            v << q.value(i);
        v.insert(posicion, correl);
        // The control value is taken to be the last column. The value copied from the source is
        // replaced with one computed over the history row, which includes correl.
        if (historia->tieneControl()) v.last() = controlFila(*historia, v);
        filas.push_back(v);
    }
    // Every row is read and the select finished before any insert, so the select is not left open
    // while the history table is written.
    q.finish();
    QStringList destino, marcas;
    for (const QString& c : historia->nombresColumnas()) {
        destino << citar(c);
        marcas << QStringLiteral("?");
    }
    const QString insertar = QStringLiteral("INSERT INTO ") + citar(realHistoria) + u'(' +
                             destino.join(u',') + QStringLiteral(") VALUES (") + marcas.join(u',') + u')';
    // The first failing insert returns its error. Undoing the inserts already made is left to the
    // caller's transaction.
    for (const QVariantList& v : filas)
        if ((e = bd.ejecutar(insertar, v))) return e;
    return {};
}

} // namespace

ErrorMotor EnviarDeclaracion(BaseDatos& bd, const DeclaracionPorEnviar& d, const QDate& hoy, Envio* envio,
                             const QString& control) {
    // Every write below belongs to this transaction. Any early return happens before confirmar, so
    // the transaction is never confirmed on those paths.
    BaseDatos::Transaccion t(bd);
    if (t.error()) return t.error();
    const QVariantList clave{d.tipoDoc, d.numDoc, d.periodo, d.formulario};
    ErrorMotor e;
    const auto cab = bd.fila(QStringLiteral("SELECT estado, rectifica FROM CAB WHERE ") + kClave, clave, &e);
    if (e) return e;
    // A missing row, a null state, or any state other than 0 (such as a declaration already sent)
    // is refused with error 1.
    if (!cab || cab->value(0).isNull() || cab->value(0).toInt() != 0)
        return {1, QStringLiteral("La declaración no está registrada o no está lista para enviarse.")};

    Envio r;
    const QVariant ultimo =
        bd.valor(QStringLiteral(
                     "SELECT max(CAST(CORREL AS INTEGER)) FROM HCAB WHERE TIP_DOC_D = ? AND DOC_ID_D = ? AND "
                     "PERIODO = ? AND FORMULARIO = ?"),
                 clave, &e);
    if (e) return e;
    // correl is the declaration's highest CORREL plus one, padded to 3 digits. With no earlier
    // sending, max is null and toLongLong gives 0, so correl is "001"; after "002" it is "003".
    // norden works the same way but over all of HCAB, padded to 8.
    r.correl = CerosIzquierda(ultimo.toLongLong() + 1, 3);
    const QVariant orden = bd.valor(QStringLiteral("SELECT max(CAST(NORDEN AS INTEGER)) FROM HCAB"), {}, &e);
    if (e) return e;
    r.norden = CerosIzquierda(orden.toLongLong() + 1, 8);
    // When no control number is passed, a random one below 100000000 is used, padded to 8 digits.
    r.control =
        control.isEmpty() ? CerosIzquierda(QRandomGenerator::system()->bounded(100000000), 8) : control;
    r.fecha = hoy.toString(QStringLiteral("dd/MM/yyyy"));

    // cNumero over the first five columns, as the family's table catalogue records it for HCAB.
    QVariantList hcab =
        clave + QVariantList{r.correl, r.norden, r.fecha, r.control, 1, cab->value(1).toString(), {}};
    hcab.last() = CodigoControl(hcab, 5);
    e = bd.ejecutar(
        QStringLiteral(
            "INSERT INTO HCAB (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, CORREL, NORDEN, "
            "FEC_ENV, CONTROL, ESTADO, RECTIFICA, cNumero) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        hcab);
    if (e) return e;
    for (const char* tabla : {"F4817CAB", "F4817COMP", "F4817DET", "F4817NODOM"})
        if ((e = copiarHistoria(bd, *tablaModulo(QString::fromLatin1(tabla)), clave, r.correl))) return e;
    // envio is filled only after the commit, so a caller never receives the numbers of a sending
    // that was not confirmed.
    if ((e = t.confirmar())) return e;
    if (envio) *envio = r;
    return {};
}

// A period of up to four characters is padded or cut to 4 and given "00"; a longer one is cut to
// 6. Traced: type 6 gives "06", the RUC is padded to 15, then "4817", "201400", "0" and the
// control make 2+15+4+6+1+8 = 36. Number, form and control are truncated if too long.
QString LineaComandoResumenEnvio(const DeclaracionPorEnviar& d, const Envio& envio) {
    const QString periodo =
        d.periodo.size() <= 4 ? d.periodo.leftJustified(4).left(4) + QStringLiteral("00") : d.periodo.left(6);
    return CerosIzquierda(d.tipoDoc, 2) + d.numDoc.leftJustified(15, u' ', true) +
           d.formulario.leftJustified(4, u' ', true) + periodo + QStringLiteral("0") +
           envio.control.leftJustified(8, u' ', true);
}

} // namespace kvt
