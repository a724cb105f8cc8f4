#include "Declaraciones.h"

#include "Exportar.h"
#include "../../main/declaration/tests/GrabacionPrueba.h"

#include <gtest/gtest.h>

namespace kvt {

// A declaration of `predios` properties under `ruc`, saved as the declaration program saves it.
void declaracion(FamiliaPrueba& f, const QString& ruc, int predios) {
    Grabacion g = grabacionPrueba(ruc, QStringLiteral("ANDES"));
    g.numPredDecl = predios;
    ErrorMotor e = prediosPrueba(f.sesion.BaseDatos, predios);
    if (!e) e = GrabarDeclaracion(f.sesion, g);
    ASSERT_TRUE(e.ok()) << e.descripcion.toStdString();
}

// The package of the declaration of `ruc` as it stands, at `zip`.
void paquete(FamiliaPrueba& f, const QString& ruc, const QString& zip) {
    std::vector<EntradaPaquete> entradas;
    const auto motivo = leerDeclaracionPaquete(f.sesion, ruc, QStringLiteral("2014"), &entradas);
    ASSERT_FALSE(motivo) << motivo->toStdString();
    const auto escrito = escribirPaquete(zip, entradas);
    ASSERT_FALSE(escrito) << escrito->toStdString();
}

} // namespace kvt
