/*
 * Copies one declarant's form-4817 declaration from a source year to a target year inside one
 * database transaction, and holds the checks the copy dialog runs first. validarCopia goes through
 * the dialog's fields and then the database in a fixed order, and hands back the target year's
 * exchange rate. CopiarDeclaracion then deletes any rows the target year already holds and copies
 * each table in tablasCopia row by row, through insertarFila. insertarFila inserts a row, reads it
 * back as stored and writes its control value into the last column. Every statement names the
 * declaration through kClave, with values from clave.
 */
#include "Copia.h"

#include "Comunes.h"
#include "MotivoMotor.h"
#include "Numeros.h"
#include "Progreso.h"
#include "TablasModulo.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <functional>
#include <vector>

namespace kvt {

namespace {

// Every statement names the declaration by these four values, bound in this order.
const QString kClave =
    QStringLiteral(" WHERE tip_doc_d = ? AND doc_id_d = ? AND periodo = ? AND formulario = '4817'");

// The order matches the three placeholders of kClave; the form number is written into its text, so
// it is not bound.
QVariantList clave(int tipo, const QString& numero, const QString& periodo) {
    return {tipo, numero, periodo};
}

// One table of the copy: the columns taken over as they are, the values the copy sets itself, and
// how the control value of the new row is computed from the row as stored.
struct TablaCopia {
    // Table name, used in the SQL text and to choose the per-table rules in copiarTabla.
    QString nombre;
    // Columns whose values are taken unchanged from the source row; copiarTabla appends periodo
    // and the table's own set values after them, so listing one of those here would name it twice
    // in the INSERT.
    QStringList copiadas;
    // Computes the control value from the row as read back after the insert, so columns left to
    // their defaults count in it.
    std::function<QString(const QSqlRecord&)> control;
};

// The table's definition is looked up at each call, not when the list is built.
std::function<QString(const QSqlRecord&)> controlModulo(const QString& nombre) {
    return [nombre](const QSqlRecord& r) { return controlFila(*tablaModulo(nombre), r); };
}

// The lists hold no spaces, so the split gives the column names exactly as the SQL needs them.
QStringList columnasDe(const char* lista) {
    return QString::fromLatin1(lista).split(u',');
}

// Built once, on first use; copiarTabla is run over the tables in this order, CAB first.
const std::vector<TablaCopia>& tablasCopia() {
    static const std::vector<TablaCopia> t = {
        {QStringLiteral("CAB"),
         columnasDe("tip_doc_d,doc_id_d,Formulario,Semana,Fec_pro,bcolibrad,nrocheque,efectivo,cheque,"
                    "rectifica,Fec_Env"),
         [](const QSqlRecord& r) { return CodigoControl(r, 5); }},
        {QStringLiteral("F4817CAB"),
         columnasDe("tip_doc_d,doc_id_d,formulario,des_apellido_p,des_apellido_m,des_nombres,num_pred_decl,"
                    "ind_tip_decl,ind_domic,ind_represent"),
         controlModulo(QStringLiteral("F4817CAB"))},
        {QStringLiteral("F4817COMP"),
         columnasDe("tip_doc_d,doc_id_d,formulario,tip_doc_cy,doc_id_cy,des_apepat_cy,des_apemat_cy,"
                    "des_nombres_cy,fec_nac_cy"),
         controlModulo(QStringLiteral("F4817COMP"))},
        {QStringLiteral("F4817DET"),
         columnasDe("tip_doc_d,doc_id_d,formulario,correl_pred,tipo_predio,forma_adq,des_forma_adq,uso_predio,"
                    "des_uso_predio,ind_uso_pred,num_metros_pred,anho_adq,porc_part,cod_pais,ind_per_repr,"
                    "cod_ubigeo,tip_zona,des_zona,tip_via,des_via,numero,kilometro,manzana,interior,"
                    "departamento,lote,referencia"),
         controlModulo(QStringLiteral("F4817DET"))},
        {QStringLiteral("F4817NODOM"),
         columnasDe("tip_doc_d,doc_id_d,formulario,cod_pais,tip_dir_legal,des_dir_legal,tip_doc_nodom,"
                    "doc_id_nodom,fec_nac"),
         controlModulo(QStringLiteral("F4817NODOM"))},
    };
    return t;
}

// Inserts the row, reads it back as stored (columns left to their defaults included) and writes its
// control value into the last column.
ErrorMotor insertarFila(Sesion& s, const TablaCopia& t, const QStringList& columnas, const QVariantList& valores) {
    // One placeholder per column; for example, three columns give ?,?,?.
    QStringList marcas;
    for (qsizetype i = 0; i < columnas.size(); ++i)
        marcas << QStringLiteral("?");
    // Name of the engine's row-id column; the new row is found again by it.
    const QString id = idFila(s.BaseDatos.motor());
    ErrorMotor e;
    // RETURNING hands back the new row's id, so the row can be read again without going through
    // the copied key columns.
    const QVariant nueva = s.BaseDatos.valor(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                                 .arg(t.nombre, columnas.join(u','), marcas.join(u','), id),
                                             valores, &e);
    if (e) return e;
    // SELECT * brings back the columns the INSERT left to their defaults, so the control value is
    // computed over them too.
    const auto fila =
        s.BaseDatos.fila(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(t.nombre, id), {nueva}, &e);
    if (e) return e;
    // If no row is found for the id just returned, this is reported as a missing table, with the
    // table named.
    if (!fila) return {kErrTablaNoExiste, t.nombre};
    // The control column is taken to be the record's last field, whatever its name.
    const QString control = fila->fieldName(fila->count() - 1);
    return s.BaseDatos.ejecutar(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(t.nombre, control, id),
                                {t.control(*fila), nueva});
}

ErrorMotor copiarTabla(Sesion& s, const TablaCopia& t, int tipo, const QString& numero, const QString& del,
                       const QString& al, const QString& tipoCambio, Progreso& progreso) {
    // All source rows are read into memory before any insert, which also gives the total for the
    // progress bar.
    std::vector<QSqlRecord> origen;
    {
        ErrorMotor e;
        QSqlQuery q = s.BaseDatos.consultar(QStringLiteral("SELECT * FROM %1").arg(t.nombre) + kClave,
                                            clave(tipo, numero, del), &e);
        while (q.next())
            origen.push_back(q.record());
        // Checked after the loop: a failed query yields no rows, and its error is returned here.
        if (e) return e;
    }
    const bool detalle = t.nombre == u"F4817DET";
    progreso.fijarTotal(int(origen.size()));
    int hechos = 0;
    for (const QSqlRecord& r : origen) {
        // Progress advances on every source row, skipped ones included, so it reaches the total.
        progreso.avanzar(++hechos);
        // Properties acquired after the target year are skipped, comparing the years as text; for
        // example, anho_adq "2015" against al "2014" gives a positive result, so the row is left
        // out.
        if (detalle && r.value(QStringLiteral("anho_adq")).toString().compare(al) > 0) continue;
        QStringList columnas = t.copiadas;
        QVariantList valores;
        for (const QString& c : t.copiadas)
            valores << r.value(c);
        // Every copied row takes the target year.
        columnas << QStringLiteral("periodo");
        valores << al;
        if (t.nombre == u"CAB") {
            columnas << QStringLiteral("estado");
            // CAB rows get estado 9, whatever the source row held.
            valores << 9;
        } else if (detalle) {
            columnas << QStringLiteral("mto_valor_dol") << QStringLiteral("mto_valor_sol")
                     << QStringLiteral("tipo_cambio");
            // Properties lose both amounts, which are stored as empty text, and carry the exchange
            // rate the caller passed in.
            valores << QStringLiteral("") << QStringLiteral("") << comoTexto(tipoCambio);
        }
        // The first refused row stops this table; rows already inserted are left for the caller's
        // transaction to undo.
        if (ErrorMotor e = insertarFila(s, t, columnas, valores)) return e;
    }
    return {};
}

// The tables the target year's declaration has rows in; non-domiciled data only count for a year
// that has them.
QStringList tablasDestino(Sesion& s, const QString& al) {
    QStringList tablas = {QStringLiteral("CAB"), QStringLiteral("F4817CAB"), QStringLiteral("F4817COMP"),
                          QStringLiteral("F4817DET")};
    // F4817NODOM is added only when EsEjercicioNoDom accepts the target year.
    if (EsEjercicioNoDom(s, al)) tablas << QStringLiteral("F4817NODOM");
    return tablas;
}

// The statement the engine refused, as the family reports it, without the engine's own text.
void errorCopia(Sesion& s, const ErrorMotor& e, const QString& al, const QString& tabla) {
    // The table prefix appears only when a table is named; motivoMotor turns the engine's error
    // into the reason text.
    s.msg().error(QStringLiteral("Error al Ejecutar Sentencia SQL"),
                  QStringLiteral("Error Número : ") + QString::number(e.numero) + u'\n' +
                      QStringLiteral("No se copió la declaración; el ejercicio %1 queda como estaba.").arg(al) +
                      u'\n' + (tabla.isEmpty() ? QString() : QStringLiteral("Tabla %1: ").arg(tabla)) +
                      motivoMotor(e));
}

} // namespace

EstadoEjercicio ValidaEjercicioOrigen(const QString& periodo) {
    // A '_' left by the year field's mask means the year is not fully typed, so it is neither
    // refused nor accepted.
    if (periodo.contains(u'_')) return EstadoEjercicio::Incompleto;
    // Comparing as text works for four-digit years: "2001" is Invalido, while "2002" and later are
    // Valido.
    return periodo.compare(QStringLiteral("2002")) < 0 ? EstadoEjercicio::Invalido : EstadoEjercicio::Valido;
}

EstadoEjercicio ValidaEjercicioDestino(const QString& periodo, const QDate& hoy) {
    if (periodo.contains(u'_')) return EstadoEjercicio::Incompleto;
    // Compared as text with hoy's four-digit year: the same year is Valido, and the year after it
    // is Invalido.
    return periodo.compare(hoy.toString(QStringLiteral("yyyy"))) > 0 ? EstadoEjercicio::Invalido
                                                                      : EstadoEjercicio::Valido;
}

QString GetTipoCambio(Sesion& s, const QString& periodo) {
    // Rows are ordered by row id, so several matching rows always come in the same order.
    const QVariant v = s.BaseDatos.valor(
        QStringLiteral("SELECT substr(Funcion, 1, 6) FROM PARAM WHERE Numero = '924' AND substr(Argumento, 1, 4) = ? "
                       "ORDER BY %1")
            .arg(idFila(s.BaseDatos.motor())),
        {periodo});
    // If no row matches, the value is invalid and the rate is empty, which validarCopia refuses.
    if (!v.isValid()) return {};
    return TextoNumero(Val(v.toString().trimmed()));
}

bool ExisteDeclaracion(Sesion& s, int tipo, const QString& numero, const QString& periodo) {
    // Only the CAB row counts; detail rows without it do not make the declaration exist.
    return s.BaseDatos.valor(QStringLiteral("SELECT 1 FROM CAB") + kClave, clave(tipo, numero, periodo)).isValid();
}

bool OcupaEjercicio(Sesion& s, int tipo, const QString& numero, const QString& al) {
    // Stops at the first table that holds a row of the declaration in that year.
    for (const QString& tabla : tablasDestino(s, al))
        if (s.BaseDatos.valor(QStringLiteral("SELECT 1 FROM %1").arg(tabla) + kClave, clave(tipo, numero, al)).isValid())
            return true;
    return false;
}

int PedidoCopia::tipo() const {
    // For example, "06  -  RUC ..." gives "06" and so 6.
    const QString t = itemTipo.left(2).trimmed();
    return t.isEmpty() ? -1 : static_cast<int>(Val(t));
}

QString PedidoCopia::numero() const {
    return itemNumero.left(15).trimmed();
}

std::optional<FalloCopia> validarCopia(Sesion& s, const PedidoCopia& p, QString* tipoCambio) {
    using namespace textosCopia;
    // Four underscores: the year field as it shows when nothing was typed.
    const QString vacio(4, u'_');
    if (p.itemTipo.trimmed().isEmpty()) return FalloCopia{kSeleccioneTipo, CampoCopia::TipoDoc};
    if (p.numero().isEmpty()) return FalloCopia{kSeleccioneNumero, CampoCopia::NumDoc};
    // An untyped "____" is Incompleto, not Invalido, so it passes this check and is caught by the
    // next one.
    if (ValidaEjercicioOrigen(p.del) == EstadoEjercicio::Invalido)
        return FalloCopia{kOrigenInvalido, CampoCopia::PeriodoDel};
    if (p.del == vacio) return FalloCopia{kIngreseOrigen, CampoCopia::PeriodoDel};
    if (ValidaEjercicioDestino(p.al, s.hoy()) == EstadoEjercicio::Invalido)
        return FalloCopia{kDestinoMayor, CampoCopia::PeriodoAl};
    if (p.al == vacio) return FalloCopia{kIngreseDestino, CampoCopia::PeriodoAl};
    if (p.del == p.al) return FalloCopia{kIguales, CampoCopia::PeriodoAl};
    // The database is checked only after every field check has passed.
    if (!ExisteDeclaracion(s, p.tipo(), p.numero(), p.del)) return FalloCopia{kOrigenNoExiste};
    const QString tc = GetTipoCambio(s, p.al);
    if (tc.isEmpty()) return FalloCopia{kSinTipoCambio};
    // The rate is written out only on success, and only when the caller passed a place for it.
    if (tipoCambio) *tipoCambio = tc;
    return std::nullopt;
}

bool CopiarDeclaracion(Sesion& s, int tipo, const QString& numero, const QString& del, const QString& al,
                       const QString& tipoCambio, QWidget* padre) {
    Progreso progreso(textosCopia::kTitulo, QStringLiteral("Copiando la declaración..."), 0, padre);
    // A half-made copy would be a declaration with rows missing: all of it or nothing.
    BaseDatos::Transaccion t(s.BaseDatos);
    // A transaction that cannot start is reported without a table name.
    if (t.error()) {
        errorCopia(s, t.error(), al, {});
        return false;
    }
    // Rows of the target year, even without their CAB row, would collide with the copied ones.
    if (OcupaEjercicio(s, tipo, numero, al))
        for (const QString& tabla : tablasDestino(s, al))
            if (ErrorMotor e = s.BaseDatos.ejecutar(QStringLiteral("DELETE FROM %1").arg(tabla) + kClave,
                                                    clave(tipo, numero, al))) {
                errorCopia(s, e, al, tabla);
                return false;
            }
    // Non-domiciled data are copied only when both years have them, while the deletion above
    // depends on the target year alone.
    const bool noDom = EsEjercicioNoDom(s, del) && EsEjercicioNoDom(s, al);
    for (const TablaCopia& tabla : tablasCopia()) {
        if (tabla.nombre == u"F4817NODOM" && !noDom) continue;
        if (ErrorMotor e = copiarTabla(s, tabla, tipo, numero, del, al, tipoCambio, progreso)) {
            // The progress window is closed before the error message is shown.
            progreso.cerrar();
            errorCopia(s, e, al, tabla.nombre);
            return false;
        }
    }
    // Every earlier return leaves the transaction unconfirmed; only here are the deletions and
    // inserts committed together.
    if (ErrorMotor e = t.confirmar()) {
        errorCopia(s, e, al, {});
        return false;
    }
    return true;
}

} // namespace kvt
