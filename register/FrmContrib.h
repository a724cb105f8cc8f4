#pragma once
// The declarant entry window: a new declarant, a change of name, or the start of a RUC migration.
#include "Registro.h"

#include <QDialog>
#include <array>
#include <functional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace kvt {

class FrmContrib : public QDialog {
    Q_OBJECT
public:
    // `fila` is the list's current row (ContAbrir, Cont8a11).
    FrmContrib(Sesion& s, const Componente& c, int modo, const FilaDeclarante& fila = {},
               QWidget* padre = nullptr);
    ~FrmContrib() override;

    // The migration's saving, once the checks passed; returns true when the window may close.
    std::function<bool(FrmContrib&)> migrar;

    DatosDeclarante datos() const;
    bool datosModificados() const { return DatosModificados; }
    // "&Grabar": checks, saves, closes. False when the window stays open.
    bool grabar();
    // The migration's saving: duplicate check, confirmation, backup, copy; messages and progress.
    bool migrarRuc();

    // Controls, under the names the family's register gives them.
    QGroupBox* fraDoc;
    std::array<QRadioButton*, 2> optTipoDoc; // 0 RUC, 1 other documents
    std::array<QFrame*, 2> fraDocumento;     // 1 the RUC area, 0 the other-document area
    QLabel* lblNumRuc;
    QLineEdit* txtNumRuc;
    QLabel* lblNumRuc11;
    QLineEdit* txtNumRuc11;
    QComboBox* cboCodDoc;
    QLineEdit* txtDescDoc;
    QLineEdit* TxtNumDoc;
    QGroupBox* fraDesc;
    std::array<QRadioButton*, 2> optDesc;  // 0 business name, 1 a person's names
    std::array<QFrame*, 2> fraDescripcion; // 0 business name, 1 surnames and names
    QLineEdit* TxtRazon;
    QLineEdit* TxtApePat;
    QLineEdit* txtApeMat;
    QLineEdit* txtNombre1;
    QPushButton* cmdGrabar;
    QPushButton* cmdCancelar;
    QFrame* fraProgreso;
    QProgressBar* pgbCarga;
    QLabel* lblInfo;

public slots:
    void reject() override;
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void construir();
    void cargar(const FilaDeclarante& fila);
    void activar();
    void elegirRuc();
    void elegirOtros();
    void elegirRazon();
    void elegirPersona();
    void tipoElegido();
    void numeroCambiado(QLineEdit* campo);
    void cambio();
    void enfocar(Campo campo);
    QString titulo() const { return windowTitle(); }

    Sesion& s_;
    Componente c_;
    int modo_;
    QString clave_; // the number as the row holds it (change, migration)
    bool Cargando = true;
    bool DatosModificados = false;
    bool activado_ = false;
    bool cerrando_ = false;
};

} // namespace kvt
