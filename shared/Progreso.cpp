#include "Progreso.h"

#include <QApplication>
#include <QProgressDialog>

namespace kvt {

namespace {
// Between two repaints; enough for the bar to move smoothly without slowing the work.
constexpr qint64 kIntervaloMs = 100;
} // namespace

Progreso::Progreso(const QString& titulo, const QString& texto, int total, QWidget* padre, int esperaMs)
    : titulo_(titulo), texto_(texto), total_(qMax(0, total)), padre_(padre), esperaMs_(esperaMs) {
    reloj_.start();
}

Progreso::~Progreso() {
    if (dialogo_) dialogo_->close();
}

void Progreso::fijarTotal(int total) {
    total_ = qMax(0, total);
    if (dialogo_) dialogo_->setMaximum(total_);
}

void Progreso::fijarTexto(const QString& texto) {
    texto_ = texto;
    if (dialogo_) {
        dialogo_->setLabelText(texto_);
        pintar();
    }
}

void Progreso::cerrar() {
    cerrado_ = true;
    if (dialogo_) dialogo_->close();
    dialogo_.reset();
}

bool Progreso::visible() const {
    return dialogo_ && dialogo_->isVisible();
}

void Progreso::avanzar(int hechos) {
    hechos_ = hechos;
    if (cerrado_) return;
    const qint64 t = reloj_.elapsed();
    if (ultimoPintado_ >= 0 && t - ultimoPintado_ < kIntervaloMs) return;
    if (!dialogo_) {
        if (t < esperaMs_) return;
        mostrarSiTarda();
        if (!dialogo_) {
            ultimoPintado_ = t; // no windows: do not look again at every step
            return;
        }
    }
    dialogo_->setMaximum(total_);
    dialogo_->setValue(total_ > 0 ? qMin(hechos_, total_) : 0);
    pintar();
    ultimoPintado_ = reloj_.elapsed();
}

void Progreso::mostrarSiTarda() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    dialogo_ = std::make_unique<QProgressDialog>(texto_, QString(), 0, total_, padre_);
    dialogo_->setWindowTitle(titulo_);
    dialogo_->setWindowModality(Qt::ApplicationModal);
    dialogo_->setCancelButton(nullptr); // the work is all or nothing: it runs to its end
    dialogo_->setMinimumDuration(0);
    dialogo_->setAutoClose(false);
    dialogo_->setAutoReset(false);
    dialogo_->setMinimumWidth(360);
    dialogo_->show();
}

void Progreso::pintar() {
    // Only painting and window events: a click cannot start other work in the middle of this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace kvt
