/*
 * Builds the property dialog's declaration from the form's header and the grid's current row, runs
 * the dialog modally, and reports whether it saved.
 */
#include "AbrirPredio.h"

#include "FrmDetPred.h"

#include <QLineEdit>

namespace kvt {

bool AbrirPredio(Sesion& s, Frm582& form) {
    const DatosDeclaracion cab = form.datos();
    DeclaracionPredio decl;
    decl.ejercicio = cab.periodo;
    decl.domicilio = cab.codDomicilio();
    decl.representaSi = cab.representante;
    // Both flags are set from the one header value, so exactly one of them is true.
    decl.representaNo = !cab.representante;
    decl.tipoDeclarante = cab.codTipDecl();
    const QVariantList fila = form.valoresFilaActual();
    decl.correlModificado = fila.value(kColCorrelPred).toInt();
    FrmDetPred d(s, decl, fila, &form, form.MkePeriodo);
    d.exec();
    return d.guardado();
}

} // namespace kvt
