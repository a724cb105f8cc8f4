/*
 * Builds the picker dialog shared by the registered list (FrmContAbrir) and the sent list
 * (FrmContAbrirE), with its title and button text chosen from the session's ModoAccion. leer
 * reruns ConsultaRegistradas or ConsultaEnviadas into a ModeloDeclaraciones and restores a row.
 * accion either hands the chosen row to the AbrirDeclaracion callback (modes 1 and 4) or deletes
 * it after confirmation (mode 3); both paths reread the list. recordada_ carries a row across one
 * reread and orden_ holds the registered list's order. salir clears the status bar and the model
 * before closing.
 */
#include "FrmContAbrir.h"

#include "Ayuda.h"
#include "Comunes.h"
#include "Entrada.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace kvt {

namespace {

// Columns of each list.
enum ColRegistrada { rDoc, rNumero, rNombre, rPeriodo, rFormulario, rEstado, rRectifica, rTipDoc };
// Positions must match the SELECT of ConsultaEnviadas, as ColRegistrada matches
// ConsultaRegistradas; elegida reads values by these indices.
enum ColEnviada {
    eDoc,
    eNumero,
    eNombre,
    ePeriodo,
    eFormulario,
    eOrden,
    eFecha,
    eControl,
    eCorrel,
    eRectifica,
    eTipDoc
};

// The number of titles sets how many query columns the model keeps: 11 for the sent list and 8 for
// the registered one. The empty titles leave the state, rectifica and document-type columns
// without a heading.
QStringList titulos(bool enviada) {
    if (enviada)
        return {QStringLiteral("Doc"),
                QStringLiteral("Número"),
                QStringLiteral("Razón Social"),
                QStringLiteral("Periodo"),
                QStringLiteral("Formulario"),
                QStringLiteral("N. Orden"),
                QStringLiteral("Fecha Env."),
                QStringLiteral("Control"),
                QStringLiteral("Correl"),
                QStringLiteral("Rectifica"),
                QString()};
    return {QStringLiteral("Doc"),
            QStringLiteral("Número"),
            QStringLiteral("Razón Social"),
            QStringLiteral("Periodo"),
            QStringLiteral("Formulario"),
            QString(),
            QString(),
            QString()};
}

struct Textos {
    const char *accion, *etiqueta, *titulo;
};

// In the sent list, mode 3 deletes and any other mode shows. In the registered list, mode 1
// modifies, 3 deletes, 4 exports, and any other mode keeps the Modificar button with the update
// wording.
Textos textos(bool enviada, int modo) {
    if (enviada) {
        if (modo == 3)
            return {"&Eliminar",
                    "Seleccione la Declaración que desea eliminar :", "Eliminar Declaraciones Enviadas"};
        return {"&Mostrar", "Seleccione la Declaración que desea mostrar :", "Ver Declaración Enviada"};
    }
    switch (modo) {
    case 1:
        return {"&Modificar", "Seleccione la Declaración que desea modificar :", "Modificar Declaraciones"};
    case 3:
        return {"&Eliminar", "Seleccione la Declaración que desea eliminar :", "Eliminar Declaraciones"};
    case 4:
        return {"E&xportar", "Seleccione la Declaración que desea exportar :", "Exportar Declaraciones"};
    default:
        return {"&Modificar", "Seleccione la Declaración que desea actualizar :", "Actualizar Declaraciones"};
    }
}

} // namespace

SelectorDeclaraciones::SelectorDeclaraciones(Sesion& s, BarradeEstadoKVT* barra, QWidget* principal,
                                             AbrirDeclaracion abrir, bool enviada)
    : QDialog(principal), s_(s), barra_(barra), abrir_(std::move(abrir)), enviada_(enviada) {
    setObjectName(enviada ? QStringLiteral("FrmContAbrirE") : QStringLiteral("FrmContAbrir"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const Textos t = textos(enviada, s.ModoAccion);
    setWindowTitle(QString::fromUtf8(t.titulo));

    lblTitulo = new QLabel(QString::fromUtf8(t.etiqueta), this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    Frame1 = new QGroupBox(enviada ? QStringLiteral("Declaraciones Enviadas")
                                   : QStringLiteral("Declaraciones Registradas"),
                           this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    grdContrib = new QTableView(Frame1);
    grdContrib->setObjectName(QStringLiteral("grdContrib"));
    grdContrib->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdContrib->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdContrib->setSelectionMode(QAbstractItemView::SingleSelection);
    grdContrib->setTabKeyNavigation(false);
    grdContrib->setWordWrap(false);
    grdContrib->verticalHeader()->setDefaultSectionSize(20);
    grdContrib->verticalHeader()->hide();
    grdContrib->horizontalHeader()->setHighlightSections(false);
    grdContrib->setAccessibleName(Frame1->title());
    lblTitulo->setBuddy(grdContrib);
    auto* capaMarco = new QVBoxLayout(Frame1);
    capaMarco->setContentsMargins(6, 4, 6, 6);
    capaMarco->addWidget(grdContrib);

    for (int i = 0; i < 2; ++i) {
        CmdOpciones[i] = new QPushButton(this);
        CmdOpciones[i]->setObjectName(QStringLiteral("CmdOpciones%1").arg(i));
        CmdOpciones[i]->setAutoDefault(false);
        CmdOpciones[i]->setMinimumWidth(90);
    }
    CmdOpciones[0]->setText(QString::fromUtf8(t.accion));
    CmdOpciones[1]->setText(QStringLiteral("&Salir"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdOpciones[0]);
    botones->addWidget(CmdOpciones[1]);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(lblTitulo);
    capa->addWidget(Frame1, 1);
    capa->addLayout(botones);

    modelo_ = new ModeloDeclaraciones(titulos(enviada), this);
    // The registered list draws ESTADO as a picture; the sent list shows FEC_ENV as a dd/MM/yyyy
    // date.
    if (!enviada) modelo_->fijarColumnaEstado(rEstado);
    if (enviada) modelo_->fijarColumnaFecha(eFecha);
    grdContrib->setModel(modelo_);
    auto* cab = grdContrib->horizontalHeader();
    cab->setMinimumSectionSize(20);
    if (enviada) {
        grdContrib->setColumnHidden(eTipDoc, true);
        // Modes 1 and 3 also hide the sending number column in the sent list.
        if (s.ModoAccion == 1 || s.ModoAccion == 3) grdContrib->setColumnHidden(eCorrel, true);
    } else {
        grdContrib->setColumnHidden(rRectifica, true);
        grdContrib->setColumnHidden(rTipDoc, true);
        cab->setSectionsClickable(true);
        // Only the Doc, Número and Razón Social headings reorder the list; other headings return
        // without rereading. Setting recordada_ to 0 puts the selection on the first row after the
        // reread.
        connect(cab, &QHeaderView::sectionClicked, this, [this](int columna) {
            switch (columna) {
            case rDoc:
                orden_ = OrdenRegistradas::TipoDoc;
                break;
            case rNumero:
                orden_ = OrdenRegistradas::Numero;
                break;
            case rNombre:
                orden_ = OrdenRegistradas::Nombre;
                break;
            default:
                return;
            }
            recordada_ = 0;
            leer();
        });
        // Only the registered list filters its own key presses; both lists filter viewport resizes
        // so the columns are refitted.
        grdContrib->installEventFilter(this);
    }
    cab->setStretchLastSection(false);
    grdContrib->viewport()->installEventFilter(this);

    connect(grdContrib->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) { alCambiarFila(actual.row()); });
    connect(grdContrib, &QTableView::doubleClicked, this, [this] { accion(); });
    connect(CmdOpciones[0], &QPushButton::clicked, this, [this] { accion(); });
    connect(CmdOpciones[1], &QPushButton::clicked, this, [this] { salir(); });
    setTabOrder(grdContrib, CmdOpciones[0]);
    setTabOrder(CmdOpciones[0], CmdOpciones[1]);
    // The buttons are no default ones: Enter presses the one the user stands on; in the list it
    // keeps acting on the row.
    EntradaDialogo::dejarEnter(grdContrib);
    EntradaDialogo::aplicar(this, nullptr, grdContrib);

    // Showing and exporting a declaration need the part of the program that does it; without it only
    // deleting is offered.
    if ((s.ModoAccion == 1 || s.ModoAccion == 4) && !abrir_) CmdOpciones[0]->setEnabled(false);
    fijarContextoAyuda(this, enviada ? 1013 : 1012);
    // Gives 613 (sent) or 517 (registered) by 302 pixels.
    resize((enviada ? 9195 : 7755) / 15, 4530 / 15);
    CentrarFormulario(principal, this);
    // The first load happens here, before the dialog is shown.
    leer();
}

void SelectorDeclaraciones::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The sent list has many columns: where the platform's font is wider than the one the sizes were
    // made for, the picker grows so that every column shows, as far as the screen allows.
    if (!medido_) {
        medido_ = true;
        // `falta` is how many pixels the columns need beyond the viewport. The width grows by
        // `falta`, capped at the screen's available width less 20 but never below the current
        // width. For example, width 613, `falta` 150 and 1366 available give 763.
        const int falta = ajustarColumnas() - grdContrib->viewport()->width();
        if (falta > 0) {
            const QScreen* pantalla = screen();
            // Without a screen, the cap equals the wanted width, so the dialog grows by the whole
            // `falta`.
            const int maximo = pantalla ? pantalla->availableGeometry().width() - 20 : width() + falta;
            resize(qMin(width() + falta, qMax(width(), maximo)), height());
            CentrarFormulario(parentWidget(), this);
            if (pantalla) {
                const QRect r = pantalla->availableGeometry();
                // Keeps the frame's left edge between the screen's left and the point where its
                // right edge meets the screen's right; qMax stops these bounds from crossing when
                // the dialog is wider than the screen.
                move(qBound(r.left(), x(), qMax(r.left(), r.right() - frameGeometry().width())), y());
            }
        }
    }
    if (grdContrib->isEnabled())
        grdContrib->setFocus();
    else
        CmdOpciones[1]->setFocus();
}

// Returns -1 when there is no current index, or when the current index lies past the rows now
// loaded.
int SelectorDeclaraciones::filaActual() const {
    const int f = grdContrib->currentIndex().row();
    return f >= 0 && f < modelo_->rowCount() ? f : -1;
}

// With no current row, only `enviada` is set and every other field keeps its default.
DeclaracionElegida SelectorDeclaraciones::elegida() const {
    DeclaracionElegida d;
    d.enviada = enviada_;
    const int f = filaActual();
    if (f < 0) return d;
    // The first five columns have the same positions in both lists, so the registered indices
    // serve the sent list too.
    d.numDoc = modelo_->valor(f, rNumero).toString();
    d.periodo = modelo_->valor(f, rPeriodo).toString();
    d.formulario = modelo_->valor(f, rFormulario).toString();
    if (enviada_) {
        d.tipoDoc = modelo_->valor(f, eTipDoc).toInt();
        d.norden = modelo_->valor(f, eOrden).toString();
        d.control = modelo_->valor(f, eControl).toString();
        d.correl = modelo_->valor(f, eCorrel).toString();
    } else {
        d.tipoDoc = modelo_->valor(f, rTipDoc).toInt();
    }
    return d;
}

void SelectorDeclaraciones::leer() {
    // The row to restore is recordada_ when set, otherwise the current row; recordada_ is cleared
    // so it applies once. The clamp keeps it in range: deleting the last of 5 rows, with row 4
    // current, selects row 3.
    const int antes = recordada_ >= 0 ? recordada_ : filaActual();
    recordada_ = -1;
    const ErrorMotor e =
        modelo_->cargar(s_, enviada_ ? ConsultaEnviadas(s_) : ConsultaRegistradas(s_, orden_));
    const int n = modelo_->rowCount();
    grdContrib->setEnabled(n > 0);
    if (n > 0) {
        const int fila = qBound(0, antes, n - 1);
        grdContrib->setCurrentIndex(modelo_->index(fila, rNumero));
        grdContrib->selectRow(fila);
        grdContrib->scrollTo(modelo_->index(fila, rNumero));
    }
    ajustarColumnas();
    grdContrib->viewport()->update();
    // After a failed load the model is empty and the grid disabled; the error is reported once the
    // grid is refreshed.
    if (e) mostrarError(e);
}

void SelectorDeclaraciones::alCambiarFila(int fila) {
    // Skipped while the dialog is disabled, as during entregarElegida, and when there is no row.
    if (!barra_ || !isEnabled() || fila < 0) return;
    barra_->setNumdoc(modelo_->valor(fila, rNumero).toString());
    barra_->setRazonsocial(modelo_->valor(fila, rNombre).toString());
    barra_->setFormulario(s_.NumeroFormulario);
    barra_->setPeriodo_ejercicio(modelo_->valor(fila, rPeriodo).toString());
}

// Copies the sent row's order number, control and correl into the session; with no row, the
// session receives empty strings. The registered list leaves the session as it is.
void SelectorDeclaraciones::fijarEnviada() {
    if (!enviada_) return;
    const DeclaracionElegida d = elegida();
    s_.NumeroOrden = d.norden;
    s_.NumeroControl = d.control;
    s_.CorrelEnviada = d.correl;
}

void SelectorDeclaraciones::accion() {
    fijarEnviada();
    // fijarEnviada has already run, so the session holds the current row's values even when
    // nothing else follows.
    if (!CmdOpciones[0]->isEnabled() || filaActual() < 0) return;
    if (s_.ModoAccion == 1 || s_.ModoAccion == 4)
        entregarElegida();
    else if (s_.ModoAccion == 3)
        eliminar();
}

void SelectorDeclaraciones::entregarElegida() {
    if (!abrir_) return;
    // The dialog stays disabled while the callback runs, which also stops alCambiarFila from
    // touching the status bar.
    setEnabled(false);
    // The hourglass lasts while the form loads (or the export reads the declaration): it goes when
    // the next window's own event loop starts.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // `puesto` is shared by the zero-delay timer and the direct call after abrir_ returns.
    // Whichever runs first restores the cursor, and the other does nothing.
    auto puesto = std::make_shared<bool>(true);
    auto quitar = [puesto] {
        if (*puesto) QApplication::restoreOverrideCursor();
        *puesto = false;
    };
    QTimer::singleShot(0, this, quitar);
    // The row is remembered before the call, so the reread afterwards returns to it even if the
    // list changed meanwhile.
    recordada_ = filaActual();
    const DeclaracionElegida d = elegida();
    abrir_(this, d);
    quitar();
    setEnabled(true);
    leer();
}

void SelectorDeclaraciones::eliminar() {
    const DeclaracionElegida d = elegida();
    // A refusal returns with nothing deleted and the list not reread.
    if (!s_.msg().preguntar(windowTitle(),
                            QString::fromUtf8("¿Confirma que va a eliminar la declaración seleccionada?"),
                            false, this))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ErrorMotor e = EliminarDeclaracion(s_, d);
    QApplication::restoreOverrideCursor();
    if (e) mostrarError(e);
    // Rereads the list whether the deletion failed or not, so the grid shows what the database now
    // holds.
    leer();
}

void SelectorDeclaraciones::mostrarError(const ErrorMotor& e) {
    // Pops every stacked override cursor, so the message is never shown under the hourglass.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    s_.msg().mostrar(QStringLiteral("Error"), textoErrorMotor(e), Icono::Ninguno,
                     Botones::Aceptar, Respuesta::Aceptar, this);
}

void SelectorDeclaraciones::salir() {
    fijarEnviada();
    // Clears the row's number, name and period from the status bar, but keeps the form number.
    if (barra_) {
        barra_->setNumdoc(QString());
        barra_->setRazonsocial(QString());
        barra_->setPeriodo_ejercicio(QString());
        barra_->setFormulario(s_.NumeroFormulario);
    }
    // Detaches the model from the grid and empties it before the dialog closes.
    grdContrib->setModel(nullptr);
    modelo_->vaciar();
    done(QDialog::Rejected);
}

void SelectorDeclaraciones::reject() {
    // The title bar's close and Escape leave the way "&Salir" does.
    salir();
}

// Gives each visible column except the name the width of its heading plus 12 or its widest shown
// value plus 10, with at least 24 for the state picture. Returns what all columns need with the
// name at its minimum of 12 'M' widths. With a 500-pixel viewport, 300 used and a 10-pixel M, the
// name gets 200 and the result is 420.
int SelectorDeclaraciones::ajustarColumnas() {
    // Each column as wide as its heading and its widest value; the name takes what is left, and the
    // list scrolls sideways only when even a short name would not fit.
    const QFontMetrics fm(grdContrib->font());
    const QFontMetrics fmCab(grdContrib->horizontalHeader()->font());
    int usado = 0;
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        if (c == rNombre || grdContrib->isColumnHidden(c)) continue;
        int ancho = fmCab.horizontalAdvance(modelo_->headerData(c, Qt::Horizontal).toString()) + 12;
        if (!enviada_ && c == rEstado) ancho = qMax(ancho, 24);
        for (int f = 0; f < modelo_->rowCount(); ++f)
            ancho = qMax(ancho, fm.horizontalAdvance(modelo_->index(f, c).data().toString()) + 10);
        grdContrib->setColumnWidth(c, ancho);
        usado += ancho;
    }
    const int nombreMinimo = fm.horizontalAdvance(QLatin1Char('M')) * 12;
    grdContrib->setColumnWidth(rNombre, qMax(nombreMinimo, grdContrib->viewport()->width() - usado));
    return usado + nombreMinimo;
}

bool SelectorDeclaraciones::eventFilter(QObject* o, QEvent* e) {
    // Any viewport resize refits the columns, so the name column keeps taking up the space left.
    if (o == grdContrib->viewport() && e->type() == QEvent::Resize) ajustarColumnas();
    // The registered list acts on Enter and takes no typed characters (no search by first letter).
    if (o == grdContrib && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            accion();
            return true;
        }
        // Tab and Backtab carry text but pass through, so focus can still leave the list.
        if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab && !k->text().isEmpty() &&
            k->text().at(0).isPrint())
            return true;
    }
    return QDialog::eventFilter(o, e);
}

// The registered-declarations picker.
FrmContAbrir::FrmContAbrir(Sesion& s, BarradeEstadoKVT* barra, QWidget* principal, AbrirDeclaracion abrir)
    : SelectorDeclaraciones(s, barra, principal, std::move(abrir), false) {}

// The sent-declarations picker.
FrmContAbrirE::FrmContAbrirE(Sesion& s, BarradeEstadoKVT* barra, QWidget* principal, AbrirDeclaracion abrir)
    : SelectorDeclaraciones(s, barra, principal, std::move(abrir), true) {}

} // namespace kvt
