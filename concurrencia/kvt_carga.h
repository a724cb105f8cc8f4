#pragma once
// kvt_carga's pieces that use the register's code, apart from those that use the declaration
// program's.
#include "Sesion.h"

// Tells a failure on standard error, with the engine's own text.
void contar(const kvt::ErrorMotor& e);
// Moves the declarant RUC8 to RUC11 once; the exit code.
int migrar(kvt::Sesion& s, const QString& viejo, const QString& nuevo);
