#pragma once
// Another workstation (or another program of the family) for the tests of several at once: a test
// starts its own binary again with KVT_ESTACION naming a piece of work that the binary registered
// (registrarEstacion); the shared test main then runs that work instead of the tests and exits with
// its code. The child reads the family from the same RW000.INI ($KVT_WINDIR), so it works on
// whichever engine the test's family lives on.
#include "Sesion.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace kvt {

using TrabajoEstacion = std::function<int(const QStringList& argumentos)>;

// For a static initialiser: `nombre` names `trabajo`; always true.
bool registrarEstacion(const char* nombre, TrabajoEstacion trabajo);
// The work registered under `nombre`, or nullptr.
const TrabajoEstacion* trabajoEstacion(const QString& nombre);

// Starts this binary as the workstation doing `nombre` with `argumentos`.
void arrancarEstacion(QProcess& p, const QString& nombre, const QStringList& argumentos);

// The workstation's session on the family of RW000.INI, opened as the declaration program opens it:
// form 4817, its own work table of properties; a lock another one holds is waited for as long as
// the programs wait.
ErrorMotor conectarEstacion(Sesion& s);
// Tells a failure on standard error (the family's number and words, the engine's text); 1, the
// exit code of a workstation that failed.
int falloEstacion(const ErrorMotor& e);

} // namespace kvt
