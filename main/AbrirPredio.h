#pragma once
// The property dialog as the declaration form opens it: modally, over the form, with the form's
// header and the grid's current row.
#include "Frm582.h"
#include "Sesion.h"

namespace kvt {

// True when the property was stored.
bool AbrirPredio(Sesion& s, Frm582& form);

} // namespace kvt
