/*
 * Wraps the geographic selector in a dialog that starts from the code already in the owner's
 * field. "&Aceptar" takes the selector's code only when it is six characters long after trimming;
 * it then writes the code to the field and the description to the label, and accepts. Otherwise an
 * error message shows and the dialog stays open. "&Salir" rejects and writes nothing.
 */
#include "frmubigeo.h"

#include "Entrada.h"

#include "Ayuda.h"
#include "Comunes.h"
#include "UbigeoKVT.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvt {

frmubigeo::frmubigeo(Sesion& s, QLineEdit* campoCodigo, QLabel* etiquetaDescripcion, QWidget* padre)
    : QDialog(padre), s_(s), campo_(campoCodigo), etiqueta_(etiquetaDescripcion) {
    setObjectName(QStringLiteral("frmubigeo"));
    setWindowTitle(QStringLiteral("Ubigeo"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    UbigeoKVT1 = new UbigeoKVT(s_, this);
    UbigeoKVT1->selamazonia = QStringLiteral("T");
    UbigeoKVT1->selfrontera = QStringLiteral("T");
    UbigeoKVT1->regionamazonia = QStringLiteral("0000000000");
    UbigeoKVT1->zonafrontera = QStringLiteral("0000000000");
    CmdOpciones[0] = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdOpciones[1] = new QPushButton(QStringLiteral("&Salir"), this);
    CmdOpciones[0]->setDefault(true);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdOpciones[0]);
    botones->addWidget(CmdOpciones[1]);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(14, 14, 14, 12);
    capa->addWidget(UbigeoKVT1);
    capa->addStretch();
    capa->addLayout(botones);
    // Tab runs from the district list to "&Aceptar", then to "&Salir".
    setTabOrder(UbigeoKVT1->cboDistrito, CmdOpciones[0]);
    setTabOrder(CmdOpciones[0], CmdOpciones[1]);

    connect(CmdOpciones[0], &QPushButton::clicked, this, &frmubigeo::aceptar);
    connect(CmdOpciones[1], &QPushButton::clicked, this, &QDialog::reject);

    // With no field, the selector is not seeded.
    if (campo_) UbigeoKVT1->setCodigoubigeo(campo_->text());
    fijarContextoAyuda(this, 1014);
    // Twips to pixels at 15 per pixel: 4905 by 3780 gives 327 by 252.
    resize(4905 / 15, 3780 / 15);
    CentrarFormulario(padre, this);
    // Enter goes from list to list, as in every other dialog, instead of accepting a place the
    // user is still choosing.
    EntradaDialogo::aplicar(this, nullptr, UbigeoKVT1->cboDepartamento);
    UbigeoKVT1->cboDepartamento->setFocus();
}

void frmubigeo::aceptar() {
    // Example: a province chosen without a district leaves a four-character code, which fails
    // here.
    const QString codigo = UbigeoKVT1->codigoubigeo().trimmed();
    if (codigo.size() != 6) {
        s_.msg().error(QStringLiteral("Error"),
                       QStringLiteral("No ha determinado correctamente la ubicación geográfica"), this);
        return;
    }
    // The field gets the code as the selector gives it; only the length check uses the trimmed
    // copy.
    if (campo_) campo_->setText(UbigeoKVT1->codigoubigeo());
    if (etiqueta_) etiqueta_->setText(UbigeoKVT1->descripcionubigeo());
    // Accepting comes last, so the owner's field and label are already updated when the dialog
    // closes.
    accept();
}

} // namespace kvt
