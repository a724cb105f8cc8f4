/*
 * Tests importing a declaration package. Each test builds a ZIP archive with libzip from a list of
 * entry names and contents, feeds it to Importador, and reads the outcome from the recorded
 * messages and the database snapshot `foto`. A good package of four pipe-separated text files is
 * the base. Each refusal case alters it, or the archive's bytes after writing, and must give a
 * two-line error, leave every table as it was, write nothing outside the import's private folder
 * and leave the temporary folder empty. Other tests cover encodings, the overwrite question, the
 * extraction helper, and the import dialog driven by mouse and keyboard.
 */
#include "Comunes.h"
#include "DeclaracionPrueba.h"
#include "FamiliaPrueba.h"
#include "FrmImportaDetPredios.h"
#include "GrabarDeclaracion.h"
#include "Importar.h"
#include "ParametrosModulo.h"
#include "ReglasPredio.h"
#include "TablasModulo.h"
#include "TextoWin.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>
#include <zip.h>

#include <functional>
#include <utility>
#include <vector>

using namespace kvt;
using namespace kvt::textosImportar;

namespace {

using prueba::foto;
using prueba::kRuc;

using Paquete = std::vector<std::pair<QByteArray, QByteArray>>; // entry name, content
// Positions of the four files in `paqueteBueno`'s list, used to pick or replace one file's
// content.
enum : size_t { kCab, kCom, kDet, kNdm };

// Writes a ZIP archive with the entries given by name and content (names are taken as they are,
// so that a test can build a hostile package). `sinComprimir` stores the contents as they are.
void escribirZip(const QString& ruta, const Paquete& entradas, bool sinComprimir = false) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [nombre, datos] : entradas) {
        // With freep 0 the source borrows `datos` without taking it over, and libzip reads it at
        // zip_close, so the Paquete must outlive this call, as the caller's does.
        zip_source_t* src = zip_source_buffer(z, datos.constData(), static_cast<zip_uint64_t>(datos.size()), 0);
        ASSERT_NE(src, nullptr);
        // ZIP_FL_OVERWRITE replaces an entry added earlier under the same name instead of failing,
        // so the duplicate-entry case adds a differently named entry and patches its name in the
        // bytes afterwards.
        const zip_int64_t i = zip_file_add(z, nombre.constData(), src, ZIP_FL_OVERWRITE);
        ASSERT_GE(i, 0) << nombre.constData();
        // Stored entries keep their bytes as they are in the file, so a later byte replacement
        // changes the data itself and breaks its CRC.
        if (sinComprimir) zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
    }
    // Nothing reaches the disk until zip_close writes the archive.
    ASSERT_EQ(zip_close(z), 0);
}

QByteArray leerBytes(const QString& ruta) {
    QFile f(ruta);
    // A missing or unreadable file reads as empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribirBytes(const QString& ruta, const QByteArray& datos) {
    QFile f(ruta);
    // Truncate, so shorter content replaces the whole file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(datos);
}

QByteArray lineas(const QStringList& l) {
    // Lines joined with CR LF, one more after the last line, encoded in Windows-1252.
    return textoWin(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QByteArray nombre(const QString& anio, const char* sufijo) {
    // Entry name for this test's RUC and year plus a suffix such as "CAB.TXT" or ".ZIP", as the
    // bytes used for ZIP entry names.
    return nombrePaquete(kRuc, anio, QString::fromLatin1(sufijo)).toLatin1();
}

QString clave(const QString& anio = QStringLiteral("2020")) {
    // The four key fields every line starts with: document type 6, the RUC, the year and form
    // 4817, each followed by "|".
    return QStringLiteral("6|") + kRuc + u'|' + anio + QStringLiteral("|4817|");
}

// The four text files of a good package (a non-domiciled declarant with a spouse and two
// properties; the second property carries another form number and an empty area).
Paquete paqueteBueno(const QString& anio = QStringLiteral("2020")) {
    const QString k = clave(anio);
    // The header carries "resto" after its last separator, yet the stored row ends at the field
    // before it; the second property is built without `clave` so that it can carry form 9999.
    return {
        {nombre(anio, "CAB.TXT"), lineas({k + QStringLiteral("||EMPRESA ÑANDÚ SAC|2|01|2|0|AB12CD|resto")})},
        {nombre(anio, "COM.TXT"), lineas({k + QStringLiteral("01|12345678|PÉREZ|ROJAS|ANA|14/02/1970|XY99ZZ|")})},
        {nombre(anio, "DET.TXT"),
         lineas({k + QStringLiteral("1|01|01||01||1|120.50|2010|100|9589|1000|3.5|3500|1|150101|01|CENTRO|01|"
                                    "LIMA|123||||||REF|C1C1C1|"),
                 QStringLiteral("6|") + kRuc + u'|' + anio +
                     QStringLiteral("|9999|2|02|02||02||0||2011|50|9589|2000|3.5|7000|1|150101|||||SN||||||"
                                    "|C2C2C2|")})},
        {nombre(anio, "NDM.TXT"), lineas({k + QStringLiteral("9112|01|CALLE 1|01|X123|1980-03-04|ND0001|")})},
    };
}

class Importacion : public ::testing::Test {
protected:
    // Only the module's tables are created; the session's temporary folder and a `paquetes` folder
    // for the archives are made fresh per test.
    void SetUp() override {
        ASSERT_TRUE(crearTablasModulo(f.sesion.BaseDatos).ok());
        QDir().mkpath(f.sesion.RutaTemporal);
        paquetes = f.carpeta() + QStringLiteral("paquetes/");
        QDir().mkpath(paquetes);
    }
    // Path of the package for a year inside `paquetes`, named as the import expects it.
    QString zip(const QString& anio = QStringLiteral("2020")) {
        return paquetes + QString::fromLatin1(nombre(anio, ".ZIP"));
    }
    // A registered declaration of 2020 as the user left it.
    void declaracionAnterior() {
        // A header, a property numbered 7 and a CAB row, each with an old control value, so a
        // replacement or an undone import shows in the snapshot.
        f.sql(QStringLiteral("INSERT INTO F4817CAB VALUES (6, ?, '2020', '4817', '', '', 'VIEJA', 1, '01', '1', "
                             "'0', 'OLD001')"),
              {kRuc});
        f.sql(QStringLiteral("INSERT INTO F4817DET (tip_doc_d, doc_id_d, periodo, formulario, correl_pred, "
                             "tipo_predio, cnumero) VALUES (6, ?, '2020', '4817', 7, '01', 'OLD007')"),
              {kRuc});
        f.sql(QStringLiteral("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario, Fec_pro, estado, "
                             "cNumero) VALUES (6, ?, '2020', '4817', '01/01/2021', 0, 'CABOLD')"),
              {kRuc});
    }
    // Answers yes to the question the import may ask before replacing a declaration.
    bool importar(const QString& anio = QStringLiteral("2020")) {
        f.mensajes.respuestas = {Respuesta::Si};
        Importador imp(f.sesion, kTitulo);
        return imp.ImportaPaquete(kRuc, anio, zip(anio));
    }
    QStringList archivosTemporales() const {
        return QDir(f.sesion.RutaTemporal).entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    }
    QString fila(const QString& sql) {
        // Values of the first row joined with "|", Null shown as <null> so that it differs from
        // the empty text; with no row the result is empty.
        const auto r = f.sesion.BaseDatos.fila(sql);
        QStringList v;
        if (r)
            for (int i = 0; i < r->count(); ++i) v << (r->isNull(i) ? QStringLiteral("<null>") : r->value(i).toString());
        return v.join(u'|');
    }

    FamiliaPrueba f;
    QString paquetes;
};

// A registered declaration is replaced, after one question, by exactly the package's rows; old
// property 7 and the old control values are gone.
TEST_F(Importacion, unPaqueteBuenoReemplazaLaDeclaracionFilaPorFila) {
    declaracionAnterior();
    escribirZip(zip(), paqueteBueno());
    ASSERT_TRUE(importar()) << f.mensajes.textos().join(u'\n').toStdString();
    // The overwrite question is the only message, since ImportaPaquete itself reports nothing more
    // on success.
    ASSERT_EQ(f.mensajes.entradas.size(), 1u);
    EXPECT_EQ(f.mensajes.entradas[0].texto, kSobreescribir);
    EXPECT_EQ(f.mensajes.entradas[0].icono, Icono::Pregunta);

    // An empty text field is the empty text, as the declaration form stores it.
    EXPECT_EQ(fila(QStringLiteral("SELECT * FROM F4817CAB")),
              QStringLiteral("6|20100000001|2020|4817|||EMPRESA ÑANDÚ SAC|2|01|2|0|AB12CD"));
    EXPECT_EQ(fila(QStringLiteral("SELECT * FROM F4817COMP")),
              QStringLiteral("6|20100000001|2020|4817|01|12345678|PÉREZ|ROJAS|ANA|1970-02-14|XY99ZZ"));
    EXPECT_EQ(fila(QStringLiteral("SELECT * FROM F4817NODOM")),
              QStringLiteral("6|20100000001|2020|4817|9112|01|CALLE 1|01|X123|1980-03-04|ND0001"));
    EXPECT_EQ(f.contar(QStringLiteral("F4817DET")), 2); // the old property 7 is gone
    EXPECT_EQ(fila(QStringLiteral("SELECT * FROM F4817DET WHERE correl_pred = 1")),
              QStringLiteral("6|20100000001|2020|4817|1|01|01||01||1|120.50|2010|100|9589|1000|3.5|"
                             "3500|1|150101|01|CENTRO|01|LIMA|123||||||REF|C1C1C1"));
    // Another form number becomes 4817, and the row's control value follows its new key.
    const auto det2 = f.sesion.BaseDatos.fila(QStringLiteral("SELECT * FROM F4817DET WHERE correl_pred = 2"));
    ASSERT_TRUE(det2);
    EXPECT_EQ(det2->value(QStringLiteral("formulario")).toString(), QStringLiteral("4817"));
    // The empty area field reads back as an empty string.
    EXPECT_EQ(det2->value(QStringLiteral("num_metros_pred")).toString(), QString());
    // The control value is recomputed from the row as stored, form 9999 already turned into 4817,
    // instead of being kept from the package's "C2C2C2".
    EXPECT_EQ(det2->value(QStringLiteral("cnumero")).toString(), controlFila(*tablaModulo("F4817DET"), *det2));

    const auto cab = f.sesion.BaseDatos.fila(QStringLiteral("SELECT * FROM CAB"));
    ASSERT_TRUE(cab);
    // The CAB row is the import's own: its processing date, state and control code are set by the
    // import, not kept from the old "CABOLD" row.
    EXPECT_EQ(cab->value(QStringLiteral("Fec_pro")).toString(), QStringLiteral("15/06/2025"));
    EXPECT_EQ(cab->value(QStringLiteral("estado")).toInt(), 9);
    EXPECT_EQ(cab->value(QStringLiteral("cNumero")).toString(), CodigoControl(*cab, 5));
    // The unpacked files are gone once the import ends.
    EXPECT_TRUE(archivosTemporales().isEmpty());
}

TEST_F(Importacion, antesDe2015NoSeLeeElArchivoDeNoDomiciliadosYUnaLineaVaciaTerminaElArchivo) {
    // DET keeps its first line, then an empty line and a line without separators; the empty line
    // ends reading, so the garbage never counts, and NDM holds garbage that is not read for a year
    // before 2015.
    auto p = paqueteBueno(QStringLiteral("2014"));
    p[kDet].second = lineas({QString::fromLatin1(p[kDet].second).split(QStringLiteral("\r\n"))[0], QString(),
                             QStringLiteral("basura sin separadores")});
    p[kNdm].second = "basura";
    escribirZip(zip(QStringLiteral("2014")), p);
    Importador imp(f.sesion, kTitulo);
    ASSERT_TRUE(imp.ImportaPaquete(kRuc, QStringLiteral("2014"), zip(QStringLiteral("2014"))))
        << f.mensajes.textos().join(u'\n').toStdString();
    EXPECT_EQ(f.contar(QStringLiteral("F4817DET")), 1);
    EXPECT_EQ(f.contar(QStringLiteral("F4817NODOM")), 0);
    EXPECT_TRUE(f.mensajes.entradas.empty()); // no question: nothing was registered
    EXPECT_TRUE(archivosTemporales().isEmpty());
}

// The names, Ñ and accents come out right whichever way the package's files were written.
TEST_F(Importacion, losArchivosSeLeenEnUtf8OEnWindows1252) {
    const struct {
        const char* nombre;
        std::function<QByteArray(const QString&)> codificar;
    } casos[] = {
        {"Windows-1252", [](const QString& t) { return textoWin(t); }},
        {"UTF-8", [](const QString& t) { return t.toUtf8(); }},
        {"UTF-8 with a byte-order mark", [](const QString& t) { return "\xEF\xBB\xBF" + t.toUtf8(); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto p = paqueteBueno();
        // The trailing CR LF goes through the encoder with the text, so the BOM case puts the mark
        // only before the single line.
        p[kCab].second = c.codificar(clave() + QStringLiteral("||ÑANDÚ E HIJOS SAC|2|01|2|0|AB12CD|\r\n"));
        p[kCom].second = c.codificar(clave() + QStringLiteral("01|12345678|PEÑA|GÜEMES|JOSÉ|14/02/1970|XY99ZZ|\r\n"));
        escribirZip(zip(), p);
        // The same family is imported into three times, so from the second time on the yes answers
        // the overwrite question.
        ASSERT_TRUE(importar()) << f.mensajes.textos().join(u'\n').toStdString();
        EXPECT_EQ(f.sesion.BaseDatos.valor(QStringLiteral("SELECT des_nombres FROM F4817CAB")).toString(),
                  QStringLiteral("ÑANDÚ E HIJOS SAC"));
        EXPECT_EQ(fila(QStringLiteral("SELECT des_apepat_cy, des_apemat_cy, des_nombres_cy FROM F4817COMP")),
                  QStringLiteral("PEÑA|GÜEMES|JOSÉ"));
    }
}

// A package that is refused in any way: the message says why, and no table has changed.
struct Rechazo {
    const char* nombre;
    std::function<void(Paquete&)> cambiar;            // the package's files
    std::function<void(const QString&)> retocar;      // the archive once written (may be empty)
    QString primera;                                   // the message's first line
    QString motivo;                                    // and its second
    std::function<void(FamiliaPrueba&)> preparar = {}; // the database before the import
};

// gtest calls this to name a parameter in failure output instead of dumping its bytes.
void PrintTo(const Rechazo& r, std::ostream* os) {
    *os << r.nombre;
}

QString linea(const Paquete& p, size_t archivo, int i = 0) {
    // Line `i` of one of the package's files, split on CR LF.
    return QString::fromUtf8(p[archivo].second).split(QStringLiteral("\r\n"))[i];
}

// Name of the year's DET entry, also used to plant a link in the temporary folder.
const QString kDet2020 = QStringLiteral("PR201000000012020DET.TXT");

// Replaces every occurrence of a byte string in the archive (names included).
std::function<void(const QString&)> reemplazarBytes(const QByteArray& de, const QByteArray& a) {
    // Captures both byte strings by value, since the returned function runs after this call's
    // arguments are gone; it asserts the pattern is present, so a case cannot pass without
    // changing anything.
    return [de, a](const QString& ruta) {
        QByteArray b = leerBytes(ruta);
        ASSERT_TRUE(b.contains(de));
        escribirBytes(ruta, b.replace(de, a));
    };
}

// Built on the first call and kept for the run, so ValuesIn and every test refer to the same
// cases.
const std::vector<Rechazo>& rechazos() {
    static const std::vector<Rechazo> casos{
        {"aPropertyOfAnotherYear",
         [](Paquete& p) { p[kDet].second = lineas({linea(p, kDet), linea(p, kDet, 1).replace("|2020|", "|2019|")}); },
         {}, kNoImportada,
         "Archivo PR201000000012020DET.TXT, línea 2, campo periodo: se esperaba 2020 y dice «2019»."},
        {"aHeaderOfAnotherRuc",
         [](Paquete& p) { p[kCab].second = lineas({linea(p, kCab).replace("20100000001", "20600000002")}); }, {},
         kNoImportada,
         "Archivo PR201000000012020CAB.TXT, línea 1, campo doc_id_d: se esperaba 20100000001 y dice "
         "«20600000002»."},
        {"aSpouseOfAnotherDocumentType",
         [](Paquete& p) { p[kCom].second = lineas({u'1' + linea(p, kCom).mid(1)}); }, {}, kNoImportada,
         "Archivo PR201000000012020COM.TXT, línea 1, campo tip_doc_d: se esperaba 6 y dice «1»."},
        {"anEmptyFormNumber",
         [](Paquete& p) { p[kNdm].second = lineas({linea(p, kNdm).replace("|4817|", "||")}); }, {}, kNoImportada,
         "Archivo PR201000000012020NDM.TXT, línea 1, campo formulario: se esperaba 4817 y está vacío."},
        {"anEmptyHeaderFile", [](Paquete& p) { p[kCab].second.clear(); }, {}, kNoImportada,
         "El archivo PR201000000012020CAB.TXT no tiene ninguna línea; se esperaba la cabecera de la "
         "declaración."},
        {"aHeaderFileStartingWithAnEmptyLine", [](Paquete& p) { p[kCab].second.prepend("\r\n"); }, {},
         kNoImportada,
         "El archivo PR201000000012020CAB.TXT no tiene ninguna línea; se esperaba la cabecera de la "
         "declaración."},
        {"twoHeaderLines", [](Paquete& p) { p[kCab].second = lineas({linea(p, kCab), linea(p, kCab)}); }, {},
         kNoImportada,
         "Archivo PR201000000012020CAB.TXT, línea 2: la declaración ya está en la línea 1; se esperaba una sola "
         "línea."},
        {"aLineShortOfSeparators",
         [](Paquete& p) { p[kDet].second = lineas({clave() + QStringLiteral("1|01|01|"), QStringLiteral("x")}); },
         {}, kNoImportada,
         "Archivo PR201000000012020DET.TXT, línea 1: se esperaban 32 campos, cada uno seguido de «|», y tiene "
         "7."},
        {"aPropertyNumberBeyond16Bits",
         [](Paquete& p) { p[kDet].second = lineas({linea(p, kDet), linea(p, kDet, 1).replace("|9999|2|", "|4817|32768|")}); },
         {}, kNoImportada,
         "Archivo PR201000000012020DET.TXT, línea 2, campo correl_pred: se esperaba un número entero de -32768 "
         "a 32767 y dice «32768»."},
        {"aPropertyNumberTwice",
         [](Paquete& p) { p[kDet].second = lineas({linea(p, kDet), linea(p, kDet, 1).replace("|9999|2|", "|4817|1|")}); },
         {}, kNoImportada,
         "Archivo PR201000000012020DET.TXT, línea 2, campo correl_pred: el valor «1» ya está en la línea 1; se "
         "esperaba uno distinto en cada línea."},
        {"aTextTooLong",
         [](Paquete& p) { p[kDet].second = lineas({linea(p, kDet).replace("|01|01||", "|DEMASIADO LARGO|01||")}); },
         {}, kNoImportada,
         "Archivo PR201000000012020DET.TXT, línea 1, campo tipo_predio: se esperaba un texto de hasta 2 "
         "caracteres y tiene 15."},
        {"aDateThatIsNoDate",
         [](Paquete& p) { p[kCom].second = lineas({linea(p, kCom).replace("14/02/1970", "31/02/1970")}); }, {},
         kNoImportada,
         "Archivo PR201000000012020COM.TXT, línea 1, campo fec_nac_cy: se esperaba una fecha (dd/mm/aaaa) y "
         "dice «31/02/1970»."},
        {"aCountThatIsNoNumber",
         [](Paquete& p) { p[kCab].second = lineas({linea(p, kCab).replace("|2|01|", "|dos|01|")}); }, {},
         kNoImportada,
         "Archivo PR201000000012020CAB.TXT, línea 1, campo num_pred_decl: se esperaba un número entero de "
         "-32768 a 32767 y dice «dos»."},
        {"aMissingFile", [](Paquete& p) { p.erase(p.begin() + kNdm); }, {}, kNoImportada,
         "No se encontró el archivo PR201000000012020NDM.TXT en el paquete."},
        {"aLineTheDatabaseRefuses", [](Paquete&) {}, {}, kNoImportada,
         "Archivo PR201000000012020DET.TXT, línea 2: La base de datos rechazó la operación (error 1811).",
         [](FamiliaPrueba& f) {
             // The trigger aborts the insert of property 2, so the database refuses the second DET
             // line after the first has gone in, and the import must undo it; the message keeps
             // the engine's code but not its English text.
             f.sql(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON F4817DET WHEN NEW.correl_pred = 2 "
                                  "BEGIN SELECT RAISE(ABORT, 'engine text in English'); END"));
         }},
        {"anEntryWithAPath", [](Paquete& p) { p.insert(p.begin() + 1, {"../fuera.txt", "X"}); }, {},
         kErrorDescomprimir,
         "El paquete contiene la entrada «../fuera.txt», con una ruta de carpeta; se esperaban solo nombres de "
         "archivo."},
        {"twoEntriesOfOneName",
         [](Paquete& p) { p.push_back({nombre("2020", "CAX.TXT"), p[kCab].second}); },
         reemplazarBytes("CAX.TXT", "CAB.TXT"), kErrorDescomprimir,
         "El paquete contiene dos veces la entrada «PR201000000012020CAB.TXT»."},
        {"entriesThatDifferOnlyInCase",
         [](Paquete& p) { p.push_back({nombre("2020", "DET.TXT").toLower(), "6|"}); }, {}, kErrorDescomprimir,
         "El paquete contiene las entradas «PR201000000012020DET.TXT» y «pr201000000012020det.txt», cuyos "
         "nombres solo se diferencian en mayúsculas y minúsculas."},
        {"anEntryTooLarge", [](Paquete& p) { p[kDet].second = QByteArray(kMaximoArchivoPaquete + 1, '|'); }, {},
         kErrorDescomprimir,
         "La entrada «PR201000000012020DET.TXT» del paquete mide más de 16 MB, el máximo aceptado."},
        {"aDamagedEntry", [](Paquete&) {}, reemplazarBytes(textoWin(QStringLiteral("ÑANDÚ")), "NANDU"), kErrorDescomprimir,
         "La entrada «PR201000000012020CAB.TXT» del paquete está dañada."},
        {"noZipArchiveAtAll", [](Paquete&) {}, [](const QString& ruta) { escribirBytes(ruta, "no es un zip"); },
         kErrorDescomprimir, "El archivo PR201000000012020.ZIP no es un archivo comprimido o está dañado."},
        {"aPackageThatIsGone", [](Paquete&) {}, [](const QString& ruta) { QFile::remove(ruta); },
         kErrorDescomprimir, "No se encontró el archivo PR201000000012020.ZIP."},
        {"noneOfTheFiles", [](Paquete& p) { p = {{"OTRO.TXT", "x"}}; }, {}, kErrorDescomprimir,
         "El archivo PR201000000012020.ZIP no contiene ninguno de los archivos PR201000000012020CAB.TXT, "
         "PR201000000012020COM.TXT, PR201000000012020DET.TXT, PR201000000012020NDM.TXT."},
    };
    return casos;
}

// Parameterised fixture: each case gets the Importacion setup with a fresh family.
class PaqueteRechazado : public Importacion, public ::testing::WithParamInterface<Rechazo> {};

TEST_P(PaqueteRechazado, diceElMotivoYNoCambiaNingunaTabla) {
    const Rechazo& c = GetParam();
    declaracionAnterior();
    if (c.preparar) c.preparar(f);
    // Snapshot taken after the old declaration and any trigger are in place, to compare after the
    // refusal.
    const QString antes = foto(f.sesion.BaseDatos);
    Paquete p = paqueteBueno();
    c.cambiar(p);
    // The damaged entry is stored as it is, so that changing its bytes breaks its checksum.
    escribirZip(zip(), p, c.retocar && c.primera == kErrorDescomprimir);
    // Runs on the archive's bytes once written, so the damage is beyond the libzip writer's reach.
    if (c.retocar) c.retocar(zip());

    // Yes is given in advance, so cases reached after the question are refused on their own
    // grounds.
    f.mensajes.respuestas = {Respuesta::Si};
    Importador imp(f.sesion, kTitulo);
    bool algoGrabado = false;
    // The progress hook is read as rows being stored; it only sets a flag.
    imp.avance = [&](qint64, qint64) { algoGrabado = true; };
    EXPECT_FALSE(imp.ImportaPaquete(kRuc, QStringLiteral("2020"), zip()));
    // Two messages: the overwrite question, since a declaration exists, and the refusal.
    ASSERT_EQ(f.mensajes.entradas.size(), 2u) << f.mensajes.textos().join(u'\n').toStdString();
    const auto& m = f.mensajes.entradas[1];
    EXPECT_EQ(m.texto, c.primera + u'\n' + c.motivo);
    EXPECT_EQ(m.titulo, kTitulo);
    EXPECT_EQ(m.icono, Icono::Error);
    EXPECT_EQ(foto(f.sesion.BaseDatos), antes);
    // Unpacking failures and field checks must refuse before anything is stored; a database
    // refusal, with no "campo" in its message, comes after rows went in, so it is exempt.
    if (c.primera == kErrorDescomprimir || c.motivo.contains(QStringLiteral("campo"))) {
        EXPECT_FALSE(algoGrabado); // refused before a single row reached the database
    }
    EXPECT_TRUE(archivosTemporales().isEmpty()) << archivosTemporales().join(u' ').toStdString();
    // The entry with a parent path must not have been written into the family's folder.
    EXPECT_FALSE(QFile::exists(f.carpeta() + QStringLiteral("fuera.txt")));
}

// Each instance is named after its case's `nombre`, which must therefore be a valid test name.
INSTANTIATE_TEST_SUITE_P(Casos, PaqueteRechazado, ::testing::ValuesIn(rechazos()),
                         [](const auto& i) { return std::string(i.param.nombre); });

TEST_F(Importacion, ningunaEntradaConRutaEscribeFueraDeLaCarpeta) {
    declaracionAnterior();
    const QString antes = foto(f.sesion.BaseDatos);
    const QString fuera = f.carpeta() + QStringLiteral("fuera.txt");
    const QByteArray absoluto = QFile::encodeName(f.carpeta() + QStringLiteral("absoluto.txt"));
    // A parent path, an absolute path, a backslash, and a sub-folder holding a good file's name:
    // each must refuse the whole package.
    for (const QByteArray& malo : {QByteArray("../../fuera.txt"), absoluto, QByteArray("sub\\x.txt"),
                                   QByteArray("sub/") + nombre("2020", "CAB.TXT")}) {
        SCOPED_TRACE(malo.constData());
        f.mensajes.limpiar();
        auto p = paqueteBueno();
        // The good files stay in the package, so only the bad entry can cause the refusal.
        p.insert(p.begin() + 1, {malo, QByteArray("X")});
        escribirZip(zip(), p);
        EXPECT_FALSE(importar());
        EXPECT_TRUE(f.mensajes.ultimo().startsWith(kErrorDescomprimir + u'\n')) << f.mensajes.ultimo().toStdString();
        EXPECT_FALSE(QFile::exists(fuera));
        EXPECT_FALSE(QFile::exists(QFile::decodeName(absoluto)));
        EXPECT_TRUE(archivosTemporales().isEmpty()) << archivosTemporales().join(u' ').toStdString();
        EXPECT_EQ(foto(f.sesion.BaseDatos), antes);
    }
}

// The extraction helper alone: wanted names match whatever their case, are written under the
// wanted spelling, other entries are skipped, and it returns the number extracted.
TEST(ExtraerPaquete, soloLasEntradasEsperadasYConTamanoLimitado) {
    QTemporaryDir d;
    const QString z = d.filePath(QStringLiteral("p.zip"));
    const QString destino = d.filePath(QStringLiteral("tmp"));
    escribirZip(z, {{"pra.txt", "uno"}, {"OTRO.TXT", "dos"}});
    EXPECT_EQ(extraerPaquete(z, destino, {QStringLiteral("PRA.TXT")}), 1);
    EXPECT_EQ(QDir(destino).entryList(QDir::Files), QStringList{QStringLiteral("PRA.TXT")});

    // An entry one byte over the limit gives -1 with an error text and leaves the destination
    // folder uncreated.
    escribirZip(z, {{"PRA.TXT", QByteArray(kMaximoArchivoPaquete + 1, 'a')}});
    QString error;
    EXPECT_EQ(extraerPaquete(z, destino + QStringLiteral("2"), {QStringLiteral("PRA.TXT")}, &error), -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QDir(destino + QStringLiteral("2")).exists());
}

// What an earlier import left in TMP, or what someone planted there, is neither read nor written
// through: each import unpacks into a new folder of its own, removed afterwards.
TEST_F(Importacion, loQueHayEnTmpNoSeLeeNiSeSigue) {
    const QString tmp = f.sesion.RutaTemporal;
    const QString ajeno = f.carpeta() + QStringLiteral("ajeno.txt");
    escribirBytes(ajeno, "no tocar");
    // A symbolic link under the DET name points to a file outside; an import that unpacked
    // straight into TMP would write through it.
    ASSERT_TRUE(QFile::link(ajeno, tmp + kDet2020));
    auto p = paqueteBueno();
    // An NDM file lying in TMP must not be picked up, because the package itself lacks that entry.
    escribirBytes(tmp + QString::fromLatin1(p[kNdm].first), p[kNdm].second); // left by an interrupted import
    p.erase(p.begin() + kNdm);
    escribirZip(zip(), p);
    EXPECT_FALSE(importar());
    EXPECT_EQ(f.mensajes.ultimo(),
              kNoImportada + QStringLiteral("\nNo se encontró el archivo PR201000000012020NDM.TXT en el paquete."));
    EXPECT_EQ(f.contar(QStringLiteral("F4817CAB")), 0);

    escribirZip(zip(), paqueteBueno());
    ASSERT_TRUE(importar()) << f.mensajes.textos().join(u'\n').toStdString();
    EXPECT_EQ(leerBytes(ajeno), QByteArray("no tocar"));
    // Afterwards TMP holds exactly the two planted entries: the import's own folder is removed and
    // nothing it wrote landed beside them.
    EXPECT_EQ(QDir(tmp).entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{kDet2020, QString::fromLatin1(nombre("2020", "NDM.TXT"))}));

    // carpetaPrivada makes a new folder under TMP; apart from the user bits, which can mirror the
    // owner's, its permissions must be the owner's alone, and a second call gives a different
    // folder.
    const auto carpeta = carpetaPrivada(tmp);
    ASSERT_TRUE(carpeta);
    EXPECT_EQ(QFileInfo(carpeta->path()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                            QFileDevice::ExeUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_NE(carpetaPrivada(tmp)->path(), carpeta->path());
}

// Answering no ends the import with false, one message, and the database and temporary folder as
// they were.
TEST_F(Importacion, contestarNoDejaTodoComoEstaba) {
    declaracionAnterior();
    const QString antes = foto(f.sesion.BaseDatos);
    escribirZip(zip(), paqueteBueno());
    f.mensajes.respuestas = {Respuesta::No};
    Importador imp(f.sesion, kTitulo);
    EXPECT_FALSE(imp.ImportaPaquete(kRuc, QStringLiteral("2020"), zip()));
    EXPECT_EQ(f.mensajes.entradas.size(), 1u);
    EXPECT_EQ(foto(f.sesion.BaseDatos), antes);
    EXPECT_TRUE(archivosTemporales().isEmpty());
}

// Rows of the declaration without its F4817CAB row (a CAB row alone, a property alone ...) are a
// declaration all the same: the import asks before replacing them.
TEST_F(Importacion, cualquierFilaDeLaDeclaracionHacePreguntar) {
    escribirZip(zip(), paqueteBueno());
    const char* const restos[] = {
        "INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario, estado) VALUES (6, ?, '2020', '4817', 0)",
        "INSERT INTO F4817COMP (tip_doc_d, doc_id_d, periodo, formulario) VALUES (6, ?, '2020', '4817')",
        "INSERT INTO F4817DET (tip_doc_d, doc_id_d, periodo, formulario, correl_pred) VALUES (6, ?, '2020', '4817', 9)",
        "INSERT INTO F4817NODOM (tip_doc_d, doc_id_d, periodo, formulario) VALUES (6, ?, '2020', '4817')",
    };
    for (const char* resto : restos) {
        SCOPED_TRACE(resto);
        for (const char* t : {"CAB", "F4817CAB", "F4817COMP", "F4817DET", "F4817NODOM"})
            f.sql(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // One leftover row at a time, in otherwise empty declaration tables.
        f.sql(QLatin1String(resto), {kRuc});
        const QString antes = foto(f.sesion.BaseDatos);
        f.mensajes.limpiar();
        f.mensajes.respuestas = {Respuesta::No};
        Importador imp(f.sesion, kTitulo);
        EXPECT_FALSE(imp.ImportaPaquete(kRuc, QStringLiteral("2020"), zip()));
        // The question is the only message: a no is followed by no error.
        EXPECT_EQ(f.mensajes.textos(), QStringList{kSobreescribir});
        EXPECT_EQ(foto(f.sesion.BaseDatos), antes);
        // Answering yes then replaces the leftover, so property 9 must be gone.
        ASSERT_TRUE(importar());
        EXPECT_EQ(f.contar(QStringLiteral("F4817DET"), QStringLiteral("correl_pred = 9")), 0);
    }
}

// A declaration stored by the declaration form, written out as a package line by line (every
// column's value followed by "|", Null as an empty field), comes back as the same rows.
TEST(IdaYVuelta, unaDeclaracionGrabadaPorElFormularioVuelveIgual) {
    FamiliaPrueba f;
    prueba::familiaConModulo(f);
    prueba::declaracionCompleta(f);
    const QString antes = foto(f.sesion.BaseDatos);

    Paquete p;
    for (const char* s : {"CAB", "COM", "DET", "NDM"}) {
        // Package suffix to table: COM is F4817COMP, NDM is F4817NODOM, and the others are F4817
        // plus the suffix.
        const QString tabla = QStringLiteral("F4817") + (QLatin1String(s) == "COM" ? QStringLiteral("COMP")
                                                         : QLatin1String(s) == "NDM" ? QStringLiteral("NODOM")
                                                                                     : QLatin1String(s));
        QStringList l;
        QSqlQuery q = f.sesion.BaseDatos.consultar(QStringLiteral("SELECT * FROM ") + tabla);
        while (q.next()) {
            QString linea;
            // Every column followed by "|"; a Null becomes an empty field through toString().
            for (int i = 0; i < q.record().count(); ++i) linea += q.value(i).toString() + u'|';
            l << linea;
        }
        // A table with no rows gives an empty file rather than none, so every entry is present.
        p.push_back({nombre("2020", s) + ".TXT", l.isEmpty() ? QByteArray() : lineas(l)});
    }
    QTemporaryDir d;
    const QString zip = d.filePath(QStringLiteral("PR201000000012020.ZIP"));
    escribirZip(zip, p);
    f.mensajes.respuestas = {Respuesta::Si};
    Importador imp(f.sesion, kTitulo);
    ASSERT_TRUE(imp.ImportaPaquete(kRuc, QStringLiteral("2020"), zip)) << f.mensajes.textos().join(u'\n').toStdString();
    // The module's rows come back as they were; CAB is the import's own (registered, unsent).
    QStringList a = antes.split(u'\n'), b = foto(f.sesion.BaseDatos).split(u'\n');
    // CAB lines are dropped on both sides because the import writes its own CAB row.
    a.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("CAB:")); });
    b.removeIf([](const QString& l) { return l.startsWith(QStringLiteral("CAB:")); });
    EXPECT_EQ(b, a);
    // At least five lines remain, so the equality cannot hold over nearly empty snapshots.
    EXPECT_GE(a.size(), 5);
}

class Dialogo : public Importacion {
protected:
    void SetUp() override {
        Importacion::SetUp();
        // Two RUC declarants and one with document type 1 for the system user; the dialog's list
        // is expected to offer only the two RUCs.
        for (const QString& ruc : {kRuc, QStringLiteral("20600000002")})
            f.sql(QStringLiteral("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre) VALUES (6, ?, ?, ?)"),
                  {ruc, f.sesion.UsuarioSistema, QStringLiteral("EMPRESA ") + ruc.right(1)});
        f.sql(QStringLiteral("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre) VALUES (1, '12345678', ?, 'DNI')"),
              {f.sesion.UsuarioSistema});
        // Empty files, since the list only looks at names: three packages and one name that does
        // not fit the pattern.
        for (const char* n : {"PR201000000012020.ZIP", "PR201000000012019.ZIP", "PR206000000022020.ZIP",
                              "otro.zip"})
            QFile(paquetes + QString::fromLatin1(n)).open(QIODevice::WriteOnly);
    }
    QStringList archivos(const FrmImportaDetPredios& d) {
        QStringList l;
        for (int i = 0; i < d.flArchivos->count(); ++i) l << d.flArchivos->item(i)->text();
        return l;
    }
};

TEST_F(Dialogo, laListaDeArchivosSigueAlDeclaranteYAlEjercicio) {
    BarradeEstadoKVT barra;
    barra.setNumdoc(QStringLiteral("X"));
    FrmImportaDetPredios d(f.sesion, &barra);
    EXPECT_EQ(d.windowTitle(), kTitulo);
    // Opening the dialog clears the status bar's document number.
    EXPECT_TRUE(barra.numdoc().isEmpty());
    ASSERT_EQ(d.cmbNumDoc->count(), 2);
    // Each entry pads the RUC and the name with spaces, as in the expected text.
    EXPECT_EQ(d.cmbNumDoc->itemText(0), kRuc + QString(11, u' ') + QStringLiteral("EMPRESA 1") + QString(10, u' '));
    EXPECT_EQ(d.cmbNumDoc->currentIndex(), -1);
    d.fijarCarpeta(paquetes);
    // With no declarant chosen every package name is listed in name order; choosing one keeps only
    // its own.
    EXPECT_EQ(archivos(d), (QStringList{"PR201000000012019.ZIP", "PR201000000012020.ZIP", "PR206000000022020.ZIP"}));
    d.cmbNumDoc->setCurrentIndex(0);
    EXPECT_EQ(archivos(d), (QStringList{"PR201000000012019.ZIP", "PR201000000012020.ZIP"}));
    // A click at the end of the empty year still types it from its first position.
    d.show();
    QTest::mouseClick(d.MkePeriodo, Qt::LeftButton, {}, QPoint(d.MkePeriodo->width() - 4, 5));
    QTest::keyClicks(d.MkePeriodo, QStringLiteral("20"));
    // Year digits not yet typed stay as placeholders in the pattern, so no file matches.
    EXPECT_EQ(d.patron(), QStringLiteral("PR2010000000120__.ZIP"));
    EXPECT_TRUE(archivos(d).isEmpty());
    // The "x" is not taken by the year field, and "20" completes the year.
    QTest::keyClicks(d.MkePeriodo, QStringLiteral("2x0"));
    EXPECT_EQ(archivos(d), QStringList{"PR201000000012020.ZIP"});
}

TEST_F(Dialogo, aceptarRevisaCadaDatoEnOrden) {
    FrmImportaDetPredios d(f.sesion);
    d.fijarCarpeta(paquetes);
    struct Caso {
        int declarante;
        QString anio;
        bool elegirArchivo;
        QString mensaje;
    };
    // The checks run in this order: declarant, the year's lower and upper bounds, files in the
    // folder, then a chosen file; each case breaks only its own check.
    const std::vector<Caso> casos{
        {-1, "2020", true, "Debe seleccionar un número de RUC."},
        {0, "2001", true, "El periodo no puede ser menor a 2002."},
        {0, "2026", true, "El periodo no puede ser mayor a año actual."},
        {0, "20", true, "El periodo no puede ser mayor a año actual."},
        {0, "2018", true, "En el directorio no existen archivos a importar."},
        {0, "2020", false, "Debe seleccionar el archivo a importar."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString() + " " + c.anio.toStdString());
        f.mensajes.limpiar();
        d.cmbNumDoc->setCurrentIndex(c.declarante);
        d.MkePeriodo->clear();
        QTest::keyClicks(d.MkePeriodo, c.anio);
        d.flArchivos->clearSelection();
        d.flArchivos->setCurrentRow(-1);
        if (c.elegirArchivo && d.flArchivos->count()) d.flArchivos->setCurrentRow(0);
        d.cmdTransferir->click();
        ASSERT_EQ(f.mensajes.entradas.size(), 1u);
        EXPECT_EQ(f.mensajes.ultimo(), c.mensaje);
        EXPECT_EQ(f.mensajes.entradas[0].icono, Icono::Error);
        EXPECT_EQ(f.mensajes.entradas[0].titulo, kTitulo);
        // After a refused accept the dialog stays usable.
        EXPECT_TRUE(d.cmCancelar->isEnabled());
    }
    // A good package through the dialog.
    escribirZip(zip(), paqueteBueno());
    f.mensajes.limpiar();
    d.cmbNumDoc->setCurrentIndex(0);
    d.MkePeriodo->clear();
    QTest::keyClicks(d.MkePeriodo, QStringLiteral("2020"));
    d.flArchivos->setCurrentRow(0);
    d.cmdTransferir->click();
    // Through the dialog a success ends with the done message; no question is asked, since nothing
    // was registered.
    EXPECT_EQ(f.mensajes.textos(), QStringList{kTerminada});
    EXPECT_EQ(f.contar(QStringLiteral("F4817DET")), 2);
    EXPECT_TRUE(d.cmCancelar->isEnabled());
}

// The whole road from the keyboard alone: the first keys reach the declarant list, Enter moves on
// from each field, keeps its meaning in the folder list and presses the button it stands on.
TEST_F(Dialogo, seImportaSoloConElTeclado) {
    escribirZip(zip(), paqueteBueno());
    FrmImportaDetPredios d(f.sesion);
    d.fijarCarpeta(paquetes);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    // The declarant list has the focus on opening.
    ASSERT_EQ(QApplication::focusWidget(), d.cmbNumDoc);
    QTest::keyClick(d.cmbNumDoc, Qt::Key_Down);
    EXPECT_EQ(d.cmbNumDoc->currentIndex(), 0);
    QTest::keyClick(d.cmbNumDoc, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), d.MkePeriodo);
    QTest::keyClicks(d.MkePeriodo, QStringLiteral("2020"));
    QTest::keyClick(d.MkePeriodo, Qt::Key_Return);
    // Enter in the year moves on to the drive chooser.
    ASSERT_EQ(QApplication::focusWidget(), d.Drive1);
    QTest::keyClick(d.Drive1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), d.DirDirectorio);
    QTest::keyClick(d.DirDirectorio, Qt::Key_Return); // opens the folder it stands on
    EXPECT_EQ(QApplication::focusWidget(), d.DirDirectorio);
    QTest::keyClick(d.DirDirectorio, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), d.flArchivos);
    QTest::keyClick(d.flArchivos, Qt::Key_Space); // the only file, current on entering, is chosen
    QTest::keyClick(d.flArchivos, Qt::Key_Return);
    // Enter in the file list moves to the import button, which Enter then presses.
    ASSERT_EQ(QApplication::focusWidget(), d.cmdTransferir);
    QTest::keyClick(d.cmdTransferir, Qt::Key_Return);
    EXPECT_EQ(f.mensajes.textos(), QStringList{kTerminada});
    EXPECT_EQ(f.contar(QStringLiteral("F4817DET")), 2);
}

} // namespace
