// rw4817: start-up checks, then the main window, whose loading reads the configuration and opens
// the database. Each dialog's part of the program hands its opener to the main window here.
#include "Aplicacion.h"
#include "Arranque.h"
#include "Ayuda.h"
#include "Frm582.h"
#include "MDIFrm.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kvt::prepararAplicacion(QStringLiteral("rw4817"));
    kvt::Sesion s;
    std::unique_ptr<kvt::Componente> componente;
    kvt::cWindows ventanas;
    kvt::InstanciaUnica instancia(QStringLiteral("rw4817"));
    if (!kvt::ArranqueRw4817(s, ventanas, instancia, componente)) return 1;

    kvt::MDIFrm principal(s, &componente);
    QObject::connect(&principal, &kvt::MDIFrm::terminado, &app, &QApplication::quit, Qt::QueuedConnection);
    kvt::instalarTeclaAyuda([&s] { return s.ArchivoAyuda; });
    // The dialogs of the declarations, the pickers, copying, importing and printing are handed
    // over here as they come: principal.fijarDialogo(kvt::MDIFrm::Dialogo::..., opener).
    principal.fijarDialogo(kvt::MDIFrm::Dialogo::Declaracion, [&componente](kvt::MDIFrm& m) {
        // Opening a registered or sent declaration comes with the loading of the form; until then
        // only a new declaration opens.
        if (m.sesion().ModoAccion != 0) return;
        kvt::Frm582 f(m.sesion(), componente ? *componente : kvt::Componente{}, m.barraEstado(), &m);
        f.exec();
    });
    if (!principal.cargar()) return 1;
    return app.exec();
}
