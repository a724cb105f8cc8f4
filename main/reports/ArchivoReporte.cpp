#include "ArchivoReporte.h"

#include "Numeros.h"
#include "TextoWin.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>
#include <cctype>
#include <cmath>

namespace kvt {

namespace {

int acotar(int v, int minimo, int maximo) {
    return v < minimo ? minimo : (v > maximo ? maximo : v);
}

// A text field may hold neither the field separator nor a line break: either would shift or cut
// the record. They are replaced rather than lost.
QString textoSeguro(const QString& texto) {
    if (!texto.contains(u'|') && !texto.contains(u'\r') && !texto.contains(u'\n')) return texto;
    QString t = texto;
    t.replace(u'|', QChar(0x00A6));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t;
}

void num(QString& l, int v) {
    l += QString::number(acotar(v, 0, kCoordenadaMaxima));
    l += u'|';
}

// "pPos|x|y|text|True|size|page|" and its vertical twin, built in one string.
QString registroTexto(QLatin1String marca, int x, int y, const QString& texto, bool negrita, int tamano,
                      int pagina) {
    QString l;
    l.reserve(marca.size() + texto.size() + 32);
    l += marca;
    l += u'|';
    num(l, x);
    num(l, y);
    l += textoSeguro(texto);
    l += negrita ? QLatin1String("|True|") : QLatin1String("|False|");
    num(l, tamano);
    num(l, pagina);
    return l;
}

} // namespace

// ---- Writing -------------------------------------------------------------------------------

void EscritorReporte::EscribeEtiqueta(const QString& linea) {
    lineas_ << linea;
}

void EscritorReporte::EscribeCabecera(int nHojas, const QString& orientacion, const QString& color) {
    EscribeEtiqueta(QStringLiteral("<!font!>Courier New<!/font!>"));
    EscribeEtiqueta(QStringLiteral("<!nHojas!>%1<!/nHojas!>").arg(qMax(0, nHojas)));
    EscribeEtiqueta(QStringLiteral("<!Orientacion!>") + orientacion + QStringLiteral("<!/Orientacion!>"));
    EscribeEtiqueta(QStringLiteral("<!Color!>") + color + QStringLiteral("<!/Color!>"));
}

void EscritorReporte::EscribeTexto(int x, int y, const QString& texto, bool negrita, int tamano, int pagina) {
    if (texto == QLatin1String("pNuevaHoja")) {
        NuevaHoja();
        return;
    }
    lineas_ << registroTexto(QLatin1String("pPos"), x, y, texto, negrita, tamano, pagina);
}

void EscritorReporte::EscribeTextoVertical(int x, int y, const QString& texto, bool negrita, int tamano,
                                           int pagina) {
    lineas_ << registroTexto(QLatin1String("pPosVerti"), x, y, texto, negrita, tamano, pagina);
}

void EscritorReporte::EscribeCuadro(int x1, int y1, int x2, int y2, int pagina) {
    QString l = QStringLiteral("pCuadro|");
    l.reserve(40);
    for (int v : {x1, y1, x2, y2, pagina})
        num(l, v);
    lineas_ << l;
}

void EscritorReporte::NuevaHoja() {
    lineas_ << QStringLiteral("pNuevaHoja");
}

bool EscritorReporte::guardar(const QString& ruta) const {
    return escribirArchivoWin(ruta, lineas_);
}

// ---- Reading -------------------------------------------------------------------------------

namespace {

// The record token: characters from the start until the collected text ends in "|" (dropped),
// "!>" or "aHoja", trimmed. `fin` gets the index just after the token; -1 when no ending occurs.
QString token(const QString& linea, qsizetype* fin) {
    static const QString kAHoja = QStringLiteral("aHoja");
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
    const double v = std::nearbyint(Val(campo.toString()));
    if (!(v >= minimo)) return minimo; // also a value that is not a number
    if (v > maximo) return maximo;
    return int(v);
}

bool verdad(QStringView campo) {
    const QStringView t = campo.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return Val(t.toString()) != 0;
}

// The "|"-closed fields after the token; nothing when fewer than `cuantos` are closed.
std::optional<std::vector<QStringView>> campos(const QString& linea, qsizetype desde, int cuantos) {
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
    if (t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        qsizetype i = 2;
        while (i < t.size() && isxdigit(t[i].unicode() < 128 ? char(t[i].unicode()) : 'x'))
            ++i;
        const QString hex = t.mid(2, i - 2);
        if (hex.isEmpty() || hex.size() > 8) return std::nullopt;
        return hex.toUInt(nullptr, 16);
    }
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
    if (inicio >= base_ && inicio <= base_ + buf_.size()) {
        usado_ = qsizetype(inicio - base_);
        return;
    }
    buf_.clear();
    usado_ = 0;
    base_ = inicio;
    fin_ = !f_.seek(inicio);
}

bool LectorLineasReporte::llenar() {
    if (fin_) return false;
    // Keep only what is not given out yet, then append a block.
    if (usado_ > 0) {
        buf_.remove(0, usado_);
        base_ += usado_;
        usado_ = 0;
    }
    const qsizetype antes = buf_.size();
    buf_.resize(antes + kBloque);
    const qint64 n = f_.read(buf_.data() + antes, kBloque);
    buf_.resize(antes + qMax<qint64>(0, n));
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
                    desde = usado_ + relativo;
                    continue;
                }
                datos = buf_.constData();
                i = usado_ + relativo;
            }
            if (inicio) *inicio = posicion();
            *linea = largo ? QString() : desdeWin1252(QByteArray::fromRawData(datos + usado_, i - usado_));
            qsizetype siguiente = i + 1;
            if (datos[i] == '\r' && siguiente < buf_.size() && datos[siguiente] == '\n') ++siguiente;
            usado_ = siguiente;
            return true;
        }
        if (largo) {
            // Nothing of an over-long line is kept: skip to its end, remembering where it began.
            const qint64 comienzo = posicion();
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
        const qsizetype relativo = i - usado_;
        if (!llenar()) {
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
    return QColor(int(ole & 0xFFu), int((ole >> 8) & 0xFFu), int((ole >> 16) & 0xFFu));
}

} // namespace kvt
