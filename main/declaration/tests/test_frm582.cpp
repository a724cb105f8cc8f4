/*
 * Exercises Frm582 for a new declaration on the default engine. Formulario registers two
 * declarants of user PRUEBA, a DNI and a company RUC, and cabecera fills the header through elegir
 * with the year first. The tests follow the work table from opening through deletion, the grid and
 * the property opener, and the document lists that change with the year. They also check the
 * header required before other tabs, the tabs and questions opened by declarant type and domicile,
 * the spouse and non-domiciled field rules, and the exit prompt. The last few check layout: the
 * cursor of the empty year field, full borders of read-only boxes, and tabs fitting in the window.
 */
#include "BordePrueba.h"
#include "Fixture582.h"
#include "Frm582.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// Built with no Motor and no server check, so it always runs on SQLite.
struct Formulario : Familia582 {
    BarradeEstadoKVT barra;
    std::unique_ptr<Frm582> d;
    // The recorder is attached before the form is built, so messages shown while the form opens
    // are captured too.
    void abrir() {
        sesion.mensajes = &mensajes;
        d = std::make_unique<Frm582>(sesion, Componente{}, &barra);
    }
    // Selects the first item whose text starts with inicio, e.g. "01" picks an item reading "01
    // ..."; when none matches it records a failure and the test goes on.
    static void elegir(QComboBox* c, const QString& inicio) {
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(inicio)) return c->setCurrentIndex(i);
        ADD_FAILURE() << "no item " << inicio.toStdString();
    }
    // A complete header: year, DNI declarant, declarant type and domicile.
    void cabecera(const char* periodo = "2014", const char* tipo = "01", const char* domicilio = "1") {
        d->MkePeriodo->setText(QString::fromLatin1(periodo));
        elegir(d->cmbTipDoc, QStringLiteral("01"));
        elegir(d->cmbNumDoc, QStringLiteral("12345678"));
        elegir(d->CmbTipDecl, QString::fromLatin1(tipo));
        elegir(d->CmbDomicilio, QString::fromLatin1(domicilio));
    }
    Formulario() {
        declarante(1, QStringLiteral("12345678"), QStringLiteral("PRUEBA"),
                   QStringLiteral("PEREZ ROJAS LUIS"), 2, QStringLiteral("PEREZ"), QStringLiteral("ROJAS"),
                   QStringLiteral("LUIS"));
        // Type 6 with tipoIngreso 1; the company test expects its name shown as a business name.
        declarante(6, QStringLiteral("20100070970"), QStringLiteral("PRUEBA"), QStringLiteral("ACME SA"), 1);
    }
};

} // namespace

TEST(Frm582, alAbrirVaciaLaTablaDeTrabajoYEliminarBorraSoloElPredioElegido) {
    Formulario f;
    // This row must be gone once the form opens.
    f.predio(7); // left over by a form closed without saving
    f.abrir();
    EXPECT_EQ(f.contar(QStringLiteral("TMPF4817DET")), 0);
    // The counter label pads its text, e.g. "   Registros      0".
    EXPECT_EQ(f.d->lblNumTrab->text(), QStringLiteral("   Registros      0"));

    // An empty list: nothing to delete and nothing asked.
    f.d->CmdOpciones[2]->click();
    EXPECT_TRUE(f.mensajes.entradas.empty());

    for (int correl : {1, 2, 3})
        f.predio(correl);
    // Rows written straight to the table only appear after the list is read again.
    f.d->refrescarLista();
    EXPECT_EQ(f.d->numeroRegistros(), 3);
    // Selects the second row, correl 2, which the Si answer below removes, leaving 1 and 3.
    f.d->GrdDatos->selectRow(1);
    // Answering No keeps all three rows but still records exactly one question with its title and
    // icon.
    f.mensajes.respuestas = {Respuesta::No};
    f.d->CmdOpciones[2]->click();
    EXPECT_EQ(f.contar(QStringLiteral("TMPF4817DET")), 3);
    ASSERT_EQ(f.mensajes.entradas.size(), 1u);
    EXPECT_EQ(f.mensajes.entradas[0].titulo, QStringLiteral("4817 Vavizor"));
    EXPECT_EQ(f.mensajes.entradas[0].texto, QStringLiteral("¿Confirma que va a eliminar la información?"));
    EXPECT_EQ(f.mensajes.entradas[0].icono, Icono::Pregunta);

    f.mensajes.respuestas = {Respuesta::Si};
    f.d->CmdOpciones[2]->click();
    EXPECT_EQ(f.contar(QStringLiteral("TMPF4817DET"), QStringLiteral("correl_pred IN (1, 3)")), 2);
    EXPECT_EQ(f.contar(QStringLiteral("TMPF4817DET")), 2);
    EXPECT_EQ(f.d->lblNumTrab->text(), QStringLiteral("   Registros      2"));
    // A confirmed delete marks the form as changed.
    EXPECT_TRUE(f.d->Modificado);
}

TEST(Frm582, laGrillaTraduceLosCodigosYMuestraElCodigoQueNoEncuentra) {
    Formulario f;
    f.abrir();
    f.predio(1);
    f.predio(2, QStringLiteral("1234"));
    f.d->refrescarLista();
    auto* m = f.d->GrdDatos->model();
    // Column 18 carries the soles value heading.
    EXPECT_EQ(m->headerData(18, Qt::Horizontal).toString(), QStringLiteral("Valor del predio S/."));
    // Type '01' is shown by its description, while country '1234' has none and is shown as its
    // code.
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("URBANO"));
    EXPECT_EQ(m->index(1, 1).data().toString(), QStringLiteral("1234"));
    // Column 24 shows "SI" where the stored value is '1'.
    EXPECT_EQ(m->index(0, 24).data().toString(), QStringLiteral("SI"));
    EXPECT_EQ(m->index(0, kColCorrelPred).data().toInt(), 1);
    // The property dialog gets the stored codes, not their descriptions.
    const QVariantList fila = f.d->valoresFilaActual();
    // The dialog receives 27 stored values, in codes rather than the descriptions the grid shows.
    ASSERT_EQ(fila.size(), 27);
    EXPECT_EQ(fila[0].toString(), QStringLiteral("01"));
    EXPECT_EQ(fila[24].toString(), QStringLiteral("1"));
}

TEST(Frm582, losBotonesDelDetalleAbrenElDialogoDelPredioYLaListaSeReleeAlVolver) {
    Formulario f;
    f.abrir();
    // Adding is disabled until an opener is set; validate and save are available from the start.
    EXPECT_FALSE(f.d->CmdOpciones[0]->isEnabled());
    EXPECT_TRUE(f.d->CmdValidar->isEnabled());
    EXPECT_TRUE(f.d->CmdGrabar->isEnabled());
    QStringList modos;
    int siguiente = 1;
    // Records mode@row for each call; in mode "0" it stores the next correl and reports success.
    f.d->fijarAbridorPredio([&](Frm582& form) {
        modos << f.sesion.ModoPredio + u'@' + QString::number(form.filaActual());
        if (f.sesion.ModoPredio == u"0") f.predio(siguiente++); // the dialog stores one row
        return f.sesion.ModoPredio == u"0";
    });
    EXPECT_TRUE(f.d->CmdOpciones[0]->isEnabled());
    // With an empty list the open button calls nothing, so modos gains no entry.
    f.d->CmdOpciones[1]->click(); // empty list: the dialog is not opened
    f.d->CmdOpciones[0]->click();
    f.d->CmdOpciones[0]->click();
    EXPECT_EQ(f.d->lblNumTrab->text(), QStringLiteral("   Registros      2"));
    f.d->GrdDatos->selectRow(1);
    f.d->CmdOpciones[1]->click();
    // Trace: the first add runs with no row selected (-1); after the reread row 0 is current,
    // giving "0@0"; opening selected row 1 gives "1@1".
    EXPECT_EQ(modos, (QStringList{"0@-1", "0@0", "1@1"}));
    EXPECT_EQ(f.d->filaActual(), 1);
}

TEST(Frm582, elEjercicioRecargaLosTiposYObligaAElegirDeNuevoAlDeclarante) {
    Formulario f;
    f.abrir();
    // 2025 is rejected with a message, and the status bar gets no year.
    f.d->MkePeriodo->setText(QStringLiteral("2025"));
    EXPECT_EQ(f.mensajes.textos(), QStringList{"El ejercicio no es válido."});
    EXPECT_EQ(f.barra.periodo_ejercicio(), QString());

    f.mensajes.limpiar();
    // 2004 is accepted and offers document type "02", which the 2014 list no longer has.
    f.d->MkePeriodo->setText(QStringLiteral("2004"));
    EXPECT_TRUE(f.mensajes.entradas.empty());
    EXPECT_EQ(f.barra.periodo_ejercicio(), QStringLiteral("2004"));
    EXPECT_GE(f.d->cmbTipDoc->findText(QStringLiteral("02"), Qt::MatchStartsWith), 0);

    Formulario::elegir(f.d->cmbTipDoc, QStringLiteral("01"));
    // Only one DNI declarant exists, so the number list holds a single entry.
    ASSERT_EQ(f.d->cmbNumDoc->count(), 1);
    Formulario::elegir(f.d->cmbNumDoc, QStringLiteral("12345678"));
    EXPECT_EQ(f.d->txtApePat->text(), QStringLiteral("PEREZ"));
    EXPECT_EQ(f.d->lblNombre->text(), QStringLiteral("Nombre :"));
    EXPECT_EQ(f.barra.numdoc(), QStringLiteral("12345678"));
    // A person's name reaches the status bar as surnames, a comma, then the first names.
    EXPECT_EQ(f.barra.razonsocial(), QStringLiteral("PEREZ ROJAS, LUIS"));

    // A new year drops the chosen declarant: the list, the names and the status bar number are
    // cleared.
    f.d->MkePeriodo->setText(QStringLiteral("2014"));
    EXPECT_EQ(f.d->cmbTipDoc->findText(QStringLiteral("02"), Qt::MatchStartsWith), -1);
    EXPECT_EQ(f.d->cmbNumDoc->count(), 0);
    EXPECT_EQ(f.d->txtApePat->text(), QString());
    EXPECT_EQ(f.barra.numdoc(), QString());
    // The non-domiciled tab is hidden for 2014 and shown for 2015.
    EXPECT_FALSE(f.d->SSTab1->isTabVisible(3));
    f.d->MkePeriodo->setText(QStringLiteral("2015"));
    EXPECT_TRUE(f.d->SSTab1->isTabVisible(3));

    // A company shows its business name alone.
    Formulario::elegir(f.d->cmbTipDoc, QStringLiteral("06"));
    Formulario::elegir(f.d->cmbNumDoc, QStringLiteral("20100070970"));
    EXPECT_EQ(f.d->lblNombre->text(), QStringLiteral("Razon Social :"));
    EXPECT_TRUE(f.d->txtApePat->isHidden());
    EXPECT_EQ(f.d->txtNombre->text(), QStringLiteral("ACME SA"));
    EXPECT_EQ(f.barra.razonsocial(), QStringLiteral("ACME SA"));
}

TEST(Frm582, otraPestanaExigeLaCabeceraYCongelaLaClave) {
    Formulario f;
    f.abrir();
    // An empty header refuses the tab change and names the missing document number.
    f.d->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(f.d->SSTab1->currentIndex(), 0);
    EXPECT_EQ(f.mensajes.textos(), QStringList{"Ingrese el número de documento"});

    f.mensajes.limpiar();
    f.cabecera();
    f.d->SSTab1->setCurrentIndex(1);
    EXPECT_TRUE(f.mensajes.entradas.empty()) << f.mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(f.d->SSTab1->currentIndex(), 1);
    // Leaving tab 0 with a full header disables year, type and number.
    EXPECT_FALSE(f.d->MkePeriodo->isEnabled());
    EXPECT_FALSE(f.d->cmbTipDoc->isEnabled());
    EXPECT_FALSE(f.d->cmbNumDoc->isEnabled());
}

TEST(Frm582, unaDeclaracionYaRegistradaNoDejaSalirDeLaIdentificacion) {
    Formulario f;
    // A CAB row with the same key makes the form refuse the tab change and keep the key editable.
    f.sql(QStringLiteral("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario) "
                         "VALUES (1, '12345678', '2014', '4817')"));
    f.abrir();
    f.cabecera();
    f.d->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(f.mensajes.textos(), QStringList{"La declaración ya ha sido registrada."});
    EXPECT_EQ(f.d->SSTab1->currentIndex(), 0);
    EXPECT_TRUE(f.d->MkePeriodo->isEnabled());
}

TEST(Frm582, tipoDeDeclaranteYDomicilioHabilitanPestanasYLaPregunta) {
    Formulario f;
    f.abrir();
    // Type 05 with domicile 2 in 2014.
    f.cabecera("2014", "05", "2");
    // Domicile "2" in 2014: the non-domiciled tab stays hidden and closed.
    EXPECT_FALSE(f.d->SSTab1->isTabVisible(3));
    EXPECT_FALSE(f.d->SSTab1->isTabEnabled(3));
    EXPECT_EQ(f.d->SSTab1->currentIndex(), 0);
    // Type 05 checks OptRepresent[1], locks the frame and hides the kColIndPerRepr column.
    EXPECT_TRUE(f.d->OptRepresent[1]->isChecked());
    EXPECT_FALSE(f.d->fraRepresent->isEnabled());
    EXPECT_TRUE(f.d->GrdDatos->isColumnHidden(kColIndPerRepr));
    EXPECT_FALSE(f.d->SSTab1->isTabEnabled(2));

    // Type 01 unlocks the frame and shows the column while OptRepresent[1] is checked; checking
    // OptRepresent[0] hides it again.
    Formulario::elegir(f.d->CmbTipDecl, QStringLiteral("01"));
    EXPECT_TRUE(f.d->fraRepresent->isEnabled());
    EXPECT_TRUE(f.d->OptRepresent[1]->isChecked());
    EXPECT_FALSE(f.d->GrdDatos->isColumnHidden(kColIndPerRepr));
    f.d->OptRepresent[0]->setChecked(true);
    EXPECT_TRUE(f.d->GrdDatos->isColumnHidden(kColIndPerRepr));
    // Type 03 enables the spouse tab, which type 05 left disabled.
    Formulario::elegir(f.d->CmbTipDecl, QStringLiteral("03"));
    EXPECT_TRUE(f.d->SSTab1->isTabEnabled(2));

    Formulario g;
    g.abrir();
    // In 2015, domicile 2 shows and enables tab 3 and brings it forward, with no message.
    g.cabecera("2015", "01", "2");
    EXPECT_TRUE(g.d->SSTab1->isTabVisible(3));
    EXPECT_TRUE(g.d->SSTab1->isTabEnabled(3));
    EXPECT_EQ(g.d->SSTab1->currentIndex(), 3);
    EXPECT_TRUE(g.mensajes.entradas.empty()) << g.mensajes.textos().join(u'|').toStdString();
}

TEST(Frm582, conyugeYNoDomiciliado) {
    Formulario f;
    f.abrir();
    // The non-domiciled lists leave out document type 02 and address type 04.
    EXPECT_EQ(f.d->cbTipDocNoDom->findText(QStringLiteral("02"), Qt::MatchStartsWith), -1);
    EXPECT_GE(f.d->cbTipDocNoDom->findText(QStringLiteral("03"), Qt::MatchStartsWith), 0);
    EXPECT_EQ(f.d->cboTipResid->findText(QStringLiteral("04"), Qt::MatchStartsWith), -1);
    EXPECT_EQ(f.d->cboTipResid->count(), 3);

    // Type 02 enables the spouse number box.
    Formulario::elegir(f.d->CmbTipDecl, QStringLiteral("02"));
    ASSERT_TRUE(f.d->TxtNumDocCy->isEnabled());
    Formulario::elegir(f.d->CmbTipDocCy, QStringLiteral("01"));
    f.d->TxtNumDocCy->setText(QStringLiteral("1234"));
    // Choosing the same type again keeps the number; a different type (07) clears it.
    Formulario::elegir(f.d->CmbTipDocCy, QStringLiteral("01"));
    EXPECT_EQ(f.d->TxtNumDocCy->text(), QStringLiteral("1234"));
    Formulario::elegir(f.d->CmbTipDocCy, QStringLiteral("07"));
    EXPECT_EQ(f.d->TxtNumDocCy->text(), QString());
    // Passport numbers take letters, upper-cased; a DNI only digits.
    QTest::keyClicks(f.d->TxtNumDocCy, QStringLiteral("ab1"));
    EXPECT_EQ(f.d->TxtNumDocCy->text(), QStringLiteral("AB1"));
    Formulario::elegir(f.d->CmbTipDocCy, QStringLiteral("01"));
    QTest::keyClicks(f.d->TxtNumDocCy, QStringLiteral("a1b2"));
    EXPECT_EQ(f.d->TxtNumDocCy->text(), QStringLiteral("12"));
    // A birth date that is no date is dropped when the field is left.
    f.d->mkeFecNacCy->setText(QStringLiteral("31021990"));
    QFocusEvent salida(QEvent::FocusOut);
    QApplication::sendEvent(f.d->mkeFecNacCy, &salida);
    EXPECT_EQ(f.d->mkeFecNacCy->displayText(), QStringLiteral("__/__/____"));
    Formulario::elegir(f.d->cboPais, QStringLiteral("9589"));
    // Choosing a country fills its name label.
    EXPECT_FALSE(f.d->lblNomPais->text().isEmpty());
    Formulario::elegir(f.d->cbTipDocNoDom, QStringLiteral("01"));
    // Document types 01 and 03 leave the birth date without forced disabling, unlike type 02 in
    // the loading test.
    EXPECT_FALSE(f.d->mebFecNac->testAttribute(Qt::WA_ForceDisabled));
    Formulario::elegir(f.d->cbTipDocNoDom, QStringLiteral("03"));
    EXPECT_FALSE(f.d->mebFecNac->testAttribute(Qt::WA_ForceDisabled));
}

TEST(Frm582, salirConCambiosPregunta) {
    Formulario f;
    f.abrir();
    f.d->show();
    // A number put in the status bar so the test can see leaving clear it.
    f.barra.setNumdoc(QStringLiteral("X"));
    f.d->MkePeriodo->setText(QStringLiteral("2014"));
    // Set by hand so leaving has a change to ask about.
    f.d->Modificado = true;
    f.mensajes.respuestas = {Respuesta::No};
    f.d->CmdCancelar->click();
    EXPECT_EQ(f.mensajes.textos(),
              QStringList{"¿El formulario ha sido modificado, desea guardar los cambios?"});
    EXPECT_FALSE(f.d->isVisible());
    // Leaving clears the number and the year in the status bar but keeps the form code "4817".
    EXPECT_EQ(f.barra.numdoc(), QString());
    EXPECT_EQ(f.barra.periodo_ejercicio(), QString());
    EXPECT_EQ(f.barra.formulario(), QStringLiteral("4817"));
}

TEST(Frm582, unClicEnElEjercicioVacioEmpiezaPorSuPrimeraPosicion) {
    Formulario f;
    f.abrir();
    f.d->show();
    // Clicks near the right end of the empty year field; the cursor is expected at position 0, so
    // typing "2016" fills the field from its start.
    QTest::mouseClick(f.d->MkePeriodo, Qt::LeftButton, {}, QPoint(f.d->MkePeriodo->width() - 4, 5));
    // Lets the form handle the click's events before the cursor is read.
    QApplication::processEvents();
    EXPECT_EQ(f.d->MkePeriodo->cursorPosition(), 0);
    QTest::keyClicks(f.d->MkePeriodo, QStringLiteral("2016"));
    EXPECT_EQ(f.d->MkePeriodo->displayText(), QStringLiteral("2016"));
}

TEST(Frm582, lasCajasDeSoloLecturaMuestranSuBordeEntero) {
    Formulario f;
    f.abrir();
    // Tabs 1 and 3 are shown and visited so their labels are laid out before their borders are
    // checked.
    f.d->SSTab1->setTabVisible(3, true);
    f.d->show();
    for (int pestana : {1, 3}) {
        f.d->SSTab1->setTabEnabled(pestana, true);
        f.d->SSTab1->setCurrentIndex(pestana);
        QApplication::processEvents();
    }
    // Gives the country label text before its border is checked.
    f.d->lblNomPais->setText(QStringLiteral("KORVALIA"));
    for (QLabel* l : {f.d->lblNumTrab, f.d->lblNomPais}) {
        SCOPED_TRACE(l->objectName().toStdString());
        EXPECT_TRUE(bordeCompleto(l));
    }
}

TEST(Frm582, todasLasPestanasSeVenAlAbrir) {
    Formulario f;
    f.abrir();
    // Tab 3 is made visible so every tab counted below has a rectangle on the bar.
    f.d->SSTab1->setTabVisible(3, true);
    f.d->show();
    QApplication::processEvents();
    QTabBar* barra = f.d->SSTab1->tabBar();
    for (int i = 0; i < f.d->SSTab1->count(); ++i) {
        SCOPED_TRACE(i);
        const QRect r = barra->tabRect(i);
        // Each tab must start inside the bar, end within its width, and have its right edge fall
        // inside the form.
        EXPECT_GE(r.left(), 0);
        EXPECT_LE(r.right(), barra->width());
        EXPECT_LE(barra->mapTo(f.d.get(), r.topRight()).x(), f.d->width());
    }
}
