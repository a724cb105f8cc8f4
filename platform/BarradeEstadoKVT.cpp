#include "BarradeEstadoKVT.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace kvt {

BarradeEstadoKVT::BarradeEstadoKVT(QWidget* padre) : QStatusBar(padre) {
    setObjectName(QStringLiteral("BarradeEstadoKVT"));
    setSizeGripEnabled(false);
    lblNumdoc = campo(QStringLiteral("Documento:"), 84, 0);
    lblRazonsocial = campo(QStringLiteral("Razón Social:"), 80, 1);
    lblPeriodo = campo(QStringLiteral("Ejercicio:"), 34, 0);
    lblFormulario = campo(QStringLiteral("Formulario:"), 34, 0);
    pgbIndicador = new QProgressBar(this);
    pgbIndicador->setRange(0, 100);
    pgbIndicador->setMaximumWidth(90);
    pgbIndicador->setAccessibleName(QStringLiteral("Avance"));
    pgbIndicador->hide();
    addPermanentWidget(pgbIndicador);
}

QLabel* BarradeEstadoKVT::campo(const QString& etiqueta, int anchoMinimo, int estirar) {
    auto* caja = new QWidget(this);
    auto* capa = new QHBoxLayout(caja);
    capa->setContentsMargins(2, 0, 2, 0);
    capa->setSpacing(4);
    auto* titulo = new QLabel(etiqueta, caja);
    auto* valor = new QLabel(caja);
    valor->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    valor->setMinimumWidth(anchoMinimo);
    valor->setAccessibleName(etiqueta);
    valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    capa->addWidget(titulo);
    capa->addWidget(valor, 1);
    addPermanentWidget(caja, estirar);
    return valor;
}

void BarradeEstadoKVT::setNumdoc(const QString& v) {
    numdoc_ = v;
    lblNumdoc->setText(v);
}
void BarradeEstadoKVT::setRazonsocial(const QString& v) {
    razonsocial_ = v;
    lblRazonsocial->setText(v);
}
void BarradeEstadoKVT::setPeriodo_ejercicio(const QString& v) {
    periodo_ = v;
    lblPeriodo->setText(v);
}
void BarradeEstadoKVT::setFormulario(const QString& v) {
    formulario_ = v;
    lblFormulario->setText(v);
}
void BarradeEstadoKVT::setIndicador(int v) {
    indicador_ = v;
    pgbIndicador->setValue(qBound(0, v, 100));
    pgbIndicador->setVisible(v > 0);
}

QString BarradeEstadoKVT::lineaEstado() const {
    QString linea = QStringLiteral("Documento: %1 | Razón Social: %2 | Ejercicio: %3 | Formulario: %4")
                        .arg(numdoc_, razonsocial_, periodo_, formulario_);
    if (indicador_ > 0) linea += QStringLiteral(" | %1%").arg(indicador_);
    return linea;
}

} // namespace kvt
