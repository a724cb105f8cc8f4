#pragma once
// The about box: the program's name and version.
#include <QDialog>

class QLabel;
class QPushButton;

namespace kvt {

class frmAcercade : public QDialog {
    Q_OBJECT
public:
    explicit frmAcercade(QWidget* principal);

    QLabel *picIcono, *lblTitulo1, *lblTitulo2, *lblVavizor, *lblVersion;
    QPushButton* cmdAceptar;
};

} // namespace kvt
