#include "FamiliaPrueba.h"
#include "Ini.h"
#include "InstanciaUnica.h"
#include "ResumenEnvio.h"
#include "TablasModulo.h"
#include "TextoWin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kvt;

TEST(LineaComandoResumen, CamposPorPosicion) {
    const auto a = CortarLineaComando({"0620123456789    4817200405A12345678"});
    EXPECT_EQ(QStringList({a.tipoDoc, a.numDoc, a.formulario, a.periodo, a.codigo, a.control}),
              QStringList({"06", "20123456789    ", "4817", "200405", "A", "12345678"}));
    EXPECT_EQ(a.tipo(), 6);
    EXPECT_EQ(a.numero(), "20123456789");
    EXPECT_EQ(a.nombreBase(), "4817200405A12345678");
    // Separate arguments are joined by one blank before they are cut.
    const auto b = CortarLineaComando({"06", "20123456789", "  4817200400A1234567"});
    EXPECT_EQ(QStringList({b.numDoc, b.formulario, b.periodo, b.control}),
              QStringList({" 20123456789   ", "4817", "200400", "1234567"}));
    const auto c = CortarLineaComando({"6"});
    EXPECT_EQ(QStringList({c.tipoDoc, c.numDoc, c.control}), QStringList({"6", "", ""}));

    EXPECT_EQ(PeriodoConsulta("200400"), "2004");
    EXPECT_EQ(PeriodoMostrado("200400"), "2004");
    EXPECT_EQ(PeriodoConsulta("200405"), "200405");
    EXPECT_EQ(PeriodoMostrado("200405"), "05/2004");
}

TEST(LineaComandoResumen, CamposQueSalenDeSuCarpetaSeRechazan) {
    const char* inseguras[] = {"0620123456789    4817200400A../../x", "0620123456789    4817/tmp/A12345678",
                               "0620123456789    4817200400/12345678", "0620123456789    4817..\\..A12345678",
                               "0620123456789    ..  200400A12345678",
                               // a control character is refused like a separator
                               "0620123456789    4817200400A1234\n678", "0620123456789    4817200400A\r1234567",
                               "0620123456789    4817200400\tA1234567", "0620123456789    4817200400A1234567\x7f",
                               "0620123456789    48\x01" "200400A12345678",
                               // cut short: the summary would take a report file's eight-digit name
                               "0620123456789    00000001", ""};
    for (const char* l : inseguras)
        EXPECT_FALSE(CampoFueraDeCarpeta(CortarLineaComando({l})).isEmpty()) << l;
    // The refusal shows a control character by its code, never the character itself.
    EXPECT_TRUE(CampoFueraDeCarpeta(CortarLineaComando({"0620123456789    4817200400A1234\n678"}))
                    .contains("\"1234\\x0a678\""));
    // The document number never enters a file name.
    EXPECT_TRUE(CampoFueraDeCarpeta(CortarLineaComando({"06../../x/y      4817200400A12345678"})).isEmpty());
    EXPECT_TRUE(CampoFueraDeCarpeta(CortarLineaComando({"0620123456789    4817200400A1234.678"})).isEmpty());
}

namespace {

const QString kRuc = "20123456789";

// Where the programs are built: $KVT_BIN, else the bin/ folder beside the test binaries' folder.
QString carpetaProgramas() {
    const QString bin = qEnvironmentVariable("KVT_BIN");
    return bin.isEmpty() ? QCoreApplication::applicationDirPath() + "/../bin" : bin;
}

// The command line the launcher builds: the number padded to its 15 places.
QString linea(const QString& tipo, const QString& numero, const QString& periodo, const QString& codigo,
              const QString& control) {
    return tipo + numero.leftJustified(15) + "4817" + periodo + codigo + control;
}

// A family with the module tables, one RUC declarant with a yearly and a monthly declaration and
// the document-type row of the RUC.
class FamiliaResumen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(crearTablasModulo(f.sesion.BaseDatos).ok());
        f.parametro("044", "6",
                    QString("REG. UNICO DE CONTRIBUYENTES").leftJustified(31) + "R.U.C.      " +
                        "  11 000110 01");
        f.sql("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre) VALUES (6, ?, 'PRUEBA', ?)",
              {kRuc, QString("INMOBILIARIA ÑANDÚ S.A.C.")});
        for (const char* periodo : {"2004", "200405"}) {
            f.sql("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario, estado) VALUES (6, ?, ?, "
                  "'4817', 0)",
                  {kRuc, periodo});
            f.sql("INSERT INTO F4817CAB (tip_doc_d, doc_id_d, periodo, formulario, num_pred_decl) "
                  "VALUES (6, ?, ?, '4817', ?)",
                  {kRuc, periodo, QString(periodo) == "2004" ? 1234 : 3});
        }
        QDir(f.dir.path()).mkpath("run");
    }

    struct Salida {
        int codigo = -1;
        QString error;
    };

    // Starts the real program as the launcher would: the 36 characters as one argument, no display.
    // `sesion` names the folder of its single-copy lock, as the user session of a launcher would.
    void arrancar(QProcess& p, const QString& lineaComando, const QString& sesion = "run") {
        QDir(f.dir.path()).mkpath(sesion);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KVT_WINDIR", f.carpetaWindows());
        env.insert("XDG_RUNTIME_DIR", f.dir.path() + "/" + sesion);
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(v);
        p.setProcessEnvironment(env);
        p.start(carpetaProgramas() + "/4817REP", {lineaComando});
    }
    static Salida esperar(QProcess& p) {
        if (!p.waitForFinished(30000)) return {};
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
    }
    Salida correr(const QString& lineaComando) {
        QProcess p;
        arrancar(p, lineaComando);
        return esperar(p);
    }

    QString rpt(const QString& nombre) const { return f.carpeta() + "RPT/" + nombre; }
    QStringList archivos(const QString& carpeta) const {
        return QDir(f.carpeta() + carpeta).entryList(QDir::Files);
    }

    // The file's lines against the expected ones; "{HOY}" is today, "{HORA}" any time of day. The
    // file must be Windows-1252 with CR LF after every line.
    void comparar(const QString& ruta, const QStringList& esperadas) {
        SCOPED_TRACE(ruta.toStdString());
        QFile file(ruta);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QStringList lineas = leerLineasWin(bytes);
        EXPECT_EQ(bytes, lineas.isEmpty() ? QByteArray() : aWin1252(lineas.join("\r\n") + "\r\n"));
        ASSERT_EQ(lineas.size(), esperadas.size()) << lineas.join('\n').toStdString();
        const QString hoy = QDate::currentDate().toString("dd/MM/yyyy");
        for (int i = 0; i < lineas.size(); ++i) {
            QString patron = QRegularExpression::escape(QString(esperadas[i]).replace("{HOY}", hoy));
            patron.replace(QRegularExpression::escape("{HORA}"), "\\d\\d:\\d\\d:\\d\\d");
            EXPECT_TRUE(QRegularExpression("^" + patron + "$").match(lineas[i]).hasMatch())
                << "line " << i + 1 << ": " << lineas[i].toStdString()
                << "\n expected: " << esperadas[i].toStdString();
        }
    }

    FamiliaPrueba f;
};

QStringList reporte(const QString& documento, const QString& nombre, const QString& periodo,
                    const QString& predios, const QString& control) {
    const QString n = predios.isEmpty() ? "pPos|300|3250|NUM. PREDIOS    : |False|10|0|"
                                        : "pPos|2000|3250|" + predios + "|False|10|0|";
    return {"<!font!>Courier New<!/font!>",
            "<!nHojas!>1<!/nHojas!>",
            "<!Orientacion!>V<!/Orientacion!>",
            "<!Color!>&H80000005&<!/Color!>",
            "pPos|300|350|{HOY}|True|10|0|",
            "pPos|300|600|{HORA}|True|10|0|",
            "pPos|4000|850|RESUMEN DE ENVÍO - FORMULARIO  4817|True|10|0|",
            "pPos|300|1500|DOCUMENTO       : " + documento + "|False|10|0|",
            "pPos|300|1750|RAZON SOCIAL    : " + nombre + "|False|10|0|",
            "pPos|300|2000|FORMULARIO      : 4817-KVT PREDIOS  |False|10|0|",
            "pPos|300|2250|PERIODO         : " + periodo + "|False|10|0|",
            "pPos|300|3250|NUM. PREDIOS    : |False|10|0|",
            n,
            "pPos|300|4750|NC " + control + "  Fec.Generación: {HOY}|False|10|0|"};
}

QStringList resumen(const QString& documento, const QString& nombre, const QString& periodo,
                    const QString& predios, const QString& control) {
    return {"DOCUMENTO      : " + documento,
            "RAZON SOCIAL   : " + nombre,
            "FORMULARIO     : 4817-KVT PREDIOS",
            "PERIODO        : " + periodo,
            " ",
            " ",
            "NUM. PREDIOS   : " + predios,
            " ",
            "NC " + control + "  Fec.Generación: {HOY}"};
}

QString traza(int tipo, const QString& numero, const QString& periodo) {
    return QString("SELECT * FROM CAB WHERE Tip_doc_d= %1 AND Doc_id_d='%2'  AND PERIODO='%3' AND "
                   "Formulario='4817'")
        .arg(tipo)
        .arg(numero, periodo);
}

struct Caso {
    const char* nombre;
    QString linea;
    std::function<void(FamiliaPrueba&)> preparar;
    QStringList reporte, resumen; // expected report file and plain-text summary
    QString traza;                // the traced declaration query
};

const QString kNombre = "INMOBILIARIA ÑANDÚ S.A.C.";
const QString kDocumento = "R.U.C.  " + kRuc;

const Caso kCasos[] = {
    {"Anual",
     linea("06", kRuc, "200400", "A", "12345678"),
     {},
     reporte(kDocumento, kNombre, "2004", "          1,234", "12345678"),
     resumen(kDocumento, kNombre, "2004", "          1,234", "12345678"),
     traza(6, kRuc, "2004")},
    {"Mensual",
     linea("06", kRuc, "200405", "A", "00000042"),
     {},
     reporte(kDocumento, kNombre, "05/2004", "              3", "00000042"),
     resumen(kDocumento, kNombre, "05/2004", "              3", "00000042"),
     traza(6, kRuc, "200405")},
    {"DeclaracionQueNoEstaEnCAB",
     linea("06", kRuc, "200300", "A", "12345678"),
     {},
     {},
     {},
     traza(6, kRuc, "2003")},
    {"DeclaranteQueNoEstaEnCONT", linea("06", kRuc, "200400", "A", "12345678"),
     [](FamiliaPrueba& f) { f.sql("DELETE FROM CONT"); },
     reporte(kDocumento, "", "2004", "          1,234", "12345678"),
     resumen(kDocumento, "", "2004", "          1,234", "12345678"), traza(6, kRuc, "2004")},
    {"TipoQueNoEstaEnLaLista044", linea("01", "12345678", "200400", "B", "12345678"),
     [](FamiliaPrueba& f) {
         f.sql("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Nombre) VALUES (1, '12345678', 'PEREZ')");
         f.sql("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario) VALUES (1, '12345678', '2004', "
               "'4817')");
     },
     reporte("RUC  12345678", "PEREZ", "2004", "", "12345678"),
     resumen("RUC  12345678", "PEREZ", "2004", "              0", "12345678"), traza(1, "12345678", "2004")},
    {"SinFilaEnF4817CAB", linea("06", kRuc, "200400", "A", "12345678"),
     [](FamiliaPrueba& f) { f.sql("DELETE FROM F4817CAB"); },
     reporte(kDocumento, kNombre, "2004", "", "12345678"),
     resumen(kDocumento, kNombre, "2004", "              0", "12345678"), traza(6, kRuc, "2004")},
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nombre;
}

class ArchivosResumen : public FamiliaResumen, public ::testing::WithParamInterface<Caso> {};

} // namespace

// The real program on each declaration: every output file line by line, the trace and the SPOOL row.
// Every case's document number has trailing blanks in the command line (the RUC fills 11 of 15).
TEST_P(ArchivosResumen, LineaPorLinea) {
    const Caso& c = GetParam();
    if (c.preparar) c.preparar(f);
    const auto lc = CortarLineaComando({c.linea});
    const Salida s = correr(c.linea);
    EXPECT_EQ(s.codigo, 0) << s.error.toStdString();
    EXPECT_EQ(s.error, "");
    comparar(rpt("00000001.PRN"), c.reporte);
    comparar(rpt(lc.nombreBase() + ".PRN"), c.resumen);
    comparar(rpt(lc.nombreBase() + ".txt"), c.resumen);
    comparar(f.carpeta() + "TMP/" + lc.nombreBase() + ".TXT", c.resumen);
    comparar(f.carpeta() + "Trace.txt", {c.traza, c.traza});
    // SPOOL keeps the type and number as the command line wrote them, the number with its blanks.
    const auto fila =
        f.sesion.BaseDatos.fila("SELECT CodRep, Secuencia, Archivo, Usuario, Tip_doc_d, Doc_id_d FROM SPOOL");
    ASSERT_TRUE(fila.has_value());
    QStringList valores;
    for (int i = 0; i < fila->count(); ++i)
        valores << fila->value(i).toString();
    EXPECT_EQ(valores, QStringList({"PRE001", "000001", "00000001.PRN", "PRUEBA", QString::number(lc.tipo()),
                                    lc.numDoc}));
    EXPECT_TRUE(lc.numDoc.endsWith(' '));
}

INSTANTIATE_TEST_SUITE_P(Resumen4817, ArchivosResumen, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nombre); });

// An unsafe control number (or any field that enters a file name) stops the program before
// anything is written: no SPOOL row, no trace, no file in either folder.
TEST_F(FamiliaResumen, LineaInseguraNoEscribeNada) {
    for (const QString& l :
         {linea("06", kRuc, "200400", "A", "../../xx"), linea("06", kRuc, "20/400", "A", "1"),
          linea("06", kRuc, "200400", "A", "1234\n678"),
          QStringLiteral("0620123456789    00000001")}) {
        SCOPED_TRACE(l.toStdString());
        const Salida s = correr(l);
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(s.error.startsWith("Presentación Ombrelis: Línea de comandos no válida"))
            << s.error.toStdString();
        EXPECT_EQ(f.contar("SPOOL"), 0);
        EXPECT_EQ(archivos("RPT"), QStringList());
        EXPECT_EQ(archivos("TMP"), QStringList());
        EXPECT_FALSE(QFile::exists(f.carpeta() + "Trace.txt"));
    }
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(FamiliaResumen, SegundaCopiaYBaseDeDatosAusente) {
    {
        // Another copy holds the lock: the message, nothing written.
        const QByteArray antes = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", (f.dir.path() + "/run").toUtf8());
        InstanciaUnica otra("4817REP");
        ASSERT_TRUE(otra.adquirir());
        const Salida s = correr(linea("06", kRuc, "200400", "A", "12345678"));
        qputenv("XDG_RUNTIME_DIR", antes);
        EXPECT_EQ(s.codigo, 1);
        EXPECT_EQ(s.error, "Presentación Ombrelis: La aplicación ya se encuentra en Ejecución\n");
        EXPECT_EQ(f.contar("SPOOL"), 0);
    }
    f.ini("DBName", "NOEXISTE.MDB");
    f.ini("SystemDB", "sin tocar");
    const Salida s = correr(linea("06", kRuc, "200400", "A", "12345678"));
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.error.startsWith("Error de Conección: ")) << s.error.toStdString();
    EXPECT_TRUE(s.error.contains("3024"));
    EXPECT_EQ(archivos("RPT"), QStringList());
    // The INI file is read, never written.
    EXPECT_EQ(leerIni("Options", "SystemDB", f.carpetaWindows() + "/RW000.INI"), "sin tocar");
}

// Two launchers send the summary of one declaration at the same moment: both runs end well, and the
// summary and its copies are whole, each written by one of them.
TEST_F(FamiliaResumen, DosResumenesALaVez) {
    const QString l = linea("06", kRuc, "200400", "A", "12345678");
    const QStringList esperado = resumen(kDocumento, kNombre, "2004", "          1,234", "12345678");
    for (int vuelta = 0; vuelta < 12; ++vuelta) {
        SCOPED_TRACE(vuelta);
        QProcess a, b;
        arrancar(a, l, "sesion-a");
        arrancar(b, l, "sesion-b");
        for (QProcess* p : {&a, &b}) {
            const Salida s = esperar(*p);
            EXPECT_EQ(s.codigo, 0) << s.error.toStdString();
            EXPECT_EQ(s.error, "");
        }
        comparar(rpt("4817200400A12345678.PRN"), esperado);
        comparar(rpt("4817200400A12345678.txt"), esperado);
        comparar(f.carpeta() + "TMP/4817200400A12345678.TXT", esperado);
        if (HasFailure()) break;
    }
    // Nothing half-done is left behind: no temporary file beside the summaries.
    EXPECT_EQ(archivos("TMP"), QStringList({"4817200400A12345678.TXT"}));
    EXPECT_EQ(f.contar("SPOOL"), 24);
    QStringList traza;
    ASSERT_TRUE(leerArchivoWin(f.carpeta() + "Trace.txt", &traza));
    EXPECT_EQ(traza.size(), 48);
    EXPECT_EQ(traza.filter(QRegularExpression("^SELECT \\* FROM CAB WHERE .*Formulario='4817'$")).size(), 48);
}

// Failures after the summary is written: reported with their own messages.
TEST_F(FamiliaResumen, CopiasQueNoSePuedenHacer) {
    static int n = 0;
    InstanciaUnica instancia(
        QString("4817REP-prueba-%1-%2").arg(QCoreApplication::applicationPid()).arg(++n));
    const QString l = linea("06", kRuc, "200400", "A", "12345678");
    QDir(f.carpeta() + "TMP").removeRecursively();
    EXPECT_EQ(Ejecutar4817REP(f.sesion, instancia, {l}), ResultadoResumen::CopiaFallida);
    ASSERT_EQ(f.mensajes.entradas.size(), 1u);
    EXPECT_EQ(f.mensajes.entradas[0].titulo, "Impresión");
    EXPECT_TRUE(f.mensajes.ultimo().startsWith("Error Técnico : (75) ")) << f.mensajes.ultimo().toStdString();
    EXPECT_TRUE(QFile::exists(rpt("4817200400A12345678.txt")));

    f.mensajes.limpiar();
    QDir(f.carpeta() + "RPT").removeRecursively();
    EXPECT_EQ(Ejecutar4817REP(f.sesion, instancia, {l}), ResultadoResumen::SinResumen);
    ASSERT_EQ(f.mensajes.entradas.size(), 1u);
    EXPECT_EQ(f.mensajes.entradas[0].titulo, "Error al Imprimir");
    EXPECT_EQ(f.mensajes.ultimo(), "Archivo Físico del Reporte no Existe");
}

// A step that fails while the summaries are written is skipped without a message: without SPOOL
// there is no report file, but the plain-text summary and its copies are still written.
TEST_F(FamiliaResumen, SinRegistroSigueConElResumen) {
    static int n = 0;
    InstanciaUnica instancia(QString("4817REP-spool-%1-%2").arg(QCoreApplication::applicationPid()).arg(++n));
    f.sql("DROP TABLE SPOOL");
    EXPECT_EQ(Ejecutar4817REP(f.sesion, instancia, {linea("06", kRuc, "200400", "A", "12345678")}),
              ResultadoResumen::Hecho);
    EXPECT_TRUE(f.mensajes.entradas.empty()) << f.mensajes.ultimo().toStdString();
    EXPECT_EQ(archivos("RPT"), QStringList({"4817200400A12345678.PRN", "4817200400A12345678.txt"}));
    EXPECT_EQ(archivos("TMP"), QStringList({"4817200400A12345678.TXT"}));
    QStringList lineas;
    ASSERT_TRUE(leerArchivoWin(rpt("4817200400A12345678.txt"), &lineas));
    EXPECT_EQ(lineas.value(6), "NUM. PREDIOS   :           1,234");
}
