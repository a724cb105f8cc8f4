/*
 * Builds and tears down a throw-away family. The constructor creates the folders, points
 * KVT_WINDIR at the temporary Windows folder, writes the INI and, on PostgreSQL, creates a server
 * database. It then creates the family tables and finally reads and opens the session. The
 * destructor closes the session and restores KVT_WINDIR. The other helpers run SQL on the
 * session's connection and make the test fail on error.
 */
#include "FamiliaPrueba.h"

#include "Comunes.h"
#include "Configuracion.h"
#include "EsquemaFamilia.h"
#include "Ini.h"
#include "ReferenciasFamilia.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace kvt {

QString programaPrueba(const QString& nombre) {
    QString carpeta = qEnvironmentVariable("KVT_BIN");
    if (carpeta.isEmpty()) carpeta = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin");
    return QDir::cleanPath(carpeta + u'/' + nombre);
}

// The previous KVT_WINDIR is kept so the destructor can restore it, or unset it when it was empty.
FamiliaPrueba::FamiliaPrueba(bool abrir, Motor motor) : windirAnterior_(qgetenv("KVT_WINDIR")), motor_(motor) {
    QDir d(dir.path());
    d.mkpath(QStringLiteral("win"));
    for (const char* sub : {"familia/TMP", "familia/RPT", "familia/4817"})
        d.mkpath(QString::fromLatin1(sub));
    qputenv("KVT_WINDIR", carpetaWindows().toUtf8());
    ini(QStringLiteral("SysPath"), carpeta());
    ini(QStringLiteral("SysVersion"), QStringLiteral("1.0"));
    ini(QStringLiteral("DBPath"), carpeta());
    ini(QStringLiteral("DBName"), QStringLiteral("ZENTAKVT.MDB"));
    ini(QStringLiteral("SysMenu"), QStringLiteral("menu.txt"));
    ini(QStringLiteral("SysUser"), QStringLiteral("PRUEBA"));
    ini(QStringLiteral("SysHelp"), QStringLiteral("KVTRegDe.html"));
    // On PostgreSQL the DBName written above is replaced with the server database's name. Without
    // a server the constructor returns early: no tables, session unopened, and the test is
    // expected to skip.
    if (motor_ == Motor::PostgreSQL) {
        base_.emplace();
        sinServidor_ = base_->sinServidor;
        if (!sinServidor_.isEmpty()) return;
        servidor_ = base_->datos;
        ini(QStringLiteral("DBDriver"), servidor_.driver);
        ini(QStringLiteral("DBHost"), servidor_.host);
        ini(QStringLiteral("DBPort"), QString::number(servidor_.puerto));
        ini(QStringLiteral("DBUser"), servidor_.usuario);
        ini(QStringLiteral("DBName"), servidor_.base);
    }
    {
        BaseDatos bd;
        EXPECT_TRUE(motor_ == Motor::SQLite ? bd.crear(rutaBase()).ok() : bd.abrirServidor(servidor_).ok());
        const ErrorMotor e = crearTablasFamilia(bd);
        EXPECT_TRUE(e.ok()) << e.descripcion.toStdString();
    }
    sesion.mensajes = &mensajes;
    sesion.reloj = &reloj;
    if (abrir) {
        LeerConfiguracion(sesion);
        EXPECT_TRUE(AbrirBaseDatos(sesion)) << mensajes.ultimo().toStdString();
    }
}

FamiliaPrueba::~FamiliaPrueba() {
    // Closed here explicitly because base_, declared last, is destroyed first and drops the
    // database, which must happen after the session's connection is gone.
    sesion.BaseDatos.cerrar();
    // Leaves the current directory outside dir, which is removed when that first-declared member
    // is destroyed last.
    QDir::setCurrent(QDir::tempPath());
    if (windirAnterior_.isEmpty())
        qunsetenv("KVT_WINDIR");
    else
        qputenv("KVT_WINDIR", windirAnterior_);
}

ErrorMotor FamiliaPrueba::conectar(BaseDatos& bd, int esperaMs) const {
    return motor_ == Motor::SQLite ? bd.abrir(rutaBase(), esperaMs) : bd.abrirServidor(servidor_, esperaMs);
}

QString FamiliaPrueba::carpeta() const {
    return dir.path() + QStringLiteral("/familia/");
}
QString FamiliaPrueba::rutaBase() const {
    return carpeta() + QStringLiteral("ZENTAKVT.MDB");
}
QString FamiliaPrueba::carpetaWindows() const {
    return dir.path() + QStringLiteral("/win");
}

// Every key goes to [Options] of the INI in the temporary Windows folder.
void FamiliaPrueba::ini(const QString& clave, const QString& valor) {
    ASSERT_TRUE(escribirIni(QStringLiteral("Options"), clave, valor,
                            carpetaWindows() + QStringLiteral("/RW000.INI")));
}

void FamiliaPrueba::referencias() {
    // Tax units are seeded up to the year before the fixed clock's date, so 2024 for 2025-06-15.
    const ErrorMotor e = sembrarReferencias(sesion.BaseDatos, reloj.hoy().year() - 1);
    ASSERT_TRUE(e.ok()) << e.descripcion.toStdString();
}

void FamiliaPrueba::parametro(const QString& numero, const QString& argumento, const QString& funcion,
                              int correl) {
    sql(QStringLiteral("INSERT INTO PARAM (Numero, Argumento, Funcion, Correl_param) VALUES (?, ?, ?, ?)"),
        {numero, argumento, funcion, correl});
}

void FamiliaPrueba::sql(const QString& sentencia, const QVariantList& valores) {
    const ErrorMotor e = sesion.BaseDatos.ejecutar(sentencia, valores);
    ASSERT_TRUE(e.ok()) << sentencia.toStdString() << ": " << e.descripcion.toStdString();
}

int FamiliaPrueba::contar(const QString& tabla, const QString& condicion, const QVariantList& valores) {
    // tablaReal gives the engine's name for the table; when it is empty the given name is used.
    // The condition is added to the query as SQL text.
    const QString real = sesion.BaseDatos.tablaReal(tabla);
    QString s = QStringLiteral("SELECT count(*) FROM ") + citar(real.isEmpty() ? tabla : real);
    if (!condicion.isEmpty()) s += QStringLiteral(" WHERE ") + condicion;
    return sesion.BaseDatos.valor(s, valores).toInt();
}

void FamiliaPrueba::rechazarInserciones(const QString& tabla, const QString& condicion) {
    const QString nombre = QStringLiteral("rechazo_") + tabla.toLower();
    // SQLite takes the condition directly in the trigger's WHEN. PostgreSQL needs a trigger
    // function of the same name that raises only when the condition holds and otherwise returns
    // NEW, so other rows are still inserted.
    if (motor_ == Motor::SQLite) {
        sql(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, 'engine text "
                           "in English'); END")
                .arg(nombre, tabla, condicion));
        return;
    }
    sql(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF %2 THEN RAISE "
                       "EXCEPTION 'engine text in English'; END IF; RETURN NEW; END $$")
            .arg(nombre, condicion));
    sql(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION %1()").arg(nombre, tabla));
}

} // namespace kvt
