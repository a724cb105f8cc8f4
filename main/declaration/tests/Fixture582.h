/*
 * Familia582 prepares the database that a Frm582 test works on. Unless sinServidor() reports
 * something, its constructor loads the reference and parameter rows and creates the module tables.
 * It then leaves the session set for a new, unsent declaration, and declarante and predio add
 * single rows afterwards.
 */
#pragma once
// A family with the reference rows, the module's parameter rows and tables, and declarants of
// the test user ("PRUEBA") and of another user.
#include "FamiliaPrueba.h"
#include "ParametrosModulo.h"
#include "TablasModulo.h"

#include <gtest/gtest.h>

namespace kvt {

struct Familia582 : FamiliaPrueba {
    explicit Familia582(Motor m = Motor::SQLite) : FamiliaPrueba(true, m) {
        // A non-empty sinServidor() ends setup here, before any row or table is written.
        if (!sinServidor().isEmpty()) return;
        referencias();
        for (const FilaParametro& p : filasParametroModulo())
            parametro(p.numero, p.argumento, p.funcion);
        EXPECT_TRUE(crearTablasModulo(sesion.BaseDatos).ok());
        // ModoAccion 0 is the mode Datos582::abrir uses for a new declaration; loading tests
        // switch it to 1 before building the form.
        sesion.ModoAccion = 0;
        sesion.EsEnviada = false;
    }
    void declarante(int tipo, const QString& numero, const QString& usuario, const QString& nombre,
                    int tipoIngreso = 2, const QString& apePat = {}, const QString& apeMat = {},
                    const QString& nombre1 = {}) {
        sql(QStringLiteral("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Apellido_p, Apellido_m, "
                           "Nombre_1, Tipo_ingreso) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {tipo, numero, usuario, nombre, apePat, apeMat, nombre1, tipoIngreso});
    }
    // Only the correl and the country vary; type '01', use '1' and representative '0' are fixed
    // for every row it writes.
    void predio(int correl, const QString& pais = QStringLiteral("9589")) {
        sql(QStringLiteral("INSERT INTO TMPF4817DET (correl_pred, tipo_predio, cod_pais, ind_uso_pred, "
                           "ind_per_repr) VALUES (?, '01', ?, '1', '0')"),
            {correl, pais});
    }
};

} // namespace kvt
