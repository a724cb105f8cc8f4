#include "InstalacionFamilia.h"

#include "Ayuda.h"
#include "Configuracion.h"
#include "EsquemaFamilia.h"
#include "Ini.h"
#include "ReferenciasFamilia.h"
#include "TextoWin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <pwd.h>
#include <unistd.h>

namespace kvt {

namespace {

const QString kVersionFamilia = QStringLiteral("1.0");
const QString kMenuFamilia = QStringLiteral("KVTMENU.INI");
// The module's help, which the register shares (its topics live in the same pages).
const QString kAyudaFamilia = QStringLiteral("4817/Vavizor.html");

bool tieneControles(const QString& s) {
    for (QChar c : s)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

// A free name beside the database for the old copy: the date and time, and a counter when two
// replacements fall in the same second.
QString nombreCopia(const QString& carpeta, const QDateTime& ahora) {
    const QString base =
        carpeta + QStringLiteral("/ZENTAKVT_") + ahora.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString nombre = base + QStringLiteral(".MDB");
    for (int i = 2; QFileInfo::exists(nombre); ++i)
        nombre = base + QStringLiteral("_%1.MDB").arg(i);
    return nombre;
}

// Moves a database file and the engine's companion files that may hold unfinished writes.
bool moverBase(const QString& desde, const QString& hasta) {
    if (!QFile::rename(desde, hasta)) return false;
    for (const char* sufijo : {"-journal", "-wal", "-shm"}) {
        const QString s = QString::fromLatin1(sufijo);
        if (QFileInfo::exists(desde + s)) QFile::rename(desde + s, hasta + s);
    }
    return true;
}

} // namespace

QString nombreLogin() {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString usuario = qEnvironmentVariable("USER").trimmed();
    return usuario.isEmpty() ? QStringLiteral("USUARIO") : usuario;
}

ErrorMotor prepararBaseFamilia(BaseDatos& bd, const QString& usuario, const QString& tipo,
                               int ultimoAnioUit) {
    if (ErrorMotor e = crearTablasFamilia(bd)) return e;
    if (ErrorMotor e = sembrarReferencias(bd, ultimoAnioUit)) return e;
    return bd.ejecutar(QStringLiteral("INSERT OR REPLACE INTO CLAVES (Usuario, Tipo) VALUES (?, ?)"),
                       {usuario, tipo});
}

ResultadoInstalacion instalarFamilia(const OpcionesInstalacion& o) {
    ResultadoInstalacion r;
    // A failure keeps the lines of what was already made.
    auto falla = [&r](const QString& texto) {
        r.error = texto;
        return r;
    };
    if (o.carpeta.trimmed().isEmpty()) return falla(QStringLiteral("Falta la carpeta de la familia."));
    const QString carpeta = QDir::cleanPath(QDir::current().absoluteFilePath(o.carpeta.trimmed()));
    const QString usuario = o.usuario.trimmed().isEmpty() ? nombreLogin() : o.usuario.trimmed();
    if (tieneControles(usuario))
        return falla(QStringLiteral("El nombre de usuario no puede tener saltos de línea."));
    const QString tipo = o.tipo.trimmed();
    if (tipo.size() != 1 || !tipo[0].isDigit())
        return falla(QStringLiteral("El tipo de usuario debe ser un dígito (0 = administrador)."));
    if (tieneControles(carpeta)) return falla(QStringLiteral("La carpeta no puede tener saltos de línea."));

    const QString windir = o.carpetaWindows.isEmpty() ? carpetaWindows() : o.carpetaWindows;
    const QString ini = windir + QStringLiteral("/RW000.INI");
    const QString base = carpeta + u'/' + kNombreBaseFamilia;

    // Refuse before touching anything.
    const QFileInfo info(carpeta);
    if (info.exists() && !info.isDir())
        return falla(QStringLiteral("%1 existe y no es una carpeta.").arg(carpeta));
    const bool ocupada =
        info.isDir() && !QDir(carpeta)
                             .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                             .isEmpty();
    if (ocupada && !o.reemplazar)
        return falla(
            QStringLiteral("La carpeta %1 ya existe y no está vacía. Para instalar la familia de nuevo "
                           "use --reemplazar (la base de datos anterior se conserva con fecha).")
                .arg(carpeta));
    if (!QDir().mkpath(windir) || (QFileInfo::exists(ini) && !QFileInfo(ini).isWritable()) ||
        !QFileInfo(windir).isWritable())
        return falla(QStringLiteral("No se puede escribir el archivo %1.").arg(ini));

    if (!QDir().mkpath(carpeta) || !QFileInfo(carpeta).isWritable())
        return falla(QStringLiteral("No se puede crear o escribir la carpeta %1.").arg(carpeta));
    const QString sysPath = carpeta + u'/';
    for (const char* sub : {"TMP", "RPT", "4817"}) {
        const QString ruta = unirRuta(sysPath, QString::fromLatin1(sub));
        if (!QDir().mkpath(ruta)) return falla(QStringLiteral("No se puede crear la carpeta %1.").arg(ruta));
    }

    r.hechos << QStringLiteral("Carpeta de la familia: %1 (TMP/, RPT/, 4817/)").arg(sysPath);

    // The new database is built beside the old one and only then put in its place, so a failure
    // leaves the old one untouched.
    const QString nueva = base + QStringLiteral(".nueva");
    QFile::remove(nueva);
    {
        BaseDatos bd;
        ErrorMotor e = bd.crear(nueva);
        if (!e) e = prepararBaseFamilia(bd, usuario, tipo, o.ahora.date().year() - 1);
        bd.cerrar();
        if (e) {
            QFile::remove(nueva);
            return falla(QStringLiteral("No se pudo crear la base de datos %1: %2").arg(base, e.descripcion));
        }
    }
    if (QFileInfo::exists(base)) {
        r.copiaAnterior = nombreCopia(carpeta, o.ahora);
        if (!moverBase(base, r.copiaAnterior)) {
            QFile::remove(nueva);
            return falla(QStringLiteral("No se pudo apartar la base anterior %1.").arg(base));
        }
        r.hechos << QStringLiteral("Base anterior conservada como: %1").arg(r.copiaAnterior);
    }
    if (!QFile::rename(nueva, base))
        return falla(QStringLiteral("No se pudo colocar la base de datos %1.").arg(base));
    r.hechos << QStringLiteral(
                    "Base de datos: %1 (tablas de la familia, datos de referencia, usuario %2 de tipo %3)")
                    .arg(base, usuario, tipo);

    // The help pages go where rw4817 and KVTRegDe look for them (SysHelp).
    const QString ayuda = unirRuta(sysPath, kAyudaFamilia);
    if (!instalarAyuda(ayuda)) return falla(QStringLiteral("No se puede escribir el archivo %1.").arg(ayuda));
    r.hechos << QStringLiteral("Ayuda: %1").arg(ayuda);

    const QString envpre =
        unirRuta(unirRuta(sysPath, QStringLiteral("TMP")) + u'/', QStringLiteral("envpre.txt"));
    if (!escribirArchivoWin(envpre, lineasEnvpre()))
        return falla(QStringLiteral("No se puede escribir el archivo %1.").arg(envpre));
    r.hechos << QStringLiteral("Descripción del envío del módulo: %1").arg(envpre);

    const QString anterior = leerIni(QStringLiteral("Options"), QStringLiteral("SysPath"), ini);
    const std::pair<const char*, QString> claves[] = {
        {"SysPath", sysPath},           {"SysVersion", kVersionFamilia}, {"DBPath", sysPath},
        {"DBName", kNombreBaseFamilia}, {"SysMenu", kMenuFamilia},       {"SysUser", usuario},
        {"SysHelp", kAyudaFamilia},
    };
    for (const auto& [clave, valor] : claves)
        if (!escribirIni(QStringLiteral("Options"), QString::fromLatin1(clave), valor, ini))
            return falla(QStringLiteral("No se puede escribir el archivo %1.").arg(ini));
    r.hechos << (anterior.isEmpty() || anterior == sysPath
                     ? QStringLiteral("Archivo INI: %1").arg(ini)
                     : QStringLiteral("Archivo INI: %1 (antes señalaba %2)").arg(ini, anterior));
    r.ok = true;
    return r;
}

int ejecutarKvtbase(const QStringList& argumentos, QTextStream& salida, QTextStream& errores,
                    const QDateTime& ahora) {
    const QString uso =
        QStringLiteral("Uso: kvtbase instalar CARPETA [--usuario NOMBRE] [--tipo T] [--reemplazar]");
    if (argumentos.size() == 1 &&
        (argumentos[0] == QLatin1String("--help") || argumentos[0] == QLatin1String("-h"))) {
        salida << uso << Qt::endl;
        return 0;
    }
    if (argumentos.isEmpty() || argumentos[0] != QLatin1String("instalar")) {
        errores << uso << Qt::endl;
        return 2;
    }
    OpcionesInstalacion o;
    o.ahora = ahora;
    bool hayCarpeta = false;
    for (int i = 1; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        auto valor = [&](const QString& opcion, QString* destino) {
            if (a == opcion) {
                if (i + 1 >= argumentos.size()) return false;
                *destino = argumentos[++i];
                return true;
            }
            *destino = a.mid(opcion.size() + 1);
            return true;
        };
        bool ok = true;
        if (a == QLatin1String("--reemplazar")) {
            o.reemplazar = true;
        } else if (a == QLatin1String("--usuario") || a.startsWith(QLatin1String("--usuario="))) {
            ok = valor(QStringLiteral("--usuario"), &o.usuario);
        } else if (a == QLatin1String("--tipo") || a.startsWith(QLatin1String("--tipo="))) {
            ok = valor(QStringLiteral("--tipo"), &o.tipo);
        } else if (!a.startsWith(QLatin1String("--")) && !hayCarpeta) {
            o.carpeta = a;
            hayCarpeta = true;
        } else {
            ok = false;
        }
        if (!ok) {
            errores << uso << Qt::endl;
            return 2;
        }
    }
    if (!hayCarpeta) {
        errores << uso << Qt::endl;
        return 2;
    }
    const ResultadoInstalacion r = instalarFamilia(o);
    if (!r.ok) {
        for (const QString& h : r.hechos)
            salida << h << Qt::endl;
        errores << QStringLiteral("kvtbase: ") << r.error << Qt::endl;
        return 1;
    }
    for (const QString& h : r.hechos)
        salida << h << Qt::endl;
    return 0;
}

} // namespace kvt
