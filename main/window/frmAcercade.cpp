/*
 * Builds the about box in its constructor alone: an emblem at the top left, title, name and
 * version labels stacked beside it, and an "&Aceptar" button at the bottom right that accepts the
 * dialog. The box gets a fixed size and is centred on the window that opens it.
 */
#include "frmAcercade.h"

#include "Comunes.h"
#include "Dibujos.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvt {

frmAcercade::frmAcercade(QWidget* principal) : QDialog(principal) {
    setObjectName(QStringLiteral("frmAcercade"));
    setWindowTitle(QStringLiteral("Acerca de Programa de Declaración Ombrelis "));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    picIcono = new QLabel(this);
    picIcono->setPixmap(emblema(64));
    picIcono->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // Each label is a child of the dialog, in the given point size and weight.
    auto etiqueta = [this](const QString& texto, int puntos, bool negrita) {
        auto* l = new QLabel(texto, this);
        QFont f = l->font();
        f.setPointSize(puntos);
        f.setBold(negrita);
        l->setFont(f);
        return l;
    };
    lblTitulo1 = etiqueta(QStringLiteral("Programa de Declaración "), 12, true);
    lblTitulo2 = etiqueta(QStringLiteral("Ombrelis"), 12, true);
    lblVavizor = etiqueta(QStringLiteral("Vavizor"), 11, false);
    lblVersion = etiqueta(QString(), 10, false);
    lblVersion->setText(QStringLiteral("Versión ") + QStringLiteral("1.1"));
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    // As the default button, Enter accepts the box from anywhere in it.
    cmdAceptar->setDefault(true);
    connect(cmdAceptar, &QPushButton::clicked, this, &QDialog::accept);

    auto* textos = new QVBoxLayout;
    textos->addWidget(lblTitulo1);
    textos->addWidget(lblTitulo2);
    textos->addSpacing(10);
    textos->addWidget(lblVavizor);
    textos->addWidget(lblVersion);
    textos->addStretch();
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(picIcono);
    arriba->addSpacing(16);
    arriba->addLayout(textos, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch();
    abajo->addWidget(cmdAceptar);
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(18, 18, 18, 12);
    capa->addLayout(arriba);
    capa->addLayout(abajo);
    // The layout's natural size, but never less than 360 by 170 pixels, and the user cannot resize
    // it.
    setFixedSize(sizeHint().expandedTo(QSize(360, 170)));
    CentrarFormulario(principal, this);
    // Focus starts on the only button, so Space or Enter closes the box at once.
    cmdAceptar->setFocus();
}

} // namespace kvt
