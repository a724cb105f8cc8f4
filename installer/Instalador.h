#pragma once
// act4817: installs or refreshes form 4817's share of the family database. Safe to run again:
// parameter rows and sending rows are updated in place, existing tables keep their rows.
#include "Ini.h"
#include "Sesion.h"

#include <QString>

namespace kvt {

// The outcome, which is also the program's exit code.
enum class ResultadoAct4817 {
    Completa = 0,     // every step done without a reported problem
    Interrumpida = 1, // ended before touching the database: no SysPath, or the database did not open
    ConProblemas = 2, // every step ran, but a statement failed or a line of envpre.txt was skipped
};

// Runs the whole installation: reads SysPath and DBName from the INI file `archivoIni`, opens
// SysPath + DBName in `s.BaseDatos` (waiting up to `esperaMs` for a lock), seeds the parameter
// rows, registers the reports and the sending description (SysPath + "tmp/envpre.txt"), creates the
// missing module tables in one transaction, marks the unrecorded 2003/2004 declarations as
// inconsistent and closes the database. Every message goes through s.msg().
ResultadoAct4817 InstalarModulo(Sesion& s, const QString& archivoIni = rutaIni(), int esperaMs = kEsperaBloqueo);

} // namespace kvt
