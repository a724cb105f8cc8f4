/*
 * Runs ValidarDeclaracion's consistency check over a 2014 declaration that is consistent to start
 * with. Each case varies the spouse data, domicile, representation or property rows, and compares
 * the whole list of messages returned, in order. Further tests show that the session's
 * inconsistency flag, year and exchange rate are set as side effects, and that a year with no rate
 * makes foreign properties inconsistent. Others show that the message file is rewritten in
 * Windows-1252 with CR LF, and the field-by-field order of the non-domiciled checks.
 */
#include "Comunes.h"
#include "Fixture582.h"
#include "ImprimirQt.h"
#include "TextoWin.h"
#include "ValidarDeclaracion.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// Rows with kEeuu are the foreign properties of the cases below and must carry the year's rate;
// kPeru rows need none.
const QString kPeru = QStringLiteral("9589");
const QString kEeuu = QStringLiteral("2495");

// A consistent declaration of 2014: a DNI declarant of type "01", domiciled, no representative.
DatosDeclaracion declaracion() {
    // The document field holds the number padded to 19 characters, then the name, the same layout
    // ItemsDeclarantes produces.
    DatosDeclaracion d;
    d.tipDoc = QStringLiteral("01 DNI");
    d.numDoc = QStringLiteral("12345678           PEREZ");
    d.periodo = QStringLiteral("2014");
    d.tipDecl = QStringLiteral("01   PERSONA NATURAL");
    d.domicilio = QStringLiteral("1   DOMICILIADO");
    return d;
}

// Spouse data that passes every spouse rule.
void conConyuge(DatosDeclaracion& d) {
    // Type 02 enables the spouse, so every spouse field set below is checked.
    d.tipDecl = QStringLiteral("02   SOCIEDAD CONYUGAL");
    d.tipDocCy = QStringLiteral("01 DNI");
    d.numDocCy = QStringLiteral("87654321");
    d.apePatCy = QStringLiteral("ROJAS");
    d.nombreCy = QStringLiteral("ANA");
    d.fecNacCy = QStringLiteral("01/01/1970");
}

// Builds a property row of country, exchange rate, an empty third value, soles and owner flag.
// With representation on, repr "1" marks the representative's own property and "0" one of the
// represented. Empty soles count as no value.
PredioTrabajo predio(const QString& pais = kPeru, const QString& cambio = {}, const char* repr = "0",
                     const QString& sol = QStringLiteral("1000.00")) {
    return {pais, cambio, QStringLiteral(""), sol, QString::fromLatin1(repr)};
}

} // namespace

// Each case starts from declaracion(), applies its change, and expects exactly these lines in this
// order. An empty list means the declaration is consistent.
TEST(ValidarDeclaracion, reglasDeInconsistenciaEnSuOrden) {
    Familia582 f;
    const Componente c;
    f.sesion.EjercicioActual = QStringLiteral("2014");
    // The 2014 rate must exist in the fixture; a foreign row carrying it counts as up to date.
    const QString cambio = LeerTipoCambio(f.sesion, QStringLiteral("924"));
    ASSERT_FALSE(cambio.isEmpty());
    // Any rate other than the year's marks a foreign property as not updated.
    const QString otroCambio = QStringLiteral("9.999");
    const QString sinPredios = QStringLiteral("Debe ingresar información en el detalle de predios.");
    const QString cambioViejo = QStringLiteral("Debe ingresar a todos los predios del extranjero y dar aceptar para "
                                               "que se actualize el tipo de cambio.");
    const QString sinValor = QStringLiteral("Debe ingresar el detalle del valor de los predios.");
    const QString representado = QStringLiteral("Debe ingresar por lo menos un predio del representado.");
    const QString representante = QStringLiteral("Debe ingresar por lo menos un predio del representante.");

    struct Caso {
        const char* nombre;
        std::function<void(DatosDeclaracion&)> cambiar;
        std::vector<PredioTrabajo> predios;
        QStringList lineas;
    };
    // Some rules report several lines, as the blank spouse does with five, while the property
    // rules stop at the first row that fails. With an old rate on the first row and no value on
    // the second, only the rate message appears. A null soles value is accepted, but an empty
    // string is not.
    const std::vector<Caso> casos = {
        {"consistente", [](DatosDeclaracion&) {}, {predio()}, {}},
        {"sin predios", [](DatosDeclaracion&) {}, {}, {sinPredios}},
        {"conyuge completo", conConyuge, {predio()}, {}},
        {"conyuge igual al declarante",
         [](DatosDeclaracion& d) {
             conConyuge(d);
             // Same number as the declarant's 12345678.
             d.numDocCy = QStringLiteral("12345678");
         },
         {predio()},
         {QStringLiteral("El documento de identidad del declarante y del cónyuge no pueden ser iguales.")}},
        {"conyuge sin datos",
         [](DatosDeclaracion& d) { d.tipDecl = QStringLiteral("03   OTRO"); },
         {predio()},
         {QStringLiteral("Seleccione el tipo de documento del cónyuge."),
          QStringLiteral("Ingrese el número de documento del cónyuge."),
          QStringLiteral("Ingrese el apellido paterno y/o el apellido materno del cónyuge."),
          QStringLiteral("Ingrese el nombre del cónyuge."),
          QStringLiteral("Ingrese correctamente la fecha de nacimiento del cónyuge.")}},
        {"dni de ceros",
         [](DatosDeclaracion& d) {
             conConyuge(d);
             // Eight zeros have a message of their own, separate from the other-document case.
             d.numDocCy = QStringLiteral("00000000");
         },
         {predio()},
         {QStringLiteral("El número de documento del cónyuge no puede ser 00000000.")}},
        {"otro documento de valor 0",
         [](DatosDeclaracion& d) {
             conConyuge(d);
             d.tipDocCy = QStringLiteral("07 PASAPORTE");
             // For a document type other than DNI, any all-zero number counts as 0; here it has
             // three digits.
             d.numDocCy = QStringLiteral("000");
         },
         {predio()},
         {QStringLiteral("El número de documento del cónyuge no puede ser 0.")}},
        {"fecha del conyuge imposible",
         [](DatosDeclaracion& d) {
             conConyuge(d);
             // 31 February fills the mask but fails the date check.
             d.fecNacCy = QStringLiteral("31/02/1970");
         },
         {predio()},
         {QStringLiteral("Ingrese correctamente la fecha de nacimiento del cónyuge.")}},
        {"tipo 01 ignora al conyuge",
         [](DatosDeclaracion& d) { d.numDocCy = QStringLiteral("00000000"); },
         {predio()},
         {}},
        {"extranjero con el cambio de otro anio", [](DatosDeclaracion&) {}, {predio(kEeuu, otroCambio)}, {cambioViejo}},
        {"extranjero al dia", [](DatosDeclaracion&) {}, {predio(kEeuu, cambio)}, {}},
        {"primero cambio viejo luego sin valor decide el primero",
         [](DatosDeclaracion&) {},
         {predio(kEeuu, otroCambio), predio(kEeuu, cambio, "0", QStringLiteral(""))},
         {cambioViejo}},
        {"sin valor", [](DatosDeclaracion&) {}, {predio(), predio(kPeru, {}, "0", QStringLiteral(""))}, {sinValor}},
        {"valor Null no es inconsistente",
         [](DatosDeclaracion&) {},
         {{kPeru, QVariant(), QVariant(), QVariant(), QStringLiteral("0")}},
         {}},
        {"no domiciliado con predio extranjero",
         [](DatosDeclaracion& d) { d.domicilio = QStringLiteral("2   NO DOMICILIADO"); },
         {predio(kEeuu, cambio)},
         {QStringLiteral("Los no domiciliados no deben declarar predios en el extranjero.")}},
        {"representante no domiciliado con predio propio extranjero",
         [](DatosDeclaracion& d) {
             // With representation on, the foreign row flagged "1" is the declarant's own, which a
             // non-domiciled declarant may not have. The second row keeps a represented property
             // present.
             d.domicilio = QStringLiteral("2   NO DOMICILIADO");
             d.representante = true;
         },
         {predio(kEeuu, cambio, "1"), predio()},
         {QStringLiteral("No se debe registrar predios del declarante ubicados en el extranjero, ya que es un no "
                         "domiciliado.")}},
        {"representante solo con predios propios",
         [](DatosDeclaracion& d) { d.representante = true; },
         {predio(kPeru, {}, "1")},
         {representado}},
        {"representante solo con predios del representado",
         [](DatosDeclaracion& d) { d.representante = true; },
         {predio(), predio()},
         {representante}},
        {"representante con ambos", [](DatosDeclaracion& d) { d.representante = true; },
         {predio(kPeru, {}, "1"), predio()}, {}},
        {"tipo 05 libre de las reglas del representante",
         [](DatosDeclaracion& d) {
             // Type 05 skips both the representative rules and the no-domicile rule on foreign
             // property.
             d.tipDecl = QStringLiteral("05   SUCESION");
             d.representante = true;
             d.domicilio = QStringLiteral("2   NO DOMICILIADO");
         },
         {predio(kEeuu, cambio, "1")},
         {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        DatosDeclaracion d = declaracion();
        caso.cambiar(d);
        // The flag is cleared before each call so the check below shows what this call alone set.
        f.sesion.HayInconsistencias = false;
        EXPECT_EQ(Inconsistencias(f.sesion, c, d, caso.predios), caso.lineas);
        EXPECT_EQ(f.sesion.HayInconsistencias, !caso.lineas.isEmpty());
        // Inconsistencias sets the session's year from the declaration and loads that year's rate,
        // whatever the case's outcome.
        EXPECT_EQ(f.sesion.EjercicioActual, QStringLiteral("2014"));
        EXPECT_EQ(f.sesion.TipoCambioEjercicio, cambio);
    }
}

// The fixture has no rate for 2001, so a foreign property is reported even though it carries a
// rate, and that message comes first.
TEST(ValidarDeclaracion, sinTipoDeCambioDelEjercicioLosPrediosExtranjerosSonInconsistentes) {
    Familia582 f;
    DatosDeclaracion d = declaracion();
    d.periodo = QStringLiteral("2001");
    EXPECT_EQ(Inconsistencias(f.sesion, Componente{}, d, {predio(kEeuu, QStringLiteral("3.000"))}).first(),
              QStringLiteral("El tipo de cambio no está actualizado para el ejercicio que desea declarar, "
                             "verifique si tiene instalada la última actualización"));
}

// EscribirInconsistencias replaces Mens.txt in RutaSistema instead of appending, so after two
// writes only the second list remains. It is written in Windows-1252, with ó as the single byte
// F3, and each line ends with CR LF.
TEST(ValidarDeclaracion, laListaSeReescribeEnWindows1252ConCrLf) {
    Familia582 f;
    const QString ruta = ArchivoInconsistencias(f.sesion);
    EXPECT_EQ(ruta, f.sesion.RutaSistema + QStringLiteral("Mens.txt"));
    ASSERT_TRUE(EscribirInconsistencias(f.sesion, {QStringLiteral("uno"), QStringLiteral("información")}));
    ASSERT_TRUE(EscribirInconsistencias(f.sesion, {QStringLiteral("el cónyuge")}));
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(archivo.readAll(), QByteArray("el c\xf3nyuge\r\n"));
}

// ValidaNoDomiciliado stops at the first problem, checking in this order: country, document type,
// number, birth date, address type, address. Every failure is reported on tab 3 with the widget to
// focus. A tab that is not enabled is not checked, document type 02 needs no birth date, and a
// country of four blanks counts as none.
TEST(ValidarDeclaracion, datosDelNoDomiciliadoEnSuOrden) {
    const Componente c;
    DatosNoDomiciliado completo;
    completo.habilitado = true;
    // The rule reads the country code from the front of the item.
    completo.pais = QStringLiteral("2495        ESTADOS UNIDOS");
    completo.tipDoc = QStringLiteral("07 PASAPORTE");
    completo.numDoc = QStringLiteral("X123");
    completo.fecNac = QStringLiteral("01/01/1970");
    completo.tipResid = QStringLiteral("01 CASA");
    completo.dirLegal = QStringLiteral("MAIN ST 1");

    struct Caso {
        const char* nombre;
        std::function<void(DatosNoDomiciliado&)> cambiar;
        QString mensaje, campo;
    };
    const std::vector<Caso> casos = {
        {"completo", [](DatosNoDomiciliado&) {}, {}, {}},
        {"pestana no aplicable",
         [](DatosNoDomiciliado& d) { d = DatosNoDomiciliado{}; },
         {},
         {}},
        {"sin pais", [](DatosNoDomiciliado& d) { d.pais = QStringLiteral("    "); },
         QStringLiteral("Debe seleccionar el país de procedencia del No Domiciliado."), QStringLiteral("cboPais")},
        {"sin tipo", [](DatosNoDomiciliado& d) { d.tipDoc.clear(); },
         QStringLiteral("Debe seleccionar tipo de documento del No Domiciliado."), QStringLiteral("cbTipDocNoDom")},
        {"sin numero", [](DatosNoDomiciliado& d) { d.numDoc.clear(); },
         QStringLiteral("Debe ingresar el número de documento del No Domiciliado."),
         QStringLiteral("txtNumDocNoDom")},
        {"sin fecha", [](DatosNoDomiciliado& d) { d.fecNac = QStringLiteral("__/__/____"); },
         QStringLiteral("Debe ingresar la fecha nacimiento del No Domiciliado."), QStringLiteral("mebFecNac")},
        {"fecha imposible", [](DatosNoDomiciliado& d) { d.fecNac = QStringLiteral("31/02/1970"); },
         QStringLiteral("Ingrese correctamente la fecha nacimiento del No Domiciliado."), QStringLiteral("mebFecNac")},
        {"tipo 02 sin fecha",
         [](DatosNoDomiciliado& d) {
             d.tipDoc = QStringLiteral("02 OTRO");
             d.fecNac = QStringLiteral("__/__/____");
         },
         {},
         {}},
        {"sin tipo de direccion", [](DatosNoDomiciliado& d) { d.tipResid.clear(); },
         QStringLiteral("Debe seleccionar el tipo de dirección legal del No Domiciliado."),
         QStringLiteral("cboTipResid")},
        {"sin direccion", [](DatosNoDomiciliado& d) { d.dirLegal.clear(); },
         QStringLiteral("Debe ingresar la dirección legal del No Domiciliado."), QStringLiteral("txtDirRedLegal")},
        {"sin nada decide el pais", [](DatosNoDomiciliado& d) { d = DatosNoDomiciliado{}; d.habilitado = true; },
         QStringLiteral("Debe seleccionar el país de procedencia del No Domiciliado."), QStringLiteral("cboPais")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        DatosNoDomiciliado d = completo;
        caso.cambiar(d);
        const auto falla = ValidaNoDomiciliado(c, d);
        // ASSERT ends the case when a failure is missing or unexpected, so the dereferences below
        // run only on a real failure.
        ASSERT_EQ(falla.has_value(), !caso.mensaje.isEmpty());
        if (!falla) continue;
        EXPECT_EQ(falla->pestana, 3);
        EXPECT_EQ(falla->mensaje, caso.mensaje);
        EXPECT_EQ(falla->campo, caso.campo);
    }
}
