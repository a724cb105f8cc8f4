#include "Aplicacion.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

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
    QCoreApplication::setApplicationVersion(QStringLiteral(KVT_VERSION));
    if (QCoreApplication::arguments().contains(QStringLiteral("--version"))) {
        std::printf("%s %s\n", qPrintable(nombre), KVT_VERSION);
        std::exit(0);
    }
    // Qt's own windows (the file chooser, the context menu of a text field) speak Spanish like ours;
    // without the translation package installed they stay in English.
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}

} // namespace kvt
