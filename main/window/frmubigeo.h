#pragma once
// The geographic-code picker of the property dialog. It starts from the code in the dialog's field
// and, on "&Aceptar" with a complete six-digit code, writes the code into that field and its
// description into the label beside it; "&Salir" leaves both as they were.
#include "Sesion.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kvt {

class UbigeoKVT;

class frmubigeo : public QDialog {
    Q_OBJECT
public:
    // `campoCodigo` and `etiquetaDescripcion` belong to the owner `padre`.
    frmubigeo(Sesion& s, QLineEdit* campoCodigo, QLabel* etiquetaDescripcion, QWidget* padre);

    UbigeoKVT* UbigeoKVT1;
    QPushButton* CmdOpciones[2]; // 0 "&Aceptar", 1 "&Salir"

private:
    void aceptar();
    Sesion& s_;
    QLineEdit* campo_;
    QLabel* etiqueta_;
};

} // namespace kvt
