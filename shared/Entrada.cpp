/*
 * Keyboard and display rules for the family's dialogs, applied as Qt event filters rather than
 * subclasses. EntradaCampo sits on one field: it passes typed keys and composed text through the
 * Componente filters and optional upper-casing, re-sends the changed text to the field, turns
 * Enter into moving on or the default button, and can refuse pasting. EntradaDialogo filters the
 * whole application for one dialog, switching tabs, moving among radio options, styling read-only
 * fields and focusing the first field on show. The rest size drop-downs, show only the start of
 * list items and start masked fields at their beginning.
 */
#include "Entrada.h"

#include <QLabel>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace kvt {

namespace {

// Character codes as the Componente filters take and return them: 8 is backspace and 22 the
// control character Ctrl+V produces.
constexpr int kRetroceso = 8;
constexpr int kCtrlV = 22;

// Shift+Insert counts as pasting, besides the platform's Paste sequence.
bool esPegar(const QKeyEvent* e) {
    return e->matches(QKeySequence::Paste) ||
           (e->key() == Qt::Key_Insert && (e->modifiers() & Qt::ShiftModifier));
}

// What the field keeps of its text when a typed character replaces the selection.
QString textoFueraDeSeleccion(QWidget* campo) {
    auto* le = qobject_cast<QLineEdit*>(campo);
    if (!le) return {};
    QString t = le->text();
    // The selection is dropped because a typed character replaces it: a field holding "123.4" with
    // ".4" selected is judged as "123", so a new '.' is accepted under NumeroDecimal.
    if (le->hasSelectedText()) t.remove(le->selectionStart(), le->selectedText().size());
    return t;
}

} // namespace

// Backspace, space, digits and ASCII letters pass; anything else, accented letters included,
// becomes 0, which the callers treat as a refused key.
int filtroPropioTexto(int tecla) {
    if (tecla == kRetroceso || tecla == ' ' || (tecla >= '0' && tecla <= '9') ||
        (tecla >= 'A' && tecla <= 'Z') || (tecla >= 'a' && tecla <= 'z'))
        return tecla;
    return 0;
}

// Returns the code to insert, or 0 or less to refuse it; Texto runs the component's filter and
// then filtroPropioTexto on what that returns, and NumeroDecimal refuses a second '.' judged on
// `textoActual`, which must already leave out the selection being replaced.
int filtrarTecla(const Componente& c, Filtro filtro, int tecla, const QString& textoActual) {
    switch (filtro) {
    case Filtro::Ninguno:
        return tecla;
    case Filtro::Texto:
        return filtroPropioTexto(c.FiltraTexto(tecla));
    case Filtro::Caracter:
        return c.FiltraCaracter(tecla, true);
    case Filtro::Numero:
        return c.FiltraNumero(tecla, false);
    case Filtro::NumeroDecimal:
        if (tecla == '.' && textoActual.contains(u'.')) return 0;
        return c.FiltraNumero(tecla, true);
    case Filtro::Alfanumerico:
        return c.FiltraAlfanumerico(tecla);
    }
    // A filter value outside the cases refuses the key.
    return 0;
}

void EnterComoTab(QWidget* desde) {
    if (!desde) return;
    // The Tab key itself, so that the focus moves exactly as the user's Tab would, wrapping from
    // the last control of the window to the first.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(desde, &tab);
}

// The average pixel width over the 52 ASCII letters of the dialog's font, or of the application
// font without a dialog; the integer division drops the remainder.
int AnchoPromedioCaracter(const QWidget* dialogo) {
    static const QString letras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics fm = dialogo ? dialogo->fontMetrics() : QFontMetrics(QApplication::font());
    return fm.horizontalAdvance(letras) / 52;
}

int anchoListaCalculado(const QWidget* dialogo, int caracteres) {
    // Two characters fewer than asked: for 40 characters at an average of 7 pixels the drop-down
    // gets 38 × 7 = 266 pixels.
    return AnchoPromedioCaracter(dialogo) * (caracteres - 2);
}

void FijarAnchoLista(const QWidget* dialogo, QComboBox* lista, int caracteres) {
    if (!lista) return;
    // The drop-down is never narrower than the list itself, so a small or negative width leaves it
    // as wide as the list.
    lista->view()->setMinimumWidth(qMax(0, anchoListaCalculado(dialogo, caracteres)));
}

void AjustarAnchoLista(const QWidget* dialogo, QComboBox* lista) {
    if (!lista) return;
    // Measures the items' whole text, hidden part included, so a list passed to MostrarSoloInicio
    // is still sized by its full items.
    qsizetype mayor = 0;
    for (int i = 0; i < lista->count(); ++i)
        mayor = qMax(mayor, lista->itemText(i).size());
    FijarAnchoLista(dialogo, lista, int(mayor));
}

// ---- Lists with hidden data ------------------------------------------------------------------

QString inicioVisible(const QString& item, int caracteres) {
    // Only trailing blanks are dropped; blanks inside the visible part stay.
    QString t = item.left(caracteres);
    while (t.endsWith(u' '))
        t.chop(1);
    return t;
}

namespace {

// Shows each item of the open drop-down cut to its first caracteres_ characters; the model keeps
// the whole text, so currentText and itemText still return all of it.
class DelegadoInicio : public QStyledItemDelegate {
public:
    DelegadoInicio(int caracteres, QObject* padre) : QStyledItemDelegate(padre), caracteres_(caracteres) {}
    QString displayText(const QVariant& valor, const QLocale&) const override {
        return inicioVisible(valor.toString(), caracteres_);
    }

private:
    int caracteres_;
};

// Paints the closed list with the visible part of its current item.
class PintorInicio : public QObject {
public:
    PintorInicio(int caracteres, QObject* padre) : QObject(padre), caracteres_(caracteres) {}

protected:
    // Replaces the whole paint of a non-editable list: returning true keeps QComboBox from
    // painting its full current text; an editable list shows its own line edit and is left alone.
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        auto* lista = qobject_cast<QComboBox*>(objeto);
        if (evento->type() != QEvent::Paint || !lista || lista->isEditable()) return false;
        QStylePainter p(lista);
        p.setPen(lista->palette().color(QPalette::Text));
        QStyleOptionComboBox opt;
        opt.initFrom(lista);
        opt.editable = false;
        opt.frame = lista->hasFrame();
        opt.subControls = QStyle::SC_All;
        if (lista->hasFocus()) opt.state |= QStyle::State_Selected;
        opt.currentText = inicioVisible(lista->currentText(), caracteres_);
        if (lista->currentIndex() >= 0) opt.currentIcon = lista->itemIcon(lista->currentIndex());
        opt.iconSize = lista->iconSize();
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        p.drawControl(QStyle::CE_ComboBoxLabel, opt);
        return true;
    }

private:
    int caracteres_;
};

} // namespace

void MostrarSoloInicio(QComboBox* lista, int caracteres) {
    if (!lista) return;
    // Both the delegate and the filter are parented to the list and deleted with it.
    lista->setItemDelegate(new DelegadoInicio(caracteres, lista));
    lista->installEventFilter(new PintorInicio(caracteres, lista));
}

// ---- EntradaCampo -----------------------------------------------------------------------------

EntradaCampo::EntradaCampo(QWidget* campo, ReglasCampo reglas, const Componente& componente)
    : QObject(campo), reglas_(reglas), componente_(componente) {
    // The fixed object name is how de() finds this filter again among the field's direct children.
    setObjectName(QStringLiteral("kvt_entrada"));
}

// A field gets one EntradaCampo: a later call only replaces the rules, keeping the first call's
// Componente, default button and callbacks.
EntradaCampo* EntradaCampo::aplicar(QWidget* campo, ReglasCampo reglas, const Componente& componente) {
    if (!campo) return nullptr;
    if (EntradaCampo* ya = de(campo)) {
        ya->reglas_ = reglas;
        return ya;
    }
    auto* e = new EntradaCampo(campo, reglas, componente);
    campo->installEventFilter(e);
    // An editable list types into its own line edit.
    if (auto* combo = qobject_cast<QComboBox*>(campo); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(e);
    return e;
}

EntradaCampo* EntradaCampo::de(QWidget* campo) {
    return campo ? campo->findChild<EntradaCampo*>(QStringLiteral("kvt_entrada"), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

void EntradaCampo::setBotonPorDefecto(QPushButton* boton, std::function<bool()> activo) {
    botonPorDefecto_ = boton;
    botonActivo_ = std::move(activo);
}

bool EntradaCampo::eventFilter(QObject* objeto, QEvent* evento) {
    auto* campo = qobject_cast<QWidget*>(objeto);
    if (!campo) return false;
    switch (evento->type()) {
    case QEvent::KeyPress:
        return teclaPulsada(campo, static_cast<QKeyEvent*>(evento));
    case QEvent::ShortcutOverride:
        // Keep a window-wide Paste shortcut from acting on this field's behalf.
        if (pegadoAnulado() && esPegar(static_cast<QKeyEvent*>(evento))) {
            evento->accept();
            return true;
        }
        return false;
    case QEvent::ContextMenu:
        return pegadoAnulado() && menuContextual(campo, evento);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // A middle click pastes the X11 selection.
        return pegadoAnulado() && static_cast<QMouseEvent*>(evento)->button() == Qt::MiddleButton;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Ignoring the drag refuses the drop, so dragged text cannot get past the key rules.
        if (!pegadoAnulado()) return false;
        evento->ignore();
        return true;
    case QEvent::InputMethod: {
        // Text composed by an input method goes through the same rules as typed keys.
        auto* im = static_cast<QInputMethodEvent*>(evento);
        // reenviando_ lets the rewritten event through unfiltered; composed text is filtered only
        // when the field upper-cases or refuses pasting, otherwise it goes in as composed.
        if (reenviando_ || im->commitString().isEmpty() || (!reglas_.mayusculas && !pegadoAnulado()))
            return false;
        QString resultado;
        const QString actual = textoFueraDeSeleccion(campo);
        for (QChar c : im->commitString()) {
            int k = reglas_.mayusculas ? c.toUpper().unicode() : c.unicode();
            k = filtrarTecla(componente_, reglas_.filtro, k, actual + resultado);
            if (k > 0) resultado += QChar(k);
        }
        // Unchanged text travels in the original event; otherwise the filtered text is re-sent
        // with the same preedit and replacement range and the original is swallowed, even when
        // filtering left nothing.
        if (resultado == im->commitString()) return false;
        QInputMethodEvent nuevo(im->preeditString(), im->attributes());
        nuevo.setCommitString(resultado, im->replacementStart(), im->replacementLength());
        reenviando_ = true;
        QCoreApplication::sendEvent(campo, &nuevo);
        reenviando_ = false;
        return true;
    }
    default:
        return false;
    }
}

bool EntradaCampo::teclaPulsada(QWidget* campo, QKeyEvent* e) {
    // The key event re-sent below comes back through this filter and must reach the field as it
    // is.
    if (reenviando_) return false;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Without enterComoTab the key reaches the field; EntradaDialogo leaves it alone too,
        // since this field has an EntradaCampo, so a QDialog's default button may act on it.
        if (!reglas_.enterComoTab) return false;
        // The default button wins only while botonActivo_ says so and the button can be clicked;
        // next siguienteCampo, and only then the Tab order, decides where Enter goes.
        if (botonPorDefecto_ && botonActivo_ && botonActivo_() && botonPorDefecto_->isEnabled() &&
            botonPorDefecto_->isVisible()) {
            botonPorDefecto_->click();
            return true;
        }
        if (QWidget* siguiente = siguienteCampo ? siguienteCampo() : nullptr) {
            siguiente->setFocus(Qt::TabFocusReason);
            return true;
        }
        EnterComoTab(campo);
        return true;
    }
    // With pasting refused, the paste keys are swallowed and do nothing.
    if (pegadoAnulado() && esPegar(e)) return true;

    const QString texto = e->text();
    if (texto.isEmpty()) return false;
    const char16_t primero = texto.at(0).unicode();
    if (primero < 32 || primero == 127) {
        // Control characters are editing commands (backspace, Ctrl+C ...); Ctrl+V is refused.
        return pegadoAnulado() && primero == kCtrlV;
    }
    // Filtering happens only when the field upper-cases, refuses pasting or has an antesDeTeclear
    // callback; otherwise the key goes in as typed.
    if (!reglas_.mayusculas && !pegadoAnulado() && !antesDeTeclear) return false;
    // antesDeTeclear returning false swallows the key before any filtering.
    if (antesDeTeclear && !antesDeTeclear()) return true;

    QString resultado;
    const QString actual = textoFueraDeSeleccion(campo);
    for (QChar c : texto) {
        int k = reglas_.mayusculas ? c.toUpper().unicode() : c.unicode();
        k = filtrarTecla(componente_, reglas_.filtro, k, actual + resultado);
        if (k > 0) resultado += QChar(k);
    }
    // A key whose characters were all refused is swallowed, one left as it was goes on unchanged,
    // and otherwise a new event with the same key code and the filtered text is sent: 'a' under
    // upper-casing arrives as 'A'.
    if (resultado.isEmpty()) return true;
    if (resultado == texto) return false;
    QKeyEvent nuevo(e->type(), e->key(), e->modifiers(), resultado, e->isAutoRepeat(), quint16(e->count()));
    reenviando_ = true;
    QCoreApplication::sendEvent(campo, &nuevo);
    reenviando_ = false;
    return true;
}

bool EntradaCampo::menuContextual(QWidget* campo, QEvent* evento) {
    auto* le = qobject_cast<QLineEdit*>(campo);
    if (!le) return true; // no menu rather than one that pastes
    auto* ce = static_cast<QContextMenuEvent*>(evento);
    QMenu* menu = le->createStandardContextMenu();
    // Paste is found by its object name or by the start of its translated text, and only disabled,
    // so the rest of the standard menu stays usable.
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste") ||
            a->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste")))
            a->setEnabled(false);
    // popup returns at once, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(ce->globalPos());
    return true;
}

// ---- EntradaDialogo ---------------------------------------------------------------------------

namespace {

// Property names under which a read-only field keeps its editable focus policy and the background
// colour given to it, so that both can be undone.
const char* const kPoliticaEditable = "kvt_politicaEditable";
const char* const kFondoSoloLectura = "kvt_fondoSoloLectura";

bool soloLectura(const QWidget* w) {
    const auto* le = qobject_cast<const QLineEdit*>(w);
    return le && le->isReadOnly();
}

// A read-only field keeps its text readable on the dialog's background colour and leaves the Tab
// order; made editable again, it takes back its focus policy, and its white unless the dialog has
// painted it in the meantime.
void aspectoSoloLectura(QLineEdit* e) {
    QPalette p = e->palette();
    if (e->isReadOnly()) {
        if (!e->property(kPoliticaEditable).isValid()) {
            e->setProperty(kPoliticaEditable, int(e->focusPolicy()));
            // Only a policy including Tab is narrowed to click focus; the saved policy is restored
            // exactly when the field becomes editable.
            if (e->focusPolicy() & Qt::TabFocus) e->setFocusPolicy(Qt::ClickFocus);
        }
        // The background changes only while it is still the application's default Base, so a
        // colour the dialog set stays; the colour given is recorded to recognise it later.
        if (!e->property(kFondoSoloLectura).isValid() && p.color(QPalette::Base) == QApplication::palette(e).color(QPalette::Base)) {
            p.setColor(QPalette::Base, p.color(QPalette::Window));
            e->setPalette(p);
            e->setProperty(kFondoSoloLectura, p.color(QPalette::Base));
        }
        return;
    }
    const QVariant politica = e->property(kPoliticaEditable);
    if (politica.isValid()) e->setFocusPolicy(Qt::FocusPolicy(politica.toInt()));
    e->setProperty(kPoliticaEditable, QVariant());
    const QVariant fondo = e->property(kFondoSoloLectura);
    // The default Base comes back only while the field still has the colour given here; a colour
    // painted since is kept.
    if (fondo.isValid() && p.color(QPalette::Base) == fondo.value<QColor>()) {
        p.setColor(QPalette::Base, QApplication::palette(e).color(QPalette::Base));
        e->setPalette(p);
    }
    e->setProperty(kFondoSoloLectura, QVariant());
}

bool esPestanaSiguiente(const QKeyEvent* e) {
    const auto m = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    return (e->key() == Qt::Key_Tab && m == Qt::ControlModifier) ||
           (e->key() == Qt::Key_PageDown && m == Qt::ControlModifier);
}

bool esPestanaAnterior(const QKeyEvent* e) {
    const auto m = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // Backtab with Control covers Ctrl+Shift+Tab as Qt reports Shift+Tab; any combination with Alt
    // is excluded.
    return (e->key() == Qt::Key_Backtab && (m & Qt::ControlModifier) && !(m & Qt::AltModifier)) ||
           (e->key() == Qt::Key_Tab && m == (Qt::ControlModifier | Qt::ShiftModifier)) ||
           (e->key() == Qt::Key_PageUp && m == Qt::ControlModifier);
}

// The first field, in Tab order, inside `dentro` that takes input.
QWidget* primerCampoDe(QWidget* ventana, QWidget* dentro) {
    // Walks the window's focus chain once, from the window round to itself, so fields are met in
    // Tab order.
    for (QWidget* w = ventana->nextInFocusChain(); w && w != ventana; w = w->nextInFocusChain())
        if ((w == dentro || dentro->isAncestorOf(w)) && !qobject_cast<QTabBar*>(w) && EntradaDialogo::tomaEntrada(w))
            return w;
    return nullptr;
}

} // namespace

EntradaDialogo::EntradaDialogo(QDialog* dialogo, QTabWidget* pestanas, QWidget* primerCampo)
    : QObject(dialogo), dialogo_(dialogo), pestanas_(pestanas), primerCampo_(primerCampo) {
    setObjectName(QStringLiteral("kvt_entradaDialogo"));
}

EntradaDialogo* EntradaDialogo::aplicar(QDialog* dialogo, QTabWidget* pestanas, QWidget* primerCampo) {
    if (!dialogo) return nullptr;
    if (EntradaDialogo* ya = de(dialogo)) {
        ya->pestanas_ = pestanas;
        ya->primerCampo_ = primerCampo;
        return ya;
    }
    auto* e = new EntradaDialogo(dialogo, pestanas, primerCampo);
    // Fields already read-only at setup get their look now; later changes arrive as ReadOnlyChange
    // events through the filter.
    for (QLineEdit* le : dialogo->findChildren<QLineEdit*>())
        if (le->isReadOnly()) aspectoSoloLectura(le);
    // Before any field or its own filters: a key meant for the tabs must reach no list.
    qApp->installEventFilter(e);
    return e;
}

EntradaDialogo* EntradaDialogo::de(QDialog* dialogo) {
    return dialogo ? dialogo->findChild<EntradaDialogo*>(QStringLiteral("kvt_entradaDialogo"),
                                                         Qt::FindDirectChildrenOnly)
                   : nullptr;
}

bool EntradaDialogo::tomaEntrada(const QWidget* w) {
    // Visibility is judged against the window, so a field on a hidden tab page does not take
    // input; a read-only line edit never does.
    return w && w->isEnabled() && w->isVisibleTo(w->window()) && (w->focusPolicy() & Qt::TabFocus) &&
           !soloLectura(w);
}

bool EntradaDialogo::eventFilter(QObject* objeto, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    // As an application-wide filter it sees every event of every window; only key presses,
    // read-only changes and shows matter here, and of those only this dialog's widgets besides the
    // dialog's own Show.
    if (tipo != QEvent::KeyPress && tipo != QEvent::ReadOnlyChange && tipo != QEvent::Show) return false;
    if (!objeto->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(objeto);
    if (tipo == QEvent::Show) {
        // Only the dialog's own Show places the focus; returning false lets the showing go on
        // normally.
        if (w == dialogo_) enfocarInicio();
        return false;
    }
    if (w->window() != dialogo_) return false;
    if (tipo == QEvent::ReadOnlyChange) {
        if (auto* le = qobject_cast<QLineEdit*>(w)) aspectoSoloLectura(le);
        return false;
    }
    return teclaPulsada(w, static_cast<QKeyEvent*>(evento));
}

bool EntradaDialogo::teclaPulsada(QWidget* campo, QKeyEvent* e) {
    // Tab switching needs a QTabWidget and takes the key from whichever widget of the dialog has
    // it.
    if (pestanas_ && (esPestanaSiguiente(e) || esPestanaAnterior(e))) {
        cambiarPestana(esPestanaSiguiente(e) ? 1 : -1);
        return true;
    }
    const auto mods = e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // Arrows move among radio options only without modifiers; elegirOpcionVecina also returns true
    // when no other option can be chosen, so the arrow never leaves the group.
    if (qobject_cast<QRadioButton*>(campo) && mods == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            return elegirOpcionVecina(campo, -1);
        case Qt::Key_Down:
        case Qt::Key_Right:
            return elegirOpcionVecina(campo, 1);
        default:
            break;
        }
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        // A focused push button is clicked by Enter instead of the default button; a disabled one
        // still swallows the key.
        if (auto* boton = qobject_cast<QPushButton*>(campo)) {
            if (boton->isEnabled()) boton->click();
            return true;
        }
        // A field without rules of its own moves on as every field does, rather than let the
        // dialog's default button act on a key the user meant for the next field.
        if (!EntradaCampo::de(campo) && !campo->inherits("QTextEdit") && !campo->inherits("QPlainTextEdit")) {
            EnterComoTab(campo);
            return true;
        }
    }
    return false;
}

bool EntradaDialogo::cambiarPestana(int paso) {
    if (!pestanas_ || pestanas_->count() < 2 || paso == 0) return false;
    const int n = pestanas_->count();
    const int desde = pestanas_->currentIndex();
    int destino = -1;
    for (int k = 1; k < n && destino < 0; ++k) {
        // Wraps both ways: with 4 tabs, from tab 0 and paso -1, k = 1 gives ((0 - 1) % 4 + 4) % 4
        // = 3; disabled or hidden tabs are skipped, and after n - 1 tries there is no destination.
        const int j = ((desde + (paso > 0 ? k : -k)) % n + n) % n;
        if (pestanas_->isTabEnabled(j) && pestanas_->isTabVisible(j)) destino = j;
    }
    if (destino < 0) return false;
    pestanas_->setCurrentIndex(destino);
    // The dialog may refuse the tab (a header still incomplete) and say so; then it has placed
    // the focus itself.
    if (pestanas_->currentIndex() != destino) return false;
    QWidget* pagina = pestanas_->currentWidget();
    QWidget* foco = QApplication::focusWidget();
    // A page that already holds the focus, placed there by the change of tab, keeps it; otherwise
    // its first field takes it, or the tab bar when the page has none.
    if (pagina && !(foco && pagina->isAncestorOf(foco))) {
        if (QWidget* primero = primerCampoDe(dialogo_, pagina))
            primero->setFocus(Qt::TabFocusReason);
        else
            pestanas_->tabBar()->setFocus(Qt::TabFocusReason);
    }
    return true;
}

void EntradaDialogo::enfocarInicio() {
    // Order of choice: the given first field, then the first field of the current tab page (or of
    // the dialog without tabs), then of the whole dialog.
    QWidget* w = tomaEntrada(primerCampo_) ? primerCampo_.data() : nullptr;
    if (!w) w = primerCampoDe(dialogo_, pestanas_ && pestanas_->currentWidget() ? pestanas_->currentWidget()
                                                                                 : static_cast<QWidget*>(dialogo_));
    if (!w) w = primerCampoDe(dialogo_, dialogo_);
    if (!w) return;
    // Drawn as keyboard focus although the window is not active yet.
    dialogo_->setAttribute(Qt::WA_KeyboardFocusChange);
    w->setFocus(Qt::TabFocusReason);
}

bool EntradaDialogo::elegirOpcionVecina(QWidget* opcion, int paso) {
    auto* actual = static_cast<QAbstractButton*>(opcion);
    QList<QAbstractButton*> grupo;
    // The group is the exclusive QButtonGroup when there is one, else the auto-exclusive radio
    // buttons sharing the parent.
    if (actual->group() && actual->group()->exclusive()) {
        grupo = actual->group()->buttons();
    } else if (actual->autoExclusive() && actual->parentWidget()) {
        for (QRadioButton* b : actual->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (b->autoExclusive()) grupo << b;
    }
    const int i = int(grupo.indexOf(actual));
    if (i < 0 || grupo.size() < 2) return false;
    for (int k = 1; k < grupo.size(); ++k) {
        // Wraps like cambiarPestana: with 3 options, from index 0 and paso -1, the first try is
        // ((0 - 1) % 3 + 3) % 3 = 2; disabled or hidden options are skipped.
        QAbstractButton* b = grupo[((i + paso * k) % grupo.size() + grupo.size()) % grupo.size()];
        if (!b->isEnabled() || !b->isVisibleTo(dialogo_)) continue;
        b->setFocus(Qt::TabFocusReason);
        // Clicked rather than just checked, so the option's click handlers run as if the user
        // chose it.
        if (!b->isChecked()) b->click();
        return true;
    }
    return true; // the only option that can be chosen is the one chosen
}

QLabel* etiquetaCampo(const QString& texto, QWidget* campo) {
    auto* l = new QLabel(texto);
    l->setBuddy(campo);
    // The buddy sends the label's mnemonic to the field, and the same text names the field for
    // accessibility.
    campo->setAccessibleName(texto);
    return l;
}

// ---- Masked fields --------------------------------------------------------------------------------

namespace {

class InicioMascara : public QObject {
public:
    explicit InicioMascara(QLineEdit* campo) : QObject(campo) {
        setObjectName(QStringLiteral("kvt_inicio_mascara"));
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        auto* campo = qobject_cast<QLineEdit*>(objeto);
        // Acts only on an editable, enabled field that has a mask.
        if (!campo || campo->inputMask().isEmpty() || campo->isReadOnly() || !campo->isEnabled()) return false;
        if (evento->type() != QEvent::MouseButtonPress && evento->type() != QEvent::MouseButtonDblClick)
            return false;
        // Only a left press on a field with nothing typed is taken: the cursor goes to 0 instead
        // of where the click fell, so typing starts at the mask's first position, and returning
        // true keeps the line edit from moving it back.
        if (static_cast<QMouseEvent*>(evento)->button() != Qt::LeftButton || !vacio(campo)) return false;
        campo->setFocus(Qt::MouseFocusReason);
        campo->deselect();
        campo->setCursorPosition(0);
        return true;
    }

private:
    // Nothing typed: only the mask's blanks and separators show.
    static bool vacio(const QLineEdit* campo) {
        for (QChar c : campo->displayText())
            if (c.isLetterOrNumber()) return false;
        return true;
    }
};

} // namespace

void EmpezarMascaraAlInicio(QLineEdit* campo) {
    // One InicioMascara per field: the named child is looked for before a new filter is installed.
    if (!campo || campo->findChild<InicioMascara*>(QStringLiteral("kvt_inicio_mascara"), Qt::FindDirectChildrenOnly))
        return;
    campo->installEventFilter(new InicioMascara(campo));
}

} // namespace kvt
