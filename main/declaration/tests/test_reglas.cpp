/*
 * Tests the declaration-header rules in ReglasDeclaracion against the Familia582 fixture. They
 * cover which fiscal years count as complete and in range, and which document types and declarants
 * a year and a user may pick. They also cover how a declarant is read and named, which tabs and
 * columns a declarant type turns on, and what blocks leaving the identification tab or accepting a
 * full header. Dates are fixed at 15/06/2025 so the year checks do not depend on the clock. The
 * rules return padded display items, so codigos compares only their leading codes.
 */
#include "Fixture582.h"
#include "ReglasDeclaracion.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// Cuts each item to its leading code, its first `largo` characters with the blanks trimmed, so the
// tests compare codes and not padded descriptions. For example, "01  -  DNI" with the default 2
// gives "01".
QStringList codigos(const QStringList& items, int largo = 2) {
    QStringList r;
    for (const QString& i : items)
        r << i.left(largo).trimmed();
    return r;
}

} // namespace

// Today is fixed at 15/06/2025. A period is complete only with four digits and in range only from
// 2002 to 2024. So 2001 and 2025 are complete but outside the range, and a masked "20_4" is
// neither.
TEST(ReglasDeclaracion, ejercicioDesde2002HastaElAnioPasado) {
    const QDate hoy(2025, 6, 15);
    const struct {
        const char* periodo;
        bool completo, enRango;
    } casos[] = {{"____", false, false}, {"20_4", false, false}, {"2001", true, false},
                 {"2002", true, true},   {"2024", true, true},   {"2025", true, false}};
    // Each row is checked against both predicates, and the streamed period names the row that
    // failed.
    for (const auto& c : casos) {
        EXPECT_EQ(ejercicioCompleto(QString::fromLatin1(c.periodo)), c.completo) << c.periodo;
        EXPECT_EQ(ejercicioEnRango(QString::fromLatin1(c.periodo), hoy), c.enRango) << c.periodo;
    }
}

TEST(ReglasDeclaracion, losTiposDeDocumentoDependenDelEjercicio) {
    Familia582 f;
    // Before 2005 the family-wide list (types 2 and 3 included); from 2005 on, and when the form
    // opens without a year, without them.
    const QStringList antiguos = codigos(ItemsTipoDocDeclarante(f.sesion, QStringLiteral("2004")));
    EXPECT_TRUE(antiguos.contains("02") && antiguos.contains("03")) << antiguos.join(u'|').toStdString();
    for (const char* periodo : {"2005", "2014", "____"}) {
        const QStringList l = codigos(ItemsTipoDocDeclarante(f.sesion, QString::fromLatin1(periodo)));
        EXPECT_FALSE(l.contains("02") || l.contains("03")) << periodo << l.join(u'|').toStdString();
        EXPECT_TRUE(l.contains("01") && l.contains("06")) << periodo << l.join(u'|').toStdString();
    }
    // The DNI item is found by its leading code in the 2014 list. Its layout is fixed: the code
    // and separator take seven characters and the attributes start at position 67.
    // documentoYEdadDelConyuge builds the same layout by hand with 60 blanks.
    const QString dni =
        ItemsTipoDocDeclarante(f.sesion, QStringLiteral("2014")).filter(QRegularExpression("^01")).value(0);
    EXPECT_EQ(dni.left(7), QStringLiteral("01  -  "));
    EXPECT_EQ(dni.mid(67, 6), QStringLiteral("08 5 1")); // length, data type, length type
}

// Three declarants are registered, and user OTRO owns one of them. Before the administrator row
// exists, PRUEBA sees only its own type-1 declarant, its type-6 one under 6, and nothing for type
// -1.
TEST(ReglasDeclaracion, seOfrecenLosDeclarantesDelTipoVisiblesParaElUsuario) {
    Familia582 f;
    f.declarante(1, QStringLiteral("12345678"), QStringLiteral("PRUEBA"), QStringLiteral("PEREZ LUIS"));
    f.declarante(1, QStringLiteral("87654321"), QStringLiteral("OTRO"), QStringLiteral("DIAZ ANA"));
    f.declarante(6, QStringLiteral("20100070970"), QStringLiteral("PRUEBA"), QStringLiteral("ACME SA"), 1);

    const QStringList propios = ItemsDeclarantes(f.sesion, 1);
    ASSERT_EQ(propios.size(), 1);
    // Each item is the document padded to 19 characters, then the name padded to 20. Here 8 digits
    // plus 11 blanks, then "PEREZ LUIS" plus 10 blanks, make 39 characters.
    EXPECT_EQ(propios.first(),
              QStringLiteral("12345678") + QString(11, u' ') + "PEREZ LUIS" + QString(10, u' '));
    EXPECT_EQ(codigos(ItemsDeclarantes(f.sesion, 6), 11), QStringList{"20100070970"});
    EXPECT_TRUE(ItemsDeclarantes(f.sesion, -1).isEmpty());

    // An administrator sees every user's declarants.
    f.sql(QStringLiteral("INSERT INTO CLAVES (Usuario, Tipo) VALUES ('PRUEBA', '0')"));
    // Both type-1 declarants now appear. A length of 8 cuts each item down to its document number.
    EXPECT_EQ(codigos(ItemsDeclarantes(f.sesion, 1), 8), (QStringList{"12345678", "87654321"}));
    // ... and the one he chooses is read from its own row, whoever registered it.
    EXPECT_TRUE(LeerDeclarante(f.sesion, 1, ItemsDeclarantes(f.sesion, 1).at(1)).encontrado);
}

// A person's state name comes from the surname and name columns, each trimmed and joined as
// "PATERNAL MATERNAL, NAMES": " PEREZ ", "ROJAS" and "LUIS " give "PEREZ ROJAS, LUIS". The
// declarant read under type 6 is a company and keeps its registered name.
TEST(ReglasDeclaracion, elDeclaranteSeLeeComoPersonaOEmpresa) {
    Familia582 f;
    f.declarante(1, QStringLiteral("12345678"), QStringLiteral("PRUEBA"), QStringLiteral("X"), 2,
                 QStringLiteral(" PEREZ "), QStringLiteral("ROJAS"), QStringLiteral("LUIS "));
    f.declarante(6, QStringLiteral("20100070970"), QStringLiteral("PRUEBA"), QStringLiteral("ACME SA"), 1);
    const Declarante p = LeerDeclarante(f.sesion, 1, ItemsDeclarantes(f.sesion, 1).first());
    EXPECT_FALSE(p.empresa());
    EXPECT_EQ(nombreEstado(p), QStringLiteral("PEREZ ROJAS, LUIS"));
    const Declarante e = LeerDeclarante(f.sesion, 6, ItemsDeclarantes(f.sesion, 6).first());
    EXPECT_TRUE(e.empresa());
    EXPECT_EQ(nombreEstado(e), QStringLiteral("ACME SA"));
}

// The spouse tab is enabled only for types 02 and 03, and the representative is forced only for
// 05. The owner column shows only when the representation answer is yes and the type is not 05;
// when the answer is no it is hidden for every type.
TEST(ReglasDeclaracion, pestanasSegunTipoDeDeclaranteDomicilioYEjercicio) {
    const struct {
        const char* tipo;
        bool conyuge, forzado, propietarioConSi;
    } tipos[] = {{"01", false, false, true},
                 {"02", true, false, true},
                 {"03", true, false, true},
                 {"04", false, false, true},
                 {"05", false, true, false}};
    for (const auto& t : tipos) {
        const QString cod = QString::fromLatin1(t.tipo);
        EXPECT_EQ(conyugeHabilitado(cod), t.conyuge) << t.tipo;
        EXPECT_EQ(representanteForzado(cod), t.forzado) << t.tipo;
        EXPECT_EQ(columnaPropietarioVisible(true, cod), t.propietarioConSi) << t.tipo;
        EXPECT_FALSE(columnaPropietarioVisible(false, cod)) << t.tipo;
    }
    // The non-domiciled tab is visible from 2015 onward with a complete year. It is enabled only
    // when the domicile code is also 2, so 2014 and the unfinished "201_" leave it hidden and
    // disabled.
    Sesion s;
    const struct {
        const char *periodo, *domicilio;
        bool visible, habilitada;
    } noDom[] = {{"2014", "2", false, false},
                 {"2015", "2", true, true},
                 {"2015", "1", true, false},
                 {"2020", "2", true, true},
                 {"201_", "2", false, false}};
    for (const auto& c : noDom) {
        EXPECT_EQ(ejercicioNoDom(s, QString::fromLatin1(c.periodo)), c.visible) << c.periodo;
        EXPECT_EQ(noDomHabilitado(s, QString::fromLatin1(c.periodo), QString::fromLatin1(c.domicilio)),
                  c.habilitada)
            << c.periodo << c.domicilio;
    }
}

// VerificarCambioPestana reports only the first missing value, together with the widget to focus.
// A blank document number is reported on MkePeriodo before the period itself is judged. Once the
// domicile is chosen, nothing is reported.
TEST(ReglasDeclaracion, paraDejarLaIdentificacionLaCabeceraDebeEstarCompleta) {
    DatosDeclaracion d;
    d.periodo = QStringLiteral("____");
    const auto mensaje = [&d] {
        const auto f = VerificarCambioPestana(d);
        // The failure is flattened to "message|field" so each step is a single string comparison;
        // no failure gives an empty string.
        return f ? f->mensaje + u'|' + f->campo : QString();
    };
    // Each value completed moves the complaint to the next one.
    EXPECT_EQ(mensaje(), QStringLiteral("Ingrese el número de documento|MkePeriodo"));
    d.numDoc = QStringLiteral("12345678           PEREZ");
    EXPECT_EQ(mensaje(), QStringLiteral("El ejercicio no es válido.|MkePeriodo"));
    d.periodo = QStringLiteral("2014");
    EXPECT_EQ(mensaje(), QStringLiteral("Seleccione el tipo de declarante.|CmbTipDecl"));
    d.tipDecl = QStringLiteral("01   PERSONA NATURAL");
    EXPECT_EQ(mensaje(), QStringLiteral("Seleccione la condición de domicilio.|CmbDomicilio"));
    d.domicilio = QStringLiteral("1   DOMICILIADO");
    EXPECT_EQ(mensaje(), QString());
}

// ValidaContForm1 passes a complete header when nothing is registered. A matching CAB row turns it
// into a duplicate, and clearing claveNueva lets the form edit that row. The calls in mode 1
// reject a 2025 year on tab 0 and a bad spouse document on tab 2.
TEST(ReglasDeclaracion, laCabeceraCompletaSeRevisaContraLoRegistradoYElConyuge) {
    Familia582 f;
    const Componente c;
    DatosDeclaracion d;
    d.tipDoc = ItemsTipoDocDeclarante(f.sesion).filter(QRegularExpression("^01")).value(0); // DNI
    d.numDoc = QStringLiteral("12345678") + QString(11, u' ') + "PEREZ";
    d.periodo = QStringLiteral("2014");
    d.tipDecl = QStringLiteral("02   SOCIEDAD CONYUGAL");
    d.domicilio = QStringLiteral("1   DOMICILIADO");
    const auto falla = [&](int modo) {
        const auto r = ValidaContForm1(f.sesion, c, d, modo);
        return r ? QString::number(r->pestana) + u'|' + r->mensaje : QString();
    };
    EXPECT_EQ(falla(0), QString());
    // tip_doc_d 1, doc_id_d "12345678" and periodo "2014" match the header built above, so this
    // row is the same declaration.
    f.sql(QStringLiteral("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario) "
                         "VALUES (1, '12345678', '2014', '4817')"));
    EXPECT_EQ(falla(0), QStringLiteral("0|La declaración ya ha sido registrada."));
    // Once the form has stored the declaration, it edits that very declaration.
    d.claveNueva = false;
    EXPECT_EQ(falla(0), QString());
    d.periodo = QStringLiteral("2025");
    EXPECT_EQ(falla(1), QStringLiteral("0|El ejercicio no es válido."));
    d.periodo = QStringLiteral("2014");
    d.tipDocCy = QStringLiteral("01  -  DNI");
    d.numDocCy = QStringLiteral("1234567");
    // A DNI of seven digits is refused for its length before any other spouse check.
    EXPECT_EQ(falla(1), QStringLiteral("2|El DNI o LE debe ser de 8 digitos."));
    d.tipDocCy = QStringLiteral("06  -  RUC");
    d.numDocCy = QStringLiteral("20100070971");
    // This number differs from the accepted 20100070970 only in its last digit.
    EXPECT_EQ(falla(1), QStringLiteral("2|El RUC no es Válido."));
    d.numDocCy = QStringLiteral("20100070970");
    EXPECT_EQ(falla(1), QString());
}

// rucConyugeRechazado judges only a complete number of type 06. Ten digits, or the same digits
// under type 01, are not rejected.
TEST(ReglasDeclaracion, documentoYEdadDelConyuge) {
    const Componente c;
    EXPECT_TRUE(rucConyugeRechazado(c, QStringLiteral("06"), QStringLiteral("20100070971")));
    EXPECT_FALSE(rucConyugeRechazado(c, QStringLiteral("06"), QStringLiteral("20100070970")));
    EXPECT_FALSE(
        rucConyugeRechazado(c, QStringLiteral("06"), QStringLiteral("2010007097"))); // not yet complete
    EXPECT_FALSE(rucConyugeRechazado(c, QStringLiteral("01"), QStringLiteral("20100070971")));
    const QString dni = QStringLiteral("01  -  ") + QString(60, u' ') + QStringLiteral("8 5 1");
    // The typing length comes from the item's attributes at position 67: 8 for a DNI, 12 for code
    // 00, and 8 for code 07 whose attributes are zeros.
    EXPECT_EQ(largoNumeroConyugeAlEscribir(dni), 8);
    EXPECT_EQ(largoNumeroConyugeAlEscribir(QStringLiteral("00  -  ") + QString(60, u' ') + "8 5 1"), 12);
    EXPECT_EQ(largoNumeroConyugeAlEscribir(QStringLiteral("07  -  ") + QString(60, u' ') + "0 0 0"), 8);
    const QDate hoy(2025, 6, 15);
    // A blank mask is an invalid date. A birth exactly ten years before today is Menor, and
    // sixteen years is Valida.
    EXPECT_EQ(edadConyuge(c, QStringLiteral("__/__/____"), hoy), EdadConyuge::FechaInvalida);
    EXPECT_EQ(edadConyuge(c, QStringLiteral("15/06/2015"), hoy), EdadConyuge::Menor);
    EXPECT_EQ(edadConyuge(c, QStringLiteral("15/06/2009"), hoy), EdadConyuge::Valida);
}
