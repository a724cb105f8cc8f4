#include "ArchivoReporte.h"
#include "ImprimirQt.h"
#include "TextoWin.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

QByteArray leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ArchivoReporte, LoEscritoSeLeeIgual) {
    EscritorReporte w;
    w.EscribeCabecera(2, "H", kColorCelesteClaro);
    w.EscribeTexto(4000, 850, QString::fromUtf8("RESUMEN DE ENVÍO"), true, 10, 0);
    w.EscribeTexto(300, 1500, " RUC  ", false, 0, 0);
    w.EscribeCuadro(100, 200, 15000, 1200, 0);
    w.EscribeTexto(0, 0, "pNuevaHoja", false, 0, 0);
    w.EscribeTextoVertical(500, 600, "USOS", false, 7, 1);
    w.EscribeTexto(-10, 40000, "a|b\r\nc", false, 10, 1); // kept inside the page and on one line

    QTemporaryDir d;
    const QString ruta = d.path() + "/00000001.PRN";
    ASSERT_TRUE(w.guardar(ruta));
    EXPECT_EQ(leer(ruta), QByteArray("<!font!>Courier New<!/font!>\r\n"
                                     "<!nHojas!>2<!/nHojas!>\r\n"
                                     "<!Orientacion!>H<!/Orientacion!>\r\n"
                                     "<!Color!>&H00FFFFC0&<!/Color!>\r\n"
                                     "pPos|4000|850|RESUMEN DE ENV\xCDO|True|10|0|\r\n"
                                     "pPos|300|1500| RUC  |False|0|0|\r\n"
                                     "pCuadro|100|200|15000|1200|0|\r\n"
                                     "pNuevaHoja\r\n"
                                     "pPosVerti|500|600|USOS|False|7|1|\r\n"
                                     "pPos|0|32767|a\xA6"
                                     "b  c|False|10|1|\r\n"));

    ContenidoReporte c;
    ASSERT_TRUE(LeerArchivoReporte(ruta, &c));
    EXPECT_EQ(c.fuente, "Courier New");
    EXPECT_EQ(c.nHojas, 2);
    EXPECT_EQ(c.orientacion, "H");
    ASSERT_TRUE(c.color.has_value());
    EXPECT_EQ(ColorOle(*c.color), QColor(0xC0, 0xFF, 0xFF));
    EXPECT_EQ(c.paginas, 2);
    ASSERT_EQ(c.registros.size(), 10u);
    const RegistroReporte& titulo = c.registros[4];
    EXPECT_EQ(titulo.tipo, TipoRegistro::Texto);
    EXPECT_EQ(titulo.texto, QString::fromUtf8("RESUMEN DE ENVÍO"));
    EXPECT_TRUE(titulo.negrita);
    EXPECT_EQ(std::tuple(titulo.x, titulo.y, titulo.tamano, titulo.pagina), std::tuple(4000, 850, 10, 0));
    EXPECT_EQ(c.registros[5].texto, " RUC  ");
    EXPECT_EQ(c.registros[5].tamano, 8); // a size of 0 reads as 8
    const RegistroReporte& cuadro = c.registros[6];
    EXPECT_EQ(std::tuple(cuadro.x, cuadro.y, cuadro.x2, cuadro.y2), std::tuple(100, 200, 15000, 1200));
    EXPECT_EQ(c.registros[7].tipo, TipoRegistro::NuevaHoja);
    EXPECT_EQ(c.registros[8].tipo, TipoRegistro::TextoVertical);
    EXPECT_EQ(c.registros[8].pagina, 1);
    EXPECT_EQ(LeerReporte(w.lineas()).registros.size(), c.registros.size());

    EXPECT_EQ(ColorOle(0x80000005u), QGuiApplication::palette().color(QPalette::Base));
}

// Each line as the preview would take it; `tipo` empty means the line is ignored.
TEST(ArchivoReporte, LineasMalFormadasSeIgnoranOSeAcotan) {
    struct Caso {
        const char* linea;
        std::optional<TipoRegistro> tipo;
        int x = 0, y = 0, tamano = 0, pagina = 0;
        const char* texto = "";
        bool negrita = false;
    };
    using T = TipoRegistro;
    const Caso casos[] = {
        {"", {}},
        {"   ", {}},
        {"pPos", {}},                           // no ending at all
        {"pPos|300|3250|texto|False|10|0", {}}, // record without its closing "|"
        {"pPos|300|3250|texto|False|", {}},     // fields missing
        {"pCuadro|1|2|3|4|", {}},
        {"ppos|1|2|t|False|10|0|", {}}, // the token is case-sensitive
        {"Hola|mundo|", {}},
        {"<!/font!>x", {}},
        {"<!font!>Courier New", {}}, // header tag without its closing tag
        {"<!Color!>&HZZ&<!/Color!>", {}},
        {"pPos|abc|x|t|False|zz|0|", T::Texto, 0, 0, 8, 0, "t"},
        {"pPos|-5|40000|t|True|10|-1|", T::Texto, 0, 32767, 10, 0, "t", true},
        {"pPos|1e9|12.5|t|1|0|2.5|", T::Texto, 32767, 12, 8, 2, "t", true},
        {" pPos |1 0|2|  t  |False|99999|0|extra|", T::Texto, 10, 2, 32767, 0, "  t  "},
        {"pPosVerti|10|20|AB|false|0|3|", T::TextoVertical, 10, 20, 0, 3, "AB"},
        {"pCuadro|1|2|3|4|5|", T::Cuadro, 1, 2, 0, 5},
        {"  pNuevaHoja  ", T::NuevaHoja},
        {"<!Orientacion!> V <!/Orientacion!>", T::Orientacion},
        {"<!nHojas!>abc<!/nHojas!>", T::NumeroHojas},
        {"<!Color!>&H80000005&<!/Color!>", T::Color},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linea);
        const auto r = LeerLineaReporte(QString::fromLatin1(c.linea));
        ASSERT_EQ(r.has_value(), c.tipo.has_value());
        if (!r) continue;
        EXPECT_EQ(r->tipo, *c.tipo);
        if (!r->esDibujo()) continue;
        EXPECT_EQ(std::tuple(r->x, r->y, r->pagina), std::tuple(c.x, c.y, c.pagina));
        if (r->tipo == T::Cuadro) continue;
        EXPECT_EQ(r->tamano, c.tamano);
        EXPECT_EQ(r->texto, QString::fromLatin1(c.texto));
        EXPECT_EQ(r->negrita, c.negrita);
    }
    EXPECT_EQ(LeerLineaReporte("<!Orientacion!> V <!/Orientacion!>")->valor, "V");
    EXPECT_EQ(LeerLineaReporte("<!nHojas!>abc<!/nHojas!>")->numero, 0);
    EXPECT_EQ(LeerLineaReporte("<!Color!>&H80000005&<!/Color!>")->color, 0x80000005u);
    EXPECT_EQ(LeerLineaReporte("pCuadro|1|2|3|4|5|")->y2, 4);
}

// A file whose line never ends (or runs on for megabytes) is read in bounded memory: the long line
// is dropped, the lines around it still count, and a last line without its ending is read.
TEST(ArchivoReporte, LineaSinFinNoDetieneLaLectura) {
    QTemporaryDir d;
    const QString ruta = d.path() + "/largo.PRN";
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("pPos|1|2|antes|False|10|0|\r\n");
        f.write("pPos|1|2|");
        f.write(QByteArray(3 * 1024 * 1024, 'x'));
        f.write("|False|10|0|\r\n");
        f.write("pPos|3|4|medio|False|10|0|\n\r"); // LF then CR: two line ends, the second an empty line
        f.write("pPos|7|8|cr|False|10|0|\rpPos|9|9|lf|False|10|0|\n"); // a lone CR, later a lone LF
        f.write("pPos|5|6|fin|False|10|1|");                           // no line end at all
    }
    ContenidoReporte c;
    ASSERT_TRUE(LeerArchivoReporte(ruta, &c));
    QStringList textos;
    for (const RegistroReporte& r : c.registros)
        textos << r.texto;
    EXPECT_EQ(textos, QStringList({"antes", "medio", "cr", "lf", "fin"}));
    EXPECT_EQ(c.paginas, 2);
    EXPECT_FALSE(LeerLineaReporte(QString(int(kLargoMaximoLinea) + 1, u'|')).has_value());
    EXPECT_FALSE(LeerArchivoReporte(d.path() + "/no-existe.PRN", &c));
}

// Every line comes back with the place it begins, and reading again from that place gives the
// same line: line ends of every kind, a CR LF pair cut by the reader's blocks, an over-long line.
TEST(ArchivoReporte, CadaLineaSeReleeDesdeSuComienzo) {
    QByteArray datos = "uno\r\ndos\nvacia\r\rtres\r";
    datos += QByteArray(64 * 1024 - datos.size() - 1, 'a') + "\r\n"; // CR at the end of a block, LF after it
    datos += "cuatro\n";
    datos += QByteArray(100 * 1024, 'x') + "\r\n"; // over-long: comes back empty
    datos += "cinco\r\n";
    datos += "seis"; // no line end
    QTemporaryDir d;
    const QString ruta = d.path() + "/lineas.PRN";
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(datos);
    }
    LectorLineasReporte lector;
    ASSERT_TRUE(lector.abrir(ruta));
    std::vector<std::pair<QString, qint64>> lineas;
    QString linea;
    qint64 inicio = -1;
    while (lector.siguiente(&linea, &inicio))
        lineas.emplace_back(linea, inicio);
    QStringList textos;
    for (const auto& [t, i] : lineas)
        textos << (t.size() > 10 ? QStringLiteral("<%1>").arg(t.size()) : t);
    EXPECT_EQ(textos, QStringList({"uno", "dos", "vacia", "", "tres", QStringLiteral("<%1>").arg(64 * 1024 - 22),
                                   "cuatro", "", "cinco", "seis"}));
    // Back and forth, from the end to the start: each place gives its line again.
    for (auto it = lineas.rbegin(); it != lineas.rend(); ++it) {
        lector.irA(it->second);
        ASSERT_TRUE(lector.siguiente(&linea, &inicio));
        EXPECT_EQ(linea, it->first) << it->second;
        EXPECT_EQ(inicio, it->second);
    }
    // The same lines as the whole-file reader's.
    QStringList todas = leerLineasWin(datos);
    for (QString& l : todas)
        if (l.size() > kLargoMaximoLinea) l.clear();
    QStringList leidas;
    for (const auto& [t, i] : lineas)
        leidas << t;
    EXPECT_EQ(leidas, todas);
}
