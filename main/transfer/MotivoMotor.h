#pragma once
// What the user of the copy and import dialogs reads about an engine error.
#include "BaseDatos.h"

#include <QString>

namespace kvt {

// A Spanish sentence for the error; the engine's own text goes to standard error (the trace) and
// never to a dialog.
QString motivoMotor(const ErrorMotor& e);

} // namespace kvt
