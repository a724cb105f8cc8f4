#pragma once
// The family's keyboard conventions for input fields: Enter moves to the next field (from the last
// one round to the first), typed letters may be upper-cased, keys are filtered field by field, and
// nothing can be pasted into a filtered field. A dialog attaches them to a field with
// `EntradaCampo::aplicar`; the pieces below are also usable on their own.
#include "Componente.h"

#include <QObject>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <functional>

class QComboBox;
class QDialog;
class QKeyEvent;
class QPushButton;
class QTabWidget;
class QWidget;

class QLabel;
class QLineEdit;

namespace kvt {

enum class Filtro {
    Ninguno,       // no filter, paste allowed
    Texto,         // names and free texts of rw4817: FiltraTexto, then blank, digits, A-Z, a-z only
    Caracter,      // names of the register, legal address: FiltraCaracter
    Numero,        // FiltraNumero, no decimal point
    NumeroDecimal, // FiltraNumero with one decimal point
    Alfanumerico,  // FiltraAlfanumerico: document numbers of a non-numeric type
};

// The key code that survives the filter (0: dropped). `textoActual` is what the field holds
// outside its selection, so that a second decimal point can be refused.
int filtrarTecla(const Componente& componente, Filtro filtro, int tecla, const QString& textoActual = {});
// rw4817's own rule after FiltraTexto: blank, digits, A-Z, a-z and backspace.
int filtroPropioTexto(int tecla);

// Moves the focus to the next control in the tab order, as a Tab key would (wrapping round).
void EnterComoTab(QWidget* desde);

// Width of the average character of the dialog's font: the width of the 52 letters divided by 52.
int AnchoPromedioCaracter(const QWidget* dialogo);
// Opens the list's drop-down `caracteres` - 2 average characters wide, never narrower than the list.
void FijarAnchoLista(const QWidget* dialogo, QComboBox* lista, int caracteres);
// The same for the list's longest item.
void AjustarAnchoLista(const QWidget* dialogo, QComboBox* lista);
// The drop-down width those two compute (may be 0 or less for very short items).
int anchoListaCalculado(const QWidget* dialogo, int caracteres);

// Lists whose items carry data after their first `caracteres` characters (a code, a description
// and blanks, then lengths or flags the dialog reads back) show only that first part, open or
// closed; the item texts themselves stay whole.
void MostrarSoloInicio(QComboBox* lista, int caracteres);
// The part of an item that such a list shows.
QString inicioVisible(const QString& item, int caracteres);

struct ReglasCampo {
    bool enterComoTab = true;
    bool mayusculas = false;
    Filtro filtro = Filtro::Ninguno;
};

// The rules of one field, as an event filter owned by the field. Paste is refused whenever a
// filter is set: Shift+Insert, Ctrl+V, the context menu's Paste, a middle click and dropping
// text all insert nothing, and the clipboard is left as it is.
class EntradaCampo : public QObject {
    Q_OBJECT
public:
    static EntradaCampo* aplicar(QWidget* campo, ReglasCampo reglas, const Componente& componente = {});
    // The rules attached to a field, or nullptr.
    static EntradaCampo* de(QWidget* campo);

    void setFiltro(Filtro f) { reglas_.filtro = f; }
    Filtro filtro() const { return reglas_.filtro; }
    void setMayusculas(bool m) { reglas_.mayusculas = m; }

    // Asked before a printable key is filtered; false drops the key (the dialog says why).
    std::function<bool()> antesDeTeclear;
    // Asked when Enter moves on: the field to go to instead of the next in the Tab order, or
    // nullptr for the next one.
    std::function<QWidget*()> siguienteCampo;
    // While `activo` holds, Enter presses this button instead of moving on (a default button).
    void setBotonPorDefecto(QPushButton* boton, std::function<bool()> activo);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    EntradaCampo(QWidget* campo, ReglasCampo reglas, const Componente& componente);
    bool teclaPulsada(QWidget* campo, QKeyEvent* e);
    bool menuContextual(QWidget* campo, QEvent* e);
    bool pegadoAnulado() const { return reglas_.filtro != Filtro::Ninguno; }

    ReglasCampo reglas_;
    Componente componente_;
    QPointer<QPushButton> botonPorDefecto_;
    std::function<bool()> botonActivo_;
    bool reenviando_ = false;
};

// The conventions of a whole dialog for people who work without the mouse, attached once its
// controls are built:
// - Ctrl+Tab / Ctrl+PgDn and Ctrl+Shift+Tab / Ctrl+PgUp move to the next / previous tab of
//   `pestanas` that is shown and enabled, from any field; they reach no field, so no list changes
//   its value on them;
// - the dialog opens with the keyboard focus, drawn as such, on `primerCampo` or, when that one
//   cannot take input, on the first field that can;
// - a read-only text field looks read-only and is out of the Tab and Enter order (a click still
//   reaches it, to select and copy); disabled and hidden fields are out of it already;
// - arrow keys on an option button choose the option they move to, in its group;
// - Enter on a focused button presses it, as Space does; Enter in a field without rules of its
//   own moves on, as in every other field, and never reaches a default button.
class EntradaDialogo : public QObject {
    Q_OBJECT
public:
    static EntradaDialogo* aplicar(QDialog* dialogo, QTabWidget* pestanas = nullptr, QWidget* primerCampo = nullptr);
    static EntradaDialogo* de(QDialog* dialogo);

    void setPrimerCampo(QWidget* campo) { primerCampo_ = campo; }
    // Moves `paso` tabs on (negative: back), skipping hidden and disabled tabs; false when no
    // other tab can be shown. The focus goes to the first field of the tab reached.
    bool cambiarPestana(int paso);
    // True when the field can take typed input or a choice: enabled, shown, in the Tab order
    // and not read-only.
    static bool tomaEntrada(const QWidget* campo);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    EntradaDialogo(QDialog* dialogo, QTabWidget* pestanas, QWidget* primerCampo);
    bool teclaPulsada(QWidget* campo, QKeyEvent* e);
    void enfocarInicio();
    bool elegirOpcionVecina(QWidget* opcion, int paso);

    QDialog* dialogo_;
    QPointer<QTabWidget> pestanas_;
    QPointer<QWidget> primerCampo_;
};

// A click anywhere into a masked field that holds nothing yet puts the cursor on its first
// position, so that typing starts there and not among the blanks where the click fell.
void EmpezarMascaraAlInicio(QLineEdit* campo);

// The label of a field: its buddy, and the field's accessible name, so screen readers and the
// desktop's automation find the field by the text beside it.
QLabel* etiquetaCampo(const QString& texto, QWidget* campo);

} // namespace kvt
