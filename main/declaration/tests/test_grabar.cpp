/*
 * Tests saving a form 4817 declaration, both by calling GrabarDeclaracion directly and by clicking
 * the Frm582 form's buttons. Parameterised tests run on every engine that KVT_EN_MOTORES supplies,
 * and plain TESTs run on the default SQLite engine. Guardado fills a Grabacion plus working-table
 * properties, then reads rows back from CAB and the F4817 tables under the key kClave. Formulario
 * registers a declarant, records the session's messages and opens Frm582, which the tests drive by
 * clicks and queued answers. Both fixtures leave their setup undone when sinServidor() is
 * non-empty, so each parameterised test must check for that first.
 */
#include "Comunes.h"
#include "Fixture582.h"
#include "Frm582.h"
#include "GrabarDeclaracion.h"
#include "ImprimirQt.h"
#include "TextoWin.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// WHERE clause that fila, cuenta and the representative test append; it matches the key Guardado's
// declaration ("01 DNI", "12345678 ...", period "2015") is stored under.
const QString kClave = QStringLiteral(" WHERE tip_doc_d = 1 AND doc_id_d = '12345678' AND periodo = '2015' "
                                      "AND formulario = '4817'");

// Builds a type 02 declaration with spouse and non-domiciled data and two properties, the second
// with country code 2495. Many texts carry trailing blanks or a code followed by a description, so
// the tests can check trimming and code extraction.
struct Guardado : Familia582 {
    Grabacion g;
    explicit Guardado(Motor m = Motor::SQLite) : Familia582(m) {
        // With no server for the engine, the constructor stops here and g stays empty, so a test
        // must skip before using it.
        if (!sinServidor().isEmpty()) return;
        g.declaracion.tipDoc = QStringLiteral("01 DNI");
        g.declaracion.numDoc = QStringLiteral("12345678           PEREZ");
        g.declaracion.periodo = QStringLiteral("2015");
        g.declaracion.tipDecl = QStringLiteral("02   SOCIEDAD CONYUGAL");
        g.declaracion.domicilio = QStringLiteral("2   NO DOMICILIADO");
        g.declaracion.tipDocCy = QStringLiteral("01 DNI");
        // The trailing blank is there to check trimming: the stored doc_id_cy is "87654321".
        g.declaracion.numDocCy = QStringLiteral("87654321 ");
        g.declaracion.apePatCy = QStringLiteral("ROJAS");
        g.declaracion.nombreCy = QStringLiteral("ANA");
        g.declaracion.fecNacCy = QStringLiteral("02/03/1970");
        g.apePat = QStringLiteral("PEREZ");
        g.nombre = QStringLiteral("LUIS");
        g.conyuge = true;
        g.noDomiciliado.habilitado = true;
        g.noDomiciliado.pais = QStringLiteral("2495        ESTADOS UNIDOS");
        g.noDomiciliado.tipDoc = QStringLiteral("07 PASAPORTE");
        g.noDomiciliado.numDoc = QStringLiteral("X123");
        g.noDomiciliado.fecNac = QStringLiteral("04/05/1960");
        g.noDomiciliado.tipResid = QStringLiteral("01 CASA");
        g.noDomiciliado.dirLegal = QStringLiteral("MAIN ST 1 ");
        // Adds properties 1 and 2 to the working table TMPF4817DET, which later tests delete from
        // directly; numPredDecl is set to agree with that count.
        predio(1);
        predio(2, QStringLiteral("2495"));
        g.numPredDecl = 2;
    }
    // A missing row records a non-fatal failure that names the table and returns an empty record,
    // whose values are invalid, so later EXPECTs fail instead of crashing.
    QSqlRecord fila(const QString& tabla, const QString& extra = {}) {
        const auto r = sesion.BaseDatos.fila(QStringLiteral("SELECT * FROM ") + tabla + kClave + extra);
        EXPECT_TRUE(r.has_value()) << tabla.toStdString();
        return r.value_or(QSqlRecord());
    }
    // Counts the rows under the key, which lets tests check that a re-save deletes rows it no
    // longer writes.
    int cuenta(const QString& tabla) {
        return sesion.BaseDatos.valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabla + kClave).toInt();
    }
    // Changes the working table, not the saved one, so a test can see what the save derives from
    // the mark.
    void marcarPredio(int correl, const char* repr) {
        sql(QStringLiteral("UPDATE TMPF4817DET SET ind_per_repr = ? WHERE correl_pred = ?"),
            {QString::fromLatin1(repr), correl});
    }
};

} // namespace

// Each TEST_P on this class gets its engine from GetParam().
class GrabarDeclaracionMotores : public ::testing::TestWithParam<Motor> {};
KVT_EN_MOTORES(GrabarDeclaracionMotores);

TEST_P(GrabarDeclaracionMotores, escribeCabeceraYFilasDelModuloConSuControl) {
    Guardado f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    // An inconsistent save stores estado 9 in CAB; the second test shows that a consistent save
    // stores 0.
    f.g.inconsistente = true;
    ASSERT_TRUE(GrabarDeclaracion(f.sesion, f.g).ok());

    const QSqlRecord cab = f.fila(QStringLiteral("CAB"));
    EXPECT_EQ(cab.value(QStringLiteral("Fec_pro")).toString(), QStringLiteral("15/06/2025"));
    EXPECT_EQ(cab.value(QStringLiteral("nrocheque")).toString(), QStringLiteral("1.1"));
    EXPECT_EQ(cab.value(QStringLiteral("estado")).toInt(), 9);
    // The header's control must equal CodigoControl computed over the stored row itself.
    EXPECT_EQ(cab.value(QStringLiteral("cNumero")).toString(), CodigoControl(cab, 5));

    const QSqlRecord fcab = f.fila(QStringLiteral("F4817CAB"));
    EXPECT_EQ(fcab.value(QStringLiteral("des_apellido_p")).toString(), QStringLiteral("PEREZ"));
    // A missing middle surname is stored as an empty string, never as Null.
    EXPECT_FALSE(fcab.value(QStringLiteral("des_apellido_m")).isNull()); // an empty text is "", not Null
    EXPECT_EQ(fcab.value(QStringLiteral("des_apellido_m")).toString(), QString());
    EXPECT_EQ(fcab.value(QStringLiteral("num_pred_decl")).toInt(), 2);
    // Only the leading code of a combo text is stored: "02   SOCIEDAD CONYUGAL" gives "02" and "2
    // NO DOMICILIADO" gives "2".
    EXPECT_EQ(fcab.value(QStringLiteral("ind_tip_decl")).toString(), QStringLiteral("02"));
    EXPECT_EQ(fcab.value(QStringLiteral("ind_domic")).toString(), QStringLiteral("2"));
    // The fixture never sets representante, and the indicator is stored as "0".
    EXPECT_EQ(fcab.value(QStringLiteral("ind_represent")).toString(), QStringLiteral("0"));

    const QSqlRecord comp = f.fila(QStringLiteral("F4817COMP"));
    EXPECT_EQ(comp.value(QStringLiteral("tip_doc_cy")).toString(), QStringLiteral("01"));
    EXPECT_EQ(comp.value(QStringLiteral("doc_id_cy")).toString(), QStringLiteral("87654321"));
    EXPECT_FALSE(comp.value(QStringLiteral("des_apemat_cy")).isNull());
    // A date entered as dd/mm/yyyy is stored as yyyy-mm-dd, so 02/03/1970 becomes 1970-03-02.
    EXPECT_EQ(comp.value(QStringLiteral("fec_nac_cy")).toString(), QStringLiteral("1970-03-02"));

    const QSqlRecord nodom = f.fila(QStringLiteral("F4817NODOM"));
    // The country combo text "2495        ESTADOS UNIDOS" keeps only its code.
    EXPECT_EQ(nodom.value(QStringLiteral("cod_pais")).toString(), QStringLiteral("2495"));
    EXPECT_EQ(nodom.value(QStringLiteral("tip_dir_legal")).toString(), QStringLiteral("01"));
    EXPECT_EQ(nodom.value(QStringLiteral("des_dir_legal")).toString(), QStringLiteral("MAIN ST 1"));
    EXPECT_EQ(nodom.value(QStringLiteral("tip_doc_nodom")).toString(), QStringLiteral("07"));
    EXPECT_EQ(nodom.value(QStringLiteral("fec_nac")).toString(), QStringLiteral("1960-05-04"));

    // Both working-table properties are copied, told apart by correl_pred.
    EXPECT_EQ(f.cuenta(QStringLiteral("F4817DET")), 2);
    const QSqlRecord det = f.fila(QStringLiteral("F4817DET"), QStringLiteral(" AND correl_pred = 2"));
    EXPECT_EQ(det.value(QStringLiteral("cod_pais")).toString(), QStringLiteral("2495"));
    // A Null column in the working table stays Null; it is not turned into an empty string.
    EXPECT_TRUE(det.value(QStringLiteral("referencia")).isNull()); // copied unchanged

    // Each module table's row carries its own control in cnumero, computed by controlFila from
    // that table's module description.
    for (const char* tabla : {"F4817CAB", "F4817COMP", "F4817NODOM", "F4817DET"}) {
        SCOPED_TRACE(tabla);
        const QSqlRecord r = f.fila(QString::fromLatin1(tabla));
        EXPECT_EQ(r.value(QStringLiteral("cnumero")).toString(),
                  controlFila(*tablaModulo(QString::fromLatin1(tabla)), r));
    }
}

TEST_P(GrabarDeclaracionMotores, grabarDeNuevoReemplazaLaDeclaracion) {
    Guardado f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    f.g.inconsistente = true;
    ASSERT_TRUE(GrabarDeclaracion(f.sesion, f.g).ok());

    // Now a type "01" declaration of one property, with no date for the spouse's row either.
    f.sql(QStringLiteral("DELETE FROM TMPF4817DET WHERE correl_pred = 2"));
    // The header's property count follows numPredDecl, so it is lowered along with the deleted
    // property.
    f.g.numPredDecl = 1;
    f.g.inconsistente = false;
    // With spouse and non-domiciled data turned off, the save must delete their earlier rows, not
    // just skip writing them.
    f.g.conyuge = false;
    f.g.noDomiciliado.habilitado = false;
    ASSERT_TRUE(GrabarDeclaracion(f.sesion, f.g).ok());
    // Still one header row: saving again replaces the declaration under the same key instead of
    // adding one.
    EXPECT_EQ(f.cuenta(QStringLiteral("CAB")), 1);
    EXPECT_EQ(f.fila(QStringLiteral("CAB")).value(QStringLiteral("estado")).toInt(), 0);
    EXPECT_EQ(f.fila(QStringLiteral("F4817CAB")).value(QStringLiteral("num_pred_decl")).toInt(), 1);
    EXPECT_EQ(f.cuenta(QStringLiteral("F4817DET")), 1);
    EXPECT_EQ(f.cuenta(QStringLiteral("F4817COMP")), 0);
    EXPECT_EQ(f.cuenta(QStringLiteral("F4817NODOM")), 0);

    // An empty birth date is stored as Null, for the spouse and for a non-domiciled type "02".
    f.g.conyuge = true;
    // The empty mask of the date field counts as no date.
    f.g.declaracion.fecNacCy = QStringLiteral("__/__/____");
    f.g.noDomiciliado.habilitado = true;
    f.g.noDomiciliado.tipDoc = QStringLiteral("02 OTRO");
    ASSERT_TRUE(GrabarDeclaracion(f.sesion, f.g).ok());
    EXPECT_TRUE(f.fila(QStringLiteral("F4817COMP")).value(QStringLiteral("fec_nac_cy")).isNull());
    EXPECT_TRUE(f.fila(QStringLiteral("F4817NODOM")).value(QStringLiteral("fec_nac")).isNull());
}

// Another workstation's save, import, copy or deletion between reading a declaration and saving it
// again is never overwritten unseen.
TEST_P(GrabarDeclaracionMotores, loQueOtraEstacionGraboEntretantoNoSePisa) {
    Guardado f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    // Registers the declarant so that saving is allowed; the end of this test deletes it to check
    // the refusal.
    f.declarante(1, QStringLiteral("12345678"), QStringLiteral("PRUEBA"), QStringLiteral("PEREZ LUIS"));
    const QVariantList clave{1, QStringLiteral("12345678"), QStringLiteral("2015"), QStringLiteral("4817")};
    // With nothing saved under the key, the fingerprint is the empty string, the same value
    // g.huella uses below to mean a new declaration.
    EXPECT_EQ(HuellaDeclaracion(f.sesion.BaseDatos, clave), QStringLiteral(""));
    f.g.huella = QStringLiteral(""); // a new declaration
    QString leida;
    // leida receives the fingerprint of what was just saved, and it must equal what
    // HuellaDeclaracion reads back.
    ASSERT_TRUE(GrabarDeclaracion(f.sesion, f.g, &leida).ok());
    EXPECT_FALSE(leida.isEmpty());
    EXPECT_EQ(HuellaDeclaracion(f.sesion.BaseDatos, clave), leida);

    BaseDatos otra;
    ASSERT_TRUE(f.conectar(otra).ok());
    struct Caso {
        const char* que;
        const char* sql; // what the other workstation does; then it is put back
    };
    for (const Caso& c : {Caso{"a property", "UPDATE F4817DET SET des_via = 'OTRA' WHERE correl_pred = 2"},
                          Caso{"a Null made empty", "UPDATE F4817DET SET referencia = '' WHERE correl_pred = 2"},
                          Caso{"the header", "UPDATE F4817CAB SET num_pred_decl = 3"},
                          Caso{"the spouse", "DELETE FROM F4817COMP"},
                          Caso{"one more property", "INSERT INTO F4817DET (tip_doc_d, doc_id_d, periodo, formulario, "
                                                    "correl_pred) VALUES (1, '12345678', '2015', '4817', 3)"},
                          Caso{"the whole declaration", "DELETE FROM CAB"}}) {
        SCOPED_TRACE(c.que);
        // The other connection commits each change in its own transaction, as a separate
        // workstation would.
        BaseDatos::Transaccion t(otra);
        ASSERT_TRUE(t.error().ok());
        ASSERT_TRUE(otra.ejecutar(QString::fromLatin1(c.sql)).ok());
        ASSERT_TRUE(t.confirmar().ok());
        const QString suya = HuellaDeclaracion(otra, clave);
        // Every change, down to a Null becoming "", must alter the fingerprint.
        EXPECT_NE(suya, leida);
        f.g.huella = leida;
        // Saving with the stale fingerprint is refused with kErrCambiadaPorOtro and its text, and
        // the stored rows keep the other connection's fingerprint.
        const ErrorMotor e = GrabarDeclaracion(f.sesion, f.g);
        EXPECT_EQ(e.numero, kErrCambiadaPorOtro);
        EXPECT_EQ(e.descripcion, kTextoCambiadaPorOtro);
        EXPECT_EQ(HuellaDeclaracion(otra, clave), suya); // nothing written
        // Saved again from what this workstation read: the declaration is its own once more.
        f.g.huella.reset();
        // With huella holding no value the save makes no comparison; leida is refreshed so the
        // next case starts from this workstation's data.
        ASSERT_TRUE(GrabarDeclaracion(f.sesion, f.g, &leida).ok());
    }
    // A new declaration under a key someone registered meanwhile.
    f.g.huella = QStringLiteral("");
    // An empty fingerprint means no declaration is expected, so an existing one is reported as
    // changed by another.
    EXPECT_EQ(GrabarDeclaracion(f.sesion, f.g).numero, kErrCambiadaPorOtro);
    // Nothing changed since: saved as often as wanted.
    f.g.huella = leida;
    // Each successful save returns the new fingerprint in leida, and passing it back lets the next
    // save pass the check.
    ASSERT_TRUE(GrabarDeclaracion(f.sesion, f.g, &leida).ok());
    f.g.huella = leida;
    EXPECT_TRUE(GrabarDeclaracion(f.sesion, f.g, &leida).ok());
    // The declarant deleted meanwhile: his declaration is not stored under nobody.
    ASSERT_TRUE(otra.ejecutar(QStringLiteral("DELETE FROM CONT")).ok());
    const QString antes = HuellaDeclaracion(otra, clave);
    f.g.huella = leida;
    const ErrorMotor e = GrabarDeclaracion(f.sesion, f.g);
    EXPECT_EQ(e.numero, kErrSinRegistroActivo);
    EXPECT_EQ(e.descripcion, kTextoDeclaranteNoRegistrado);
    EXPECT_EQ(HuellaDeclaracion(otra, clave), antes);
}

TEST(GrabarDeclaracion, propietarioDeCadaPredioSegunLaPreguntaDelRepresentante) {
    struct Caso {
        const char* tipDecl;
        bool representante;
        QStringList esperado; // ind_per_repr of properties 1 and 2
    };
    // Only a type 01 declaration with representante true keeps property 1's working-table mark; in
    // every other case each property is stored with "0".
    const std::vector<Caso> casos = {
        {"01", true, {QStringLiteral("1"), QStringLiteral("0")}},
        {"01", false, {QStringLiteral("0"), QStringLiteral("0")}},
        {"05", true, {QStringLiteral("0"), QStringLiteral("0")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.tipDecl) + (caso.representante ? " Si" : " No"));
        Guardado f;
        // Property 1 is marked "1" in the working table before each save.
        f.marcarPredio(1, "1");
        f.g.declaracion.tipDecl = QString::fromLatin1(caso.tipDecl);
        f.g.declaracion.representante = caso.representante;
        ASSERT_TRUE(GrabarDeclaracion(f.sesion, f.g).ok());
        QStringList guardado;
        // Ordered by correl_pred so the list lines up with esperado for properties 1 and 2.
        QSqlQuery q = f.sesion.BaseDatos.consultar(QStringLiteral("SELECT ind_per_repr FROM F4817DET") + kClave +
                                                   QStringLiteral(" ORDER BY correl_pred"));
        while (q.next())
            guardado << q.value(0).toString();
        EXPECT_EQ(guardado, caso.esperado);
        EXPECT_EQ(f.fila(QStringLiteral("F4817CAB")).value(QStringLiteral("ind_represent")).toString(),
                  caso.representante ? QStringLiteral("1") : QStringLiteral("0"));
        // The working table is left as it was.
        EXPECT_EQ(f.sesion.BaseDatos.valor(QStringLiteral("SELECT ind_per_repr FROM TMPF4817DET WHERE "
                                                          "correl_pred = 1")).toString(),
                  QStringLiteral("1"));
    }
}

TEST_P(GrabarDeclaracionMotores, unFalloAMitadDejaLaDeclaracionAnterior) {
    Guardado f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    // The first save writes no non-domiciled row, so after the failed save below that table must
    // stay empty.
    f.g.noDomiciliado.habilitado = false;
    ASSERT_TRUE(GrabarDeclaracion(f.sesion, f.g).ok());
    const QString control = f.fila(QStringLiteral("CAB")).value(QStringLiteral("cNumero")).toString();

    // The last table refuses the row: everything written before it must be undone.
    f.rechazarInserciones(QStringLiteral("F4817NODOM"));
    // Every part of the second save differs from the first (no properties, no spouse,
    // inconsistent), so any partial write would show up.
    f.sql(QStringLiteral("DELETE FROM TMPF4817DET"));
    f.g.inconsistente = true;
    f.g.conyuge = false;
    f.g.noDomiciliado.habilitado = true;
    f.g.numPredDecl = 0;
    EXPECT_FALSE(GrabarDeclaracion(f.sesion, f.g).ok());

    // Every read must show the first save: estado 0, the same control, two properties, one spouse
    // row and no non-domiciled row.
    const QSqlRecord cab = f.fila(QStringLiteral("CAB"));
    EXPECT_EQ(cab.value(QStringLiteral("estado")).toInt(), 0);
    EXPECT_EQ(cab.value(QStringLiteral("cNumero")).toString(), control);
    EXPECT_EQ(f.fila(QStringLiteral("F4817CAB")).value(QStringLiteral("num_pred_decl")).toInt(), 2);
    EXPECT_EQ(f.cuenta(QStringLiteral("F4817DET")), 2);
    EXPECT_EQ(f.cuenta(QStringLiteral("F4817COMP")), 1);
    EXPECT_EQ(f.cuenta(QStringLiteral("F4817NODOM")), 0);
}

// --- The form's buttons ----------------------------------------------------------------------------

namespace {

// Registers declarant 12345678 (PEREZ ROJAS LUIS) and routes the session's messages to mensajes
// before creating Frm582, so the form's messages are recorded from the start.
struct Formulario : Familia582 {
    BarradeEstadoKVT barra;
    std::unique_ptr<Frm582> d;
    explicit Formulario(Motor m = Motor::SQLite) : Familia582(m) {
        if (!sinServidor().isEmpty()) return;
        declarante(1, QStringLiteral("12345678"), QStringLiteral("PRUEBA"), QStringLiteral("PEREZ ROJAS LUIS"), 2,
                   QStringLiteral("PEREZ"), QStringLiteral("ROJAS"), QStringLiteral("LUIS"));
        sesion.mensajes = &mensajes;
        d = std::make_unique<Frm582>(sesion, Componente{}, &barra);
    }
    // Combo items hold a code followed by a description, so an item is chosen by its prefix; the
    // first match wins, and having no match is a non-fatal failure.
    static void elegir(QComboBox* c, const QString& inicio) {
        for (int i = 0; i < c->count(); ++i)
            if (c->itemText(i).startsWith(inicio)) return c->setCurrentIndex(i);
        ADD_FAILURE() << "no item " << inicio.toStdString();
    }
    // Fills the key fields: the period, document type 01, the declarant's number, declaration type
    // 01 and the given domicile code.
    void cabecera(const char* periodo, const char* domicilio = "1") {
        d->MkePeriodo->setText(QString::fromLatin1(periodo));
        elegir(d->cmbTipDoc, QStringLiteral("01"));
        elegir(d->cmbNumDoc, QStringLiteral("12345678"));
        elegir(d->CmbTipDecl, QStringLiteral("01"));
        elegir(d->CmbDomicilio, QString::fromLatin1(domicilio));
    }
    // Clicks "&Validar" and returns what the report window showed ("" when none opened).
    QString validar() {
        QString mostrado;
        // Owned here: when no report window opens, the timer must not fire later, in another test.
        QTimer espera;
        espera.setSingleShot(true);
        // Started with zero delay just before the click, so it runs inside the event loop of the
        // modal report window that CmdValidar opens; it reads the window's text and presses the
        // window's CmdGrabar, which is expected to close it.
        espera.callOnTimeout([&] {
            if (auto* w = qobject_cast<FrmConsist*>(QApplication::activeModalWidget())) {
                mostrado = w->TxtPreliminar->toPlainText();
                // When KVT_CAPTURA_CONSIST names a file, the window is shown, painted and saved
                // there as an image.
                if (const QByteArray captura = qgetenv("KVT_CAPTURA_CONSIST"); !captura.isEmpty()) {
                    w->show();
                    QApplication::processEvents();
                    w->grab().save(QString::fromLocal8Bit(captura));
                }
                w->CmdGrabar->click();
            }
        });
        espera.start(0);
        d->CmdValidar->click();
        return mostrado;
    }
};

} // namespace

class Frm582GrabarMotores : public ::testing::TestWithParam<Motor> {};
KVT_EN_MOTORES(Frm582GrabarMotores);

TEST_P(Frm582GrabarMotores, validarMuestraLasInconsistenciasDeLaUltimaPasada) {
    Formulario f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    f.cabecera("2014");
    // With no properties, the report shows the one inconsistency and the session flag is set.
    EXPECT_EQ(f.validar(), QStringLiteral("Debe ingresar información en el detalle de predios."));
    EXPECT_TRUE(f.sesion.HayInconsistencias);

    f.predio(1);
    f.d->refrescarLista();
    // Cleared so that ultimo() reflects only this validation.
    f.mensajes.limpiar();
    // An empty result means no report window opened.
    EXPECT_EQ(f.validar(), QString());
    EXPECT_FALSE(f.sesion.HayInconsistencias);
    EXPECT_EQ(f.mensajes.ultimo(), QStringLiteral("La declaración no presenta inconsistencias."));
    QStringList lineas;
    // The file from the first pass is rewritten, so a clean pass leaves it empty.
    ASSERT_TRUE(leerArchivoWin(ArchivoInconsistencias(f.sesion), &lineas));
    EXPECT_TRUE(lineas.isEmpty()); // rewritten, not appended
}

TEST_P(Frm582GrabarMotores, grabarMarcaInconsistenteLuegoConsistenteYFijaLaClave) {
    Formulario f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    f.cabecera("2014");
    // Saving with no properties still stores the declaration, marked inconsistent (estado 9), with
    // message 152.
    f.d->CmdGrabar->click();
    EXPECT_EQ(f.mensajes.ultimo(), MensajeError(f.sesion, 152));
    EXPECT_EQ(f.sesion.BaseDatos.valor(QStringLiteral("SELECT estado FROM CAB")).toInt(), 9);
    // After the first save, the period and document number can no longer be edited, and Modificado
    // is cleared.
    EXPECT_FALSE(f.d->MkePeriodo->isEnabled());
    EXPECT_FALSE(f.d->cmbNumDoc->isEnabled());
    EXPECT_FALSE(f.d->Modificado);

    f.predio(1);
    f.predio(2);
    f.d->refrescarLista();
    f.d->CmdGrabar->click(); // the declaration is no longer "already registered": the key is fixed
    EXPECT_EQ(f.mensajes.ultimo(), MensajeError(f.sesion, 151));
    EXPECT_EQ(f.sesion.BaseDatos.valor(QStringLiteral("SELECT estado FROM CAB")).toInt(), 0);
    EXPECT_EQ(f.sesion.BaseDatos.valor(QStringLiteral("SELECT num_pred_decl FROM F4817CAB")).toInt(), 2);
}

TEST(Frm582Grabar, elNoDomiciliadoSeGrabaDesde2015ConDomicilio2) {
    struct Caso {
        const char* periodo;
        const char* domicilio;
        bool habilitado;
    };
    // The non-domiciled data is enabled only from period 2015 with domicile code 2.
    for (const Caso& caso : std::vector<Caso>{{"2014", "2", false}, {"2015", "2", true}, {"2015", "1", false}}) {
        SCOPED_TRACE(std::string(caso.periodo) + " " + caso.domicilio);
        Formulario f;
        f.cabecera(caso.periodo, caso.domicilio);
        EXPECT_EQ(f.d->datosNoDomiciliado().habilitado, caso.habilitado);
    }

    // Saving with the tab incomplete warns once, then names the field.
    Formulario f;
    f.cabecera("2015", "2");
    f.mensajes.limpiar();
    // The first click warns about the personal data and names the country field; the second click
    // only names the field again.
    f.d->CmdGrabar->click();
    f.d->CmdGrabar->click();
    EXPECT_EQ(f.mensajes.textos(),
              (QStringList{QStringLiteral("Debe ingresar los datos personales del No Domiciliado."),
                           QStringLiteral("Debe seleccionar el país de procedencia del No Domiciliado."),
                           QStringLiteral("Debe seleccionar el país de procedencia del No Domiciliado.")}));
    EXPECT_EQ(f.d->SSTab1->currentIndex(), 3);
    // Neither click saved anything: CAB has no row.
    EXPECT_EQ(f.contar(QStringLiteral("CAB")), 0);
}

TEST_P(Frm582GrabarMotores, salirGuardandoCierraSoloSiLaDeclaracionSeGrabo) {
    Formulario f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    f.d->show();
    f.d->Modificado = true;
    // The queued Si answers the question that CmdCancelar asks when the form is marked modified.
    f.mensajes.respuestas = {Respuesta::Si};
    f.d->CmdCancelar->click(); // no declarant yet: the save stops at the header
    EXPECT_EQ(f.mensajes.ultimo(), QStringLiteral("Debe seleccionar tipo de documento."));
    // A save that fails keeps the form open.
    EXPECT_TRUE(f.d->isVisible());

    f.cabecera("2014");
    f.predio(1);
    f.d->refrescarLista();
    f.mensajes.respuestas = {Respuesta::Si};
    f.d->CmdCancelar->click();
    EXPECT_EQ(f.contar(QStringLiteral("F4817DET")), 1);
    // A save that succeeds closes the form.
    EXPECT_FALSE(f.d->isVisible());
}

// Two workstations with the same declaration on screen: the second save says what happened and
// replaces the other's only when the user says so.
TEST_P(Frm582GrabarMotores, grabarSobreLoQueOtraEstacionGraboPregunta) {
    Formulario f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    f.cabecera("2014");
    f.predio(1);
    f.d->refrescarLista();
    f.d->CmdGrabar->click();
    ASSERT_EQ(f.mensajes.ultimo(), MensajeError(f.sesion, 151));

    BaseDatos otra;
    ASSERT_TRUE(f.conectar(otra).ok());
    // Changing the saved header from another connection makes the form's fingerprint stale.
    ASSERT_TRUE(otra.ejecutar(QStringLiteral("UPDATE F4817CAB SET des_nombres = 'OTRA'")).ok());
    const QString pregunta = kTextoCambiadaPorOtro + QStringLiteral(
                                                          "\n\n¿Desea reemplazarla con la declaración que tiene "
                                                          "en pantalla? Lo grabado por la otra estación se perderá.");
    f.mensajes.limpiar();
    // Answering No shows only the question and leaves the other workstation's value in place.
    f.mensajes.respuestas = {Respuesta::No};
    f.d->CmdGrabar->click();
    ASSERT_EQ(f.mensajes.entradas.size(), 1u);
    EXPECT_EQ(f.mensajes.entradas[0].texto, pregunta);
    EXPECT_EQ(f.mensajes.entradas[0].icono, Icono::Pregunta);
    EXPECT_EQ(otra.valor(QStringLiteral("SELECT des_nombres FROM F4817CAB")).toString(), QStringLiteral("OTRA"));

    f.mensajes.limpiar();
    f.mensajes.respuestas = {Respuesta::Si};
    // Answering Si overwrites it with the screen's data, so des_nombres goes back to LUIS.
    f.d->CmdGrabar->click();
    EXPECT_EQ(f.mensajes.entradas.size(), 2u); // the question, then the saved message
    EXPECT_EQ(f.mensajes.ultimo(), MensajeError(f.sesion, 151));
    EXPECT_EQ(otra.valor(QStringLiteral("SELECT des_nombres FROM F4817CAB")).toString(), QStringLiteral("LUIS"));

    // Its own saves since ask nothing.
    f.mensajes.limpiar();
    // The last save refreshed the fingerprint, so no question is asked and only the saved message
    // appears.
    f.d->CmdGrabar->click();
    EXPECT_EQ(f.mensajes.entradas.size(), 1u);
    EXPECT_EQ(f.mensajes.ultimo(), MensajeError(f.sesion, 151));
}
