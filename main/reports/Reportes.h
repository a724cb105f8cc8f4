#pragma once
// Report codes and the spool register: every report file is numbered and recorded in SPOOL before
// it is written, and only its bare file name travels between programs and dialogs.
#include "Sesion.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace kvt {

inline const QString kReporteResumenEnvio = QStringLiteral("PRE001"); // send summary (4817REP)
inline const QString kReporteDeclaracion = QStringLiteral("PRE002");  // declaration report (rw4817)

// Registers a new report of `codigo` for the declarant and returns its file name ("00000012.PRN"):
// Secuencia counts within the code, the file number across every code. Both maxima are read and
// the row added inside one immediate transaction, so programs registering at the same moment never
// get the same name. "" on a database failure, with *error set. Must not run inside another
// transaction of the same connection.
QString RegistrarReporte(Sesion& s, const QString& codigo, const QVariant& tipoDoc, const QString& numDoc,
                         ErrorMotor* error = nullptr);
QString RegistrarReporte(BaseDatos& bd, const QString& usuario, const QDateTime& ahora, const QString& codigo,
                         const QVariant& tipoDoc, const QString& numDoc, ErrorMotor* error = nullptr);

// Full path of a report file in the report folder.
QString RutaArchivoReporte(const Sesion& s, const QString& archivo);

// Blanks in front of `texto` up to `ancho`; a text as long or longer comes back unchanged.
QString AlineaDerecha(const QString& texto, int ancho);

} // namespace kvt
