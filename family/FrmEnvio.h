#pragma once
// The launcher's "Enviar": the user picks a registered declaration of form 4817, the launcher
// copies it into the history tables and has 4817REP write its send summary.
#include "Envio.h"
#include "Mensajes.h"

#include <QDialog>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

namespace kvt {

class FrmEnvio : public QDialog {
    Q_OBJECT
public:
    // `carpetaProgramas`: where 4817REP is (the launcher's own folder when empty).
    explicit FrmEnvio(Mensajes& mensajes, const QString& carpetaProgramas = {}, QWidget* padre = nullptr);

    QTableWidget* grdDeclaraciones = nullptr;
    QPushButton* cmdEnviar = nullptr;
    QPushButton* cmdCancelar = nullptr;

    // Sends the selected declaration; false when nothing was sent.
    bool enviarSeleccionada();

signals:
    // After a sending: a line for the launcher's activity list.
    void enviada(const QString& resumen);

private:
    void cargar();

    Mensajes& mensajes_;
    QString carpetaProgramas_;
    QLabel* lblEstado_ = nullptr;
    std::vector<DeclaracionPorEnviar> declaraciones_;
};

} // namespace kvt
