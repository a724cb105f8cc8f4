#pragma once
// The plainest declaration a program can save: 2014, a domiciled natural person under a RUC. The
// programs that save again and again while others work (second processes of the tests) all write it.
#include "GrabarDeclaracion.h"

namespace kvt {

// Under `ruc`, with `nombre` as the declarant's name and as the tail of the document field; the
// property count is the caller's.
inline Grabacion grabacionPrueba(const QString& ruc, const QString& nombre) {
    Grabacion g;
    g.declaracion.tipDoc = QStringLiteral("06 RUC");
    g.declaracion.numDoc = ruc.leftJustified(15) + nombre;
    g.declaracion.periodo = QStringLiteral("2014");
    g.declaracion.tipDecl = QStringLiteral("01   PERSONA NATURAL");
    g.declaracion.domicilio = QStringLiteral("1   DOMICILIADO");
    g.nombre = nombre;
    return g;
}

// The work table holds `predios` properties, what the form would show before the save; one
// transaction.
inline ErrorMotor prediosPrueba(BaseDatos& bd, int predios) {
    BaseDatos::Transaccion t(bd);
    if (t.error()) return t.error();
    if (ErrorMotor e = bd.ejecutar(QStringLiteral("DELETE FROM TMPF4817DET"))) return e;
    for (int i = 1; i <= predios; ++i)
        if (ErrorMotor e = bd.ejecutar(
                QStringLiteral("INSERT INTO TMPF4817DET (correl_pred, tipo_predio, forma_adq, uso_predio, "
                               "ind_uso_pred, num_metros_pred, anho_adq, porc_part, cod_pais, mto_valor_dol, "
                               "mto_valor_sol, ind_per_repr, cod_ubigeo) VALUES (?, '01', '01', '0101', '1', "
                               "'120.50', '2010', '100', '9589', '1000', '3500', '0', '150101')"),
                {i}))
            return e;
    return t.confirmar();
}

} // namespace kvt
