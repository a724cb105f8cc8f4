/*
 * Tests the help window in three ways. Each context the programs use must have a topic in the
 * built-in pages. A missing file must fall back to those pages, while a file of one's own wins. F1
 * must open the topic of the focused widget's dialog, in a window owned by that dialog.
 */
#include "Ayuda.h"
#include "ImprimirQt.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// Reads the shown topic as plain text through the browser's object name, or returns empty when no
// window exists.
QString temaMostrado() {
    QWidget* v = ventanaAyuda();
    if (!v) return {};
    return v->findChild<QTextBrowser*>(QStringLiteral("txtTema"))->toPlainText();
}

void escribir(const QString& ruta, const QString& texto) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
}

} // namespace

TEST(Ayuda, cadaContextoDeLosProgramasTieneSuTema) {
    const QString paginas = paginasAyuda();
    ASSERT_FALSE(paginas.isEmpty());
    // Each topic must hold an h1, which supplies the window title.
    for (int contexto : {257, 1007, 1011, 1012, 1013, 1014, 1015, 1016, 1021, 1025}) {
        const QString tema = temaAyuda(paginas, contexto);
        EXPECT_TRUE(tema.contains(QStringLiteral("<h1>"))) << contexto;
        // Each topic is cut at its own end marker.
        EXPECT_FALSE(tema.contains(QStringLiteral("<!-- tema "))) << contexto;
    }
}

TEST(Ayuda, abreElTemaPedidoYSinArchivoUsaLasPaginasPropias) {
    QTemporaryDir dir;
    QWidget duenno;
    // The file does not exist, so topic 1011 comes from the built-in pages.
    mostrarAyuda(&duenno, dir.filePath(QStringLiteral("no-existe.html")), 1011);
    ASSERT_NE(ventanaAyuda(), nullptr);
    EXPECT_EQ(ventanaAyuda()->windowTitle(), QStringLiteral("Ayuda - Consulta de la UIT"));
    EXPECT_EQ(ventanaAyuda()->parentWidget(), &duenno);

    // A file of its own wins; an unknown topic falls back to the contents.
    const QString propio = dir.filePath(QStringLiteral("propio.html"));
    escribir(propio,
             QStringLiteral("<html><body><!-- tema 257 --><h1>Indice propio</h1><!-- /tema -->"
                            "<!-- tema 1007 --><h1>Declarantes</h1><p>Texto propio</p><!-- /tema -->"));
    mostrarAyuda(&duenno, propio, 1007);
    EXPECT_TRUE(temaMostrado().contains(QStringLiteral("Texto propio")));
    // Topic 4444 is absent, so this file's contents topic 257 is shown.
    mostrarAyuda(&duenno, propio, 4444);
    EXPECT_EQ(ventanaAyuda()->windowTitle(), QStringLiteral("Ayuda - Indice propio"));
    // Closes the shared window, which is set to delete itself on close, and runs pending events.
    ventanaAyuda()->close();
    QApplication::processEvents();
}

TEST(Ayuda, F1EnUnDialogoAbreSuTemaBajoEseDialogo) {
    QTemporaryDir dir;
    // The folder does not exist yet, so instalarAyuda has to create it.
    const QString archivo = dir.filePath(QStringLiteral("4817/Vavizor.html"));
    ASSERT_TRUE(instalarAyuda(archivo));
    ASSERT_TRUE(QFile::exists(archivo));
    instalarTeclaAyuda([archivo] { return archivo; });

    QDialog dialogo;
    auto* campo = new QLineEdit(&dialogo);
    fijarContextoAyuda(&dialogo, 1021);
    // The line edit has no context of its own; contextoAyuda finds 1021 on its dialog.
    QTest::keyClick(campo, Qt::Key_F1);
    ASSERT_NE(ventanaAyuda(), nullptr);
    EXPECT_EQ(ventanaAyuda()->parentWidget(), &dialogo);
    EXPECT_TRUE(temaMostrado().startsWith(QStringLiteral("Copiar una declaración")));

    // Without a topic of its own a window gets the contents.
    QDialog otro;
    auto* campo2 = new QLineEdit(&otro);
    // No context exists up this chain, so F1 opens topic 257, and the window gets the new dialog
    // as owner.
    QTest::keyClick(campo2, Qt::Key_F1);
    EXPECT_EQ(ventanaAyuda()->parentWidget(), &otro);
    EXPECT_TRUE(temaMostrado().startsWith(QStringLiteral("Declaración Jurada de Vavizor - Contenido")));
    ventanaAyuda()->close();
    QApplication::processEvents();
}
