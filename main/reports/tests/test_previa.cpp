#include "FamiliaPrueba.h"
#include "Previa.h"
#include "Reportes.h"
#include "frmPreview.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QToolBar>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// A report of `paginas` pages: on each page the text "PAGINA n" and a box, pages separated by breaks.
EscritorReporte reporte(int paginas, const QString& color = kColorCelesteClaro) {
    EscritorReporte w;
    w.EscribeCabecera(paginas, "H", color);
    for (int p = 0; p < paginas; ++p) {
        if (p > 0) w.NuevaHoja();
        w.EscribeTexto(1500, 1500, QStringLiteral("PAGINA %1").arg(p + 1), true, 20, p);
        w.EscribeCuadro(3000, 3000, 6000, 4500, p);
    }
    return w;
}

QStringList textos(const std::vector<RegistroReporte>& superficie) {
    QStringList l;
    for (const auto& r : superficie)
        if (r.tipo == TipoRegistro::Texto) l << r.texto;
    return l;
}

std::vector<QStringList> superficies(const PaginasPrevia& pp) {
    std::vector<QStringList> v;
    for (const auto& s : pp.superficies)
        v.push_back(textos(s));
    return v;
}

bool oscuro(QRgb c) {
    return qGray(c) < 100;
}

// Dark pixels inside a rectangle of the image.
int oscuros(const QImage& img, QRect r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += oscuro(img.pixel(x, y));
    return n;
}

QString guardar(FamiliaPrueba& f, const EscritorReporte& w, const QString& nombre = "00000001.PRN") {
    EXPECT_TRUE(w.guardar(RutaArchivoReporte(f.sesion, nombre)));
    return nombre;
}

// Sheets of a PDF file: its page objects (-1 when it cannot be read).
int hojasPdf(const QString& ruta) {
    QFile r(ruta);
    if (!r.open(QIODevice::ReadOnly)) return -1;
    return int(r.readAll().count("/Type /Page\n"));
}

} // namespace

TEST(Previa, CadaPaginaDelRangoVaASuSuperficieEnOrden) {
    const ContenidoReporte c = LeerReporte(reporte(7).lineas());
    struct Caso {
        RangoPaginas rango;
        std::vector<QStringList> esperado;
    };
    const Caso casos[] = {
        {{true, 1, 3}, {{"PAGINA 1"}, {"PAGINA 2"}, {"PAGINA 3"}}},
        {{true, 3, 5}, {{"PAGINA 3"}, {"PAGINA 4"}, {"PAGINA 5"}}},
        {{true, 1, 2}, {{"PAGINA 1"}, {"PAGINA 2"}}},
        {{true, 7, 7}, {{"PAGINA 7"}}},
        {{false, 0, 0},
         {{"PAGINA 1"}, {"PAGINA 2"}, {"PAGINA 3"}, {"PAGINA 4"}, {"PAGINA 5"}, {"PAGINA 6"}, {"PAGINA 7"}}},
    };
    for (const Caso& caso : casos) {
        const PaginasPrevia pp = ArmarPaginas(c, caso.rango);
        EXPECT_EQ(superficies(pp), caso.esperado) << caso.rango.desde << "-" << caso.rango.hasta;
        for (const auto& s : pp.superficies)
            EXPECT_EQ(s.size(), 2u); // the box travels with its text
    }
    EXPECT_EQ(ArmarPaginas(c, {}).nHojas, 7);
}

namespace {
std::vector<std::tuple<int, int, int, int, int, QString>> claves(const std::vector<RegistroReporte>& v) {
    std::vector<std::tuple<int, int, int, int, int, QString>> l;
    for (const auto& r : v)
        l.emplace_back(int(r.tipo), r.x, r.y, r.x2, r.pagina, r.texto);
    return l;
}
} // namespace

// The preview reads the surfaces of a file as they are asked for; each must hold exactly what the
// whole-file walk puts on it, in any order of asking, for every range.
TEST(Previa, LasSuperficiesLeidasAlPedirlasSonLasDelArchivoEntero) {
    FamiliaPrueba f;
    EscritorReporte desordenado = reporte(4, "&H0000FFFF&");
    desordenado.EscribeTexto(100, 100, "TARDE EN LA 1", false, 8, 0); // a page 1 record after page 4
    desordenado.EscribeEtiqueta("<!nHojas!>9<!/nHojas!>");           // the count starts again
    desordenado.EscribeTexto(100, 100, "OTRA 3", false, 8, 2);
    desordenado.EscribeTexto(100, 100, "OTRA 2", false, 8, 1);
    const EscritorReporte archivos[] = {reporte(7), reporte(1), desordenado, EscritorReporte()};
    const RangoPaginas rangos[] = {{}, {true, 1, 3}, {true, 3, 5}, {true, 7, 7}, {true, 2, 2}};
    for (const EscritorReporte& w : archivos) {
        const QString ruta = RutaArchivoReporte(f.sesion, guardar(f, w));
        for (const RangoPaginas& rango : rangos) {
            const PaginasPrevia todo = ArmarPaginas(LeerReporte(w.lineas()), rango);
            PaginasReporte paginas;
            ASSERT_TRUE(paginas.abrir(ruta, rango));
            const int n = int(todo.superficies.size());
            std::vector<int> orden;
            for (int i = n - 1; i >= 0; i -= 2)
                orden.push_back(i); // from the end first, then the rest from the start
            for (int i = 0; i < n; ++i)
                orden.push_back(i);
            for (int i : orden)
                EXPECT_EQ(claves(paginas.superficie(i)), claves(todo.superficies[size_t(i)]))
                    << w.lineas().size() << " lines, surface " << i << ", range " << rango.desde;
            EXPECT_FALSE(paginas.existe(n));
            EXPECT_TRUE(paginas.superficie(n).empty());
            EXPECT_EQ(paginas.total(), n);
            EXPECT_EQ(paginas.fondo(), todo.fondo);
            EXPECT_EQ(paginas.nHojas(), todo.nHojas);
        }
    }
}

// Showing the first page of a long report reads only its beginning.
TEST(Previa, LaPrimeraPaginaNoEsperaAlArchivoEntero) {
    FamiliaPrueba f;
    const QString nombre = guardar(f, reporte(2000));
    PaginasReporte paginas;
    ASSERT_TRUE(paginas.abrir(RutaArchivoReporte(f.sesion, nombre), {}));
    EXPECT_EQ(textos(paginas.superficie(0)), QStringList{"PAGINA 1"});
    EXPECT_FALSE(paginas.completo());
    EXPECT_LE(paginas.conocidas(), 2);
    // The window counts the rest a slice at a time once the page shows.
    frmPreview v(f.sesion, nombre);
    QSignalSpy contadas(&v, &frmPreview::totalHojasConocido);
    v.pDesencripta(nombre, "PresPrevia");
    v.pMostrar(0);
    EXPECT_FALSE(v.paginas().completo());
    ASSERT_TRUE(contadas.wait(10000));
    EXPECT_EQ(contadas.at(0).at(0).toInt(), 2000);
    EXPECT_EQ(v.iTotHojas(), 2000);
}

TEST(Previa, LaSuperficieDibujaTextoCuadroYFondo) {
    EscritorReporte w = reporte(2, "&H0000FFFF&"); // yellow background
    w.EscribeTextoVertical(7500, 1500, "ABC", false, 10, 1);
    const PaginasPrevia pp = ArmarPaginas(LeerReporte(w.lineas()), {});
    const QImage pag1 = ImagenSuperficie(pp, 0);
    ASSERT_EQ(pag1.size(), QSize(1200, 1000));
    EXPECT_EQ(QColor(pag1.pixel(600, 800)), QColor(Qt::yellow));
    // "PAGINA 1" at 20 points from (100, 100) px: dark pixels where the text stands, none above it.
    EXPECT_GT(oscuros(pag1, QRect(100, 100, 200, 27)), 50);
    EXPECT_EQ(oscuros(pag1, QRect(100, 60, 200, 38)), 0);
    // The box (200, 200)-(400, 300): its edges are drawn, its inside is not.
    EXPECT_TRUE(oscuro(pag1.pixel(200, 250)));
    EXPECT_TRUE(oscuro(pag1.pixel(400, 250)));
    EXPECT_TRUE(oscuro(pag1.pixel(300, 200)));
    EXPECT_TRUE(oscuro(pag1.pixel(300, 300)));
    EXPECT_EQ(oscuros(pag1, QRect(202, 202, 196, 96)), 0);
    // Nothing of page 2 on page 1; the vertical text of page 2 steps down 190 twips a character.
    EXPECT_EQ(oscuros(pag1, QRect(495, 95, 20, 50)), 0);
    const QImage pag2 = ImagenSuperficie(pp, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(oscuros(pag2, QRect(500, 100 + qRound(i * 190 / 15.0), 10, 11)), 5) << i;
    EXPECT_EQ(oscuros(pag2, QRect(500, 100 + 3 * 190 / 15 + 2, 10, 10)), 0);
}

namespace {

// The preview of a report of `paginas` pages with the range [desde, hasta], shown and active.
struct VentanaPrevia {
    FamiliaPrueba f;
    QString nombre;
    std::unique_ptr<frmPreview> v;
    VentanaPrevia(int paginas, int desde, int hasta) {
        f.sesion.RangoActivo = true;
        f.sesion.PaginaDesde = desde;
        f.sesion.PaginaHasta = hasta;
        nombre = guardar(f, reporte(paginas));
        v = std::make_unique<frmPreview>(f.sesion, nombre);
        QSignalSpy contadas(v.get(), &frmPreview::totalHojasConocido);
        v->pDesencripta(nombre, "PresPrevia");
        v->pMostrar(0);
        v->show();
        v->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(v.get()));
        if (contadas.isEmpty()) {
            EXPECT_TRUE(contadas.wait(10000));
        }
    }
    void tecla(QKeyCombination k) { QTest::keyClick(v.get(), k.key(), k.keyboardModifiers()); }
    // The buttons' states and the page line, as the user sees them.
    std::tuple<bool, bool, QString> estado() const {
        return {v->Botones[2]->isEnabled(), v->Botones[3]->isEnabled(), v->lblPagina->text()};
    }
};

} // namespace

TEST(Previa, LaVentanaHojeaYVuelveArribaAlCambiarDePagina) {
    VentanaPrevia w(3, 1, 3);
    frmPreview& v = *w.v;
    EXPECT_EQ(v.windowTitle(), QString::fromUtf8("Presentación Preliminar"));
    EXPECT_EQ(v.iTotHojas(), 3);
    QStringList rotulos;
    for (int i = 2; i <= 5; ++i)
        rotulos << v.Botones[i]->text();
    EXPECT_EQ(rotulos, (QStringList{"Pag Anterior", "Pag Sgt", "Imprimir", "Salir"}));
    using E = std::tuple<bool, bool, QString>;
    EXPECT_EQ(w.estado(), E(false, true, QString::fromUtf8("Página 1 de 3")));

    v.vsbPic->setValue(200);
    EXPECT_EQ(v.picPrevia->y(), -200);
    const int paginas[] = {1, 2, 2}; // a third press at the last page changes nothing
    for (int esperado : paginas) {
        v.Botones[3]->trigger();
        EXPECT_EQ(v.iNroHoja(), esperado);
    }
    EXPECT_EQ(w.estado(), E(true, false, QString::fromUtf8("Página 3 de 3")));
    EXPECT_EQ(v.vsbPic->value(), 0);
    EXPECT_EQ(v.picPrevia->y(), 0);
    EXPECT_GT(oscuros(v.imagenActual(), QRect(100, 100, 200, 27)), 50);
    v.Botones[2]->trigger();
    EXPECT_EQ(w.estado(), E(true, true, QString::fromUtf8("Página 2 de 3")));
    v.Botones[2]->trigger();
    v.Botones[2]->trigger();
    EXPECT_EQ(v.iNroHoja(), 0);

    // The page keys, wherever the focus stands.
    const struct {
        QKeyCombination tecla;
        int pagina;
    } teclas[] = {{Qt::Key_PageDown, 1}, {Qt::Key_End, 2}, {Qt::Key_PageUp, 1}, {Qt::Key_Home, 0},
                  {Qt::Key_End, 2}};
    for (const auto& t : teclas) {
        w.tecla(t.tecla);
        EXPECT_EQ(v.iNroHoja(), t.pagina) << t.tecla.key();
        EXPECT_EQ(v.lblPagina->text(), QString::fromUtf8("Página %1 de 3").arg(t.pagina + 1));
    }
    EXPECT_TRUE(w.f.mensajes.entradas.empty()) << w.f.mensajes.textos().join("|").toStdString();
}

// A range shows the report's own page numbers, and leafs only within the range.
TEST(Previa, UnRangoSeHojeaEntreSusPaginas) {
    VentanaPrevia w(7, 3, 5);
    using E = std::tuple<bool, bool, QString>;
    EXPECT_EQ(w.estado(), E(false, true, QString::fromUtf8("Página 3 de 7")));
    w.tecla(Qt::Key_PageDown);
    EXPECT_EQ(w.estado(), E(true, true, QString::fromUtf8("Página 4 de 7")));
    w.tecla(Qt::Key_End);
    EXPECT_EQ(w.estado(), E(true, false, QString::fromUtf8("Página 5 de 7")));
    w.tecla(Qt::Key_PageDown);
    EXPECT_EQ(w.v->iNroHoja(), 2);
    EXPECT_EQ(textos(w.v->paginas().superficie(2)), QStringList{"PAGINA 5"});
}

// Enlarged or maximised, the view and the tool bar follow the window; the page stays inside the
// view, and the zoom fits it to the room the view offers.
TEST(Previa, LaVistaSigueALaVentanaYElZoomALaVista) {
    VentanaPrevia w(2, 1, 2);
    frmPreview& v = *w.v;
    // It opens at its usual size, the page at its size on paper.
    EXPECT_EQ(v.height(), 384);
    EXPECT_GE(v.width(), 634);
    EXPECT_DOUBLE_EQ(v.zoom(), 1.0);
    EXPECT_EQ(v.picPrevia->size(), QSize(1200, 1000));
    EXPECT_EQ(v.picPrevia->parentWidget(), v.picFondo->viewport());

    auto siguen = [&](const char* donde) {
        SCOPED_TRACE(donde);
        const QRect vista(v.picFondo->viewport()->mapTo(&v, QPoint(0, 0)), v.picFondo->viewport()->size());
        EXPECT_EQ(v.picFondo->width(), v.width());
        EXPECT_EQ(v.tlbPrevia->width(), v.width());
        EXPECT_EQ(v.tlbPrevia->geometry().bottom(), v.height() - 1);
        EXPECT_LE(vista.bottom(), v.tlbPrevia->y() - 1); // nothing of the page over the tool bar
        EXPECT_EQ(v.picFondo->geometry().bottom() + 1, v.tlbPrevia->y());
        EXPECT_GT(v.picFondo->height(), v.height() - 2 * v.tlbPrevia->height());
    };
    auto tamano = [&](QSize t) {
        v.resize(t);
        EXPECT_TRUE(QTest::qWaitFor([&] { return v.size() == t; }));
        QApplication::processEvents();
    };
    tamano(QSize(1400, 900));
    siguen("enlarged");
    // From the zoom list, with its arrow keys: fit to width (its first entry), then the whole page.
    for (int i = 0; i < 20 && v.cboZoom->currentIndex() > 0; ++i)
        QTest::keyClick(v.cboZoom, Qt::Key_Up);
    EXPECT_EQ(v.ajuste(), frmPreview::Ajuste::Ancho);
    EXPECT_EQ(v.cboZoom->currentText(), "Ajustar al ancho");
    EXPECT_NEAR(v.picPrevia->width(), v.picFondo->viewport()->width(), 1);
    EXPECT_EQ(v.vsbPic->value(), 0); // a page read from its top stays at its top
    EXPECT_EQ(v.HScroll1->maximum(), 0);
    EXPECT_GT(v.vsbPic->maximum(), 0);
    QTest::keyClick(v.cboZoom, Qt::Key_Down);
    EXPECT_EQ(v.ajuste(), frmPreview::Ajuste::Pagina);
    auto entera = [&] {
        const QSize vista = v.picFondo->viewport()->size(), pagina = v.picPrevia->size();
        EXPECT_LE(pagina.width(), vista.width());
        EXPECT_LE(pagina.height(), vista.height());
        EXPECT_TRUE(qAbs(pagina.width() - vista.width()) <= 1 || qAbs(pagina.height() - vista.height()) <= 1);
        EXPECT_EQ(v.HScroll1->maximum() + v.vsbPic->maximum(), 0);
    };
    entera();
    // The fitted page follows the window as it changes.
    tamano(QSize(800, 500));
    siguen("smaller");
    entera();
    v.showMaximized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.isMaximized(); }));
    QApplication::processEvents();
    siguen("maximised");
    entera();

    // The zoom keys and Ctrl with the wheel step through the fixed zooms.
    const struct {
        std::function<void()> accion;
        double zoom;
        const char* texto;
    } pasos[] = {
        {[&] { w.tecla(Qt::CTRL | Qt::Key_0); }, 1.0, "100 %"},
        {[&] { w.tecla(Qt::CTRL | Qt::Key_Plus); }, 1.25, "125 %"},
        {[&] { w.tecla(Qt::CTRL | Qt::Key_Minus); }, 1.0, "100 %"},
        {[&] { w.tecla(Qt::CTRL | Qt::Key_Minus); }, 0.75, "75 %"},
        {[&] {
             QWheelEvent rueda(QPointF(50, 50), v.picFondo->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                               QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(v.picFondo->viewport(), &rueda);
         },
         1.0, "100 %"},
    };
    for (const auto& paso : pasos) {
        paso.accion();
        EXPECT_EQ(v.ajuste(), frmPreview::Ajuste::Fijo);
        EXPECT_DOUBLE_EQ(v.zoom(), paso.zoom);
        EXPECT_EQ(v.cboZoom->currentText(), paso.texto);
        EXPECT_EQ(v.picPrevia->width(), qRound(1200 * paso.zoom));
    }
    // A wheel without Ctrl scrolls the page and leaves the zoom alone.
    v.showNormal();
    tamano(QSize(700, 400));
    v.vsbPic->setValue(0);
    QWheelEvent rueda(QPointF(50, 50), v.picFondo->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v.picFondo->viewport(), &rueda);
    EXPECT_GT(v.vsbPic->value(), 0);
    EXPECT_DOUBLE_EQ(v.zoom(), 1.0);
}

TEST(Previa, NombresFueraDeLaCarpetaOArchivoAusenteNoSeLeen) {
    FamiliaPrueba f;
    // A report file that exists, but outside the report folder.
    ASSERT_TRUE(reporte(1).guardar(f.carpeta() + "FUERA.PRN"));
    QDir().mkpath(f.sesion.RutaReportes + "/SUB");
    ASSERT_TRUE(reporte(1).guardar(f.sesion.RutaReportes + "/SUB/X.PRN"));
    for (const QString& nombre : {QString("../FUERA.PRN"), f.carpeta() + "FUERA.PRN", QString("SUB/X.PRN"),
                                  QString(".."), QString(""), QString("00000099.PRN")}) {
        f.mensajes.limpiar();
        EXPECT_EQ(NombreReporteSeguro(nombre), nombre == "00000099.PRN") << nombre.toStdString();
        frmPreview v(f.sesion, nombre);
        v.pDesencripta(nombre, "PresPrevia");
        v.pMostrar(0);
        EXPECT_EQ(v.iTotHojas(), 1) << nombre.toStdString();
        EXPECT_TRUE(v.paginas().superficie(0).empty()) << nombre.toStdString();
        EXPECT_EQ(f.mensajes.textos(), QStringList{QString::fromUtf8("Archivo Físico del Reporte no Existe")})
            << nombre.toStdString();
        EXPECT_EQ(f.mensajes.entradas[0].titulo, "Error al Imprimir");
        EXPECT_FALSE(ImprimirReporte(f.sesion, nombre, {}));
    }
}

TEST(Previa, ArchivosMalFormadosNoLaRompen) {
    FamiliaPrueba f;
    // Every record on a later page: as many surfaces as records, yet only records are held.
    QByteArray basura;
    for (int i = 0; i < 3000; ++i)
        basura += "pPos|0|0|X|False|8|" + QByteArray::number(i) + "|\r\n";
    basura += "<!nHojas!>99999999999<!/nHojas!>\r\n<!Color!>&Hzz&<!/Color!>\r\n"
              "pPos|1|2\r\npPos||||||\r\npCuadro|-5|x|99999999|1e300|-1|\r\n"
              "pPosVerti|10|10||True|0|3|\r\npNuevaHoja|\r\n\r\n|||\r\n<!font!>\r\n";
    basura += QByteArray("pPos|100|100|\xff\xfe\x00\x01|True|32767|32767|\r\n", 37);
    QRandomGenerator gen(4817);
    for (int i = 0; i < 20000; ++i)
        basura += char(gen.bounded(256));
    QFile a(RutaArchivoReporte(f.sesion, "00000005.PRN"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    a.write(basura);
    a.close();

    frmPreview v(f.sesion, "00000005.PRN");
    v.pDesencripta("00000005.PRN", "PresPrevia");
    v.pMostrar(0);
    EXPECT_GE(v.iTotHojas(), 3001);
    for (int i = 0; i < 5; ++i)
        v.Botones[3]->trigger();
    EXPECT_EQ(v.iNroHoja(), 5);
    EXPECT_FALSE(v.imagenActual().isNull());
    v.grab(); // draws the page on view
    EXPECT_TRUE(f.mensajes.entradas.empty());
}

TEST(Previa, LaImpresionDeUnRangoSoloSaltaHojaEntrePaginasDelRango) {
    const ContenidoReporte c = LeerReporte(reporte(4).lineas());
    struct Caso {
        RangoPaginas rango;
        int hojas;
    };
    const Caso casos[] = {
        {{false, 0, 0}, 4},
        {{true, 2, 3}, 2}, // no blank sheet after page 3
        {{true, 4, 9}, 1},
        {{true, 1, 1}, 1},
    };
    for (const Caso& caso : casos) {
        QTemporaryDir d;
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(d.path() + "/r.pdf");
        QPainter p(&pdf);
        int saltos = 0;
        ImprimirRegistros(p, c, caso.rango, pdf.resolution() / 1440.0, [&] {
            ++saltos;
            return pdf.newPage();
        });
        ASSERT_TRUE(p.end());
        EXPECT_EQ(saltos + 1, caso.hojas) << caso.rango.desde;
        EXPECT_EQ(hojasPdf(d.path() + "/r.pdf"), caso.hojas) << caso.rango.desde;
        // The PDF file takes the same sheets.
        ASSERT_TRUE(EscribirPdf(c, caso.rango, d.path() + "/e.pdf"));
        EXPECT_EQ(hojasPdf(d.path() + "/e.pdf"), caso.hojas) << caso.rango.desde;
    }
}

// With no printer installed at all, printing offers the PDF instead of ending at a message.
TEST(Previa, SinImpresoraInstaladaOfreceElPdf) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    for (bool acepta : {false, true}) {
        SCOPED_TRACE(acepta);
        FamiliaPrueba f;
        f.sesion.NumDocActual = "20100000001";
        f.sesion.EjercicioActual = "2015";
        const QString nombre = guardar(f, reporte(3));
        QTemporaryDir d;
        f.mensajes.respuestas = {acepta ? Respuesta::Si : Respuesta::No};
        f.mensajes.archivos = {d.filePath("r.pdf")};
        MuestraReporte(f.sesion, nombre, "Imprimir");
        ASSERT_EQ(f.mensajes.entradas.size(), 1u);
        EXPECT_EQ(f.mensajes.entradas[0].texto,
                  QString::fromUtf8("No hay ninguna impresora instalada.\n¿Desea guardar el reporte como PDF?"));
        EXPECT_EQ(f.mensajes.entradas[0].titulo, QString::fromUtf8("Impresión"));
        EXPECT_EQ(f.mensajes.entradas[0].icono, Icono::Pregunta);
        EXPECT_EQ(f.mensajes.archivosPropuestos.size(), acepta ? 1 : 0);
        EXPECT_EQ(hojasPdf(d.filePath("r.pdf")), acepta ? 3 : -1);
    }
}

// "Guardar PDF" in the preview writes the pages of the range on view.
TEST(Previa, GuardarPdfEscribeLasPaginasDelRango) {
    FamiliaPrueba f;
    f.sesion.RangoActivo = true;
    f.sesion.PaginaDesde = 2;
    f.sesion.PaginaHasta = 3;
    f.sesion.EsEnviada = true;
    f.sesion.NumDocActual = " 20100000001 ";
    f.sesion.EjercicioActual = "2015";
    f.sesion.CorrelEnviada = "002";
    const QString nombre = guardar(f, reporte(4));
    frmPreview v(f.sesion, nombre);
    v.pDesencripta(nombre, "PresPrevia");
    v.pMostrar(0);
    EXPECT_EQ(v.accGuardarPdf->text(), "Guardar PDF");
    QTemporaryDir d;
    f.mensajes.archivos = {d.filePath("rango.pdf")};
    v.accGuardarPdf->trigger();
    ASSERT_EQ(f.mensajes.archivosPropuestos.size(), 1);
    EXPECT_TRUE(f.mensajes.archivosPropuestos[0].endsWith("/4817_20100000001_2015_002.pdf"))
        << f.mensajes.archivosPropuestos[0].toStdString();
    EXPECT_EQ(hojasPdf(d.filePath("rango.pdf")), 2);
    EXPECT_TRUE(f.mensajes.entradas.empty()) << f.mensajes.textos().join("|").toStdString();
    // Cancelled: nothing written, nothing said.
    v.accGuardarPdf->trigger();
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files), QStringList{"rango.pdf"});
    EXPECT_TRUE(f.mensajes.entradas.empty());
}

TEST(Previa, ElNombreDelPdfSoloTomaLoSeguroDeLosDatos) {
    Sesion s;
    s.NumDocActual = "../../etc/x y";
    s.EjercicioActual = "2024";
    EXPECT_EQ(NombrePdfPropuesto(s), "4817_______etc_x_y_2024.pdf");
    s.NumDocActual = "20100000001";
    s.CorrelEnviada = "001";
    EXPECT_EQ(NombrePdfPropuesto(s), "4817_20100000001_2024.pdf"); // a registered one has no sending
    s.EsEnviada = true;
    EXPECT_EQ(NombrePdfPropuesto(s), "4817_20100000001_2024_001.pdf");
}
