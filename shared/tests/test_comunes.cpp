/*
 * Tests session-level helpers against a fresh test database from FamiliaPrueba, which each test
 * fills with only the rows it needs. Covered are the user type from CLAVES, messages from ERROR,
 * parameter look-ups and combo filling from PARAM, and ubigeo descriptions. The ListasParametro
 * cache is checked against row-by-row queries, alongside the fixed control code and placing a form
 * over its owner.
 */
#include "Comunes.h"
#include "FamiliaPrueba.h"

#include <QComboBox>
#include <QDate>
#include <QScreen>
#include <gtest/gtest.h>

using namespace kvt;

TEST(Comunes, TipoUsuarioYMensajes) {
    FamiliaPrueba f;
    EXPECT_EQ(TipoUsuario(f.sesion), "1"); // no CLAVES row: not the administrator
    f.sql("INSERT INTO CLAVES (Usuario, Tipo) VALUES (?, ?)", {"PRUEBA", "0"});
    EXPECT_EQ(TipoUsuario(f.sesion), "0");
    f.sql("INSERT INTO ERROR (CodError, DescError) VALUES ('0008', 'Falta apellido')");
    // The numeric code 8 finds the row stored as '0008', and a code without a row gives an empty
    // string.
    EXPECT_EQ(MensajeError(f.sesion, 8), "Falta apellido");
    EXPECT_EQ(MensajeError(f.sesion, 9), "");
}

TEST(Comunes, ParametrosYTipoDeCambio) {
    FamiliaPrueba f;
    f.parametro("924", "201401", "2.796 ");
    f.parametro("924", "201412", "2.981 ");
    f.parametro("924", "201502", "3.100");
    f.parametro("044", "6", "REG. UNICO DE CONTRIBUYENTES   RUC");
    // The 3 and 32 cut three characters from position 32, counting from 1, which is where "RUC"
    // begins after 31 characters of description and blanks; an argument without a row gives "".
    EXPECT_EQ(LeerParametro(f.sesion, "044", "6", 3, 32), "RUC");
    EXPECT_EQ(LeerParametro(f.sesion, "044", "7", 3, 32), "");
    // For 2014 the rows 201401 and 201412 qualify and 201502 does not; the trailing blank of the
    // chosen value is dropped, and a year without rows gives "".
    f.sesion.EjercicioActual = "2014";
    EXPECT_EQ(LeerTipoCambio(f.sesion, "924"), "2.981"); // the row that sorts last
    f.sesion.EjercicioActual = "2013";
    EXPECT_EQ(LeerTipoCambio(f.sesion, "924"), "");
}

TEST(Comunes, LlenarComboParamAgregaTrasUnItemVacio) {
    FamiliaPrueba f;
    f.parametro("058", "02", "     AVENIDA");
    f.parametro("058", "01", "     CALLE");
    f.parametro("058", "12", "PSJE           PASAJE");
    f.parametro("058", "99", "               ");
    QComboBox lista;
    lista.addItem("previo");
    // Items go after what the list already holds: one empty item, then each row as its code, five
    // blanks and its text without surrounding blanks.
    LlenarComboParam(f.sesion, &lista, "058", "*", 1, 40);
    QStringList items;
    for (int i = 0; i < lista.count(); ++i)
        items << lista.itemText(i);
    // sorted by the row's text; a row whose text is blank shows its code alone
    EXPECT_EQ(items, (QStringList{"previo", "", "99     ", "02     AVENIDA", "01     CALLE",
                                  "12     PSJE           PASAJE"}));

    lista.clear();
    LlenarComboParam(f.sesion, &lista, "058", "*", 1, 40, 6, 5, 1); // filtered on a part, sorted by code
    // With a part to filter on, "*" matches no row, so only the empty item is added.
    ASSERT_EQ(lista.count(), 1);
    // "CALLE" matches the five characters from position 6 of "     CALLE", so another empty item
    // and that row are added to the one already there, making 3.
    LlenarComboParam(f.sesion, &lista, "058", "CALLE", 1, 40, 6, 5, 1);
    EXPECT_EQ(lista.count(), 3);
    EXPECT_EQ(lista.itemText(2), "01     CALLE");
    // Asterisks on both sides match the text anywhere in the row.
    LlenarComboParam(f.sesion, &lista, "058", "*AVEN*", 1, 40);
    EXPECT_EQ(lista.itemText(lista.count() - 1), "02     AVENIDA");

    // The code is trimmed and compared with the first two characters of each item, so " 01 "
    // selects "01     CALLE" at index 2; a code with no match ends on the last item.
    SeleccionarEnCombo(&lista, " 01 ", 2);
    EXPECT_EQ(lista.currentIndex(), 2);
    SeleccionarEnCombo(&lista, "77", 2);
    EXPECT_EQ(lista.currentIndex(), lista.count() - 1);
}

TEST(Comunes, DescripcionUbigeo) {
    FamiliaPrueba f;
    f.parametro("030", "15", "LIMANIA                        x");
    f.parametro("031", "1501", "CAPITAL");
    f.parametro("001", "150101", "CENTRO HISTORICO");
    // Each level comes from its own list: two digits from 030, four from 031 and all six from 001,
    // joined with hyphens; the "x" far along the 030 row is not part of the name.
    EXPECT_EQ(DescripcionUbigeo(f.sesion, "150101"), "LIMANIA-CAPITAL-CENTRO HISTORICO");
    f.sesion.BaseDatos.cerrar(); // blanks never reach the database
    EXPECT_EQ(DescripcionUbigeo(f.sesion, "   "), "");
}

// The lists read once must answer as the row-by-row look-up does, row for row.
TEST(Comunes, ListasParametroComoLaConsultaPorFila) {
    FamiliaPrueba f;
    f.parametro("030", "15", "LIMANIA                        x");
    f.parametro("031", "1501", "CAPITAL");
    f.parametro("001", "150101", "CENTRO HISTORICO");
    f.parametro("058", "01", "AV AVENIDA");
    f.parametro("058", "01", "CA CALLE", 1); // the same argument twice: the first row answers
    f.parametro("058", "1 ", "CON BLANCO");
    f.sql("INSERT INTO PARAM (Numero, Argumento, Funcion) VALUES ('058', '02', NULL)");
    // A missing row and a NULL Funcion both compare as an empty string below.
    ListasParametro listas(f.sesion.BaseDatos);
    const QString consulta = "SELECT Funcion FROM PARAM WHERE Numero = ? AND Argumento = ?";
    for (const auto& [numero, argumento] : std::vector<std::pair<QString, QString>>{
             {"058", "01"}, {"058", "1 "}, {"058", "1"}, {"058", "02"}, {"058", "99"}, {"058", "cA"},
             {"030", "15"}, {"999", "01"}}) {
        const QVariant v = f.sesion.BaseDatos.valor(consulta, {numero, argumento});
        ErrorMotor e;
        EXPECT_EQ(listas.funcion(numero, argumento, &e), v.isValid() ? v.toString() : QString())
            << numero.toStdString() << "/" << argumento.toStdString();
        EXPECT_TRUE(e.ok());
    }
    EXPECT_EQ(listas.descripcionUbigeo("150101"), DescripcionUbigeo(f.sesion, "150101"));
    EXPECT_EQ(listas.descripcionUbigeo("150199"), DescripcionUbigeo(f.sesion, "150199"));
    // A list that cannot be read says so instead of answering "".
    f.sql("ALTER TABLE PARAM RENAME TO PARAM_OTRA");
    ErrorMotor e;
    // List 921 was never read before the rename, so it is read now, fails, and reports the missing
    // table through the ErrorMotor.
    EXPECT_EQ(listas.funcion("921", "1", &e), "");
    EXPECT_EQ(e.numero, kErrTablaNoExiste);
}

TEST(Comunes, CodigoControlReglaFija) {
    // Fixed vectors: every program and every stored row relies on these values.
    const QVariantList cab{6, "20123456786", "2014", "4817", "PEREZ", "", "JUAN",
                           2, "01",          "1",    "0",    "XXXXXX"};
    // The code has six characters: blanks around strings and a different last value leave it
    // unchanged, dropping the values after the fifth keeps its first three characters, and
    // changing the eighth value from 2 to 3 changes it.
    const QString c = CodigoControl(cab, 4);
    EXPECT_EQ(c.size(), 6);
    EXPECT_EQ(c, CodigoControl(QVariantList{6, " 20123456786 ", "2014", "4817", "PEREZ ", "", "JUAN", 2, "01",
                                            "1", "0", "otro"},
                               4));
    EXPECT_EQ(c.left(3), CodigoControl(QVariantList{6, "20123456786", "2014", "4817", "x"}, 4).left(3));
    EXPECT_NE(c, CodigoControl(QVariantList{6, "20123456786", "2014", "4817", "PEREZ", "", "JUAN", 3, "01",
                                            "1", "0", "XXXXXX"},
                               4));
    EXPECT_EQ(CodigoControl(QVariantList{"a", "b", "c"}, 1), "WARBJT");
    EXPECT_EQ(CodigoControl(QVariantList{QDate(2024, 2, 29), QVariant(), "x"}, 1), "VY5000");
    // Dates enter as yyyyMMdd, an empty QVariant as nothing and a number as its plain text.
    EXPECT_EQ(textoControl(QDate(2024, 2, 29)), "20240229");
    EXPECT_EQ(textoControl(QVariant()), "");
    EXPECT_EQ(textoControl(2.5), "2.5");
}

TEST(Comunes, PequenasRutinas) {
    FamiliaPrueba f;
    int n = 5;
    // The counter is raised in place by the step, and its new value comes back as text.
    EXPECT_EQ(IncrementarContador(n, 3), "8");
    EXPECT_EQ(n, 8);
    EXPECT_TRUE(EsEjercicioNoDom(f.sesion, "2015"));
    EXPECT_FALSE(EsEjercicioNoDom(f.sesion, "2014"));
}

TEST(Comunes, CentrarFormularioSobreLaVentanaPrincipalYDentroDeLaPantalla) {
    QWidget principal, dialogo, grande;
    principal.setGeometry(100, 100, 400, 300);
    dialogo.resize(200, 100);
    // Centred over its owner: x = 100 + (400 - 200) / 2 = 200 and y = 100 + (300 - 100) / 2 = 200.
    CentrarFormulario(&principal, &dialogo);
    EXPECT_EQ(dialogo.pos(), QPoint(200, 200));
    // Wider than its owner: centred it would start left of the screen.
    principal.move(0, 0);
    grande.resize(600, 200);
    CentrarFormulario(&principal, &grande);
    // Centring would put it at 0 + (400 - 600) / 2 = -100, so it is pushed right to the left edge
    // of the screen's available area.
    EXPECT_EQ(grande.pos().x(), principal.screen()->availableGeometry().left());
}
