/*
 * Installs the family from the kvtbase command line. ejecutarKvtbase parses the arguments into
 * OpcionesInstalacion and passes them to instalarFamilia. instalarFamilia checks them, makes the
 * family folder with TMP, RPT and 4817 under it, prepares the database, and writes the help pages
 * and the module's send description, with RW000.INI written last. A file database is built beside
 * the old one and then put in its place, and the old one is kept under a dated name; a server
 * database is created or joined instead. Each step adds a line to hechos, and the first failure
 * stops the run but keeps those lines.
 */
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
#include <vector>
#include <unistd.h>

namespace kvt {

namespace {

// Written as SysVersion in RW000.INI; kMenuFamilia below is written as SysMenu.
const QString kVersionFamilia = QStringLiteral("1.0");
const QString kMenuFamilia = QStringLiteral("KVTMENU.INI");
// The database on the server when --base is not given.
const QString kBaseServidor = QStringLiteral("zentakvt");
// The module's help, which the register shares (its topics live in the same pages).
const QString kAyudaFamilia = QStringLiteral("4817/Vavizor.html");

// True when any character is in Unicode category Cc, such as line breaks or tabs. The user name
// and folder become values in RW000.INI, and the messages that reject them speak of line breaks.
bool tieneControles(const QString& s) {
    for (QChar c : s)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

// A free name beside the database for the old copy: the date and time, and a counter when two
// replacements fall in the same second.
QString nombreCopia(const QString& carpeta, const QDateTime& ahora) {
    // Example: with a timestamp part S, the first try is carpeta/ZENTAKVT_S.MDB; if that exists,
    // ZENTAKVT_S_2.MDB, then _3 and so on, until a name is free.
    const QString base =
        carpeta + QStringLiteral("/ZENTAKVT_") + ahora.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString nombre = base + QStringLiteral(".MDB");
    for (int i = 2; QFileInfo::exists(nombre); ++i)
        nombre = base + QStringLiteral("_%1.MDB").arg(i);
    return nombre;
}

// Moves a database file that no program can use (it is not a database), with the engine's
// companion files.
bool moverBase(const QString& desde, const QString& hasta) {
    if (!QFile::rename(desde, hasta)) return false;
    // Companion files are moved only when present, and their rename results do not change the
    // returned value.
    for (const char* sufijo : {"-journal", "-wal", "-shm"}) {
        const QString s = QString::fromLatin1(sufijo);
        if (QFileInfo::exists(desde + s)) QFile::rename(desde + s, hasta + s);
    }
    return true;
}

// The family's words for an engine error; the engine's own text goes to standard error beside them.
QString textoMotor(const ErrorMotor& e) {
    anotarErrorMotor(e);
    return e.descripcion;
}

// SQLite's codes for a file that is not a database, or not a sound one.
bool noEsBase(const ErrorMotor& e) {
    return e.codigo == QLatin1String("26") || e.codigo == QLatin1String("11");
}

// Keeps the old family database under `copia` and gives it the content of `nueva`. Other programs
// may have it open: it is neither renamed nor rewritten behind their backs, but copied and replaced
// through the engine, under its locks, so each of them sees the old database or the new one.
// *reemplazada tells whether `base` has the new content now; otherwise it was moved away.
QString apartarYReemplazar(const QString& base, const QString& nueva, const QString& copia, bool* reemplazada) {
    *reemplazada = false;
    // Opening is the test of what the old file is. A noEsBase error means it cannot be copied
    // through the engine, so it is renamed away instead and reemplazada stays false. The caller
    // then renames the new file into its place.
    BaseDatos vieja;
    const ErrorMotor e = vieja.abrir(base);
    if (e && noEsBase(e)) {
        vieja.cerrar();
        return moverBase(base, copia) ? QString()
                                      : QStringLiteral("No se pudo apartar la base anterior %1.").arg(base);
    }
    // Any other open error is returned without touching the old file.
    if (e) return QStringLiteral("No se pudo abrir la base anterior %1: %2").arg(base, textoMotor(e));
    // The copy is taken before the replacement, so a failing copiarA leaves the old content in
    // place with nothing replaced.
    if (const ErrorMotor c = vieja.copiarA(copia))
        return QStringLiteral("No se pudo apartar la base anterior %1: %2").arg(base, textoMotor(c));
    if (const ErrorMotor r = vieja.reemplazarCon(nueva))
        return QStringLiteral("No se pudo colocar la base de datos %1: %2").arg(base, textoMotor(r));
    *reemplazada = true;
    return {};
}

// The family database file, built beside the old one and only then put in its place, so a failure
// leaves the old one untouched. Returns what went wrong, or "".
QString instalarBaseArchivo(const QString& carpeta, const QString& base, const QString& usuario,
                            const QString& tipo, const QDateTime& ahora, ResultadoInstalacion& r) {
    // A leftover .nueva from an earlier run is removed first, so crear starts without a file.
    const QString nueva = base + QStringLiteral(".nueva");
    QFile::remove(nueva);
    {
        BaseDatos bd;
        ErrorMotor e = bd.crear(nueva);
        // Tax units are seeded up to the year before ahora's: a run in year Y seeds up to Y-1.
        if (!e) e = prepararBaseFamilia(bd, usuario, tipo, ahora.date().year() - 1);
        // The handle is closed before any replace or rename uses the new file.
        bd.cerrar();
        if (e) {
            QFile::remove(nueva);
            return QStringLiteral("No se pudo crear la base de datos %1: %2").arg(base, textoMotor(e));
        }
    }
    bool reemplazada = false;
    // With no old database there is nothing to keep; the new file is simply renamed to the base
    // name below.
    if (QFileInfo::exists(base)) {
        const QString copia = nombreCopia(carpeta, ahora);
        const QString error = apartarYReemplazar(base, nueva, copia, &reemplazada);
        // Checked on disk rather than from the error, because the copy can exist even when the
        // later replacement failed, and the user must learn where the old content went.
        if (QFileInfo::exists(copia)) {
            r.copiaAnterior = copia;
            r.hechos << QStringLiteral("Base anterior conservada como: %1").arg(copia);
        }
        // After an engine replacement or an error, .nueva has no further use. It survives only
        // when the unusable old file was moved aside without error, so it can be renamed into
        // place.
        if (reemplazada || !error.isEmpty()) QFile::remove(nueva);
        if (!error.isEmpty()) return error;
    }
    // Reached with reemplazada false either when no base existed or when the old file was moved
    // away.
    if (!reemplazada && !QFile::rename(nueva, base))
        return QStringLiteral("No se pudo colocar la base de datos %1.").arg(base);
    r.hechos << QStringLiteral(
                    "Base de datos: %1 (tablas de la familia, datos de referencia, usuario %2 de tipo %3)")
                    .arg(base, usuario, tipo);
    return {};
}

// The family database on the server: made there when it has no family tables, else joined.
ErrorMotor prepararBaseServidor(const OpcionesInstalacion& o, const QString& usuario, const QString& tipo,
                                QStringList* hechos) {
    BaseDatos bd;
    // A failure to connect is returned as is, and nothing is made on the server.
    if (ErrorMotor e = bd.abrirServidor(o.servidor)) return e;
    const QString donde = o.servidor.descripcion();
    // A CAB table marks a server database that already holds the family tables.
    if (bd.existeTabla(QStringLiteral("CAB"))) {
        // Another workstation installed the family there: this one only adds its user.
        const ErrorMotor e = bd.ejecutar(
            QStringLiteral("INSERT INTO CLAVES (Usuario, Tipo) VALUES (?, ?) ON CONFLICT (Usuario) DO NOTHING"),
            {usuario, tipo});
        // Only a successful insert is reported. Because of DO NOTHING, a user already present
        // keeps its type, unlike in prepararBaseFamilia, which updates it.
        if (!e)
            *hechos << QStringLiteral("Base de datos en el servidor: %1 (ya tenía la familia; usuario %2)")
                           .arg(donde, usuario);
        return e;
    }
    // The table list taken beforehand lets a failure drop only the tables this run made, leaving
    // any others in the same database.
    const QStringList antes = bd.tablas();
    if (ErrorMotor e = prepararBaseFamilia(bd, usuario, tipo, o.ahora.date().year() - 1)) {
        // All or nothing: the tables this run made go again.
        for (const QString& t : bd.tablas())
            if (!antes.contains(t)) bd.ejecutar(QStringLiteral("DROP TABLE ") + citar(t));
        return e;
    }
    *hechos << QStringLiteral("Base de datos en el servidor: %1 (tablas de la familia, datos de referencia, "
                              "usuario %2 de tipo %3)")
                   .arg(donde, usuario, tipo);
    return {};
}

} // namespace

QString nombreLogin() {
    // The account name for the real user id comes first. USER is used when there is no entry or
    // the name is empty, and USUARIO when both are missing.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString usuario = qEnvironmentVariable("USER").trimmed();
    return usuario.isEmpty() ? QStringLiteral("USUARIO") : usuario;
}

ErrorMotor prepararBaseFamilia(BaseDatos& bd, const QString& usuario, const QString& tipo,
                               int ultimoAnioUit) {
    // Tables first, then their reference rows, then the user; the first error stops the sequence
    // and is returned.
    if (ErrorMotor e = crearTablasFamilia(bd)) return e;
    if (ErrorMotor e = sembrarReferencias(bd, ultimoAnioUit)) return e;
    // An existing row for the same user gets the new type, so reinstalling can change a user's
    // type.
    return bd.ejecutar(QStringLiteral("INSERT INTO CLAVES (Usuario, Tipo) VALUES (?, ?) "
                                      "ON CONFLICT (Usuario) DO UPDATE SET Tipo = excluded.Tipo"),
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
    // A relative folder is resolved against the current directory and cleaned: 'fam/../kvt' run
    // from /home/u becomes /home/u/kvt.
    const QString carpeta = QDir::cleanPath(QDir::current().absoluteFilePath(o.carpeta.trimmed()));
    // An empty or blank --usuario falls back to the login name.
    const QString usuario = o.usuario.trimmed().isEmpty() ? nombreLogin() : o.usuario.trimmed();
    if (tieneControles(usuario))
        return falla(QStringLiteral("El nombre de usuario no puede tener saltos de línea."));
    const QString tipo = o.tipo.trimmed();
    // Exactly one digit after trimming: '0' and ' 7 ' pass, '10' and 'a' fail.
    if (tipo.size() != 1 || !tipo[0].isDigit())
        return falla(QStringLiteral("El tipo de usuario debe ser un dígito (0 = administrador)."));
    if (tieneControles(carpeta)) return falla(QStringLiteral("La carpeta no puede tener saltos de línea."));

    const QString windir = o.carpetaWindows.isEmpty() ? carpetaWindows() : o.carpetaWindows;
    const QString ini = windir + QStringLiteral("/RW000.INI");
    const QString base = carpeta + u'/' + kNombreBaseFamilia;

    // Refuse before touching anything.
    const QFileInfo info(carpeta);
    // Everything up to the INI check only reads the disk, so these refusals leave it as it was.
    if (info.exists() && !info.isDir())
        return falla(QStringLiteral("%1 existe y no es una carpeta.").arg(carpeta));
    // Hidden and system entries count too, so a folder holding only a dotfile still needs
    // --reemplazar.
    const bool ocupada =
        info.isDir() && !QDir(carpeta)
                             .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                             .isEmpty();
    if (ocupada && !o.reemplazar)
        return falla(
            QStringLiteral("La carpeta %1 ya existe y no está vacía. Para instalar la familia de nuevo "
                           "use --reemplazar (la base de datos anterior se conserva con fecha).")
                .arg(carpeta));
    // The INI folder is made and probed for writing before the family folder, so an unwritable INI
    // stops the run before any family file exists.
    if (!QDir().mkpath(windir) || (QFileInfo::exists(ini) && !QFileInfo(ini).isWritable()) ||
        !QFileInfo(windir).isWritable())
        return falla(QStringLiteral("No se puede escribir el archivo %1.").arg(ini));

    if (!QDir().mkpath(carpeta) || !QFileInfo(carpeta).isWritable())
        return falla(QStringLiteral("No se puede crear o escribir la carpeta %1.").arg(carpeta));
    // sysPath ends in a slash; it is written as both SysPath and DBPath, and every later path is
    // built from it.
    const QString sysPath = carpeta + u'/';
    for (const char* sub : {"TMP", "RPT", "4817"}) {
        const QString ruta = unirRuta(sysPath, QString::fromLatin1(sub));
        if (!QDir().mkpath(ruta)) return falla(QStringLiteral("No se puede crear la carpeta %1.").arg(ruta));
    }

    r.hechos << QStringLiteral("Carpeta de la familia: %1 (TMP/, RPT/, 4817/)").arg(sysPath);

    // With a server no local .MDB is built; otherwise instalarBaseArchivo also fills
    // r.copiaAnterior when it kept an old file.
    if (o.servidor.enServidor()) {
        if (const ErrorMotor e = prepararBaseServidor(o, usuario, tipo, &r.hechos))
            return falla(QStringLiteral("No se pudo preparar la base de datos %1 del servidor: %2")
                             .arg(o.servidor.descripcion(), textoMotor(e)));
    } else if (const QString error = instalarBaseArchivo(carpeta, base, usuario, tipo, o.ahora, r);
               !error.isEmpty()) {
        return falla(error);
    }


    // The help pages go where rw4817 and KVTRegDe look for them (SysHelp).
    const QString ayuda = unirRuta(sysPath, kAyudaFamilia);
    if (!instalarAyuda(ayuda)) return falla(QStringLiteral("No se puede escribir el archivo %1.").arg(ayuda));
    r.hechos << QStringLiteral("Ayuda: %1").arg(ayuda);

    const QString envpre =
        unirRuta(unirRuta(sysPath, QStringLiteral("TMP")) + u'/', QStringLiteral("envpre.txt"));
    if (!escribirArchivoWin(envpre, lineasEnvpre()))
        return falla(QStringLiteral("No se puede escribir el archivo %1.").arg(envpre));
    r.hechos << QStringLiteral("Descripción del envío del módulo: %1").arg(envpre);

    // The previous SysPath is read before any key is written, so the final line can say where the
    // INI pointed before.
    const QString anterior = leerIni(QStringLiteral("Options"), QStringLiteral("SysPath"), ini);
    const bool servidor = o.servidor.enServidor();
    // DBName is the server database's name with a server and the .MDB file name otherwise.
    std::vector<std::pair<const char*, QString>> claves = {
        {"SysPath", sysPath},
        {"SysVersion", kVersionFamilia},
        {"DBPath", sysPath},
        {"DBName", servidor ? o.servidor.base : kNombreBaseFamilia},
        {"SysMenu", kMenuFamilia},
        {"SysUser", usuario},
        {"SysHelp", kAyudaFamilia},
    };
    // The connection keys are added only for a server install; DBPort is written as decimal text.
    if (servidor)
        claves.insert(claves.end(), {{"DBDriver", o.servidor.driver},
                                     {"DBHost", o.servidor.host},
                                     {"DBPort", QString::number(o.servidor.puerto)},
                                     {"DBUser", o.servidor.usuario}});
    else if (!leerIni(QStringLiteral("Options"), QStringLiteral("DBDriver"), ini).isEmpty())
        claves.push_back({"DBDriver", QString()}); // back from a server to the file
    // Keys are written one at a time; a failure partway leaves the earlier keys written and stops
    // the run.
    for (const auto& [clave, valor] : claves)
        if (!escribirIni(QStringLiteral("Options"), QString::fromLatin1(clave), valor, ini))
            return falla(QStringLiteral("No se puede escribir el archivo %1.").arg(ini));
    // Example: an INI whose SysPath was /old/, now set to /new/, reports 'antes señalaba /old/';
    // an empty or unchanged SysPath gets the plain line.
    r.hechos << (anterior.isEmpty() || anterior == sysPath
                     ? QStringLiteral("Archivo INI: %1").arg(ini)
                     : QStringLiteral("Archivo INI: %1 (antes señalaba %2)").arg(ini, anterior));
    r.ok = true;
    return r;
}

int ejecutarKvtbase(const QStringList& argumentos, QTextStream& salida, QTextStream& errores,
                    const QDateTime& ahora) {
    const QString uso = QStringLiteral(
        "Uso: kvtbase instalar CARPETA [--usuario NOMBRE] [--tipo T] [--reemplazar]\n"
        "       [--servidor HOST|CARPETA_SOCKET [--puerto N] [--usuario-bd NOMBRE] [--base NOMBRE]]");
    // Help is given only when it is the sole argument; otherwise anything not starting with
    // instalar is bad usage, exit 2.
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
    QString puerto;
    for (int i = 1; i < argumentos.size(); ++i) {
        const QString& a = argumentos[i];
        // When a equals the option, the value is the next argument and i moves past it, or the
        // result is false when there is none. Otherwise a is opcion=value and the text after '='
        // is taken, so '--tipo=3' gives '3' and '--tipo=' gives an empty value.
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
        } else if (a == QLatin1String("--servidor") || a.startsWith(QLatin1String("--servidor="))) {
            // --servidor also sets the QPSQL driver; an empty host is bad usage.
            ok = valor(QStringLiteral("--servidor"), &o.servidor.host) && !o.servidor.host.isEmpty();
            o.servidor.driver = QStringLiteral("QPSQL");
        } else if (a == QLatin1String("--puerto") || a.startsWith(QLatin1String("--puerto="))) {
            ok = valor(QStringLiteral("--puerto"), &puerto);
        } else if (a == QLatin1String("--usuario-bd") || a.startsWith(QLatin1String("--usuario-bd="))) {
            ok = valor(QStringLiteral("--usuario-bd"), &o.servidor.usuario);
        } else if (a == QLatin1String("--base") || a.startsWith(QLatin1String("--base="))) {
            ok = valor(QStringLiteral("--base"), &o.servidor.base) && !o.servidor.base.isEmpty();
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
    // The server's options go with --servidor; the port is a port number.
    const bool servidor = o.servidor.enServidor();
    if (!puerto.isEmpty()) {
        bool ok = false;
        o.servidor.puerto = puerto.toInt(&ok);
        // An invalid port is routed to the usage error by clearing hayCarpeta, as with '--puerto
        // 0' or '--puerto abc'.
        if (!ok || o.servidor.puerto < 1 || o.servidor.puerto > 65535) hayCarpeta = false;
    }
    // Server options given without --servidor are bad usage too.
    if (!servidor && (!puerto.isEmpty() || !o.servidor.usuario.isEmpty() || !o.servidor.base.isEmpty()))
        hayCarpeta = false;
    if (servidor && o.servidor.base.isEmpty()) o.servidor.base = kBaseServidor;
    if (!hayCarpeta) {
        errores << uso << Qt::endl;
        return 2;
    }
    const ResultadoInstalacion r = instalarFamilia(o);
    // On failure the lines of what was done still go to standard output before the error, and the
    // exit code is 1.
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
