// kvtbase: the family's base installation. "kvtbase instalar CARPETA [--usuario NOMBRE] [--tipo T]
// [--reemplazar]" makes the family folder, the INI file and the family database.
#include "InstalacionFamilia.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream salida(stdout), errores(stderr);
    return kvt::ejecutarKvtbase(app.arguments().mid(1), salida, errores);
}
