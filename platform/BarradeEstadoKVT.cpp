/*
 * A status bar of four labelled, sunken value fields and a small progress bar, kept in step with
 * the string and integer properties the header declares. Each setter stores its value for the
 * getters and lineaEstado, then updates the matching widget. campo builds one caption-and-value
 * box and adds it as a permanent widget, so the fields stay on the right side of the bar.
 */
#include "BarradeEstadoKVT.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace kvt {

namespace {

// A long declarant name must not widen the window nor squeeze the other fields: it is cut with an
// ellipsis where the line ends, and the whole name stays in the tooltip.
class EtiquetaRecortada : public QLabel {
public:
    using QLabel::QLabel;
    void fijarTexto(const QString& texto) {
        completo_ = texto;
        setToolTip(texto);
        recortar();
    }
    // Both size hints report only the set minimum width, so a long text never asks the layout for
    // more room.
    QSize minimumSizeHint() const override { return {minimumWidth(), QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return minimumSizeHint(); }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        recortar();
    }

private:
    // Elides the full text to the current inner width less the margins. It runs on each new text
    // and on each resize, so the cut follows the width.
    void recortar() {
        QLabel::setText(
            fontMetrics().elidedText(completo_, Qt::ElideRight, contentsRect().width() - 2 * margin()));
    }
    QString completo_;
};

// Room for `muestra` inside a sunken panel.
int anchoPara(const QLabel* l, const QString& muestra) {
    // Width of the sample text, plus both frame sides, plus 6 pixels of slack.
    return l->fontMetrics().horizontalAdvance(muestra) + 2 * l->frameWidth() + 6;
}

} // namespace

BarradeEstadoKVT::BarradeEstadoKVT(QWidget* padre) : QStatusBar(padre) {
    setObjectName(QStringLiteral("BarradeEstadoKVT"));
    setSizeGripEnabled(false);
    // Widths from the font: an eleven-digit RUC and a four-digit year or form number fit whole.
    lblNumdoc = campo(QStringLiteral("Documento:"), new QLabel, 0);
    lblNumdoc->setMinimumWidth(anchoPara(lblNumdoc, QStringLiteral("00000000000")));
    lblRazonsocial = campo(QStringLiteral("Razón Social:"), new EtiquetaRecortada, 1);
    // Only 40 pixels minimum, because this field takes its room from stretch factor 1 while the
    // others have 0.
    lblRazonsocial->setMinimumWidth(40);
    lblPeriodo = campo(QStringLiteral("Ejercicio:"), new QLabel, 0);
    lblPeriodo->setMinimumWidth(anchoPara(lblPeriodo, QStringLiteral("0000")));
    lblFormulario = campo(QStringLiteral("Formulario:"), new QLabel, 0);
    lblFormulario->setMinimumWidth(anchoPara(lblFormulario, QStringLiteral("0000")));
    pgbIndicador = new QProgressBar(this);
    pgbIndicador->setRange(0, 100);
    pgbIndicador->setMaximumWidth(70);
    pgbIndicador->setAccessibleName(QStringLiteral("Avance"));
    pgbIndicador->hide();
    addPermanentWidget(pgbIndicador);
}

// Puts the value label in a box next to its caption. The value is named for accessibility by its
// caption and can be selected with the mouse.
QLabel* BarradeEstadoKVT::campo(const QString& etiqueta, QLabel* valor, int estirar) {
    auto* caja = new QWidget(this);
    auto* capa = new QHBoxLayout(caja);
    capa->setContentsMargins(2, 0, 2, 0);
    capa->setSpacing(4);
    auto* titulo = new QLabel(etiqueta, caja);
    valor->setParent(caja);
    valor->setFrameStyle(QFrame::Panel | QFrame::Sunken);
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
    // The cast holds because the constructor created this label as an EtiquetaRecortada.
    static_cast<EtiquetaRecortada*>(lblRazonsocial)->fijarTexto(v);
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
    // The bar is clamped to 0..100 and shown only for values above 0, so 0 or -5 hides it.
    pgbIndicador->setValue(qBound(0, v, 100));
    pgbIndicador->setVisible(v > 0);
}

QString BarradeEstadoKVT::lineaEstado() const {
    QString linea = QStringLiteral("Documento: %1 | Razón Social: %2 | Ejercicio: %3 | Formulario: %4")
                        .arg(numdoc_, razonsocial_, periodo_, formulario_);
    // The indicator part is added only above 0; for example, 45 gives ' | 45%'.
    if (indicador_ > 0) linea += QStringLiteral(" | %1%").arg(indicador_);
    return linea;
}

} // namespace kvt
