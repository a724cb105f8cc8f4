/*
 * Tests the number helpers: Val reads the number at the front of a text, TextoNumero prints a
 * double in short decimal form, Formato applies "#" and "0" patterns, and Moneda holds amounts in
 * fixed point with four decimals. Moneda rounds ties to the even digit. It refuses text or
 * products that don't fit rather than cutting them, which desdeTexto and por show by returning an
 * empty optional.
 */
#include "Numeros.h"

#include <gtest/gtest.h>

using namespace kvt;

TEST(Numeros, ValLeeElNumeroDelanteDelTexto) {
    // Blanks anywhere are skipped ("1 2 3" gives 123, "- 4" gives -4). Reading stops at the first
    // character that cannot continue the number ("12,345" gives 12, "1.2.3" gives 1.2). Text with
    // no number gives 0.
    const struct {
        const char* texto;
        double valor;
    } casos[] = {
        {"", 0},        {"abc", 0},     {"  12", 12},   {"1 2 3", 123}, {"12.50abc", 12.5},
        {"-3.5", -3.5}, {"+7", 7},      {"1.2.3", 1.2}, {"2015", 2015}, {"1e3", 1000},
        {".5", 0.5},    {"12,345", 12}, {"- 4", -4},    {"0009", 9},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.texto)), c.valor) << c.texto;
}

TEST(Numeros, TextoNumeroComoLoEscribeElBasic) {
    EXPECT_EQ(TextoNumero(3.52), "3.52");
    EXPECT_EQ(TextoNumero(3.0), "3");
    EXPECT_EQ(TextoNumero(-0.25), "-0.25");
    // The sum is not exactly 0.3 as a double, so this checks that the last binary digits are
    // rounded away in print.
    EXPECT_EQ(TextoNumero(0.1 + 0.2), "0.3");
    // Small values are printed without an exponent.
    EXPECT_EQ(TextoNumero(1e-5), "0.00001");
}

TEST(Numeros, FormatoDePatrones) {
    // Commas in the pattern group thousands and may also appear in the input. The digits after the
    // point fix the decimals, rounded. With only "#" after the point, "3" keeps a bare point.
    // Leading "0"s pad to width, but longer numbers are not cut. "-0.001" loses its sign once
    // rounded to zero, and empty input gives empty output.
    const struct {
        const char* numero;
        const char* patron;
        const char* esperado;
    } casos[] = {
        {"1234.5", "###########0.#0", "1234.50"},
        {"0", "###########0.#0", "0.00"},
        {"", "###########0.#0", ""},
        {"1,234,567.891", "###,###,###,##0.#0", "1,234,567.89"},
        {"1234567.895", "##,###,###,##0.#0", "1,234,567.90"},
        {"-1234.5", "###,###,##0", "-1,235"},
        {"100", "###,###,##0", "100"},
        {"12.5", "##0.#0", "12.50"},
        {"3", "###.##", "3."},
        {"3.456", "###.##", "3.46"},
        {"0.5", "0.#0", "0.50"},
        {"7", "00", "07"},
        {"7", "000000", "000007"},
        {"123", "00", "123"},
        {"0.005", "0.#0", "0.01"},
        {"-0.001", "0.#0", "0.00"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Formato(QString::fromUtf8(c.numero), QString::fromUtf8(c.patron)),
                  QString::fromUtf8(c.esperado))
            << c.numero << " " << c.patron;
}

TEST(Numeros, MonedaRedondeaLaMitadAlPar) {
    const auto m = [](const char* t) { return Moneda::desdeTexto(QString::fromUtf8(t)).value(); };
    // Ties go to the even digit: 2.345 gives 2.34 and 2.355 gives 2.36. 2.3451 is not a tie, so it
    // rounds up to 2.35.
    EXPECT_EQ(m("2.345").texto(2), "2.34");
    EXPECT_EQ(m("2.355").texto(2), "2.36");
    EXPECT_EQ(m("-2.345").texto(2), "-2.34");
    EXPECT_EQ(m("2.3451").texto(2), "2.35");
    EXPECT_EQ(m("0.00005").unidades(), 0); // tie at the fifth decimal, to even
    // 0.00015 is 1.5 ten-thousandths, so the even neighbour is 2.
    EXPECT_EQ(m("0.00015").unidades(), 2);
    // Thousands commas are accepted when reading, and texto prints without them.
    EXPECT_EQ(m("1,250.50").texto(2), "1250.50");
    // 1000.00 dollars at 3.525 -> 3525.0000; 0.10 + 0.20 is exactly 0.30
    EXPECT_EQ(m("1000").por(m("3.525"))->texto(2), "3525.00");
    EXPECT_EQ((m("0.1") + m("0.2")), m("0.3"));
    EXPECT_EQ((m("10") / m("3")).texto(4), "3.3333");
    // Dividing by zero yields zero instead of failing.
    EXPECT_EQ((m("1") / m("0")).texto(2), "0.00");
    // Rounding to whole units also goes to even: 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(m("2.5").redondear(0).texto(0), "2");
    EXPECT_EQ(m("3.5").redondear(0).texto(0), "4");
}

// Amounts at the edge of what the fixed-point type holds: kept whole or refused, never cut.
struct CasoAncho {
    const char* texto;
    const char* esperado; // nullptr: refused
};

class MonedaAncha : public ::testing::TestWithParam<CasoAncho> {};

TEST_P(MonedaAncha, SeGuardaEnteraOSeRechaza) {
    const auto m = Moneda::desdeTexto(QString::fromUtf8(GetParam().texto));
    if (!GetParam().esperado) {
        EXPECT_FALSE(m.has_value()) << m->texto(4).toStdString();
    } else {
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->texto(4), QString::fromUtf8(GetParam().esperado));
    }
}

// 922337203685477.5807 is kept whole. A fifth decimal of 4 rounds down to it, while ...58085 would
// round up past it and is refused. 123456789012345 is accepted but 999999999999999 is not, so the
// limit is the value, not the count of digits.
INSTANTIATE_TEST_SUITE_P(Casos, MonedaAncha,
                         ::testing::Values(CasoAncho{"12345678901234", "12345678901234.0000"},
                                           CasoAncho{"922337203685477.5807", "922337203685477.5807"},
                                           CasoAncho{"-922,337,203,685,477.58", "-922337203685477.5800"},
                                           CasoAncho{"922337203685477.58074", "922337203685477.5807"},
                                           CasoAncho{"922337203685477.58085", nullptr},
                                           CasoAncho{"123456789012345.00", "123456789012345.0000"},
                                           CasoAncho{"999999999999999", nullptr},
                                           CasoAncho{"-999999999999999", nullptr},
                                           CasoAncho{"1234567890123456", nullptr},
                                           CasoAncho{"99999999999999999999", nullptr}));

TEST(Numeros, ProductoQueNoCabeSeRechaza) {
    const Moneda tope = Moneda::desdeTexto("922337203685477").value();
    // The largest whole amount times 1.01 or times -2 does not fit, so por returns an empty
    // optional. Times 1 it comes back unchanged.
    EXPECT_FALSE(tope.por(Moneda::desdeTexto("1.01").value()).has_value());
    EXPECT_FALSE(tope.por(Moneda::desdeTexto("-2").value()).has_value());
    EXPECT_EQ(tope.por(Moneda::desdeTexto("1").value())->texto(0), "922337203685477");
}
