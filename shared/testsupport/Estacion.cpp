/*
 * Keeps a by-name registry of jobs a child copy of the test binary can run, and starts that copy
 * with KVT_ESTACION naming the job. It also opens the child's session the way form 4817 opens it
 * and reports a child's failure on standard error.
 */
#include "Estacion.h"

#include "Arranque.h"
#include "Configuracion.h"

#include <QCoreApplication>
#include <cstdio>
#include <map>

namespace kvt {

namespace {
std::map<QString, TrabajoEstacion>& trabajos() {
    // A function-local static is built on first use, so registrations made by other files' static
    // initialisers find it ready whatever their order. Registering a name again replaces its job.
    static std::map<QString, TrabajoEstacion> t;
    return t;
}
} // namespace

bool registrarEstacion(const char* nombre, TrabajoEstacion trabajo) {
    trabajos()[QString::fromLatin1(nombre)] = std::move(trabajo);
    return true;
}

const TrabajoEstacion* trabajoEstacion(const QString& nombre) {
    const auto it = trabajos().find(nombre);
    return it == trabajos().end() ? nullptr : &it->second;
}

void arrancarEstacion(QProcess& p, const QString& nombre, const QStringList& argumentos) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("KVT_ESTACION"), nombre);
    p.setProcessEnvironment(entorno);
    p.start(QCoreApplication::applicationFilePath(), argumentos);
}

ErrorMotor conectarEstacion(Sesion& s) {
    LeerConfiguracion(s);
    s.NumeroFormulario = QStringLiteral("4817");
    s.PrimeraVez = false;
    ErrorMotor e = ConectarBaseDatos(s);
    // Tables are claimed in order; after the first error the rest are skipped, and that first
    // error is returned.
    for (const QString& t : kTablasTrabajoRw4817)
        if (!e) e = s.BaseDatos.tablaPropia(t);
    return e;
}

int falloEstacion(const ErrorMotor& e) {
    std::fprintf(stderr, "%d %s %s\n", e.numero, qPrintable(e.descripcion), qPrintable(e.motor));
    return 1;
}

} // namespace kvt
