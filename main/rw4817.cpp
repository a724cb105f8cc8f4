// rw4817: start-up checks, then the main window, whose loading reads the configuration and opens
// the database. Each dialog's part of the program hands its opener to the main window here.
#include "AbrirExportar.h"
#include "AbrirPredio.h"
#include "Aplicacion.h"
#include "Arranque.h"
#include "Ayuda.h"
#include "CargarDeclaracion.h"
#include "Frm582.h"
#include "FrmContAbrir.h"
#include "FrmImportaDetPredios.h"
#include "MDIFrm.h"
#include "frmCopia.h"
#include "frmImprimir.h"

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
    // The dialogs of the declarations, copying, importing and printing are handed over here as they
    // come: principal.fijarDialogo(kvt::MDIFrm::Dialogo::..., opener).

    // The declaration form, new (no declaration given) or on the declaration a picker hands over.
    const auto abrirFormulario = [&componente](kvt::MDIFrm& m, QWidget* padre,
                                               const kvt::ClaveDeclaracion* clave) {
        kvt::Frm582 f(m.sesion(), componente ? *componente : kvt::Componente{}, m.barraEstado(), padre);
        // The property dialog reads the header of the form and the grid's current row.
        f.fijarAbridorPredio([&m](kvt::Frm582& form) { return kvt::AbrirPredio(m.sesion(), form); });
        if (clave) kvt::CargarDeclaracion(f, m.sesion(), *clave);
        f.exec();
    };
    const kvt::AbrirDeclaracion abrirDeclaracion = [&principal, &abrirFormulario](
                                                       QWidget* picker, const kvt::DeclaracionElegida& d) {
        const kvt::ClaveDeclaracion clave{d.tipoDoc, d.numDoc, d.periodo, d.enviada, d.correl, d.control};
        abrirFormulario(principal, picker, &clave);
    };
    principal.fijarDialogo(kvt::MDIFrm::Dialogo::Registradas, [&abrirDeclaracion](kvt::MDIFrm& m) {
        kvt::FrmContAbrir d(m.sesion(), m.barraEstado(), &m, abrirDeclaracion);
        d.exec();
    });
    principal.fijarDialogo(kvt::MDIFrm::Dialogo::Enviadas, [&abrirDeclaracion](kvt::MDIFrm& m) {
        kvt::FrmContAbrirE d(m.sesion(), m.barraEstado(), &m, abrirDeclaracion);
        d.exec();
    });
    principal.fijarDialogo(kvt::MDIFrm::Dialogo::Declaracion, [&abrirFormulario](kvt::MDIFrm& m) {
        // A registered or sent declaration is opened through its picker.
        if (m.sesion().ModoAccion != 0) return;
        abrirFormulario(m, &m, nullptr);
    });
    principal.fijarDialogo(kvt::MDIFrm::Dialogo::Exportar, kvt::AbrirExportar);
    principal.fijarDialogo(kvt::MDIFrm::Dialogo::Importar, [](kvt::MDIFrm& m) {
        kvt::FrmImportaDetPredios d(m.sesion(), m.barraEstado(), &m);
        d.exec();
    });
    // Both print entries open the same dialog; the main window has set EsEnviada for it.
    principal.fijarDialogo(kvt::MDIFrm::Dialogo::Imprimir, [](kvt::MDIFrm& m) {
        kvt::frmImprimir d(m.sesion(), m.barraEstado(), &m);
        d.exec();
    });
    principal.fijarDialogo(kvt::MDIFrm::Dialogo::Copiar, [&componente](kvt::MDIFrm& m) {
        kvt::frmCopia d(m.sesion(), componente ? *componente : kvt::Componente{}, m.barraEstado(), &m);
        d.exec();
    });
    if (!principal.cargar()) return 1;
    return app.exec();
}
