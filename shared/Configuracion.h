#pragma once
#include "Sesion.h"

namespace kvt {

// Reads SysPath, SysVersion, DBPath, DBName, SysMenu and SysUser from "RW000.INI" (section
// "Options"), in this order, and forms the session's paths. The current directory becomes
// RutaSistema (failure to change there is left as it is). Paths are joined as written: a SysPath
// without a final separator runs straight into the names appended to it.
// DBDriver, DBHost, DBPort and DBUser (with DBName as the server's database) choose a server.
void LeerConfiguracion(Sesion& s);

// Opens the session's family database where the INI puts it: the file RutaBaseDatos, or the server.
ErrorMotor ConectarBaseDatos(Sesion& s, int esperaMs = kEsperaBloqueo);

// `base` followed by `nombre`; when `base` is a folder (ends with "/") and holds an entry whose name
// matches `nombre` without regard to case, that entry's real spelling is used.
QString unirRuta(const QString& base, const QString& nombre);

// The INI's folder texts may carry the family's "\" separators.
QString rutaLocal(const QString& rutaIni);

} // namespace kvt
