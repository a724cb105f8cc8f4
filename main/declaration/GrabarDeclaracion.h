#pragma once
// Stores the declaration shown in the form: the family-wide CAB row (consistent or not) and the
// module rows of F4817CAB, F4817DET, F4817COMP and F4817NODOM, the properties copied from the
// working table. The whole save is one transaction, so a failure leaves the declaration as it was
// stored before.
#include "BaseDatos.h"
#include "ReglasDeclaracion.h"
#include "Sesion.h"
#include "ValidarDeclaracion.h"

#include <optional>

namespace kvt {

// The stored declaration changed (or went) since the form read it: another workstation, or another
// program, saved, imported, copied or deleted it meanwhile. (The family's number for two users
// changing the same data.)
inline constexpr int kErrCambiadaPorOtro = 3197;
inline const QString kTextoCambiadaPorOtro =
    QStringLiteral("Otra estación de trabajo grabó o eliminó esta declaración después de que usted la abrió.");

struct Grabacion {
    DatosDeclaracion declaracion;
    QString apePat, apeMat, nombre;   // the declarant's name as the header shows it
    DatosNoDomiciliado noDomiciliado; // written when `habilitado`
    bool conyuge = false;             // the spouse's tab is enabled: F4817COMP is written
    int numPredDecl = 0;              // the property count the form shows
    bool inconsistente = false;       // CAB estado 9, else 0
    // The stored declaration as the form took it (HuellaDeclaracion; "" for one not stored then).
    // When given (the form's saves), the save refuses with kErrCambiadaPorOtro if the stored one
    // is different now, so that nobody's save is silently overwritten with what another screen
    // showed, and with kErrSinRegistroActivo if the declarant is no longer registered.
    std::optional<QString> huella;
};

// Writes the declaration; on an engine error nothing of it has changed. *huellaNueva (when given)
// gets the fingerprint of what was written, read in the same transaction.
ErrorMotor GrabarDeclaracion(Sesion& s, const Grabacion& g, QString* huellaNueva = nullptr);

// A fingerprint of the stored declaration (type, number, year, form): every value of its rows in
// CAB and the module tables, digested; "" when it has no row at all. Equal readings mean nothing
// of it changed in between. A null QString when the engine failed (*error).
QString HuellaDeclaracion(BaseDatos& bd, const QVariantList& clave, ErrorMotor* error = nullptr);

// The message shown after saving: the family's text for 0152 (inconsistent) or 0151, or this
// program's own when the family's database has none.
QString MensajeGrabacion(Sesion& s, bool inconsistente);

} // namespace kvt
