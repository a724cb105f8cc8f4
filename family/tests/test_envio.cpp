/*
 * Checks, once per database engine, how a declaration is sent. It covers which declarations are
 * pending, how each sending copies the declaration's rows into history tables under a new
 * correlative with control values, and that a failed sending leaves nothing behind. It also checks
 * the summary command line, and the sending dialog and launcher button running the real 4817REP.
 * The fixture seeds one declarant with three CAB rows, of which only the 2004 form-4817 row in
 * state 0 qualifies. It adds one or two rows in each F4817 table for that key.
 */
#include "Comunes.h"
#include "Envio.h"
#include "EnvioIntegrador.h"
#include "FamiliaPrueba.h"
#include "FrmEnvio.h"
#include "Integrador.h"
#include "TablasModulo.h"
#include "TextoWin.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

const QString kRuc = "20123456789";

class EnvioDeclaracion : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override {
        KVT_SALTAR_SIN_SERVIDOR(f);
        // The module's tables must exist before the F4817 rows below can be inserted.
        ASSERT_TRUE(crearTablasModulo(f.sesion.BaseDatos).ok());
        f.sql("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Nombre) VALUES (6, ?, 'EMPRESA DEMO')", {kRuc});
        f.sql("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario, estado, rectifica) "
              "VALUES (6, ?, '2004', '4817', 0, '0')",
              {kRuc});
        // State 9 keeps the 2005 declaration out of the pending list.
        f.sql("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario, estado) VALUES (6, ?, '2005', "
              "'4817', 9)",
              {kRuc});
        // Same declarant and period, but form 0621, which the 4817 sending must leave out.
        f.sql("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario, estado) VALUES (6, ?, '2004', "
              "'0621', 0)",
              {kRuc});
        // The four key values shared by every F4817 row, spliced into the statements below.
        const QString clave = "6, '" + kRuc + "', '2004', '4817'";
        f.sql("INSERT INTO F4817CAB (tip_doc_d, doc_id_d, periodo, formulario, des_nombres, num_pred_decl, "
              "ind_tip_decl, cnumero) VALUES (" +
              clave + ", 'ANA', 2, '01', 'AAAAAA')");
        f.sql("INSERT INTO F4817COMP (tip_doc_d, doc_id_d, periodo, formulario, doc_id_cy, fec_nac_cy, "
              "cnumero) "
              "VALUES (" +
              clave + ", '12345678', '1970-01-31', 'BBBBBB')");
        // Two property rows, with correl_pred 1 and 2, so the detail history gets two rows per
        // sending.
        for (int i = 1; i <= 2; ++i)
            f.sql("INSERT INTO F4817DET (tip_doc_d, doc_id_d, periodo, formulario, correl_pred, tipo_predio, "
                  "referencia, cnumero) VALUES (" +
                      clave + ", ?, '01', ?, 'CCCCCC')",
                  {i, QString("PREDIO %1").arg(i)});
        f.sql(
            "INSERT INTO F4817NODOM (tip_doc_d, doc_id_d, periodo, formulario, cod_pais, cnumero) VALUES (" +
            clave + ", '9589', 'DDDDDD')");
    }

    // The rows of a table for the declaration, each as its values joined by "|".
    QStringList filas(const QString& tabla) {
        QStringList l;
        // Reads only period 2004 of kRuc; ordering by the first six columns gives a fixed row
        // order.
        QSqlQuery q = f.sesion.BaseDatos.consultar(
            "SELECT * FROM " + tabla + " WHERE doc_id_d = ? AND periodo = '2004' ORDER BY 1, 2, 3, 4, 5, 6",
            {kRuc});
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << q.value(i).toString();
            l << v.join('|');
        }
        return l;
    }

    // Matches the one row the pending list returns.
    DeclaracionPorEnviar d{6, kRuc, "2004", "4817", "EMPRESA DEMO"};
    // Built for the engine this test instance is parameterized with, before SetUp runs.
    FamiliaPrueba f{true, GetParam()};
};
KVT_EN_MOTORES(EnvioDeclaracion);

} // namespace

TEST_P(EnvioDeclaracion, SoloLasRegistradasDelFormularioEnEstadoCero) {
    const auto l = DeclaracionesPorEnviar(f.sesion.BaseDatos);
    // The 2005 state-9 row and the form-0621 row are both left out.
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(
        QStringList({QString::number(l[0].tipoDoc), l[0].numDoc, l[0].periodo, l[0].formulario, l[0].nombre}),
        QStringList({"6", kRuc, "2004", "4817", "EMPRESA DEMO"}));
}

// Every row reaches its history table with correl after the key and the control value of the
// history row; a second sending of the same declaration is "002".
TEST_P(EnvioDeclaracion, CopiaCadaFilaBajoElSiguienteCorrelativo) {
    Envio e1, e2;
    // The first sending passes its control value, so its whole Envio can be compared. The second
    // lets EnviarDeclaracion produce one, which is checked only for its shape.
    ASSERT_TRUE(EnviarDeclaracion(f.sesion.BaseDatos, d, f.reloj.hoy(), &e1, "12345678").ok());
    EXPECT_EQ(QStringList({e1.correl, e1.norden, e1.control, e1.fecha}),
              QStringList({"001", "00000001", "12345678", "15/06/2025"}));
    ASSERT_TRUE(EnviarDeclaracion(f.sesion.BaseDatos, d, f.reloj.hoy(), &e2).ok());
    EXPECT_EQ(e2.correl, "002");
    EXPECT_EQ(e2.norden, "00000002");
    EXPECT_EQ(e2.control.size(), 8);
    EXPECT_TRUE(e2.control.toLongLong() >= 0 && !e2.control.contains(' '));

    QStringList hcab;
    for (const Envio& e : {e1, e2}) {
        // The expected HCAB row holds the key, correl, norden, sending date, control, 1 and "0".
        // The eleventh value is left empty, and the joined row ends with CodigoControl(v, 5) in
        // its place.
        const QVariantList v{6,         kRuc, "2004", "4817", e.correl, e.norden, "15/06/2025",
                             e.control, 1,    "0",    {}};
        QStringList t;
        for (const QVariant& x : v.mid(0, 10))
            t << x.toString();
        hcab << t.join('|') + "|" + CodigoControl(v, 5);
    }
    EXPECT_EQ(filas("HCAB"), hcab);
    for (const char* nombre : {"F4817CAB", "F4817COMP", "F4817DET", "F4817NODOM"}) {
        SCOPED_TRACE(nombre);
        const TablaModulo& origen = *tablaModulo(nombre);
        const TablaModulo& historia = *tablaModulo(QString("H") + nombre);
        const QStringList fuente = filas(nombre);
        ASSERT_FALSE(fuente.isEmpty());
        QStringList esperadas;
        for (const QString correl : {"001", "002"})
            for (const QString& fila : fuente) {
                QStringList v = fila.split('|');
                // A history row is the source row with the correl inserted right after the key
                // columns. Its last value is then replaced by controlFila computed over the
                // extended values.
                v.insert(origen.columnasClave, correl);
                QVariantList valores;
                for (const QString& x : v)
                    valores << x;
                v.last() = controlFila(historia, valores);
                esperadas << v.join('|');
            }
        // Sorting both sides compares the rows regardless of the order the two reads return them
        // in.
        esperadas.sort();
        QStringList copiadas = filas(QString("H") + nombre);
        copiadas.sort();
        EXPECT_EQ(copiadas, esperadas);
    }
}

TEST_P(EnvioDeclaracion, NadaSeEscribeSiNoSePuedeEnviar) {
    // Not in state 0.
    DeclaracionPorEnviar inconsistente = d;
    // The 2005 row is in state 9, so sending it must fail.
    inconsistente.periodo = "2005";
    Envio e;
    EXPECT_FALSE(EnviarDeclaracion(f.sesion.BaseDatos, inconsistente, f.reloj.hoy(), &e).ok());
    // A failure after the first copies: everything is undone.
    f.sql("DROP TABLE HF4817NODOM");
    EXPECT_FALSE(EnviarDeclaracion(f.sesion.BaseDatos, d, f.reloj.hoy(), &e).ok());
    for (const char* t : {"HCAB", "HF4817CAB", "HF4817COMP", "HF4817DET"})
        EXPECT_EQ(f.contar(t), 0) << t;
}

TEST_P(EnvioDeclaracion, LineaDeComandoDelResumen) {
    const Envio e{"001", "00000001", "12345678", "15/06/2025"};
    // The expected strings show the layout: a two-digit document type, the number padded to 15,
    // the form, and the period in six characters ("2004" becomes "200400", while a monthly
    // "200405" stays). One more character follows, then the control value, 36 characters in all.
    EXPECT_EQ(LineaComandoResumenEnvio(d, e), "0620123456789    4817200400012345678");
    DeclaracionPorEnviar mensual = d;
    mensual.periodo = "200405";
    mensual.tipoDoc = 1;
    mensual.numDoc = "12345678";
    EXPECT_EQ(LineaComandoResumenEnvio(mensual, e), "0112345678       4817200405012345678");
    EXPECT_EQ(LineaComandoResumenEnvio(d, e).size(), 36);
}

// The launcher's dialog: lists the declaration, sends it, runs the real 4817REP and shows the
// summary it wrote.
TEST_P(EnvioDeclaracion, VentanaEnviaYMuestraDondeEstaElResumen) {
    // The variable is restored right after the click, so later tests see its original value.
    const QByteArray antes = qgetenv("XDG_RUNTIME_DIR");
    QDir(f.dir.path()).mkpath("run");
    qputenv("XDG_RUNTIME_DIR", (f.dir.path() + "/run").toUtf8()); // 4817REP's own single-copy lock
    // The binaries come from KVT_BIN when it is set, otherwise from ../bin beside the test
    // executable.
    const QString bin = qEnvironmentVariableIsEmpty("KVT_BIN")
                            ? QCoreApplication::applicationDirPath() + "/../bin"
                            : qEnvironmentVariable("KVT_BIN");
    FrmEnvio w(f.mensajes, bin);
    ASSERT_EQ(w.grdDeclaraciones->rowCount(), 1);
    QStringList celdas;
    for (int c = 0; c < 4; ++c)
        celdas << w.grdDeclaraciones->item(0, c)->text();
    // The document type is shown zero-padded to two digits.
    EXPECT_EQ(celdas, QStringList({"06", kRuc, "EMPRESA DEMO", "2004"}));
    QSignalSpy enviada(&w, &FrmEnvio::enviada);
    QString envio, ruta;
    // Replacing the hook captures the summary text and file path instead of showing the summary
    // window.
    w.mostrarResumen = [&](const QString& e, const QString& r) {
        envio = e;
        ruta = r;
    };
    w.cmdEnviar->click();
    qputenv("XDG_RUNTIME_DIR", antes);

    // One sending gives one history header and the two property rows.
    EXPECT_EQ(f.contar("HCAB"), 1);
    EXPECT_EQ(f.contar("HF4817DET"), 2);
    EXPECT_TRUE(f.mensajes.entradas.empty()) << f.mensajes.ultimo().toStdString();
    EXPECT_TRUE(envio.startsWith(QString::fromUtf8("La declaración fue enviada.\nCorrelativo 001"))) << envio.toStdString();
    EXPECT_TRUE(ruta.startsWith(f.carpeta() + "RPT/4817200400")) << ruta.toStdString();
    ASSERT_TRUE(QFile::exists(ruta)) << ruta.toStdString();

    // The summary's window: its text, where it is, and its folder opened on request.
    VerResumenEnvio v(envio, ruta, f.mensajes);
    QStringList lineas;
    ASSERT_TRUE(leerArchivoWin(ruta, &lineas));
    // The window shows the file's lines as leerArchivoWin reads them, joined with newlines.
    EXPECT_EQ(v.txtResumen->toPlainText(), lineas.join('\n'));
    EXPECT_TRUE(v.txtResumen->toPlainText().contains(kRuc));
    EXPECT_TRUE(v.lblArchivo->text().endsWith(QDir::toNativeSeparators(ruta)));
    QList<QUrl> abiertas;
    // Stands in for the desktop call, recording the URL and reporting success.
    v.abrirCarpeta = [&](const QUrl& u) {
        abiertas << u;
        return true;
    };
    v.cmdAbrirCarpeta->click();
    EXPECT_EQ(abiertas, QList<QUrl>{QUrl::fromLocalFile(f.carpeta() + "RPT")});
    EXPECT_TRUE(f.mensajes.entradas.empty());
    // A desktop that cannot open it says so.
    v.abrirCarpeta = [](const QUrl&) { return false; };
    v.cmdAbrirCarpeta->click();
    EXPECT_EQ(f.mensajes.textos(), QStringList{"No se pudo abrir la carpeta " + f.carpeta() + "RPT."});
    EXPECT_EQ(enviada.count(), 1);
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // With no CAB rows, the dialog lists nothing and sending is disabled.
    f.sql("DELETE FROM CAB");
    FrmEnvio vacia(f.mensajes, bin);
    EXPECT_EQ(vacia.grdDeclaraciones->rowCount(), 0);
    EXPECT_FALSE(vacia.cmdEnviar->isEnabled());
}

// "Enviar" in the launcher opens the dialog; the sending is noted in the activity list.
TEST_P(EnvioDeclaracion, IntegradorOfreceEnviar) {
    const QByteArray antes = qgetenv("XDG_RUNTIME_DIR");
    QDir(f.dir.path()).mkpath("run");
    qputenv("XDG_RUNTIME_DIR", (f.dir.path() + "/run").toUtf8());
    const QString bin = qEnvironmentVariableIsEmpty("KVT_BIN")
                            ? QCoreApplication::applicationDirPath() + "/../bin"
                            : qEnvironmentVariable("KVT_BIN");
    Integrador w(f.mensajes, bin);
    AgregarEnvio(w, f.mensajes);
    auto* cmdEnviar = w.findChild<QPushButton*>("cmdEnviar");
    ASSERT_NE(cmdEnviar, nullptr);
    EXPECT_EQ(cmdEnviar->text(), "&Enviar");
    bool visto = false;
    bool resumenVisto = false;
    QTimer cerrarResumen;
    // click() below returns only after the dialogs close, so these timers do the user's part while
    // it runs. The single shot clicks send in the sending dialog, and the repeating timer closes
    // the summary window whenever it becomes the active modal widget.
    QObject::connect(&cerrarResumen, &QTimer::timeout, [&] {
        if (auto* v = qobject_cast<VerResumenEnvio*>(QApplication::activeModalWidget())) {
            resumenVisto = true;
            v->cmdCerrar->click();
        }
    });
    cerrarResumen.start(100);
    QTimer::singleShot(100, [&] {
        if (auto* d = qobject_cast<FrmEnvio*>(QApplication::activeModalWidget())) {
            visto = true;
            d->cmdEnviar->click();
        }
    });
    cmdEnviar->click();
    qputenv("XDG_RUNTIME_DIR", antes);
    EXPECT_TRUE(visto);
    EXPECT_TRUE(resumenVisto);
    EXPECT_EQ(f.contar("HCAB"), 1);
    // The activity note names the summary file under RPT.
    EXPECT_TRUE(w.actividad().contains("Resumen: " + f.carpeta() + "RPT/4817200400"))
        << w.actividad().toStdString();
}
