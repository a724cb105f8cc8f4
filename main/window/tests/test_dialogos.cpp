/*
 * Checks the UIT query dialog and the geographic-code picker against a test family. The family
 * holds a session, lets parameter rows be added and records every message shown, so a test can
 * count and read them.
 */
#include "FamiliaPrueba.h"
#include "FrmConsultas.h"
#include "UbigeoKVT.h"
#include "frmubigeo.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kvt;

// With no parameter rows the grid has no rows and is disabled, yet keeps its two headers; "Salir"
// hides the dialog and leaves the grid with no model.
TEST(FrmConsultas, sinFilasLaGrillaQuedaVaciaYDeshabilitadaPeroSeCierra) {
    FamiliaPrueba f;
    f.sesion.ModoAccion = 1;
    QWidget principal;
    FrmConsultas d(f.sesion, &principal);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("UIT"));
    EXPECT_EQ(d.grdConsulta->model()->rowCount(), 0);
    EXPECT_FALSE(d.grdConsulta->isEnabled());
    EXPECT_EQ(d.grdConsulta->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Periodo"));
    EXPECT_EQ(d.grdConsulta->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Valor"));
    d.cmdSalir->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.grdConsulta->model(), nullptr);
}

// Only the "404" rows are listed, newest period first. Periods and values are read from the stored
// text: "20220101X" shows as "20220101", "  5150.50" as 5150.5, "4950        resto" as 4950 and "4
// 600" as 4600.
TEST(FrmConsultas, elPeriodoMasRecientePrimeroYElValorComoNumero) {
    FamiliaPrueba f;
    f.parametro(QStringLiteral("404"), QStringLiteral("20230101"), QStringLiteral("4950        resto"));
    f.parametro(QStringLiteral("404"), QStringLiteral("20240101"), QStringLiteral("  5150.50"));
    f.parametro(QStringLiteral("404"), QStringLiteral("20220101X"), QStringLiteral("4 600"));
    f.parametro(QStringLiteral("924"), QStringLiteral("20240101"), QStringLiteral("3.5"));
    f.sesion.ModoAccion = 1;
    FrmConsultas d(f.sesion, nullptr);
    auto* m = d.grdConsulta->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_TRUE(d.grdConsulta->isEnabled());
    const QStringList periodos{m->index(0, 0).data().toString(), m->index(1, 0).data().toString(),
                               m->index(2, 0).data().toString()};
    EXPECT_EQ(periodos, (QStringList{"20240101", "20230101", "20220101"}));
    EXPECT_DOUBLE_EQ(m->index(0, 1).data().toDouble(), 5150.5);
    EXPECT_DOUBLE_EQ(m->index(1, 1).data().toDouble(), 4950);
    EXPECT_DOUBLE_EQ(m->index(2, 1).data().toDouble(), 4600);
}

namespace {

// An owner widget holds the code field and the description label that the picker writes into. Rows
// coded 030, 031 and 001 supply the names the tests find in the selector's lists.
struct DialogoPredio : FamiliaPrueba {
    QWidget duenno;
    QLineEdit* TxtValor106 = new QLineEdit(QStringLiteral("150101"), &duenno);
    QLabel* lblDesUbi = new QLabel(QStringLiteral("MONTEVERDE-RIOCLARO-CENTRO"), &duenno);
    DialogoPredio() {
        parametro(QStringLiteral("030"), QStringLiteral("15"), QStringLiteral("MONTEVERDE"));
        parametro(QStringLiteral("031"), QStringLiteral("1501"), QStringLiteral("RIOCLARO"));
        parametro(QStringLiteral("031"), QStringLiteral("1502"), QStringLiteral("LAGUNAS"));
        parametro(QStringLiteral("001"), QStringLiteral("150101"), QStringLiteral("CENTRO"));
        parametro(QStringLiteral("001"), QStringLiteral("150201"), QStringLiteral("ORILLA"));
    }
    // Picks an entry by its visible text, as a user would.
    void elegir(QComboBox* c, const char* texto) {
        c->setCurrentIndex(c->findText(QString::fromUtf8(texto)));
    }
};

} // namespace

TEST(frmubigeo, rechazaUnCodigoIncompletoYSalirNoTocaElCampo) {
    DialogoPredio f;
    {
        // The first dialog lives in this block, so it is destroyed before the second one is built
        // over the same field and label.
        frmubigeo d(f.sesion, f.TxtValor106, f.lblDesUbi, &f.duenno);
        d.show();
        // The selector is seeded from the field's text.
        EXPECT_EQ(d.UbigeoKVT1->codigoubigeo(), QStringLiteral("150101"));
        // A province without its district gives a four-character code.
        f.elegir(d.UbigeoKVT1->cboProvincia, "LAGUNAS");
        d.CmdOpciones[0]->click();
        ASSERT_EQ(f.mensajes.entradas.size(), 1u);
        EXPECT_EQ(f.mensajes.entradas[0].titulo, QStringLiteral("Error"));
        EXPECT_EQ(f.mensajes.entradas[0].texto,
                  QStringLiteral("No ha determinado correctamente la ubicación geográfica"));
        EXPECT_EQ(f.mensajes.entradas[0].icono, Icono::Error);
        // A failed accept keeps the dialog open and the field unchanged.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(f.TxtValor106->text(), QStringLiteral("150101"));

        // A complete choice followed by "&Salir" still writes nothing back.
        f.elegir(d.UbigeoKVT1->cboDistrito, "ORILLA");
        d.CmdOpciones[1]->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(f.TxtValor106->text(), QStringLiteral("150101"));
        EXPECT_EQ(f.lblDesUbi->text(), QStringLiteral("MONTEVERDE-RIOCLARO-CENTRO"));
    }
    frmubigeo d(f.sesion, f.TxtValor106, f.lblDesUbi, &f.duenno);
    d.show();
    f.elegir(d.UbigeoKVT1->cboProvincia, "LAGUNAS");
    f.elegir(d.UbigeoKVT1->cboDistrito, "ORILLA");
    d.CmdOpciones[0]->click();
    EXPECT_FALSE(d.isVisible());
    // The label gets the three names joined by hyphens.
    EXPECT_EQ(f.TxtValor106->text(), QStringLiteral("150201"));
    EXPECT_EQ(f.lblDesUbi->text(), QStringLiteral("MONTEVERDE-LAGUNAS-ORILLA"));
    // Messages add up over the whole test: still one means the valid accept showed none.
    EXPECT_EQ(f.mensajes.entradas.size(), 1u);
}

// From the keyboard alone: Enter goes from list to list rather than accepting the half-changed
// place at once, then presses "Aceptar".
TEST(frmubigeo, seEligeSoloConElTeclado) {
    DialogoPredio f;
    frmubigeo d(f.sesion, f.TxtValor106, f.lblDesUbi, &f.duenno);
    d.show();
    d.activateWindow();
    // Key presses need an active window with focus, so the test waits for it before typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    auto* u = d.UbigeoKVT1;
    ASSERT_EQ(QApplication::focusWidget(), u->cboDepartamento);
    // Return moves focus to the next list instead of accepting.
    QTest::keyClick(u->cboDepartamento, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), u->cboProvincia);
    f.elegir(u->cboProvincia, "LAGUNAS");
    QTest::keyClick(u->cboProvincia, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), u->cboDistrito);
    f.elegir(u->cboDistrito, "ORILLA");
    QTest::keyClick(u->cboDistrito, Qt::Key_Return);
    // After the last list, Return reaches "&Aceptar", and Return there accepts.
    ASSERT_EQ(QApplication::focusWidget(), d.CmdOpciones[0]);
    QTest::keyClick(d.CmdOpciones[0], Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(f.TxtValor106->text(), QStringLiteral("150201"));
    EXPECT_TRUE(f.mensajes.entradas.empty());
}
