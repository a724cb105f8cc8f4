#pragma once
// The declaration form: header (declarant, year, declarant type, domicile, representative), the
// property list over the working table, the spouse's and the non-domiciled declarant's data. The
// rules live in ReglasDeclaracion.h; this class moves values between them and its controls.
#include "BarradeEstadoKVT.h"
#include "Componente.h"
#include "ReglasDeclaracion.h"
#include "Sesion.h"

#include <optional>
#include "ValidarDeclaracion.h"

#include <QDialog>
#include <QVariantList>
#include <functional>
#include <map>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace kvt {

class ModeloPredios;

class Frm582 : public QDialog {
    Q_OBJECT
public:
    // Reads ModoAccion and EsEnviada; `barra` (may be null) is the main window's status line.
    // Opening empties the working table of properties.
    Frm582(Sesion& s, const Componente& c, BarradeEstadoKVT* barra, QWidget* padre = nullptr);
    ~Frm582() override;

    // Shows the property dialog modally for the current grid row (ModoPredio is set by then). Until
    // one is given, "&Nuevo", "&Modificar" and "&Eliminar" stay disabled.
    using AbridorPredio = std::function<bool(Frm582&)>; // true: the property was stored
    void fijarAbridorPredio(AbridorPredio abridor);

    // The form's values as the rules read them.
    DatosDeclaracion datos() const;
    DatosNoDomiciliado datosNoDomiciliado() const;
    // "&Validar": the blocking checks, then the inconsistency list in FrmConsist.
    void validar();
    // "&Grabar": the blocking checks, then the declaration is stored; false when it was not.
    bool grabar();
    // Re-reads the working table into the grid (also whenever the form becomes active again).
    void refrescarLista();
    // The row count kept with the label (the tag of lblNumTrab(0)).
    int numeroRegistros() const { return numRegistros_; }
    // The grid row the property dialog is to show; -1 when the list is empty.
    int filaActual() const;
    // That row's values as stored, by the grid's column indexes; empty when the list is empty.
    QVariantList valoresFilaActual() const;

    bool Modificado = false;
    bool Cargando = false;
    // The stored declaration as this form last read or wrote it (HuellaDeclaracion): a save
    // finding it changed by someone else asks before replacing it. "" for a new declaration;
    // nothing when there is nothing to compare (a sent declaration).
    std::optional<QString> Huella;
    bool AvisoNoDomMostrado = false;

    QTabWidget* SSTab1;
    QPushButton *CmdValidar, *CmdGrabar, *CmdCancelar;
    QProgressBar* PgbCarga;
    // Tab 0.
    QLineEdit* MkePeriodo;
    QComboBox *cmbTipDoc, *cmbNumDoc;
    QLineEdit *txtApePat, *txtApeMat, *txtNombre, *txtIngreso, *TxtControl;
    QLabel *lblApePat, *lblApeMat, *lblNombre;
    std::map<int, QLabel*> Label1; // 14: "Nro. Control :"
    QComboBox *CmbTipDecl, *CmbDomicilio;
    QGroupBox* fraRepresent;
    QLabel* LblRepresent;
    std::map<int, QRadioButton*> OptRepresent; // 1 "Si", 0 "No"
    // Tab 1.
    QTableView* GrdDatos;
    QLabel* lblNumTrab;
    std::map<int, QPushButton*> CmdOpciones; // 0 "&Nuevo", 1 "&Modificar", 2 "&Eliminar"
    // Tab 2.
    QComboBox* CmbTipDocCy;
    QLineEdit *TxtNumDocCy, *txtApellidoPatCy, *txtApellidoMatCy, *TxtNombreCy, *mkeFecNacCy;
    QLabel* lblocul;
    // Tab 3.
    QComboBox *cboPais, *cbTipDocNoDom, *cboTipResid;
    QLabel* lblNomPais;
    QLineEdit *txtNumDocNoDom, *mebFecNac, *txtDirRedLegal;

public slots:
    void reject() override; // Escape leaves as "&Salir" does

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void construir();
    QWidget* construirIdentificacion();
    QWidget* construirDetalle();
    QWidget* construirConyuge();
    QWidget* construirNoDomiciliado();
    void conectar();
    void cargar();

    void falla(const Falla& f);
    // Brings a tab forward for the program (a failed check, the field at fault): the checks that
    // guard the user's own change of tab do not run again for it.
    void mostrarPestana(int pestana);
    // The non-domiciled tab follows the year and the domicile condition, whichever changed last.
    void actualizarPestanaNoDom();
    // The three blocking checks of validating and saving, in order; false at the first failure.
    bool verificarBloqueos();
    QWidget* control(const QString& nombre) const;
    // True when the year is a non-domiciled one; an incomplete year is refused with a message.
    bool ValidaEjercicioNoDom();

    void periodoCambiado();
    void tipoDocElegido();
    void declaranteElegido();
    void tipoDeclaranteElegido();
    void domicilioElegido();
    void pestanaCambiada(int pestana);
    void pestanasEnfocadas();
    void tipoDocConyugeElegido();
    void numeroConyugeCambiado();
    void salir();

    void nuevoPredio();
    void modificarPredio();
    void eliminarPredio();
    void actualizarRegistros();
    void actualizarColumnaPropietario();
    void anchoNumDoc(int twips);

    Sesion& s_;
    Componente c_;
    BarradeEstadoKVT* barra_;
    ModeloPredios* modelo_;
    AbridorPredio abridorPredio_;
    int numRegistros_ = 0;
    bool cambiandoPestana_ = false;
    // This form has stored its new declaration: from then on the key is that declaration's own.
    bool grabada_ = false;
};

} // namespace kvt
