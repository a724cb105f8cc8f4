#pragma once
// Numbers as the programs read and show them. The decimal mark is "." and the grouping mark ","
// whatever the machine's locale; money never passes through floating point.
#include <QString>
#include <cstdint>
#include <optional>

namespace kvt {

// The leading number of a text, as the family's BASIC Val reads it: blanks are skipped anywhere,
// an optional sign, digits, one decimal point, an optional exponent; anything else ends the number.
double Val(const QString& texto);
// The same leading number as exact decimal text ("-12.50" -> "-12.50", "abc" -> "0").
QString ValTexto(const QString& texto);

// A number as the family's BASIC turns it back into text: no grouping, no trailing zeros,
// "." as decimal mark ("3.5", "3", "-0.25").
QString TextoNumero(double valor);

// Fixed-point amount with four decimals.
class Moneda {
public:
    constexpr Moneda() = default;
    static constexpr std::int64_t kEscala = 10000;
    static Moneda desdeUnidades(std::int64_t diezmilesimas) {
        Moneda m;
        m.v_ = diezmilesimas;
        return m;
    }
    static Moneda desdeEntero(std::int64_t n) { return desdeUnidades(n * kEscala); }
    // The leading number of the text (Val), rounded half to even to four decimals; grouping commas
    // are read through. Nothing when the number does not fit the type (more whole digits than it
    // holds): an amount is refused, never cut.
    static std::optional<Moneda> desdeTexto(const QString& texto);
    // The largest amount the type holds (922,337,203,685,477.5807).
    static Moneda maximo() { return desdeUnidades(INT64_MAX); }
    std::int64_t unidades() const { return v_; }

    Moneda operator+(Moneda o) const { return desdeUnidades(v_ + o.v_); }
    Moneda operator-(Moneda o) const { return desdeUnidades(v_ - o.v_); }
    Moneda operator-() const { return desdeUnidades(-v_); }
    // The product rounded half to even, or nothing when it does not fit the type.
    std::optional<Moneda> por(Moneda o) const;
    Moneda operator/(Moneda o) const; // rounded half to even; division by zero gives zero
    auto operator<=>(const Moneda&) const = default;
    bool esCero() const { return v_ == 0; }

    // Rounded half to even to `decimales` (0..4) places.
    Moneda redondear(int decimales) const;
    // Plain text with exactly `decimales` places (rounded half to even first).
    QString texto(int decimales = 2) const;

private:
    std::int64_t v_ = 0;
};

// The format patterns of the screens and reports: digits "0" (always shown) and "#" (shown when
// significant), "," for grouping in the integer part, "." before the decimals. The number is
// rounded half away from zero to the pattern's decimals. An empty text gives an empty text;
// grouping commas in the input are read through.
QString Formato(const QString& numero, const QString& patron);
QString Formato(double numero, const QString& patron);
QString Formato(std::int64_t numero, const QString& patron);

// The digits of `n` with leading zeros to `ancho` ("00", "000", "00000000" patterns).
QString CerosIzquierda(std::int64_t n, int ancho);

} // namespace kvt
