/*
 * Tests that Progreso shows a progress dialog only for long work. With 60000 as the last
 * constructor argument, a thousand quick steps show nothing; with 0, the first advance shows a
 * titled, labelled dialog. Destroying the Progreso closes the dialog. dialogoVisible looks for it
 * among the visible top-level windows, as a user would see it.
 */
#include "Progreso.h"

#include <QApplication>
#include <QProgressDialog>
#include <QThread>
#include <gtest/gtest.h>

using namespace kvt;

namespace {
QProgressDialog* dialogoVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}
} // namespace

TEST(Progreso, TrabajoBreveNoMuestraNada) {
    {
        Progreso p("Importar", "Importando...", 1000, nullptr, 60000);
        for (int i = 0; i < 1000; ++i)
            p.paso();
        EXPECT_FALSE(p.visible());
        EXPECT_EQ(dialogoVisible(), nullptr);
    }
    // Also checked after p is destroyed, so no dialog is left open behind the work.
    EXPECT_EQ(dialogoVisible(), nullptr);
}

TEST(Progreso, TrabajoLargoMuestraLaBarraQueAvanza) {
    {
        Progreso p("Copiar", "Copiando la declaración...", 10, nullptr, 0);
        p.avanzar(1);
        ASSERT_TRUE(p.visible());
        QProgressDialog* d = dialogoVisible();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Copiar");
        EXPECT_EQ(d->labelText(), QString::fromUtf8("Copiando la declaración..."));
        EXPECT_EQ(d->value(), 1);
        QThread::msleep(120); // past the repaint interval, so the next step reaches the bar
        p.avanzar(7);
        // Moving from 1 with avanzar(7) leaves the bar at 7, not 8, so avanzar sets the position
        // rather than adding to it.
        EXPECT_EQ(d->value(), 7);
        EXPECT_EQ(d->maximum(), 10);
    }
    EXPECT_EQ(dialogoVisible(), nullptr); // closed with the work
}
