#pragma once
// The preview window: a report file of the report folder drawn page by page on screen, leafed
// through with the tool bar and printed on the default printer.
#include "Previa.h"

#include <QDialog>
#include <QWidget>

class QScrollBar;
class QToolBar;
class QAction;
class QWidget;

namespace kvt {

struct Sesion;

// One page surface on screen: the records of the page drawn over the report's background.
class SuperficiePagina : public QWidget {
public:
    explicit SuperficiePagina(QWidget* padre);
    void mostrar(PaginasReporte* paginas, int superficie);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PaginasReporte* paginas_ = nullptr;
    int superficie_ = 0;
};

class frmPreview : public QDialog {
    Q_OBJECT
public:
    frmPreview(Sesion& s, const QString& archivo, QWidget* padre = nullptr);

    // Reads the report file into page surfaces (`sTipo` "PresPrevia") or prints it (any other value).
    void pDesencripta(const QString& sNombreArchivo, const QString& sTipo);
    // 0 the first surface, -2 the previous one, -1 the next one.
    void pMostrar(int nroHoja);

    int iNroHoja() const { return iNroHoja_; }
    // Every surface of the report; reads the whole file when it is not indexed yet. While the window
    // indexes the rest of the file after showing the first page, paginas().conocidas() tells what
    // is known without waiting, and totalHojasConocido() tells when the count is final.
    int iTotHojas() { return paginas_.total(); }
    PaginasReporte& paginas() { return paginas_; }
    // The surface on view as it is drawn on screen.
    QImage imagenActual();

    QWidget* picFondo = nullptr;
    SuperficiePagina* picPrevia = nullptr;
    QScrollBar* vsbPic[2] = {nullptr, nullptr};
    QScrollBar* HScroll1 = nullptr;
    QToolBar* tlbPrevia = nullptr;
    QAction* Botones[6] = {}; // 1..5 as the tool bar numbers them
    QAction* accGuardarPdf = nullptr; // "Guardar PDF": the pages on view as a PDF file

signals:
    // The whole file has been indexed: the report's surfaces are `total`.
    void totalHojasConocido(int total);

private:
    void cambioVertical(int valor);
    void cambioHorizontal(int valor);
    void colocar();
    void indexarResto();
    RangoPaginas rango() const;

    Sesion& s_;
    QString sRut_;
    QString sObject_ = QStringLiteral("PresPrevia");
    PaginasReporte paginas_;
    int iNroHoja_ = 0;
    int izquierda_ = -100; // twips; the surface starts a little to the left of the frame
    int arriba_ = 0;
    bool sincronizando_ = false;
};

// Opens the report file `sNombreArchivo` of the report folder: shown in the preview when `sTipo` is
// "Vprevia", printed on the default printer otherwise.
void MuestraReporte(Sesion& s, const QString& sNombreArchivo, const QString& sTipo, QWidget* padre = nullptr);

} // namespace kvt
