/*
 * Tests the linked place lists on a fixture with two departments, three provinces and three
 * districts. It checks the lists' contents and order, then the code after setting a full code,
 * after changing the province, and after setting a code with an unknown district or an empty code.
 */
#include "BordePrueba.h"
#include "FamiliaPrueba.h"
#include "UbigeoKVT.h"

#include <QComboBox>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// Department 08 has one province, 0801, with no districts. Province 1501 has two districts and
// 1502 has one.
struct Geografia : FamiliaPrueba {
    Geografia() {
        parametro(QStringLiteral("030"), QStringLiteral("15"), QStringLiteral("MONTEVERDE"));
        parametro(QStringLiteral("030"), QStringLiteral("08"), QStringLiteral("ALTIPLANA"));
        parametro(QStringLiteral("031"), QStringLiteral("1501"), QStringLiteral("RIOCLARO"));
        parametro(QStringLiteral("031"), QStringLiteral("1502"), QStringLiteral("LAGUNAS"));
        parametro(QStringLiteral("031"), QStringLiteral("0801"), QStringLiteral("CUMBRES"));
        parametro(QStringLiteral("001"), QStringLiteral("150101"), QStringLiteral("CENTRO"));
        parametro(QStringLiteral("001"), QStringLiteral("150102"), QStringLiteral("ALAMEDA"));
        parametro(QStringLiteral("001"), QStringLiteral("150201"), QStringLiteral("ORILLA"));
    }
};

// Collects all item texts, including the leading empty item.
QStringList textos(const QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

} // namespace

TEST(UbigeoKVT, listasEnlazadasDesdeUnCodigo) {
    Geografia f;
    UbigeoKVT u(f.sesion);
    // Sorted by name, not code, so ALTIPLANA (08) comes before MONTEVERDE (15).
    EXPECT_EQ(textos(u.cboDepartamento), (QStringList{"", "ALTIPLANA", "MONTEVERDE"}));
    EXPECT_FALSE(u.cboProvincia->isEnabled());
    EXPECT_EQ(u.codigoubigeo(), QString());

    u.setCodigoubigeo(QStringLiteral("150102"));
    EXPECT_EQ(textos(u.cboProvincia), (QStringList{"", "LAGUNAS", "RIOCLARO"}));
    EXPECT_EQ(textos(u.cboDistrito), (QStringList{"", "ALAMEDA", "CENTRO"}));
    EXPECT_EQ(u.cboDistrito->currentText(), QStringLiteral("ALAMEDA"));
    EXPECT_EQ(u.codigoubigeo(), QStringLiteral("150102"));
    EXPECT_EQ(u.descripcionubigeo(), QStringLiteral("MONTEVERDE-RIOCLARO-ALAMEDA"));
    u.show();
    EXPECT_TRUE(bordeCompleto(u.lblUbigeo));

    // Another province empties the district: the code is then only as precise as the choice.
    u.cboProvincia->setCurrentIndex(u.cboProvincia->findText(QStringLiteral("LAGUNAS")));
    // Choosing LAGUNAS refills the districts under 1502 and leaves the district on its empty item.
    EXPECT_EQ(textos(u.cboDistrito), (QStringList{"", "ORILLA"}));
    EXPECT_EQ(u.codigoubigeo(), QStringLiteral("1502"));
    EXPECT_EQ(u.descripcionubigeo(), QString());

    // A code that does not exist keeps what of it exists.
    u.setCodigoubigeo(QStringLiteral("150199"));
    // District 150199 is missing, so only the department and province stay chosen.
    EXPECT_EQ(u.codigoubigeo(), QStringLiteral("1501"));
    u.setCodigoubigeo(QString());
    EXPECT_EQ(u.codigoubigeo(), QString());
    // An empty code leaves no province chosen, so the district list holds only its empty item.
    EXPECT_FALSE(u.cboDistrito->isEnabled());
}
