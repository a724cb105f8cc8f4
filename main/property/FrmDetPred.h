#pragma once
// The property dialog: one property of the declaration open in the declaration form, new ("0"),
// modified ("1") or shown read-only (a sent declaration). It reads and writes only the working
// table TMPF4817DET; the declaration form re-reads that table when it gets the focus back.
#include "ReglasPredio.h"
#include "Sesion.h"

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QVariantList>
#include <map>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kvt {

class FrmDetPred : public QDialog {
    Q_OBJECT
public:
    // `filaActual`: in modify mode the current row of the declaration form's property grid, by
    // column index (0 tipo_predio ... 21 correl_pred ... 26 ind_per_repr); its property number
    // takes the place of decl.correlModificado. `MkePeriodoDeclaracion`:
    // the declaration's year field, disabled after the first property of a new declaration.
    FrmDetPred(Sesion& s, const DeclaracionPredio& decl, const QVariantList& filaActual, QWidget* padre,
               QWidget* MkePeriodoDeclaracion = nullptr);

    // The controls' values as the rules read them.
    DatosPredio datos() const;
    bool modificado() const { return modificado_; }
    bool guardado() const { return guardado_; }

    // "&Aceptar": check, store and close; false when the property was not stored.
    bool CmdAceptar_Click();
    // "&Salir": asks to save pending changes, then closes.
    void CmdSalir_Click();
    void reject() override { CmdSalir_Click(); }

    QTabWidget* SSTab1;
    QComboBox* cboPais;
    QLabel* lblPais;
    QPushButton* cmdUbicacion;
    std::map<int, QLineEdit*> TxtValor;   // 106, 108, 110-117
    std::map<int, QComboBox*> cbocasilla; // 107 zone types, 109 road types
    QLabel* lblDesUbi;
    QLabel* lblTipZon;
    QLabel* LblTipVia;
    QComboBox* cmbTipoPredio;
    QLineEdit* MkePeriodo;
    QComboBox* CmbFormaAdq;
    QLabel* lblFormaAdq;
    QLineEdit* TxtFormaAdq;
    QListWidget* lstTipPer;
    QLabel* lblUsoPredio;
    QLineEdit* TxtUsoPredio;
    QLineEdit* TxtPorcPart;
    QLineEdit* TxtValorSol;
    QLineEdit* TxtTipoCamb;
    QLineEdit* TxtValorDol;
    QLineEdit* TxtArea;
    QGroupBox* fraUsoComercial;
    QLabel* lblUsoComercial;
    QRadioButton* OptUsoComercial[2]; // 0 "No", 1 "Si"
    QGroupBox* FrmPerRepr;
    QLabel* lblPerRepr;
    QRadioButton* OptPerRepr[2]; // 0 "No", 1 "Si"
    QPushButton* CmdAceptar;
    QPushButton* CmdSalir;
    QLabel* lblmensaje;

    static inline const QColor kBlanco{0xFF, 0xFF, 0xFF};
    static inline const QColor kGris{0xC0, 0xC0, 0xC0};

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void construir();
    void cargar(const QVariantList& fila);
    void llenarListas();
    void CargaComboPais();
    void llenarTipos();
    void LlenaListaUsos();
    void Modi_DomFis(const QColor& color, bool bloqueado);
    void Limpia_DomFis();
    void DesActiva();
    void bloquearPais();
    void aplicarTipoDeclarante();

    void alCambiarPais();
    void alCambiarTipo(int indice);
    void alCambiarForma();
    void alCambiarUso();
    void alSalirUbigeo();
    // The description of a geographic code that list 001 has; empty for any other code.
    QString descripcionUbigeo(const QString& codigo) const;
    void alCambiarAnho();
    void abrirUbigeo();
    void alternarUso(QListWidgetItem* it);
    void marcar();
    void enfocar(const QString& campo);

    Sesion& s_;
    DeclaracionPredio decl_;
    QPointer<QWidget> periodoDeclaracion_;
    bool cargando_ = false;
    bool modificado_ = false;
    bool guardado_ = false;
    bool cerrando_ = false;
    QListWidgetItem* usoPulsado_ = nullptr;
    Qt::CheckState estadoPulsado_ = Qt::Unchecked;
    std::map<QString, QWidget*> campos_; // by the names the rules give
};

// Shows the dialog modally over the declaration form; QDialog::Accepted when a property was stored.
int abrirFrmDetPred(Sesion& s, const DeclaracionPredio& decl, const QVariantList& filaActual, QWidget* padre,
                    QWidget* MkePeriodoDeclaracion = nullptr);

// The colour a control is painted with (its base, or its window for labels).
QColor colorDe(const QWidget* w);

} // namespace kvt
