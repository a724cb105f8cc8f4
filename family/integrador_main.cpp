// Integrador: the family's launcher window, from which the modules are started.
#include "Aplicacion.h"
#include "EnvioIntegrador.h"
#include "Integrador.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kvt::prepararAplicacion(QStringLiteral("Integrador"));
    kvt::Integrador ventana(kvt::Mensajes::produccion());
    kvt::AgregarEnvio(ventana, kvt::Mensajes::produccion());
    ventana.show();
    return app.exec();
}
