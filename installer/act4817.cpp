// act4817: installs or refreshes form 4817's tables and parameter rows. Windowless; any command
// line is ignored. The exit code says whether everything was installed (see ResultadoAct4817).
#include "Aplicacion.h"
#include "Instalador.h"

int main(int argc, char** argv) {
    auto app = kvt::crearAplicacionSinVentana(argc, argv);
    kvt::prepararAplicacion(QStringLiteral("act4817"));
    kvt::Sesion sesion;
    return static_cast<int>(kvt::InstalarModulo(sesion));
}
