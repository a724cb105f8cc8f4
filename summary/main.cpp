// 4817REP: started by the launcher with the 36-character command line of a sent declaration.
#include "Aplicacion.h"
#include "ResumenEnvio.h"

int main(int argc, char** argv) {
    const auto app = kvt::crearAplicacionSinVentana(argc, argv);
    kvt::prepararAplicacion(QStringLiteral("4817REP"));
    kvt::Sesion sesion;
    kvt::InstanciaUnica instancia(QStringLiteral("4817REP"));
    const auto r = kvt::Ejecutar4817REP(sesion, instancia, app->arguments().mid(1));
    return r == kvt::ResultadoResumen::Hecho ? 0 : 1;
}
