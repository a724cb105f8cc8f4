#pragma once
// The preview window: a report file of the report folder drawn page by page on screen, leafed
// through with the tool bar and the page keys, zoomed, printed on the default printer or saved as
// a PDF file.
#include "Previa.h"

#include <QDialog>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QScrollBar;
class QToolBar;

namespace kvt {

struct Sesion;

// One page surface on screen: the records of the page drawn over the report's background, at the
// zoom of the window.
class SuperficiePagina : public QWidget {
public:
    explicit SuperficiePagina(QWidget* padre);
    void mostrar(PaginasReporte* paginas, int superficie);
    // Screen pixels per twip; the widget takes the size of the whole surface at that scale.
    void fijarEscala(double escala);
    double escala() const { return escala_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PaginasReporte* paginas_ = nullptr;
    int superficie_ = 0;
    double escala_ = 1.0 / 15;
};

class frmPreview : public QDialog {
    Q_OBJECT
public:
    frmPreview(Sesion& s, const QString& archivo, QWidget* padre = nullptr);

    // Reads the report file into page surfaces (`sTipo` "PresPrevia") or prints it (any other value).
    void pDesencripta(const QString& sNombreArchivo, const QString& sTipo);
    // 0 the first surface, -2 the previous one, -1 the next one, -3 the last one.
    void pMostrar(int nroHoja);

    int iNroHoja() const { return iNroHoja_; }
    // Every surface of the report; reads the whole file when it is not indexed yet. While the window
    // indexes the rest of the file after showing the first page, paginas().conocidas() tells what
    // is known without waiting, and totalHojasConocido() tells when the count is final.
    int iTotHojas() { return paginas_.total(); }
    PaginasReporte& paginas() { return paginas_; }
    // The surface on view as it is drawn on screen at 100 %.
    QImage imagenActual();

    // How the page fills the window: as wide as the view, whole in the view, or a fixed zoom.
    enum class Ajuste { Ancho, Pagina, Fijo };
    void fijarZoom(Ajuste ajuste, double zoom = 1.0);
    // One zoom step up (+1) or down (-1), from whatever the page shows now.
    void pasoZoom(int sentido);
    Ajuste ajuste() const { return ajuste_; }
    // 1.0 is 100 %: the page as large as on paper at 96 dots per inch.
    double zoom() const;

    QScrollArea* picFondo = nullptr; // the view: the page is clipped to it and scrolls in it
    SuperficiePagina* picPrevia = nullptr;
    QScrollBar* vsbPic = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QToolBar* tlbPrevia = nullptr;
    QAction* Botones[6] = {};         // 1..5 as the tool bar numbers them
    QAction* accGuardarPdf = nullptr; // "Guardar PDF": the pages on view as a PDF file
    QAction* accPrimera = nullptr;    // Home
    QAction* accUltima = nullptr;     // End
    QAction* accAcercar = nullptr;    // Ctrl++
    QAction* accAlejar = nullptr;     // Ctrl+-
    QAction* accZoomReal = nullptr;   // Ctrl+0: 100 %
    QComboBox* cboZoom = nullptr;
    QLabel* lblPagina = nullptr; // "Página n de N"

signals:
    // The whole file has been indexed: the report's surfaces are `total`.
    void totalHojasConocido(int total);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void indexarResto();
    void actualizarEstado();
    void aplicarZoom();
    RangoPaginas rango() const;

    Sesion& s_;
    QString sRut_;
    QString sObject_ = QStringLiteral("PresPrevia");
    PaginasReporte paginas_;
    int iNroHoja_ = 0;
    Ajuste ajuste_ = Ajuste::Fijo;
    double zoomFijo_ = 1.0;
};

// Opens the report file `sNombreArchivo` of the report folder: shown in the preview when `sTipo` is
// "Vprevia", printed on the default printer otherwise.
void MuestraReporte(Sesion& s, const QString& sNombreArchivo, const QString& sTipo, QWidget* padre = nullptr);

} // namespace kvt
