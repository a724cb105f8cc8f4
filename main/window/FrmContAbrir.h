#pragma once
// The pickers of declarations: FrmContAbrir lists the registered ones, FrmContAbrirE the sent ones.
// Opened by the main window with ModoAccion 1 (modify, or show a sent one), 3 (delete) or 4 (export
// a registered one) and EsEnviada set; modify and show hand the chosen declaration to the
// declaration form, export to the exporter, both through `abrir`.
#include "BarradeEstadoKVT.h"
#include "Declaraciones.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;

namespace kvt {

class SelectorDeclaraciones : public QDialog {
    Q_OBJECT
public:
    QGroupBox* Frame1;
    QLabel* lblTitulo;
    QTableView* grdContrib;
    std::array<QPushButton*, 2> CmdOpciones; // 0 the action, 1 "&Salir"

    ModeloDeclaraciones* modelo() const { return modelo_; }
    // The declaration of the current row (empty when the list is empty).
    DeclaracionElegida elegida() const;
    // Reads the list afresh and goes back to the current row (or the nearest one that is left).
    void leer();

protected:
    // `principal`: the main window, over which the picker is centred; `barra` its status line
    // (may be null); `abrir` opens the declaration form, or exports in mode 4 (unset: the action of
    // modes 1 and 4 is unavailable).
    SelectorDeclaraciones(Sesion& s, BarradeEstadoKVT* barra, QWidget* principal, AbrirDeclaracion abrir,
                          bool enviada);
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

    Sesion& s_;
    OrdenRegistradas orden_ = OrdenRegistradas::Periodo;

private:
    void accion();
    void salir();
    void entregarElegida();
    void eliminar();
    void alCambiarFila(int fila);
    void fijarEnviada();
    void mostrarError(const ErrorMotor& e);
    int filaActual() const;
    // Widths to fit the values; gives the width the columns need.
    int ajustarColumnas();

    BarradeEstadoKVT* barra_;
    AbrirDeclaracion abrir_;
    bool enviada_;
    ModeloDeclaraciones* modelo_;
    int recordada_ = -1;
    bool medido_ = false;
};

class FrmContAbrir : public SelectorDeclaraciones {
    Q_OBJECT
public:
    FrmContAbrir(Sesion& s, BarradeEstadoKVT* barra, QWidget* principal, AbrirDeclaracion abrir = {});
};

class FrmContAbrirE : public SelectorDeclaraciones {
    Q_OBJECT
public:
    FrmContAbrirE(Sesion& s, BarradeEstadoKVT* barra, QWidget* principal, AbrirDeclaracion abrir = {});
};

} // namespace kvt
