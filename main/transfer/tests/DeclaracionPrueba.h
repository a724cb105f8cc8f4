#pragma once
// What the import and export tests share: a whole declaration as the declaration form stores it,
// and a picture of the declaration tables to compare.
#include "FamiliaPrueba.h"
#include "GrabarDeclaracion.h"
#include "ParametrosModulo.h"
#include "ReglasPredio.h"
#include "TablasModulo.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace kvt::prueba {

inline const QString kRuc = QStringLiteral("20100000001");

// Every row of the declaration tables, in a text that tells types and Null apart; `conCab` false
// leaves out the family's CAB, which an import writes afresh.
inline QString foto(BaseDatos& bd, bool conCab = true) {
    QStringList todo;
    for (const char* tabla : {"CAB", "F4817CAB", "F4817COMP", "F4817DET", "F4817NODOM"}) {
        if (!conCab && QLatin1String(tabla) == "CAB") continue;
        QStringList columnas;
        for (const QString& c : bd.columnas(QLatin1String(tabla))) columnas << QStringLiteral("quote(%1)").arg(c);
        QSqlQuery q = bd.consultar(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                                       .arg(columnas.join(QStringLiteral(" || '|' || ")), QLatin1String(tabla)));
        while (q.next()) todo << QLatin1String(tabla) + u':' + q.value(0).toString();
    }
    return todo.join(u'\n');
}

// A family with its reference rows, the module's parameters and tables.
inline void familiaConModulo(FamiliaPrueba& f) {
    f.referencias();
    for (const FilaParametro& p : filasParametroModulo()) f.parametro(p.numero, p.argumento, p.funcion);
    ASSERT_TRUE(crearTablasModulo(f.sesion.BaseDatos).ok());
}

// The declaration of 2020 of the RUC kRuc saved through the declaration form's rules: a
// non-domiciled spouse company named `nombre`, with a spouse, non-domiciled data and two
// properties, one at home and one abroad.
inline void declaracionCompleta(FamiliaPrueba& f, const QString& nombre = QStringLiteral("ÑANDÚ SAC")) {
    f.sesion.ModoPredio = QStringLiteral("0");
    f.sesion.TipoCambioEjercicio = QStringLiteral("3.5");
    DeclaracionPredio decl{QStringLiteral("2020"), QStringLiteral("2"), true, false, QStringLiteral("01"), 0};
    DatosPredio casa;
    casa.cboPais = QStringLiteral("9589 PERU");
    casa.cmbTipoPredio = QStringLiteral("01 CASA");
    casa.MkePeriodo = QStringLiteral("2010");
    casa.TxtPorcPart = QStringLiteral("100.00");
    casa.TxtArea = QStringLiteral("120.5");
    casa.TxtValorSol = QStringLiteral("3500");
    casa.TxtValor = {{106, QStringLiteral("150101")}, {108, QStringLiteral("CENTRO")}, {110, QStringLiteral("LIMA")},
                     {111, QStringLiteral("123")}, {117, QStringLiteral("FRENTE AL PARQUE Ñ")}};
    DatosPredio fuera = casa;
    fuera.cboPais = QStringLiteral("2495 ESTADOS UNIDOS");
    fuera.TxtValorDol = QStringLiteral("1000");
    fuera.TxtValor.clear();
    for (const DatosPredio& d : {casa, fuera}) ASSERT_TRUE(GrabarPredio(f.sesion, d, decl).ok());

    Grabacion g;
    g.declaracion.tipDoc = QStringLiteral("06 RUC");
    g.declaracion.numDoc = kRuc + QStringLiteral("    EMPRESA");
    g.declaracion.periodo = QStringLiteral("2020");
    g.declaracion.tipDecl = QStringLiteral("02   SOCIEDAD CONYUGAL");
    g.declaracion.domicilio = QStringLiteral("2   NO DOMICILIADO");
    g.declaracion.tipDocCy = QStringLiteral("01 DNI");
    g.declaracion.numDocCy = QStringLiteral("87654321");
    g.declaracion.apePatCy = QStringLiteral("PEÑA");
    g.declaracion.nombreCy = QStringLiteral("ANA");
    g.declaracion.fecNacCy = QStringLiteral("02/03/1970");
    g.nombre = nombre;
    g.conyuge = true;
    g.noDomiciliado.habilitado = true;
    g.noDomiciliado.pais = QStringLiteral("2495        ESTADOS UNIDOS");
    g.noDomiciliado.tipDoc = QStringLiteral("02 OTRO");
    g.noDomiciliado.numDoc = QStringLiteral("X123");
    g.noDomiciliado.tipResid = QStringLiteral("01 CASA");
    g.noDomiciliado.dirLegal = QStringLiteral("MAIN ST 1");
    g.numPredDecl = 2;
    ASSERT_TRUE(GrabarDeclaracion(f.sesion, g).ok());
}

} // namespace kvt::prueba
