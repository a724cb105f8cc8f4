#include "frmPreview.h"

#include "Ayuda.h"
#include "Sesion.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <new>

namespace kvt {

namespace {

constexpr int kTwipsPorPixel = 15; // the screen at 96 dots per inch

int px(int twips) {
    return (twips + kTwipsPorPixel / 2) / kTwipsPorPixel;
}

} // namespace

SuperficiePagina::SuperficiePagina(QWidget* padre) : QWidget(padre) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(px(kAnchoSuperficie), px(kAltoSuperficie));
}

void SuperficiePagina::mostrar(PaginasReporte* paginas, int superficie) {
    paginas_ = paginas;
    superficie_ = superficie;
    update();
}

void SuperficiePagina::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), paginas_ ? paginas_->fondo() : PaginasPrevia().fondo);
    if (!paginas_ || !paginas_->existe(superficie_)) return;
    p.setRenderHint(QPainter::TextAntialiasing);
    DibujarPagina(p, paginas_->superficie(superficie_), 1.0 / kTwipsPorPixel);
}

frmPreview::frmPreview(Sesion& s, const QString& archivo, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), s_(s), sRut_(archivo) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Presentación Preliminar"));
    setFixedSize(px(9510), px(5760));
    move(px(75), px(915));
    setModal(true);
    fijarContextoAyuda(this, s_.EsEnviada ? 1013 : 1012);

    picFondo = new QWidget(this);
    picFondo->setObjectName(QStringLiteral("picFondo"));
    picFondo->setGeometry(0, 0, px(12015), px(5325));
    picFondo->setAutoFillBackground(true);
    QPalette blanco = picFondo->palette();
    blanco.setColor(QPalette::Window, Qt::white);
    picFondo->setPalette(blanco);

    picPrevia = new SuperficiePagina(picFondo);
    picPrevia->setObjectName(QStringLiteral("picPrevia"));
    picPrevia->mostrar(&paginas_, 0);

    auto barra = [this](Qt::Orientation o, const char* nombre, QRect g, int maximo, int paso) {
        auto* b = new QScrollBar(o, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setGeometry(g);
        b->setRange(0, maximo);
        b->setSingleStep(paso);
        b->setPageStep(paso);
        return b;
    };
    vsbPic[0] = barra(Qt::Vertical, "vsbPic0", QRect(px(9240), 0, px(280), px(5055)), 11000, 400);
    vsbPic[1] = barra(Qt::Vertical, "vsbPic1", QRect(px(240), px(480), px(280), px(4440)), 11000, 350);
    vsbPic[1]->hide();
    HScroll1 = barra(Qt::Horizontal, "HScroll1", QRect(0, px(5040), px(9495), px(285)), 8000, 45);
    for (QScrollBar* b : vsbPic)
        connect(b, &QScrollBar::valueChanged, this, &frmPreview::cambioVertical);
    connect(HScroll1, &QScrollBar::valueChanged, this, &frmPreview::cambioHorizontal);

    tlbPrevia = new QToolBar(this);
    tlbPrevia->setObjectName(QStringLiteral("tlbPrevia"));
    tlbPrevia->setGeometry(0, px(5400), px(9585), px(360));
    tlbPrevia->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tlbPrevia->setIconSize(QSize(16, 16));
    QStyle* st = style();
    Botones[1] = tlbPrevia->addAction(QString()); // has no action
    Botones[1]->setEnabled(false);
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
    connect(Botones[2], &QAction::triggered, this, [this] { pMostrar(-2); });
    connect(Botones[3], &QAction::triggered, this, [this] { pMostrar(-1); });
    connect(Botones[4], &QAction::triggered, this, [this] {
        sObject_ = QStringLiteral("IMPRIMIR");
        pDesencripta(sRut_, QStringLiteral("IMPRIMIR"));
    });
    connect(accGuardarPdf, &QAction::triggered, this, [this] { GuardarReportePdf(s_, sRut_, rango(), this); });
    connect(Botones[5], &QAction::triggered, this, &QDialog::reject);

    colocar();
}

RangoPaginas frmPreview::rango() const {
    return {s_.RangoActivo, s_.PaginaDesde, s_.PaginaHasta};
}

void frmPreview::pDesencripta(const QString& sNombreArchivo, const QString& sTipo) {
    if (sTipo != QLatin1String("PresPrevia")) {
        sObject_ = QStringLiteral("IMPRIMIR");
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ImprimirReporte(s_, sNombreArchivo, rango(), this);
        QApplication::restoreOverrideCursor();
        return;
    }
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
        while (iNroHoja_ > 0 && !paginas_.existe(iNroHoja_))
            --iNroHoja_;
        paginas_.superficie(iNroHoja_);
    } catch (const std::bad_alloc&) {
        // Whatever was read before the failure is dropped; the window opens on an empty page.
        paginas_.vaciar();
        iNroHoja_ = 0;
        s_.msg().error(
            QStringLiteral("Error"),
            QStringLiteral("Error tecnico:  7\nMemoria insuficiente\nIntente nuevamente por favor."), this);
    }
    picPrevia->mostrar(&paginas_, iNroHoja_);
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
        return; // the pages found so far stay; leafing on reads what it needs
    }
    picPrevia->update(); // a colour tag further down the file changes the background
    emit totalHojasConocido(paginas_.conocidas());
}

void frmPreview::pMostrar(int nroHoja) {
    if (nroHoja == 0) {
        iNroHoja_ = 0;
    } else if (nroHoja == -2) {
        if (iNroHoja_ > 0) --iNroHoja_;
    } else if (nroHoja == -1) {
        if (paginas_.existe(iNroHoja_ + 1)) ++iNroHoja_;
    }
    arriba_ = 0;
    picPrevia->mostrar(&paginas_, iNroHoja_);
    sincronizando_ = true;
    vsbPic[0]->setValue(0);
    vsbPic[1]->setValue(0);
    sincronizando_ = false;
    colocar();
}

void frmPreview::cambioVertical(int valor) {
    if (sincronizando_) return;
    sincronizando_ = true;
    vsbPic[0]->setValue(valor);
    vsbPic[1]->setValue(valor);
    sincronizando_ = false;
    arriba_ = -vsbPic[0]->value();
    colocar();
}

void frmPreview::cambioHorizontal(int valor) {
    izquierda_ = -valor;
    colocar();
}

void frmPreview::colocar() {
    picPrevia->move(izquierda_ / kTwipsPorPixel, arriba_ / kTwipsPorPixel);
}

QImage frmPreview::imagenActual() {
    return ImagenSuperficie(paginas_, iNroHoja_);
}

void MuestraReporte(Sesion& s, const QString& sNombreArchivo, const QString& sTipo, QWidget* padre) {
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
