#pragma once
// The family-wide tables that the family's base installation creates and the four programs use.
#include "BaseDatos.h"

#include <QStringList>

namespace kvt {

// CREATE TABLE statements of the family tables, in creation order.
QStringList sentenciasTablasFamilia();
// Creates every family table in one transaction; a table that exists already is an error (3010).
ErrorMotor crearTablasFamilia(BaseDatos& bd);

} // namespace kvt
