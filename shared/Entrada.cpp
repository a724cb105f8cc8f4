#include "Entrada.h"

#include <QLabel>

#include <QAbstractItemView>
#include <QApplication>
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

constexpr int kRetroceso = 8;
constexpr int kCtrlV = 22;

bool esPegar(const QKeyEvent* e) {
    return e->matches(QKeySequence::Paste) ||
           (e->key() == Qt::Key_Insert && (e->modifiers() & Qt::ShiftModifier));
}

// What the field keeps of its text when a typed character replaces the selection.
QString textoFueraDeSeleccion(QWidget* campo) {
    auto* le = qobject_cast<QLineEdit*>(campo);
    if (!le) return {};
    QString t = le->text();
    if (le->hasSelectedText()) t.remove(le->selectionStart(), le->selectedText().size());
    return t;
}

} // namespace

int filtroPropioTexto(int tecla) {
    if (tecla == kRetroceso || tecla == ' ' || (tecla >= '0' && tecla <= '9') ||
        (tecla >= 'A' && tecla <= 'Z') || (tecla >= 'a' && tecla <= 'z'))
        return tecla;
    return 0;
}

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
    return 0;
}

void EnterComoTab(QWidget* desde) {
    if (!desde) return;
    // The Tab key itself, so that the focus moves exactly as the user's Tab would, wrapping from
    // the last control of the window to the first.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(desde, &tab);
}

int AnchoPromedioCaracter(const QWidget* dialogo) {
    static const QString letras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics fm = dialogo ? dialogo->fontMetrics() : QFontMetrics(QApplication::font());
    return fm.horizontalAdvance(letras) / 52;
}

int anchoListaCalculado(const QWidget* dialogo, int caracteres) {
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
    qsizetype mayor = 0;
    for (int i = 0; i < lista->count(); ++i)
        mayor = qMax(mayor, lista->itemText(i).size());
    FijarAnchoLista(dialogo, lista, int(mayor));
}

// ---- Lists with hidden data ------------------------------------------------------------------

QString inicioVisible(const QString& item, int caracteres) {
    QString t = item.left(caracteres);
    while (t.endsWith(u' '))
        t.chop(1);
    return t;
}

namespace {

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
    lista->setItemDelegate(new DelegadoInicio(caracteres, lista));
    lista->installEventFilter(new PintorInicio(caracteres, lista));
}

// ---- EntradaCampo -----------------------------------------------------------------------------

EntradaCampo::EntradaCampo(QWidget* campo, ReglasCampo reglas, const Componente& componente)
    : QObject(campo), reglas_(reglas), componente_(componente) {
    setObjectName(QStringLiteral("kvt_entrada"));
}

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
        if (!pegadoAnulado()) return false;
        evento->ignore();
        return true;
    case QEvent::InputMethod: {
        // Text composed by an input method goes through the same rules as typed keys.
        auto* im = static_cast<QInputMethodEvent*>(evento);
        if (reenviando_ || im->commitString().isEmpty() || (!reglas_.mayusculas && !pegadoAnulado()))
            return false;
        QString resultado;
        const QString actual = textoFueraDeSeleccion(campo);
        for (QChar c : im->commitString()) {
            int k = reglas_.mayusculas ? c.toUpper().unicode() : c.unicode();
            k = filtrarTecla(componente_, reglas_.filtro, k, actual + resultado);
            if (k > 0) resultado += QChar(k);
        }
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
    if (reenviando_) return false;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (!reglas_.enterComoTab) return false;
        if (botonPorDefecto_ && botonActivo_ && botonActivo_() && botonPorDefecto_->isEnabled() &&
            botonPorDefecto_->isVisible()) {
            botonPorDefecto_->click();
            return true;
        }
        EnterComoTab(campo);
        return true;
    }
    if (pegadoAnulado() && esPegar(e)) return true;

    const QString texto = e->text();
    if (texto.isEmpty()) return false;
    const char16_t primero = texto.at(0).unicode();
    if (primero < 32 || primero == 127) {
        // Control characters are editing commands (backspace, Ctrl+C ...); Ctrl+V is refused.
        return pegadoAnulado() && primero == kCtrlV;
    }
    if (!reglas_.mayusculas && !pegadoAnulado() && !antesDeTeclear) return false;
    if (antesDeTeclear && !antesDeTeclear()) return true;

    QString resultado;
    const QString actual = textoFueraDeSeleccion(campo);
    for (QChar c : texto) {
        int k = reglas_.mayusculas ? c.toUpper().unicode() : c.unicode();
        k = filtrarTecla(componente_, reglas_.filtro, k, actual + resultado);
        if (k > 0) resultado += QChar(k);
    }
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
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste") ||
            a->text().startsWith(QCoreApplication::translate("QLineEdit", "&Paste")))
            a->setEnabled(false);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(ce->globalPos());
    return true;
}

QLabel* etiquetaCampo(const QString& texto, QWidget* campo) {
    auto* l = new QLabel(texto);
    l->setBuddy(campo);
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
        if (!campo || campo->inputMask().isEmpty() || campo->isReadOnly() || !campo->isEnabled()) return false;
        if (evento->type() != QEvent::MouseButtonPress && evento->type() != QEvent::MouseButtonDblClick)
            return false;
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
    if (!campo || campo->findChild<InicioMascara*>(QStringLiteral("kvt_inicio_mascara"), Qt::FindDirectChildrenOnly))
        return;
    campo->installEventFilter(new InicioMascara(campo));
}

} // namespace kvt
