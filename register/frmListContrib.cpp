/*
 * Shows the registered declarants in a read-only grid with single-row selection, and routes five
 * buttons, double-click, Enter and Ctrl+End to the actions that open the entry window, delete a
 * declarant or leave. Each action that can change the data ends in releer, which reloads the model
 * under the hourglass and puts the current row back. modificar and eliminar act on the row
 * filaActual reports. They and Nuevo set Sesion::ModoRegistro before the entry window or the
 * deletion runs. The Salir button, Escape and the window's close box all reach salir, which
 * empties the model and, on a first run, closes the database.
 */
#include "frmListContrib.h"

#include "Ayuda.h"
#include "Comunes.h"
#include "FrmContrib.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>

namespace kvt {

namespace {

constexpr int kContextoAyuda = 1007;
const QString kTituloEliminar = QStringLiteral("Eliminar Declarante");
const QString kListaVacia = QStringLiteral("No existen Declarantes registrados ");

// The hourglass while an action works; it goes before any window or message shows.
struct RelojDeArena {
    RelojDeArena() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RelojDeArena() { soltar(); }
    // soltar lets a caller drop the hourglass before a message box appears while the object still
    // lives. activo makes the restore happen once, because Qt keeps override cursors on a stack
    // and each set needs exactly one restore, so the destructor does nothing after soltar.
    void soltar() {
        if (activo) QApplication::restoreOverrideCursor();
        activo = false;
    }
    bool activo = true;
};

} // namespace

frmListContrib::frmListContrib(Sesion& s, const Componente& c, QWidget* padre)
    : QDialog(padre), s_(s), c_(c) {
    setWindowTitle(QStringLiteral("Declarantes"));
    fijarContextoAyuda(this, kContextoAyuda);
    // By default the entry window runs modally, so every action that calls abrirEntrada re-reads
    // the list only after that window has closed.
    abrirEntrada = [](FrmContrib& f) { f.exec(); };

    auto* raiz = new QVBoxLayout(this);
    fraDeclarantes = new QGroupBox(QStringLiteral("Declarantes Registrados"));
    auto* l = new QVBoxLayout(fraDeclarantes);
    lblSeleccione = new QLabel(QStringLiteral("Seleccione el Declarante que desea actualizar :"));
    grdContribuyentes = new QTableView;
    lblSeleccione->setBuddy(grdContribuyentes);
    grdContribuyentes->setAccessibleName(lblSeleccione->text());
    dtaContribuyentes = new ModeloDeclarantes(s_, this);
    grdContribuyentes->setModel(dtaContribuyentes);
    grdContribuyentes->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdContribuyentes->setSelectionMode(QAbstractItemView::SingleSelection);
    grdContribuyentes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the buttons; the arrows move within the list.
    grdContribuyentes->setTabKeyNavigation(false);
    grdContribuyentes->setAlternatingRowColors(true);
    grdContribuyentes->verticalHeader()->setDefaultSectionSize(grdContribuyentes->fontMetrics().height() + 6);
    grdContribuyentes->verticalHeader()->hide();
    // The type number, the name parts and the entry kind ride along for the entry window.
    for (int col : {1, 4, 5, 6, 7, 8})
        grdContribuyentes->setColumnHidden(col, true);
    // Sizes are counted in widths of 'X' so they follow the font: column 0 gets 12 characters,
    // column 2 gets 13, and the grid asks for at least 70 characters by 18 lines.
    const int car = grdContribuyentes->fontMetrics().horizontalAdvance(u'X');
    grdContribuyentes->setColumnWidth(0, car * 12);
    grdContribuyentes->setColumnWidth(2, car * 13);
    grdContribuyentes->horizontalHeader()->setStretchLastSection(true);
    grdContribuyentes->setMinimumSize(car * 70, grdContribuyentes->fontMetrics().height() * 18);
    l->addWidget(lblSeleccione);
    l->addWidget(grdContribuyentes);
    raiz->addWidget(fraDeclarantes);

    auto* botones = new QHBoxLayout;
    // The texts follow the Accion values 0 to 4, so each button passes its own index to accion;
    // Mod8a11 is created last although it is laid out before Salir.
    const char* textos[] = {"&Nuevo", "&Modificar", "&Eliminar", "&Salir", "Mod. &RUC de 8 a 11"};
    for (int i = 0; i < 5; ++i) {
        cmdAccion[i] = new QPushButton(QString::fromUtf8(textos[i]));
        // No button is the window's default (Enter in the grid presses nothing), but Enter on a
        // focused button presses that button.
        cmdAccion[i]->setAutoDefault(false);
        cmdAccion[i]->installEventFilter(this);
        connect(cmdAccion[i], &QPushButton::clicked, this, [this, i] { accion(i); });
    }
    for (int i : {0, 1, 2, 4})
        botones->addWidget(cmdAccion[i]);
    botones->addStretch();
    botones->addWidget(cmdAccion[Salir]);
    raiz->addLayout(botones);
    QWidget::setTabOrder(cmdAccion[Eliminar], cmdAccion[Mod8a11]);
    QWidget::setTabOrder(cmdAccion[Mod8a11], cmdAccion[Salir]);

    grdContribuyentes->installEventFilter(this);
    connect(grdContribuyentes, &QTableView::doubleClicked, this, [this] { accion(Modificar); });
    releer();
}

bool frmListContrib::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(evento);
        // The list reads its rows as they are shown; Ctrl+End means the last declarant, so the
        // rest is read first and the grid then moves there as usual.
        if (objeto == grdContribuyentes && k->key() == Qt::Key_End &&
            (k->modifiers() & Qt::ControlModifier)) {
            RelojDeArena reloj;
            dtaContribuyentes->asegurarFila(std::numeric_limits<int>::max());
            return false;
        }
        // Return or keypad Enter with no other modifier is always eaten here, even on a disabled
        // button, and clicks the button when it is enabled. Shift+Enter and every other key reach
        // the button as usual.
        auto* boton = qobject_cast<QPushButton*>(objeto);
        if (boton && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (boton->isEnabled()) boton->click();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

int frmListContrib::filaActual() const {
    const QModelIndex i = grdContribuyentes->currentIndex();
    // With no current index the first row counts as current, and -1 comes back only for an empty
    // list.
    return i.isValid() ? i.row() : (dtaContribuyentes->rowCount() > 0 ? 0 : -1);
}

void frmListContrib::irAFila(int fila) {
    // asegurarFila runs before the clamp, so rowCount already reflects that request. For example,
    // fila 5 in a three-row list lands on row 2, and an empty list gives -1 and leaves the grid
    // alone.
    dtaContribuyentes->asegurarFila(fila);
    fila = qMin(fila, dtaContribuyentes->rowCount() - 1);
    if (fila < 0) return;
    const QModelIndex i = dtaContribuyentes->index(fila, 2);
    grdContribuyentes->setCurrentIndex(i);
    grdContribuyentes->scrollTo(i);
}

void frmListContrib::releer(int posicion) {
    RelojDeArena reloj;
    ErrorMotor e;
    dtaContribuyentes->cargar(&e);
    reloj.soltar();
    if (e) {
        errorTecnico(e);
        return;
    }
    // A posicion of 0 or below, including the -1 filaActual gives for an empty list, means the
    // first row. On a load error the current row stays as it was.
    irAFila(posicion > 0 ? posicion : 0);
}

bool frmListContrib::listaVacia() {
    if (dtaContribuyentes->rowCount() > 0) return false;
    s_.msg().error(windowTitle(), kListaVacia, this);
    return true;
}

void frmListContrib::errorTecnico(const ErrorMotor& e) {
    anotarErrorMotor(e);
    s_.msg().error(QStringLiteral("Error al Preparar Envío"), TextoErrorTecnico(e), this);
}

void frmListContrib::accion(int indice) {
    switch (indice) {
    case Nuevo: {
        s_.ModoRegistro = kContNuevo;
        // A new declarant starts from an empty row; afterwards the list reloads and returns to the
        // first row, not to the new entry.
        FrmContrib f(s_, c_, kContNuevo, {}, this);
        abrirEntrada(f);
        releer();
        break;
    }
    case Modificar:
        modificar(kContAbrir);
        break;
    case Mod8a11:
        modificar(kCont8a11);
        break;
    case Eliminar:
        eliminar();
        break;
    case Salir:
        salir();
        break;
    default:
        break;
    }
}

void frmListContrib::modificar(int modo) {
    // The row is taken before the window opens so the list can come back to it afterwards.
    // ModoRegistro is set even when the list turns out empty or the RUC check refuses.
    const int posicion = filaActual();
    s_.ModoRegistro = modo;
    if (listaVacia()) return;
    const FilaDeclarante fila = dtaContribuyentes->fila(posicion);
    // Only an 8-digit RUC can move to 11 digits; anything else opens nothing.
    if (modo == kCont8a11 && (fila.tipDoc != kTipoRuc || fila.docId.size() != 8)) return;
    {
        FrmContrib f(s_, c_, modo, fila, this);
        abrirEntrada(f);
    }
    releer(posicion);
}

void frmListContrib::eliminar() {
    // Only a user whose TipoUsuario is "0" may delete. The checks run in order: user, empty list,
    // then two questions that default to No. Any refusal leaves the data untouched.
    if (TipoUsuario(s_) != QLatin1String("0")) {
        s_.msg().error(
            kTituloEliminar,
            QStringLiteral("Solamente el Usuario Administrador puede Eliminar los datos de un Declarante"),
            this);
        return;
    }
    if (listaVacia()) return;
    s_.ModoRegistro = kContElimina;
    if (!s_.msg().preguntar(
            kTituloEliminar,
            QStringLiteral("¿Confirma que va a eliminar al Declarante y TODOS sus datos asociados?"), false,
            this))
        return;
    if (!s_.msg().preguntar(
            kTituloEliminar,
            QStringLiteral("Si Ud. elimina el declarante, también eliminará todos sus datos asociados \n"
                           "                        (padrones, declaraciones e históricos)\n"
                           "                    ¿Desea realmente eliminar al Declarante?"),
            false, this))
        return;
    // The row is read after both questions, from the current row or row 0. The document number is
    // trimmed, and the list reloads to the first row even when the deletion fails.
    const FilaDeclarante fila = dtaContribuyentes->fila(filaActual());
    ErrorMotor e;
    {
        RelojDeArena reloj;
        e = EliminarDeclarante(s_, fila.tipDoc, fila.docId.trimmed());
    }
    if (e) errorTecnico(e);
    releer();
}

void frmListContrib::salir() {
    // PrimeraVez is cleared once the database is closed, so a second call to salir does not close
    // it again.
    dtaContribuyentes->vaciar();
    if (s_.PrimeraVez) {
        s_.BaseDatos.cerrar();
        s_.PrimeraVez = false;
    }
    QDialog::reject();
}

// Closing the window is leaving the program, as "&Salir" is.
void frmListContrib::reject() {
    salir();
}

} // namespace kvt
