#pragma once
// The print dialog: the registered (or sent) declarations of the form, and the declaration report of
// the chosen one previewed page range by page range (frmImpxPag) or printed on the default printer.
// Opened by the main window with EsEnviada set.
#include "BarradeEstadoKVT.h"
#include "Declaraciones.h"

#include <QDialog>
#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace kvt {

// Columns of the print list, the same in both modes; registered declarations leave 5 to 8 empty.
enum ColImprimir {
    ciDoc,
    ciNumero,
    ciNombre,
    ciPeriodo,
    ciFormulario,
    ciNorden,
    ciFecEnv,
    ciControl,
    ciCorrel,
    ciEstado,
    ciRectifica,
    ciTipDoc,
    ciColumnas
};

// The list query: the declarations of the form in CAB (or the sent ones of HCAB), with their
// declarant and the short name of the document type; only the declarants registered under the
// current user unless he is an administrator.
ConsultaDeclaraciones ConsultaImprimir(Sesion& s, bool enviada);

// The check of a page range typed into frmImpxPag: "" when it is accepted, else the message.
QString RevisarRangoPaginas(const QString& desde, const QString& hasta, int totalPaginas);

// Sets the declaration the report is about from one row of the print list (the values in the
// order of ColImprimir).
void ElegirDeclaracion(Sesion& s, const QVector<QVariant>& fila);

// Registers a new declaration report and writes it for the declaration the session points at:
// ModoAccion 2, CodigoReporte "PRE002", ArchivoReporte the registered name, TotalPaginas the pages
// written. False, with the reason told, when the report could not even be registered.
bool PrepararReporteDeclaracion(Sesion& s, QWidget* padre = nullptr);

// The page-range dialog in front of the preview.
class frmImpxPag : public QDialog {
    Q_OBJECT
public:
    frmImpxPag(Sesion& s, const QString& archivo, int totalPaginas, QWidget* padre = nullptr);

    QPlainTextEdit* Text1;
    QLineEdit* txtTotPaginas;
    QGroupBox* Frame1;
    QLabel *Label1, *Label2;
    QLineEdit *txtPagDesde, *txtPagHasta;
    std::array<QPushButton*, 3> cmdAccion; // 0 "&Preliminar", 1 "&Cancelar", 2 "&Guardar PDF"

    // How the preview is opened (the report file name); the real preview unless a test replaces it.
    std::function<void(const QString&)> mostrar;

    // "&Preliminar": checks the range and, when accepted, previews it.
    void preliminar();
    // "&Guardar PDF": the same check, then the pages of the range as a PDF file.
    void guardarPdf();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool aceptarRango();
    void colocarTotal();
    Sesion& s_;
    QString archivo_;
    int total_;
};

class frmImprimir : public QDialog {
    Q_OBJECT
public:
    // `principal`: the main window, over which the dialog is centred; `barra` its status line (may be null).
    frmImprimir(Sesion& s, BarradeEstadoKVT* barra, QWidget* principal);

    QGroupBox* Frame1;
    QTableView* grdContrib;
    QLabel* Dta1;
    std::array<QPushButton*, 4> CmdImprimir; // 0 "&Preliminar", 1 "&Imprimir", 2 "&Salir", 3 "&Guardar PDF"

    ModeloDeclaraciones* modelo() const { return modelo_; }
    void leer();
    void preliminar();
    void imprimir();
    // The whole report of the row as a PDF file.
    void guardarPdf();

    // How the range dialog is shown and how the report is printed; tests replace them.
    std::function<void(frmImpxPag&)> mostrarRango;
    std::function<void(const QString&)> imprimirArchivo;
    std::function<void(const QString&)> guardarArchivoPdf;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    int filaActual() const;
    void ajustarColumnas();
    bool generar();
    void alCambiarFila(int fila);
    void salir();

    Sesion& s_;
    BarradeEstadoKVT* barra_;
    bool enviada_;
    ModeloDeclaraciones* modelo_;
};

} // namespace kvt
