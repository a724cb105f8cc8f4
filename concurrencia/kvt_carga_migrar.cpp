/*
 * Moves declarant viejo to nuevo once through MigrarRuc with an empty Componente; a failure goes
 * through contar and exits 1, else prints "hecha".
 */
#include "Componente.h"
#include "Migracion.h"
#include "kvt_carga.h"

#include <QTextStream>

using namespace kvt;

int migrar(Sesion& s, const QString& viejo, const QString& nuevo) {
    DatosDeclarante d;
    d.ruc = viejo;
    d.ruc11 = nuevo;
    d.razon = QStringLiteral("CARGA");
    const ResultadoMigracion r = MigrarRuc(s, Componente{}, d);
    if (!r.ok()) {
        contar(r.error);
        return 1;
    }
    QTextStream(stdout) << "hecha" << Qt::endl;
    return 0;
}

