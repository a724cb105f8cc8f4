#include "Componente.h"

#include <QFileInfo>

namespace kvt {

namespace {
// True only for a non-empty text made of ASCII digits, so the empty text and digits of other
// scripts are both rejected.
bool todoDigitos(const QString& s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}
// The key code that every filter passes as backspace.
constexpr int kRetroceso = 8;
} // namespace

bool Componente::ExisteArchivo(const QString& ruta) const {
    // An empty path is rejected before the file system is asked, and a directory of that name
    // gives false.
    return !ruta.isEmpty() && QFileInfo(ruta).isFile();
}

// Expects at least ten digit characters and checks nothing itself. Example: "2010000000" weighs
// 2·5 + 1·3 = 13, and 13 % 11 = 2, so the digit is 11 − 2 = 9. A remainder of 1 gives 10, which is
// stored as 0. A remainder of 0 gives 11, which is stored as 1.
int Componente::digitoRuc(const QString& diez) {
    static constexpr int pesos[10] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2};
    int suma = 0;
    for (int i = 0; i < 10; ++i)
        suma += (diez[i].unicode() - u'0') * pesos[i];
    const int d = 11 - suma % 11;
    return d == 10 ? 0 : d == 11 ? 1 : d;
}

bool Componente::ValidaRuc(const QString& ruc) const {
    const QString r = ruc.trimmed();
    // Length and digits are checked first, so digitoRuc only ever receives ten digits.
    if (r.size() != 11 || !todoDigitos(r)) return false;
    return digitoRuc(r.left(10)) == r[10].unicode() - u'0';
}

QString Componente::Ruc8a11(const QString& diez) const {
    const QString d = diez.trimmed();
    // Example: "2010000000" gives "20100000009".
    if (d.size() != 10 || !todoDigitos(d)) return {};
    return d + QString::number(digitoRuc(d));
}

QString Componente::RellenaTexto(const QString& texto, int ancho) const {
    // A longer text is cut and a shorter one is padded with spaces: "ABC" at width 5 gives "ABC
    // ", and "ABCDEF" at width 3 gives "ABC".
    if (ancho <= 0) return {};
    return texto.left(ancho).leftJustified(ancho, u' ');
}

QDate Componente::fechaDesdeTexto(const QString& t) {
    const QString s = t.trimmed();
    // Only a two-digit day and month with slashes and a four-digit year get past this point; QDate
    // then rejects impossible days such as 31/02.
    if (s.size() != 10 || s[2] != u'/' || s[5] != u'/') return {};
    const QString dd = s.left(2), mm = s.mid(3, 2), yy = s.mid(6, 4);
    if (!todoDigitos(dd) || !todoDigitos(mm) || !todoDigitos(yy)) return {};
    return QDate(yy.toInt(), mm.toInt(), dd.toInt()); // invalid for impossible dates
}

bool Componente::ValidaFecha(const QString& fecha, const QString& desde, const QString& hasta) const {
    const QDate f = fechaDesdeTexto(fecha), a = fechaDesdeTexto(desde), b = fechaDesdeTexto(hasta);
    if (!f.isValid()) return false;
    // A bound that does not parse sets no limit, so an empty desde or hasta leaves that side open.
    if (a.isValid() && f < a) return false;
    if (b.isValid() && f > b) return false;
    return true;
}

int Componente::CalculaEdad(const QString& fecha, const QDate& hoy) const {
    const QDate f = fechaDesdeTexto(fecha);
    if (!f.isValid()) return -1;
    int edad = hoy.year() - f.year();
    // One year is subtracted while this year's birthday has not yet come: born on day 15 of month
    // 8, with hoy on day 14 of month 8, gives the difference in years minus one.
    if (hoy.month() < f.month() || (hoy.month() == f.month() && hoy.day() < f.day())) --edad;
    return edad;
}

bool Componente::ValidaDocumento(const QString& numero) const {
    const QString n = numero.trimmed();
    if (n.isEmpty()) return false;
    // Only ASCII digits, ASCII letters and hyphens pass; an accented letter or a space inside the
    // text fails.
    for (QChar c : n)
        if (!(c.isDigit() && c.unicode() < 128) && !(c >= u'A' && c <= u'Z') && !(c >= u'a' && c <= u'z') &&
            c != u'-')
            return false;
    return true;
}

bool Componente::ValidaDocumentoRuc(const QString& numero) const {
    return todoDigitos(numero.trimmed());
}

int Componente::FiltraNumero(int tecla, bool permitirPunto) const {
    if (tecla == kRetroceso || (tecla >= '0' && tecla <= '9')) return tecla;
    if (tecla == '.' && permitirPunto) return tecla;
    return 0;
}

int Componente::FiltraAlfanumerico(int tecla) const {
    if (tecla == kRetroceso || (tecla >= '0' && tecla <= '9') || (tecla >= 'A' && tecla <= 'Z') ||
        (tecla >= 'a' && tecla <= 'z'))
        return tecla;
    return 0;
}

// Codes above 255 and DEL (127) are dropped as well.
int Componente::FiltraTexto(int tecla) const {
    // Printable characters of the code page pass; control keys other than backspace do not.
    if (tecla == kRetroceso || (tecla >= 32 && tecla != 127 && tecla <= 255)) return tecla;
    return 0;
}

int Componente::FiltraCaracter(int tecla, bool) const {
    if (tecla == kRetroceso || tecla == ' ') return tecla;
    if ((tecla >= '0' && tecla <= '9') || (tecla >= 'A' && tecla <= 'Z') || (tecla >= 'a' && tecla <= 'z'))
        return tecla;
    // Spanish letters and the punctuation of names and addresses.
    static const QString extra = QStringLiteral("ÑñÁÉÍÓÚáéíóúÜü.,&'-/#°()");
    // The range check keeps the code within one UTF-16 unit before it becomes a QChar.
    if (tecla > 0 && tecla <= 0xFFFF && extra.contains(QChar(tecla))) return tecla;
    return 0;
}

QString Componente::FormateaLinea(const QString&, int ancho, const QString& relleno) const {
    // The fill is repeated until it reaches the width and is then cut: "-=" at width 5 gives
    // "-=-=-". An empty fill could never grow the text, so it returns empty instead.
    if (ancho <= 0 || relleno.isEmpty()) return {};
    QString s;
    while (s.size() < ancho)
        s += relleno;
    return s.left(ancho);
}

} // namespace kvt
