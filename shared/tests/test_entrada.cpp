/*
 * Drives the input conventions of EntradaCampo and EntradaDialogo, and the combo helpers, through
 * real widgets and synthesized key and mouse events. Covered are key filters and upper case as
 * characters are typed, paste refused on filtered fields, and Enter cycling focus or pressing a
 * default button. Also checked are popup widths, display cut to an item's start, input masks
 * filling from their first position, and focus skipping widgets that take no input. Ctrl keys
 * switch tabs and arrows choose radio options. Tests that depend on focus show the dialog and wait
 * until it is active before sending keys.
 */
#include "Entrada.h"
#include "ImprimirQt.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QRadioButton>
#include <QTabWidget>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace kvt;

namespace {
// Types each character as a key press carrying it (QTest only knows ASCII keys).
void teclear(QWidget* w, const QString& texto) {
    for (QChar c : texto) {
        // Letters carry their upper-case code, which equals Qt's key code for ASCII letters, while
        // the event text keeps the real character so accented letters still reach the field's
        // filter.
        const int tecla = c == u' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        // sendEvent delivers synchronously, so the field has handled each character before the
        // next one is sent.
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
} // namespace

struct CasoFiltro {
    Filtro filtro;
    const char* tecleado;
    const char* resultado;
};

class FiltrosDeTeclas : public ::testing::TestWithParam<CasoFiltro> {};

// The key rules as a user meets them: typed into a field, character by character.
TEST_P(FiltrosDeTeclas, TextoQueQuedaEnElCampo) {
    const CasoFiltro c = GetParam();
    QLineEdit campo;
    // The third option is the filter under test, and the second, upper case, is off.
    EntradaCampo::aplicar(&campo, {true, false, c.filtro});
    teclear(&campo, QString::fromUtf8(c.tecleado));
    EXPECT_EQ(campo.text(), QString::fromUtf8(c.resultado));
}

// Each case lists what is typed and what must remain, so every dropped character shows as a gap
// between the two strings.
INSTANTIATE_TEST_SUITE_P(
    Casos, FiltrosDeTeclas,
    ::testing::Values(
        // rw4817's names: accented letters and punctuation are dropped whatever FiltraTexto says.
        CasoFiltro{Filtro::Texto, "José Ñuñez-2 b", "Jos uez2 b"},
        // The register's names: the component's wider set of characters.
        CasoFiltro{Filtro::Caracter, "Peña & Cía. S.A.C.", "Peña & Cía. S.A.C."},
        CasoFiltro{Filtro::Caracter, "A;B*C", "ABC"}, CasoFiltro{Filtro::Numero, "12a.3-4", "1234"},
        // One decimal point; a second one is dropped.
        CasoFiltro{Filtro::NumeroDecimal, "1.2.3x", "1.23"},
        CasoFiltro{Filtro::Alfanumerico, "AB-12 c", "AB12c"}, CasoFiltro{Filtro::Ninguno, "a-b ñ", "a-b ñ"}));

TEST(Entrada, MayusculasAntesDelFiltro) {
    QLineEdit campo;
    // Upper case comes before the filter, so "ñ" and "í" become "Ñ" and "Í" and pass, while ";" is
    // still dropped.
    EntradaCampo::aplicar(&campo, {true, true, Filtro::Caracter});
    teclear(&campo, QString::fromUtf8("peña díaz;"));
    EXPECT_EQ(campo.text(), QString::fromUtf8("PEÑA DÍAZ"));
    // Upper case on a field without a filter, and a field's max length still holds.
    QLineEdit corto;
    // With a maximum length of 3 the fourth key is refused even after upper-casing.
    corto.setMaxLength(3);
    EntradaCampo::aplicar(&corto, {true, true, Filtro::Ninguno});
    teclear(&corto, "abcd");
    EXPECT_EQ(corto.text(), "ABC");
    // Backspace still edits.
    QTest::keyClick(&corto, Qt::Key_Backspace);
    EXPECT_EQ(corto.text(), "AB");
}

TEST(Entrada, NadaSePegaEnCampoFiltradoYElPortapapelesQueda) {
    QClipboard* pp = QGuiApplication::clipboard();
    // The clipboard is filled first so that each paste route would have something to insert.
    pp->setText("12345");
    QLineEdit filtrado, libre;
    EntradaCampo::aplicar(&filtrado, {true, false, Filtro::Numero});
    EntradaCampo::aplicar(&libre, {true, false, Filtro::Ninguno});

    // Ctrl+V, Shift+Insert and a middle click are the three ways a QLineEdit pastes; none may
    // change the field or the clipboard.
    QTest::keyClick(&filtrado, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&filtrado, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::mouseClick(&filtrado, Qt::MiddleButton);
    EXPECT_EQ(filtrado.text(), "");
    EXPECT_EQ(pp->text(), "12345");

    // The context menu is there, without Paste.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), filtrado.mapToGlobal(QPoint(2, 2)));
    // The event makes the field build its standard menu as a child, which findChild then finds.
    QApplication::sendEvent(&filtrado, &menu);
    QMenu* m = filtrado.findChild<QMenu*>();
    ASSERT_NE(m, nullptr);
    // Whatever the menu offers, none of it pastes.
    for (QAction* a : m->actions())
        if (a->isEnabled()) a->trigger();
    EXPECT_EQ(filtrado.text(), "");
    EXPECT_EQ(pp->text(), "12345");
    m->close();

    // A field without a filter pastes as usual.
    QTest::keyClick(&libre, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(libre.text(), "12345");
}

TEST(Entrada, EnterPasaAlSiguienteYDelUltimoAlPrimero) {
    QDialog d;
    auto* l = new QVBoxLayout(&d);
    QLineEdit *a = new QLineEdit, *b = new QLineEdit, *c = new QLineEdit;
    auto* oculto = new QLineEdit;
    auto* boton = new QPushButton("&Grabar");
    for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(oculto),
                       static_cast<QWidget*>(c), static_cast<QWidget*>(boton)})
        l->addWidget(w);
    // The button cannot take focus, so the Enter cycle stays among the three fields.
    boton->setFocusPolicy(Qt::NoFocus);
    oculto->hide();
    int pulsado = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] { ++pulsado; });
    for (QLineEdit* e : {a, b, c})
        EntradaCampo::aplicar(e, {true, false, Filtro::Ninguno});
    d.show();
    // Keys move focus only in an active window, so the test waits for activation before pressing.
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));

    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(b->hasFocus());
    // Enter on the keypad counts as Return.
    QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(c->hasFocus()); // the hidden field is passed over
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_TRUE(a->hasFocus()); // from the last field round to the first
    EXPECT_EQ(pulsado, 0);

    // While the dialog's condition holds, Enter presses its default button instead.
    bool activo = false;
    // de returns the handler that aplicar attached to a; the condition is asked at each key press,
    // so setting it afterwards takes effect, and Enter then clicks the button while focus stays on
    // a.
    EntradaCampo::de(a)->setBotonPorDefecto(boton, [&] { return activo; });
    activo = true;
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_EQ(pulsado, 1);
    EXPECT_TRUE(a->hasFocus());
}

TEST(Entrada, AnchoDeLasListas) {
    QDialog d;
    QComboBox lista(&d);
    // AnchoPromedioCaracter gives the dialog font's average character width, the unit of the
    // widths below.
    const int promedio = AnchoPromedioCaracter(&d);
    ASSERT_GT(promedio, 0);
    // The popup width is the given length minus 2 in average characters, so 40 gives promedio *
    // 38.
    FijarAnchoLista(&d, &lista, 40);
    EXPECT_EQ(lista.view()->minimumWidth(), promedio * 38);
    FijarAnchoLista(&d, &lista, 1); // negative: as wide as the list
    EXPECT_EQ(lista.view()->minimumWidth(), 0);
    lista.addItems({"01  CORTO", "02  UN TEXTO BASTANTE MAS LARGO"});
    // The width follows the longest item: "02  UN TEXTO BASTANTE MAS LARGO" has 31 characters,
    // less 2, so promedio * 29.
    AjustarAnchoLista(&d, &lista);
    EXPECT_EQ(lista.view()->minimumWidth(), promedio * (31 - 2));
}

TEST(Entrada, ListaMuestraSoloElInicioDeSusItems) {
    QComboBox lista;
    const QString item = "01  -  " + QString("DNI").leftJustified(60) + "08 5 1";
    lista.addItem(item);
    // The delegate shows the first 67 characters without trailing blanks; "01  -  " is 7 of them
    // and the padded name 60, so only "01  -  DNI" remains.
    MostrarSoloInicio(&lista, 67);
    auto* delegado = qobject_cast<QStyledItemDelegate*>(lista.itemDelegate());
    ASSERT_NE(delegado, nullptr);
    EXPECT_EQ(delegado->displayText(item, QLocale()), "01  -  DNI");
    EXPECT_EQ(lista.currentText(), item); // what the dialog reads back stays whole
    lista.grab();                         // paints the closed list
}

struct CasoMascara {
    const char* mascara;
    const char* tecleado;
    const char* resultado;
};

class ClicEnMascaraVacia : public ::testing::TestWithParam<CasoMascara> {};

// Wherever the click falls among the blanks, what is typed fills the field from its start.
TEST_P(ClicEnMascaraVacia, ElTecleoEmpiezaEnLaPrimeraPosicion) {
    const CasoMascara& c = GetParam();
    QDialog d;
    auto* l = new QVBoxLayout(&d);
    auto* otro = new QLineEdit;
    auto* campo = new QLineEdit;
    l->addWidget(otro);
    l->addWidget(campo);
    // The mask shows underscores in an empty field.
    campo->setInputMask(QString::fromLatin1(c.mascara));
    campo->setMinimumWidth(200);
    EmpezarMascaraAlInicio(campo);
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    otro->setFocus();
    // One click falls in the middle and one near the right end; before each the field is cleared
    // and focus moved away, so the click enters an empty field afresh.
    for (int x : {campo->width() / 2, campo->width() - 4}) {
        SCOPED_TRACE(x);
        campo->clear();
        otro->setFocus();
        QTest::mouseClick(campo, Qt::LeftButton, {}, QPoint(x, campo->height() / 2));
        EXPECT_TRUE(campo->hasFocus());
        QTest::keyClicks(campo, QString::fromLatin1(c.tecleado));
        // displayText includes the mask's separators, so "01021990" appears as "01/02/1990".
        EXPECT_EQ(campo->displayText(), QString::fromLatin1(c.resultado));
    }
    // A field that already holds something keeps the place the click chose.
    campo->setCursorPosition(0);
    // After typing the field is no longer empty, so a click near its end leaves the cursor where
    // it fell.
    QTest::mouseClick(campo, Qt::LeftButton, {}, QPoint(campo->width() - 4, campo->height() / 2));
    EXPECT_GT(campo->cursorPosition(), 0);
}

INSTANTIATE_TEST_SUITE_P(Entrada, ClicEnMascaraVacia,
                         ::testing::Values(CasoMascara{"9999;_", "2016", "2016"},
                                           CasoMascara{"0000;_", "2024", "2024"},
                                           CasoMascara{"99/99/9999;_", "01021990", "01/02/1990"}));

// ---- The conventions of a whole dialog ----------------------------------------------------------

namespace {

// Three fields in a row; the middle one is set up by each case.
struct TresCampos {
    QDialog dialogo;
    QLineEdit *a, *c;
    QWidget* b;
    // Lays out a, the case's widget b and c in that order, all owned by the dialog through the
    // layout, and gives each field the conventions with default options.
    explicit TresCampos(QWidget* medio) : b(medio) {
        auto* capa = new QVBoxLayout(&dialogo);
        a = new QLineEdit;
        c = new QLineEdit;
        capa->addWidget(a);
        capa->addWidget(b);
        capa->addWidget(c);
        for (QWidget* w : {static_cast<QWidget*>(a), b, static_cast<QWidget*>(c)})
            EntradaCampo::aplicar(w, {});
        // The dialog gets a as the field to start on, and no tab widget.
        EntradaDialogo::aplicar(&dialogo, nullptr, a);
    }
    // Returns whether the window became active, since focus checks mean nothing before that.
    bool mostrar() {
        dialogo.show();
        dialogo.activateWindow();
        return QTest::qWaitForWindowActive(&dialogo);
    }
};

// crear builds the middle widget before the conventions are applied; despues changes it once the
// dialog is shown, so the conventions must follow later changes; tomaEntrada says whether Tab or
// Enter from a must land on it.
struct CasoOrden {
    const char* nombre;
    std::function<QWidget*()> crear;
    std::function<void(QWidget*)> despues; // after the dialog is shown
    bool tomaEntrada;
};

} // namespace

class OrdenDeEntrada : public ::testing::TestWithParam<std::tuple<CasoOrden, Qt::Key>> {};

TEST_P(OrdenDeEntrada, SoloLoQueTomaEntradaRecibeElFoco) {
    const auto& [caso, tecla] = GetParam();
    TresCampos t(caso.crear());
    ASSERT_TRUE(t.mostrar());
    if (caso.despues) caso.despues(t.b);
    EXPECT_EQ(QApplication::focusWidget(), t.a); // the dialog opens on its first field
    QTest::keyClick(t.a, tecla);
    // When the middle widget takes no input, focus skips it to c.
    EXPECT_EQ(QApplication::focusWidget(), caso.tomaEntrada ? t.b : t.c);
    if (auto* le = qobject_cast<QLineEdit*>(t.b)) {
        // A read-only box looks it: the dialog's background instead of the white of a field.
        const QPalette p = le->palette();
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Base) == p.color(QPalette::Active, QPalette::Window),
                  le->isReadOnly());
    }
}

// Each of the seven widget states runs once with Tab and once with Return, and the test name joins
// both, e.g. "SoloLecturaEnter".
INSTANTIATE_TEST_SUITE_P(
    Casos, OrdenDeEntrada,
    ::testing::Combine(
        ::testing::Values(
            CasoOrden{"Editable", [] { return new QLineEdit; }, {}, true},
            CasoOrden{"SoloLectura",
                      [] {
                          // Read-only from the start and holding text.
                          auto* e = new QLineEdit(QStringLiteral("DNI"));
                          e->setReadOnly(true);
                          return e;
                      },
                      {}, false},
            CasoOrden{"QuedaSoloLectura", [] { return new QLineEdit; },
                      [](QWidget* w) { static_cast<QLineEdit*>(w)->setReadOnly(true); }, false},
            CasoOrden{"EditableOtraVez",
                      [] {
                          // Starts read-only and becomes editable after the dialog is shown, so it
                          // must take focus again and lose the read-only look.
                          auto* e = new QLineEdit;
                          e->setReadOnly(true);
                          return e;
                      },
                      [](QWidget* w) { static_cast<QLineEdit*>(w)->setReadOnly(false); }, true},
            CasoOrden{"Deshabilitado", [] { return new QLineEdit; }, [](QWidget* w) { w->setEnabled(false); },
                      false},
            CasoOrden{"Oculto", [] { return new QLineEdit; }, [](QWidget* w) { w->hide(); }, false},
            CasoOrden{"ListaDeshabilitada",
                      [] {
                          // A disabled combo with items must be passed over just as a disabled
                          // field is.
                          auto* l = new QComboBox;
                          l->addItems({"1", "2"});
                          l->setEnabled(false);
                          return l;
                      },
                      {}, false}),
        ::testing::Values(Qt::Key_Tab, Qt::Key_Return)),
    [](const auto& i) {
        return std::string(std::get<0>(i.param).nombre) + (std::get<1>(i.param) == Qt::Key_Tab ? "Tab" : "Enter");
    });

// desde is the tab shown when the key is pressed, hasta the tab expected afterwards.
struct CasoPestana {
    const char* nombre;
    Qt::Key tecla;
    Qt::KeyboardModifiers modificadores;
    int desde, hasta;
};

class TeclasDePestanas : public ::testing::TestWithParam<CasoPestana> {};

TEST_P(TeclasDePestanas, CambianDePestanaSinTocarLaLista) {
    const CasoPestana& c = GetParam();
    QDialog d;
    auto* pestanas = new QTabWidget;
    std::vector<QComboBox*> listas;
    // Each of the four tabs holds a combo at its first item, and the key goes to that combo, where
    // Page Up and Page Down normally change the selection.
    for (int i = 0; i < 4; ++i) {
        auto* l = new QComboBox;
        l->addItems({"1 DOMICILIADO", "2 NO DOMICILIADO"});
        listas.push_back(l);
        pestanas->addTab(l, QStringLiteral("P%1").arg(i));
    }
    pestanas->setTabEnabled(1, false); // a closed tab is passed over
    (new QVBoxLayout(&d))->addWidget(pestanas);
    // Passing the tab widget lets the dialog handle the Ctrl keys that switch tabs.
    EntradaDialogo::aplicar(&d, pestanas);
    pestanas->setCurrentIndex(c.desde);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    // The dialog opens with focus on the current tab's combo.
    ASSERT_EQ(QApplication::focusWidget(), listas[c.desde]);
    QTest::keyClick(listas[c.desde], c.tecla, c.modificadores);
    // Tab 1 is disabled, so Ctrl+PageDown from 0 lands on 2, and moving back from 0 wraps round to
    // 3.
    EXPECT_EQ(pestanas->currentIndex(), c.hasta);
    // No combo changed its item, so the key acted on the tabs alone.
    for (QComboBox* l : listas)
        EXPECT_EQ(l->currentIndex(), 0);
    EXPECT_EQ(QApplication::focusWidget(), listas[c.hasta]);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TeclasDePestanas,
    ::testing::Values(CasoPestana{"CtrlAvPag", Qt::Key_PageDown, Qt::ControlModifier, 0, 2},
                      CasoPestana{"CtrlRePag", Qt::Key_PageUp, Qt::ControlModifier, 2, 0},
                      CasoPestana{"CtrlTab", Qt::Key_Tab, Qt::ControlModifier, 2, 3},
                      CasoPestana{"CtrlTabDaLaVuelta", Qt::Key_Tab, Qt::ControlModifier, 3, 0},
                      CasoPestana{"CtrlMayusTab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0, 3},
                      CasoPestana{"CtrlRePagDesdeLaPrimera", Qt::Key_PageUp, Qt::ControlModifier, 0, 3}),
    [](const auto& i) { return std::string(i.param.nombre); });

TEST(EntradaDialogo, FlechasEligenLaOpcionYEnterOEspacioPulsanElBoton) {
    QDialog d;
    auto* capa = new QVBoxLayout(&d);
    QRadioButton* opciones[] = {new QRadioButton("RUC"), new QRadioButton("Otros"), new QRadioButton("Nada")};
    auto* grupo = new QButtonGroup(&d);
    for (QRadioButton* o : opciones) {
        grupo->addButton(o);
        capa->addWidget(o);
    }
    // The third option is disabled so that the arrow keys must pass over it.
    opciones[2]->setEnabled(false);
    opciones[0]->setChecked(true);
    auto* boton = new QPushButton("&Grabar");
    capa->addWidget(boton);
    int pulsado = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] { ++pulsado; });
    EntradaDialogo::aplicar(&d, nullptr, opciones[0]);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));

    // An arrow moves both the check and the focus within the group.
    QTest::keyClick(opciones[0], Qt::Key_Right);
    EXPECT_TRUE(opciones[1]->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), opciones[1]);
    QTest::keyClick(opciones[1], Qt::Key_Down); // the disabled one is passed over
    // Down from "Otros" skips the disabled "Nada" and wraps round to "RUC".
    EXPECT_TRUE(opciones[0]->isChecked());
    QTest::keyClick(opciones[0], Qt::Key_Up);
    EXPECT_TRUE(opciones[1]->isChecked());

    boton->setFocus();
    // Return and Space each click the focused button, so it is pressed twice.
    QTest::keyClick(boton, Qt::Key_Return);
    QTest::keyClick(boton, Qt::Key_Space);
    EXPECT_EQ(pulsado, 2);
}
