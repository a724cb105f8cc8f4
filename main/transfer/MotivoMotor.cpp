/*
 * Turns an engine error into the Spanish sentence the copy and import dialogs show, after handing
 * the error to anotarErrorMotor.
 */
#include "MotivoMotor.h"


namespace kvt {

QString motivoMotor(const ErrorMotor& e) {
    anotarErrorMotor(e);
    switch (e.numero) {
    case kErrBloqueada:
        return QStringLiteral("La base de datos está en uso por otro programa o no se puede escribir en ella. "
                              "Reintente la operación.");
    case kErrClaveDuplicada:
    case kErrClavePrimariaExiste:
        return QStringLiteral("La base de datos ya tiene una fila con la misma clave.");
    case kErrTablaNoExiste:
        return QStringLiteral("Falta una tabla del módulo en la base de datos; instale el módulo 4817.");
    // Any other number is shown with the sentence itself, e.g. 1811 gives "… rechazó la operación
    // (error 1811)."
    default:
        return QStringLiteral("La base de datos rechazó la operación (error %1).").arg(e.numero);
    }
}

} // namespace kvt
