/*
 * Drives the property dialog through its real controls on an active window, using keystrokes,
 * clicks, focus moves and emitted list choices. It checks the controls' states, the messages
 * recorded by the session, and the rows left in TMPF4817DET. Each test builds its own Dialogo, so
 * tables and session start fresh. Parameterised suites cover engines, stored rows and greyed-out
 * fields.
 */
#include "FrmDetPred.h"
#include "BordePrueba.h"
#include "PrediosPrueba.h"
#include "ReglasDeclaracion.h"
#include "UbigeoKVT.h"
#include "frmubigeo.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace kvt;

namespace {

struct Dialogo : PrediosPrueba {
    // The exercise is moved to 2020, and the expectations below take its rate to be 3.618.
    // Messages recorded while setting up are cleared, so each test sees only its own.
    explicit Dialogo(Motor motor = Motor::SQLite) : PrediosPrueba(motor) {
        if (!sinServidor().isEmpty()) return;
        referencias();
        decl.ejercicio = QStringLiteral("2020"); // rate 3.618
        mensajes.limpiar();
    }
    // The dialog is shown non-modally and the test waits until it is active, because focus-driven
    // behaviour (formatting on focus-out, hints) needs an active window. `periodo` is passed as
    // the declaration's year field, so tests can see whether the dialog disables it.
    std::unique_ptr<FrmDetPred> abrir(const QVariantList& fila = {}) {
        auto d = std::make_unique<FrmDetPred>(sesion, decl, fila, nullptr, &periodo);
        d->show();
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d.get()));
        return d;
    }
    // `activated` is emitted by hand because setCurrentIndex does not emit it, while a user's
    // choice does. A code no item has fails the test instead of leaving the previous choice
    // selected.
    static void elegir(QComboBox* c, const QString& codigo, int caracteres = 2) {
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).left(caracteres).trimmed() == codigo) {
                c->setCurrentIndex(i);
                emit c->activated(i);
                return;
            }
        ADD_FAILURE() << "no item " << codigo.toStdString();
    }
    // Focus comes first, so moving it away later triggers the field's focus-out handling.
    static void teclear(QLineEdit* t, const QString& texto) {
        t->setFocus();
        QTest::keyClicks(t, texto);
    }
    // A complete home-country property typed through the controls.
    static void llenar(FrmDetPred& d) {
        teclear(d.TxtValor[106], QStringLiteral("010101"));
        elegir(d.cbocasilla[109], QStringLiteral("01"));
        teclear(d.TxtValor[110], QStringLiteral("los pinos"));
        teclear(d.TxtValor[111], QStringLiteral("12"));
        d.SSTab1->setCurrentIndex(1);
        elegir(d.cmbTipoPredio, QStringLiteral("01"));
        teclear(d.MkePeriodo, QStringLiteral("2010"));
        elegir(d.CmbFormaAdq, QStringLiteral("01"));
        d.lstTipPer->item(0)->setCheckState(Qt::Checked);
        teclear(d.TxtValorSol, QStringLiteral("250000"));
        teclear(d.TxtArea, QStringLiteral("90.5"));
        d.CmdSalir->setFocus();
    }
    QLineEdit periodo;
};

} // namespace

// A new property starts at home, with a share of 100.00, commercial use No, ownership Yes but
// hidden, dollars disabled and the 2020 rate. The session's EjercicioActual takes the
// declaration's year.
TEST(FrmDetPred, nuevoPredioConSusValoresIniciales) {
    Dialogo f;
    auto d = f.abrir();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Detalle de Vavizor"));
    EXPECT_EQ(d->cboPais->currentText().left(4), QStringLiteral("9589"));
    EXPECT_EQ(d->lblPais->text(), QStringLiteral("OMBRELIA"));
    EXPECT_EQ(d->TxtPorcPart->text(), QStringLiteral("100.00"));
    EXPECT_TRUE(d->OptUsoComercial[0]->isChecked());
    EXPECT_TRUE(d->OptPerRepr[1]->isChecked());
    EXPECT_TRUE(d->FrmPerRepr->isHidden());
    EXPECT_FALSE(d->TxtValorDol->isEnabled());
    EXPECT_TRUE(d->TxtValorSol->isEnabled());
    EXPECT_EQ(d->TxtTipoCamb->text(), QStringLiteral("3.618"));
    EXPECT_EQ(f.sesion.EjercicioActual, QStringLiteral("2020"));
    EXPECT_EQ(d->lstTipPer->count(), 8);
    EXPECT_EQ(d->lstTipPer->item(7)->text(), QStringLiteral("OTROS"));
    EXPECT_TRUE(d->TxtUsoPredio->isHidden());
    EXPECT_FALSE(d->modificado());
    EXPECT_TRUE(d->cboPais->isEnabled());
}

// A representative sees the ownership choice. For declarant type "05" it is forced to No and
// disabled, even though column 26 of the row holds "1".
TEST(FrmDetPred, elRepresentanteVeLaPertenenciaYElTipo05LaFijaEnNo) {
    Dialogo f;
    f.decl.representaSi = true;
    f.decl.representaNo = false;
    {
        auto d = f.abrir();
        EXPECT_FALSE(d->FrmPerRepr->isHidden());
        EXPECT_TRUE(d->OptPerRepr[1]->isEnabled());
    }
    f.decl.tipoDeclarante = QStringLiteral("05");
    QVariantList fila(27);
    fila[1] = QStringLiteral("9589");
    fila[26] = QStringLiteral("1");
    f.sesion.ModoPredio = QStringLiteral("1");
    auto d = f.abrir(fila);
    EXPECT_TRUE(d->OptPerRepr[0]->isChecked());
    EXPECT_FALSE(d->OptPerRepr[1]->isEnabled());
    EXPECT_FALSE(d->FrmPerRepr->isEnabled());
}

// A non-domiciled declarant (domicile "2") who represents nobody cannot change the country,
// whether the property is new or modified.
TEST(FrmDetPred, noDomiciliadoSinRepresentarNoCambiaElPais) {
    Dialogo f;
    f.decl.domicilio = QStringLiteral("2");
    for (const char* modo : {"0", "1"}) {
        f.sesion.ModoPredio = QString::fromLatin1(modo);
        QVariantList fila(27);
        fila[1] = QStringLiteral("9589");
        auto d = f.abrir(fila);
        EXPECT_FALSE(d->cboPais->isEnabled()) << modo;
    }
}

// Going abroad empties the ubigeo, address, road type and soles, makes the address read-only and
// shows no message. Then 1000 dollars at 3.618 show 3,618.00 in soles, and clearing the dollars
// clears the soles. Coming back home empties both amounts.
TEST(FrmDetPred, alExtranjeroYDeVuelta) {
    Dialogo f;
    auto d = f.abrir();
    Dialogo::teclear(d->TxtValor[106], QStringLiteral("010101"));
    Dialogo::teclear(d->TxtValor[111], QStringLiteral("12"));
    Dialogo::elegir(d->cbocasilla[109], QStringLiteral("01"));
    Dialogo::teclear(d->TxtValorSol, QStringLiteral("500"));
    d->CmdSalir->setFocus();
    EXPECT_FALSE(d->lblDesUbi->text().isEmpty());
    EXPECT_EQ(d->TxtValorSol->text(), QStringLiteral("500.00"));

    Dialogo::elegir(d->cboPais, QStringLiteral("9245"), 4);
    EXPECT_EQ(d->lblPais->text(), QStringLiteral("KORVALIA"));
    EXPECT_TRUE(d->TxtValor[106]->text().isEmpty());
    EXPECT_TRUE(d->lblDesUbi->text().isEmpty());
    EXPECT_TRUE(d->TxtValor[111]->text().isEmpty());
    EXPECT_EQ(d->cbocasilla[109]->currentIndex(), 0);
    EXPECT_TRUE(d->TxtValor[111]->isReadOnly());
    EXPECT_FALSE(d->TxtValorSol->isEnabled());
    EXPECT_TRUE(d->TxtValorSol->text().isEmpty());
    EXPECT_TRUE(d->modificado());
    EXPECT_TRUE(f.mensajes.entradas.empty()) << f.mensajes.ultimo().toStdString();

    Dialogo::teclear(d->TxtValorDol, QStringLiteral("1000"));
    EXPECT_EQ(d->TxtValorSol->text(), QStringLiteral("3,618.00"));
    d->TxtValorDol->clear();
    EXPECT_TRUE(d->TxtValorSol->text().isEmpty());
    Dialogo::teclear(d->TxtValorDol, QStringLiteral("10"));

    Dialogo::elegir(d->cboPais, QStringLiteral("9589"), 4);
    EXPECT_TRUE(d->TxtValorDol->text().isEmpty());
    EXPECT_TRUE(d->TxtValorSol->text().isEmpty());
    EXPECT_TRUE(d->TxtValorSol->isEnabled());
    EXPECT_FALSE(d->TxtValor[111]->isReadOnly());
}

// Form "02" empties and locks the share, and "08" unlocks it at 100.00 and shows its detail field.
// A typed "ñ" is refused there. Leaving "08" hides and empties the detail, and the eighth use
// shows and clears its own detail in the same way.
TEST(FrmDetPred, formaDeAdquisicionYUsosMuestranSusDetalles) {
    Dialogo f;
    auto d = f.abrir();
    d->SSTab1->setCurrentIndex(1);
    Dialogo::elegir(d->CmbFormaAdq, QStringLiteral("02"));
    EXPECT_TRUE(d->TxtPorcPart->text().isEmpty());
    EXPECT_TRUE(d->TxtPorcPart->isReadOnly());
    Dialogo::elegir(d->CmbFormaAdq, QStringLiteral("08"));
    EXPECT_FALSE(d->TxtPorcPart->isReadOnly());
    EXPECT_EQ(d->TxtPorcPart->text(), QStringLiteral("100.00"));
    EXPECT_TRUE(d->TxtFormaAdq->isVisible());
    Dialogo::teclear(d->TxtFormaAdq, QStringLiteral("Permuta "));
    QKeyEvent enne(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ñ"));
    QApplication::sendEvent(d->TxtFormaAdq, &enne);
    EXPECT_EQ(d->TxtFormaAdq->text(), QStringLiteral("Permuta "));
    Dialogo::elegir(d->CmbFormaAdq, QStringLiteral("01"));
    EXPECT_FALSE(d->TxtFormaAdq->isVisible());
    EXPECT_TRUE(d->TxtFormaAdq->text().isEmpty());

    d->lstTipPer->item(7)->setCheckState(Qt::Checked);
    EXPECT_TRUE(d->TxtUsoPredio->isVisible());
    Dialogo::teclear(d->TxtUsoPredio, QStringLiteral("TALLER"));
    d->lstTipPer->item(7)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(d->TxtUsoPredio->isVisible());
    EXPECT_TRUE(d->TxtUsoPredio->text().isEmpty());
}

// A share above 100 is capped while typing. Soles keep at most 12 digits, are shown with thousands
// separators after focus leaves and without them on focus-in, and stray characters are dropped as
// typed: "12.3.4a5" becomes "12.345".
TEST(FrmDetPred, camposNumericos) {
    Dialogo f;
    auto d = f.abrir();
    d->SSTab1->setCurrentIndex(1);
    d->TxtPorcPart->clear();
    Dialogo::teclear(d->TxtPorcPart, QStringLiteral("150"));
    EXPECT_EQ(d->TxtPorcPart->text(), QStringLiteral("100.00"));
    d->TxtPorcPart->clear();
    Dialogo::teclear(d->TxtPorcPart, QStringLiteral("100"));
    d->CmdSalir->setFocus();
    EXPECT_EQ(d->TxtPorcPart->text(), QStringLiteral("100.00"));

    Dialogo::teclear(d->TxtValorSol, QStringLiteral("1234567890123"));
    EXPECT_EQ(d->TxtValorSol->text(), QStringLiteral("123456789012"));
    d->CmdSalir->setFocus();
    EXPECT_EQ(d->TxtValorSol->text(), QStringLiteral("123,456,789,012.00"));
    d->TxtValorSol->setFocus();
    EXPECT_EQ(d->TxtValorSol->text(), QStringLiteral("123456789012.00"));
    d->TxtValorSol->clear();
    Dialogo::teclear(d->TxtValorSol, QStringLiteral("12.3.4a5"));
    EXPECT_EQ(d->TxtValorSol->text(), QStringLiteral("12.345"));
}

// The whole road of a new property through the controls, on either engine.
class DialogoMotores : public ::testing::TestWithParam<Motor> {};
KVT_EN_MOTORES(DialogoMotores);

// The whole path for a new property: the dialog closes and the declaration's year field is
// disabled. Stored row: number 1, upper-cased road name, amounts in edit format, use flags
// "10000000" for the first of eight uses, and the year's rate.
TEST_P(DialogoMotores, aceptarGuardaYCierraYFijaElEjercicio) {
    Dialogo f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    auto d = f.abrir();
    // Each list in the order its reference rows were written.
    ASSERT_GT(d->cmbTipoPredio->count(), 1);
    EXPECT_EQ(d->cmbTipoPredio->itemText(0).left(2), QStringLiteral("01"));
    Dialogo::llenar(*d);
    EXPECT_TRUE(d->CmdAceptar_Click()) << f.mensajes.ultimo().toStdString();
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(f.periodo.isEnabled());
    auto fila = f.sesion.BaseDatos.fila(QStringLiteral("SELECT * FROM TMPF4817DET"));
    ASSERT_TRUE(fila.has_value());
    EXPECT_EQ(fila->value("correl_pred").toInt(), 1);
    EXPECT_EQ(fila->value("des_via").toString(), QStringLiteral("LOS PINOS"));
    EXPECT_EQ(fila->value("mto_valor_sol").toString(), QStringLiteral("250000.00"));
    EXPECT_EQ(fila->value("num_metros_pred").toString(), QStringLiteral("90.50"));
    EXPECT_EQ(fila->value("uso_predio").toString(), QStringLiteral("10000000"));
    EXPECT_EQ(fila->value("tipo_cambio").toString(), QStringLiteral("3.618"));
}

// Column 21 ("4") gives the property number. The stored rate 3.000 is replaced by the year's
// 3.618, and the soles are recomputed from 1000 dollars to 3,618.00. Loading the row does not
// count as a change, and accepting stores 3618.00 under number 4.
TEST(FrmDetPred, modificarCargaLaFilaConElTipoDeCambioDelEjercicio) {
    Dialogo f;
    f.sesion.ModoPredio = QStringLiteral("1");
    f.sesion.ModoAccion = 1;
    const QVariantList fila{"02",       "9245",  "",        "",  "",      "",       "",   "",      "",
                            "",         "",      "",        "",  "",      "2005",   "08", "50.00", "01000001",
                            "3,000.00", "3.000", "1000.00", "4", "CANJE", "TALLER", "1",  "75.00", "1"};
    auto d = f.abrir(fila);
    EXPECT_EQ(d->lblPais->text(), QStringLiteral("KORVALIA"));
    EXPECT_EQ(d->cmbTipoPredio->currentText().left(2), QStringLiteral("02"));
    EXPECT_EQ(d->CmbFormaAdq->currentText().left(2), QStringLiteral("08"));
    EXPECT_EQ(d->TxtFormaAdq->text(), QStringLiteral("CANJE"));
    EXPECT_EQ(d->TxtPorcPart->text(), QStringLiteral("50.00"));
    EXPECT_EQ(d->lstTipPer->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(d->lstTipPer->item(7)->checkState(), Qt::Checked);
    EXPECT_EQ(d->lstTipPer->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(d->TxtUsoPredio->text(), QStringLiteral("TALLER"));
    EXPECT_EQ(d->TxtTipoCamb->text(), QStringLiteral("3.618"));
    EXPECT_EQ(d->TxtValorSol->text(), QStringLiteral("3,618.00"));
    EXPECT_TRUE(d->OptUsoComercial[1]->isChecked());
    EXPECT_FALSE(d->modificado());

    EXPECT_TRUE(d->CmdAceptar_Click()) << f.mensajes.ultimo().toStdString();
    EXPECT_TRUE(f.periodo.isEnabled()); // the declaration was opened for modification
    auto r = f.sesion.BaseDatos.fila(QStringLiteral("SELECT correl_pred, mto_valor_sol FROM TMPF4817DET"));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->value(0).toInt(), 4);
    EXPECT_EQ(r->value(1).toString(), QStringLiteral("3618.00"));
}

// Answering Yes to the save question runs the checks. Their failure is shown, yet the dialog still
// closes and stores nothing.
TEST(FrmDetPred, salirConCambiosPreguntaYCierraAunqueNoSeaValido) {
    Dialogo f;
    auto d = f.abrir();
    Dialogo::teclear(d->TxtValor[111], QStringLiteral("5"));
    f.mensajes.respuestas.push_back(Respuesta::Si);
    d->CmdSalir->click();
    EXPECT_FALSE(d->isVisible());
    ASSERT_EQ(f.mensajes.entradas.size(), 2u);
    EXPECT_EQ(f.mensajes.entradas[0].texto,
              QStringLiteral("¿Ha realizado modificaciones, desea guardar los cambios?"));
    EXPECT_EQ(f.mensajes.entradas[1].texto, QStringLiteral("Ingrese el ubigeo del predio."));
    EXPECT_EQ(f.contar(QStringLiteral("TMPF4817DET")), 0);
}

// A sent declaration opens read-only: Aceptar is hidden, fields are locked or greyed, and a key
// typed into a read-only field raises no question on leaving.
TEST(FrmDetPred, soloLecturaCierraSinPreguntar) {
    Dialogo f;
    f.sesion.EsEnviada = true;
    f.sesion.ModoPredio = QStringLiteral("1");
    QVariantList fila(27);
    fila[1] = QStringLiteral("9589");
    fila[2] = QStringLiteral("010101");
    auto d = f.abrir(fila);
    EXPECT_FALSE(d->CmdAceptar->isVisible());
    EXPECT_FALSE(d->cboPais->isEnabled());
    EXPECT_TRUE(d->TxtValor[111]->isReadOnly());
    EXPECT_FALSE(d->MkePeriodo->isEnabled());
    EXPECT_EQ(colorDe(d->TxtValorSol), FrmDetPred::kGris);
    QTest::keyClicks(d->TxtValor[111], QStringLiteral("9"));
    d->CmdSalir->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(f.mensajes.entradas.empty());
}

// The number field shows its hint while focused, and the hint disappears with the first tab.
// Typing normalises "s-n" to "SN" and drops the letter from "01a0101". The year 2021 is reported
// at once against the exercise 2020 and marks the dialog as changed.
TEST(FrmDetPred, pistasYAnhoTecleado) {
    Dialogo f;
    auto d = f.abrir();
    d->TxtValor[111]->setFocus();
    EXPECT_EQ(d->lblmensaje->text(), QStringLiteral("Debe consignar número, de no corresponder ingrese SN"));
    Dialogo::teclear(d->TxtValor[111], QStringLiteral("s-n"));
    EXPECT_EQ(d->TxtValor[111]->text(), QStringLiteral("SN"));
    Dialogo::teclear(d->TxtValor[106], QStringLiteral("01a0101"));
    EXPECT_EQ(d->TxtValor[106]->text(), QStringLiteral("010101"));
    EXPECT_TRUE(d->lblmensaje->text().isEmpty());
    d->SSTab1->setCurrentIndex(1);
    EXPECT_FALSE(d->lblmensaje->isVisible());
    Dialogo::teclear(d->MkePeriodo, QStringLiteral("2021"));
    EXPECT_EQ(
        f.mensajes.ultimo(),
        QStringLiteral("El año de adquisición debe ser menor o igual al ejercicio que se está declarando."));
    EXPECT_TRUE(d->modificado());
}

TEST(FrmDetPred, elSelectorDeUbigeoLlenaElCodigoYSuDescripcion) {
    Dialogo f;
    auto d = f.abrir();
    // Queued so it runs once the picker's modal loop has started; the click below blocks until the
    // picker closes.
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<frmubigeo*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        picker->UbigeoKVT1->setCodigoubigeo(QStringLiteral("010102"));
        picker->CmdOpciones[0]->click();
    });
    d->cmdUbicacion->click();
    EXPECT_EQ(d->TxtValor[106]->text(), QStringLiteral("010102"));
    EXPECT_FALSE(d->lblDesUbi->text().isEmpty());
    EXPECT_TRUE(d->modificado());

    // Abroad there is no geographic code to choose.
    Dialogo::elegir(d->cboPais, QStringLiteral("9245"), 4);
    d->cmdUbicacion->click();
    EXPECT_TRUE(d->TxtValor[106]->text().isEmpty());
}

// Each row is inserted as the working table holds it, opened through the grid query, and accepted
// unchanged. The table must then read back exactly as before, including codes the lists lack and a
// home row's own soles beside its dollars.
TEST(FrmDetPred, abrirYAceptarSinCambiosGuardaLaFilaTalComoEstaba) {
    // Rows as the working table holds them; a home property's row may carry dollars too
    // (packages bring such rows): its soles are its own, not the dollars' at the year's rate.
    const std::vector<std::pair<const char*, const char*>> casos = {
        {"local con dolares", "(3, '01', '01', '', '10000000', '', '0', '90.50', '2010', '100.00', '9589', '1000.00', "
                              "'3.618', '5000.00', '1', '010101', '', '', '01', 'LOS PINOS', '12', '', '', '', '', '', '')"},
        {"local", "(3, '01', '08', 'PERMUTA', '10000001', 'TALLER', '1', '90.50', '2010', '40.00', '9589', '', "
                  "'3.618', '250000.00', '0', '010101', '', '', '01', 'LOS PINOS', '12', '', '', '', '', '', '')"},
        {"extranjero", "(3, '02', '02', '', '01000000', '', '1', '75.00', '2005', '', '9245', '1000.00', '3.618', "
                       "'3618.00', '1', '', '', '', '', '', '', '', '', '', '', '', '')"},
        // Codes the lists do not offer (a package's, or dropped by an update) stay as they are.
        {"tipos que las listas no ofrecen", "(3, '07', '09', '', '10000000', '', '0', '90.50', '2010', '100.00', "
                                            "'9589', '', '3.618', '5000.00', '1', '010101', '99', 'CENTRO', '98', "
                                            "'LOS PINOS', '12', '', '', '', '', '', '')"},
        {"pais que la lista no ofrece", "(3, '02', '01', '', '01000000', '', '1', '75.00', '2005', '100.00', "
                                        "'1234', '1000.00', '3.618', '3618.00', '1', '', '', '', '', '', '', '', "
                                        "'', '', '', '', '')"},
    };
    for (const auto& [nombre, valores] : casos) {
        SCOPED_TRACE(nombre);
        Dialogo f;
        f.sesion.ModoPredio = QStringLiteral("1");
        f.sql(QStringLiteral("INSERT INTO TMPF4817DET (correl_pred, tipo_predio, forma_adq, des_forma_adq, uso_predio, "
                             "des_uso_predio, ind_uso_pred, num_metros_pred, anho_adq, porc_part, cod_pais, "
                             "mto_valor_dol, tipo_cambio, mto_valor_sol, ind_per_repr, cod_ubigeo, tip_zona, des_zona, "
                             "tip_via, des_via, numero, kilometro, manzana, interior, departamento, lote, referencia) "
                             "VALUES ") +
              QString::fromLatin1(valores));
        const auto leer = [&f](const QString& sentencia) {
            const auto r = f.sesion.BaseDatos.fila(sentencia);
            QVariantList v;
            for (int i = 0; r && i < r->count(); ++i)
                v << r->value(i);
            return v;
        };
        const QVariantList antes = leer(QStringLiteral("SELECT * FROM TMPF4817DET"));
        auto d = f.abrir(leer(sentenciaGrillaPredios()));
        EXPECT_FALSE(d->modificado());
        EXPECT_TRUE(d->CmdAceptar_Click()) << f.mensajes.ultimo().toStdString();
        EXPECT_EQ(leer(QStringLiteral("SELECT * FROM TMPF4817DET")), antes);
    }
}

// Opening a stored property, walking through every field and both tabs, and leaving asks nothing
// and stores nothing: only a value the user changes counts.
class AbrirYSalir : public ::testing::TestWithParam<int> {};

// Tabbing 30 times through each tab and back over a stored row (home, foreign, or home with an
// unknown ubigeo) must not count as a change. Leaving then asks nothing and stores nothing.
TEST_P(AbrirYSalir, sinCambiosNoPregunta) {
    Dialogo f;
    f.sesion.ModoPredio = QStringLiteral("1");
    f.sesion.ModoAccion = 1;
    const QVariantList local{"01",      "9589",  "010101", "01",   "CENTRO", "01",      "LIMA", "12",  "",
                             "",        "A",     "",       "",     "PARQUE", "2005",    "01",   "50.00",
                             "1000000", "3,000.00", "3.000", "",   "2",      "",        "",     "0",
                             "75.00",   "1"};
    const QVariantList extranjero{"02",       "9245",  "",        "",  "",      "",       "",   "",      "",
                                  "",         "",      "",        "",  "",      "2005",   "08", "50.00", "01000001",
                                  "3,000.00", "3.000", "1000.00", "4", "CANJE", "TALLER", "1",  "75.00", "1"};
    // A home property whose geographic code the list does not have (a package's).
    QVariantList sinUbigeo = local;
    sinUbigeo[2] = QStringLiteral("999999");
    auto d = f.abrir(std::vector<QVariantList>{local, extranjero, sinUbigeo}.at(GetParam()));
    for (int pestana : {0, 1, 0}) {
        d->SSTab1->setCurrentIndex(pestana);
        for (int i = 0; i < 30; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_FALSE(d->modificado());
    d->CmdSalir->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(f.mensajes.entradas.empty()) << f.mensajes.ultimo().toStdString();
    EXPECT_FALSE(d->guardado());
}

INSTANTIATE_TEST_SUITE_P(FrmDetPred, AbrirYSalir, ::testing::Values(0, 1, 2));

// A click on an item's text toggles its box, a second click clears it, and a click on the box
// itself toggles it only once. Space toggles the current item, and ticking the eighth shows its
// detail field without touching the other ticks.
TEST(FrmDetPred, unClicEnElUsoOEspacioMarcanSuCasilla) {
    Dialogo f;
    auto d = f.abrir();
    d->SSTab1->setCurrentIndex(1);
    QListWidget* l = d->lstTipPer;
    const auto centroDelTexto = [l](int fila) {
        const QRect r = l->visualItemRect(l->item(fila));
        return QPoint(r.left() + r.width() / 2, r.center().y());
    };
    const auto casilla = [l](int fila) {
        QStyleOptionViewItem opt;
        opt.initFrom(l->viewport());
        opt.rect = l->visualItemRect(l->item(fila));
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        return l->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, l).center();
    };
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, centroDelTexto(2));
    EXPECT_EQ(l->item(2)->checkState(), Qt::Checked);
    EXPECT_TRUE(d->modificado());
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, centroDelTexto(2));
    EXPECT_EQ(l->item(2)->checkState(), Qt::Unchecked);
    // The box itself still toggles once.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, casilla(3));
    EXPECT_EQ(l->item(3)->checkState(), Qt::Checked);
    // Space on the current use; the 8th shows its detail field.
    l->setFocus();
    l->setCurrentRow(7);
    QTest::keyClick(l, Qt::Key_Space);
    EXPECT_EQ(l->item(7)->checkState(), Qt::Checked);
    EXPECT_TRUE(d->TxtUsoPredio->isVisible());
    QTest::keyClick(l, Qt::Key_Space);
    EXPECT_EQ(l->item(7)->checkState(), Qt::Unchecked);
    EXPECT_EQ(l->item(3)->checkState(), Qt::Checked);
}

// A year without an exchange rate is reported as soon as a country abroad is chosen; the years
// after the module's own rates have the family's.
TEST(FrmDetPred, sinTipoDeCambioLoDiceAlElegirUnPaisExtranjero) {
    // 2001 has no rate, so choosing the foreign country gives exactly one message, and returning
    // home adds none. 2022 and 2024 give no message.
    struct Caso {
        const char* ejercicio;
        bool aviso;
    };
    for (const Caso& c : {Caso{"2001", true}, Caso{"2022", false}, Caso{"2024", false}}) {
        SCOPED_TRACE(c.ejercicio);
        Dialogo f;
        f.decl.ejercicio = QString::fromLatin1(c.ejercicio);
        auto d = f.abrir();
        EXPECT_TRUE(f.mensajes.entradas.empty());
        Dialogo::elegir(d->cboPais, QStringLiteral("9245"), 4);
        EXPECT_EQ(f.mensajes.textos(), c.aviso ? QStringList{kMsgSinTipoCambio} : QStringList{});
        Dialogo::elegir(d->cboPais, QStringLiteral("9589"), 4);
        EXPECT_EQ(f.mensajes.entradas.size(), c.aviso ? 1u : 0u);
    }
}

// With the family's longest names in every box, each control lies whole inside its tab, each box
// shows its text whole, and the fields are found by the labels beside them.
TEST(FrmDetPred, todoCabeEnSuPestanaYCadaCampoTieneSuEtiqueta) {
    // Uses the family's longest ubigeo description and type names, and then a third country, so
    // the widest texts are in place. Every visible direct child must lie inside its tab page, and
    // every framed label must fit its text and show its whole border.
    Dialogo f;
    auto d = f.abrir();
    EXPECT_EQ(d->cboPais->accessibleName(), QStringLiteral("País:"));
    EXPECT_EQ(d->TxtValor[106]->accessibleName(), QStringLiteral("Ubigeo:"));
    for (auto* l : d->findChildren<QLabel*>())
        if (l->buddy() == d->TxtValor[106]) EXPECT_EQ(l->text(), QStringLiteral("Ubigeo:"));
    Dialogo::teclear(d->TxtValor[106], QStringLiteral("050203"));
    d->TxtValor[108]->setFocus();
    Dialogo::elegir(d->cbocasilla[107], QStringLiteral("05"));
    Dialogo::elegir(d->cbocasilla[109], QStringLiteral("10"));
    ASSERT_FALSE(d->lblDesUbi->text().isEmpty());
    QApplication::processEvents();
    const auto revisar = [&] {
        QWidget* pagina = d->SSTab1->currentWidget();
        for (QWidget* w : pagina->findChildren<QWidget*>()) {
            if (!w->isVisible() || w->parentWidget() != pagina) continue;
            SCOPED_TRACE(w->objectName().toStdString() + " " + w->accessibleName().toStdString());
            EXPECT_TRUE(pagina->rect().contains(w->geometry())) << w->geometry().right();
            if (auto* l = qobject_cast<QLabel*>(w); l && l->frameShape() != QFrame::NoFrame) {
                EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text()))
                    << l->text().toStdString();
                EXPECT_TRUE(bordeCompleto(l));
            }
        }
    };
    revisar();
    Dialogo::elegir(d->cboPais, QStringLiteral("9612"), 4);
    QApplication::processEvents();
    revisar();
    d->SSTab1->setCurrentIndex(1);
    QApplication::processEvents();
    revisar();
}

// A field the dialog greys out takes no keys: Tab, Shift+Tab and Enter pass it by.
struct CasoGris {
    // `preparar` sets the dialog state, and `desde` gets focus before `tecla` with `mods` is
    // pressed. Focus must then land on `hasta`, skipping the greyed-out field between them.
    const char* nombre;
    std::function<void(FrmDetPred&)> preparar;
    std::function<QWidget*(FrmDetPred&)> desde;
    Qt::Key tecla;
    Qt::KeyboardModifiers mods;
    std::function<QWidget*(FrmDetPred&)> hasta;
};

class CamposGrises : public ::testing::TestWithParam<CasoGris> {};

TEST_P(CamposGrises, NoRecibenElFoco) {
    const CasoGris& c = GetParam();
    Dialogo f;
    auto d = f.abrir();
    c.preparar(*d);
    QWidget* desde = c.desde(*d);
    desde->setFocus();
    ASSERT_TRUE(desde->hasFocus());
    QTest::keyClick(desde, c.tecla, c.mods);
    EXPECT_EQ(QApplication::focusWidget(), c.hasta(*d))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
}

// Share locked by form "02" (both directions), share unlocked again after "02" then "01", dollars
// skipped at home with Enter, the whole address skipped abroad, and soles skipped abroad with
// Enter.
INSTANTIATE_TEST_SUITE_P(
    Casos, CamposGrises,
    ::testing::Values(
        CasoGris{"ParticipacionDeUnaHerenciaConTab",
                 [](FrmDetPred& d) {
                     d.SSTab1->setCurrentIndex(1);
                     Dialogo::elegir(d.CmbFormaAdq, QStringLiteral("02"));
                 },
                 [](FrmDetPred& d) -> QWidget* { return d.lstTipPer; }, Qt::Key_Tab, Qt::NoModifier,
                 [](FrmDetPred& d) -> QWidget* { return d.TxtValorSol; }},
        CasoGris{"ParticipacionDeUnaHerenciaHaciaAtras",
                 [](FrmDetPred& d) {
                     d.SSTab1->setCurrentIndex(1);
                     Dialogo::elegir(d.CmbFormaAdq, QStringLiteral("02"));
                 },
                 [](FrmDetPred& d) -> QWidget* { return d.TxtValorSol; }, Qt::Key_Backtab, Qt::ShiftModifier,
                 [](FrmDetPred& d) -> QWidget* { return d.lstTipPer; }},
        CasoGris{"ParticipacionDeUnaCompra",
                 [](FrmDetPred& d) {
                     d.SSTab1->setCurrentIndex(1);
                     Dialogo::elegir(d.CmbFormaAdq, QStringLiteral("02"));
                     Dialogo::elegir(d.CmbFormaAdq, QStringLiteral("01"));
                 },
                 [](FrmDetPred& d) -> QWidget* { return d.lstTipPer; }, Qt::Key_Tab, Qt::NoModifier,
                 [](FrmDetPred& d) -> QWidget* { return d.TxtPorcPart; }},
        CasoGris{"DolaresDeUnPredioLocalConEnter",
                 [](FrmDetPred& d) { d.SSTab1->setCurrentIndex(1); },
                 [](FrmDetPred& d) -> QWidget* { return d.TxtValorSol; }, Qt::Key_Return, Qt::NoModifier,
                 [](FrmDetPred& d) -> QWidget* { return d.TxtArea; }},
        CasoGris{"DireccionDeUnPredioExtranjero",
                 [](FrmDetPred& d) { Dialogo::elegir(d.cboPais, QStringLiteral("9245"), 4); },
                 [](FrmDetPred& d) -> QWidget* { return d.cmdUbicacion; }, Qt::Key_Tab, Qt::NoModifier,
                 [](FrmDetPred& d) -> QWidget* { return d.CmdAceptar; }},
        CasoGris{"SolesDeUnPredioExtranjeroConEnter",
                 [](FrmDetPred& d) {
                     Dialogo::elegir(d.cboPais, QStringLiteral("9245"), 4);
                     d.SSTab1->setCurrentIndex(1);
                 },
                 [](FrmDetPred& d) -> QWidget* { return d.TxtPorcPart; }, Qt::Key_Return, Qt::NoModifier,
                 [](FrmDetPred& d) -> QWidget* { return d.TxtValorDol; }}),
    [](const auto& i) { return std::string(i.param.nombre); });

// Each tab has its Alt letter, reached from a field of the other tab.
TEST(PestanasDelPredio, SeEligenConSuLetra) {
    // Alt+C from the country field brings forward the second tab and puts focus on one of its
    // fields; Alt+P from there returns to the first tab.
    Dialogo f;
    auto d = f.abrir();
    d->cboPais->setFocus();
    QTest::keyClick(d->cboPais, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(d->SSTab1->currentIndex(), 1);
    QWidget* campo = QApplication::focusWidget();
    ASSERT_TRUE(campo && d->SSTab1->widget(1)->isAncestorOf(campo));
    QTest::keyClick(campo, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(d->SSTab1->currentIndex(), 0);
}
