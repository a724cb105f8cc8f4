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

} // namespace kvt
