#pragma once
// The family's launcher: a window with the title the modules look for, from which the user starts
// the modules that sit beside it and runs the module installer.
#include "Mensajes.h"
#include "Ventanas.h"

#include <QProcess>
#include <QWidget>
#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kvt {

class Integrador : public QWidget {
    Q_OBJECT
public:
    // `carpetaProgramas`: where the modules are (the launcher's own folder when empty).
    explicit Integrador(Mensajes& mensajes, const QString& carpetaProgramas = {}, QWidget* padre = nullptr);
    ~Integrador() override;

    // Adds a button to the row of actions, after the ones already there.
    QPushButton* agregarAccion(const QString& texto, const QString& nombre, std::function<void()> accion);

    QString rutaPrograma(const QString& programa) const;
    // Starts a module on its own; false (and the user is told) when it cannot start.
    bool iniciarPrograma(const QString& programa);
    // Runs the module installer; its outcome is shown and announced by `instaladorTerminado`.
    void ejecutarInstalador();
    bool instaladorCorriendo() const;

    // Appends a line to the activity list.
    void anotar(const QString& linea);
    QString actividad() const;
    // True while the window announces its title to modules that cannot see X11 windows.
    bool anunciando() const { return anuncio_ != nullptr; }

signals:
    void instaladorTerminado(bool correcto, const QString& resultado);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void instaladorFinalizado(int codigo, QProcess::ExitStatus estado);
    void actualizarFamilia();

    Mensajes& mensajes_;
    QString carpetaProgramas_;
    QLabel* lblFamilia_ = nullptr;
    QHBoxLayout* filaAcciones_ = nullptr;
    QPushButton* cmdInstalador_ = nullptr;
    QPlainTextEdit* txtActividad_ = nullptr;
    QProcess* instalador_ = nullptr;
    std::unique_ptr<AnuncioVentana> anuncio_;
};

} // namespace kvt
