#pragma once
// The export's opener for the main window: the registered-declaration picker, whose action writes
// the chosen declaration's package.
#include "MDIFrm.h"

namespace kvt {

void AbrirExportar(MDIFrm& m);

} // namespace kvt
