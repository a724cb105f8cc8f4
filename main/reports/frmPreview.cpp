/*
 * Shows a report file's page surfaces on screen and lets the user leaf through them, zoom, print
 * or save them as PDF. SuperficiePagina is a widget sized to a whole surface at the current scale;
 * it paints whichever surface of paginas_ frmPreview points it at. frmPreview puts that widget in
 * a scroll area above a tool bar. pDesencripta opens the file and reads only the surface on view,
 * then indexarResto keeps calling indexar(20) from the event loop until the file is indexed,
 * refreshing the page label and emitting totalHojasConocido. The zoom state is ajuste_ plus
 * zoomFijo_; aplicarZoom turns it into the widget's scale and keeps the zoom list in step.
 */
#include "frmPreview.h"

#include "Ayuda.h"
#include "Sesion.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <array>
#include <new>

namespace kvt {

namespace {

// 1440 twips per inch divided by 96 pixels per inch gives 15.
constexpr int kTwipsPorPixel = 15; // the screen at 96 dots per inch

// Rounds to the nearest pixel: 9510 twips gives (9510 + 7) / 15 = 634 px.
int px(int twips) {
    return (twips + kTwipsPorPixel / 2) / kTwipsPorPixel;
}

// The fixed zooms, in the order the zoom keys step through them.
constexpr std::array<double, 11> kZooms = {0.25, 0.33, 0.5, 0.67, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
// Entries of the zoom list before the fixed zooms.
constexpr int kAjusteAncho = 0, kAjustePagina = 1, kPrimerFijo = 2;

} // namespace

SuperficiePagina::SuperficiePagina(QWidget* padre) : QWidget(padre) {
    // paintEvent fills its whole rectangle, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    fijarEscala(1.0 / kTwipsPorPixel);
}

void SuperficiePagina::mostrar(PaginasReporte* paginas, int superficie) {
    paginas_ = paginas;
    superficie_ = superficie;
    update();
}

void SuperficiePagina::fijarEscala(double escala) {
    escala_ = escala;
    // The widget takes the size of the whole surface at this scale, at least 1 px each way, so the
    // scroll area can scroll over it.
    resize(qMax(1, qRound(kAnchoSuperficie * escala)), qMax(1, qRound(kAltoSuperficie * escala)));
    update();
}

void SuperficiePagina::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Uses the report's background when pages are set, otherwise the default background of an
    // empty PaginasPrevia.
    p.fillRect(rect(), paginas_ ? paginas_->fondo() : PaginasPrevia().fondo);
    // A missing surface shows only the background.
    if (!paginas_ || !paginas_->existe(superficie_)) return;
    p.setRenderHint(QPainter::TextAntialiasing);
    DibujarPagina(p, paginas_->superficie(superficie_), escala_);
}

frmPreview::frmPreview(Sesion& s, const QString& archivo, QWidget* padre)
    // A window rather than a dialog frame, so that the desktop offers to maximise it; still modal.
    : QDialog(padre, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint),
      s_(s), sRut_(archivo) {
    paginas_.vaciar();
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Presentación Preliminar"));
    setModal(true);
    setSizeGripEnabled(true);
    fijarContextoAyuda(this, s_.EsEnviada ? 1013 : 1012);

    picFondo = new QScrollArea(this);
    picFondo->setObjectName(QStringLiteral("picFondo"));
    picFondo->setFrameShape(QFrame::NoFrame);
    picFondo->setAlignment(Qt::AlignCenter);
    // The page widget keeps its own scaled size: scroll bars appear when it is larger than the
    // view, and the alignment centres it when it is smaller.
    picFondo->setWidgetResizable(false);
    picFondo->setBackgroundRole(QPalette::Base);
    QPalette blanco = picFondo->palette();
    blanco.setColor(QPalette::Base, Qt::white);
    picFondo->setPalette(blanco);
    // Created without a parent; setWidget puts it under the scroll area.
    picPrevia = new SuperficiePagina(nullptr);
    picPrevia->setObjectName(QStringLiteral("picPrevia"));
    picPrevia->mostrar(&paginas_, 0);
    picFondo->setWidget(picPrevia);
    vsbPic = picFondo->verticalScrollBar();
    vsbPic->setObjectName(QStringLiteral("vsbPic"));
    HScroll1 = picFondo->horizontalScrollBar();
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    // Resize events of the scroll area refit the fit zooms; wheel events reach the viewport, where
    // Ctrl+wheel zooms.
    picFondo->installEventFilter(this);
    picFondo->viewport()->installEventFilter(this);

    tlbPrevia = new QToolBar(this);
    tlbPrevia->setObjectName(QStringLiteral("tlbPrevia"));
    tlbPrevia->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tlbPrevia->setIconSize(QSize(16, 16));
    QStyle* st = style();
    // A hidden, disabled placeholder, so that the visible actions take indexes 2 to 5; Botones[0]
    // stays null.
    Botones[1] = tlbPrevia->addAction(QString()); // has no action
    Botones[1]->setEnabled(false);
    Botones[1]->setVisible(false);
    Botones[2] = tlbPrevia->addAction(st->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Pag Anterior"));
    Botones[3] = tlbPrevia->addAction(st->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Pag Sgt"));
    Botones[4] = tlbPrevia->addAction(QIcon::fromTheme(QStringLiteral("document-print"),
                                                       st->standardIcon(QStyle::SP_FileDialogDetailedView)),
                                      QStringLiteral("Imprimir"));
    accGuardarPdf = tlbPrevia->addAction(QIcon::fromTheme(QStringLiteral("document-save-as"),
                                                          st->standardIcon(QStyle::SP_DialogSaveButton)),
                                         QStringLiteral("Guardar PDF"));
    accGuardarPdf->setObjectName(QStringLiteral("accGuardarPdf"));
    Botones[5] =
        tlbPrevia->addAction(st->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Salir"));
    Botones[2]->setShortcut(QKeySequence(Qt::Key_PageUp));
    Botones[3]->setShortcut(QKeySequence(Qt::Key_PageDown));
    Botones[2]->setToolTip(QStringLiteral("Página anterior (RePág)"));
    Botones[3]->setToolTip(QStringLiteral("Página siguiente (AvPág)"));

    tlbPrevia->addSeparator();
    lblPagina = new QLabel(tlbPrevia);
    lblPagina->setObjectName(QStringLiteral("lblPagina"));
    lblPagina->setContentsMargins(6, 0, 6, 0);
    // Room for long reports from the start, so the bar does not shift as the count grows.
    lblPagina->setMinimumWidth(lblPagina->fontMetrics().horizontalAdvance(QStringLiteral("Página 0000 de 0000")) + 12);
    tlbPrevia->addWidget(lblPagina);
    auto* relleno = new QWidget(tlbPrevia);
    relleno->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tlbPrevia->addWidget(relleno);
    cboZoom = new QComboBox(tlbPrevia);
    cboZoom->setObjectName(QStringLiteral("cboZoom"));
    cboZoom->setAccessibleName(QStringLiteral("Zoom"));
    cboZoom->setToolTip(QStringLiteral("Zoom (Ctrl + rueda, Ctrl++, Ctrl+-)"));
    cboZoom->setFocusPolicy(Qt::ClickFocus);
    cboZoom->addItem(QStringLiteral("Ajustar al ancho"));
    cboZoom->addItem(QStringLiteral("Página completa"));
    for (double z : kZooms)
        cboZoom->addItem(QStringLiteral("%1 %").arg(qRound(z * 100)), z);
    tlbPrevia->addWidget(cboZoom);
    // Entries 0 and 1 are the fit modes; every later entry is a fixed zoom read from its item
    // data.
    connect(cboZoom, &QComboBox::activated, this, [this](int i) {
        if (i == kAjusteAncho)
            fijarZoom(Ajuste::Ancho);
        else if (i == kAjustePagina)
            fijarZoom(Ajuste::Pagina);
        else
            fijarZoom(Ajuste::Fijo, cboZoom->itemData(i).toDouble());
    });

    // Keys that act wherever the focus stands in the window.
    auto atajo = [this](std::initializer_list<QKeySequence> teclas, auto accion) {
        // Each action is added to the dialog itself, so its shortcut works while the window is
        // active.
        auto* a = new QAction(this);
        a->setShortcuts(QList<QKeySequence>(teclas));
        connect(a, &QAction::triggered, this, accion);
        addAction(a);
        return a;
    };
    accPrimera = atajo({QKeySequence(Qt::Key_Home)}, [this] { pMostrar(0); });
    // -3 selects the last surface, which goes through paginas_.total().
    accUltima = atajo({QKeySequence(Qt::Key_End)}, [this] { pMostrar(-3); });
    accAcercar = atajo({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}, [this] { pasoZoom(+1); });
    accAlejar = atajo({QKeySequence::ZoomOut}, [this] { pasoZoom(-1); });
    accZoomReal = atajo({QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { fijarZoom(Ajuste::Fijo, 1.0); });

    connect(Botones[2], &QAction::triggered, this, [this] { pMostrar(-2); });
    connect(Botones[3], &QAction::triggered, this, [this] { pMostrar(-1); });
    // "IMPRIMIR" is not "PresPrevia", so pDesencripta prints the file instead of reading it.
    connect(Botones[4], &QAction::triggered, this, [this] {
        sObject_ = QStringLiteral("IMPRIMIR");
        pDesencripta(sRut_, QStringLiteral("IMPRIMIR"));
    });
    // The PDF covers the session's active page range, the same range the preview reads.
    connect(accGuardarPdf, &QAction::triggered, this, [this] { GuardarReportePdf(s_, sRut_, rango(), this); });
    connect(Botones[5], &QAction::triggered, this, &QDialog::reject);

    auto* capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    capas->addWidget(picFondo, 1);
    capas->addWidget(tlbPrevia);

    // The size and place the window always opened at; from there it can be enlarged or maximised.
    // A little wider where the tool bar needs it, so that every control of it shows.
    capas->activate();
    // Adds up the visible tool-bar widgets with their spacing, leaving out the expanding filler,
    // whose size hint says nothing about the room it needs.
    int ancho = 0;
    for (QAction* a : tlbPrevia->actions())
        if (QWidget* w = tlbPrevia->widgetForAction(a); w && a->isVisible() && w != relleno)
            ancho += w->sizeHint().width() + tlbPrevia->layout()->spacing();
    // At least 634 × 384 px (9510 × 5760 twips).
    resize(qMax(px(9510), ancho + 2 * tlbPrevia->layout()->contentsMargins().left() + 48), px(5760));
    // 300 × 200 px.
    setMinimumSize(px(4500), px(3000));
    if (const QScreen* pantalla = padre ? padre->screen() : QApplication::primaryScreen())
        move(pantalla->availableGeometry().topLeft() + QPoint(px(75), px(915)));
    // Opens at 100 %; actualizarEstado disables page stepping while nothing is loaded.
    fijarZoom(Ajuste::Fijo, 1.0);
    actualizarEstado();
}

RangoPaginas frmPreview::rango() const {
    return {s_.RangoActivo, s_.PaginaDesde, s_.PaginaHasta};
}

void frmPreview::pDesencripta(const QString& sNombreArchivo, const QString& sTipo) {
    // Any type other than "PresPrevia" prints, with the wait cursor for the length of the call.
    if (sTipo != QLatin1String("PresPrevia")) {
        sObject_ = QStringLiteral("IMPRIMIR");
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ImprimirReporte(s_, sNombreArchivo, rango(), this);
        QApplication::restoreOverrideCursor();
        return;
    }
    // An empty path means the file was not found in the report folder.
    const QString ruta = ArchivoReporteExistente(s_, sNombreArchivo);
    if (ruta.isEmpty()) {
        s_.msg().error(QStringLiteral("Error al Imprimir"),
                       QStringLiteral("Archivo Físico del Reporte no Existe"), this);
        return;
    }
    try {
        // Only the first surface is read now; the rest of the file is indexed once it shows.
        if (!paginas_.abrir(ruta, rango())) {
            s_.msg().error(QStringLiteral("Error al Imprimir"),
                           QStringLiteral("Archivo Físico del Reporte no Existe"), this);
            return;
        }
        // A repeated call can leave iNroHoja_ beyond the surfaces of the new file; it steps down
        // to the last one that exists, or to 0.
        while (iNroHoja_ > 0 && !paginas_.existe(iNroHoja_))
            --iNroHoja_;
        // Asks for the surface on view now, so that reading it happens inside this try block.
        paginas_.superficie(iNroHoja_);
    } catch (const std::bad_alloc&) {
        // Whatever was read before the failure is dropped; the window opens on an empty page.
        paginas_.vaciar();
        iNroHoja_ = 0;
        s_.msg().error(
            QStringLiteral("Error"),
            QStringLiteral("Error tecnico:  7\nMemoria insuficiente\nIntente nuevamente por favor."), this);
    }
    // Also runs after a memory failure, pointing the widget at the emptied pages.
    picPrevia->mostrar(&paginas_, iNroHoja_);
    actualizarEstado();
    // The rest of the file is indexed only once the event loop runs, which for MuestraReporte
    // means inside exec, with the window already on screen.
    QTimer::singleShot(0, this, &frmPreview::indexarResto);
}

void frmPreview::indexarResto() {
    try {
        // A slice at a time, so that the window keeps answering while a long report is counted.
        if (!paginas_.indexar(20)) {
            QTimer::singleShot(0, this, &frmPreview::indexarResto);
            return;
        }
    } catch (const std::bad_alloc&) {
        // After this failure nothing is queued again, so totalHojasConocido is not emitted.
        return; // the pages found so far stay; leafing on reads what it needs
    }
    picPrevia->update(); // a colour tag further down the file changes the background
    actualizarEstado();
    // Emitted once, when indexar reports the file done.
    emit totalHojasConocido(paginas_.conocidas());
}

void frmPreview::pMostrar(int nroHoja) {
    // Codes other than 0, -1, -2 and -3 leave the surface as it is but still redraw and refresh
    // the controls.
    if (nroHoja == 0) {
        iNroHoja_ = 0;
    } else if (nroHoja == -2) {
        if (iNroHoja_ > 0) --iNroHoja_;
    } else if (nroHoja == -1) {
        if (paginas_.existe(iNroHoja_ + 1)) ++iNroHoja_;
    } else if (nroHoja == -3) {
        // An empty report gives total 0, and qMax keeps the surface at 0.
        iNroHoja_ = qMax(0, paginas_.total() - 1);
    }
    picPrevia->mostrar(&paginas_, iNroHoja_);
    // A page always shows from its top; the horizontal place stays.
    vsbPic->setValue(0);
    actualizarEstado();
}

void frmPreview::actualizarEstado() {
    Botones[2]->setEnabled(iNroHoja_ > 0);
    // Next is enabled only while the following surface is known to exist.
    Botones[3]->setEnabled(paginas_.existe(iNroHoja_ + 1));
    // The report's own page numbers, as its page headers print them, also for a range.
    const int pagina = paginas_.paginaDeSuperficie(iNroHoja_) + 1;
    // While indexing goes on, only "Página n" is shown. After it, N is never below n: page 5 with
    // paginasArchivo 3 reads "Página 5 de 5".
    lblPagina->setText(paginas_.completo()
                           ? QStringLiteral("Página %1 de %2").arg(pagina).arg(qMax(pagina, paginas_.paginasArchivo()))
                           : QStringLiteral("Página %1").arg(pagina));
}

double frmPreview::zoom() const {
    // The inverse of the scale: 1/15 × 15 = 1.0.
    return picPrevia->escala() * kTwipsPorPixel;
}

void frmPreview::fijarZoom(Ajuste ajuste, double zoom) {
    ajuste_ = ajuste;
    // Clamped to the listed range: 5.0 becomes 4.0. The fit modes keep the last fixed zoom for a
    // later return to Fijo.
    if (ajuste == Ajuste::Fijo) zoomFijo_ = qBound(kZooms.front(), zoom, kZooms.back());
    aplicarZoom();
}

void frmPreview::pasoZoom(int sentido) {
    // Steps from the zoom shown, which may come from a fit mode: at 0.62, up gives 0.67 and down
    // gives 0.5. The 0.001 margin makes 0.5 step up to 0.67 rather than to itself. Past either end
    // nothing is found and the zoom stays.
    const double actual = zoom();
    double nuevo = actual;
    if (sentido > 0) {
        for (double z : kZooms)
            if (z > actual + 0.001) {
                nuevo = z;
                break;
            }
    } else {
        for (auto i = kZooms.rbegin(); i != kZooms.rend(); ++i)
            if (*i < actual - 0.001) {
                nuevo = *i;
                break;
            }
    }
    fijarZoom(Ajuste::Fijo, nuevo);
}

void frmPreview::aplicarZoom() {
    // The room the view offers without scroll bars; a page fitted to the width leaves room for the
    // vertical bar it will need.
    const QSize sitio = picFondo->maximumViewportSize();
    double escala = zoomFijo_ / kTwipsPorPixel;
    if (ajuste_ == Ajuste::Ancho) {
        // If the page fitted to the width overflows the height, a vertical bar will appear, so its
        // width is taken off.
        escala = double(sitio.width()) / kAnchoSuperficie;
        if (kAltoSuperficie * escala > sitio.height())
            escala = double(sitio.width() - vsbPic->sizeHint().width()) / kAnchoSuperficie;
    } else if (ajuste_ == Ajuste::Pagina) {
        // Page fit takes the smaller ratio, so both sides fit.
        escala = qMin(double(sitio.width()) / kAnchoSuperficie, double(sitio.height()) / kAltoSuperficie);
    }
    // A floor of 5 %, so a view narrower than the scroll bar cannot give a zero or negative scale.
    escala = qMax(escala, 0.05 / kTwipsPorPixel);
    if (!qFuzzyCompare(escala, picPrevia->escala())) {
        // The point at the middle of the view stays in the middle; a view at the top or the left
        // edge of the page stays there (the page's header is what one reads first).
        const bool arriba = vsbPic->value() == 0, izquierda = HScroll1->value() == 0;
        // The fraction of the page at the view's centre, taken before resizing. With scroll 100,
        // view 400 and page 1000 the fraction is 0.3; on a 2000 px page the new scroll is 0.3 ×
        // 2000 − 200 = 400.
        const double mx = (HScroll1->value() + picFondo->viewport()->width() / 2.0) / picPrevia->width();
        const double my = (vsbPic->value() + picFondo->viewport()->height() / 2.0) / picPrevia->height();
        picPrevia->fijarEscala(escala);
        HScroll1->setValue(izquierda ? 0 : qRound(mx * picPrevia->width() - picFondo->viewport()->width() / 2.0));
        vsbPic->setValue(arriba ? 0 : qRound(my * picPrevia->height() - picFondo->viewport()->height() / 2.0));
    }
    // Signals stay blocked while the list is made to match the zoom.
    const QSignalBlocker b(cboZoom);
    if (ajuste_ == Ajuste::Ancho) {
        cboZoom->setCurrentIndex(kAjusteAncho);
    } else if (ajuste_ == Ajuste::Pagina) {
        cboZoom->setCurrentIndex(kAjustePagina);
    } else {
        // When no fixed entry matches zoomFijo_, the list keeps its previous selection.
        for (int i = kPrimerFijo; i < cboZoom->count(); ++i)
            if (qFuzzyCompare(cboZoom->itemData(i).toDouble(), zoomFijo_)) cboZoom->setCurrentIndex(i);
    }
}

bool frmPreview::eventFilter(QObject* o, QEvent* e) {
    // A resize changes the zoom only in the fit modes; a fixed zoom keeps its scale.
    if (o == picFondo && e->type() == QEvent::Resize && ajuste_ != Ajuste::Fijo) {
        aplicarZoom();
    } else if (o == picFondo->viewport() && e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        // Ctrl+wheel is consumed even without vertical motion; a plain wheel goes on to scroll the
        // view.
        if (w->modifiers() & Qt::ControlModifier) {
            if (const int d = w->angleDelta().y()) pasoZoom(d > 0 ? +1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

QImage frmPreview::imagenActual() {
    // Drawn at 100 %, whatever the zoom on screen.
    return ImagenSuperficie(paginas_, iNroHoja_);
}

void MuestraReporte(Sesion& s, const QString& sNombreArchivo, const QString& sTipo, QWidget* padre) {
    // The window lives only for this call. "Vprevia" reads the file, shows the first page and runs
    // modally; any other type prints without showing the window.
    frmPreview f(s, sNombreArchivo, padre);
    if (sTipo == QLatin1String("Vprevia")) {
        f.pDesencripta(sNombreArchivo, QStringLiteral("PresPrevia"));
        f.pMostrar(0);
        f.exec();
    } else {
        f.pDesencripta(sNombreArchivo, sTipo);
    }
}

} // namespace kvt
