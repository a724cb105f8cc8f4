#pragma once
#include <QString>

namespace kvt {

// The family's shared profile file "RW000.INI". Other family programs share it, so a write changes
// one line and leaves every other line, comment and section as it was.
QString carpetaWindows(); // $KVT_WINDIR, else ~/.config/kvt
QString rutaIni();        // carpetaWindows() + "/RW000.INI"

// Value of a key, trimmed; "" when the file, the section or the key is missing.
QString leerIni(const QString& seccion, const QString& clave, const QString& archivo = rutaIni());
// Writes one key, creating the file or the section when missing; false when the file cannot be written.
bool escribirIni(const QString& seccion, const QString& clave, const QString& valor,
                 const QString& archivo = rutaIni());

} // namespace kvt
