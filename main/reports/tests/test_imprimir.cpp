/*
 * Tests the list dialog that offers declarations for printing and the dialog that asks for a page
 * range. The fixture fills the module's tables with declarants and with registered rows (CAB,
 * F4817CAB) or sent rows (HCAB, HF4817CAB). The list dialog shows one mode or the other, depending
 * on the session's EsEnviada at construction. Preview and print register a report in SPOOL, write
 * its .PRN file and store the file name, page count and range in the session. The callbacks
 * mostrar, mostrarRango and imprimirArchivo are replaced by lambdas, so the tests can observe
 * calls without opening a preview or printing.
 */
#include "BordePrueba.h"
#include "FamiliaPrueba.h"
#include "ImprimirQt.h"
#include "Reportes.h"
#include "TablasModulo.h"
#include "frmImprimir.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// A family with two declarants of the test user and one of another user.
struct Impresion : FamiliaPrueba {
    // Parent window for every frmImprimir; barra is the status line the dialog writes the current
    // document number into.
    QWidget principal;
    BarradeEstadoKVT barra;
    Impresion() {
        referencias();
        // The module tables must exist before any row is inserted. EXPECT_TRUE reports a failure
        // but lets the fixture go on.
        EXPECT_TRUE(crearTablasModulo(sesion.BaseDatos).ok());
        // Two declarants belong to PRUEBA, the test user, and one to OTRO, so a non-administrator
        // never sees 12345678.
        declarante(6, "20100000001", "PRUEBA", "ALFA SAC");
        declarante(6, "20100000002", "PRUEBA", "BETA SRL");
        declarante(1, "12345678", "OTRO", "CARLOS DIAZ");
    }
    void declarante(int t, const char* d, const char* usuario, const char* nombre) {
        sql("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre) VALUES (?, ?, ?, ?)",
            {t, QString::fromLatin1(d), QString::fromLatin1(usuario), QString::fromLatin1(nombre)});
    }
    // Writes a registered declaration of form 4817 with estado 0, as a header row plus its form
    // header under the same key.
    void registrada(int t, const char* d, const char* p) {
        const QVariantList k{t, QString::fromLatin1(d), QString::fromLatin1(p), QStringLiteral("4817")};
        sql("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario, estado) VALUES (?, ?, ?, ?, 0)", k);
        sql("INSERT INTO F4817CAB (tip_doc_d, doc_id_d, periodo, formulario, num_pred_decl, ind_tip_decl, "
            "ind_domic, ind_represent) VALUES (?, ?, ?, ?, 0, '01', '1', '0')",
            k);
    }
    // Writes a sent declaration with a fixed order number, send date and control code K7Q. Only
    // HCAB takes estado, appended after the shared key.
    void enviada(int t, const char* d, const char* p, const char* correl, int estado = 1) {
        const QVariantList k{t, QString::fromLatin1(d), QString::fromLatin1(p), QStringLiteral("4817"),
                             QString::fromLatin1(correl)};
        sql("INSERT INTO HCAB (TIP_DOC_D, DOC_ID_D, PERIODO, FORMULARIO, CORREL, NORDEN, FEC_ENV, CONTROL, "
            "ESTADO, RECTIFICA) VALUES (?, ?, ?, ?, ?, '123456', '2025-06-11', 'K7Q', ?, '0')",
            k + QVariantList{estado});
        sql("INSERT INTO HF4817CAB (tip_doc_d, doc_id_d, periodo, formulario, correl, num_pred_decl, "
            "ind_tip_decl, ind_domic, ind_represent) VALUES (?, ?, ?, ?, ?, 0, '01', '1', '0')",
            k);
    }
    // Reads column c of every model row as text, in display order, so whole columns can be
    // compared at once.
    QStringList columna(frmImprimir& d, int c) {
        QStringList l;
        for (int i = 0; i < d.modelo()->rowCount(); ++i)
            l << d.modelo()->valor(i, c).toString();
        return l;
    }
};

} // namespace

// An empty message means the range is accepted. The checks run in order (start missing, start
// below 1, start above the total, end missing, end before start), so only the first failing one is
// reported. For example, "0" with an empty end fails on the start before the end is looked at.
TEST(ImprimirRango, cadaRangoSeRevisaEnSuOrden) {
    const struct {
        const char *desde, *hasta;
        const char* mensaje;
    } casos[] = {
        {"", "3", "Ingrese página de inicio."},
        {"  ", "", "Ingrese página de inicio."},
        {"0", "", "Página inicial debe ser a partir de 1."},
        {"0.4", "2", "Página inicial debe ser a partir de 1."},
        {".", "2", "Página inicial debe ser a partir de 1."},
        {"5", "", "Página inicial no debe ser mayor a total de páginas del reporte."},
        {"2", " ", "Ingrese página de Fin."},
        {"2", "1", "Página final no debe ser menor a la página inicial."},
        {"1", "99", ""}, // the preview ends at the report's last page
        {"3", "3", ""},
        {"1 ", "2.6", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.desde) + " / " + c.hasta);
        // The total is 3 in every case, so "1" to "99" passes while a start of "5" fails.
        EXPECT_EQ(RevisarRangoPaginas(QString::fromUtf8(c.desde), QString::fromUtf8(c.hasta), 3),
                  QString::fromUtf8(c.mensaje));
    }
}

TEST(ImprimirRango, elDialogoAvisaOPrevisualizaYSigueAbierto) {
    FamiliaPrueba f;
    // Three pages, so the dialog proposes the whole report, 1 to 3.
    frmImpxPag d(f.sesion, QStringLiteral("00000001.PRN"), 3);
    QStringList mostrados;
    d.mostrar = [&](const QString& archivo) { mostrados << archivo; };
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("Impresión de 3 páginas"));
    EXPECT_EQ(d.txtTotPaginas->text(), "3");
    EXPECT_EQ(d.txtPagDesde->text(), "1");
    EXPECT_EQ(d.txtPagHasta->text(), "3");
    // What it proposes previews the whole report at once.
    d.preliminar();
    EXPECT_EQ(mostrados, QStringList{"00000001.PRN"});
    // An accepted preview copies the range into the session.
    EXPECT_EQ(f.sesion.PaginaDesde, 1);
    EXPECT_EQ(f.sesion.PaginaHasta, 3);
    mostrados.clear();

    d.txtPagDesde->setText("2");
    d.txtPagHasta->setText("1");
    d.preliminar();
    // A refused range gives one error message titled like the dialog and previews nothing.
    ASSERT_EQ(f.mensajes.entradas.size(), 1u);
    EXPECT_EQ(f.mensajes.entradas[0].titulo, d.windowTitle());
    EXPECT_EQ(f.mensajes.entradas[0].icono, Icono::Error);
    EXPECT_TRUE(mostrados.isEmpty());
    EXPECT_EQ(f.sesion.PaginaHasta, 3); // a refused range leaves the last one as it was

    d.txtPagHasta->setText("2.6");
    d.preliminar();
    EXPECT_EQ(mostrados, QStringList{"00000001.PRN"});
    // The end "2.6" is accepted and stored as 3.
    EXPECT_EQ(f.sesion.PaginaDesde, 2);
    EXPECT_EQ(f.sesion.PaginaHasta, 3);

    // Letters do not reach a page box; Enter moves on to the next box.
    d.show();
    d.activateWindow();
    // Key events only reach the boxes once the window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.txtPagHasta->clear();
    d.txtPagHasta->setFocus();
    QTest::keyClicks(d.txtPagHasta, "1a-2. ");
    // Letters and '-' are dropped while digits, the dot and the space are kept.
    EXPECT_EQ(d.txtPagHasta->text(), "12. ");
    d.txtPagDesde->setFocus();
    QTest::keyClick(d.txtPagDesde, Qt::Key_Return);
    EXPECT_EQ(d.focusWidget(), d.txtPagHasta);
    // Return in the start box only moves focus: no second preview happens.
    EXPECT_EQ(mostrados.size(), 1);
}

TEST(Imprimir, cadaModoOfreceSusDeclaracionesYElUsuarioSoloLasSuyas) {
    // Each pass builds a fresh fixture. A CLAVES row of type '0' makes PRUEBA an administrator.
    for (bool administrador : {false, true}) {
        SCOPED_TRACE(administrador);
        Impresion f;
        if (administrador) f.sql("INSERT INTO CLAVES (Usuario, Tipo) VALUES ('PRUEBA', '0')");
        f.registrada(6, "20100000002", "2015");
        f.registrada(6, "20100000001", "2014");
        f.registrada(6, "20100000001", "2016");
        f.registrada(1, "12345678", "2015");
        f.enviada(6, "20100000001", "2015", "001");
        f.enviada(6, "20100000002", "2015", "002", 0); // not sent after all: not offered
        f.enviada(1, "12345678", "2016", "001");

        f.sesion.EsEnviada = false;
        frmImprimir r(f.sesion, &f.barra, &f.principal);
        // EsEnviada is read when the dialog is built, so switching it between the two
        // constructions yields one dialog per mode.
        f.sesion.EsEnviada = true;
        frmImprimir e(f.sesion, &f.barra, &f.principal);
        // The registered-mode title keeps a trailing space.
        EXPECT_EQ(r.windowTitle(), "Imprimir ");
        EXPECT_EQ(r.Frame1->title(), "Declaraciones registradas");
        EXPECT_EQ(e.windowTitle(), "Imprimir");
        EXPECT_EQ(e.Frame1->title(), "Declaraciones Enviadas");
        if (administrador) {
            // An administrator sees every owner's declarations, ordered by document number.
            EXPECT_EQ(f.columna(r, ciNumero),
                      (QStringList{"12345678", "20100000001", "20100000001", "20100000002"}));
            // The sent row with estado 0 is left out, while another user's sent row still shows
            // for an administrator.
            EXPECT_EQ(f.columna(e, ciNumero), (QStringList{"12345678", "20100000001"}));
        } else {
            EXPECT_EQ(f.columna(r, ciNumero), (QStringList{"20100000001", "20100000001", "20100000002"}));
            // Within one number, periods come newest first (2016 before 2014), with 2015 following
            // as the other number's row.
            EXPECT_EQ(f.columna(r, ciPeriodo), (QStringList{"2016", "2014", "2015"}));
            EXPECT_EQ(f.columna(e, ciNumero), QStringList{"20100000001"});
            EXPECT_EQ(f.columna(e, ciCorrel), QStringList{"001"});
            // The stored year-month-day date is shown as day/month/year.
            EXPECT_EQ(e.modelo()->index(0, ciFecEnv).data().toString(), "11/06/2025");
            EXPECT_EQ(f.columna(r, ciControl), (QStringList{"", "", ""}));
        }
        // The sending data show only in sent mode; the keys never.
        EXPECT_TRUE(r.grdContrib->isColumnHidden(ciControl));
        EXPECT_FALSE(e.grdContrib->isColumnHidden(ciControl));
        EXPECT_TRUE(e.grdContrib->isColumnHidden(ciCorrel));
        EXPECT_EQ(e.modelo()->headerData(ciControl, Qt::Horizontal).toString(), QString::fromUtf8("Número de control"));
        // The current row is the declaration about to be printed and shows in the status line.
        EXPECT_EQ(f.barra.numdoc(), e.modelo()->valor(0, ciNumero).toString());
        EXPECT_EQ(f.sesion.NumDocActual, e.modelo()->valor(0, ciNumero).toString());
    }
}

// The only declaration belongs to another user, so the list is empty.
TEST(Imprimir, unaListaVaciaNoHaceNada) {
    Impresion f;
    f.registrada(1, "12345678", "2015"); // another user's
    frmImprimir d(f.sesion, &f.barra, &f.principal);
    int rangos = 0, impresos = 0;
    d.mostrarRango = [&](frmImpxPag&) { ++rangos; };
    d.imprimirArchivo = [&](const QString&) { ++impresos; };
    EXPECT_FALSE(d.grdContrib->isEnabled());
    d.show();
    EXPECT_TRUE(bordeCompleto(d.Dta1)); // the position box, framed on every side
    d.preliminar();
    d.imprimir();
    // With no rows, neither the range dialog nor the printer is reached, no SPOOL row is added and
    // ModoAccion stays 0.
    EXPECT_EQ(rangos + impresos, 0);
    EXPECT_EQ(f.contar("SPOOL"), 0);
    EXPECT_EQ(f.sesion.ModoAccion, 0);
}

// From the keyboard alone: Enter on a button reached with Tab presses it, Enter in the list
// previews the row.
TEST(Imprimir, enterPulsaElBotonEnfocado) {
    Impresion f;
    f.registrada(1, "12345678", "2015"); // another user's: the list is empty, Salir has the focus
    frmImprimir d(f.sesion, &f.barra, &f.principal);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    // With an empty list, the initial focus lands on the third button.
    ASSERT_EQ(QApplication::focusWidget(), d.CmdImprimir[2]);
    // Return on the focused button presses it, closing the dialog.
    QTest::keyClick(d.CmdImprimir[2], Qt::Key_Return);
    EXPECT_FALSE(d.isVisible());
}

TEST(Imprimir, elReporteSeRegistraYEscribeParaLaDeclaracionElegida) {
    Impresion f;
    f.enviada(6, "20100000001", "2015", "001");
    // Newest period first, so row 1 is 2014 with correlative 003.
    f.enviada(6, "20100000001", "2014", "003");
    f.sesion.EsEnviada = true;
    frmImprimir d(f.sesion, &f.barra, &f.principal);
    QStringList impresos;
    bool rangoAlImprimir = true;
    d.imprimirArchivo = [&](const QString& archivo) {
        impresos << archivo;
        // Captures whether a range was active at the moment of printing.
        rangoAlImprimir = f.sesion.RangoActivo;
    };
    QString titulo;
    d.mostrarRango = [&](frmImpxPag& r) { titulo = r.windowTitle(); };

    d.grdContrib->setCurrentIndex(d.modelo()->index(1, ciNumero));
    d.imprimir();
    ASSERT_EQ(impresos, QStringList{"00000001.PRN"});
    // Printing sets ModoAccion 2 and report code PRE002 and copies the chosen row's period and
    // correlative into the session.
    EXPECT_EQ(f.sesion.ModoAccion, 2);
    EXPECT_EQ(f.sesion.CodigoReporte, "PRE002");
    EXPECT_EQ(f.sesion.EjercicioActual, "2014");
    EXPECT_EQ(f.sesion.CorrelEnviada, "003");
    // One SPOOL row ties the report file to the declarant.
    EXPECT_EQ(f.contar("SPOOL", "CodRep = 'PRE002' AND Archivo = '00000001.PRN' AND Tip_doc_d = 6 AND "
                                "Doc_id_d = '20100000001'"),
              1);
    QFile archivo(RutaArchivoReporte(f.sesion, "00000001.PRN"));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(archivo.readAll());
    // The written report carries data from HCAB, such as the control code.
    EXPECT_TRUE(texto.contains("K7Q")) << "the sent declaration's control number";
    EXPECT_TRUE(texto.contains("2014"));

    // The preview path registers a fresh report and offers it page by page; a later "Imprimir"
    // still prints the whole report.
    d.preliminar();
    // Report files are numbered in sequence, so the preview writes the second one.
    EXPECT_EQ(f.sesion.ArchivoReporte, "00000002.PRN");
    EXPECT_EQ(titulo, QString::fromUtf8("Impresión de %1 páginas").arg(f.sesion.TotalPaginas));
    EXPECT_TRUE(f.sesion.RangoActivo);
    EXPECT_EQ(d.grdContrib->currentIndex().row(), 1);
    d.imprimir();
    // Printing from the list ignores the preview's range while it prints, and the session keeps
    // RangoActivo afterwards.
    EXPECT_FALSE(rangoAlImprimir);
    EXPECT_TRUE(f.sesion.RangoActivo);
    // Three PRE002 rows: the first print, the preview and the second print each registered a
    // report.
    EXPECT_EQ(f.contar("SPOOL", "CodRep = 'PRE002'"), 3);
    EXPECT_TRUE(f.mensajes.entradas.empty()) << f.mensajes.textos().join("; ").toStdString();
}

// "Guardar PDF" writes a fresh report of the chosen row, whole from the list, the accepted range
// from the range dialog.
TEST(Imprimir, guardarPdfEscribeElReporteDeLaFilaOSuRango) {
    Impresion f;
    for (const char* anio : {"2018", "2019", "2020"})
        f.enviada(6, "20100000001", anio, "003");
    // Twenty detail rows on 2019 give it a second page, while 2018 and 2020 stay at one.
    for (int i = 1; i <= 20; ++i) // two pages for 2019
        f.sql("INSERT INTO HF4817DET (tip_doc_d, doc_id_d, periodo, formulario, correl, correl_pred, cod_pais) "
              "VALUES (6, '20100000001', '2019', '4817', '003', ?, '4028')",
              {i});
    f.sesion.EsEnviada = true;
    frmImprimir d(f.sesion, &f.barra, &f.principal);
    EXPECT_EQ(d.CmdImprimir[3]->text(), "&Guardar PDF");
    QTemporaryDir destino;
    // The message stub answers the save-file dialog with this path and records each proposed name
    // in archivosPropuestos.
    f.mensajes.archivos = {destino.filePath("lista.pdf")};
    // Rows run 2020, 2019, 2018, so row 1 is 2019.
    d.grdContrib->setCurrentIndex(d.modelo()->index(1, ciNumero));
    QTest::mouseClick(d.CmdImprimir[3], Qt::LeftButton);
    EXPECT_EQ(f.sesion.ArchivoReporte, "00000001.PRN");
    EXPECT_EQ(f.contar("SPOOL", "CodRep = 'PRE002'"), 1);
    ASSERT_EQ(f.mensajes.archivosPropuestos.size(), 1);
    // The proposed name joins the form, document number, period and correlative.
    EXPECT_TRUE(f.mensajes.archivosPropuestos[0].endsWith("/4817_20100000001_2019_003.pdf"))
        << f.mensajes.archivosPropuestos[0].toStdString();
    EXPECT_TRUE(QFile::exists(destino.filePath("lista.pdf")));
    ASSERT_EQ(f.sesion.TotalPaginas, 2);

    // The range dialog checks the range first; an accepted one is written.
    frmImpxPag r(f.sesion, f.sesion.ArchivoReporte, f.sesion.TotalPaginas);
    EXPECT_EQ(r.cmdAccion[2]->text(), "&Guardar PDF");
    r.txtPagDesde->setText("3");
    f.mensajes.archivos = {destino.filePath("rango.pdf")};
    QTest::mouseClick(r.cmdAccion[2], Qt::LeftButton);
    EXPECT_EQ(f.mensajes.ultimo(), QString::fromUtf8("Página inicial no debe ser mayor a total de páginas del reporte."));
    // A start of 3 beyond two pages is refused before any file is asked for.
    EXPECT_EQ(f.mensajes.archivosPropuestos.size(), 1); // no file asked for
    r.txtPagDesde->setText("2");
    r.txtPagHasta->setText("2");
    QTest::mouseClick(r.cmdAccion[2], Qt::LeftButton);
    EXPECT_EQ(f.mensajes.archivosPropuestos.size(), 2);
    EXPECT_EQ(f.sesion.PaginaDesde, 2);
    QFile pdf(destino.filePath("rango.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Page objects in the PDF are counted, and the range 2 to 2 gives exactly one.
    EXPECT_EQ(pdf.readAll().count("/Type /Page\n"), 1);
    // The only message is the earlier refusal.
    EXPECT_EQ(f.mensajes.entradas.size(), 1u);
}
