// Integrador: the family's launcher window, from which the modules are started. "--modulo rw4817"
// or "--modulo KVTRegDe" (the desktop menu's entries of the modules) also starts that module: through
// the launcher already open when there is one, else once this launcher's window is up, since the
// modules run only beside an open launcher.
#include "Aplicacion.h"
#include "EnvioIntegrador.h"
#include "Integrador.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kvt::prepararAplicacion(QStringLiteral("Integrador"));
    const QStringList args = app.arguments();
    const qsizetype i = args.indexOf(QStringLiteral("--modulo"));
    const QString modulo = i >= 0 ? args.value(i + 1) : QString();
    if (i >= 0 && modulo != u"rw4817" && modulo != u"KVTRegDe") {
        std::fprintf(stderr, "Integrador: --modulo rw4817 | --modulo KVTRegDe\n");
        return 2;
    }
    const QString carpeta = QCoreApplication::applicationDirPath();
    if (!modulo.isEmpty() && kvt::cWindows().CorreApp(kvt::kTituloIntegrador))
        return QProcess::startDetached(QDir(carpeta).filePath(modulo), {}, carpeta) ? 0 : 1;

    kvt::Integrador ventana(kvt::Mensajes::produccion());
    kvt::AgregarEnvio(ventana, kvt::Mensajes::produccion());
    ventana.show();
    // Late enough for the window to be on the desktop when the module looks for it.
    if (!modulo.isEmpty()) QTimer::singleShot(500, &ventana, [&ventana, modulo] { ventana.iniciarPrograma(modulo); });
    return app.exec();
}
