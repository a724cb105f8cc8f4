/*
 * Checks how a module decides whether it may start: the launcher is found by a visible window with
 * its exact title or by its local-socket announcement, a single-instance lock is taken and a stale
 * one is recovered, and each refusal shows its own message. Further cases cover the paths read
 * from configuration, the per-program work tables on each engine, and the family's style. Most
 * cases pair a FamiliaPrueba, which holds the session and records the messages, with a cWindows
 * built on a fixed list, so no desktop is needed.
 */
#include "Aplicacion.h"
#include "Arranque.h"
#include "FamiliaPrueba.h"

#include "Configuracion.h"
#include "TablasModulo.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QImage>
#include <QLockFile>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QSysInfo>
#include <gtest/gtest.h>

using namespace kvt;

namespace {
// Uses the list constructor, so CorreApp looks only at these entries. The lambda captures v by
// value, so the list outlives this call.
cWindows escritorio(std::vector<VentanaSuperior> v) {
    return cWindows([v] { return v; });
}
// Spelled out again rather than taken from kTituloIntegrador, so a change to that constant makes
// these cases fail.
const QString kTitulo = QString::fromUtf8("Programa de Declaración Ombrelis");
} // namespace

TEST(Arranque, CorreAppExactoYVisible) {
    EXPECT_TRUE(escritorio({{"Otra", true}, {kTitulo, true}}).CorreApp(kTitulo));
    // A trailing space, an upper-cased copy and a hidden window each fail: the match is on the
    // whole text, case-sensitive, and only for visible windows.
    EXPECT_FALSE(escritorio({{kTitulo + " ", true}}).CorreApp(kTitulo));
    EXPECT_FALSE(escritorio({{kTitulo.toUpper(), true}}).CorreApp(kTitulo));
    EXPECT_FALSE(escritorio({{kTitulo, false}}).CorreApp(kTitulo));
    EXPECT_FALSE(escritorio({}).CorreApp(kTitulo));
}

TEST(Arranque, AnuncioSinX11) {
    // The socket name derives from the title, so the process id keeps concurrent test runs from
    // seeing each other's announcement.
    const QString titulo = "Ventana de prueba " + QString::number(QCoreApplication::applicationPid());
    EXPECT_FALSE(cWindows::anunciada(titulo));
    {
        AnuncioVentana anuncio(titulo);
        ASSERT_TRUE(anuncio.activo());
        EXPECT_TRUE(cWindows::anunciada(titulo));
        EXPECT_FALSE(cWindows::anunciada(titulo + " "));
    }
    // Once the AnuncioVentana leaves the block it is destroyed, and the same title is no longer
    // announced.
    EXPECT_FALSE(cWindows::anunciada(titulo));
}

TEST(Arranque, UnaSolaCopiaYCopiaCaidaNoBloquea) {
    const QString programa = "prueba" + QString::number(QCoreApplication::applicationPid());
    {
        InstanciaUnica a(programa), b(programa);
        EXPECT_TRUE(a.adquirir());
        // b sees a as the holder only while a is alive; leaving the block drops both.
        EXPECT_TRUE(b.otraCopiaCorriendo());
    }
    // A lock left by a process that no longer exists.
    const QString ruta = InstanciaUnica::carpetaBloqueos() + "/" + programa + ".lock";
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Lines follow QLockFile's layout (process id, application name, host). The local host name
    // means the holder is judged by whether that process id runs on this machine.
    f.write("999999\nrw4817\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    f.close();
    InstanciaUnica c(programa);
    EXPECT_TRUE(c.adquirir());
}

TEST(Arranque, MensajesDeArranque) {
    const struct {
        bool rw;
        bool integrador;
        bool otraCopia;
        const char* titulo;
        const char* texto;
    } casos[] = {
        {true, false, false, "Error al ejecutar el módulo",
         "Debe ejecutar este módulo desde el Integrador del KVT."},
        {true, true, true, "Declaración Pago Anual Impuesto a la Renta",
         "La Aplicación ya se encuentra en ejecución."},
        {false, false, false, "Error al ejecutar el módulo",
         "Debe ejecutar este módulo desde el Integrador del KVT"},
        {false, true, true, "Presentación Ombrelis", "La aplicación ya se encuentra en Ejecución"},
    };
    // Each program keeps its own wording, down to the final period and capitals. In the otraCopia
    // rows the launcher is visible, so the copy check is what refuses, with an information icon
    // instead of an error.
    for (const auto& c : casos) {
        FamiliaPrueba f(false);
        const QString programa = "arranque" + QString::number(QCoreApplication::applicationPid());
        InstanciaUnica primera(programa), segunda(programa);
        if (c.otraCopia) {
            // The first instance holds the lock, so segunda finds another copy running.
            ASSERT_TRUE(primera.adquirir());
        }
        std::unique_ptr<Componente> comp;
        const cWindows v = escritorio({{kTitulo, c.integrador}});
        const bool sigue =
            c.rw ? ArranqueRw4817(f.sesion, v, segunda, comp) : ArranqueKVTRegDe(f.sesion, v, segunda, comp);
        // Every case refuses to start, and each shows exactly one message.
        EXPECT_FALSE(sigue);
        ASSERT_EQ(f.mensajes.entradas.size(), 1u);
        EXPECT_EQ(f.mensajes.entradas[0].titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(f.mensajes.entradas[0].texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(f.mensajes.entradas[0].icono, c.otraCopia ? Icono::Informacion : Icono::Error);
        // rw4817 creates the helper component before its checks, KVTRegDe only after them.
        EXPECT_EQ(comp != nullptr, c.rw);
    }
}

TEST(Arranque, KVTRegDeLeeConfiguracionAyudaYBase) {
    FamiliaPrueba f(false);
    InstanciaUnica inst("regde" + QString::number(QCoreApplication::applicationPid()));
    std::unique_ptr<Componente> comp;
    ASSERT_TRUE(ArranqueKVTRegDe(f.sesion, escritorio({{kTitulo, true}}), inst, comp));
    // The system path keeps the folder's trailing separator. The temporary path gets "TMP/" with a
    // separator, while the reports path gets "RPT" without one.
    EXPECT_EQ(f.sesion.RutaSistema, f.carpeta());
    EXPECT_EQ(f.sesion.RutaTemporal, f.carpeta() + "TMP/");
    EXPECT_EQ(f.sesion.RutaReportes, f.carpeta() + "RPT");
    EXPECT_EQ(f.sesion.RutaBaseDatos, f.rutaBase());
    EXPECT_EQ(f.sesion.UsuarioSistema, "PRUEBA");
    EXPECT_EQ(f.sesion.ArchivoAyuda, f.carpeta() + "KVTRegDe.html");
    EXPECT_TRUE(f.sesion.BaseDatos.abierta());
}

TEST(Arranque, RutasSinSeparadorFinalYCarpetasEnOtraCaja) {
    FamiliaPrueba f(false);
    QDir(f.carpeta()).rename("TMP", "tmp");
    LeerConfiguracion(f.sesion);
    EXPECT_EQ(f.sesion.RutaTemporal, f.carpeta() + "tmp/"); // one folder whatever its case
    // Drops the trailing separator; the derived paths still come out with exactly one separator
    // between parts.
    const QString sinBarra = f.carpeta().chopped(1);
    f.ini("SysPath", sinBarra);
    LeerConfiguracion(f.sesion);
    EXPECT_EQ(f.sesion.RutaTemporal, sinBarra + "TMP/");
    EXPECT_EQ(f.sesion.RutaReportes, sinBarra + "RPT");
}

// The work tables of each interactive program are its own: a second program or workstation on
// the same family never sees the rows it keeps while it works, nor gives it its own.
class TablasDeTrabajo : public ::testing::TestWithParam<Motor> {};
// Names each instantiation after its engine, so a failure reads by engine.
INSTANTIATE_TEST_SUITE_P(Motores, TablasDeTrabajo, ::testing::ValuesIn(kMotores),
                         [](const auto& i) { return std::string(nombreMotor(i.param)); });

TEST_P(TablasDeTrabajo, CadaProgramaTieneLasSuyas) {
    struct Caso {
        bool rw;
        const char* tabla;
        const char* fila;
    };
    // rw4817 is loaded with CargaRw4817 and checked on TMPF4817DET; KVTRegDe goes through its full
    // start-up and is checked on tmpTributos.
    for (const Caso& c : {Caso{true, "TMPF4817DET", "INSERT INTO TMPF4817DET (correl_pred) VALUES (1)"},
                          Caso{false, "tmpTributos",
                               "INSERT INTO tmpTributos (Tip_doc_d, Doc_id_d, Cod_tributo) VALUES (6, '1', '010101')"}}) {
        FamiliaPrueba f(false, GetParam());
        KVT_SALTAR_SIN_SERVIDOR(f);
        BaseDatos otra;
        ASSERT_TRUE(f.conectar(otra).ok());
        // The second connection, standing for another program or workstation, creates the module
        // tables in its own session.
        ASSERT_TRUE(crearTablasModulo(otra).ok());
        InstanciaUnica inst("trabajo" + QString::number(QCoreApplication::applicationPid()));
        std::unique_ptr<Componente> comp;
        ASSERT_TRUE(c.rw ? CargaRw4817(f.sesion)
                         : ArranqueKVTRegDe(f.sesion, escritorio({{kTitulo, true}}), inst, comp))
            << c.tabla;
        ASSERT_TRUE(f.sesion.BaseDatos.ejecutar(QString::fromLatin1(c.fila)).ok()) << c.tabla;
        // The same key succeeds here because each connection works on its own copy of the table.
        ASSERT_TRUE(otra.ejecutar(QString::fromLatin1(c.fila)).ok()) << c.tabla; // no duplicate key
        const QString contar = QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(c.tabla);
        EXPECT_EQ(f.sesion.BaseDatos.valor(contar).toInt(), 1) << c.tabla;
        EXPECT_EQ(otra.valor(contar).toInt(), 1) << c.tabla;
        EXPECT_TRUE(f.mensajes.entradas.empty()) << c.tabla;
    }
}

// The family's style draws as the platform's own; the arrow of a bar too narrow for its entries,
// read only when it is shown, is the platform's arrow.
TEST(Arranque, EstiloDeLaFamiliaComoElDeLaPlataforma) {
    // Taken before prepararAplicacion so the test can confirm it leaves palette and font as they
    // were.
    const QString propio = QApplication::style()->name();
    const QPalette colores = QApplication::palette();
    const QFont letra = QApplication::font();
    prepararAplicacion(QStringLiteral("prueba"));
    EXPECT_EQ(QApplication::palette(), colores);
    EXPECT_EQ(QApplication::font(), letra);
    // A fresh instance of the same-named platform style serves as the pixel reference.
    std::unique_ptr<QStyle> plataforma(QStyleFactory::create(propio));
    ASSERT_TRUE(plataforma);
    for (const auto cual : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
                            QStyle::SP_DialogOkButton}) {
        const QIcon icono = QApplication::style()->standardIcon(cual);
        EXPECT_FALSE(icono.isNull()) << cual;
        EXPECT_EQ(icono.pixmap(16).toImage(), plataforma->standardIcon(cual).pixmap(16).toImage()) << cual;
    }
    QWidget ventana;
    auto* barra = new QMenuBar(&ventana);
    // Twelve menus in a 200-pixel bar overflow it, so the bar has to show its extension arrow.
    for (int i = 0; i < 12; ++i) barra->addMenu(QStringLiteral("Declaraciones %1").arg(i));
    ventana.resize(200, 100);
    barra->resize(200, barra->sizeHint().height());
    ventana.show();
    // Lets layout run so the arrow's visibility is settled before it is read.
    QApplication::processEvents();
    const QToolButton* flecha = nullptr;
    // The last visible tool button among the bar's children is taken as the arrow.
    for (const QToolButton* b : barra->findChildren<QToolButton*>())
        if (b->isVisible()) flecha = b;
    ASSERT_NE(flecha, nullptr);
    EXPECT_EQ(flecha->icon().pixmap(16).toImage(),
              plataforma->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage());
}
