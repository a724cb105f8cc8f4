// rw4817's start-up to its main window on screen (configuration read, database open, window
// painted once) against an empty Qt Widgets program showing one window of the same size.
#include "Comparacion.h"
#include "FamiliaPrueba.h"
#include "MDIFrm.h"

#include <QWidget>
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

// Shows the window and runs the event loop until it has been painted once.
void hastaPintar(QWidget& w, Pintado& p) {
    while (!p.visto)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents(); // the rest of that paint (the children)
}

void ArranqueRw4817(benchmark::State& estado) {
    FamiliaPrueba f(false);
    bench::comparar(
        estado,
        [&] {
            std::unique_ptr<Componente> componente;
            MDIFrm principal(f.sesion, &componente);
            Pintado p;
            principal.installEventFilter(&p);
            if (!principal.cargar()) estado.SkipWithError("start-up failed");
            hastaPintar(principal, p);
            f.sesion.BaseDatos.cerrar();
        },
        [&] {
            QWidget w;
            w.resize(9555 / 15, 7320 / 15);
            Pintado p;
            w.installEventFilter(&p);
            w.show();
            hastaPintar(w, p);
        });
}

} // namespace

BENCHMARK(ArranqueRw4817)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::principal(argc, argv);
}
