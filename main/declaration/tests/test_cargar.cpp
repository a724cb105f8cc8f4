/*
 * Tests how CargarDeclaracion fills an already built Frm582 from stored rows, and how
 * RellenarTablaTrabajo behaves when it fails. Carga adds declarant 12345678 of user PRUEBA, builds
 * the form in modification mode as registered or sent, and writes property rows to F4817DET or,
 * under a correl, to HF4817DET. predios() then reads back the work table TMPF4817DET. The tests
 * check each field, the frozen key, and that only the chosen declaration's properties reach the
 * work table. They also check read-only display of a sent declaration, a work table left unchanged
 * after a failing refill, and an exit prompt that follows only a stored property.
 */
#include "CargarDeclaracion.h"
#include "Fixture582.h"
#include "Frm582.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

struct Carga : Familia582 {
    // Status bar handed to each Frm582 the fixture builds.
    BarradeEstadoKVT barra;
    // Replaced by every call to abrir; the test reaches the form's widgets through it.
    std::unique_ptr<Frm582> d;

    explicit Carga(Motor m = Motor::SQLite) : Familia582(m) {
        // Same early stop as Familia582, so no declarant is written when there is no database.
        if (!sinServidor().isEmpty()) return;
        declarante(1, QStringLiteral("12345678"), QStringLiteral("PRUEBA"), QStringLiteral("PEREZ ROJAS LUIS"), 2,
                   QStringLiteral("PEREZ"), QStringLiteral("ROJAS"), QStringLiteral("LUIS"));
        // Messages go to the recorder, so tests can read their texts and queue answers in
        // respuestas.
        sesion.mensajes = &mensajes;
    }
    // The mode and the sent flag are set before the form is built, because the form receives the
    // session at construction.
    void abrir(bool enviada) {
        sesion.ModoAccion = 1;
        sesion.EsEnviada = enviada;
        d = std::make_unique<Frm582>(sesion, Componente{}, &barra);
    }
    // One property row of a declaration (h: the history twin with its correl).
    void det(const QString& periodo, int correlPred, const QString& correl = {}) {
        // An empty correl writes a registered row to F4817DET; otherwise the history table gets
        // the row under that correl, e.g. det("2014", 1, "001") writes correl '001', correl_pred
        // 1.
        if (correl.isEmpty())
            sql(QStringLiteral("INSERT INTO F4817DET (tip_doc_d, doc_id_d, periodo, formulario, correl_pred, "
                               "tipo_predio, cod_pais, referencia) VALUES (1, '12345678', ?, '4817', ?, '01', "
                               "'9589', 'REF')"),
                {periodo, correlPred});
        else
            sql(QStringLiteral("INSERT INTO HF4817DET (tip_doc_d, doc_id_d, periodo, formulario, correl, "
                               "correl_pred, tipo_predio, cod_pais) VALUES (1, '12345678', ?, '4817', ?, ?, "
                               "'01', '9589')"),
                {periodo, correl, correlPred});
    }
    // correl_pred values of the work table in ascending order, so a test compares them as a plain
    // list such as {1, 2}.
    QList<int> predios() {
        QList<int> r;
        QSqlQuery q = sesion.BaseDatos.consultar(QStringLiteral("SELECT correl_pred FROM TMPF4817DET ORDER BY 1"));
        while (q.next())
            r << q.value(0).toInt();
        return r;
    }
};

// Key of declarant 1/12345678; the fourth value is true exactly when a correl is given, e.g.
// clave("2014", "002") gives {1, "12345678", "2014", true, "002", "87654321"}, and the last value
// is what the sent test expects in TxtControl.
ClaveDeclaracion clave(const QString& periodo, const QString& correl = {}) {
    return {1, QStringLiteral("12345678"), periodo, !correl.isEmpty(), correl, QStringLiteral("87654321")};
}

} // namespace

// GetParam() gives each test the Motor its fixture is built on.
class CargarDeclaracionMotores : public ::testing::TestWithParam<Motor> {};
KVT_EN_MOTORES(CargarDeclaracionMotores);

TEST_P(CargarDeclaracionMotores, unaRegistradaLlenaCadaCampoCongelaLaClaveYSoloSusPredios) {
    Carga f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    const QString periodo = QStringLiteral("2016");
    f.sql(QStringLiteral("INSERT INTO F4817CAB (tip_doc_d, doc_id_d, periodo, formulario, ind_tip_decl, ind_domic, "
                         "ind_represent) VALUES (1, '12345678', ?, '4817', '02', '2', '1')"),
          {periodo});
    // The spouse number is stored with a trailing blank and the date as 1980-05-17; the form is
    // expected to show "87654321" and 17/05/1980.
    f.sql(QStringLiteral("INSERT INTO F4817COMP (tip_doc_d, doc_id_d, periodo, formulario, tip_doc_cy, doc_id_cy, "
                         "des_apepat_cy, des_apemat_cy, des_nombres_cy, fec_nac_cy) VALUES (1, '12345678', ?, "
                         "'4817', '1', '87654321 ', 'GARCIA', 'LOPEZ', 'ANA MARIA', '1980-05-17')"),
          {periodo});
    // Document type '02' of the non-domiciled row is checked further down as a value the list no
    // longer offers.
    f.sql(QStringLiteral("INSERT INTO F4817NODOM (tip_doc_d, doc_id_d, periodo, formulario, cod_pais, tip_dir_legal, "
                         "des_dir_legal, tip_doc_nodom, doc_id_nodom, fec_nac) VALUES (1, '12345678', ?, '4817', "
                         "'9589', '03', 'CALLE 5 NRO 10', '02', 'X123', '1970-01-02')"),
          {periodo});
    f.det(periodo, 1);
    f.det(periodo, 2);
    f.det(QStringLiteral("2017"), 5); // another year of the same declarant
    f.abrir(false);
    // A leftover work-table row; the result {1, 2} shows that loading replaces it rather than
    // adding to it.
    f.predio(9); // left by the declaration opened before
    CargarDeclaracion(*f.d, f.sesion, clave(periodo));

    Frm582& d = *f.d;
    EXPECT_TRUE(d.cmbTipDoc->currentText().startsWith(QStringLiteral("01")));
    EXPECT_TRUE(d.cmbNumDoc->currentText().startsWith(QStringLiteral("12345678")));
    EXPECT_EQ(d.MkePeriodo->text(), periodo);
    EXPECT_EQ(d.txtApePat->text(), QStringLiteral("PEREZ"));
    EXPECT_EQ(d.txtNombre->text(), QStringLiteral("LUIS"));
    // The key fields are disabled once a declaration is loaded, while CmbTipDecl stays editable
    // for a registered one.
    for (QWidget* w : std::initializer_list<QWidget*>{d.cmbTipDoc, d.cmbNumDoc, d.MkePeriodo})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(d.CmbTipDecl->currentText().startsWith(QStringLiteral("02")));
    EXPECT_TRUE(d.CmbDomicilio->currentText().startsWith(QStringLiteral("2")));
    EXPECT_TRUE(d.OptRepresent[1]->isChecked());
    EXPECT_TRUE(d.CmbTipDecl->isEnabled());

    // Tab 2 is enabled because a spouse row exists; the sent test, which has none, expects it
    // disabled.
    EXPECT_TRUE(d.SSTab1->isTabEnabled(2));
    EXPECT_TRUE(d.CmbTipDocCy->currentText().startsWith(QStringLiteral("01")));
    EXPECT_EQ(d.TxtNumDocCy->text(), QStringLiteral("87654321"));
    EXPECT_EQ(d.txtApellidoPatCy->text(), QStringLiteral("GARCIA"));
    EXPECT_EQ(d.txtApellidoMatCy->text(), QStringLiteral("LOPEZ"));
    EXPECT_EQ(d.TxtNombreCy->text(), QStringLiteral("ANA MARIA"));
    EXPECT_EQ(d.mkeFecNacCy->displayText(), QStringLiteral("17/05/1980"));

    // Year 2016 with domicile '2' makes the non-domiciled tab visible and enabled.
    EXPECT_TRUE(d.SSTab1->isTabVisible(3));
    EXPECT_TRUE(d.SSTab1->isTabEnabled(3));
    EXPECT_TRUE(d.cboPais->currentText().startsWith(QStringLiteral("9589")));
    EXPECT_TRUE(d.cboTipResid->currentText().startsWith(QStringLiteral("03")));
    EXPECT_EQ(d.txtNumDocNoDom->text(), QStringLiteral("X123"));
    EXPECT_EQ(d.txtDirRedLegal->text(), QStringLiteral("CALLE 5 NRO 10"));
    // Type "02" is no longer offered and takes no birth date, but the stored one is shown.
    EXPECT_EQ(d.cbTipDocNoDom->currentIndex(), -1);
    EXPECT_FALSE(d.mebFecNac->isEnabled());
    EXPECT_EQ(d.mebFecNac->displayText(), QStringLiteral("02/01/1970"));

    EXPECT_EQ(f.predios(), (QList<int>{1, 2}));
    // The copied rows keep the stored referencia and type, so the copy carries the columns and not
    // only the correls.
    EXPECT_EQ(f.contar(QStringLiteral("TMPF4817DET"), QStringLiteral("referencia = 'REF' AND tipo_predio = '01'")), 2);
    EXPECT_EQ(d.numeroRegistros(), 2);
    // Loading leaves tab 0 current and clears the change and loading flags, so closing straight
    // away does not ask to save.
    EXPECT_EQ(d.SSTab1->currentIndex(), 0);
    EXPECT_FALSE(d.Modificado);
    EXPECT_FALSE(d.Cargando);
    EXPECT_TRUE(d.CmdGrabar->isVisibleTo(&d));
    EXPECT_TRUE(f.mensajes.entradas.empty()) << f.mensajes.ultimo().toStdString();
}

TEST_P(CargarDeclaracionMotores, unaEnviadaLeeSoloSuCorrelYQuedaDeSoloLectura) {
    Carga f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    const QString periodo = QStringLiteral("2014");
    // Two sent versions of the same year; correl '002' has type '04' and represent '1', which the
    // load must pick over '001'.
    for (const char* fila : {"'001', '01', '1', '0'", "'002', '04', '1', '1'"})
        f.sql(QStringLiteral("INSERT INTO HF4817CAB (tip_doc_d, doc_id_d, periodo, formulario, correl, ind_tip_decl, "
                             "ind_domic, ind_represent) VALUES (1, '12345678', ?, '4817', %1)")
                  .arg(QString::fromLatin1(fila)),
              {periodo});
    f.det(periodo, 1, QStringLiteral("001"));
    // Three properties under '002' against one under '001' and one registered row; only {1, 2, 3}
    // may reach the work table.
    for (int p : {1, 2, 3})
        f.det(periodo, p, QStringLiteral("002"));
    f.det(periodo, 4); // the registered declaration is not the sent one
    f.abrir(true);
    CargarDeclaracion(*f.d, f.sesion, clave(periodo, QStringLiteral("002")));

    Frm582& d = *f.d;
    EXPECT_TRUE(d.CmbTipDecl->currentText().startsWith(QStringLiteral("04")));
    EXPECT_TRUE(d.OptRepresent[1]->isChecked());
    EXPECT_EQ(f.predios(), (QList<int>{1, 2, 3}));
    // The control number is the last value of the key passed to CargarDeclaracion.
    EXPECT_EQ(d.TxtControl->text(), QStringLiteral("87654321"));
    EXPECT_FALSE(d.SSTab1->isTabVisible(3)); // a year before the non-domiciled data
    // No spouse row: the tab stays disabled and empty.
    EXPECT_FALSE(d.SSTab1->isTabEnabled(2));
    EXPECT_TRUE(d.TxtNumDocCy->text().isEmpty());

    // A sent declaration leaves every editable header, spouse and non-domiciled field disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{d.CmbTipDecl, d.CmbDomicilio, d.fraRepresent, d.OptRepresent[0],
                                                      d.OptRepresent[1], d.CmbTipDocCy, d.TxtNumDocCy, d.cboPais,
                                                      d.mebFecNac, d.txtDirRedLegal})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Validate, save, add and delete are hidden, and the open button is relabelled for viewing.
    for (QWidget* w : std::initializer_list<QWidget*>{d.CmdValidar, d.CmdGrabar, d.CmdOpciones[0], d.CmdOpciones[2]})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    EXPECT_EQ(d.CmdOpciones[1]->text(), QStringLiteral("&Detalle"));
    EXPECT_FALSE(d.Modificado);
    EXPECT_TRUE(f.mensajes.entradas.empty()) << f.mensajes.ultimo().toStdString();
}

TEST_P(CargarDeclaracionMotores, unFalloAlRellenarDejaLaTablaDeTrabajoComoEstaba) {
    Carga f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    f.predio(9);
    // Without the history table the refill of a sent key fails, and row 9 must still be there
    // afterwards, so a failed refill leaves earlier rows in place.
    f.sql(QStringLiteral("DROP TABLE HF4817DET"));
    EXPECT_FALSE(RellenarTablaTrabajo(f.sesion, clave(QStringLiteral("2014"), QStringLiteral("001"))).ok());
    EXPECT_EQ(f.predios(), (QList<int>{9}));
}

// Opening a property of a registered declaration and leaving it unchanged is no change of the
// declaration; a property stored from the dialog is.
TEST(CargarDeclaracion, soloUnPredioGuardadoHaceQueSalirPregunte) {
    // Runs once with an opener that stores nothing and once with one that reports a stored
    // property.
    for (const bool guarda : {false, true}) {
        SCOPED_TRACE(guarda);
        // Default engine, with no skip check, so this test runs on SQLite only.
        Carga f;
        const QString periodo = QStringLiteral("2016");
        f.sql(QStringLiteral("INSERT INTO F4817CAB (tip_doc_d, doc_id_d, periodo, formulario, ind_tip_decl, "
                             "ind_domic, ind_represent) VALUES (1, '12345678', ?, '4817', '01', '1', '0')"),
              {periodo});
        f.det(periodo, 1);
        f.abrir(false);
        CargarDeclaracion(*f.d, f.sesion, clave(periodo));
        // Replaces the property dialog with a lambda whose return value tells the form whether a
        // property was stored.
        f.d->fijarAbridorPredio([guarda](Frm582&) { return guarda; });
        f.d->show();
        // CmdOpciones[1] opens the selected row, and ModoPredio "1" is the editing mode (new rows
        // get "0").
        f.d->CmdOpciones[1]->click();
        EXPECT_EQ(f.sesion.ModoPredio, QStringLiteral("1"));
        // No declines saving, so the form just closes.
        f.mensajes.respuestas = {Respuesta::No};
        f.d->CmdCancelar->click();
        EXPECT_FALSE(f.d->isVisible());
        // The save question is expected only after a stored property; opening one and storing
        // nothing counts as no change.
        EXPECT_EQ(f.mensajes.textos(),
                  guarda ? QStringList{"¿El formulario ha sido modificado, desea guardar los cambios?"}
                         : QStringList{});
    }
}
