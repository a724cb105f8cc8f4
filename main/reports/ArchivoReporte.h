#pragma once
// The report file: a page-description text (twips, page numbers from 0) written by the report
// generators and read back by the preview. One record per line, Windows-1252, CR LF.
//
//   <!font!>Courier New<!/font!>          header tags first, in this order
//   <!nHojas!>1<!/nHojas!>
//   <!Orientacion!>H<!/Orientacion!>
//   <!Color!>&H00FFFFC0&<!/Color!>
//   pPos|X|Y|text|True|10|0|              text at (X, Y), bold, size, page
//   pPosVerti|X|Y|text|False|10|0|        text written downwards
//   pCuadro|x1|y1|x2|y2|0|                outline of a rectangle
//   pNuevaHoja                            page break
#include <QColor>
#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kvt {

inline const QString kColorCelesteClaro = QStringLiteral("&H00FFFFC0&"); // light cyan
inline const QString kColorFondoVentana = QStringLiteral("&H80000005&"); // the system's window background
inline constexpr int kCoordenadaMaxima = 32767;

// Collects the lines of one report file and writes them out in one go.
class EscritorReporte {
public:
    // A header tag line, unchanged.
    void EscribeEtiqueta(const QString& linea);
    // The four header tags in their order: font "Courier New", page forecast, orientation
    // ("H" landscape, "V" portrait), background colour ("&H00BBGGRR&" or a system colour "&H800000nn&").
    void EscribeCabecera(int nHojas, const QString& orientacion, const QString& color);
    // A "pPos" record; the text "pNuevaHoja" writes a page break instead.
    void EscribeTexto(int x, int y, const QString& texto, bool negrita, int tamano, int pagina);
    void EscribeTextoVertical(int x, int y, const QString& texto, bool negrita, int tamano, int pagina);
    void EscribeCuadro(int x1, int y1, int x2, int y2, int pagina);
    void NuevaHoja();

    const QStringList& lineas() const { return lineas_; }
    // Windows-1252, every line closed by CR LF; false when the file cannot be written.
    bool guardar(const QString& ruta) const;

private:
    QStringList lineas_;
};

enum class TipoRegistro { Fuente, NumeroHojas, Orientacion, Color, Texto, TextoVertical, Cuadro, NuevaHoja };

struct RegistroReporte {
    TipoRegistro tipo = TipoRegistro::NuevaHoja;
    QString valor;     // header tags: the value between the tags (the orientation trimmed)
    int numero = 0;    // "<!nHojas!>": the forecast
    quint32 color = 0; // "<!Color!>": the OLE colour
    // Drawing records. Coordinates are clamped to 0..32767; (x2, y2) only for "pCuadro".
    int x = 0, y = 0, x2 = 0, y2 = 0;
    QString texto; // exactly as written, blanks included
    bool negrita = false;
    int tamano = 0; // points; a "pPos" size of 0 reads as 8
    int pagina = 0;
    bool esDibujo() const {
        return tipo == TipoRegistro::Texto || tipo == TipoRegistro::TextoVertical ||
               tipo == TipoRegistro::Cuadro;
    }
};

// One line read as the preview reads it; nothing for a line that is ignored (an unknown token, a
// line without any record ending, a drawing record short of its fields, a header tag without its
// closing tag).
std::optional<RegistroReporte> LeerLineaReporte(const QString& linea);

struct ContenidoReporte {
    std::vector<RegistroReporte> registros; // in file order, ignored lines left out
    QString fuente;
    int nHojas = 0; // the writer's forecast
    QString orientacion;
    std::optional<quint32> color;
    int paginas = 0; // pages actually found: the highest page of a drawing record plus one
};

// Lines longer than this are ignored as a whole: a file that never ends its line cannot make the
// reader hold it all.
inline constexpr qsizetype kLargoMaximoLinea = 64 * 1024;

ContenidoReporte LeerReporte(const QStringList& lineas);
// Reads the file line by line (CR LF, LF or CR); false when it cannot be opened.
bool LeerArchivoReporte(const QString& ruta, ContenidoReporte* contenido);

// The lines of a report file one at a time, each with the place where it begins, so that a reader
// can come back to any line later and read from there without the lines before it. Line ends are
// CR LF, LF or CR; a line longer than kLargoMaximoLinea comes back empty (ignored as a whole).
class LectorLineasReporte {
public:
    bool abrir(const QString& ruta);
    // Goes to `inicio`, the beginning of a line this reader gave before.
    void irA(qint64 inicio);
    // The next line and where it begins; false at the end of the file.
    bool siguiente(QString* linea, qint64* inicio = nullptr);
    // Where the next line begins.
    qint64 posicion() const { return base_ + qint64(usado_); }

private:
    bool llenar(); // more bytes into the buffer; false at the end of the file
    QFile f_;
    QByteArray buf_;
    qsizetype usado_ = 0; // bytes of buf_ already given out
    qint64 base_ = 0;     // file offset of buf_[0]
    bool fin_ = false;
};

// The colour an OLE colour stands for: 00BBGGRR, or 800000nn for the system colour nn.
QColor ColorOle(quint32 ole);

} // namespace kvt
