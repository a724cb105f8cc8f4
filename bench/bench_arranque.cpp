// rw4817's start-up to its main window on screen against an empty Qt Widgets program showing one
// window of the same size: both are whole processes (Qt loading, the platform, fonts), started
// from this binary with --arranque=rw4817 or --arranque=vacio, which end with their first paint.
// rw4817's process prepares the application and loads its main window as the program does (it
// reads its configuration and opens the family database after that first paint).
#include "Aplicacion.h"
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

// Ends the process as soon as the first paint of the window is over: what either program does
// after it (rw4817 reads its configuration and opens its database then) or on the way out is not
// start-up. The expose or update request that paints the window is handled here, so that the
// process ends right after it rather than at some later turn of the event loop.
class Pintado : public QObject {
public:
    explicit Pintado(QWidget* ventana) : ventana_(ventana) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == ventana_ && e->type() == QEvent::Paint) visto_ = true;
        if (!dentro_ && (o == ventana_ || o->isWindowType()) &&
            (e->type() == QEvent::Expose || e->type() == QEvent::UpdateRequest)) {
            dentro_ = true;
            o->event(e);
            dentro_ = false;
            if (visto_) std::_Exit(0);
            return true;
        }
        return false;
    }

private:
    QWidget* ventana_;
    bool visto_ = false;
    bool dentro_ = false;
};

// Runs the event loop until Pintado ends the process.
[[noreturn]] void hastaPintar() {
    for (;;)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int arrancar(int argc, char** argv, const char* que) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (std::strcmp(que, "rw4817") == 0) {
        prepararAplicacion(QStringLiteral("rw4817"));
        Sesion s;
        std::unique_ptr<Componente> componente;
        MDIFrm principal(s, &componente);
        Pintado p(&principal);
        if (!principal.cargar()) return 1;
        hastaPintar();
    }
    QWidget w;
    w.resize(9555 / 15, 7320 / 15);
    Pintado p(&w);
    w.show();
    hastaPintar();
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
