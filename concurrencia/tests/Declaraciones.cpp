#include "Declaraciones.h"

#include "Exportar.h"
#include "../../main/declaration/tests/GrabacionPrueba.h"

#include <gtest/gtest.h>

namespace kvt {

// A declaration of `predios` properties under `ruc`, saved as the declaration program saves it.
void declaracion(FamiliaPrueba& f, const QString& ruc, int predios) {
    f.sql(QStringLiteral("DELETE FROM TMPF4817DET"));
    for (int i = 1; i <= predios; ++i)
        f.sql(QStringLiteral("INSERT INTO TMPF4817DET (correl_pred, tipo_predio, forma_adq, uso_predio, "
                             "ind_uso_pred, num_metros_pred, anho_adq, porc_part, cod_pais, mto_valor_dol, "
                             "mto_valor_sol, ind_per_repr, cod_ubigeo) VALUES (?, '01', '01', '0101', '1', "
                             "'80.00', '2012', '100', '9589', '500', '1800', '0', '150101')"),
              {i});
    Grabacion g = grabacionPrueba(ruc, QStringLiteral("ANDES"));
    g.numPredDecl = predios;
    const ErrorMotor e = GrabarDeclaracion(f.sesion, g);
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
