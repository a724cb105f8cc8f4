/*
 * Opens the declaration picker modally over the main window; picking a declaration exports it,
 * with the picker's window title as the exporter's title.
 */
#include "AbrirExportar.h"

#include "Exportar.h"
#include "FrmContAbrir.h"

namespace kvt {

void AbrirExportar(MDIFrm& m) {
    const AbrirDeclaracion exportar = [&m](QWidget* picker, const DeclaracionElegida& d) {
        Exportador e(m.sesion(), picker->windowTitle(), picker);
        e.ExportaDeclaracion(d.tipoDoc, d.numDoc, d.periodo);
    };
    FrmContAbrir d(m.sesion(), m.barraEstado(), &m, exportar);
    d.exec();
}

} // namespace kvt
