#include "FamiliaPrueba.h"
#include "Integrador.h"
#include "Ventanas.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// A stand-in module: a shell script in the programs' folder.
void guion(const QString& ruta, const QString& cuerpo) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(("#!/bin/sh\n" + cuerpo + "\n").toUtf8());
    f.close();
    // The owner execute bit lets QProcess run the script directly as a program, with the shebang
    // line choosing the shell.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

} // namespace

TEST(Integrador, IniciaLosModulosDeSuCarpetaYMuestraElResultadoDelInstalador) {
    FamiliaPrueba f(false);
    const QString bin = f.dir.path() + "/bin";
    ASSERT_TRUE(QDir().mkpath(bin));
    guion(bin + "/KVTRegDe", "touch \"$(dirname \"$0\")/KVTRegDe.iniciado\"");
    // Exit code 3 makes this installer run fail, so the test can look for "código 3" in the
    // message and the echoed line in the activity text.
    guion(bin + "/act4817", "echo 'Mensaje: tablas creadas'\nexit 3");

    Integrador w(f.mensajes, bin);
    EXPECT_EQ(w.windowTitle(), "Programa de Declaración Ombrelis");
    QStringList botones;
    for (const char* n : {"cmdKVTRegDe", "cmdRw4817", "cmdAct4817", "cmdSalir"}) {
        auto* b = w.findChild<QPushButton*>(n);
        ASSERT_NE(b, nullptr) << n;
        botones << b->text();
    }
    EXPECT_EQ(botones, (QStringList{"Registro de &Declarantes", "Declaración &4817", "&Instalar módulo 4817",
                                    "&Salir"}));

    w.findChild<QPushButton*>("cmdKVTRegDe")->click();
    // The module starts asynchronously, so the marker file is polled for up to 5 seconds instead
    // of checked once.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(bin + "/KVTRegDe.iniciado"), 5000);
    EXPECT_TRUE(f.mensajes.entradas.empty());

    // A module that is not there is reported, not silently ignored.
    w.findChild<QPushButton*>("cmdRw4817")->click();
    // No rw4817 script exists in bin, so this click must add exactly one entry, an Error.
    ASSERT_EQ(f.mensajes.entradas.size(), 1u);
    EXPECT_EQ(f.mensajes.entradas[0].icono, Icono::Error);
    EXPECT_TRUE(f.mensajes.ultimo().contains("rw4817")) << f.mensajes.ultimo().toStdString();

    // The installer's outcome: its exit code and what it printed.
    QSignalSpy fin(&w, &Integrador::instaladorTerminado);
    w.findChild<QPushButton*>("cmdAct4817")->click();
    ASSERT_TRUE(fin.wait(10000));
    EXPECT_FALSE(fin.at(0).at(0).toBool());
    EXPECT_TRUE(f.mensajes.ultimo().contains("código 3")) << f.mensajes.ultimo().toStdString();
    EXPECT_TRUE(w.actividad().contains("Mensaje: tablas creadas"));

    // Rewriting the script between runs lets the same window report a success, and the button must
    // be enabled again afterwards.
    guion(bin + "/act4817", "exit 0");
    w.ejecutarInstalador();
    ASSERT_TRUE(fin.wait(10000));
    EXPECT_TRUE(fin.at(1).at(0).toBool());
    EXPECT_EQ(f.mensajes.entradas.back().icono, Icono::Informacion);
    EXPECT_TRUE(w.findChild<QPushButton*>("cmdAct4817")->isEnabled());

    // Without X11 the open window announces its title, and stops when it closes.
    w.show();
    EXPECT_TRUE(w.anunciando());
    EXPECT_TRUE(cWindows::anunciada(w.windowTitle()));
    w.close();
    EXPECT_FALSE(w.anunciando());
}

TEST(Integrador, ElProgramaRealEsVisibleParaLosModulosBajoX11) {
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
    FamiliaPrueba f(false);

    // -displayfd 1: the server picks a free display and writes its number on its standard output.
    // -noreset: the window checks connect and leave; the server must not restart between them.
    QProcess servidor;
    servidor.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
    ASSERT_TRUE(servidor.waitForStarted(5000));
    QByteArray numero;
    // Waits up to 100 × 100 ms for a full line; output such as "1\n" becomes the display ":1".
    for (int i = 0; i < 100 && !numero.contains('\n'); ++i)
        if (servidor.waitForReadyRead(100)) numero += servidor.readAllStandardOutput();
    ASSERT_FALSE(numero.trimmed().isEmpty()) << "Xvfb gave no display";
    const QString display = ":" + QString::fromLatin1(numero.trimmed());

    const QByteArray displayAnterior = qgetenv("DISPLAY");
    // This process's DISPLAY must point at Xvfb too, since the cWindows checks below query the
    // server from here.
    qputenv("DISPLAY", display.toLatin1());
    const cWindows soloX11(&cWindows::ventanasX11);
    // Nothing shows the title before launch, so a later sighting can only come from the started
    // program.
    EXPECT_FALSE(soloX11.CorreApp(kTituloIntegrador));

    QProcess integrador;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("KVT_WINDIR", f.carpetaWindows());
    integrador.setProcessEnvironment(env);
    integrador.start(programaPrueba("Integrador"), {});
    EXPECT_TRUE(integrador.waitForStarted(5000));
    bool visto = false;
    // The program needs time to map its window, so this polls for up to about 15 seconds.
    for (int i = 0; i < 150 && !visto; ++i) {
        visto = soloX11.CorreApp(kTituloIntegrador);
        if (!visto) QTest::qWait(100);
    }
    EXPECT_TRUE(visto);
    EXPECT_TRUE(cWindows().CorreApp(kTituloIntegrador));

    integrador.terminate();
    if (!integrador.waitForFinished(5000)) {
        ADD_FAILURE() << "Integrador did not end";
        integrador.kill();
        integrador.waitForFinished(5000);
    }
    EXPECT_FALSE(soloX11.CorreApp(kTituloIntegrador));
    // DISPLAY is restored so later tests see the environment they started with.
    if (displayAnterior.isEmpty())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", displayAnterior);
    servidor.terminate();
    servidor.waitForFinished(5000);
}
