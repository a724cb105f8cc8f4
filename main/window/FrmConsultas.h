#pragma once
// The UIT query: the yearly values of the tax unit, newest period first, read-only.
#include "Sesion.h"

#include <QDialog>

class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace kvt {

class FrmConsultas : public QDialog {
    Q_OBJECT
public:
    // `principal`: the main window, over which the dialog is centred. Reads ModoAccion.
    FrmConsultas(Sesion& s, QWidget* principal);

    QTableView* grdConsulta;
    QPushButton* cmdSalir;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Sesion& s_;
    QSqlQueryModel* modelo_;
};

} // namespace kvt
