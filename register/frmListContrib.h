#pragma once
// The declarant list of KVTRegDe: new, change, delete and the RUC migration start from here.
#include "ModeloDeclarantes.h"
#include "Registro.h"

#include <QDialog>
#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;

namespace kvt {

class FrmContrib;

class frmListContrib : public QDialog {
    Q_OBJECT
public:
    frmListContrib(Sesion& s, const Componente& c, QWidget* padre = nullptr);

    // Opens the entry window modally; tests replace it to drive the window themselves.
    std::function<void(FrmContrib&)> abrirEntrada;

    enum Accion { Nuevo = 0, Modificar = 1, Eliminar = 2, Salir = 3, Mod8a11 = 4 };
    void accion(int indice);
    // Re-reads the list, putting the current row back at `posicion` when it is above 0.
    void releer(int posicion = 0);
    int filaActual() const;
    void irAFila(int fila);

    QGroupBox* fraDeclarantes;
    QLabel* lblSeleccione;
    QTableView* grdContribuyentes;
    ModeloDeclarantes* dtaContribuyentes;
    std::array<QPushButton*, 5> cmdAccion;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool listaVacia();
    void modificar(int modo);
    void eliminar();
    void salir();
    void errorTecnico(const ErrorMotor& e);

    Sesion& s_;
    Componente c_;
};

} // namespace kvt
