/*
 * Builds and parses a line-oriented report text where each line is either a header tag or a
 * drawing record. EscritorReporte turns calls into finished lines and keeps them in order until
 * guardar writes them all. Most of those lines go through Linea, which fills one preallocated
 * string. On the reading side, token finds a line's leading token, LeerLineaReporte turns the line
 * into a RegistroReporte with every number clamped, and agregar folds records into a
 * ContenidoReporte. LectorLineasReporte supplies a file's lines through a sliding byte buffer and
 * tracks each line's file offset, so irA can return to it later.
 */
#include "ArchivoReporte.h"

#include "Numeros.h"
#include "TextoWin.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <cctype>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kvt {

namespace {

// Clamps v, so acotar(-5, 0, 32767) gives 0 and acotar(40000, 0, 32767) gives 32767.
int acotar(int v, int minimo, int maximo) {
    return v < minimo ? minimo : (v > maximo ? maximo : v);
}

// One record line written straight into its final string: a report has tens of thousands of
// records of four or five numbers each, and building them from a QString per piece was most of the
// time spent writing a report.
class Linea {
public:
    // The string is sized to the caller's maximum and left uninitialized, and p_ is the write
    // cursor. The caller's maximo must cover every character written, since the writes do not
    // check it.
    explicit Linea(qsizetype maximo) : l_(maximo, Qt::Uninitialized), p_(l_.data()) {}
    void marca(QLatin1StringView m) {
        for (char c : m)
            *p_++ = QLatin1Char(c);
    }
    // The value is clamped to 0..kCoordenadaMaxima first, so at most five digits come out and the
    // eight-character buffer is enough. For example, 1440 is built backwards as 0, 4, 4, 1 and
    // written as "1440|", while -3 writes "0|".
    void num(int v) {
        char digitos[8];
        char* fin = digitos + sizeof digitos;
        char* d = fin;
        unsigned n = unsigned(acotar(v, 0, kCoordenadaMaxima));
        // A do-while, so that zero still writes the single digit "0".
        do {
            *--d = char('0' + n % 10);
            n /= 10;
        } while (n);
        marca(QLatin1StringView(d, fin - d));
        *p_++ = u'|';
    }
    // A text field may hold neither the field separator nor a line break: either would shift or
    // cut the record. They are replaced rather than lost.
    void texto(QStringView t) {
        // Each character is written one for one, so the output length equals t.size(), which
        // registroTexto counts on when sizing the line.
        for (QChar c : t)
            *p_++ = c == u'|' ? QChar(0x00A6) : (c == u'\r' || c == u'\n') ? QChar(u' ') : c;
    }
    // Cuts the string to what was written and hands it over. The Linea must not be written to
    // afterwards, since its cursor points into the moved-from string.
    QString terminar() {
        l_.truncate(p_ - l_.constData());
        return std::move(l_);
    }

private:
    QString l_;
    QChar* p_;
};
// The most a number adds: five digits of kCoordenadaMaxima and the separator.
constexpr qsizetype kLargoNumero = 6;

// "pPos|x|y|text|True|size|page|" and its vertical twin.
QString registroTexto(QLatin1StringView marca, int x, int y, const QString& texto, bool negrita, int tamano,
                      int pagina) {
    // Marker, its "|", four numbers at kLargoNumero each, the text, and 7 for "|False|", the
    // longer flag spelling. For example, x 1440, y 720, "Hola", bold, size 10, page 0 gives
    // "pPos|1440|720|Hola|True|10|0|".
    Linea l(marca.size() + 1 + 4 * kLargoNumero + texto.size() + 7);
    l.marca(marca);
    l.marca("|"_L1);
    l.num(x);
    l.num(y);
    l.texto(texto);
    l.marca(negrita ? "|True|"_L1 : "|False|"_L1);
    l.num(tamano);
    l.num(pagina);
    return l.terminar();
}

} // namespace

// ---- Writing -------------------------------------------------------------------------------

void EscritorReporte::EscribeEtiqueta(const QString& linea) {
    lineas_ << linea;
}

void EscritorReporte::EscribeCabecera(int nHojas, const QString& orientacion, const QString& color) {
    EscribeEtiqueta(QStringLiteral("<!font!>Courier New<!/font!>"));
    // A negative page count is written as 0. Orientation and colour go out exactly as given,
    // without checks.
    EscribeEtiqueta(QStringLiteral("<!nHojas!>%1<!/nHojas!>").arg(qMax(0, nHojas)));
    EscribeEtiqueta(QStringLiteral("<!Orientacion!>") + orientacion + QStringLiteral("<!/Orientacion!>"));
    EscribeEtiqueta(QStringLiteral("<!Color!>") + color + QStringLiteral("<!/Color!>"));
}

void EscritorReporte::EscribeTexto(int x, int y, const QString& texto, bool negrita, int tamano, int pagina) {
    // A text exactly equal to "pNuevaHoja" becomes a page break, and the coordinates and other
    // arguments are then ignored.
    if (texto == QLatin1String("pNuevaHoja")) {
        NuevaHoja();
        return;
    }
    lineas_ << registroTexto("pPos"_L1, x, y, texto, negrita, tamano, pagina);
}

void EscritorReporte::EscribeTextoVertical(int x, int y, const QString& texto, bool negrita, int tamano,
                                           int pagina) {
    lineas_ << registroTexto("pPosVerti"_L1, x, y, texto, negrita, tamano, pagina);
}

void EscritorReporte::EscribeCuadro(int x1, int y1, int x2, int y2, int pagina) {
    // 8 characters for "pCuadro|" plus five numbers, giving "pCuadro|x1|y1|x2|y2|pagina|".
    Linea l(8 + 5 * kLargoNumero);
    l.marca("pCuadro|"_L1);
    for (int v : {x1, y1, x2, y2, pagina})
        l.num(v);
    lineas_ << l.terminar();
}

void EscritorReporte::NuevaHoja() {
    lineas_ << QStringLiteral("pNuevaHoja");
}

bool EscritorReporte::guardar(const QString& ruta) const {
    return escribirArchivoWin(ruta, lineas_, false);
}

// ---- Reading -------------------------------------------------------------------------------

namespace {

// The record token: characters from the start until the collected text ends in "|" (dropped),
// "!>" or "aHoja", trimmed. `fin` gets the index just after the token; -1 when no ending occurs.
QString token(const QString& linea, qsizetype* fin) {
    static const QString kAHoja = QStringLiteral("aHoja");
    // Stops at whichever ending comes first. "pPos|10|..." gives "pPos" with fin 5, and
    // "<!nHojas!>3<!/nHojas!>" stops at the first "!>" and gives "<!nHojas!>" with fin 10.
    // "pNuevaHoja" ends at its last "a", with fin 10.
    for (qsizetype i = 0; i < linea.size(); ++i) {
        const QChar c = linea[i];
        if (c == u'|') {
            *fin = i + 1;
            return linea.left(i).trimmed();
        }
        if (c == u'>' && i >= 1 && linea[i - 1] == u'!') {
            *fin = i + 1;
            return linea.left(i + 1).trimmed();
        }
        if (c == u'a' && i >= 4 && QStringView(linea).mid(i - 4, 5) == kAHoja) {
            *fin = i + 1;
            return linea.left(i + 1).trimmed();
        }
    }
    *fin = -1;
    return {};
}

// A numeric field: its leading number, rounded half to even, kept within [minimo, maximo].
int numero(QStringView campo, int minimo, int maximo) {
    // In the default rounding mode 12.5 becomes 12 and 13.5 becomes 14. A value past maximo, such
    // as 40000 with 32767, is cut to maximo.
    const double v = std::nearbyint(Val(campo.toString()));
    if (!(v >= minimo)) return minimo; // also a value that is not a number
    if (v > maximo) return maximo;
    return int(v);
}

bool verdad(QStringView campo) {
    const QStringView t = campo.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    // Any other text counts as true when Val gives it a nonzero number.
    return Val(t.toString()) != 0;
}

// The "|"-closed fields after the token; nothing when fewer than `cuantos` are closed.
std::optional<std::vector<QStringView>> campos(const QString& linea, qsizetype desde, int cuantos) {
    // The views point into linea, so they are valid only while that string lives. Text after the
    // last needed "|" is ignored: "pCuadro|1|2|3|4|0|" from 8 with 5 gives "1", "2", "3", "4",
    // "0".
    std::vector<QStringView> l;
    l.reserve(cuantos);
    qsizetype i = desde;
    while (int(l.size()) < cuantos) {
        const qsizetype j = linea.indexOf(u'|', i);
        if (j < 0) return std::nullopt;
        l.push_back(QStringView(linea).mid(i, j - i));
        i = j + 1;
    }
    return l;
}

std::optional<quint32> colorDesdeTexto(QString t) {
    t = t.trimmed();
    // Reads up to the first non-hex character, and non-ASCII characters also stop it. Accepts 1 to
    // 8 digits, so "&H00FFFFC0" gives 0x00FFFFC0 and a bare "&H" is rejected.
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        qsizetype i = 2;
        while (i < t.size() && isxdigit(t[i].unicode() < 128 ? char(t[i].unicode()) : 'x'))
            ++i;
        const QString hex = t.mid(2, i - 2);
        if (hex.isEmpty() || hex.size() > 8) return std::nullopt;
        return hex.toUInt(nullptr, 16);
    }
    // Otherwise the value must be 1 to 10 ASCII digits that fit in 32 bits. "4294967296" passes
    // the length check but fails the range check.
    qsizetype i = 0;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128)
        ++i;
    if (i == 0 || i > 10) return std::nullopt;
    const qulonglong v = t.left(i).toULongLong();
    if (v > 0xFFFFFFFFull) return std::nullopt;
    return quint32(v);
}

} // namespace

std::optional<RegistroReporte> LeerLineaReporte(const QString& linea) {
    if (linea.size() > kLargoMaximoLinea) return std::nullopt;
    qsizetype fin = 0;
    const QString t = token(linea, &fin);
    if (fin < 0) return std::nullopt;
    RegistroReporte r;

    struct Etiqueta {
        const char* apertura;
        const char* cierre;
        TipoRegistro tipo;
    };
    static const Etiqueta etiquetas[] = {
        {"<!font!>", "<!/font!>", TipoRegistro::Fuente},
        {"<!nHojas!>", "<!/nHojas!>", TipoRegistro::NumeroHojas},
        {"<!Color!>", "<!/Color!>", TipoRegistro::Color},
        {"<!Orientacion!>", "<!/Orientacion!>", TipoRegistro::Orientacion},
    };
    for (const Etiqueta& e : etiquetas) {
        if (t != QLatin1String(e.apertura)) continue;
        // The value runs from just after the opening tag to the first closing tag after it;
        // anything after the closing tag is ignored.
        const qsizetype cierre = linea.indexOf(QLatin1String(e.cierre), fin);
        if (cierre < 0) return std::nullopt;
        r.tipo = e.tipo;
        r.valor = linea.mid(fin, cierre - fin);
        switch (e.tipo) {
        case TipoRegistro::NumeroHojas:
            r.numero = numero(r.valor, 0, kCoordenadaMaxima);
            break;
        case TipoRegistro::Orientacion:
            r.valor = r.valor.trimmed();
            break;
        case TipoRegistro::Color: {
            // The value's last character, the closing "&" of "&H00FFFFC0&", is dropped before
            // parsing. An unreadable colour makes the whole line ignored.
            const auto c = colorDesdeTexto(r.valor.left(r.valor.size() - 1));
            if (!c) return std::nullopt;
            r.color = *c;
            break;
        }
        default:
            break;
        }
        return r;
    }

    if (t == QLatin1String("pNuevaHoja")) {
        r.tipo = TipoRegistro::NuevaHoja;
        return r;
    }
    if (t == QLatin1String("pPos") || t == QLatin1String("pPosVerti")) {
        const auto f = campos(linea, fin, 6);
        if (!f) return std::nullopt;
        r.tipo = t == QLatin1String("pPos") ? TipoRegistro::Texto : TipoRegistro::TextoVertical;
        r.x = numero((*f)[0], 0, kCoordenadaMaxima);
        r.y = numero((*f)[1], 0, kCoordenadaMaxima);
        r.texto = (*f)[2].toString();
        r.negrita = verdad((*f)[3]);
        r.tamano = numero((*f)[4], 0, kCoordenadaMaxima);
        // Only horizontal text takes the default size 8 for a size of 0; a vertical record keeps
        // 0.
        if (r.tamano == 0 && r.tipo == TipoRegistro::Texto) r.tamano = 8;
        r.pagina = numero((*f)[5], 0, kCoordenadaMaxima);
        return r;
    }
    if (t == QLatin1String("pCuadro")) {
        const auto f = campos(linea, fin, 5);
        if (!f) return std::nullopt;
        r.tipo = TipoRegistro::Cuadro;
        r.x = numero((*f)[0], 0, kCoordenadaMaxima);
        r.y = numero((*f)[1], 0, kCoordenadaMaxima);
        r.x2 = numero((*f)[2], 0, kCoordenadaMaxima);
        r.y2 = numero((*f)[3], 0, kCoordenadaMaxima);
        r.pagina = numero((*f)[4], 0, kCoordenadaMaxima);
        return r;
    }
    return std::nullopt;
}

namespace {

void agregar(ContenidoReporte& c, const QString& linea) {
    auto r = LeerLineaReporte(linea);
    // Header tags overwrite the content's fields, so a repeated tag keeps its last value. Every
    // parsed record, headers and page breaks included, is kept.
    if (!r) return;
    switch (r->tipo) {
    case TipoRegistro::Fuente:
        c.fuente = r->valor;
        break;
    case TipoRegistro::NumeroHojas:
        c.nHojas = r->numero;
        break;
    case TipoRegistro::Orientacion:
        c.orientacion = r->valor;
        break;
    case TipoRegistro::Color:
        c.color = r->color;
        break;
    default:
        break;
    }
    // Only drawing records count toward paginas, so records on pages 0 and 3 give 4 while page
    // breaks add nothing.
    if (r->esDibujo()) c.paginas = qMax(c.paginas, r->pagina + 1);
    c.registros.push_back(std::move(*r));
}

} // namespace

ContenidoReporte LeerReporte(const QStringList& lineas) {
    ContenidoReporte c;
    for (const QString& l : lineas)
        agregar(c, l);
    return c;
}

bool LeerArchivoReporte(const QString& ruta, ContenidoReporte* contenido) {
    LectorLineasReporte lector;
    // On an open failure *contenido is left untouched; it is assigned only after every line has
    // been read.
    if (!lector.abrir(ruta)) return false;
    ContenidoReporte c;
    QString linea;
    while (lector.siguiente(&linea))
        agregar(c, linea);
    *contenido = std::move(c);
    return true;
}

// ---- Lines with their places -----------------------------------------------------------------

namespace {
constexpr qint64 kBloque = 64 * 1024;
} // namespace

bool LectorLineasReporte::abrir(const QString& ruta) {
    // All buffered state is reset so that offsets from a previous file do not carry over. The file
    // is closed first because QFile expects that before setFileName.
    f_.close();
    f_.setFileName(ruta);
    buf_.clear();
    usado_ = 0;
    base_ = 0;
    fin_ = false;
    // An empty name only closes the reader (Qt would warn about opening it).
    return !ruta.isEmpty() && f_.open(QIODevice::ReadOnly);
}

void LectorLineasReporte::irA(qint64 inicio) {
    // An offset inside the buffer, its very end included, only moves usado_. For example, base_
    // 1000 with 500 bytes buffered and irA(1200) sets usado_ to 200.
    if (inicio >= base_ && inicio <= base_ + buf_.size()) {
        usado_ = qsizetype(inicio - base_);
        return;
    }
    buf_.clear();
    usado_ = 0;
    base_ = inicio;
    // Otherwise the buffer restarts empty at inicio. A failed seek marks the end, so the next
    // siguiente returns false.
    fin_ = !f_.seek(inicio);
}

bool LectorLineasReporte::llenar() {
    if (fin_) return false;
    // Keep only what is not given out yet, then append a block.
    if (usado_ > 0) {
        buf_.remove(0, usado_);
        // base_ moves by the dropped bytes, so posicion() still names the same file offset, but
        // any index into buf_ must be rebased.
        base_ += usado_;
        usado_ = 0;
    }
    const qsizetype antes = buf_.size();
    buf_.resize(antes + kBloque);
    const qint64 n = f_.read(buf_.data() + antes, kBloque);
    buf_.resize(antes + qMax<qint64>(0, n));
    // A read error (-1) counts as the end of the file, and the buffer is trimmed back to the bytes
    // actually read.
    if (n <= 0) fin_ = true;
    return n > 0;
}

bool LectorLineasReporte::siguiente(QString* linea, qint64* inicio) {
    qsizetype desde = usado_; // where the search for a line end resumes
    for (;;) {
        const char* datos = buf_.constData();
        qsizetype i = desde;
        while (i < buf_.size() && datos[i] != '\r' && datos[i] != '\n')
            ++i;
        const bool largo = i - usado_ > kLargoMaximoLinea;
        if (i < buf_.size()) {
            // A CR whose LF has not been read yet: read on before deciding where the line ends.
            if (datos[i] == '\r' && i + 1 == buf_.size() && !fin_) {
                const qsizetype relativo = i - usado_;
                if (llenar()) {
                    // The search restarts at the CR itself, now with its successor in the buffer.
                    // relativo is needed because llenar has moved the buffer's start.
                    desde = usado_ + relativo;
                    continue;
                }
                // Even a failed llenar may have compacted the buffer, so the pointer and index are
                // taken again.
                datos = buf_.constData();
                i = usado_ + relativo;
            }
            if (inicio) *inicio = posicion();
            *linea = largo ? QString() : desdeWin1252(QByteArray::fromRawData(datos + usado_, i - usado_));
            qsizetype siguiente = i + 1;
            // CR LF counts as one line end, and a lone CR or LF ends a line by itself, so "a\r\rb"
            // gives "a", "" and "b".
            if (datos[i] == '\r' && siguiente < buf_.size() && datos[siguiente] == '\n') ++siguiente;
            usado_ = siguiente;
            return true;
        }
        if (largo) {
            // Nothing of an over-long line is kept: skip to its end, remembering where it began.
            const qint64 comienzo = posicion();
            // The buffer is discarded while base_ advances, so offsets stay right and memory does
            // not grow with the line.
            base_ += buf_.size();
            buf_.clear();
            usado_ = 0;
            for (;;) {
                if (!llenar()) {
                    if (inicio) *inicio = comienzo;
                    linea->clear();
                    return true;
                }
                const char* d = buf_.constData();
                qsizetype j = 0;
                while (j < buf_.size() && d[j] != '\r' && d[j] != '\n')
                    ++j;
                if (j < buf_.size()) {
                    qsizetype siguiente = j + 1;
                    // usado_ is 0 here, so llenar appends without compacting and j stays valid
                    // while a final CR checks for its LF.
                    if (d[j] == '\r' && siguiente == buf_.size() && llenar()) {
                        d = buf_.constData();
                    }
                    if (d[j] == '\r' && siguiente < buf_.size() && d[siguiente] == '\n') ++siguiente;
                    usado_ = siguiente;
                    if (inicio) *inicio = comienzo;
                    linea->clear();
                    return true;
                }
                base_ += buf_.size();
                buf_.clear();
            }
        }
        // Keeps the scanned length so the search resumes instead of rescanning. With usado_ 100
        // and no end in 65536 bytes, relativo is 65436; llenar drops 100 bytes and the search goes
        // on from 65436.
        const qsizetype relativo = i - usado_;
        if (!llenar()) {
            // A file ending in "abc\r\n" gives "abc" and then false, with no extra empty line; an
            // empty file gives false at once.
            if (usado_ >= buf_.size()) return false;
            // The last line, without a line end.
            if (inicio) *inicio = posicion();
            *linea =
                largo ? QString() : desdeWin1252(QByteArray(buf_.constData() + usado_, buf_.size() - usado_));
            usado_ = buf_.size();
            return true;
        }
        desde = usado_ + relativo;
    }
}

QColor ColorOle(quint32 ole) {
    // The high bit marks a system colour whose index is the low byte, looked up in the application
    // palette at call time. For example, 0x80000005 gives Base and unlisted indexes give Window.
    if (ole & 0x80000000u) {
        const QPalette p = QGuiApplication::palette();
        switch (ole & 0xFFu) {
        case 5:
            return p.color(QPalette::Base); // window background
        case 8:
            return p.color(QPalette::Text); // window text
        case 15:
            return p.color(QPalette::Button); // button face
        case 12:
            return p.color(QPalette::Dark); // application workspace
        default:
            return p.color(QPalette::Window);
        }
    }
    // The low byte is red, the next is green and the third is blue, with the top byte ignored, so
    // 0x00FFFFC0 is (192, 255, 255).
    return QColor(int(ole & 0xFFu), int((ole >> 8) & 0xFFu), int((ole >> 16) & 0xFFu));
}

} // namespace kvt
