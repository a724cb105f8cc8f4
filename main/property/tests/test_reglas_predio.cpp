/*
 * Tests the property-declaration rules and how a property is saved. ValidaDetPred checks a
 * DatosPredio in a fixed order and returns the first failure, with its tab, message and field, or
 * returns nothing when the property passes. DireccionValida, avisoAnhoTecleado, solesDeDolares,
 * topePorcentaje and banderasUso are tested as standalone helpers. PrediosPrueba supplies a
 * session, a declaration and sample properties (valid and foreign). Each case starts from a fresh
 * sample and changes only what it tests. The GrabarPredio tests are parameterised by Motor: they
 * write rows to TMPF4817DET and read them back to check stored text, numbering, replacement on
 * modify and rejection by the engine.
 */
#include "PrediosPrueba.h"
#include "ReglasDeclaracion.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace kvt;

namespace {

// One broken-property case. cambio edits the valid sample and also receives the declaration. tab,
// mensaje and campo are the failure ValidaDetPred must return. Address cases expect tab 0 and the
// other data expects tab 1. An empty campo means the rule names no field.
struct CasoRegla {
    const char* nombre;
    std::function<void(DatosPredio&, DeclaracionPredio&)> cambio;
    int tab;
    const char* mensaje;
    const char* campo;
};

// Each case breaks one thing of a valid property; the check must stop at that rule, which also
// shows that every earlier rule lets the property through.
const std::vector<CasoRegla>& casosRegla() {
    static const std::vector<CasoRegla> casos = {
        {"sinUbigeo", [](auto& d, auto&) { d.TxtValor[106] = "  "; }, 0, "Ingrese el ubigeo del predio.",
         "cmdUbicacion"},
        {"ubigeoDesconocido", [](auto& d, auto&) { d.TxtValor[106] = "150199"; }, 0,
         "El ubigeo del predio no existe.", "cmdUbicacion"},
        {"zonaSinNombre", [](auto& d, auto&) { d.cbocasilla[107] = "01     URBANIZACION"; }, 0,
         "Debe ingresar el nombre de la zona.", "TxtValor(108)"},
        {"nombreDeZonaSinZona", [](auto& d, auto&) { d.TxtValor[108] = "LOS OLIVOS"; }, 0,
         "Debe ingresar la zona.", ""},
        {"viaSinNombre", [](auto& d, auto&) { d.TxtValor[110] = " "; }, 0,
         "Debe ingresar el nombre de  la vía.", "TxtValor(110)"},
        {"nombreDeViaSinVia",
         [](auto& d, auto&) {
             // A road name stays while its type is cleared. A complete zone is added next to it,
             // and the failure expected is the road-type rule on cbocasilla(109).
             d.cbocasilla[109] = "";
             d.cbocasilla[107] = "01     URBANIZACION";
             d.TxtValor[108] = "LOS OLIVOS";
         },
         0, "Debe ingresar el tipo de vía.", "cbocasilla(109)"},
        {"niZonaNiVia",
         [](auto& d, auto&) {
             // Clearing the road also empties the number. Block and lot are filled so that the
             // number-or-kilometre-or-block rule still passes, and only the missing zone and road
             // remain wrong.
             d.cbocasilla[109] = "";
             d.TxtValor[110] = "";
             d.TxtValor[111] = "";
             d.TxtValor[113] = "A";
             d.TxtValor[116] = "3";
         },
         0, "Debe ingresar la zona y/o  la vía.", "cbocasilla(107)"},
        {"sinNumeroKilometroNiManzana", [](auto& d, auto&) { d.TxtValor[111] = ""; }, 0,
         "Debe ingresar el número o el kilómetro o la manzana en donde está ubicado el predio.",
         "TxtValor(111)"},
        {"numeroYLote", [](auto& d, auto&) { d.TxtValor[116] = "3"; }, 0,
         "Debe ingresar solo el número o solo la manzana y el lote del predio.", ""},
        {"numeroYKilometro", [](auto& d, auto&) { d.TxtValor[112] = "5"; }, 0,
         "Son excluyentes el número y el kilómetro del predio.", ""},
        {"manzanaSinLote",
         [](auto& d, auto&) {
             d.TxtValor[111] = "";
             d.TxtValor[113] = "B";
         },
         0, "Debe ingresar la manzana y el lote del predio.", ""},
        {"loteSinManzana",
         [](auto& d, auto&) {
             // The kilometre is set so that the earlier rule needing a number, kilometre or block
             // passes. That leaves a lot without a block.
             d.TxtValor[111] = "";
             d.TxtValor[112] = "5";
             d.TxtValor[116] = "3";
         },
         0, "Debe ingresar la manzana y el lote del predio.", ""},
        {"snSinReferencia", [](auto& d, auto&) { d.TxtValor[111] = "SN"; }, 0,
         "La referencia es obligatoria si es que indicó SN en el número del predio.", ""},
        {"numeroCero", [](auto& d, auto&) { d.TxtValor[111] = "0"; }, 0, "Debe ingresar número distinto de 0",
         "TxtValor(111)"},
        {"sinTipoDePredio", [](auto& d, auto&) { d.cmbTipoPredio = ""; }, 1,
         "Debe seleccionar el tipo de predio.", "cmbTipoPredio"},
        {"sinAnho", [](auto& d, auto&) { d.MkePeriodo = "____"; }, 1,
         "Debe ingresar el año de adquisición del predio.", "MkePeriodo"},
        {"anho1799", [](auto& d, auto&) { d.MkePeriodo = "1799"; }, 1,
         "El año de adquisición no es válido. Ingresar año mayor o igual a 1800.", "MkePeriodo"},
        {"anhoIncompleto", [](auto& d, auto&) { d.MkePeriodo = "19__"; }, 1,
         "El año de adquisición no es válido. Ingresar año mayor o igual a 1800.", "MkePeriodo"},
        {"anhoDespuesDeHoy", [](auto& d, auto&) { d.MkePeriodo = "2026"; }, 1,
         "El año de adquisición no es válido.", "MkePeriodo"},
        {"anhoDespuesDelEjercicio", [](auto& d, auto&) { d.MkePeriodo = "2025"; }, 1,
         "El año de adquisición debe ser menor o igual al ejercicio que se está declarando.", "MkePeriodo"},
        {"sinFormaDeAdquisicion", [](auto& d, auto&) { d.CmbFormaAdq = ""; }, 1,
         "Debe indicar la forma de adquisición del predio.", "CmbFormaAdq"},
        {"otrosSinDetalle", [](auto& d, auto&) { d.CmbFormaAdq = "08   OTROS"; }, 1,
         "Debe ingresar el detalle de la forma de adquisición del predio.", "TxtFormaAdq"},
        {"sinPorcentaje", [](auto& d, auto&) { d.TxtPorcPart = ""; }, 1,
         "El porcentaje de participación debe ser mayor que 0 y menor o igual a 100%.", ""},
        {"porcentajeCero", [](auto& d, auto&) { d.TxtPorcPart = "0.00"; }, 1,
         "El porcentaje de participación debe ser mayor que 0 y menor o igual a 100%.", ""},
        {"sinUso", [](auto& d, auto&) { d.lstTipPer[0].marcado = false; }, 1, "Señale el uso del predio.",
         ""},
        {"usoOtrosSinDetalle", [](auto& d, auto&) { d.lstTipPer[7].marcado = true; }, 1,
         "Debe ingresar el detalle del uso del predio.", "TxtUsoPredio"},
        {"sinValorEnSoles", [](auto& d, auto&) { d.TxtValorSol = ""; }, 1,
         "Debe ingresar el valor del predio en soles.", "TxtValorSol"},
        {"solesCero", [](auto& d, auto&) { d.TxtValorSol = "0.00"; }, 1,
         "El valor del predio no puede ser 0.00", "TxtValorSol"},
        {"extranjeroSinDolares",
         [](auto& d, auto&) {
             // The dollar field is checked on the foreign sample, so the whole property is
             // replaced by it before the dollars are changed.
             d = PrediosPrueba::extranjero();
             d.TxtValorDol = "";
         },
         1, "Debe ingresar el valor del predio en dólares americanos.", "TxtValorDol"},
        {"extranjeroDolaresCero",
         [](auto& d, auto&) {
             d = PrediosPrueba::extranjero();
             d.TxtValorDol = "0.00";
         },
         1, "El valor del predio no puede ser 0.00", "TxtValorDol"},
        {"sinArea", [](auto& d, auto&) { d.TxtArea = ""; }, 1, "Debe ingresar el área en m2 del predio.",
         "TxtArea"},
        {"areaCero", [](auto& d, auto&) { d.TxtArea = "0.00"; }, 1, "El área del predio no puede ser 0.00",
         "TxtArea"},
        {"solesMasAnchosQueLaMoneda", [](auto& d, auto&) { d.TxtValorSol = "1234567890123456.00"; }, 1,
         "El monto ingresado excede el máximo permitido.", "TxtValorSol"},
        {"areaMasAnchaQueLaMoneda", [](auto& d, auto&) { d.TxtArea = "999999999999999"; }, 1,
         "El monto ingresado excede el máximo permitido.", "TxtArea"},
        {"extranjeroSolesQueNoCaben",
         [](auto& d, auto&) {
             d = PrediosPrueba::extranjero();
             d.TxtValorDol = "99999999999.99";
             d.TxtTipoCamb = "99999";
         },
         1, "El monto ingresado excede el máximo permitido.", "TxtValorDol"},
    };
    return casos;
}

} // namespace

TEST(ValidaDetPred, cadaReglaDetieneLaRevisionConSuMensajePestannaYCampo) {
    PrediosPrueba f; // the rules only read
    for (const CasoRegla& c : casosRegla()) {
        SCOPED_TRACE(c.nombre);
        // The declaration is reset on every pass because cambio may change it, and such a change
        // would otherwise carry into later cases.
        f.decl = PrediosPrueba::declaracion();
        DatosPredio d = PrediosPrueba::valido();
        c.cambio(d, f.decl);
        // The duplicate-address question is answered yes, so only a broken rule can stop the
        // check.
        const auto falla = ValidaDetPred(f.sesion, d, f.decl, [] { return true; });
        ASSERT_TRUE(falla.has_value());
        EXPECT_EQ(falla->tab, c.tab);
        EXPECT_EQ(falla->mensaje, QString::fromUtf8(c.mensaje));
        // The field names are plain ASCII and are compared as Latin-1. The messages carry accents
        // and are compared as UTF-8.
        EXPECT_EQ(falla->campo, QString::fromLatin1(c.campo));
    }
}

TEST(ValidaDetPred, casosQuePasan) {
    // Properties that must pass. "00" passes where "0" fails, the year equal to the exercise
    // passes, and the foreign sample needs neither ubigeo nor street.
    const std::vector<std::pair<const char*, std::function<void(DatosPredio&)>>> casos = {
        {"valido", [](DatosPredio&) {}},
        {"snConReferencia",
         [](DatosPredio& d) {
             // "SN" as the number is accepted once a reference is filled.
             d.TxtValor[111] = "SN";
             d.TxtValor[117] = "FRENTE AL PARQUE";
         }},
        {"numeroDeDosCeros", [](DatosPredio& d) { d.TxtValor[111] = "00"; }},
        {"manzanaYLoteConInterior",
         [](DatosPredio& d) {
             d.TxtValor[111] = "";
             d.TxtValor[113] = "B";
             d.TxtValor[116] = "3";
             d.TxtValor[114] = "2";
         }},
        {"herenciaSinPorcentaje",
         [](DatosPredio& d) {
             // This acquisition form lets the percentage stay empty, although sinPorcentaje fails
             // with the valid sample's form.
             d.CmbFormaAdq = "02   HERENCIA ANTES DE LA PARTICION";
             d.TxtPorcPart = "";
         }},
        {"anhoDelEjercicio", [](DatosPredio& d) { d.MkePeriodo = "2024"; }},
        {"extranjeroSinUbigeoNiDireccion", [](DatosPredio& d) { d = PrediosPrueba::extranjero(); }},
    };
    // One fixture serves every case, since none of these changes touches the declaration.
    PrediosPrueba f;
    for (const auto& [nombre, cambio] : casos) {
        SCOPED_TRACE(nombre);
        DatosPredio d = PrediosPrueba::valido();
        cambio(d);
        const auto falla = ValidaDetPred(f.sesion, d, f.decl, [] { return true; });
        // On an unexpected failure, the rule's message is printed to show which rule fired.
        EXPECT_FALSE(falla.has_value()) << (falla ? falla->mensaje.toStdString() : std::string());
    }
}

// DireccionValida returns an empty string when the address is acceptable, and otherwise the first
// message that applies.
TEST(DireccionValida, elPrimerCasoQueFallaGana) {
    struct Caso {
        const char *num, *km, *mz, *interior, *dep, *lote, *refer, *mensaje;
    };
    // Trace of row 1: number "12" with block "A" fails on number-or-block before the missing lot
    // is looked at. Row 7: " SN " with a blank reference still counts as SN without a reference. A
    // kilometre plus an interior passes.
    const Caso casos[] = {
        {"12", "", "A", "", "", "", "", "Debe ingresar solo el número o solo la manzana y el lote"},
        {"12", "3", "", "", "", "", "", "Son excluyentes el número y el kilómetro"},
        {"", "", "A", "", "", "", "", "Debe ingresar la manzana y el lote"},
        {"", "", "", "", "", "7", "", "Debe ingresar la manzana y el lote"},
        {"", "", "", "2", "", "", "", "Debe ingresar el número o la manzana y el lote "},
        {"", "", "", "", "101", "", "", "Debe ingresar el número o la manzana y el lote "},
        {" SN ", "", "", "", "", "", "  ", "La referencia es obligatoria si es que indicó SN en el número"},
        {"SN", "", "", "", "", "", "ESQUINA", ""},
        {"", "4", "", "2", "", "", "", ""},
        {"", "", "A", "", "", "7", "", ""},
    };
    for (const Caso& c : casos) {
        // The trace joins the address fields with "|". The reference is not part of it.
        SCOPED_TRACE(std::string(c.num) + "|" + c.km + "|" + c.mz + "|" + c.interior + "|" + c.dep + "|" +
                     c.lote);
        EXPECT_EQ(DireccionValida(c.num, c.km, c.mz, c.interior, c.dep, c.lote, c.refer),
                  QString::fromUtf8(c.mensaje));
    }
}

TEST(ValidaDetPred, mismaDireccionPreguntaYNoDetieneSinMensaje) {
    PrediosPrueba f;
    // A saved copy of the valid property is what makes the later address count as a duplicate.
    ASSERT_TRUE(GrabarPredio(f.sesion, PrediosPrueba::valido(), f.decl).ok());
    DatosPredio otra = PrediosPrueba::valido();
    otra.TxtValor[117] = "OTRA REFERENCIA"; // the reference is not part of the address
    int preguntas = 0;
    // The callback counts how often it is asked and answers no. A refusal returns a failure with
    // tab -1 and empty message and field, so nothing is shown or focused.
    const auto no = ValidaDetPred(f.sesion, otra, f.decl, [&] { return ++preguntas, false; });
    ASSERT_TRUE(no.has_value());
    EXPECT_EQ(preguntas, 1);
    EXPECT_EQ(no->tab, -1);
    EXPECT_TRUE(no->mensaje.isEmpty());
    EXPECT_TRUE(no->campo.isEmpty());
    // With the same data and a yes answer, the duplicate is accepted.
    EXPECT_FALSE(ValidaDetPred(f.sesion, otra, f.decl, [] { return true; }).has_value());

    // "124" differs from the saved "123", so the address is new and the callback count stays at 1.
    otra.TxtValor[111] = "124";
    EXPECT_FALSE(ValidaDetPred(f.sesion, otra, f.decl, [&] { return ++preguntas, false; }).has_value());
    EXPECT_EQ(preguntas, 1);
}

TEST(ValidaDetPred, laPropiedadDelRepresentanteDistingueDirecciones) {
    PrediosPrueba f;
    // The declarant states that they represent someone, so whether the property belongs to the
    // representative becomes part of the address comparison.
    f.decl.representaSi = true;
    f.decl.representaNo = false;
    ASSERT_TRUE(GrabarPredio(f.sesion, PrediosPrueba::valido(), f.decl).ok());
    DatosPredio ajeno = PrediosPrueba::valido();
    // The saved copy belongs to the representative and this one does not, so the two count as
    // different and no question is asked.
    ajeno.propiedadRepresentante = false;
    int preguntas = 0;
    auto contar = [&] { return ++preguntas, false; };
    EXPECT_FALSE(ValidaDetPred(f.sesion, ajeno, f.decl, contar).has_value());
    EXPECT_EQ(preguntas, 0);
    // For a representative of minors (type 05) ownership is not asked, so the address alone counts.
    f.decl.tipoDeclarante = QStringLiteral("05");
    // With type 05 the ownership is ignored, so the duplicate question is asked once and the no
    // answer stops the check.
    EXPECT_TRUE(ValidaDetPred(f.sesion, ajeno, f.decl, contar).has_value());
    EXPECT_EQ(preguntas, 1);
}

TEST(ValidaDetPred, modificarSinCambiarLaDireccionNoPregunta) {
    PrediosPrueba f;
    ASSERT_TRUE(GrabarPredio(f.sesion, PrediosPrueba::valido(), f.decl).ok());
    // Modify mode pointing at row 1 compares the property against the others, so its own unchanged
    // address is not a duplicate.
    f.sesion.ModoPredio = QStringLiteral("1");
    f.decl.correlModificado = 1;
    int preguntas = 0;
    EXPECT_FALSE(ValidaDetPred(f.sesion, PrediosPrueba::valido(), f.decl, [&] {
                     return ++preguntas, false;
                 }).has_value());
    EXPECT_EQ(preguntas, 0);
}

TEST(AnhoTecleado, avisaSoloConElAnhoCompleto) {
    const std::pair<const char*, const char*> casos[] = {
        {"20__", ""},
        {"2025", "El año de adquisición debe ser menor o igual al ejercicio que se está declarando."},
        {"1799", "El año de adquisición no es válido. Ingresar año mayor o igual a 1800."},
        {"1800", ""},
        {"2024", ""},
    };
    // A year with blanks gives no warning. 1800 is the inclusive lower bound, and a year equal to
    // the exercise is accepted.
    for (const auto& [anho, aviso] : casos)
        EXPECT_EQ(avisoAnhoTecleado(QString::fromLatin1(anho), QStringLiteral("2024")),
                  QString::fromUtf8(aviso))
            << anho;
}

TEST(ValoresPredio, solesDeUnPredioExtranjero) {
    const std::tuple<const char*, const char*, const char*> casos[] = {
        {"1,000.00", "3.513", "3,513.00"},
        {"1000", "3.513", "3,513.00"},
        {"", "3.513", ""},
        {"0.5", "3.5", "1.75"},
        {"1000.005", "3.513", "3,513.04"}, // dollars rounded to cents first
        {"0.01", "3.513", "0.04"},
        {"12345678901.99", "3.618", "44,666,666,267.40"},
        {"100", "", "0.00"},
    };
    // Dollars are rounded to cents before multiplying. 1000.005 becomes 1000.01, and × 3.513 gives
    // 3513.03513, which rounds to 3,513.04; unrounded it would give 3513.02. An empty rate counts
    // as zero, while empty dollars give empty soles.
    for (const auto& [dol, tasa, sol] : casos)
        EXPECT_EQ(solesDeDolares(QString::fromLatin1(dol), QString::fromLatin1(tasa)),
                  QString::fromLatin1(sol))
            << dol << " x " << tasa;
    // A product wider than the money type is refused, not cut.
    EXPECT_FALSE(solesDeDolares(QStringLiteral("99999999999.99"), QStringLiteral("99999")).has_value());
}

TEST(ValoresPredio, porcentajeTopeYBanderasDeUso) {
    // Values above 100 are capped to "100.00". Values within range, including "100" and empty,
    // come back unchanged.
    EXPECT_EQ(topePorcentaje("150"), "100.00");
    EXPECT_EQ(topePorcentaje("100.01"), "100.00");
    EXPECT_EQ(topePorcentaje("100"), "100");
    EXPECT_EQ(topePorcentaje(""), "");

    std::vector<UsoPredio> usos = PrediosPrueba::valido().lstTipPer;
    usos[7].marcado = true;
    // The valid sample marks the first use. Marking the eighth gives one flag character per use
    // slot, '1' where marked.
    EXPECT_EQ(banderasUso(8, usos), "10000001");
    usos[0].marcado = false;
    EXPECT_EQ(banderasUso(8, usos), "00000001");
    // With a count of 6, the string has six characters and the eighth use's mark is dropped.
    EXPECT_EQ(banderasUso(6, usos), "000000"); // a code beyond the count has no place
}

namespace {

// A missing row is flagged as a test failure, and an empty record is returned so the calling test
// can go on.
QSqlRecord filaGuardada(PrediosPrueba& f, int correl) {
    auto r =
        f.sesion.BaseDatos.fila(QStringLiteral("SELECT * FROM TMPF4817DET WHERE correl_pred = ?"), {correl});
    EXPECT_TRUE(r.has_value());
    return r.value_or(QSqlRecord());
}

} // namespace

class GrabarPredioMotores : public ::testing::TestWithParam<Motor> {};
KVT_EN_MOTORES(GrabarPredioMotores);

TEST_P(GrabarPredioMotores, nuevoEscribeLaFilaEnElOrdenDeColumnas) {
    PrediosPrueba f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    DatosPredio d = PrediosPrueba::valido();
    // Thousands separators are stripped, and one decimal is padded to two: 1,200.5 is stored as
    // "1200.50".
    d.TxtValorSol = QStringLiteral("1,234,567,890.5");
    d.TxtArea = QStringLiteral("1,200.5");
    d.TxtValor[117] = QStringLiteral("CERCA ");
    d.lstTipPer[7].marcado = true;
    // The use detail is trimmed to "TALLER" while the reference keeps its trailing space, as the
    // expected row shows.
    d.TxtUsoPredio = QStringLiteral(" TALLER ");
    d.usoComercial = true;
    const ResultadoGrabar r = GrabarPredio(f.sesion, d, f.decl);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.correl, 1);
    const QSqlRecord fila = filaGuardada(f, 1);
    QStringList valores;
    for (int i = 0; i < fila.count(); ++i)
        valores << fila.value(i).toString();
    // SELECT * returns the columns in table order, so this list also fixes the column order
    // GrabarPredio must fill.
    EXPECT_EQ(valores,
              (QStringList{"1",       "01",     "01",     "",     "10000001", "TALLER",    "1",
                           "1200.50", "2010",   "100.00", "9589", "",         "3.513",     "1234567890.50",
                           "1",       "150101", "",       "",     "01",       "LOS PINOS", "123",
                           "",        "",       "",       "",     "",         "CERCA "}));
}

TEST_P(GrabarPredioMotores, extranjeroGuardaDolaresSolesYTipoDeCambio) {
    PrediosPrueba f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    DatosPredio d = PrediosPrueba::extranjero();
    // Soles are derived from the session rate before saving: 1000 × 3.513 gives 3,513.00, stored
    // without separators as "3513.00".
    d.TxtValorSol = solesDeDolares(d.TxtValorDol, f.sesion.TipoCambioEjercicio).value();
    ASSERT_TRUE(GrabarPredio(f.sesion, d, f.decl).ok());
    const QSqlRecord fila = filaGuardada(f, 1);
    EXPECT_EQ(fila.value("mto_valor_dol").toString(), "1000.00");
    EXPECT_EQ(fila.value("mto_valor_sol").toString(), "3513.00");
    EXPECT_EQ(fila.value("tipo_cambio").toString(), "3.513");
    EXPECT_EQ(fila.value("cod_pais").toString(), "9245");
}

TEST_P(GrabarPredioMotores, sinTipoDeCambioSoloSeRechazaElExtranjero) {
    PrediosPrueba f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    // Both the session rate and the property's rate are cleared, leaving no exchange rate
    // anywhere.
    f.sesion.TipoCambioEjercicio.clear();
    DatosPredio d = PrediosPrueba::extranjero();
    d.TxtTipoCamb.clear();
    const ResultadoGrabar r = GrabarPredio(f.sesion, d, f.decl);
    EXPECT_EQ(r.mensaje, kMsgSinTipoCambio);
    // The refusal writes no row.
    EXPECT_EQ(f.contar(QStringLiteral("TMPF4817DET")), 0);

    DatosPredio local = PrediosPrueba::valido();
    local.TxtTipoCamb.clear();
    // A local property saves without a rate and stores an empty tipo_cambio.
    ASSERT_TRUE(GrabarPredio(f.sesion, local, f.decl).ok());
    EXPECT_EQ(filaGuardada(f, 1).value("tipo_cambio").toString(), "");
}

TEST_P(GrabarPredioMotores, modificarConservaElNumeroYReemplazaLaFila) {
    PrediosPrueba f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    // Three new rows get numbers 1, 2 and 3.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(GrabarPredio(f.sesion, PrediosPrueba::valido(), f.decl).ok());
    f.sesion.ModoPredio = QStringLiteral("1");
    f.decl.correlModificado = 2;
    DatosPredio d = PrediosPrueba::valido();
    d.TxtValor[111] = QStringLiteral("999");
    const ResultadoGrabar r = GrabarPredio(f.sesion, d, f.decl);
    ASSERT_TRUE(r.ok());
    // Modifying keeps the number 2 and replaces that row's data. The row count stays at 3 and row
    // 1 keeps "123".
    EXPECT_EQ(r.correl, 2);
    EXPECT_EQ(f.contar(QStringLiteral("TMPF4817DET")), 3);
    EXPECT_EQ(filaGuardada(f, 2).value("numero").toString(), "999");
    EXPECT_EQ(filaGuardada(f, 1).value("numero").toString(), "123");
    // The form's list keeps the properties in their order after a change (the server keeps a
    // changed row after the others).
    f.decl.correlModificado = 1;
    ASSERT_TRUE(GrabarPredio(f.sesion, PrediosPrueba::valido(), f.decl).ok());
    QSqlQuery q = f.sesion.BaseDatos.consultar(sentenciaGrillaPredios());
    QList<int> orden;
    while (q.next())
        orden << q.value(QStringLiteral("CORREL_PRED")).toInt();
    EXPECT_EQ(orden, (QList<int>{1, 2, 3}));
}

TEST_P(GrabarPredioMotores, numeracionTrasBorrados) {
    PrediosPrueba f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    // GeneraCorrel gives the highest number plus one, not the count plus one. It starts at 1 on an
    // empty table. After rows 1–3 with 3 deleted it gives 3. Once 3 is refilled and 2 is deleted,
    // rows 1 and 3 remain and it gives 4.
    EXPECT_EQ(GeneraCorrel(f.sesion), 1);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(GrabarPredio(f.sesion, PrediosPrueba::valido(), f.decl).ok());
    f.sql(QStringLiteral("DELETE FROM TMPF4817DET WHERE correl_pred = 3"));
    EXPECT_EQ(GeneraCorrel(f.sesion), 3);
    ASSERT_TRUE(GrabarPredio(f.sesion, PrediosPrueba::valido(), f.decl).ok());
    f.sql(QStringLiteral("DELETE FROM TMPF4817DET WHERE correl_pred = 2"));
    EXPECT_EQ(GeneraCorrel(f.sesion), 4);
}

TEST_P(GrabarPredioMotores, unaFilaQueElMotorRechazaSeAvisaYNoSeGuarda) {
    PrediosPrueba f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    DatosPredio d = PrediosPrueba::extranjero();
    d.TxtValorDol = QStringLiteral("99999999999.99");
    d.TxtValorSol = solesDeDolares(d.TxtValorDol, QStringLiteral("12.5")).value(); // 13 integer digits
    const ResultadoGrabar r = GrabarPredio(f.sesion, d, f.decl);
    // The engine's refusal comes back in r.error. No row is kept and exactly one message is
    // logged.
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.ok());
    EXPECT_EQ(f.contar(QStringLiteral("TMPF4817DET")), 0);
    EXPECT_EQ(f.mensajes.entradas.size(), 1u);
}
