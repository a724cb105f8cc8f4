// KVTRegDe: the family's register of declarants, started from the launcher.
#include "Aplicacion.h"
#include "Arranque.h"
#include "Ayuda.h"
#include "frmListContrib.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kvt::prepararAplicacion(QStringLiteral("KVTRegDe"));
    kvt::Sesion sesion;
    kvt::cWindows ventanas;
    kvt::InstanciaUnica instancia(QStringLiteral("KVTRegDe"));
    std::unique_ptr<kvt::Componente> componente;
    // A false result ends the program with 1 before any window shows; a true one is taken to leave
    // componente set, since it is dereferenced below.
    if (!kvt::ArranqueKVTRegDe(sesion, ventanas, instancia, componente)) return 1;
    // The help key asks for ArchivoAyuda at each press.
    kvt::instalarTeclaAyuda([&sesion] { return sesion.ArchivoAyuda; });

    kvt::frmListContrib lista(sesion, *componente);
    lista.exec();
    return 0;
}
