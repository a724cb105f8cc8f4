/*
 * Exercises the export of a declaration as a ZIP package. The exporter's file chooser is replaced
 * by a lambda that records each proposed path and answers with a chosen one. The written archive
 * is read back with libzip and its entries are compared byte for byte. A round trip imports the
 * package into a second test family and compares table snapshots. The fixture gives each test a
 * family with the module's tables and an empty `salida` folder, which must afterwards hold only
 * the package, or nothing after a refusal or a cancel. A last test drives the real file dialog
 * through a zero-delay timer.
 */
#include "DeclaracionPrueba.h"
#include "Exportar.h"
#include "Importar.h"
#include "TextoWin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>
#include <zip.h>

#include <functional>
#include <map>

using namespace kvt;
using namespace kvt::textosExportar;
using prueba::foto;
using prueba::kRuc;

namespace {

// Window title the exporter is built with; the tests expect it back as the title of every message
// it shows, success or error.
const QString kTituloPicker = QStringLiteral("Exportar Declaraciones");

// The entries of a ZIP archive by name.
std::map<QString, QByteArray> leerZip(const QString& ruta) {
    std::map<QString, QByteArray> r;
    int err = 0;
    // Opened read-only; if libzip cannot open the path, the function returns an empty map.
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &err);
    if (!z) return r;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // The buffer is sized from the entry's uncompressed size reported by zip_stat_index, so
        // one zip_fread fills it whole.
        QByteArray datos(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_fread(f, datos.data(), st.size);
        zip_fclose(f);
        // Keyed by the entry name as stored; std::map keeps keys sorted, which is the order
        // `nombres` hands back.
        r[QString::fromUtf8(st.name)] = datos;
    }
    // zip_discard closes the archive without writing anything back, as it was only read.
    zip_discard(z);
    return r;
}

// Entry names in the map's sorted order, for comparison with `nombresPaquete`.
QStringList nombres(const std::map<QString, QByteArray>& m) {
    QStringList l;
    for (const auto& [n, datos] : m) l << n;
    return l;
}

// Expected entry names in the order the suffixes are given; callers list them alphabetically (CAB,
// COM, DET, NDM) so they line up with the sorted names from `leerZip`.
QStringList nombresPaquete(const QString& anio, std::initializer_list<const char*> sufijos) {
    QStringList l;
    for (const char* s : sufijos) l << nombrePaquete(kRuc, anio, QString::fromLatin1(s));
    return l;
}

// Per-test family with the module's tables, a fresh `salida` folder inside the family's folder,
// and the paths the chooser was offered.
struct Exportacion : ::testing::Test {
    void SetUp() override {
        prueba::familiaConModulo(f);
        salida = f.carpeta() + QStringLiteral("salida/");
        QDir().mkpath(salida);
    }
    // Exports through the exporter, the file chooser answering `elegida` (relative to `salida`).
    QString exportar(int tipo, const QString& numero, const QString& anio, const QString& elegida) {
        // A new exporter per call; the chooser lambda captures this call's `elegida` and `salida`
        // by reference, which holds only while ExportaDeclaracion runs.
        Exportador e(f.sesion, kTituloPicker);
        e.elegirArchivo = [&](QWidget*, const QString& propuesta) {
            propuestas << propuesta;
            // An empty answer passes through as a cancel and an absolute path as given, so a test
            // can point outside `salida`; any other name lands in `salida`, e.g. "x.ZIP" becomes
            // salida + "x.ZIP".
            return elegida.isEmpty() || elegida.startsWith(u'/') ? elegida : salida + elegida;
        };
        return e.ExportaDeclaracion(tipo, numero, anio);
    }
    QStringList enSalida() const {
        // Hidden and system entries are listed too, so a leftover temporary or partial file would
        // show up in the emptiness checks.
        return QDir(salida).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    FamiliaPrueba f;
    QString salida;
    // Each path the chooser was offered, in order; the refusal cases check whether it was asked at
    // all.
    QStringList propuestas;
};

// A declaration with spouse, non-domiciled data and properties at home and abroad leaves this
// computer as a package and comes back on another as the same rows, whether its texts fit the
// family's Windows-1252 or not.
TEST_F(Exportacion, idaYVueltaDevuelveLasMismasFilasEnOtraFamilia) {
    // One name that Windows-1252 can encode and one it cannot, so both encodings of the package's
    // texts are covered.
    const struct {
        QString nombre;
        bool windows1252;
    } casos[] = {{QStringLiteral("ÑANDÚ E HIJOS SAC"), true}, {QStringLiteral("ŁÓDŹ SP ZOO"), false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre.toStdString());
        // The exporting computer gets its own family, while the fixture's `f` plays the receiving
        // one.
        FamiliaPrueba origen;
        prueba::familiaConModulo(origen);
        prueba::declaracionCompleta(origen, c.nombre);
        const QString paquete = salida + QStringLiteral("PR201000000012020.ZIP");
        Exportador e(origen.sesion, kTituloPicker);
        e.elegirArchivo = [&](QWidget*, const QString& propuesta) {
            EXPECT_EQ(QFileInfo(propuesta).fileName(), QStringLiteral("PR201000000012020.ZIP"));
            return paquete;
        };
        ASSERT_EQ(e.ExportaDeclaracion(6, kRuc, QStringLiteral("2020")), paquete)
            << origen.mensajes.textos().join(u'\n').toStdString();
        // Success gives exactly one message: the information box naming the written package.
        ASSERT_EQ(origen.mensajes.entradas.size(), 1u);
        EXPECT_EQ(origen.mensajes.ultimo(), kTerminada + u'\n' + paquete);
        EXPECT_EQ(origen.mensajes.entradas[0].icono, Icono::Informacion);
        EXPECT_EQ(origen.mensajes.entradas[0].titulo, kTituloPicker);

        const auto zip = leerZip(paquete);
        EXPECT_EQ(nombres(zip), nombresPaquete(QStringLiteral("2020"), {"CAB.TXT", "COM.TXT", "DET.TXT", "NDM.TXT"}));
        const QByteArray cab = zip.at(nombrePaquete(kRuc, QStringLiteral("2020"), QStringLiteral("CAB.TXT")));
        // The header line up to the declarant's name: the four key fields, then two empty fields.
        const QByteArray inicio = "6|20100000001|2020|4817|||";
        // A name that fits Windows-1252 is written in that code page with no marker; otherwise the
        // file is expected as UTF-8 starting with its byte-order mark.
        if (c.windows1252) {
            EXPECT_EQ(cab.left(inicio.size() + 4), inicio + textoWin(QStringLiteral("ÑAND")));
        } else {
            EXPECT_EQ(cab.left(3 + inicio.size()), "\xEF\xBB\xBF" + inicio);
        }
        // The header file is a single line ending in "|" and CR LF, since every field is followed
        // by a separator.
        EXPECT_TRUE(cab.endsWith("|\r\n"));
        EXPECT_EQ(cab.count("\r\n"), 1);
        // Dates travel day first.
        EXPECT_TRUE(zip.at(nombrePaquete(kRuc, QStringLiteral("2020"), QStringLiteral("COM.TXT")))
                        .contains("|02/03/1970|"));

        // Another computer: its own family, where the declaration does not exist yet.
        f.mensajes.limpiar();
        Importador imp(f.sesion, textosImportar::kTitulo);
        ASSERT_TRUE(imp.ImportaPaquete(kRuc, QStringLiteral("2020"), paquete))
            << f.mensajes.textos().join(u'\n').toStdString();
        const QString llegada = foto(f.sesion.BaseDatos, false);
        // The receiving family's snapshot must equal the exporting one's; the counts confirm that
        // both properties, the spouse and the non-domiciled row really travelled.
        EXPECT_EQ(llegada, foto(origen.sesion.BaseDatos, false));
        EXPECT_EQ(llegada.count(QStringLiteral("F4817DET:")), 2);
        EXPECT_EQ(llegada.count(QStringLiteral("F4817COMP:")), 1);
        EXPECT_EQ(llegada.count(QStringLiteral("F4817NODOM:")), 1);
        EXPECT_TRUE(llegada.contains(c.nombre));
        // Empties the receiving tables so the next case again imports into a family without the
        // declaration.
        for (const char* t : {"CAB", "F4817CAB", "F4817COMP", "F4817DET", "F4817NODOM"})
            f.sql(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }
}

// Before 2015 the package holds no non-domiciled file, as the import reads none; a file of the
// same name is replaced whole, and nothing else is left in the folder.
TEST_F(Exportacion, antesDe2015SinNoDomiciliadosYElArchivoAnteriorSeReemplazaEntero) {
    // Key of a hand-made declaration for a year before 2015, with a header and a non-domiciled
    // row; that row must not appear in the package.
    const QVariantList k{kRuc, QStringLiteral("2014")};
    f.sql(QStringLiteral("INSERT INTO F4817CAB VALUES (6, ?, ?, '4817', 'PEREZ', '', 'JUAN', 0, '01', '1', '0', "
                         "'AB12CD')"),
          k);
    f.sql(QStringLiteral("INSERT INTO F4817NODOM (tip_doc_d, doc_id_d, periodo, formulario) VALUES (6, ?, ?, '4817')"),
          k);
    const QString paquete = salida + QStringLiteral("PR201000000012014.ZIP");
    {
        // A 100000-byte file under the package's name, so any bytes left over from it would show
        // in the archive read back.
        QFile viejo(paquete);
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write(QByteArray(100000, 'x'));
    }
    ASSERT_EQ(exportar(6, kRuc, QStringLiteral("2014"), QStringLiteral("PR201000000012014.ZIP")), paquete);
    const auto zip = leerZip(paquete);
    EXPECT_EQ(nombres(zip), nombresPaquete(QStringLiteral("2014"), {"CAB.TXT", "COM.TXT", "DET.TXT"}));
    // Every column of the inserted header followed by "|", the empty text column kept as an empty
    // field.
    EXPECT_EQ(zip.at(nombrePaquete(kRuc, QStringLiteral("2014"), QStringLiteral("CAB.TXT"))),
              QByteArray("6|20100000001|2014|4817|PEREZ||JUAN|0|01|1|0|AB12CD|\r\n"));
    // A declaration with no properties gives an empty DET entry, not a missing one.
    EXPECT_TRUE(zip.at(nombrePaquete(kRuc, QStringLiteral("2014"), QStringLiteral("DET.TXT"))).isEmpty());
    EXPECT_EQ(enSalida(), QStringList{QStringLiteral("PR201000000012014.ZIP")});
}

// A declaration that cannot travel is refused before the user is asked where to put it; a folder
// that cannot be written is said so; cancelling the chooser writes nothing and says nothing.
TEST_F(Exportacion, loQueNoSePuedeExportarSeDiceYNoDejaArchivo) {
    // First line of most refusals; the document-type case has its own single message and the
    // cancel case none.
    const QString noExportada = kNoExportada + u'\n';
    // `preguntaDonde` tells whether the chooser must have been called: checks on the declaration
    // come before it, while a folder that cannot be written and a cancel come after.
    const struct Caso {
        const char* nombre;
        std::function<void(FamiliaPrueba&)> preparar;
        int tipo;
        QString numero;
        QString elegida; // the chooser's answer
        QString mensaje; // empty: none
        bool preguntaDonde;
    } casos[] = {
        {"aDeclarationOnlyInCab",
         [](FamiliaPrueba& f) {
             // Only the CAB row exists, without the module's F4817CAB header, and that counts as a
             // declaration that is not registered.
             f.sql(QStringLiteral("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario, estado) VALUES "
                                  "(6, ?, '2020', '4817', 0)"),
                   {kRuc});
         },
         6, kRuc, QStringLiteral("x.ZIP"),
         noExportada + QStringLiteral("La declaración del RUC 20100000001 del ejercicio 2020 no está registrada."),
         false},
        {"anotherDocumentType", [](FamiliaPrueba&) {}, 1, QStringLiteral("12345678"), QStringLiteral("x.ZIP"),
         kSoloRuc, false},
        {"anEightDigitRuc", [](FamiliaPrueba&) {}, 6, QStringLiteral("12345678"), QStringLiteral("x.ZIP"),
         noExportada + QStringLiteral("El número de RUC 12345678 no tiene 11 dígitos."), false},
        {"aSeparatorInAProperty",
         [](FamiliaPrueba& f) {
             prueba::declaracionCompleta(f);
             // A separator inside a value would split the field on import, so the exporter refuses
             // it and names the table, row and column.
             f.sql(QStringLiteral("UPDATE F4817DET SET referencia = 'A|B' WHERE correl_pred = 2"));
         },
         6, kRuc, QStringLiteral("x.ZIP"),
         noExportada + QStringLiteral("Tabla F4817DET, fila 2, campo referencia: el valor contiene «|» o un salto "
                                      "de línea, que un paquete no puede llevar."),
         false},
        {"aLineBreakInTheName",
         [](FamiliaPrueba& f) {
             prueba::declaracionCompleta(f);
             // char(13, 10) gives CR LF in SQLite, a line break inside the name.
             f.sql(QStringLiteral("UPDATE F4817CAB SET des_nombres = 'A' || char(13, 10) || 'B'"));
         },
         6, kRuc, QStringLiteral("x.ZIP"),
         noExportada + QStringLiteral("Tabla F4817CAB, fila 1, campo des_nombres: el valor contiene «|» o un salto "
                                      "de línea, que un paquete no puede llevar."),
         false},
        {"aFolderThatIsNotThere", [](FamiliaPrueba& f) { prueba::declaracionCompleta(f); }, 6, kRuc,
         QStringLiteral("/no/existe/PR201000000012020.ZIP"),
         noExportada + QStringLiteral("No se pudo crear el archivo /no/existe/PR201000000012020.ZIP; revise que la "
                                      "carpeta exista y que se pueda escribir en ella."),
         true},
        {"theChooserCancelled", [](FamiliaPrueba& f) { prueba::declaracionCompleta(f); }, 6, kRuc, QString(), {},
         true},
    };
    // Each case starts from emptied declaration tables, the work table included, so one case's
    // rows cannot satisfy the next.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const char* t : {"CAB", "F4817CAB", "F4817COMP", "F4817DET", "F4817NODOM", "TMPF4817DET"})
            f.sql(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        c.preparar(f);
        f.mensajes.limpiar();
        propuestas.clear();
        // Every case must return an empty path, whatever message it gives.
        EXPECT_TRUE(exportar(c.tipo, c.numero, QStringLiteral("2020"), c.elegida).isEmpty());
        EXPECT_EQ(propuestas.size(), c.preguntaDonde ? 1 : 0);
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(f.mensajes.entradas.empty()) << f.mensajes.ultimo().toStdString();
        } else {
            ASSERT_EQ(f.mensajes.entradas.size(), 1u);
            EXPECT_EQ(f.mensajes.ultimo(), c.mensaje);
            EXPECT_EQ(f.mensajes.entradas[0].icono, Icono::Error);
            EXPECT_EQ(f.mensajes.entradas[0].titulo, kTituloPicker);
        }
        // No partial package may stay in the folder, not even when the chooser had returned a
        // path.
        EXPECT_TRUE(enSalida().isEmpty()) << enSalida().join(u' ').toStdString();
    }
}

// The chooser proposes the package's name and keeps ".ZIP" on a name typed without it.
TEST(ElegirArchivoPaquete, proponeElNombreYAgregaLaExtension) {
    // Drives the real dialog: the timer reads what the dialog proposes, types a name without an
    // extension and accepts.
    QTemporaryDir d;
    const QString propuesta = d.filePath(QStringLiteral("PR201000000012020.ZIP"));
    QString vista;
    // A zero delay runs the lambda once elegirArchivoPaquete's modal loop is running, when the
    // dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        vista = dlg->selectedFiles().value(0);
        // A name typed without an extension must come back in the same folder with ".ZIP"
        // appended.
        dlg->selectFile(QStringLiteral("cliente"));
        static_cast<QDialog*>(dlg)->accept(); // as the "Save" button does
    });
    EXPECT_EQ(elegirArchivoPaquete(nullptr, propuesta), d.filePath(QStringLiteral("cliente.ZIP")));
    EXPECT_EQ(vista, propuesta);
    // The default proposal for a declarant and year is an absolute path.
    EXPECT_TRUE(QFileInfo(rutaPropuestaPaquete(kRuc, QStringLiteral("2020"))).isAbsolute());
}

} // namespace
