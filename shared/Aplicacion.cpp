#include "Aplicacion.h"

#include <QApplication>

namespace kvt {

std::unique_ptr<QCoreApplication> crearAplicacionSinVentana(int& argc, char** argv) {
    const bool pantalla = !qEnvironmentVariableIsEmpty("DISPLAY") ||
                          !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                          !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (pantalla) return std::make_unique<QApplication>(argc, argv);
    return std::make_unique<QCoreApplication>(argc, argv);
}

void prepararAplicacion(const QString& nombre) {
    QCoreApplication::setOrganizationName(QStringLiteral("KVT"));
    QCoreApplication::setApplicationName(nombre);
}

} // namespace kvt
