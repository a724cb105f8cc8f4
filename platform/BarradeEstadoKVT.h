#pragma once
// The family's status line: the declarant's document number and name, the fiscal year and the form
// at hand, and a numeric indicator (a progress figure from 1 to 100, hidden at 0).
#include <QStatusBar>
#include <QString>

class QLabel;
class QProgressBar;

namespace kvt {

class BarradeEstadoKVT : public QStatusBar {
    Q_OBJECT
    Q_PROPERTY(QString numdoc READ numdoc WRITE setNumdoc)
    Q_PROPERTY(QString razonsocial READ razonsocial WRITE setRazonsocial)
    Q_PROPERTY(QString periodo_ejercicio READ periodo_ejercicio WRITE setPeriodo_ejercicio)
    Q_PROPERTY(QString formulario READ formulario WRITE setFormulario)
    Q_PROPERTY(int indicador READ indicador WRITE setIndicador)

public:
    explicit BarradeEstadoKVT(QWidget* padre = nullptr);

    QString numdoc() const { return numdoc_; }
    QString razonsocial() const { return razonsocial_; }
    QString periodo_ejercicio() const { return periodo_; }
    QString formulario() const { return formulario_; }
    int indicador() const { return indicador_; }

    void setNumdoc(const QString& v);
    void setRazonsocial(const QString& v);
    void setPeriodo_ejercicio(const QString& v);
    void setFormulario(const QString& v);
    void setIndicador(int v);

    // The line as the user reads it.
    QString lineaEstado() const;

private:
    QLabel* campo(const QString& etiqueta, QLabel* valor, int estirar);
    QString numdoc_, razonsocial_, periodo_, formulario_;
    int indicador_ = 0;
    QLabel *lblNumdoc, *lblRazonsocial, *lblPeriodo, *lblFormulario;
    QProgressBar* pgbIndicador;
};

} // namespace kvt
