#pragma once
// Declarations made as the declaration program makes them.
#include "FamiliaPrueba.h"

namespace kvt {

// A declaration of 2014 with `predios` properties under the RUC `ruc`, saved by the program's save.
void declaracion(FamiliaPrueba& f, const QString& ruc, int predios = 2);
// The package of the 2014 declaration of `ruc` as it stands, written at `zip`.
void paquete(FamiliaPrueba& f, const QString& ruc, const QString& zip);

} // namespace kvt
