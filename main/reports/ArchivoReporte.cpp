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
QString textoSeguro(QString t) {
    t.replace(u'|', QChar(0x00A6));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t;
}

QString num(int v) {
    return QString::number(acotar(v, 0, kCoordenadaMaxima));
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
    lineas_ << QStringLiteral("pPos|") + num(x) + u'|' + num(y) + u'|' + textoSeguro(texto) + u'|' +
                   (negrita ? QStringLiteral("True|") : QStringLiteral("False|")) + num(tamano) + u'|' +
                   num(pagina) + u'|';
}

void EscritorReporte::EscribeTextoVertical(int x, int y, const QString& texto, bool negrita, int tamano,
                                           int pagina) {
    lineas_ << QStringLiteral("pPosVerti|") + num(x) + u'|' + num(y) + u'|' + textoSeguro(texto) + u'|' +
                   (negrita ? QStringLiteral("True|") : QStringLiteral("False|")) + num(tamano) + u'|' +
                   num(pagina) + u'|';
}

void EscritorReporte::EscribeCuadro(int x1, int y1, int x2, int y2, int pagina) {
    lineas_ << QStringLiteral("pCuadro|") + num(x1) + u'|' + num(y1) + u'|' + num(x2) + u'|' + num(y2) +
                   u'|' + num(pagina) + u'|';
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
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return false;
    ContenidoReporte c;
    QByteArray linea;
    bool descartando = false; // inside a line already too long
    bool trasCR = false;
    auto cerrarLinea = [&] {
        if (!descartando) agregar(c, desdeWin1252(linea));
        linea.clear();
        descartando = false;
    };
    char bloque[16384];
    for (;;) {
        const qint64 n = f.read(bloque, sizeof bloque);
        if (n <= 0) break;
        qint64 inicio = 0;
        for (qint64 i = 0; i < n; ++i) {
            const char ch = bloque[i];
            if (ch != '\r' && ch != '\n') continue;
            const bool pegado = i == inicio; // nothing since the previous line end
            if (!descartando) linea.append(bloque + inicio, i - inicio);
            inicio = i + 1;
            if (ch == '\n' && trasCR && pegado) { // the LF of a CR LF pair
                trasCR = false;
                continue;
            }
            trasCR = ch == '\r';
            cerrarLinea();
        }
        if (n > inicio) trasCR = false;
        if (!descartando) {
            linea.append(bloque + inicio, n - inicio);
            if (linea.size() > kLargoMaximoLinea) {
                descartando = true;
                linea.clear();
            }
        }
    }
    if (!linea.isEmpty()) cerrarLinea();
    *contenido = std::move(c);
    return true;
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
