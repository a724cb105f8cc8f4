// rw4817's start-up to its main window on screen against an empty Qt Widgets program showing one
// window of the same size: both are whole processes (Qt loading, the platform, fonts), started
// from this binary with --arranque=rw4817 or --arranque=vacio, which end after their first paint.
// rw4817's process reads its configuration and opens the family database as the program does.
#include "Arranque.h"
#include "Comparacion.h"
#include "FamiliaPrueba.h"
#include "MDIFrm.h"

#include <QProcess>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace kvt;

namespace {

// Notes the first paint of a window.
class Pintado : public QObject {
public:
    bool visto = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) visto = true;
        return false;
    }
};

// Runs the event loop until the window has been painted once, then ends the process at once:
// what either program does after its first paint (or on the way out) is not start-up.
[[noreturn]] void hastaPintar(Pintado& p) {
    while (!p.visto)
        QCoreApplication::processEvents();
    std::_Exit(0);
}

int arrancar(int argc, char** argv, const char* que) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Pintado p;
    if (std::strcmp(que, "rw4817") == 0) {
        Sesion s;
        std::unique_ptr<Componente> componente;
        MDIFrm principal(s, &componente);
        principal.installEventFilter(&p);
        if (!principal.cargar()) return 1;
        hastaPintar(p);
    }
    QWidget w;
    w.resize(9555 / 15, 7320 / 15);
    w.installEventFilter(&p);
    w.show();
    hastaPintar(p);
}

void ArranqueRw4817(benchmark::State& estado) {
    FamiliaPrueba f(false); // the INI file and the family database the child reads
    const QString yo = QCoreApplication::applicationFilePath();
    auto correr = [&](const char* que) {
        QProcess p;
        p.start(yo, {QStringLiteral("--arranque=") + QLatin1String(que)});
        if (!p.waitForFinished(30000) || p.exitCode() != 0) estado.SkipWithError("start-up failed");
    };
    bench::comparar(
        estado, [&] { correr("rw4817"); }, [&] { correr("vacio"); });
}

} // namespace

BENCHMARK(ArranqueRw4817)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--arranque=", 11) == 0) return arrancar(argc, argv, argv[i] + 11);
    return bench::principal(argc, argv);
}
