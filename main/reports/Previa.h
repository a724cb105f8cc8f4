#pragma once
// Drawing report files: the pages a preview shows, and the same painter code for the screen and the
// printer. Record coordinates are twips from the top-left corner (of the printable area on paper).
#include "ArchivoReporte.h"

#include <QImage>
#include <QString>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace kvt {

struct Sesion;

// Size of one screen page surface, in twips.
inline constexpr int kAnchoSuperficie = 18000;
inline constexpr int kAltoSuperficie = 15000;
inline constexpr int kTwipsPorPulgada = 1440;

// The page range that applies to a preview or a print job (1-based pages); all pages when inactive.
struct RangoPaginas {
    bool activo = false;
    int desde = 0, hasta = 0;
    bool incluye(int pagina0) const { return !activo || (pagina0 + 1 >= desde && pagina0 + 1 <= hasta); }
};

// What the preview shows: one surface per report page of the range, in order, each with the
// drawing records that fall on it.
struct PaginasPrevia {
    std::vector<std::vector<RegistroReporte>> superficies{1}; // surface 0 always exists
    QColor fondo{0xC0, 0xFF, 0xFF};                           // light cyan unless the file says otherwise
    int nHojas = 0;                                           // the writer's forecast
};

PaginasPrevia ArmarPaginas(const ContenidoReporte& contenido, const RangoPaginas& rango);

// The walk that places records on surfaces, record after record in file order: a drawing record
// of a later page than the current surface's starts a new surface (but the first page of a range
// that does not start at page 1 stays on surface 0); a "<!nHojas!>" tag starts the count again.
struct RecorridoPaginas {
    RangoPaginas rango;
    int nroHoja = 0; // report page of the surface last created
    int nHojas = 0;
    int paginasArchivo = 0; // the highest page of any drawing record plus one, in the range or not
    std::optional<QColor> fondo;
    enum class Paso { Nada, Dibujo, NuevaSuperficie };
    Paso tomar(const RegistroReporte& r);
};

// The preview's surfaces of a report file, found as they are asked for: showing surface n reads
// the file only as far as where surface n + 1 begins, and decodes only surface n, so the first
// page of a long report shows as soon as that of a short one. What has been read is remembered as
// the place where each surface begins; the rest of the file can be indexed a little at a time.
class PaginasReporte {
public:
    bool abrir(const QString& ruta, const RangoPaginas& rango);
    // Back to one empty surface.
    void vaciar() { abrir(QString(), {}); }
    // The records of surface n (none when there is no such surface). Stays valid until the next
    // call for another surface.
    const std::vector<RegistroReporte>& superficie(int n);
    // Whether surface n exists, reading on as far as needed to know.
    bool existe(int n);
    // Surfaces found so far; all of them once completo().
    int conocidas() const { return int(inicios_.size()); }
    bool completo() const { return completo_; }
    // Reads on for about `ms` milliseconds (to the end when negative); true when the whole file is
    // indexed.
    bool indexar(int ms = -1);
    // Every surface (indexes the whole file).
    int total() {
        indexar();
        return conocidas();
    }
    // The background and the forecast, from the tags read so far.
    QColor fondo() const;
    int nHojas() const { return recorrido_.nHojas; }
    // The report page (from 0) that surface n shows; 0 for a surface not found.
    int paginaDeSuperficie(int n) const {
        return n >= 0 && n < int(paginas_.size()) && paginas_[size_t(n)] >= 0 ? paginas_[size_t(n)] : 0;
    }
    // Pages of the whole report as far as it has been read (all of them once completo()).
    int paginasArchivo() const { return recorrido_.paginasArchivo; }

private:
    bool leerUna(); // one more line into the index; false at the end of the file
    LectorLineasReporte lector_;
    RecorridoPaginas recorrido_;
    std::vector<qint64> inicios_{0}; // where each surface's lines begin; surface 0 from the start
    std::vector<int> paginas_{-1};   // the report page each surface shows (-1: none drawn yet)
    qint64 indexado_ = 0;            // where the index goes on reading
    bool completo_ = false;
    int decodificada_ = -1;
    std::vector<RegistroReporte> registros_;
};

// Draws one record; `escala` is device pixels per twip. Text is always "Courier New".
void DibujarRegistro(QPainter& p, const RegistroReporte& r, double escala);
void DibujarPagina(QPainter& p, const std::vector<RegistroReporte>& registros, double escala);

// A screen page surface (18000 x 15000 twips) at `dpi` pixels per inch.
QImage ImagenSuperficie(const PaginasPrevia& paginas, int superficie, double dpi = 96);
QImage ImagenSuperficie(PaginasReporte& paginas, int superficie, double dpi = 96);

// A report file name handed over by a dialog is a bare name inside the report folder; anything that
// could reach outside it ("/", "..") is refused.
bool NombreReporteSeguro(const QString& nombre);
// Full path of the report file when the name is safe and the file exists; "" otherwise.
QString ArchivoReporteExistente(const Sesion& s, const QString& nombre);

// Sends the records of the range to a paint device that `painter` is already drawing on. A page
// break is made only before the next record that is printed, so a range never ends in a blank sheet.
// `nuevaHoja` starts the next sheet (false when that fails: printing stops).
void ImprimirRegistros(QPainter& painter, const ContenidoReporte& contenido, const RangoPaginas& rango,
                       double escala, const std::function<bool()>& nuevaHoja);

// The records of the range on a paged device, a printer or a PDF writer alike: landscape when the
// report says "H", the same twips turned into the device's own units, one sheet per page. False
// when the device would not start or failed on the way.
bool DibujarEnDispositivo(QPagedPaintDevice& dispositivo, const ContenidoReporte& contenido,
                          const RangoPaginas& rango);

// Prints a report file of the report folder on the default printer, telling the user when it cannot
// (missing file, no printer, job failed). With no printer installed at all it offers the PDF
// instead. True when the job was sent (or the PDF written).
bool ImprimirReporte(Sesion& s, const QString& nombre, const RangoPaginas& rango, QWidget* padre = nullptr);

// The PDF of the declaration the session points at: "4817_<document>_<year>.pdf", a sent one with
// "_<sending number>" before ".pdf". Only letters, digits, "-" and "_" are kept from the data.
QString NombrePdfPropuesto(const Sesion& s);

// Writes the pages of the range as a PDF file at `ruta`: to a temporary file beside it, renamed
// into place once complete, so that nobody ever reads half a PDF. False when it could not be written.
bool EscribirPdf(const ContenidoReporte& contenido, const RangoPaginas& rango, const QString& ruta);

// "Guardar PDF": asks where (the documents folder and NombrePdfPropuesto), then writes the pages of
// the range of a report file of the report folder. Failures are told. True when written.
bool GuardarReportePdf(Sesion& s, const QString& nombre, const RangoPaginas& rango, QWidget* padre = nullptr);

} // namespace kvt
