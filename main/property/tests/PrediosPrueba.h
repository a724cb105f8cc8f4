/*
 * A test family for the property module: it creates the module's tables, fills the parameter rows
 * and one ubigeo, and sets the session up as a new property with a fixed rate. valido() is a
 * home-country property that passes every check, and extranjero() turns it into a foreign one.
 * Tests copy these and change one field to reach a single failure.
 */
#pragma once
// A family with the module's tables and parameter rows, one known ubigeo and a valid home-country
// property to vary.
#include "FamiliaPrueba.h"
#include "ParametrosModulo.h"
#include "ReglasPredio.h"
#include "TablasModulo.h"

#include <gtest/gtest.h>

namespace kvt {

// Builds the item text the way the use list holds it: the description cut to 40 characters, 108
// spaces, then the code. This keeps the code in the last two characters, where banderasUso reads
// it.
inline QString itemUso(const QString& descripcion, const QString& codigo) {
    return descripcion.left(40) + QString(50, u' ') + u' ' + QString(50, u' ') + QStringLiteral("       ") +
           codigo;
}

struct PrediosPrueba : FamiliaPrueba {
    // A domiciled declarant of type 01 who declares no third parties' properties, fiscal year 2024.
    static DeclaracionPredio declaracion() {
        // In field order: exercise "2024", domicile "1", representaSi false, representaNo true,
        // declarant type "01", correlModificado 0.
        return {QStringLiteral("2024"), QStringLiteral("1"), false, true, QStringLiteral("01"), 0};
    }
    DeclaracionPredio decl = declaracion();

    explicit PrediosPrueba(Motor m = Motor::SQLite) : FamiliaPrueba(true, m) {
        // With no engine server available, the family is left unset and the test is expected to
        // skip.
        if (!sinServidor().isEmpty()) return;
        EXPECT_TRUE(crearTablasModulo(sesion.BaseDatos).ok());
        BaseDatos::Transaccion t(sesion.BaseDatos);
        for (const FilaParametro& p : filasParametroModulo())
            sql(QStringLiteral(
                    "INSERT INTO PARAM (Numero, Argumento, Funcion, Correl_param) VALUES (?,?,?,?)"),
                {p.numero, p.argumento, p.funcion, comoTexto(p.correl)});
        // This ubigeo is the one valido() uses, so its existence check in list 001 passes.
        parametro(QStringLiteral("001"), QStringLiteral("150101"), QStringLiteral("CENTRO"));
        EXPECT_TRUE(t.confirmar().ok());
        sesion.mensajes = &mensajes;
        sesion.reloj = &reloj;
        sesion.ModoPredio = QStringLiteral("0");
        sesion.EjercicioActual = QStringLiteral("2024");
        // A foreign property needs a non-empty rate, or GrabarPredio refuses it.
        sesion.TipoCambioEjercicio = QStringLiteral("3.513");
    }

    // Passes ValidaDetPred: a road type with a road name, no zone, number "123", the first use
    // ticked and a share of 100.
    static DatosPredio valido() {
        DatosPredio d;
        d.cboPais = QStringLiteral("9589             CASTELMAR");
        d.TxtValor = {{106, QStringLiteral("150101")},
                      {108, QString()},
                      {110, QStringLiteral("LOS PINOS")},
                      {111, QStringLiteral("123")},
                      {112, QString()},
                      {113, QString()},
                      {114, QString()},
                      {115, QString()},
                      {116, QString()},
                      {117, QString()}};
        d.cbocasilla = {{107, QString()}, {109, QStringLiteral("01     AVENIDA")}};
        d.cmbTipoPredio = QStringLiteral("01   URBANO");
        d.MkePeriodo = QStringLiteral("2010");
        d.CmbFormaAdq = QStringLiteral("01   COMPRA - VENTA");
        const char* usos[] = {
            "CASA HABITACION",        "ARRENDAMIENTO", "SUBARRENDAMIENTO", "CESION EN USO A TITULO",
            "CESION EN USO A PRECIO", "USUFRUCTO",     "SERVIDUMBRE",      "OTROS"};
        for (int i = 0; i < 8; ++i)
            d.lstTipPer.push_back(
                {itemUso(QString::fromLatin1(usos[i]), QStringLiteral("0%1").arg(i + 1)), i == 0});
        d.TxtPorcPart = QStringLiteral("100.00");
        d.TxtValorSol = QStringLiteral("150,000.00");
        d.TxtTipoCamb = QStringLiteral("3.513");
        d.TxtArea = QStringLiteral("120.00");
        return d;
    }

    // The address is cleared because foreign properties skip the address checks. Dollars replace
    // the soles, because the value check switches on the country.
    static DatosPredio extranjero() {
        DatosPredio d = valido();
        d.cboPais = QStringLiteral("9245             KORVALIA");
        for (auto& [i, t] : d.TxtValor)
            t.clear();
        d.cbocasilla = {{107, QString()}, {109, QString()}};
        d.TxtValorSol.clear();
        d.TxtValorDol = QStringLiteral("1,000.00");
        return d;
    }
};

} // namespace kvt
