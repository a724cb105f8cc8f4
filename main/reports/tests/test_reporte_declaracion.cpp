/*
 * Builds declaration reports from rows a fixture inserts into a test database, then checks the
 * output. The checks cover the drawing commands produced line by line, the page breaks as the
 * property count grows, and the sent-declaration variant with spouse data. They also cover the
 * file written to the reports folder and the PDF made from it. A small `Declaracion` helper
 * prepares the session and reference parameters, and inserts header and property rows into either
 * the registered or the history (sent) tables. Each test then calls `CargarCasillas` before
 * `ArmarReporteDeclaracion` or `GeneraReporte`, and reads the result back through `LeerReporte`,
 * the written file or the poppler tools.
 */
#include "FamiliaPrueba.h"
#include "Previa.h"
#include "ReporteDeclaracion.h"
#include "Reportes.h"
#include "TablasModulo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// Rule line the report prints above and below the legend and its heading: 50 underscores plus one
// trailing space.
const QString kRegla = QString(50, u'_') + u' ';

// A declaration of RUC 20123456789 for 2024 with the reference rows its report looks up.
struct Declaracion {
    FamiliaPrueba f;

    // When `sinServidor()` gives a non-empty text, no tables or rows are created;
    // `LosPrediosSalenEnSuOrden` skips that case right after construction with
    // `KVT_SALTAR_SIN_SERVIDOR`.
    explicit Declaracion(Motor motor = Motor::SQLite) : f(true, motor) {
        if (!f.sinServidor().isEmpty()) return;
        // `EXPECT` rather than `ASSERT`, so a failure is reported but the constructor still goes
        // on to insert the parameters.
        EXPECT_TRUE(crearTablasModulo(f.sesion.BaseDatos).ok());
        // The document-type descriptions are padded to 130 characters; the report shows only "RUC"
        // and "DNI" from them, as the expected lines show.
        f.parametro("044", "6", QString("REG. UNICO DE CONTRIBUYENTES   RUC").leftJustified(130));
        f.parametro("044", "1", QString("LIBRETA ELECTORAL O DNI        DNI").leftJustified(130));
        f.parametro("920", "01", "PERSONA NATURAL");
        f.parametro("920", "02", "SOCIEDAD CONYUGAL");
        // Exchange-rate row keyed by "202412"; the 2024 report prints it as "TIPO DE CAMBIO :
        // 3.758".
        f.parametro("924", "202412", "3.758");
        // Trailing spaces kept on purpose: the sent-declaration test expects the country printed
        // as "ESTADOS UNIDOS", trimmed.
        f.parametro("976", "4028", "ESTADOS UNIDOS   ");
        f.parametro("059", "01", "URB URBANIZACION");
        f.parametro("058", "01", "AV. AVENIDA");
        f.parametro("921", "01", "CASA HABITACION");
        f.parametro("922", "01", "COMPRA VENTA");
        // The two use rows become the legend lines "01 CASA HABITACION" and "02 COMERCIO" at the
        // foot of the report.
        f.parametro("923", "01", "CASA HABITACION");
        f.parametro("923", "02", "COMERCIO");
        // Department 15, province 1501 and district 150101 make up the "LIMA-LIMA-MIRAFLORES" text
        // printed for properties whose country is "9589".
        f.parametro("030", "15", "LIMA");
        f.parametro("031", "1501", "LIMA");
        f.parametro("001", "150101", "MIRAFLORES");
        Sesion& s = f.sesion;
        s.TipoDocActual = 6;
        s.NumDocActual = "20123456789";
        // Longer than the report's name box: only its first 32 characters, "COMERCIAL LOS ANDES
        // SOCIEDAD ANO", are printed.
        s.NombreActual = "COMERCIAL LOS ANDES SOCIEDAD ANONIMA CERRADA";
        s.EjercicioActual = "2024";
        // The file name `GeneraReporte` writes in the reports folder and `GuardarReportePdf` reads
        // back.
        s.ArchivoReporte = "00000001.PRN";
    }

    // Key columns shared by header, detail and spouse rows; sent rows add the correlative "001",
    // which must match `CorrelEnviada` in the sent-declaration test.
    QVariantList clave(bool enviada) const {
        QVariantList v{6, "20123456789", "2024", "4817"};
        if (enviada) v << "001";
        return v;
    }

    // Inserts the header into `F4817CAB`, or into `HF4817CAB` when sent. `tipo` goes to
    // `ind_tip_decl` ("01" prints PERSONA NATURAL, "02" SOCIEDAD CONYUGAL) and `predios` to
    // `num_pred_decl`. `ind_domic` is always "1", printed DOMICILIADO; `representante` "1" adds "
    // Y REPRESENTANTE" and the REP. column.
    void cabecera(const QString& tipo, int predios, bool enviada = false,
                  const QString& representante = "0") {
        // Using `"H"` plus the table name for sent rows gives the history table with the same
        // columns plus `correl`.
        const QString t = enviada ? "HF4817CAB" : "F4817CAB";
        const QString c = enviada ? "correl, " : "";
        // The placeholder count matches `clave()`: four key values, or five with the correlative,
        // then the four header values.
        f.sql("INSERT INTO " + t + " (tip_doc_d, doc_id_d, periodo, formulario, " + c +
                  "num_pred_decl, ind_tip_decl, ind_domic, ind_represent) VALUES (?, ?, ?, ?, " +
                  (enviada ? "?, " : "") + "?, ?, ?, ?)",
              clave(enviada) + QVariantList{predios, tipo, "1", representante});
    }

    // Inserts property `n` (its `correl_pred`) with fixed data. The report prints these as 120.50
    // m2, 1,234,567.89 soles (rounded from .891), 1,000.00 dollars, number "123" trimmed, and REP.
    // "NO". `usoComercial` "1" prints SI; `pais` "9589" prints the Lima ubigeo and "4028" the
    // country name.
    void predio(int n, bool enviada = false, const QString& pais = "9589",
                const QString& usoComercial = "1") {
        const QString t = enviada ? "HF4817DET" : "F4817DET";
        const QString c = enviada ? "correl, " : "";
        f.sql("INSERT INTO " + t + " (tip_doc_d, doc_id_d, periodo, formulario, " + c +
                  "correl_pred, tipo_predio, forma_adq, uso_predio, ind_uso_pred, num_metros_pred, anho_adq, "
                  "porc_part, cod_pais, mto_valor_dol, mto_valor_sol, ind_per_repr, cod_ubigeo, tip_zona, "
                  "des_zona, tip_via, des_via, numero, kilometro, manzana, interior, departamento, lote) "
                  "VALUES (?, ?, ?, ?, " +
                  (enviada ? "?, " : "") +
                  "?, '01', '01', '0101', ?, '120.5', '2010', '50', ?, '1000', "
                  "'1234567.891', '0', '150101', '01', 'LOS PINOS', '01', "
                  "'LARCO', ' 123', '', 'A', '', '', '7')",
              clave(enviada) + QVariantList{n, usoComercial, pais});
    }
};

// The texts of the report lines of one page, in order.
QStringList textosDePagina(const QStringList& lineas, int pagina) {
    // Page numbers from `LeerReporte` start at 0, so the first page is `pagina` 0.
    QStringList t;
    for (const auto& r : LeerReporte(lineas).registros)
        if (r.tipo == TipoRegistro::Texto && r.pagina == pagina) t << r.texto;
    return t;
}

} // namespace

TEST(ReporteDeclaracion, UnaDeclaracionPequenaLineaPorLinea) {
    Declaracion d;
    d.cabecera("01", 1);
    d.predio(1);
    // Casillas are loaded first because the report is built from them together with the session;
    // the report is built in memory, with no file written.
    const CasillasReporte c = CargarCasillas(d.f.sesion);
    const ReporteGenerado r = ArmarReporteDeclaracion(d.f.sesion, c);
    EXPECT_TRUE(r.error.ok()) << r.error.descripcion.toStdString();
    EXPECT_EQ(r.totalPaginas, 1);
    // Four directive lines (font, page count, orientation, colour) come before the drawing
    // commands. Text rows step down 270 units at a time, e.g. 4400 to 4670 for the two lines of
    // one property and 5210 to 5480 around the legend.
    const QStringList esperado{
        "<!font!>Courier New<!/font!>",
        "<!nHojas!>1<!/nHojas!>",
        "<!Orientacion!>H<!/Orientacion!>",
        "<!Color!>&H00FFFFC0&<!/Color!>",
        "pPos|380|350|ZENTA|True|16|0|",
        "pPos|360|750|DECLARACION|False|8|0|",
        "pPos|600|1330|4817|True|12|0|",
        "pCuadro|150|300|1700|1640|0|",
        "pPos|4000|420|KVT PREDIOS|True|9|0|",
        "pPos|2650|650| |False|7|0|",
        "pCuadro|1700|300|8500|1100|0|",
        "pPos|1750|1170|RUC|False|8|0|",
        "pPos|3500|1170|20123456789|True|8|0|",
        "pCuadro|1700|1100|3400|1370|0|",
        "pCuadro|3400|1100|8500|1370|0|",
        "pPos|1750|1450|RAZON SOCIAL|False|8|0|",
        "pPos|3500|1450|COMERCIAL LOS ANDES SOCIEDAD ANO|True|8|0|",
        "pCuadro|1700|1370|3400|1640|0|",
        "pCuadro|3400|1370|8500|1640|0|",
        "pCuadro|6860|1370|7700|1640|0|",
        "pPos|6910|1450|PERIODO|False|8|0|",
        "pPos|7740|1450|2024|True|8|0|",
        "pPos|9080|400|Copia para el|False|8|0|",
        "pPos|8750|700|Contribuyente (1/1)|False|9|0|",
        "pCuadro|8500|300|11000|1100|0|",
        "pCuadro|8500|1100|11000|1640|0|",
        "pPos|300|1970|TIPO DE DECLARANTE      :  PERSONA NATURAL|True|9|0|",
        "pPos|300|2270|CONDICION DE DOMICILIO  :  DOMICILIADO|True|9|0|",
        "pPos|300|2540|NUMERO DE PREDIOS       :  1|True|9|0|",
        "pPos|300|2780|TIPO DE CAMBIO :  3.758|True|9|0|",
        "pPos|300|3590|UBIGEO/PAIS                                         ZONA                         VIA  "
        "  "
        "                      Nro  Dpto Int  Km   Mz   Lote|True|9|0|",
        QString::fromUtf8(
            "pPos|300|3860|TIPO   AÑO ADQ.  FORMA DE ADQQUISICION     % PART. USO DEL PREDIO      "
            "    VALOR PREDIO (S/.)  VALOR PREDIO ($) USO COMERC. AREA (m2)|True|9|0|"),
        "pPos|300|4400|LIMA-LIMA-MIRAFLORES|False|8|0|",
        "pPos|5900|4400|URB LOS PINOS|False|8|0|",
        "pPos|9100|4400|AV. LARCO|False|8|0|",
        "pPos|12150|4400|123|False|8|0|",
        "pPos|12700|4400||False|8|0|",
        "pPos|13200|4400||False|8|0|",
        "pPos|13750|4400||False|8|0|",
        "pPos|14250|4400|A|False|8|0|",
        "pPos|14750|4400|7|False|8|0|",
        "pPos|300|4670|CASA HA|False|8|0|",
        "pPos|1200|4670|2010|False|8|0|",
        "pPos|2100|4670|COMPRA VENTA|False|8|0|",
        "pPos|4900|4670|    50|False|8|0|",
        "pPos|5800|4670|02,04|False|8|0|",
        "pPos|8600|4670|      1,234,567.89|False|8|0|",
        "pPos|10400|4670|          1,000.00|False|8|0|",
        "pPos|12800|4670|SI|False|8|0|",
        "pPos|13100|4670|         120.50|False|8|0|",
        "pPos|300|5210|" + kRegla + "|False|8|0|",
        "pPos|300|5480| USO DEL PREDIO|False|8|0|",
        "pPos|300|5750|" + kRegla + "|False|8|0|",
        "pPos|300|6020| CODIGO    DESCRIPCION|False|8|0|",
        "pPos|300|6290|" + kRegla + "|False|8|0|",
        "pPos|300|6560|   01       CASA HABITACION|False|8|0|",
        "pPos|300|6830|   02       COMERCIO|False|8|0|",
        "pPos|300|7100|" + kRegla + "|False|8|0|",
    };
    // The loop runs to the longer list and `value()` gives an empty string past the end, so a
    // missing or extra line fails at its own index.
    const QStringList& lineas = r.escritor.lineas();
    for (qsizetype i = 0; i < qMax(lineas.size(), esperado.size()); ++i)
        EXPECT_EQ(lineas.value(i), esperado.value(i)) << "line " << i;
}

// The properties print in their order whatever row was changed last: the server keeps a changed
// row after the others.
class ReporteMotores : public ::testing::TestWithParam<Motor> {};
// Instantiates the parameterised suite once per engine the macro supplies.
KVT_EN_MOTORES(ReporteMotores);

TEST_P(ReporteMotores, LosPrediosSalenEnSuOrden) {
    Declaracion d(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(d.f);
    d.cabecera("01", 3);
    for (int n = 1; n <= 3; ++n)
        d.predio(n);
    // Updating in reverse order sets `numero` to 33, 22 and finally 11, so property 1 is the row
    // changed last and, per the comment above, lies after the others.
    for (int n = 3; n >= 1; --n)
        d.f.sql("UPDATE F4817DET SET numero = ? WHERE correl_pred = ?", {QString::number(n * 11), n});
    // Whatever way the server reads them: reading the whole table, its plan when one declaration
    // holds most of the rows, gives them in the order they lie in it.
    if (GetParam() == Motor::PostgreSQL) {
        // Turning off index and bitmap scans leaves a sequential read, which gives the rows in
        // storage order 2, 3, 1. The report must still print 11, 22, 33, so its order cannot come
        // from how the rows are stored.
        d.f.sql("SET enable_indexscan = off");
        d.f.sql("SET enable_bitmapscan = off");
    }
    const ReporteGenerado r = ArmarReporteDeclaracion(d.f.sesion, CargarCasillas(d.f.sesion));
    ASSERT_TRUE(r.error.ok()) << r.error.descripcion.toStdString();
    QStringList numeros;
    for (const QString& l : r.escritor.lineas())
        if (l.startsWith("pPos|12150|")) numeros << l.section(u'|', 3, 3);
    EXPECT_EQ(numeros, (QStringList{"11", "22", "33"}));
}

TEST(ReporteDeclaracion, LosSaltosDePaginaSiguenALosPredios) {
    struct Caso {
        QString tipo;
        int predios;
        int paginas;              // pages written, also the forecast
        std::vector<int> porHoja; // properties on each page
        int hojaLeyenda;          // -1: no legend
    };
    // Under type "01", 4 properties leave room for the legend on page 1, while 5 push it to a page
    // of its own. Page 1 holds at most 12 properties and later pages 16, so 40 gives 12+16+12 and
    // a legend-only fourth page. Type "02" pushes the legend over already at 2 properties.
    const Caso casos[] = {
        {"01", 0, 1, {0}, -1},
        {"01", 4, 1, {4}, 0},
        {"01", 5, 2, {5, 0}, 1},
        {"01", 12, 2, {12, 0}, 1},
        {"02", 9, 2, {9, 0}, 1},
        {"02", 1, 1, {1}, 0},
        {"02", 2, 2, {2, 0}, 1}, // the forecast formula says 1: the headers must still say "/2"
        {"01", 40, 4, {12, 16, 12, 0}, 3},
    };
    for (const Caso& caso : casos) {
        Declaracion d;
        d.cabecera(caso.tipo, caso.predios);
        for (int i = 1; i <= caso.predios; ++i)
            d.predio(i);
        const ReporteGenerado r = ArmarReporteDeclaracion(d.f.sesion, CargarCasillas(d.f.sesion));
        const std::string nombre = caso.tipo.toStdString() + " x" + std::to_string(caso.predios);
        ASSERT_TRUE(r.error.ok()) << nombre;
        EXPECT_EQ(r.totalPaginas, caso.paginas) << nombre;
        const QStringList& lineas = r.escritor.lineas();
        // The page count is written at the top of the file, so it must already equal the pages
        // actually written, not only a forecast.
        EXPECT_TRUE(lineas.contains(QStringLiteral("<!nHojas!>%1<!/nHojas!>").arg(caso.paginas))) << nombre;
        // One `pNuevaHoja` separates each pair of pages, hence pages minus one.
        EXPECT_EQ(lineas.count("pNuevaHoja"), caso.paginas - 1) << nombre;
        for (int p = 0; p < caso.paginas; ++p) {
            const QStringList t = textosDePagina(lineas, p);
            // "CASA HA" is the shortened property type printed once per property, so its count per
            // page is that page's property count.
            EXPECT_EQ(t.count("CASA HA"), caso.porHoja[size_t(p)]) << nombre << " page " << p;
            EXPECT_TRUE(t.contains(QStringLiteral("Contribuyente (%1/%2)").arg(p + 1).arg(caso.paginas)))
                << nombre << " page " << p;
            EXPECT_EQ(t.contains(" USO DEL PREDIO"), p == caso.hojaLeyenda) << nombre << " page " << p;
        }
        // Later pages start their properties right under the header.
        const auto registros = LeerReporte(lineas).registros;
        for (const auto& reg : registros)
            if (reg.tipo == TipoRegistro::Texto && reg.pagina > 0 && reg.texto == "CASA HA") {
                // The first property of a later page sits at y 2240, two 270-unit steps below
                // 1700.
                EXPECT_EQ(reg.y, 1700 + 270 + 270) << nombre; // first property of a later page
                break;
            }
    }
}

TEST(ReporteDeclaracion, DeclaracionEnviadaConConyugeYPaisExtranjero) {
    Declaracion d;
    Sesion& s = d.f.sesion;
    // Sent mode makes the report read the history tables for correlative "001"; the order and
    // control numbers appear in the header.
    s.EsEnviada = true;
    s.CorrelEnviada = "001";
    s.NumeroOrden = "123456";
    s.NumeroControl = "4321";
    d.cabecera("02", 2, true, "1");
    // The spouse row: its date "1970-03-09" is expected as "09/03/1970" and the name " ROSA "
    // trimmed and put before the surnames.
    d.f.sql(
        "INSERT INTO HF4817COMP (tip_doc_d, doc_id_d, periodo, formulario, correl, tip_doc_cy, doc_id_cy, "
        "des_apepat_cy, des_apemat_cy, des_nombres_cy, fec_nac_cy) VALUES (6, '20123456789', '2024', "
        "'4817', '001', '01', '40404040', 'QUISPE', 'MAMANI', ' ROSA ', '1970-03-09')");
    // Property 1 is abroad (country "4028") with commercial use "0"; property 2 keeps the
    // defaults.
    d.predio(1, true, "4028", "0");
    d.predio(2, true);
    // A registered declaration of the same declarant must not leak into the sent one.
    d.cabecera("01", 9);
    d.predio(9);

    const CasillasReporte c = CargarCasillas(s);
    EXPECT_EQ(c.fechaNacConyuge, "09/03/1970");
    const ReporteGenerado r = ArmarReporteDeclaracion(s, c);
    ASSERT_TRUE(r.error.ok());
    const QStringList t = textosDePagina(r.escritor.lineas(), 0);
    const QStringList esperados{
        "NRO. CONTROL: ",
        "    4321",
        "TIPO DE DECLARANTE      :  SOCIEDAD CONYUGAL Y REPRESENTANTE",
        "NUMERO DE PREDIOS       :  2",
        "DATOS DEL CONYUGE :",
        "DOCUMENTO  : DNI  40404040",
        "NOMBRES    : ROSA QUISPE MAMANI",
        "FECHA NAC. : 09/03/1970",
        "TIPO DE CAMBIO :  3.758",
        "ESTADOS UNIDOS",
        "LIMA-LIMA-MIRAFLORES",
    };
    for (const QString& e : esperados)
        EXPECT_TRUE(t.contains(e)) << e.toStdString();
    // Three NO: one for commercial use "0", and one per property for `ind_per_repr` '0' in the
    // REP. column, which appears because the header has a representative.
    EXPECT_EQ(t.count("NO"), 3); // commercial use "0" once, not represented ("0") twice
    EXPECT_EQ(t.count("SI"), 1);
    EXPECT_TRUE(r.escritor.lineas().contains("pCuadro|150|1640|2650|1910|0|"));
    // The exchange rate moves down from y 2780 to 4130 to make room for the spouse block above it.
    EXPECT_TRUE(r.escritor.lineas().contains("pPos|300|4130|TIPO DE CAMBIO :  3.758|True|9|0|"));
    EXPECT_TRUE(r.escritor.lineas().filter("USO COMERC. AREA (m2)  REP.|True|9|0|").size() == 1);
    EXPECT_EQ(r.escritor.lineas().filter("|4940|").size(), 1); // first heading below the spouse block
}

TEST(ReporteDeclaracion, ElArchivoSeEscribeEnLaCarpetaDeReportes) {
    Declaracion d;
    Sesion& s = d.f.sesion;
    d.cabecera("01", 5);
    for (int i = 1; i <= 5; ++i)
        d.predio(i);
    // `GeneraReporte` writes the file and sets `TotalPaginas`: 5 properties under type "01" give 2
    // pages.
    ASSERT_TRUE(GeneraReporte(s, CargarCasillas(s)));
    EXPECT_EQ(s.TotalPaginas, 2);
    ContenidoReporte c;
    ASSERT_TRUE(LeerArchivoReporte(RutaArchivoReporte(s, "00000001.PRN"), &c));
    EXPECT_EQ(c.paginas, 2);
    // The range {true, 2, 2} keeps only page 2, so one surface is drawn.
    EXPECT_EQ(ArmarPaginas(c, {true, 2, 2}).superficies.size(), 1u);

    // A name that climbs out of the reports folder is refused: no file is written beside it and
    // one message titled "Impresión" is shown.
    s.ArchivoReporte = "../00000002.PRN";
    EXPECT_FALSE(GeneraReporte(s, CargarCasillas(s)));
    EXPECT_FALSE(QFile::exists(d.f.carpeta() + "00000002.PRN"));
    EXPECT_EQ(d.f.mensajes.entradas.size(), 1u);
    EXPECT_EQ(d.f.mensajes.entradas[0].titulo, QString::fromUtf8("Impresión"));

    d.f.mensajes.limpiar();
    s.ArchivoReporte = "00000003.PRN";
    // Without the detail table the build fails partway and reports a technical error message with
    // its number.
    d.f.sql("DROP TABLE F4817DET");
    EXPECT_FALSE(GeneraReporte(s, CargarCasillas(s)));
    EXPECT_TRUE(d.f.mensajes.ultimo().startsWith(QString::fromUtf8("Error Técnico : ( 3078) ")))
        << d.f.mensajes.ultimo().toStdString();
    EXPECT_TRUE(QFile::exists(RutaArchivoReporte(s, "00000003.PRN"))); // what was written stays
}

namespace {

// What a poppler tool prints for a file ("" when it cannot run).
QString poppler(const QString& programa, const QStringList& argumentos) {
    // Waits up to 60 seconds. A tool that does not finish, is missing or exits non-zero yields "",
    // so the regular-expression asserts that follow fail instead of reading stray output.
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// The PDF is drawn from the report file as the printer draws it: read back, it holds the report's
// labels and values on as many pages as the report (or the range) has.
TEST(ReporteDeclaracion, ElPdfLlevaLasPaginasYLosTextosDelReporte) {
    Declaracion d;
    Sesion& s = d.f.sesion;
    d.cabecera("01", 20);
    // Only property 20 is abroad; it lands on page 2, which is why the page-2 case expects
    // "ESTADOS UNIDOS".
    for (int i = 1; i <= 20; ++i)
        d.predio(i, false, i == 20 ? "4028" : "9589");
    ASSERT_TRUE(GeneraReporte(s, CargarCasillas(s)));
    ASSERT_EQ(s.TotalPaginas, 2);

    struct Caso {
        RangoPaginas rango;
        const char* eleccion; // the name chosen in the file dialog; ".pdf" is added when missing
        int paginas;
        QStringList hay, noHay;
    };
    // The whole report must show both page headers; the range case keeps page 2 only, so
    // first-page texts such as "TIPO DE DECLARANTE" must be absent.
    const Caso casos[] = {
        {{},
         "entero.pdf",
         2,
         {"ZENTA", "KVT PREDIOS", "RAZON SOCIAL", "20123456789", "COMERCIAL LOS ANDES SOCIEDAD ANO", "PERIODO",
          "2024", "Contribuyente (1/2)", "Contribuyente (2/2)", "TIPO DE DECLARANTE", "PERSONA NATURAL",
          "TIPO DE CAMBIO", "3.758", "UBIGEO/PAIS", "LIMA-LIMA-MIRAFLORES", "ESTADOS UNIDOS", "URB LOS PINOS",
          "AV. LARCO", "COMPRA VENTA", "1,234,567.89", "1,000.00", "120.50", "USO DEL PREDIO", "COMERCIO"},
         {}},
        {{true, 2, 2},
         "segunda",
         1,
         {"Contribuyente (2/2)", "USO DEL PREDIO", "ESTADOS UNIDOS"},
         {"Contribuyente (1/2)", "TIPO DE DECLARANTE"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.eleccion);
        QTemporaryDir destino;
        const QString eleccion = destino.filePath(QString::fromLatin1(caso.eleccion));
        const QString ruta = eleccion.endsWith(".pdf") ? eleccion : eleccion + ".pdf";
        // `archivos` holds the answer the file dialog returns; `archivosPropuestos` records the
        // name proposed to it.
        d.f.mensajes.archivos = {eleccion};
        d.f.mensajes.archivosPropuestos.clear();
        ASSERT_TRUE(GuardarReportePdf(s, s.ArchivoReporte, caso.rango));
        EXPECT_TRUE(d.f.mensajes.entradas.empty()) << d.f.mensajes.textos().join("; ").toStdString();
        ASSERT_EQ(d.f.mensajes.archivosPropuestos.size(), 1);
        // The proposed name is form, RUC and period joined by underscores, placed in the Documents
        // folder when that folder exists.
        EXPECT_TRUE(d.f.mensajes.archivosPropuestos[0].endsWith("/4817_20123456789_2024.pdf"));
        const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (QFileInfo(documentos).isDir()) {
            EXPECT_TRUE(d.f.mensajes.archivosPropuestos[0].startsWith(documentos));
        }
        // Written whole under its name, with nothing left beside it.
        EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files), QStringList{QFileInfo(ruta).fileName()});

        const QString info = poppler("pdfinfo", {ruta});
        const auto paginas = QRegularExpression("Pages:\\s+(\\d+)").match(info);
        ASSERT_TRUE(paginas.hasMatch()) << info.toStdString();
        EXPECT_EQ(paginas.captured(1).toInt(), caso.paginas);
        // Landscape A4: wider than high.
        const auto tamano = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(info);
        ASSERT_TRUE(tamano.hasMatch());
        EXPECT_GT(tamano.captured(1).toDouble(), tamano.captured(2).toDouble());
        const QString texto = poppler("pdftotext", {"-layout", ruta, "-"});
        for (const QString& t : caso.hay)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
        for (const QString& t : caso.noHay)
            EXPECT_FALSE(texto.contains(t)) << t.toStdString();
        // The report font, not a stand-in chosen by chance.
        EXPECT_TRUE(poppler("pdffonts", {ruta}).contains("LiberationMono"));
    }

    // A file that cannot be written is told and nothing is left half-written.
    QTemporaryDir destino;
    // The parent folder does not exist, so the PDF cannot be saved.
    const QString sinCarpeta = destino.filePath("no/existe.pdf");
    d.f.mensajes.archivos = {sinCarpeta};
    EXPECT_FALSE(GuardarReportePdf(s, s.ArchivoReporte, {}));
    EXPECT_EQ(d.f.mensajes.ultimo(), "No se pudo grabar el archivo " + sinCarpeta);
    EXPECT_EQ(d.f.mensajes.entradas.back().titulo, "Guardar PDF");
    // Cancelling the file dialog writes nothing and says nothing more.
    d.f.mensajes.limpiar();
    // The second call counts as a cancelled dialog: it returns false, adds no message and leaves
    // the folder empty.
    EXPECT_FALSE(GuardarReportePdf(s, s.ArchivoReporte, {}));
    EXPECT_TRUE(d.f.mensajes.entradas.empty());
    EXPECT_TRUE(QDir(destino.path()).entryList(QDir::Files).isEmpty());
}
