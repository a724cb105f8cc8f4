/*
 * Tests the two declaration pickers, FrmContAbrir for registered declarations and FrmContAbrirE
 * for sent ones. It covers which rows each user sees, the texts and columns for each mode, handing
 * the chosen row to the open callback, sorting, keyboard use, and deletion after a confirmation.
 * The Selectores fixture creates the module tables and three declarants, and declaracion writes
 * one declaration either into the registered tables or, when given a correl, into the sent ones.
 * filas counts rows per table for a declaration so a deletion can be checked table by table. The
 * tests under SelectoresMotores run once per engine and stop early when the fixture reports no
 * server.
 */
#include "FamiliaPrueba.h"
#include "FrmContAbrir.h"
#include "TablasModulo.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// Table order used by filas; an expected vector such as {1, 1, 2, 1, 1} reads as one header, one
// F4817CAB row, two detail rows, one COMP row and one NODOM row.
const char* const kRegistradas[] = {"CAB", "F4817CAB", "F4817DET", "F4817COMP", "F4817NODOM"};
// The sent counterparts, in the same order, so the same expected vectors apply to both lists.
const char* const kEnviadas[] = {"HCAB", "HF4817CAB", "HF4817DET", "HF4817COMP", "HF4817NODOM"};

// A family with the module tables, three declarants (two of the test user, one of another user)
// and a status line.
struct Selectores : FamiliaPrueba {
    // principal is the parent handed to the pickers; barra is the status line they fill from the
    // selected row.
    QWidget principal;
    BarradeEstadoKVT barra;
    explicit Selectores(Motor motor = Motor::SQLite) : FamiliaPrueba(true, motor) {
        // With no server for the chosen engine nothing is set up; the tests detect this through
        // KVT_SALTAR_SIN_SERVIDOR and skip.
        if (!sinServidor().isEmpty()) return;
        referencias();
        EXPECT_TRUE(crearTablasModulo(sesion.BaseDatos).ok());
        // Two declarants belong to the test user PRUEBA and one to OTRO, which is what separates a
        // normal user's list from the administrator's.
        declarante(6, "20100000001", "PRUEBA", "ALFA SAC");
        declarante(6, "20100000002", "PRUEBA", "BETA SRL");
        declarante(1, "12345678", "OTRO", "CARLOS DIAZ");
    }
    void declarante(int t, const char* d, const char* usuario, const char* nombre) {
        sql("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre) VALUES (?, ?, ?, ?)",
            {t, QString::fromLatin1(d), QString::fromLatin1(usuario), QString::fromLatin1(nombre)});
    }
    // One declaration with a row in every table; `correl` empty: a registered one.
    void declaracion(int t, const char* d, const char* p, const QString& correl = {}, int estado = 0) {
        // Key shared by every row of one declaration: document type, number, period and form
        // "4817".
        const QVariantList k{t, QString::fromLatin1(d), QString::fromLatin1(p), QStringLiteral("4817")};
        if (correl.isEmpty()) {
            // Only the header carries estado, which the registered list shows in column 5.
            sql("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario, estado) VALUES (?, ?, ?, ?, ?)",
                k + QVariantList{estado});
            for (const char* tabla : {"F4817CAB", "F4817COMP", "F4817NODOM"})
                sql(QStringLiteral(
                        "INSERT INTO %1 (tip_doc_d, doc_id_d, periodo, formulario) VALUES (?, ?, ?, ?)")
                        .arg(QLatin1String(tabla)),
                    k);
            // Two detail rows told apart by correl_pred 1 and 2, which is why the detail count is
            // 2.
            for (int n : {1, 2})
                sql("INSERT INTO F4817DET (tip_doc_d, doc_id_d, periodo, formulario, correl_pred) "
                    "VALUES (?, ?, ?, ?, ?)",
                    k + QVariantList{n});
            return;
        }
        // Sent header fields are built from the correl's last character; for correl "002" that
        // gives NORDEN "00000102", FEC_ENV "2025-06-12" and CONTROL "C002", the values checked
        // after choosing that sending.
        sql("INSERT INTO HCAB (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, CORREL, NORDEN, FEC_ENV, CONTROL, "
            "ESTADO, RECTIFICA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, '0')",
            k + QVariantList{correl, QStringLiteral("0000010") + correl.right(1),
                             QStringLiteral("2025-06-1") + correl.right(1), QStringLiteral("C") + correl});
        for (const char* tabla : {"HF4817CAB", "HF4817COMP", "HF4817NODOM"})
            sql(QStringLiteral("INSERT INTO %1 (tip_doc_d, doc_id_d, periodo, formulario, correl) VALUES (?, "
                               "?, ?, ?, ?)")
                    .arg(QLatin1String(tabla)),
                k + QVariantList{correl});
        for (int n : {1, 2})
            sql("INSERT INTO HF4817DET (tip_doc_d, doc_id_d, periodo, formulario, correl_pred, correl) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                k + QVariantList{n, correl});
    }
    // Reads column c for every model row in display order, so the result reflects the picker's
    // sorting.
    QStringList columna(SelectorDeclaraciones& d, int c) {
        QStringList l;
        for (int i = 0; i < d.modelo()->rowCount(); ++i)
            l << d.modelo()->valor(i, c).toString();
        return l;
    }
    // Rows of each table for one declaration (and one correl when given).
    std::vector<int> filas(const char* const (&tablas)[5], const char* d, const char* p,
                           const QString& correl = {}) {
        // One count per table, in the order of the table list passed in.
        std::vector<int> n;
        for (const char* tabla : tablas) {
            QString condicion = QStringLiteral("doc_id_d = ? AND periodo = ?");
            QVariantList v{QString::fromLatin1(d), QString::fromLatin1(p)};
            // The correl condition is added only when a correl is given; the registered tables are
            // always counted without one.
            if (!correl.isEmpty()) {
                condicion += QStringLiteral(" AND correl = ?");
                v << correl;
            }
            n.push_back(contar(QString::fromLatin1(tabla), condicion, v));
        }
        return n;
    }
};

} // namespace

// Listing and deleting declarations, on either engine.
class SelectoresMotores : public ::testing::TestWithParam<Motor> {};
KVT_EN_MOTORES(SelectoresMotores);

// A normal user sees only the declarations of their own declarants, and a user recorded in CLAVES
// with Tipo '0' sees all of them.
TEST_P(SelectoresMotores, cadaUsuarioVeSusDeclaracionesYElAdministradorTodas) {
    for (bool administrador : {false, true}) {
        SCOPED_TRACE(administrador);
        Selectores f(GetParam());
        KVT_SALTAR_SIN_SERVIDOR(f);
        // This CLAVES row is what makes PRUEBA the administrator on the second pass.
        if (administrador) f.sql("INSERT INTO CLAVES (Usuario, Tipo) VALUES ('PRUEBA', '0')");
        f.declaracion(6, "20100000001", "2014");
        f.declaracion(6, "20100000002", "2016", {}, 9);
        f.declaracion(1, "12345678", "2015");
        f.declaracion(6, "20100000002", "2015", QStringLiteral("002"));
        f.declaracion(6, "20100000001", "2015", QStringLiteral("001"));
        f.declaracion(1, "12345678", "2015", QStringLiteral("001"));
        // Mode 3 is deletion, which the pickers offer without an open callback, so both can be
        // built here without one.
        f.sesion.ModoAccion = 3;
        FrmContAbrir r(f.sesion, &f.barra, &f.principal);
        FrmContAbrirE e(f.sesion, &f.barra, &f.principal);
        if (administrador) {
            // Registered rows come out by period, newest first: 2016, 2015, 2014.
            EXPECT_EQ(f.columna(r, 3), (QStringList{"2016", "2015", "2014"}));
            // Column 0 shows the type as padded text, so spaces are stripped before comparing;
            // types 6, 1, 6 show as RUC, DNI, RUC.
            EXPECT_EQ(f.columna(r, 0).replaceInStrings(QStringLiteral(" "), QString()),
                      (QStringList{"RUC", "DNI", "RUC"}));
            EXPECT_EQ(f.columna(e, 1), (QStringList{"12345678", "20100000001", "20100000002"}));
        } else {
            EXPECT_EQ(f.columna(r, 1), (QStringList{"20100000002", "20100000001"}));
            EXPECT_EQ(f.columna(r, 2), (QStringList{"BETA SRL", "ALFA SAC"}));
            // Column 5 is estado: 9 for the 2016 declaration and 0 for the 2014 one.
            EXPECT_EQ(f.columna(r, 5), (QStringList{"9", "0"}));
            EXPECT_EQ(f.columna(e, 1), (QStringList{"20100000001", "20100000002"}));
            EXPECT_EQ(f.columna(e, 8), (QStringList{"001", "002"}));
            // FEC_ENV "2025-06-11" of sending 001 is shown as dd/MM/yyyy.
            EXPECT_EQ(e.modelo()->index(0, 6).data().toString(), QStringLiteral("11/06/2025"));
        }
        // The grid is enabled because the list has rows, in contrast to the empty lists in the
        // next test.
        EXPECT_TRUE(r.grdContrib->isEnabled());
    }
}

// Checks the title, caption and action button text for each list and mode; mode 0 reuses the
// "&Modificar" button but is titled as updating.
TEST(Selectores, textosYColumnasDeCadaModo) {
    struct Caso {
        bool enviada;
        int modo;
        const char *accion, *etiqueta, *titulo;
    } casos[] = {
        {false, 1, "&Modificar",
         "Seleccione la Declaración que desea modificar :", "Modificar Declaraciones"},
        {false, 3, "&Eliminar", "Seleccione la Declaración que desea eliminar :", "Eliminar Declaraciones"},
        {false, 4, "E&xportar", "Seleccione la Declaración que desea exportar :", "Exportar Declaraciones"},
        {false, 0, "&Modificar",
         "Seleccione la Declaración que desea actualizar :", "Actualizar Declaraciones"},
        {true, 1, "&Mostrar", "Seleccione la Declaración que desea mostrar :", "Ver Declaración Enviada"},
        {true, 3, "&Eliminar",
         "Seleccione la Declaración que desea eliminar :", "Eliminar Declaraciones Enviadas"},
    };
    Selectores f;
    // A no-op callback is enough for modify, show and export to be offered.
    const AbrirDeclaracion abrir = [](QWidget*, const DeclaracionElegida&) {};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        f.sesion.ModoAccion = c.modo;
        std::unique_ptr<SelectorDeclaraciones> d;
        if (c.enviada)
            d = std::make_unique<FrmContAbrirE>(f.sesion, &f.barra, &f.principal, abrir);
        else
            d = std::make_unique<FrmContAbrir>(f.sesion, &f.barra, &f.principal, abrir);
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(d->lblTitulo->text(), QString::fromUtf8(c.etiqueta));
        EXPECT_EQ(d->CmdOpciones[0]->text(), QString::fromUtf8(c.accion));
        EXPECT_EQ(d->CmdOpciones[1]->text(), QStringLiteral("&Salir"));
        EXPECT_EQ(d->Frame1->title(), c.enviada ? QStringLiteral("Declaraciones Enviadas")
                                                : QStringLiteral("Declaraciones Registradas"));
        // An empty list takes no input.
        EXPECT_FALSE(d->grdContrib->isEnabled());
        if (c.enviada) {
            EXPECT_EQ(d->modelo()->headerData(5, Qt::Horizontal).toString(), QStringLiteral("N. Orden"));
            EXPECT_EQ(d->modelo()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Fecha Env."));
            // Column 8 holds the correl: hidden in the grid but still read through the model
            // elsewhere.
            EXPECT_TRUE(d->grdContrib->isColumnHidden(8)); // Correl
            EXPECT_FALSE(d->grdContrib->isColumnHidden(9));
        } else {
            EXPECT_EQ(d->modelo()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Razón Social"));
            EXPECT_FALSE(d->grdContrib->isColumnHidden(5));
            EXPECT_TRUE(d->grdContrib->isColumnHidden(7));
        }
    }
    // Without the declaration form (or the exporter), showing, modifying and exporting are not
    // offered; deleting is.
    for (int modo : {1, 4}) {
        f.sesion.ModoAccion = modo;
        EXPECT_FALSE(FrmContAbrir(f.sesion, &f.barra, &f.principal).CmdOpciones[0]->isEnabled()) << modo;
    }
    f.sesion.ModoAccion = 3;
    EXPECT_TRUE(FrmContAbrirE(f.sesion, &f.barra, &f.principal).CmdOpciones[0]->isEnabled());
}

TEST(Selectores, elegirEntregaLaFilaAlFormularioYVuelveAElla) {
    Selectores f;
    f.declaracion(6, "20100000001", "2015", QStringLiteral("001"));
    f.declaracion(6, "20100000001", "2015", QStringLiteral("002"));
    f.declaracion(6, "20100000002", "2016", QStringLiteral("001"));
    f.sesion.ModoAccion = 1;
    f.sesion.EsEnviada = true;
    std::vector<DeclaracionElegida> abiertas;
    bool pickerActivo = true;
    // The callback records whether the picker was enabled during the call and, on its first call,
    // adds another sending so the picker has to reload when it returns.
    FrmContAbrirE d(f.sesion, &f.barra, &f.principal, [&](QWidget* picker, const DeclaracionElegida& e) {
        pickerActivo = picker->isEnabled();
        abiertas.push_back(e);
        // The form changes the list meanwhile: the picker reads it again on return.
        if (abiertas.size() == 1) f.declaracion(6, "20100000001", "2014", QStringLiteral("001"));
    });
    d.show();
    // Row 1 is the 2015 sending with correl "002"; choosing it writes its document, name and
    // period into the status line.
    d.grdContrib->selectRow(1);
    EXPECT_EQ(f.barra.numdoc(), QStringLiteral("20100000001"));
    EXPECT_EQ(f.barra.razonsocial(), QStringLiteral("ALFA SAC"));
    EXPECT_EQ(f.barra.periodo_ejercicio(), QStringLiteral("2015"));
    d.CmdOpciones[0]->click();
    ASSERT_EQ(abiertas.size(), 1u);
    const DeclaracionElegida& e = abiertas[0];
    EXPECT_TRUE(e.enviada);
    EXPECT_EQ(e.tipoDoc, 6);
    EXPECT_EQ(e.numDoc, QStringLiteral("20100000001"));
    EXPECT_EQ(e.periodo, QStringLiteral("2015"));
    EXPECT_EQ(e.correl, QStringLiteral("002"));
    // The picker is disabled while the form runs and enabled again afterwards.
    EXPECT_FALSE(pickerActivo);
    EXPECT_TRUE(d.isEnabled());
    EXPECT_EQ(f.sesion.CorrelEnviada, QStringLiteral("002"));
    // The session gets the sending's correl, order number and control code, while ModoAccion and
    // EsEnviada stay as they were.
    EXPECT_EQ(f.sesion.NumeroOrden, QStringLiteral("00000102"));
    EXPECT_EQ(f.sesion.NumeroControl, QStringLiteral("C002"));
    EXPECT_EQ(f.sesion.ModoAccion, 1);
    EXPECT_TRUE(f.sesion.EsEnviada);
    // Four rows after the reload, with the current row put back at 1.
    EXPECT_EQ(d.modelo()->rowCount(), 4);
    EXPECT_EQ(d.grdContrib->currentIndex().row(), 1);

    // A double click acts as the button; "&Salir" empties the status line and lets the list go.
    d.grdContrib->selectRow(3);
    // The signal is emitted directly, so the double click reaches the same handler as the button.
    d.grdContrib->doubleClicked(d.grdContrib->currentIndex());
    ASSERT_EQ(abiertas.size(), 2u);
    EXPECT_EQ(abiertas[1].numDoc, QStringLiteral("20100000002"));
    // "&Salir" hides the picker, clears the status line except the form, and detaches the model
    // from the grid.
    d.CmdOpciones[1]->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(f.barra.numdoc().isEmpty() && f.barra.razonsocial().isEmpty() &&
                f.barra.periodo_ejercicio().isEmpty());
    EXPECT_EQ(f.barra.formulario(), QStringLiteral("4817"));
    EXPECT_EQ(d.grdContrib->model(), nullptr);
}

// Three declarants sorted by clicking the headers of columns 0 to 2; clicking "Periodo" leaves the
// order unchanged.
TEST(Selectores, laListaRegistradaActuaConEnterYSeOrdenaPorLasTresPrimerasColumnas) {
    Selectores f;
    f.sql("INSERT INTO CLAVES (Usuario, Tipo) VALUES ('PRUEBA', '0')");
    f.declaracion(6, "20100000002", "2016");
    f.declaracion(6, "20100000001", "2015");
    f.declaracion(1, "12345678", "2014");
    f.sesion.ModoAccion = 1;
    std::vector<DeclaracionElegida> abiertas;
    FrmContAbrir d(f.sesion, &f.barra, &f.principal,
                   [&](QWidget*, const DeclaracionElegida& e) { abiertas.push_back(e); });
    d.show();
    auto* cab = d.grdContrib->horizontalHeader();
    cab->sectionClicked(2);
    EXPECT_EQ(f.columna(d, 2), (QStringList{"ALFA SAC", "BETA SRL", "CARLOS DIAZ"}));
    cab->sectionClicked(3); // "Periodo": the order stays
    EXPECT_EQ(f.columna(d, 2), (QStringList{"ALFA SAC", "BETA SRL", "CARLOS DIAZ"}));
    cab->sectionClicked(0);
    // Column 7 holds the numeric type, so sorting by column 0 puts type 1 ahead of the two type 6
    // rows.
    EXPECT_EQ(f.columna(d, 7), (QStringList{"1", "6", "6"}));
    cab->sectionClicked(1);
    EXPECT_EQ(f.columna(d, 1), (QStringList{"12345678", "20100000001", "20100000002"}));

    d.grdContrib->selectRow(2);
    // A letter key must not move the selection away from row 2.
    QTest::keyClick(d.grdContrib, Qt::Key_B);
    EXPECT_EQ(d.grdContrib->currentIndex().row(), 2);
    // After sorting by column 1, row 2 is the 2016 declaration of 20100000002, which Return hands
    // to the callback as a registered one.
    QTest::keyClick(d.grdContrib, Qt::Key_Return);
    ASSERT_EQ(abiertas.size(), 1u);
    EXPECT_FALSE(abiertas[0].enviada);
    EXPECT_EQ(abiertas[0].tipoDoc, 6);
    EXPECT_EQ(abiertas[0].numDoc, QStringLiteral("20100000002"));
    EXPECT_EQ(abiertas[0].periodo, QStringLiteral("2016"));
    EXPECT_EQ(abiertas[0].formulario, QStringLiteral("4817"));

    // Exporting hands the chosen registered declaration over the same way.
    f.sesion.ModoAccion = 4;
    FrmContAbrir x(f.sesion, &f.barra, &f.principal,
                   [&](QWidget*, const DeclaracionElegida& e) { abiertas.push_back(e); });
    x.show();
    x.grdContrib->selectRow(1);
    x.CmdOpciones[0]->click();
    ASSERT_EQ(abiertas.size(), 2u);
    EXPECT_EQ(abiertas[1].numDoc, QStringLiteral("20100000001"));
    EXPECT_EQ(abiertas[1].periodo, QStringLiteral("2015"));
    EXPECT_EQ(f.sesion.ModoAccion, 4);
}

// From the keyboard alone: Enter in the list opens the declaration, Enter on a button the user
// reached with Tab presses it.
TEST(Selectores, enterPulsaElBotonEnfocado) {
    Selectores f;
    f.declaracion(6, "20100000001", "2015");
    f.sesion.ModoAccion = 1;
    std::vector<DeclaracionElegida> abiertas;
    FrmContAbrir d(f.sesion, &f.barra, &f.principal,
                   [&](QWidget*, const DeclaracionElegida& e) { abiertas.push_back(e); });
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    // The grid has initial focus and Tab moves it to the action button.
    ASSERT_EQ(QApplication::focusWidget(), d.grdContrib);
    QTest::keyClick(d.grdContrib, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), d.CmdOpciones[0]);
    QTest::keyClick(d.CmdOpciones[0], Qt::Key_Return);
    EXPECT_EQ(abiertas.size(), 1u);
    // The picker is shown again before testing "&Salir", so its hiding is what the check observes.
    d.show();
    d.CmdOpciones[1]->setFocus();
    QTest::keyClick(d.CmdOpciones[1], Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    // The count stays at 1: Return on "&Salir" closes the picker without calling the callback.
    EXPECT_EQ(abiertas.size(), 1u);
}

// Deleting a registered declaration removes its rows from all five tables and leaves other
// periods, other declarants and its sent copies untouched.
TEST_P(SelectoresMotores, eliminarUnaRegistradaBorraTodasSusFilasYNadaMas) {
    Selectores f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    f.declaracion(6, "20100000001", "2014");
    f.declaracion(6, "20100000001", "2015");
    f.declaracion(6, "20100000002", "2014");
    f.declaracion(6, "20100000001", "2014", QStringLiteral("001"));
    f.sesion.ModoAccion = 3;
    FrmContAbrir d(f.sesion, &f.barra, &f.principal);
    d.show();
    // The row is found by document and period rather than assumed, so it does not depend on the
    // list order.
    const int fila = [&] {
        for (int i = 0; i < d.modelo()->rowCount(); ++i)
            if (d.modelo()->valor(i, 1) == QStringLiteral("20100000001") &&
                d.modelo()->valor(i, 3) == QStringLiteral("2014"))
                return i;
        return -1;
    }();
    ASSERT_GE(fila, 0);
    d.grdContrib->selectRow(fila);

    // Any answer but Yes keeps it.
    f.mensajes.respuestas = {Respuesta::No};
    d.CmdOpciones[0]->click();
    ASSERT_EQ(f.mensajes.entradas.size(), 1u);
    EXPECT_EQ(f.mensajes.entradas[0].titulo, QStringLiteral("Eliminar Declaraciones"));
    EXPECT_EQ(f.mensajes.entradas[0].texto,
              QString::fromUtf8("¿Confirma que va a eliminar la declaración seleccionada?"));
    EXPECT_EQ(f.mensajes.entradas[0].icono, Icono::Pregunta);
    // The first No leaves every count unchanged.
    EXPECT_EQ(f.filas(kRegistradas, "20100000001", "2014"), (std::vector<int>{1, 1, 2, 1, 1}));

    // Yes: every row of it goes, the non-domiciled data of a year before 2015 too.
    f.mensajes.respuestas = {Respuesta::Si};
    d.CmdOpciones[0]->click();
    EXPECT_EQ(f.mensajes.entradas.size(), 2u);
    EXPECT_EQ(f.filas(kRegistradas, "20100000001", "2014"), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(f.filas(kRegistradas, "20100000001", "2015"), (std::vector<int>{1, 1, 2, 1, 1}));
    EXPECT_EQ(f.filas(kRegistradas, "20100000002", "2014"), (std::vector<int>{1, 1, 2, 1, 1}));
    // A sending with the same document and period lives in the sent tables and survives.
    EXPECT_EQ(f.filas(kEnviadas, "20100000001", "2014"), (std::vector<int>{1, 1, 2, 1, 1}));
    // The list is reloaded, going from three registered rows to two.
    EXPECT_EQ(d.modelo()->rowCount(), 2);
}

// Deleting a sending removes only the rows with its correl and leaves the other sending and the
// registered declaration.
TEST_P(SelectoresMotores, eliminarUnaEnviadaBorraSoloEseCorrel) {
    Selectores f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    // Written out of order: the list shows the sendings in their order all the same.
    f.declaracion(6, "20100000001", "2015", QStringLiteral("002"));
    f.declaracion(6, "20100000001", "2015", QStringLiteral("001"));
    f.declaracion(6, "20100000001", "2015");
    f.sesion.ModoAccion = 3;
    f.sesion.EsEnviada = true;
    FrmContAbrirE d(f.sesion, &f.barra, &f.principal);
    d.show();
    // Row 1 is correl "002", because the list orders sendings by correl even though "002" was
    // written first; choosing it also sets CorrelEnviada.
    d.grdContrib->selectRow(1);
    f.mensajes.respuestas = {Respuesta::Si};
    d.CmdOpciones[0]->click();
    EXPECT_EQ(f.mensajes.entradas.at(0).titulo, QStringLiteral("Eliminar Declaraciones Enviadas"));
    EXPECT_EQ(f.sesion.CorrelEnviada, QStringLiteral("002"));
    EXPECT_EQ(f.filas(kEnviadas, "20100000001", "2015", QStringLiteral("002")),
              (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(f.filas(kEnviadas, "20100000001", "2015", QStringLiteral("001")),
              (std::vector<int>{1, 1, 2, 1, 1}));
    EXPECT_EQ(f.filas(kRegistradas, "20100000001", "2015"), (std::vector<int>{1, 1, 2, 1, 1}));
    // Only sending "001" is left in the list.
    EXPECT_EQ(f.columna(d, 8), QStringList{"001"});
}

// With F4817NODOM dropped, the deletion fails partway; the picker shows an error and no table
// loses rows.
TEST(Selectores, unFalloDelMotorSeMuestraYNoDejaLaDeclaracionAMedias) {
    Selectores f;
    f.declaracion(6, "20100000001", "2015");
    f.sql("DROP TABLE F4817NODOM");
    f.sesion.ModoAccion = 3;
    FrmContAbrir d(f.sesion, &f.barra, &f.principal);
    d.show();
    f.mensajes.respuestas = {Respuesta::Si};
    d.CmdOpciones[0]->click();
    // Two messages: the confirmation, then the error.
    ASSERT_EQ(f.mensajes.entradas.size(), 2u);
    const auto& m = f.mensajes.entradas[1];
    EXPECT_EQ(m.titulo, QStringLiteral("Error"));
    EXPECT_EQ(m.icono, Icono::Ninguno);
    // The error text names the missing table and ends with a newline followed by " 3078".
    EXPECT_TRUE(m.texto.endsWith(QStringLiteral("\n 3078"))) << m.texto.toStdString();
    EXPECT_TRUE(m.texto.contains(QStringLiteral("F4817NODOM"))) << m.texto.toStdString();
    // The header and both detail rows are still there, so rows deleted before the failure were not
    // kept deleted.
    EXPECT_EQ(f.contar(QStringLiteral("CAB")), 1);
    EXPECT_EQ(f.contar(QStringLiteral("F4817DET")), 2);
    EXPECT_EQ(d.modelo()->rowCount(), 1);
}
