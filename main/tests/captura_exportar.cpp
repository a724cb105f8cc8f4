// Shows rw4817's main window over the family that the INI in $KVT_WINDIR names, with the
// "&Declaraciones" menu open on "E&xportar", then the export picker and its file chooser, and saves
// a picture of the whole screen at each step (exportar-menu.png, exportar-lista.png,
// exportar-archivo.png) in the folder given as the argument. Meant for a virtual X display.
#include "AbrirExportar.h"
#include "Aplicacion.h"
#include "FrmContAbrir.h"
#include "MDIFrm.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>

namespace {

void pantalla(const QString& archivo) {
    QApplication::processEvents();
    QGuiApplication::primaryScreen()->grabWindow(0).save(archivo);
}

// Runs `paso` once the next modal window is up and has been painted.
void luego(int ms, std::function<void()> paso) {
    QTimer::singleShot(ms, qApp, std::move(paso));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kvt::prepararAplicacion(QStringLiteral("rw4817"));
    const QStringList args = app.arguments();
    const QString salida = args.size() > 1 ? args[1] : QDir::currentPath();
    kvt::Sesion s;
    kvt::MDIFrm principal(s);
    QObject::connect(&principal, &kvt::MDIFrm::terminado, &app, &QApplication::quit, Qt::QueuedConnection);
    principal.fijarDialogo(kvt::MDIFrm::Dialogo::Exportar, kvt::AbrirExportar);
    if (!principal.cargar()) return 1;

    luego(800, [&] {
        principal.menuBar()->setActiveAction(principal.mnuDeclara->menuAction());
        luego(400, [&] {
            principal.mnuDeclara->setActiveAction(principal.mnuExportar);
            pantalla(salida + QStringLiteral("/exportar-menu.png"));
            principal.mnuDeclara->close();
            luego(200, [&] {
                luego(600, [&] {
                    auto* picker = qobject_cast<kvt::FrmContAbrir*>(QApplication::activeModalWidget());
                    pantalla(salida + QStringLiteral("/exportar-lista.png"));
                    if (!picker) return app.exit(2);
                    luego(800, [&, picker] {
                        pantalla(salida + QStringLiteral("/exportar-archivo.png"));
                        if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                            dlg->reject();
                        luego(200, [picker] { picker->CmdOpciones[1]->click(); });
                        luego(600, [&] { principal.close(); });
                    });
                    picker->CmdOpciones[0]->click();
                });
                principal.mnuExportar->trigger();
            });
        });
    });
    return app.exec();
}
