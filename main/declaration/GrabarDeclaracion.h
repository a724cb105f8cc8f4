#pragma once
// Stores the declaration shown in the form: the family-wide CAB row (consistent or not) and the
// module rows of F4817CAB, F4817DET, F4817COMP and F4817NODOM, the properties copied from the
// working table. The whole save is one transaction, so a failure leaves the declaration as it was
// stored before.
#include "BaseDatos.h"
#include "ReglasDeclaracion.h"
#include "Sesion.h"
#include "ValidarDeclaracion.h"

namespace kvt {

struct Grabacion {
    DatosDeclaracion declaracion;
    QString apePat, apeMat, nombre;   // the declarant's name as the header shows it
    DatosNoDomiciliado noDomiciliado; // written when `habilitado`
    bool conyuge = false;             // the spouse's tab is enabled: F4817COMP is written
    int numPredDecl = 0;              // the property count the form shows
    bool inconsistente = false;       // CAB estado 9, else 0
};

// Writes the declaration; on an engine error nothing of it has changed.
ErrorMotor GrabarDeclaracion(Sesion& s, const Grabacion& g);

// The message shown after saving: the family's text for 0152 (inconsistent) or 0151, or this
// program's own when the family's database has none.
QString MensajeGrabacion(Sesion& s, bool inconsistente);

} // namespace kvt
