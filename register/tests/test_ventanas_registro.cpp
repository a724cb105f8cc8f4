/*
 * GUI tests for the declarant list window frmListContrib and the entry dialog FrmContrib, driven
 * by QTest keys and clicks over a FamiliaPrueba database. Message boxes go to f.mensajes, which
 * records each title and text and answers from the queued respuestas, so prompts are checked
 * without a user. The list's abrirEntrada hook is given a lambda that receives the prepared
 * FrmContrib, so Modificar and Nuevo can be counted and the entry's fields read. Tests that check
 * focus or keys first call mostrar, so the window is active before any key is sent.
 */
#include "FamiliaPrueba.h"
#include "FrmContrib.h"
#include "Param044.h"
#include "frmListContrib.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// Registers the same three 044 types as the logic tests: RUC is type 6, while DNI and passport are
// the two person types offered in cboCodDoc.
void preparar(FamiliaPrueba& f) {
    f.parametro("044", "1", funcion044({"LIBRETA ELECTORAL O DNI", "DNI", 8, true, 2, true, true, '5', '1'}));
    f.parametro("044", "6",
                funcion044({"REG. UNICO DE CONTRIBUYENTES", "RUC", 11, true, 1, true, false, '5', '0'}));
    f.parametro("044", "7", funcion044({"PASAPORTE", "PASAPORTE", 12, true, 3, false, true, '0', '0'}));
    f.sql("INSERT INTO ERROR VALUES ('0009', 'Seleccione el tipo de documento')");
    f.sesion.PrimeraVez = false; // the fixture keeps its database open
}

// Every row is stored with Nombre 'N', so the cancel test can show that the stored name was not
// touched.
void declarante(FamiliaPrueba& f, int tipo, const QString& doc, const QString& usuario) {
    f.sql("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Tipo_ingreso) VALUES (?, ?, ?, 'N', 1)",
          {tipo, doc, usuario});
}

// Key clicks and hasFocus checks need a shown, active window; the ASSERT inside this void helper
// ends only the helper, not the calling test.
void mostrar(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

} // namespace

// PRUEBA starts without a CLAVES row and sees only its own declarant; Eliminar is refused with a
// single message and CONT keeps both rows.
TEST(VentanaLista, SoloElAdministradorElimina) {
    FamiliaPrueba f;
    preparar(f);
    declarante(f, 6, "20100070970", "PRUEBA");
    declarante(f, 6, "20131312955", "OTRO");

    {
        // Kept in its own scope so this window is destroyed before PRUEBA becomes administrator
        // and a new window is built.
        frmListContrib lista(f.sesion, Componente{});
        EXPECT_EQ(lista.windowTitle(), "Declarantes");
        EXPECT_EQ(lista.dtaContribuyentes->rowCount(), 1); // his own only
        EXPECT_TRUE(lista.cmdAccion[frmListContrib::Mod8a11]->isEnabled());
        lista.accion(frmListContrib::Eliminar);
        ASSERT_EQ(f.mensajes.entradas.size(), 1u);
        EXPECT_EQ(f.mensajes.entradas[0].titulo, "Eliminar Declarante");
        EXPECT_EQ(f.mensajes.ultimo(),
                  "Solamente el Usuario Administrador puede Eliminar los datos de un Declarante");
        EXPECT_EQ(f.contar("CONT"), 2);
    }

    f.sql("INSERT INTO CLAVES VALUES ('PRUEBA', '0')");
    f.mensajes.limpiar();
    frmListContrib lista(f.sesion, Componente{});
    ASSERT_EQ(lista.dtaContribuyentes->rowCount(), 2);
    // In key order row 1 is RUC 20131312955, the OTRO declarant, which the admin can now see and
    // delete.
    lista.irAFila(1);
    // Yes then No: nothing is deleted.
    f.mensajes.respuestas = {Respuesta::Si, Respuesta::No};
    // The answers are used in the order the two questions are asked; the second is the warning
    // text checked next, with its line breaks and padding.
    lista.accion(frmListContrib::Eliminar);
    EXPECT_EQ(f.contar("CONT"), 2);
    ASSERT_EQ(f.mensajes.entradas.size(), 2u);
    EXPECT_EQ(f.mensajes.entradas[1].texto,
              "Si Ud. elimina el declarante, también eliminará todos sus datos asociados \n"
              "                        (padrones, declaraciones e históricos)\n"
              "                    ¿Desea realmente eliminar al Declarante?");
    // Two Yes answers delete the selected row, and the list is reread down to one row.
    f.mensajes.respuestas = {Respuesta::Si, Respuesta::Si};
    lista.accion(frmListContrib::Eliminar);
    EXPECT_EQ(f.contar("CONT", "Doc_id_d = '20131312955'"), 0);
    EXPECT_EQ(lista.dtaContribuyentes->rowCount(), 1);
}

// On an empty list Modificar shows a message, whose text ends in a blank, and does not open the
// entry.
TEST(VentanaLista, ModificarVuelveALaFilaYListaVaciaAvisa) {
    FamiliaPrueba f;
    preparar(f);
    frmListContrib lista(f.sesion, Componente{});
    int abiertas = 0;
    lista.abrirEntrada = [&](FrmContrib&) { ++abiertas; };
    // The hook counts openings, so it is set before Modificar to show that an empty list opens
    // nothing.
    lista.accion(frmListContrib::Modificar);
    EXPECT_EQ(f.mensajes.ultimo(), "No existen Declarantes registrados ");
    EXPECT_EQ(f.mensajes.entradas.back().titulo, "Declarantes");
    EXPECT_EQ(abiertas, 0);

    for (const char* d : {"20100070970", "20131312955", "20000000001"})
        declarante(f, 6, d, "PRUEBA");
    lista.releer();
    // Worked example: sorted by number the rows are 20000000001, 20100070970 and 20131312955, so
    // row 2 opens 20131312955.
    lista.irAFila(2);
    FilaDeclarante vista;
    lista.abrirEntrada = [&](FrmContrib& e) {
        ++abiertas;
        vista.docId = e.txtNumRuc->text();
    };
    lista.accion(frmListContrib::Modificar);
    EXPECT_EQ(abiertas, 1);
    EXPECT_EQ(vista.docId, "20131312955");
    // After Modificar the list returns to the row that was edited, while Nuevo moves back to row
    // 0.
    EXPECT_EQ(lista.filaActual(), 2);
    lista.accion(frmListContrib::Nuevo); // a new declarant: back to the first row
    EXPECT_EQ(lista.filaActual(), 0);
}

// Both Return and keypad Enter on the focused Modificar button open the entry, giving two
// openings.
TEST(VentanaLista, TecladoEntreLaGrillaYLosBotones) {
    FamiliaPrueba f;
    preparar(f);
    declarante(f, 6, "20100070970", "PRUEBA");
    frmListContrib lista(f.sesion, Componente{});
    int abiertas = 0;
    lista.abrirEntrada = [&](FrmContrib&) { ++abiertas; };
    mostrar(lista);
    for (auto tecla : {Qt::Key_Return, Qt::Key_Enter}) {
        lista.cmdAccion[frmListContrib::Modificar]->setFocus();
        QTest::keyClick(lista.cmdAccion[frmListContrib::Modificar], tecla);
    }
    EXPECT_EQ(abiertas, 2);
    // Enter in the grid is no hidden shortcut to any button.
    lista.grdContribuyentes->setFocus();
    // Return in the grid opens nothing and shows no message.
    QTest::keyClick(lista.grdContribuyentes, Qt::Key_Return);
    EXPECT_EQ(abiertas, 2);
    EXPECT_TRUE(f.mensajes.entradas.empty());
    // Tab leaves the grid for the buttons rather than walking its cells.
    QTest::keyClick(lista.grdContribuyentes, Qt::Key_Tab);
    // Tab from the grid lands on the Nuevo button.
    EXPECT_TRUE(lista.cmdAccion[frmListContrib::Nuevo]->hasFocus());
}

// 700 rows are more than one page holds, so Ctrl+End must fetch every page rather than stop at the
// rows already loaded.
TEST(VentanaLista, CtrlFinLlegaAlUltimoDeclarante) {
    FamiliaPrueba f;
    preparar(f);
    // More declarants than one page of the list holds.
    f.sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 700) "
          "INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Tipo_ingreso) "
          "SELECT 6, '205' || printf('%08d', i), 'PRUEBA', 'N', 1 FROM n");
    frmListContrib lista(f.sesion, Componente{});
    mostrar(lista);
    lista.grdContribuyentes->setFocus();
    QTest::keyClick(lista.grdContribuyentes, Qt::Key_End, Qt::ControlModifier);
    // Worked example: the recursive insert builds numbers '205' followed by i padded to 8 digits,
    // so the last row, index 699, is i = 700, giving 20500000700.
    EXPECT_EQ(lista.filaActual(), 699);
    EXPECT_EQ(lista.dtaContribuyentes->fila(lista.filaActual()).docId, "20500000700");
}

// The window opens on the RUC option and the business-name option, with focus in txtNumRuc, the
// 11-digit field hidden and the business name disabled.
TEST(VentanaEntrada, NuevoRucConRazonSocial) {
    FamiliaPrueba f;
    preparar(f);
    declarante(f, 6, "20131312955", "MARIA");
    FrmContrib w(f.sesion, Componente{}, kContNuevo);
    mostrar(w);
    EXPECT_EQ(w.windowTitle(), "Nuevo Declarante");
    EXPECT_TRUE(w.optTipoDoc[0]->isChecked());
    EXPECT_TRUE(w.optDesc[0]->isChecked());
    EXPECT_TRUE(w.txtNumRuc->hasFocus());
    EXPECT_FALSE(w.txtNumRuc11->isVisible());
    EXPECT_FALSE(w.TxtRazon->isEnabled());

    // Reaching 11 digits opens the business name and looks for the RUC at once.
    QTest::keyClicks(w.txtNumRuc, "2013-1312955");
    // The hyphen is dropped, so the eleven digits complete the RUC and the lookup reports the
    // MARIA duplicate at once.
    EXPECT_EQ(w.txtNumRuc->text(), "20131312955");
    EXPECT_EQ(f.mensajes.ultimo(),
              "El Declarante que desea registrar, ya fue registrado por el usuario: MARIA");
    w.txtNumRuc->clear();
    // Ten digits keep the business name disabled, and the eleventh enables it.
    QTest::keyClicks(w.txtNumRuc, "2010007097");
    EXPECT_FALSE(w.TxtRazon->isEnabled());
    QTest::keyClicks(w.txtNumRuc, "0");
    EXPECT_TRUE(w.TxtRazon->isEnabled());
    QTest::keyClick(w.txtNumRuc, Qt::Key_Return);
    EXPECT_TRUE(w.TxtRazon->hasFocus());
    // The text is upper-cased and the semicolon is dropped, giving "ACME S.A.C.".
    QTest::keyClicks(w.TxtRazon, "acme; s.a.c.");
    EXPECT_EQ(w.TxtRazon->text(), "ACME S.A.C.");
    EXPECT_TRUE(w.datosModificados());
    // With a business name, Enter saves.
    QTest::keyClick(w.TxtRazon, Qt::Key_Return);
    // Enter in the business name saves and accepts the dialog, and the CONT row carries the
    // session user PRUEBA.
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(f.contar("CONT", "Doc_id_d = '20100070970' AND Nombre = 'ACME S.A.C.' AND Usuario = 'PRUEBA'"),
              1);
}

// Types other than RUC are always entered as a person: cboCodDoc holds only the two person types,
// and the name options are checked on person and disabled.
TEST(VentanaEntrada, OtrosDocumentosSiempreComoPersona) {
    FamiliaPrueba f;
    preparar(f);
    FrmContrib w(f.sesion, Componente{}, kContNuevo);
    mostrar(w);
    ASSERT_EQ(w.cboCodDoc->count(), 2); // no RUC in the list
    QTest::mouseClick(w.optTipoDoc[1], Qt::LeftButton);
    EXPECT_TRUE(w.optDesc[1]->isChecked());
    EXPECT_FALSE(w.optDesc[0]->isEnabled());
    EXPECT_FALSE(w.optDesc[1]->isEnabled());

    // A key before a type is chosen is refused and sends the user to the list.
    w.TxtNumDoc->setFocus();
    // Typing before a type is chosen leaves the field empty, shows the 0009 message and moves
    // focus to the type list.
    QTest::keyClicks(w.TxtNumDoc, "1");
    EXPECT_EQ(w.TxtNumDoc->text(), "");
    EXPECT_EQ(f.mensajes.ultimo(), "Seleccione el tipo de documento");
    EXPECT_TRUE(w.cboCodDoc->hasFocus());

    w.cboCodDoc->setCurrentIndex(1); // passport: letters allowed, upper-cased, 12 at most
    EXPECT_EQ(w.txtDescDoc->text(), QString("PASAPORTE"));
    // Worked example: "ab-123456789xyz" drops the hyphen, is upper-cased and stops at 12
    // characters, giving "AB123456789X".
    QTest::keyClicks(w.TxtNumDoc, "ab-123456789xyz");
    EXPECT_EQ(w.TxtNumDoc->text(), "AB123456789X");
    w.cboCodDoc->setCurrentIndex(0); // DNI: digits only, and the number starts afresh
    EXPECT_EQ(w.TxtNumDoc->maxLength(), 8);
    // The letter is refused, so only the eight digits remain.
    QTest::keyClicks(w.TxtNumDoc, "12a345678");
    EXPECT_EQ(w.TxtNumDoc->text(), "12345678");
    QTest::keyClicks(w.TxtApePat, "garcia");
    QTest::keyClicks(w.txtNombre1, "ana");
    ASSERT_TRUE(w.grabar());
    // The saved name follows NombrePersona: an empty maternal surname gives "GARCIA , ANA", with
    // Tipo_ingreso 2 for a person.
    EXPECT_EQ(f.contar("CONT", "Tip_doc_d = 1 AND Nombre = 'GARCIA , ANA' AND Tipo_ingreso = 2"), 1);
}

TEST(VentanaEntrada, CancelarPreguntaSiHayCambios) {
    FamiliaPrueba f;
    preparar(f);
    declarante(f, 6, "20100070970", "PRUEBA");
    // The window is filled from this row, not from CONT: it shows "VIEJO" while CONT holds 'N'.
    FilaDeclarante fila{"RUC", 6, "20100070970", "VIEJO", 1, "", "", ""};
    {
        // Opening with kContAbrir titles the window "Modificar Declarante" and locks the RUC
        // field.
        FrmContrib w(f.sesion, Componente{}, kContAbrir, fila);
        mostrar(w);
        EXPECT_EQ(w.windowTitle(), "Modificar Declarante");
        EXPECT_FALSE(w.txtNumRuc->isEnabled());
        EXPECT_EQ(w.TxtRazon->text(), "VIEJO");
        EXPECT_FALSE(w.datosModificados());
        w.cmdCancelar->click(); // nothing changed: no question
        EXPECT_TRUE(f.mensajes.entradas.empty());
        EXPECT_FALSE(w.isVisible());
    }
    FrmContrib w(f.sesion, Componente{}, kContAbrir, fila);
    mostrar(w);
    w.TxtRazon->selectAll();
    QTest::keyClicks(w.TxtRazon, "nuevo");
    // The No answer closes the window without saving, so CONT keeps 'N'; the question's title is
    // the window title.
    f.mensajes.respuestas = {Respuesta::No};
    w.cmdCancelar->click();
    ASSERT_EQ(f.mensajes.entradas.size(), 1u);
    EXPECT_EQ(f.mensajes.ultimo(),
              "¿Los Datos del Declarante han sido modificados, desea guardar los cambios?");
    EXPECT_EQ(f.mensajes.entradas[0].titulo, "Modificar Declarante");
    EXPECT_EQ(f.sesion.BaseDatos.valor("SELECT Nombre FROM CONT").toString(), "N"); // as stored
    EXPECT_FALSE(w.isVisible());
}

// Enter after the RUC: a valid one goes on to the name area already chosen; anything else goes on
// in the Tab order (the chosen name option next).
struct CasoEnterRuc {
    const char* nombre;
    const char* ruc;
    bool persona;
    // objectName of the widget expected to hold focus after Enter.
    const char* destino;
};

class EnterTrasElRuc : public ::testing::TestWithParam<CasoEnterRuc> {};

// Right arrow on the first name option switches to the person option before the RUC is typed,
// matching c.persona.
TEST_P(EnterTrasElRuc, VaAlCampoQueToca) {
    const CasoEnterRuc& c = GetParam();
    FamiliaPrueba f;
    preparar(f);
    declarante(f, 6, "20131312955", "MARIA");
    FrmContrib w(f.sesion, Componente{}, kContNuevo);
    mostrar(w);
    if (c.persona) QTest::keyClick(w.optDesc[0], Qt::Key_Right);
    EXPECT_EQ(w.optDesc[1]->isChecked(), c.persona);
    w.txtNumRuc->setFocus();
    QTest::keyClicks(w.txtNumRuc, c.ruc);
    QTest::keyClick(w.txtNumRuc, Qt::Key_Return);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Focus is compared by objectName, so each destination widget must carry the name given in the
    // case.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.destino));
}

// Cases are named by their nombre field, which contains no spaces.
INSTANTIATE_TEST_SUITE_P(Casos, EnterTrasElRuc,
                         ::testing::Values(CasoEnterRuc{"ValidoConRazonSocial", "20100070970", false, "TxtRazon"},
                                           CasoEnterRuc{"ValidoConNombre", "20100070970", true, "TxtApePat"},
                                           CasoEnterRuc{"DigitoErrado", "20100070971", false, "optDesc0"},
                                           CasoEnterRuc{"Incompleto", "2010007097", false, "optDesc0"},
                                           CasoEnterRuc{"YaRegistrado", "20131312955", false, "optDesc0"}),
                         [](const auto& i) { return std::string(i.param.nombre); });

// Arrow keys move between the document-type options: the person type shows cboCodDoc and checks
// the person option, and going back shows txtNumRuc again.
TEST(VentanaEntrada, FlechasEligenLasOpcionesYLaDescripcionNoSeEscribe) {
    FamiliaPrueba f;
    preparar(f);
    FrmContrib w(f.sesion, Componente{}, kContNuevo);
    mostrar(w);
    w.optTipoDoc[0]->setFocus();
    QTest::keyClick(w.optTipoDoc[0], Qt::Key_Right);
    EXPECT_TRUE(w.optTipoDoc[1]->isChecked());
    EXPECT_TRUE(w.cboCodDoc->isVisible());
    EXPECT_TRUE(w.optDesc[1]->isChecked()); // a person's document
    QTest::keyClick(w.optTipoDoc[1], Qt::Key_Left);
    EXPECT_TRUE(w.optTipoDoc[0]->isChecked());
    EXPECT_TRUE(w.txtNumRuc->isVisible());

    // The document description is shown, never typed: it looks read-only and Tab and Enter pass it.
    QTest::keyClick(w.optTipoDoc[0], Qt::Key_Right);
    // A type is chosen so that txtDescDoc is shown before its look is checked.
    w.cboCodDoc->setCurrentIndex(0);
    EXPECT_TRUE(w.txtDescDoc->isReadOnly());
    // The description's background uses the Window color instead of Base, so it looks like fixed
    // text rather than an input.
    EXPECT_EQ(w.txtDescDoc->palette().color(QPalette::Base), w.txtDescDoc->palette().color(QPalette::Window));
    // From the type list both Tab and Return skip the description and go straight to TxtNumDoc.
    for (Qt::Key k : {Qt::Key_Tab, Qt::Key_Return}) {
        w.cboCodDoc->setFocus();
        QTest::keyClick(w.cboCodDoc, k);
        EXPECT_TRUE(w.TxtNumDoc->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
    }
}
