/*
 * Checks the Componente helpers on fixed inputs: the RUC check digit and its completion from ten
 * digits, dd/MM/yyyy dates against an inclusive range, ages on a given day, document-number
 * formats, per-key filters that return the key or 0, padding, line building and whether a file
 * exists. Each test builds its own Componente, so no state passes between tests.
 */
#include "Componente.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvt;

TEST(Componente, DigitoVerificadorDelRuc) {
    Componente c;
    // digit = 11 - (sum mod 11); 10 is written 0 and 11 is written 1
    EXPECT_TRUE(c.ValidaRuc("20100000009"));
    EXPECT_TRUE(c.ValidaRuc("20123456786"));
    EXPECT_TRUE(c.ValidaRuc("00000000060")); // sum mod 11 = 1 -> 10 -> 0
    EXPECT_TRUE(c.ValidaRuc("00000000001")); // sum 0 -> 11 -> 1
    // Blanks around the number are ignored, while ten digits or a letter among the digits fail.
    EXPECT_TRUE(c.ValidaRuc(" 20123456786 "));
    EXPECT_FALSE(c.ValidaRuc("20123456789"));
    EXPECT_FALSE(c.ValidaRuc("2012345678"));
    EXPECT_FALSE(c.ValidaRuc("2012345678A"));
    EXPECT_FALSE(c.ValidaRuc(""));
    // Ruc8a11 appends the check digit to a ten-digit base, which gives the same RUC accepted
    // above; a shorter base yields an empty string.
    EXPECT_EQ(c.Ruc8a11("2012345678"), "20123456786");
    EXPECT_EQ(c.Ruc8a11("20123"), "");
}

TEST(Componente, FechasYEdades) {
    Componente c;
    const QString desde = "01/01/1800", hasta = "01/01/2500";
    EXPECT_TRUE(c.ValidaFecha("29/02/2024", desde, hasta));
    // 2023 is no leap year, so 29 February fails just as 31 April does.
    EXPECT_FALSE(c.ValidaFecha("29/02/2023", desde, hasta));
    EXPECT_FALSE(c.ValidaFecha("31/04/2020", desde, hasta));
    EXPECT_FALSE(c.ValidaFecha("__/__/____", desde, hasta));
    // Both limits are inclusive: each limit day passes and the day just beyond it fails.
    EXPECT_TRUE(c.ValidaFecha("01/01/1800", desde, hasta));
    EXPECT_FALSE(c.ValidaFecha("31/12/1799", desde, hasta));
    EXPECT_TRUE(c.ValidaFecha("01/01/2500", desde, hasta));
    EXPECT_FALSE(c.ValidaFecha("02/01/2500", desde, hasta));

    const QDate hoy(2025, 6, 15);
    EXPECT_EQ(c.CalculaEdad("15/06/2000", hoy), 25);
    // The age rises only on the birthday itself, so on 15/06/2025 someone born 16/06/2000 is still
    // 24.
    EXPECT_EQ(c.CalculaEdad("16/06/2000", hoy), 24);
    EXPECT_EQ(c.CalculaEdad("14/06/2000", hoy), 25);
    EXPECT_EQ(c.CalculaEdad("31/02/2000", hoy), -1);
}

TEST(Componente, DocumentosYFiltros) {
    Componente c;
    EXPECT_TRUE(c.ValidaDocumentoRuc("12345678"));
    EXPECT_FALSE(c.ValidaDocumentoRuc("1234A678"));
    EXPECT_FALSE(c.ValidaDocumentoRuc(""));
    EXPECT_TRUE(c.ValidaDocumento("AB-12345"));
    EXPECT_FALSE(c.ValidaDocumento("AB 12"));
    EXPECT_FALSE(c.ValidaDocumento(""));

    EXPECT_EQ(c.FiltraNumero('5', false), '5');
    EXPECT_EQ(c.FiltraNumero('.', false), 0);
    // The second argument lets a decimal point through; control codes such as 8 pass unchanged.
    EXPECT_EQ(c.FiltraNumero('.', true), '.');
    EXPECT_EQ(c.FiltraNumero('a', true), 0);
    EXPECT_EQ(c.FiltraNumero(8, false), 8);
    EXPECT_EQ(c.FiltraAlfanumerico('z'), 'z');
    EXPECT_EQ(c.FiltraAlfanumerico('-'), 0);
    EXPECT_EQ(c.FiltraCaracter(0xD1), 0xD1); // Ñ
    EXPECT_EQ(c.FiltraCaracter('*'), 0);
    EXPECT_EQ(c.FiltraTexto(22), 0); // Ctrl+V
    // Shorter text is padded with blanks to the width and longer text is cut to it.
    EXPECT_EQ(c.RellenaTexto("RUC", 6), "RUC   ");
    EXPECT_EQ(c.RellenaTexto("ABCDEFGH", 3), "ABC");
    EXPECT_EQ(c.FormateaLinea("_", 5, "_"), "_____");

    QTemporaryDir d;
    EXPECT_FALSE(c.ExisteArchivo(d.path())); // a folder is no file
    EXPECT_FALSE(c.ExisteArchivo(d.path() + "/nada"));
}
