#pragma once
// Moving a declarant from his old 8-digit RUC to his 11-digit RUC across every table of the family
// that holds declarant rows (catalogue 996), after the database file is packed into a dated ZIP.
// The rules work on the session and plain data; the entry window only shows their outcome.
#include "Mensajes.h"
#include "Registro.h"

#include <QDate>
#include <QString>
#include <functional>

namespace kvt {

// The backup archive: RutaSistema + "ZENTAKVT_" + yyyymmdd + ".ZIP".
QString ArchivoCopiaSeguridad(const QString& rutaSistema, const QDate& fecha);

// Packs a consistent copy of the open database `bd` (made by the engine, never read from the file
// that is open) under the database file's name into `archivo`, replacing an archive of the same
// name. Copy and packing are tried up to three times; false when they never succeeded.
bool CopiaSeguridad(BaseDatos& bd, const QString& archivo);

// The new RUC of a health provider's old RUC: "" for a blank one, the 901 mapping when there is
// one, the declarant's new RUC for his own old RUC, else "NO_EXISTE".
QString MapearRucEps(Sesion& s, const QString& rucAnterior, const QString& rucNuevo, const QString& viejo);

// A coded message of the family's message table, as shown by the migration.
struct MensajeMostrado {
    QString titulo, texto;
    Icono icono = Icono::Error;
};
// Kind "ER" (error) or "ME" (information) of the coded message `codigo` ("0555" form).
MensajeMostrado MostrarMensaje(Sesion& s, const QString& tipo, const QString& codigo);
// What the migration says about an engine error of one of its statements.
MensajeMostrado MensajeErrorMigracion(Sesion& s, const ErrorMotor& e);

struct ResultadoMigracion {
    enum Estado { Hecha, Duplicado, ErrorCopiaSeguridad, ErrorMotorDatos };
    Estado estado = Hecha;
    ErrorMotor error;              // ErrorMotorDatos: what stopped it
    int trabajadoresCambiados = 0; // insured workers moved to another regime
    bool ok() const { return estado == Hecha; }
};

// Progress of the copy: (value, maximum); the first call has value 0.
using ProgresoMigracion = std::function<void(int valor, int maximo)>;

// Saves the migration of `d` (the checked entry fields; d.ruc the old RUC, d.ruc11 the new one):
// backup first (before the write lock is taken, so other programs wait only for the migration
// itself), then the new CONT row, its tax obligations, the copy under the new RUC with
// related RUCs converted and control values recomputed, and the deletion of the old rows, all in
// one transaction. A failed backup or any engine error leaves the database as it was.
ResultadoMigracion MigrarRuc(Sesion& s, const Componente& c, const DatosDeclarante& d,
                             const ProgresoMigracion& progreso = {});

} // namespace kvt
