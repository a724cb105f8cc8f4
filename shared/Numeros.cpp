/*
 * Reads the leading number of a text into a sign plus whole and fraction digit strings, and every
 * conversion here works on those digits rather than on binary floating point. ValTexto and Val
 * read it, TextoNumero prints a double back through fifteen significant digits, and Formato rounds
 * half away from zero before it applies a pattern. Moneda keeps ten-thousandths in 64 bits, and
 * its multiplication and division widen to __int128 so the scaled intermediate does not overflow
 * before rounding half to even.
 */
#include "Numeros.h"

#include <QtGlobal>
#include <cmath>

namespace kvt {

namespace {

// The leading number of a text as sign, integer digits, fraction digits and exponent.
struct Decimal {
    bool negativo = false;
    QString entero;   // digits, no leading zeros kept beyond one
    QString fraccion; // digits
};

// Blanks are dropped first, so "1 2.5" reads as 12.5, and commas are dropped only when leerComas
// is set. A digit must also be ASCII, since isDigit accepts other scripts' digits.
Decimal leerDecimal(const QString& texto, bool leerComas) {
    QString s;
    s.reserve(texto.size());
    for (QChar c : texto)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r' && !(leerComas && c == u',')) s += c;
    Decimal d;
    int i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) d.negativo = s[i++] == u'-';
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        d.entero += s[i++];
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
            d.fraccion += s[i++];
    }
    int exponente = 0;
    // "e", "E", "d" or "D" starts an exponent only after at least one digit, so a text like "e5"
    // reads as 0.
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D') &&
        (!d.entero.isEmpty() || !d.fraccion.isEmpty())) {
        int j = i + 1;
        bool neg = false;
        if (j < s.size() && (s[j] == u'-' || s[j] == u'+')) neg = s[j++] == u'-';
        QString dig;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128)
            dig += s[j++];
        // At most four exponent digits are read and clamped to ±400, which keeps the shifting
        // loops below bounded.
        if (!dig.isEmpty()) exponente = qBound(-400, dig.left(4).toInt(), 400) * (neg ? -1 : 1);
    }
    // Shift the decimal point by the exponent.
    while (exponente > 0) {
        d.entero += d.fraccion.isEmpty() ? QStringLiteral("0") : d.fraccion.left(1);
        d.fraccion = d.fraccion.mid(1);
        --exponente;
    }
    // "12" with exponent -3 gives fractions "2", "12", "012", and the emptied whole part becomes
    // "0" below, so the result is 0.012.
    while (exponente < 0) {
        d.fraccion.prepend(d.entero.isEmpty() ? QStringLiteral("0") : d.entero.right(1));
        d.entero.chop(1);
        ++exponente;
    }
    while (d.entero.size() > 1 && d.entero[0] == u'0')
        d.entero.remove(0, 1);
    if (d.entero.isEmpty()) d.entero = QStringLiteral("0");
    return d;
}

// Adds one unit at the last digit of a digit string; returns the carry-extended string.
QString sumarUno(QString digitos) {
    int i = digitos.size() - 1;
    while (i >= 0) {
        if (digitos[i] == u'9') {
            digitos[i] = u'0';
            --i;
        } else {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            return digitos;
        }
    }
    return u'1' + digitos;
}

// Rounds to `dec` decimals, half away from zero (how the format routine rounds).
Decimal redondearLejos(Decimal d, int dec) {
    if (d.fraccion.size() <= dec) {
        d.fraccion = d.fraccion.leftJustified(dec, u'0');
        return d;
    }
    const bool subir = d.fraccion[dec] >= u'5';
    QString todo = d.entero + d.fraccion.left(dec);
    if (subir) todo = sumarUno(todo);
    d.entero = todo.left(todo.size() - dec);
    d.fraccion = todo.right(dec);
    if (d.entero.isEmpty()) d.entero = QStringLiteral("0");
    return d;
}

bool esCero(const Decimal& d) {
    for (QChar c : d.entero + d.fraccion)
        if (c != u'0') return false;
    return true;
}

// A comma goes before each digit whose count of remaining digits is a multiple of three: "1234567"
// gives "1,234,567".
QString agrupar(const QString& entero) {
    QString out;
    const int n = entero.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += u',';
        out += entero[i];
    }
    return out;
}

// C++ division truncates toward zero, so a negative remainder is moved to give the floor first.
// 7/2 gives 3 with remainder 1, an exact half, and 3 is odd, so the result is 4. -5/2 gives -3
// with remainder 1, and -3 is odd, so the result is -2. A zero divisor gives 0.
__int128 dividirRedondeoPar128(__int128 num, __int128 den) {
    if (den == 0) return 0;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 q = num / den, r = num % den;
    if (r < 0) {
        q -= 1;
        r += den;
    }
    // q is the floor now; compare the remainder with half the divisor.
    const __int128 dos = 2 * r;
    if (dos > den || (dos == den && (q % 2 != 0))) q += 1;
    return q;
}

std::int64_t dividirRedondeoPar(__int128 num, __int128 den) {
    return static_cast<std::int64_t>(dividirRedondeoPar128(num, den));
}

} // namespace

double Val(const QString& texto) {
    return ValTexto(texto).toDouble();
}

QString ValTexto(const QString& texto) {
    const Decimal d = leerDecimal(texto, false);
    QString s = d.entero;
    if (!d.fraccion.isEmpty()) s += u'.' + d.fraccion;
    // A number that is all zeros never gets a minus sign, so "-0.00" gives "0.00".
    if (d.negativo && !esCero(d)) s.prepend(u'-');
    return s;
}

QString TextoNumero(double valor) {
    if (valor == 0 || !std::isfinite(valor)) return QStringLiteral("0");
    // Fifteen significant digits, as the family's BASIC shows a Double, and never an exponent.
    QString s = ValTexto(QString::number(valor, 'g', 15));
    // Trailing zeros are stripped only after a point, so "100" keeps its zeros.
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s;
}

std::optional<Moneda> Moneda::desdeTexto(const QString& texto) {
    const Decimal d = leerDecimal(texto, true);
    // Four decimals, half to even on the fifth and beyond, counted wider than the type so that an
    // amount that does not fit is seen as such.
    QString frac = d.fraccion.leftJustified(4, u'0');
    const QString resto = frac.mid(4);
    frac = frac.left(4);
    // Sixteen whole digits still fit toLongLong, and the product with the scale is done in
    // __int128. Anything above INT64_MAX is refused further down.
    if (d.entero.size() > 16) return std::nullopt;
    __int128 v = static_cast<__int128>(d.entero.toLongLong()) * kEscala + frac.toLongLong();
    if (!resto.isEmpty()) {
        const bool mitadExacta = resto[0] == u'5' && resto.mid(1).count(u'0') == resto.size() - 1;
        // "12.34565" leaves "5" as an exact half on 123456, which is even and stays. "12.34575"
        // gives 123457, which is odd and goes up to 123458.
        if (resto[0] > u'5' || (resto[0] == u'5' && !mitadExacta) || (mitadExacta && (v % 2 != 0))) v += 1;
    }
    if (v > INT64_MAX) return std::nullopt;
    return desdeUnidades(static_cast<std::int64_t>(d.negativo ? -v : v));
}

std::optional<Moneda> Moneda::por(Moneda o) const {
    // The product of two unit counts carries the scale twice, so it is divided by kEscala once:
    // 25000 × 15000 / 10000 = 37500, so 2.5 × 1.5 = 3.75.
    const __int128 p = dividirRedondeoPar128(static_cast<__int128>(v_) * o.v_, kEscala);
    if (p > INT64_MAX || p < -INT64_MAX) return std::nullopt;
    return desdeUnidades(static_cast<std::int64_t>(p));
}

Moneda Moneda::operator/(Moneda o) const {
    if (o.v_ == 0) return {};
    // The dividend is scaled up first: 1/3 gives 10000·10000/30000, which rounds to 3333, that is
    // 0.3333.
    return desdeUnidades(dividirRedondeoPar(static_cast<__int128>(v_) * kEscala, o.v_));
}

Moneda Moneda::redondear(int decimales) const {
    decimales = qBound(0, decimales, 4);
    std::int64_t paso = 1;
    for (int i = decimales; i < 4; ++i)
        paso *= 10;
    // paso is 10^(4−decimales). For two places, 12.345 is 123450/100 = 1234.5, which rounds to the
    // even 1234, that is 12.34.
    return desdeUnidades(dividirRedondeoPar(v_, paso) * paso);
}

QString Moneda::texto(int decimales) const {
    decimales = qBound(0, decimales, 4);
    const Moneda r = redondear(decimales);
    const std::int64_t a = r.v_ < 0 ? -r.v_ : r.v_;
    QString s = QString::number(a / kEscala);
    if (decimales > 0)
        s += u'.' + QStringLiteral("%1").arg(a % kEscala, 4, 10, QLatin1Char('0')).left(decimales);
    if (r.v_ < 0) s.prepend(u'-');
    return s;
}

QString Formato(const QString& numero, const QString& patron) {
    if (numero.trimmed().isEmpty()) return {};
    const int punto = patron.indexOf(u'.');
    const QString pEntero = punto < 0 ? patron : patron.left(punto);
    const QString pFraccion = punto < 0 ? QString() : patron.mid(punto + 1);
    const int decimales = pFraccion.count(u'0') + pFraccion.count(u'#');
    const int minEntero = pEntero.count(u'0');
    const bool grupos = pEntero.contains(u',');

    // With "#,##0.00" and "1234.5", there are two decimals, one mandatory whole digit and
    // grouping, giving "1,234.50".
    Decimal d = redondearLejos(leerDecimal(numero, true), decimales);
    // Decimals: "#" places at the end are dropped when they are zero, "0" places always stay.
    QString frac = d.fraccion;
    int obligatorios = 0;
    // obligatorios is the position of the last "0" in the fraction pattern. With "0.0#", 2.50
    // shows "2.5" and 2.00 shows "2.0".
    for (int i = 0; i < pFraccion.size(); ++i)
        if (pFraccion[i] == u'0') obligatorios = i + 1;
    while (frac.size() > obligatorios && frac.endsWith(u'0'))
        frac.chop(1);

    // A whole part of zero is dropped unless the pattern has "0" places there, so "#.##" shows 0.5
    // as ".5".
    QString ent = d.entero == QLatin1String("0") ? QString() : d.entero;
    if (ent.size() < minEntero) ent = ent.rightJustified(minEntero, u'0');
    if (grupos) ent = agrupar(ent);
    QString s = ent;
    // The point is kept even with no decimals left: "3" with "0.##" gives "3.".
    if (punto >= 0) s += u'.' + frac;
    if (d.negativo && !esCero(d)) s.prepend(u'-');
    return s;
}

QString Formato(double numero, const QString& patron) {
    // Ten fixed decimals keep the text free of an exponent before the pattern reads it.
    return Formato(QString::number(numero, 'f', 10), patron);
}

QString Formato(std::int64_t numero, const QString& patron) {
    return Formato(QString::number(numero), patron);
}

QString CerosIzquierda(std::int64_t n, int ancho) {
    // A width smaller than the digits leaves the digits whole.
    return QStringLiteral("%1").arg(n, ancho, 10, QLatin1Char('0'));
}

} // namespace kvt
