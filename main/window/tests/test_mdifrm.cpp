/*
 * Tests the main window's menus and toolbar, its status line, the ways to exit, the order of
 * painting and opening the database, and toolbar icons. The Principal fixture replaces every
 * dialog with a recorder through fijarDialogo, so triggering an entry only records which dialog it
 * opened, the session's ModoAccion and EsEnviada at that moment, and whether an override cursor
 * was active. The first test checks those records against a table of expected values. The second
 * test leaves the recorders off to see which entries stay enabled without a dialog.
 */
#include "Dibujos.h"
#include "FamiliaPrueba.h"
#include "MDIFrm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace kvt;
using D = MDIFrm::Dialogo;

namespace {

// Sentinel in Caso::modo and Caso::enviada meaning the entry must not touch that session field;
// for modo the expected value becomes the seeded 7, for enviada the value EsEnviada had before.
constexpr int kSinCambio = -1;

// One recorded opening; the fields are captured inside the replacement callback, so they show the
// session as the dialog would have seen it, not as it is after the dialog returns.
struct Abierto {
    D dialogo;
    int modo;
    bool enviada;
    bool reloj; // the hourglass was on while the dialog loaded
};

// Each test builds a fresh fixture; abiertos collects the recordings in the order the dialogs open
// and is cleared by the test before each trigger.
struct Principal : FamiliaPrueba {
    MDIFrm m{sesion};
    std::vector<Abierto> abiertos;

    // Every dialog replaced by one that notes the modes it was opened with.
    void registrarTodos() {
        // Once these are set, the first test expects every listed entry to be enabled; the second
        // test skips this call and expects the dialog entries disabled.
        for (D d : {D::Declaracion, D::Registradas, D::Enviadas, D::Importar, D::Exportar, D::Copiar,
                    D::Imprimir, D::Consultas, D::AcercaDe})
            m.fijarDialogo(d, [this, d](MDIFrm& v) {
                // Checking overrideCursor() here, while the dialog would run, is what lets the
                // test tell the hourglass during loading apart from the cursor being restored
                // afterwards.
                abiertos.push_back({d, v.sesion().ModoAccion, v.sesion().EsEnviada,
                                    QApplication::overrideCursor() != nullptr});
            });
    }
};

// enviada is an int, not a bool, so it can hold kSinCambio besides 0 (false) and 1 (true).
struct Caso {
    const char* entrada;
    std::function<QAction*(MDIFrm&)> accion;
    int modo; // kSinCambio: left as it was
    int enviada;
    D dialogo;
    bool reloj;
};

} // namespace

TEST(MDIFrm, cadaEntradaFijaLosModosYAbreSuDialogo) {
    const Caso casos[] = {
        {"mnuNueva", [](MDIFrm& m) { return m.mnuNueva; }, 0, 0, D::Declaracion, true},
        {"mnuModificar", [](MDIFrm& m) { return m.mnuModificar; }, 1, 0, D::Registradas, true},
        {"mnuEliminar", [](MDIFrm& m) { return m.mnuEliminar; }, 3, 0, D::Registradas, true},
        {"mnuImportar", [](MDIFrm& m) { return m.mnuImportar; }, kSinCambio, kSinCambio, D::Importar, true},
        {"mnuExportar", [](MDIFrm& m) { return m.mnuExportar; }, 4, 0, D::Exportar, true},
        {"mnuImprimir", [](MDIFrm& m) { return m.mnuImprimir; }, kSinCambio, 0, D::Imprimir, true},
        {"mnuCopiar", [](MDIFrm& m) { return m.mnuCopiar; }, kSinCambio, kSinCambio, D::Copiar, true},
        {"mnuModificarE", [](MDIFrm& m) { return m.mnuModificarE; }, 1, 1, D::Enviadas, true},
        {"mnuEliminarE", [](MDIFrm& m) { return m.mnuEliminarE; }, 3, 1, D::Enviadas, true},
        {"mnuImprimirE", [](MDIFrm& m) { return m.mnuImprimirE; }, kSinCambio, 1, D::Imprimir, true},
        {"mnuUIT", [](MDIFrm& m) { return m.mnuUIT; }, 1, kSinCambio, D::Consultas, false},
        {"mnuAcercade", [](MDIFrm& m) { return m.mnuAcercade; }, kSinCambio, kSinCambio, D::AcercaDe, true},
        {"boton 1", [](MDIFrm& m) { return m.Botones[1]; }, 0, 0, D::Declaracion, true},
        {"boton 2", [](MDIFrm& m) { return m.Botones[2]; }, 1, 0, D::Registradas, true},
        {"boton 3", [](MDIFrm& m) { return m.Botones[3]; }, 3, 0, D::Registradas, true},
        {"boton 4", [](MDIFrm& m) { return m.Botones[4]; }, kSinCambio, 0, D::Importar, true},
        {"boton 5", [](MDIFrm& m) { return m.Botones[5]; }, kSinCambio, 0, D::Copiar, true},
        {"boton 6", [](MDIFrm& m) { return m.Botones[6]; }, kSinCambio, 0, D::Imprimir, true},
        {"boton 9", [](MDIFrm& m) { return m.Botones[9]; }, 1, 1, D::Enviadas, true},
    };
    Principal p;
    p.registrarTodos();
    for (const Caso& c : casos) {
        // From both earlier values of EsEnviada, so that "left as it was" shows.
        for (bool antes : {false, true}) {
            SCOPED_TRACE(std::string(c.entrada) + (antes ? " after sent" : " after registered"));
            // 7 is a mode none of the entries sets, so a case expecting kSinCambio proves the
            // field was left alone.
            p.sesion.ModoAccion = 7;
            p.sesion.EsEnviada = antes;
            p.abiertos.clear();
            QAction* a = c.accion(p.m);
            ASSERT_TRUE(a->isEnabled());
            a->trigger();
            // For example, mnuImportar has both fields kSinCambio, so the expected mode is 7 and
            // the flag repeats antes; mnuImprimir expects mode 7 but EsEnviada false on both
            // passes.
            const int modo = c.modo == kSinCambio ? 7 : c.modo;
            const bool enviada = c.enviada == kSinCambio ? antes : c.enviada == 1;
            // Exactly one dialog per trigger; this must hold before the recording is indexed
            // below.
            ASSERT_EQ(p.abiertos.size(), 1u);
            EXPECT_EQ(p.abiertos[0].dialogo, c.dialogo);
            EXPECT_EQ(p.abiertos[0].modo, modo);
            EXPECT_EQ(p.abiertos[0].enviada, enviada);
            // mnuUIT is the only case that opens its dialog without the hourglass.
            EXPECT_EQ(p.abiertos[0].reloj, c.reloj);
            // The dialog is gone: modes stay, the pointer is back to normal.
            EXPECT_EQ(p.sesion.ModoAccion, modo);
            EXPECT_EQ(p.sesion.EsEnviada, enviada);
            // The cursor must be restored once the dialog returns, otherwise later input would
            // still show as busy.
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
    }
}

// With no dialogs set, every entry that opens a declaration dialog is disabled, while exit, UIT,
// contents, about and toolbar positions 7 and 12 stay enabled.
TEST(MDIFrm, entradasSinDialogoDeshabilitadasYBarraPorPosicion) {
    Principal p;
    for (QAction* a :
         {p.m.mnuNueva, p.m.mnuModificar, p.m.mnuEliminar, p.m.mnuImportar, p.m.mnuExportar, p.m.mnuImprimir,
          p.m.mnuCopiar, p.m.mnuModificarE, p.m.mnuEliminarE, p.m.mnuImprimirE, p.m.Botones[1],
          p.m.Botones[2], p.m.Botones[3], p.m.Botones[4], p.m.Botones[5], p.m.Botones[6], p.m.Botones[9]})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    for (QAction* a :
         {p.m.mnuSalir, p.m.mnuUIT, p.m.mnuContenido, p.m.mnuAcercade, p.m.Botones[7], p.m.Botones[12]})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();

    // A disabled entry opens nothing and leaves the modes alone even when triggered.
    p.sesion.ModoAccion = 7;
    // The test expects the seeded mode 7 to survive the trigger.
    p.m.mnuEliminar->trigger();
    EXPECT_EQ(p.sesion.ModoAccion, 7);

    // Separators are read as "-", so the expected list pins both the order and the gaps: Botones
    // is counted from 1, so position 7 is "Salir", 8 a separator, 9 "Ver Declaración Enviada" and
    // 12 "Ayuda".
    QStringList posiciones;
    for (QAction* a : p.m.Toolbar1->actions())
        posiciones << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(posiciones, (QStringList{"Nueva", "Modificar", "Eliminar", "Importar", "Copiar", "Imprimir",
                                       "Salir", "-", "Ver Declaración Enviada", "-", "-", "Ayuda"}));
}

// After cargar() the status line has empty document, name and year and the form 4817; hovering
// over either the background picture or the window itself must clear only the name.
TEST(MDIFrm, moverElRatonSobreElFondoVaciaSoloElNombre) {
    Principal p;
    ASSERT_TRUE(p.m.cargar());
    BarradeEstadoKVT* b = p.m.barraEstado();
    EXPECT_EQ(b->lineaEstado(),
              QStringLiteral("Documento:  | Razón Social:  | Ejercicio:  | Formulario: 4817"));
    EXPECT_EQ(b->indicador(), 0);

    for (QWidget* sobre : {p.m.picFondo, static_cast<QWidget*>(&p.m)}) {
        SCOPED_TRACE(sobre->objectName().toStdString());
        b->setNumdoc(QStringLiteral("20100066603"));
        b->setRazonsocial(QStringLiteral("COMERCIAL ANDINA SAC"));
        b->setPeriodo_ejercicio(QStringLiteral("2024"));
        // A move with no buttons held is a pure hover at local (20, 20), and the global position
        // is mapped from the target widget so both coordinates agree.
        QMouseEvent mover(QEvent::MouseMove, QPointF(20, 20), QPointF(20, 20),
                          sobre->mapToGlobal(QPointF(20, 20)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(sobre, &mover);
        EXPECT_EQ(
            b->lineaEstado(),
            QStringLiteral("Documento: 20100066603 | Razón Social:  | Ejercicio: 2024 | Formulario: 4817"));
    }

    // The UIT query empties the name too.
    p.registrarTodos();
    b->setRazonsocial(QStringLiteral("COMERCIAL ANDINA SAC"));
    // The UIT entry needs the recorders set just above to be triggered into a dialog; it also
    // clears the name and keeps the document number.
    p.m.mnuUIT->trigger();
    EXPECT_EQ(b->razonsocial(), QString());
    EXPECT_EQ(b->numdoc(), QStringLiteral("20100066603"));
}

// A long name must not widen the window; the document, year and form labels must still fit their
// whole text, while only the name label is shortened.
TEST(MDIFrm, laLineaDeEstadoMuestraElRucEnteroSinEnsancharLaVentana) {
    Principal p;
    ASSERT_TRUE(p.m.cargar());
    const int ancho = p.m.width();
    BarradeEstadoKVT* b = p.m.barraEstado();
    const QString nombre =
        QStringLiteral("COMERCIAL ANDINA DE INVERSIONES Y SERVICIOS GENERALES DEL SUR SAC");
    b->setNumdoc(QStringLiteral("20100066603"));
    b->setRazonsocial(nombre);
    b->setPeriodo_ejercicio(QStringLiteral("2024"));
    // Lets the pending layout run so the width and label geometry below are final.
    QApplication::processEvents();
    EXPECT_EQ(p.m.width(), ancho);
    // Value labels are found by an accessibleName equal to their caption, not by position in the
    // bar.
    auto valor = [b](const char* etiqueta) {
        for (QLabel* l : b->findChildren<QLabel*>())
            if (l->accessibleName() == QString::fromUtf8(etiqueta)) return l;
        return static_cast<QLabel*>(nullptr);
    };
    for (const char* etiqueta : {"Documento:", "Ejercicio:", "Formulario:"}) {
        SCOPED_TRACE(etiqueta);
        QLabel* l = valor(etiqueta);
        ASSERT_NE(l, nullptr);
        // A contents width at least as wide as the text's advance means the value is shown uncut.
        EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(l->text()));
    }
    // The name is cut to the room left, whole in its tooltip; the property keeps it whole.
    QLabel* l = valor("Razón Social:");
    ASSERT_NE(l, nullptr);
    // U+2026 is the horizontal ellipsis marking the cut.
    EXPECT_TRUE(l->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(l->toolTip(), nombre);
    EXPECT_EQ(b->razonsocial(), nombre);
}

// Each of the three exit paths must close the database, emit terminado once and hide the window;
// only toolbar position 7 also resets the component pointer.
TEST(MDIFrm, salirCierraLaBaseYTermina) {
    struct Forma {
        const char* nombre;
        std::function<void(MDIFrm&)> salir;
        bool liberaComponente;
    };
    const Forma formas[] = {
        {"mnuSalir", [](MDIFrm& m) { m.mnuSalir->trigger(); }, false},
        {"boton 7", [](MDIFrm& m) { m.Botones[7]->trigger(); }, true},
        {"cerrar la ventana", [](MDIFrm& m) { m.close(); }, false},
    };
    for (const Forma& f : formas) {
        SCOPED_TRACE(f.nombre);
        // A fresh family and window for every path, so a database closed by one path cannot hide a
        // failure in the next.
        FamiliaPrueba fam;
        auto componente = std::make_unique<Componente>();
        // The window gets the address of the unique_ptr, which is how it can reset the caller's
        // pointer, as checked at the end of the loop.
        MDIFrm m(fam.sesion, &componente);
        ASSERT_TRUE(m.cargar());
        QSignalSpy fin(&m, &MDIFrm::terminado);
        f.salir(m);
        EXPECT_FALSE(fam.sesion.BaseDatos.abierta());
        EXPECT_EQ(fin.count(), 1);
        EXPECT_FALSE(m.isVisible());
        EXPECT_EQ(componente == nullptr, f.liberaComponente);
    }
}

// The window is on screen before the database is opened: a database that cannot be opened is told
// over the painted window, and the load step still fails.
TEST(MDIFrm, laVentanaSePintaAntesDeAbrirLaBase) {
    // The database file is removed first so that opening it in cargar() fails.
    FamiliaPrueba fam(false);
    ASSERT_TRUE(QFile::remove(fam.rutaBase()));
    MDIFrm m(fam.sesion);
    // The filter only notes that a Paint event arrived and returns false so the window still
    // paints.
    struct Pintura : QObject {
        bool vista = false;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) vista = true;
            return false;
        }
    } pintura;
    m.installEventFilter(&pintura);
    // Clearing the messages makes sure the one checked afterwards came from this cargar().
    fam.mensajes.limpiar();
    EXPECT_FALSE(m.cargar());
    EXPECT_TRUE(pintura.vista);
    EXPECT_FALSE(fam.mensajes.ultimo().isEmpty());
}

// Where the desktop's icon theme has a standard action's icon the toolbar shows it; the program's
// own button and the actions the theme lacks keep their drawn images.
TEST(MDIFrm, laBarraTomaLosIconosDelTemaYDibujaLosQueFaltan) {
    // Builds a throwaway icon theme holding only two red 32×32 icons, so any other action has to
    // fall back to its drawn image.
    QTemporaryDir d;
    const QString carpeta = d.filePath(QStringLiteral("prueba/32x32/actions"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    QFile indice(d.filePath(QStringLiteral("prueba/index.theme")));
    ASSERT_TRUE(indice.open(QIODevice::WriteOnly));
    // A minimal index.theme declaring one fixed-size actions directory, which is where the icons
    // below are saved.
    indice.write("[Icon Theme]\nName=prueba\nDirectories=32x32/actions\n\n"
                 "[32x32/actions]\nSize=32\nContext=Actions\nType=Fixed\n");
    indice.close();
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::red);
    for (const char* n : {"document-print", "edit-copy"})
        ASSERT_TRUE(img.save(QDir(carpeta).filePath(QLatin1String(n) + QStringLiteral(".png"))));
    // Theme paths and names are process-wide, so they are saved here and restored after the block
    // to keep later tests unaffected.
    const QStringList rutas = QIcon::themeSearchPaths();
    const QString tema = QIcon::themeName(), reserva = QIcon::fallbackThemeName();
    QIcon::setThemeSearchPaths({d.path()});
    QIcon::setThemeName(QStringLiteral("prueba"));
    QIcon::setFallbackThemeName(QStringLiteral("prueba"));

    {
        Principal p;
        ASSERT_TRUE(p.m.cargar());
        // The images come after the window's first paint.
        for (int i = 0; i < 100 && p.m.Botones[6]->icon().name().isEmpty(); ++i) QTest::qWait(20);
        EXPECT_EQ(p.m.Botones[6]->icon().name(), QStringLiteral("document-print"));
        EXPECT_EQ(p.m.Botones[5]->icon().name(), QStringLiteral("edit-copy"));
        // These positions have no theme icon name yet still yield a non-null 32-pixel image, which
        // is the drawn fallback.
        for (int posicion : {1, 2, 3, 4, 7, 9, 12}) {
            SCOPED_TRACE(posicion);
            EXPECT_TRUE(p.m.Botones[posicion]->icon().name().isEmpty());
            EXPECT_FALSE(p.m.Botones[posicion]->icon().pixmap(32).toImage().isNull());
        }
    }
    QIcon::setThemeSearchPaths(rutas);
    QIcon::setThemeName(tema);
    QIcon::setFallbackThemeName(reserva);
}
