#pragma once
// kvt_carga's pieces that live apart: the register's code and the declaration program's code each
// name their own `Falla`, so they never meet in one source file.
#include "Sesion.h"

// Tells a failure on standard error, with the engine's own text.
void contar(const kvt::ErrorMotor& e);
// Moves the declarant RUC8 to RUC11 once; the exit code.
int migrar(kvt::Sesion& s, const QString& viejo, const QString& nuevo);
