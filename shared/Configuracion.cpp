/*
 * Turns the Options entries of the INI into the session's paths and opens the database they name.
 * LeerConfiguracion must run before ConectarBaseDatos, which reads only what the first stored in
 * the session: RutaBaseDatos and Servidor. unirRuta corrects the case of a path's first step
 * against what the folder really holds, and rutaLocal turns the INI's backslashes into forward
 * slashes.
 */
#include "Configuracion.h"

#include "Ini.h"

#include <QDir>

namespace kvt {

QString rutaLocal(const QString& rutaIni) {
    QString r = rutaIni;
    r.replace(u'\\', u'/');
    return r;
}

// Only the first step of `nombre` is matched: for "TMP/" under a base folder holding "tmp", the
// result is base + "tmp" + "/", while deeper steps keep their written case. A base that is missing
// or lacks a final "/" is joined unchanged.
QString unirRuta(const QString& base, const QString& nombre) {
    if (base.endsWith(u'/')) {
        const QString primero = nombre.section(u'/', 0, 0);
        const QString resto = nombre.mid(primero.size());
        const QDir dir(base);
        if (dir.exists()) {
            for (const QString& e : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                if (e.compare(primero, Qt::CaseInsensitive) == 0) return base + e + resto;
        }
    }
    return base + nombre;
}

void LeerConfiguracion(Sesion& s) {
    const QString seccion = QStringLiteral("Options");
    s.RutaSistema = rutaLocal(leerIni(seccion, QStringLiteral("SysPath")));
    if (!s.RutaSistema.isEmpty()) QDir::setCurrent(s.RutaSistema);
    s.RutaTemporal = unirRuta(s.RutaSistema, QStringLiteral("TMP/"));
    s.SysVersion = leerIni(seccion, QStringLiteral("SysVersion"));
    const QString dbPath = rutaLocal(leerIni(seccion, QStringLiteral("DBPath")));
    const QString dbName = leerIni(seccion, QStringLiteral("DBName"));
    s.RutaBaseDatos = unirRuta(dbPath, dbName);
    s.RutaMenu = s.RutaSistema + leerIni(seccion, QStringLiteral("SysMenu"));
    s.RutaReportes = unirRuta(s.RutaSistema, QStringLiteral("RPT"));
    s.UsuarioSistema = leerIni(seccion, QStringLiteral("SysUser"));
    s.Servidor = leerDatosServidor();
}

ErrorMotor ConectarBaseDatos(Sesion& s, int esperaMs) {
    // A server named in the INI wins over the file; an empty driver or QSQLITE means the file, and
    // any other driver fails before anything is opened.
    if (s.Servidor.enServidor()) return s.BaseDatos.abrirServidor(s.Servidor, esperaMs);
    const QString& driver = s.Servidor.driver;
    if (!driver.isEmpty() && driver.compare(QLatin1String("QSQLITE"), Qt::CaseInsensitive) != 0)
        return {kErrArchivoNoEncontrado,
                QStringLiteral("El motor de base de datos '%1' indicado en RW000.INI no es conocido.").arg(driver)};
    return s.BaseDatos.abrir(s.RutaBaseDatos, esperaMs);
}

} // namespace kvt
