#pragma once
// The launcher's "Enviar": the user picks a registered declaration of form 4817, the launcher
// copies it into the history tables and has 4817REP write its send summary.
#include "Envio.h"
#include "Mensajes.h"

#include <QDialog>
#include <QUrl>
#include <functional>
#include <vector>

class QLabel;
class QPlainTextEdit;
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

    // Shows the summary 4817REP wrote (`ruta`) under a line about the sending; a modal
    // VerResumenEnvio unless replaced.
    std::function<void(const QString& envio, const QString& ruta)> mostrarResumen;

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

// The send summary itself: its text, the file it is in, and a button that opens that file's folder.
class VerResumenEnvio : public QDialog {
    Q_OBJECT
public:
    // `mensajes` says when the folder could not be opened.
    VerResumenEnvio(const QString& envio, const QString& ruta, Mensajes& mensajes, QWidget* padre = nullptr);

    QLabel* lblEnvio = nullptr;
    QPlainTextEdit* txtResumen = nullptr;
    QLabel* lblArchivo = nullptr;
    QPushButton* cmdAbrirCarpeta = nullptr;
    QPushButton* cmdCerrar = nullptr;

    // Opens a folder in the desktop's file manager (QDesktopServices unless replaced).
    std::function<bool(const QUrl&)> abrirCarpeta;

private:
    Mensajes& mensajes_;
    QString ruta_;
};

} // namespace kvt
