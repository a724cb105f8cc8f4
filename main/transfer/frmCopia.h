#pragma once
// The copy dialog: choose a declarant and two fiscal years, and copy the registered declaration of
// the first year onto the second.
#include "BarradeEstadoKVT.h"
#include "Componente.h"
#include "Copia.h"
#include "Sesion.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kvt {

class frmCopia : public QDialog {
    Q_OBJECT
public:
    frmCopia(Sesion& s, const Componente& componente, BarradeEstadoKVT* barra, QWidget* principal);

    QGroupBox* Frame1;
    QComboBox *cmbTipDoc, *cmbNumDoc;
    QLineEdit *TxtRazon, *MkePeriodoDel, *MkePeriodoAl;
    QPushButton *CmdGrabar, *CmdCancelar;

    // What the controls hold, as the copy reads it.
    PedidoCopia pedido() const;
    // The "&Copiar" click.
    void copiar();

private:
    void cargar(QWidget* principal);
    void tipoDocElegido();
    void numeroElegido();
    void anchoNumDoc(int twips);
    void periodoDelCambiado();
    void periodoAlCambiado();
    bool origenValido();
    bool destinoValido();
    void enfocar(CampoCopia campo);

    Sesion& s_;
    Componente c_;
    QPointer<BarradeEstadoKVT> barra_;
};

} // namespace kvt
