// A new declaration with one property, typed from the keyboard alone: every step is a key event
// sent to whatever field has the focus, as the user's keyboard would.
#include "../declaration/tests/Fixture582.h"
#include "AbrirPredio.h"
#include "Frm582.h"
#include "FrmDetPred.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

QString enfocado() {
    QWidget* w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("(nada)");
}

void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr) << "no field has the focus";
    QTest::keyClick(w, k, m);
}

void escribir(const char* texto) {
    QWidget* w = QApplication::focusWidget();
    ASSERT_NE(w, nullptr) << "no field has the focus";
    QTest::keyClicks(w, QString::fromUtf8(texto));
}

// Runs `pasos` on the property dialog once it is open (it opens modally, in its own loop).
void cuandoSeAbra(std::function<void(FrmDetPred*)> pasos) {
    QTimer::singleShot(20, [pasos] {
        if (auto* d = qobject_cast<FrmDetPred*>(QApplication::activeModalWidget()); d && d->isVisible()) {
            QApplication::setActiveWindow(d); // what the desktop does for a new window
            pasos(d);
        }
        else
            cuandoSeAbra(pasos);
    });
}

struct Teclado : Familia582 {
    Teclado() {
        sesion.mensajes = &mensajes;
        declarante(1, QStringLiteral("12345678"), QStringLiteral("PRUEBA"), QStringLiteral("PEREZ ROJAS LUIS"),
                   2, QStringLiteral("PEREZ"), QStringLiteral("ROJAS"), QStringLiteral("LUIS"));
    }
};

} // namespace

TEST(Teclado, unaDeclaracionNuevaConUnPredioSinRaton) {
    Teclado f;
    Frm582 form(f.sesion, Componente{}, nullptr);
    form.fijarAbridorPredio([&f](Frm582& fm) { return AbrirPredio(f.sesion, fm); });
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // The year first, then Enter from field to field.
    EXPECT_EQ(enfocado(), QStringLiteral("MkePeriodo"));
    escribir("2014");
    tecla(Qt::Key_Return);
    EXPECT_EQ(enfocado(), QStringLiteral("cmbTipDoc"));
    escribir("01");
    tecla(Qt::Key_Return);
    EXPECT_EQ(enfocado(), QStringLiteral("cmbNumDoc"));
    tecla(Qt::Key_Down);
    EXPECT_EQ(form.cmbNumDoc->currentText().left(8), QStringLiteral("12345678"));
    tecla(Qt::Key_Return);
    // The declarant's names are shown, not typed: Enter passes them by.
    EXPECT_EQ(enfocado(), QStringLiteral("CmbTipDecl"));
    escribir("01");
    tecla(Qt::Key_Return);
    EXPECT_EQ(enfocado(), QStringLiteral("CmbDomicilio"));
    escribir("1");
    EXPECT_EQ(form.CmbDomicilio->currentText().left(1), QStringLiteral("1"));
    // A key meant for the tabs reaches no list.
    tecla(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(form.CmbDomicilio->currentText().left(1), QStringLiteral("1"));
    ASSERT_EQ(form.SSTab1->currentIndex(), 1) << f.mensajes.textos().join(u'|').toStdString();
    EXPECT_FALSE(form.MkePeriodo->isEnabled());

    // The property dialog, from the keyboard as well.
    bool terminado = false;
    cuandoSeAbra([&](FrmDetPred* d) {
        const auto cerrar = qScopeGuard([d, &terminado] {
            if (d->isVisible()) d->done(QDialog::Rejected);
            terminado = true;
        });
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        // It opens on its first field with the focus shown.
        EXPECT_EQ(QApplication::focusWidget(), d->cboPais) << enfocado().toStdString();
        tecla(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d->cmdUbicacion);
        tecla(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d->TxtValor[106]);
        escribir("010101");
        tecla(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), d->cbocasilla[107]);
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return); // past the zone name
        EXPECT_EQ(QApplication::focusWidget(), d->cbocasilla[109]);
        escribir("0"); // a road type: the list moves on by itself
        EXPECT_FALSE(d->cbocasilla[109]->currentText().trimmed().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), d->TxtValor[110]);
        escribir("los pinos");
        tecla(Qt::Key_Return);
        escribir("12");
        // The other tab, from a text field.
        tecla(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_EQ(d->SSTab1->currentIndex(), 1);
        EXPECT_EQ(QApplication::focusWidget(), d->cmbTipoPredio);
        escribir("0"); // URBANO; the list moves on by itself
        EXPECT_EQ(d->cmbTipoPredio->currentText().left(2), QStringLiteral("01"));
        EXPECT_EQ(QApplication::focusWidget(), d->MkePeriodo);
        escribir("2010");
        tecla(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), d->CmbFormaAdq);
        tecla(Qt::Key_Down);
        EXPECT_EQ(d->CmbFormaAdq->currentText().left(2), QStringLiteral("01"));
        tecla(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), d->lstTipPer) << enfocado().toStdString();
        tecla(Qt::Key_Space);
        EXPECT_EQ(d->lstTipPer->item(0)->checkState(), Qt::Checked);
        // Tab on from the uses: the share, then the soles; the rate and the dollars are passed by.
        tecla(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), d->TxtPorcPart) << enfocado().toStdString();
        tecla(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), d->TxtValorSol) << enfocado().toStdString();
        escribir("250000");
        tecla(Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), d->TxtArea) << enfocado().toStdString();
        escribir("90.5");
        tecla(Qt::Key_A, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isVisible(); }, 5000))
            << f.mensajes.textos().join(u'|').toStdString();
    });
    // A button's Alt letter presses it a moment later, as a click that shows.
    tecla(Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return terminado; }, 5000));
    EXPECT_EQ(form.numeroRegistros(), 1) << f.mensajes.textos().join(u'|').toStdString();

    QApplication::setActiveWindow(&form); // the desktop gives the form back its focus
    f.mensajes.respuestas = {Respuesta::No, Respuesta::No};
    tecla(Qt::Key_G, Qt::AltModifier);
    QTest::qWaitFor([&] { return f.contar(QStringLiteral("CAB")) > 0; }, 5000);
    EXPECT_EQ(f.contar(QStringLiteral("CAB"), QStringLiteral("doc_id_d = '12345678' AND periodo = '2014'")), 1)
        << f.mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(f.contar(QStringLiteral("F4817DET"),
                       QStringLiteral("doc_id_d = '12345678' AND periodo = '2014' AND cod_ubigeo = '010101' "
                                      "AND des_via = 'LOS PINOS' AND numero = '12' AND mto_valor_sol = '250000.00'")),
              1)
        << f.mensajes.textos().join(u'|').toStdString();
    form.hide();
}
