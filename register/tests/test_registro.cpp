/*
 * Tests for declarant registration, run against each database engine in kMotores through
 * parameterized suites and the RegistroMotores fixture. Each test seeds a FamiliaPrueba with
 * list-044 document types and ERROR texts through preparar, adds CONT rows directly with
 * declarante, and builds DatosDeclarante input with ruc or persona. It then calls
 * ValidarDeclarante, GrabarDeclarante, EliminarDeclarante, LimpiarTributos, NombrePersona or
 * ModeloDeclarantes and checks the returned failure, the result, or the rows left in the tables.
 * The expected messages for codes 0001 and 0008 to 0010 are the texts preparar inserts, so
 * preparar runs before any validation.
 */
#include "Comunes.h"
#include "FamiliaPrueba.h"
#include "ModeloDeclarantes.h"
#include "Param044.h"
#include "Registro.h"

#include <gtest/gtest.h>

using namespace kvt;

namespace {

const QString kRucValido = QStringLiteral("20100070970"); // check digit 0
const QString kOtroRucValido = QStringLiteral("20131312955");

// Registers three document types under list 044 with keys "1", "6" and "7", each built by
// funcion044, and four ERROR rows; no other type is registered, so type 9 in the listing test has
// no 044 row.
void preparar(FamiliaPrueba& f) {
    f.parametro("044", "1", funcion044({"LIBRETA ELECTORAL O DNI", "DNI", 8, true, 2, true, true, '5', '1'}));
    f.parametro("044", "6",
                funcion044({"REG. UNICO DE CONTRIBUYENTES", "RUC", 11, true, 1, true, false, '5', '0'}));
    f.parametro("044", "7", funcion044({"PASAPORTE", "PASAPORTE", 12, true, 3, false, true, '0', '0'}));
    // Each code and text pair is bound as query parameters, so the accented texts are stored
    // exactly as written here.
    for (const auto& [cod, texto] : {std::pair{"0001", "El número de RUC no es válido"},
                                     {"0008", "Ingrese apellido paterno y nombres"},
                                     {"0009", "Seleccione el tipo de documento"},
                                     {"0010", "Ingrese un número de documento válido"}})
        f.sql("INSERT INTO ERROR (CodError, DescError) VALUES (?, ?)", {cod, texto});
}

// Inserts a bare CONT row with Tipo_ingreso 1, bypassing GrabarDeclarante, so rows owned by other
// users can be set up; the default name "X" lets the duplicate test prove an existing row was not
// overwritten.
void declarante(FamiliaPrueba& f, int tipo, const QString& doc, const QString& usuario,
                const QString& nombre = "X") {
    f.sql("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Tipo_ingreso) VALUES (?, ?, ?, ?, 1)",
          {tipo, doc, usuario, nombre});
}

// Input for a declarant keyed by RUC; every other field keeps its DatosDeclarante default, while
// persona explicitly turns porRuc and razonSocial off.
DatosDeclarante ruc(const QString& numero, const QString& razon = "ACME SAC") {
    DatosDeclarante d;
    d.ruc = numero;
    d.razon = razon;
    return d;
}

// Input for a declarant keyed by another document; the cases pass tipo -1 to stand for no type
// chosen and blank strings for empty fields.
DatosDeclarante persona(int tipo, const QString& numero, const QString& pat, const QString& mat,
                        const QString& nom) {
    DatosDeclarante d;
    d.porRuc = false;
    d.tipoDoc = tipo;
    d.numero = numero;
    d.razonSocial = false;
    d.apellidoP = pat;
    d.apellidoM = mat;
    d.nombres = nom;
    return d;
}

} // namespace

// The TEST_P tests on this fixture use its member f, and KVT_EN_MOTORES supplies the parameter
// instantiation they need.
class RegistroMotores : public FamiliaMotores {};
KVT_EN_MOTORES(RegistroMotores);

// Every other test that needs a RUC that passes relies on ValidaRuc accepting these two constants.
TEST(Registro, RucValidosDePrueba) {
    EXPECT_TRUE(Componente{}.ValidaRuc(kRucValido));
    EXPECT_TRUE(Componente{}.ValidaRuc(kOtroRucValido));
}

struct CasoValidacion {
    const char* nombre;
    // One of the kCont* modes: kContNuevo, kContAbrir or kCont8a11.
    int modo;
    DatosDeclarante datos;
    const char* mensaje; // "" when the data pass
    // The field the failure must point at; Campo::Ninguno when the case passes.
    Campo campo;
};

class ValidacionDeclarante : public ::testing::TestWithParam<std::tuple<Motor, CasoValidacion>> {};

// Only the first failure is returned, so each case is built to trip exactly the rule it names.
TEST_P(ValidacionDeclarante, PrimeraFallaConSuMensajeYCampo) {
    const CasoValidacion& c = std::get<1>(GetParam());
    // The fixture is built per case from the engine half of the tuple, and KVT_SALTAR_SIN_SERVIDOR
    // runs before preparar so a skipped case seeds nothing.
    FamiliaPrueba f(true, std::get<0>(GetParam()));
    KVT_SALTAR_SIN_SERVIDOR(f);
    preparar(f);
    const auto falla = ValidarDeclarante(f.sesion, Componente{}, c.modo, c.datos);
    // The streamed text is evaluated only when EXPECT_FALSE fails, that is when falla holds a
    // value, so the dereference never reads an empty result.
    if (QString::fromUtf8(c.mensaje).isEmpty()) {
        EXPECT_FALSE(falla) << c.nombre << ": " << falla->mensaje.toStdString();
        return;
    }
    // ASSERT ends the case on an empty result so the two dereferences below are only reached when
    // falla holds a failure.
    ASSERT_TRUE(falla) << c.nombre;
    EXPECT_EQ(falla->mensaje, QString::fromUtf8(c.mensaje)) << c.nombre;
    EXPECT_EQ(falla->campo, c.campo) << c.nombre;
}

// Test names use the engine name and the case index rather than c.nombre, since names such as "sin
// numero ni tipo" contain spaces that gtest does not accept in parameter names.
INSTANTIATE_TEST_SUITE_P(
    Casos, ValidacionDeclarante,
    ::testing::Combine(::testing::ValuesIn(kMotores), ::testing::Values(
        // Other documents: the empty number is told before the missing type, then the rules.
        CasoValidacion{"sin numero ni tipo", kContNuevo, persona(-1, " ", "A", "", "B"),
                       "Ingrese un número de documento válido", Campo::NumeroDoc},
        CasoValidacion{"sin tipo", kContNuevo, persona(-1, "12345678", "", "", ""),
                       "Seleccione el tipo de documento", Campo::TipoDoc},
        CasoValidacion{"dni corto", kContNuevo, persona(1, "1234567", "A", "", "B"),
                       "Ingrese un número de documento válido", Campo::NumeroDoc},
        CasoValidacion{"pasaporte con blanco", kContNuevo, persona(7, "AB 123", "A", "", "B"),
                       "Ingrese un número de documento válido", Campo::NumeroDoc},
        CasoValidacion{"sin apellido", kContNuevo, persona(1, "12345678", " ", "C", "B"),
                       "Ingrese apellido paterno y nombres", Campo::ApellidoP},
        CasoValidacion{"sin nombres", kContNuevo, persona(7, "AB-123", "A", "C", ""),
                       "Ingrese apellido paterno y nombres", Campo::Nombres},
        CasoValidacion{"persona completa", kContNuevo, persona(1, "12345678", "A", "", "B"), "",
                       Campo::Ninguno},
        // RUC of a new declarant: the length rule, then the check digit.
        CasoValidacion{"ruc digito errado", kContNuevo, ruc("20100070971"), "El número de RUC no es válido",
                       Campo::Ruc},
        CasoValidacion{"ruc de 10", kContNuevo, ruc("2010007097"), "El número de RUC no es válido",
                       Campo::Ruc},
        CasoValidacion{"ruc de 12", kContNuevo, ruc("201000709701"), "El número de RUC no es válido",
                       Campo::Ruc},
        CasoValidacion{"ruc sin razon", kContNuevo, ruc("20100070970", "  "), "Ingrese Razón Social",
                       Campo::Razon},
        CasoValidacion{"ruc completo", kContNuevo, ruc("20100070970"), "", Campo::Ninguno},
        // A change keeps the old 8-digit RUC without checking it; the migration checks the new one.
        CasoValidacion{"cambio ruc de 8", kContAbrir, ruc("10293847"), "", Campo::Ninguno},
        CasoValidacion{"migracion", kCont8a11,
                       [] {
                           // The 11-digit RUC differs from kRucValido only in its last digit, so
                           // the failure lands on Campo::Ruc11 while the 8-digit Ruc field is left
                           // unchecked.
                           auto d = ruc("10293847");
                           d.ruc11 = "20100070971";
                           return d;
                       }(),
                       "El número de RUC no es válido", Campo::Ruc11})),
    [](const auto& i) { return std::string(nombreMotor(std::get<0>(i.param))) + "_" + std::to_string(i.index); });

// A RUC already in CONT under another user fails with a message naming that user, here MARIA, and
// points at the Ruc field.
TEST_P(RegistroMotores, RucDeOtroUsuarioSeRechazaNombrandolo) {
    preparar(f);
    declarante(f, 6, kRucValido, "MARIA");
    const auto falla = ValidarDeclarante(f.sesion, Componente{}, kContNuevo, ruc(kRucValido));
    ASSERT_TRUE(falla);
    EXPECT_EQ(falla->mensaje, "El Declarante que desea registrar, ya fue registrado por el usuario: MARIA");
    EXPECT_EQ(falla->campo, Campo::Ruc);
    // Saving checks once more and adds nothing.
    EXPECT_TRUE(GrabarDeclarante(f.sesion, kContNuevo, ruc(kRucValido)).duplicado);
    // Counting all rows and then the row still named "X" shows that the existing row was neither
    // doubled nor overwritten.
    EXPECT_EQ(f.contar("CONT"), 1);
    EXPECT_EQ(f.contar("CONT", "Usuario = 'MARIA' AND Nombre = 'X'"), 1);
}

// Worked example for the third case: the two surnames joined by one blank are 19 + 1 + 20 = 40
// characters, so ", JUAN" no longer fits and is cut off.
TEST(Registro, NombreDePersonaCortadoA40) {
    EXPECT_EQ(NombrePersona(" GARCIA ", "", "JUAN"), "GARCIA , JUAN"); // the blank before the comma stays
    EXPECT_EQ(NombrePersona("GARCIA", "LOPEZ", " ANA MARIA"), "GARCIA LOPEZ, ANA MARIA");
    EXPECT_EQ(NombrePersona("MONTENEGRO ALVARADO", "FERNANDEZ DE CORDOBA", "JUAN"),
              "MONTENEGRO ALVARADO FERNANDEZ DE CORDOBA");

    // Saving a person stores the trimmed number, a name cut to 40 characters, the surname as
    // typed, Tipo_ingreso 2 and the session user PRUEBA.
    FamiliaPrueba f;
    preparar(f);
    ASSERT_TRUE(
        GrabarDeclarante(f.sesion, kContNuevo,
                         persona(1, " 12345678 ", "MONTENEGRO ALVARADO ", "FERNANDEZ DE CORDOBA", "JUAN"))
            .ok());
    const auto fila = f.sesion.BaseDatos.fila(
        "SELECT Doc_id_d, Nombre, Apellido_p, Tipo_ingreso, Usuario FROM CONT WHERE Tip_doc_d = 1");
    ASSERT_TRUE(fila);
    EXPECT_EQ(fila->value(0).toString(), "12345678");
    EXPECT_EQ(fila->value(1).toString().size(), 40);
    EXPECT_EQ(fila->value(2).toString(), "MONTENEGRO ALVARADO "); // as typed
    EXPECT_EQ(fila->value(3).toInt(), 2);
    EXPECT_EQ(fila->value(4).toString(), "PRUEBA");
}

// A declarant saved by RUC with a person's name and then reopened as a business name gets the
// trimmed razon as Nombre and Tipo_ingreso 1, while the three name columns keep their earlier
// values.
TEST_P(RegistroMotores, DePersonaARazonSocialConservaLosApellidos) {
    preparar(f);
    // Type 0 and an empty number are replaced by the RUC on the next lines, so the row is keyed by
    // RUC while carrying surnames and given names.
    DatosDeclarante d = persona(0, "", "PEREZ", "ROJAS", "LUIS");
    d.porRuc = true;
    d.ruc = kRucValido;
    ASSERT_TRUE(GrabarDeclarante(f.sesion, kContNuevo, d).ok());
    d.razonSocial = true;
    d.razon = " PEREZ ROJAS EIRL ";
    // With kContAbrir the fourth argument is the key of the row being changed; the final call
    // passes a RUC that has no row and must return error 3021.
    ASSERT_TRUE(GrabarDeclarante(f.sesion, kContAbrir, d, kRucValido).ok());
    const auto fila =
        f.sesion.BaseDatos.fila("SELECT Nombre, Tipo_ingreso, Apellido_p, Apellido_m, Nombre_1 FROM CONT");
    ASSERT_TRUE(fila);
    EXPECT_EQ(fila->value(0).toString(), "PEREZ ROJAS EIRL");
    EXPECT_EQ(fila->value(1).toInt(), 1);
    EXPECT_EQ(fila->value(2).toString(), "PEREZ");
    EXPECT_EQ(fila->value(3).toString(), "ROJAS");
    EXPECT_EQ(fila->value(4).toString(), "LUIS");

    // A change of a declarant that is gone is an error, not a silent nothing.
    EXPECT_EQ(GrabarDeclarante(f.sesion, kContAbrir, d, kOtroRucValido).error.numero, 3021);
}

TEST_P(RegistroMotores, ObligacionesTributariasUnaSolaVez) {
    preparar(f);
    // Only two of the three list-990 rows lead to obligations, as the counts of 2 below show; the
    // row marked INACTIVO is left out.
    f.parametro("990", "010101", "1      IMPUESTO A LA RENTA  X");
    f.parametro("990", "020202", "1      IGV                  X");
    f.parametro("990", "030303", "0      INACTIVO             X");

    ASSERT_TRUE(GrabarDeclarante(f.sesion, kContNuevo, ruc(kRucValido)).ok());
    EXPECT_EQ(f.contar("tmpTributos", "Doc_id_d = ?", {kRucValido}), 2);
    // Worked example: "IMPUESTO A LA RENTA" is stored in DescTributo as its first 15 characters,
    // "IMPUESTO A LA R".
    EXPECT_EQ(f.sesion.BaseDatos.valor("SELECT DescTributo FROM tmpTributos WHERE Cod_tributo = '010101'")
                  .toString(),
              "IMPUESTO A LA R");
    // Afectacion gets the same two rows as tmpTributos, and only tmpTributos is emptied by
    // LimpiarTributos.
    EXPECT_EQ(f.contar("Afectacion", "Doc_id_d = ?", {kRucValido}), 2);
    ASSERT_TRUE(LimpiarTributos(f.sesion, kRucValido).ok());
    EXPECT_EQ(f.contar("tmpTributos"), 0);

    // A value another module keeps for the declarant survives a change of his name.
    f.sql("UPDATE Afectacion SET Valor = 150, Tasa = 1.5 WHERE Cod_Tributo = '020202'");
    ASSERT_TRUE(GrabarDeclarante(f.sesion, kContAbrir, ruc(kRucValido, "OTRO NOMBRE"), kRucValido).ok());
    EXPECT_EQ(f.contar("Afectacion", "Doc_id_d = ?", {kRucValido}), 2);
    EXPECT_EQ(f.contar("Afectacion", "Cod_Tributo = '020202' AND Valor = 150 AND Tasa = 1.5"), 1);
    // Saving the same change a second time still leaves two Afectacion rows, so obligations are
    // not added again.
    ASSERT_TRUE(GrabarDeclarante(f.sesion, kContAbrir, ruc(kRucValido, "OTRO NOMBRE"), kRucValido).ok());
    EXPECT_EQ(f.contar("Afectacion"), 2);

    // Declarants without a RUC have no tax obligations.
    ASSERT_TRUE(GrabarDeclarante(f.sesion, kContNuevo, persona(1, "12345678", "A", "", "B")).ok());
    EXPECT_EQ(f.contar("Afectacion"), 2);
}

// List 996 names the tables to purge; deletion must reach the existing F4817CAB and CAB, the
// latter through the lower-case entry, pass over the absent table, the malformed name and the
// SPOOL entry, and keep every row of the other RUC.
TEST_P(RegistroMotores, EliminarEnTodasLasTablasQueExisten) {
    preparar(f);
    f.sql("CREATE TABLE F4817CAB (tip_doc_d INT, doc_id_d TEXT, periodo TEXT)");
    f.parametro("996", "230", "F4817CAB       R 1000   4");
    f.parametro("996", "231", "NOESTAENBASE   R 1000   4"); // a table of another module, not installed here
    f.parametro("996", "232", "cab            R 1000   5"); // spelled otherwise than the database does
    // This name contains a quote and a semicolon; PARAM must still exist after the deletion, so
    // the name is never run as part of a statement.
    f.parametro("996", "233", "x\"; DROP TABLE R 1000   5");
    f.parametro("996", "234", "SPOOL          N 1000    "); // no declarant rows
    declarante(f, 6, kRucValido, "PRUEBA");
    declarante(f, 6, kOtroRucValido, "PRUEBA");
    for (const QString& doc : {kRucValido, kOtroRucValido}) {
        f.sql("INSERT INTO F4817CAB VALUES (6, ?, '2024')", {doc});
        f.sql("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario) VALUES (6, ?, '2024', '4817')",
              {doc});
    }
    f.sql("INSERT INTO SPOOL (CodRep, Secuencia, Archivo, Tip_doc_d, Doc_id_d) VALUES ('PRE002', '1', "
          "'a.PRN', 6, ?)",
          {kRucValido});
    // The FORM_MIGRADOS row whose first column is the deleted RUC must be gone afterwards,
    // although FORM_MIGRADOS is not in list 996.
    f.sql("INSERT INTO FORM_MIGRADOS VALUES (?, '10293847', '2')", {kRucValido});

    ASSERT_TRUE(EliminarDeclarante(f.sesion, 6, kRucValido).ok());
    // Each listed table loses only the deleted RUC's rows while the other declarant's row stays,
    // so the deletion is keyed on the document.
    for (const char* t : {"CONT", "F4817CAB", "CAB"}) {
        EXPECT_EQ(f.contar(t, "Doc_id_d = ?", {kRucValido}), 0) << t;
        EXPECT_EQ(f.contar(t, "Doc_id_d = ?", {kOtroRucValido}), 1) << t;
    }
    // The SPOOL row naming the deleted RUC survives, as its 996 entry marks it as having no
    // declarant rows.
    EXPECT_EQ(f.contar("SPOOL"), 1);
    EXPECT_EQ(f.contar("FORM_MIGRADOS"), 0);
    EXPECT_TRUE(f.sesion.BaseDatos.existeTabla("PARAM"));
}

// ROTA lacks the declarant columns, so its delete fails and the whole deletion is undone: F4817CAB
// and CONT keep their rows even though F4817CAB alone could be emptied.
TEST_P(RegistroMotores, EliminarQueFallaNoBorraNada) {
    preparar(f);
    f.sql("CREATE TABLE F4817CAB (tip_doc_d INT, doc_id_d TEXT)");
    f.sql("CREATE TABLE ROTA (otra TEXT)"); // listed, but without the declarant columns
    f.parametro("996", "230", "F4817CAB       R 1000   4");
    f.parametro("996", "231", "ROTA           R 1000   4");
    declarante(f, 6, kRucValido, "PRUEBA");
    f.sql("INSERT INTO F4817CAB VALUES (6, ?)", {kRucValido});

    EXPECT_FALSE(EliminarDeclarante(f.sesion, 6, kRucValido).ok());
    EXPECT_EQ(f.contar("F4817CAB"), 1);
    EXPECT_EQ(f.contar("CONT"), 1);
}

// The rows are inserted out of order and come back ordered by type and then number; the OTRO row
// is hidden from PRUEBA until CLAVES gives PRUEBA type '0'.
TEST_P(RegistroMotores, ListaPorUsuarioEnPaginas) {
    preparar(f);
    declarante(f, 6, kOtroRucValido, "PRUEBA", "B");
    declarante(f, 6, kRucValido, "PRUEBA", "A");
    declarante(f, 1, "12345678", "PRUEBA", "C");
    declarante(f, 1, "87654321", "OTRO", "D");
    declarante(f, 7, "AB-1", "PRUEBA", "E");
    declarante(f, 9, "SINTIPO", "PRUEBA", "F"); // no list-044 row: not listed

    // Loads one model with the given page size, fetches until canFetchMore is false, and formats
    // each row as the trimmed type name, a colon and the number.
    auto documentos = [&](int pagina) {
        ModeloDeclarantes m(f.sesion, nullptr, pagina);
        m.cargar();
        QStringList l;
        while (m.canFetchMore({}))
            m.fetchMore({});
        for (int i = 0; i < m.rowCount(); ++i)
            l << m.fila(i).tipoDoc.trimmed() + ":" + m.fila(i).docId;
        return l;
    };
    // Pages of 2 and 256 rows must yield the same full list once every page is fetched.
    const QStringList propios{"DNI:12345678", "RUC:20100070970", "RUC:20131312955", "PASAPORTE:AB-1"};
    EXPECT_EQ(documentos(2), propios); // no CLAVES row: his own only
    EXPECT_EQ(documentos(256), propios);
    f.sql("INSERT INTO CLAVES VALUES ('PRUEBA', '0')");
    // With the CLAVES row all five typed rows are listed even one per page, and the type 9 row
    // stays out.
    EXPECT_EQ(documentos(1).size(), 5);

    // Pages are read only as they are needed.
    ModeloDeclarantes m(f.sesion, nullptr, 2);
    // cargar reads only the first page, so two rows are loaded and more can be fetched.
    ASSERT_TRUE(m.cargar());
    EXPECT_EQ(m.rowCount(), 2);
    EXPECT_TRUE(m.canFetchMore({}));
    // asegurarFila loads pages until row 3 exists: with a page of 2, two pages give 4 rows.
    m.asegurarFila(3);
    EXPECT_EQ(m.rowCount(), 4);
    // Worked example: as administrator the order is DNI 12345678, DNI 87654321, RUC 20100070970
    // and RUC 20131312955, so row 3 is type 6 named "B".
    const FilaDeclarante fila = m.fila(3);
    EXPECT_EQ(fila.tipDoc, 6);
    EXPECT_EQ(fila.nombre, "B");
}

// A user name is one user whatever its case: in CLAVES (who is the administrator) and in the
// declarants each user registered.
struct CasoUsuario {
    const char* usuarioSistema;
    const char* tipoEsperado;
    QStringList nombresVistos;
};

class UsuarioSinMayusculas : public ::testing::TestWithParam<std::tuple<Motor, CasoUsuario>> {};

// Cases: "admin" in any case matches the CLAVES row 'Admin' and sees all three rows; "ana" and
// "Luis" match the CONT users 'Ana' and 'LUIS', are not in CLAVES and get type "1"; "ANAS" matches
// no row and sees none.
TEST_P(UsuarioSinMayusculas, SeReconoceComoElMismo) {
    const CasoUsuario& c = std::get<1>(GetParam());
    FamiliaPrueba f(true, std::get<0>(GetParam()));
    KVT_SALTAR_SIN_SERVIDOR(f);
    preparar(f);
    // Only Admin is given type '0' here, so every other user is checked as an ordinary user.
    f.sql("INSERT INTO CLAVES VALUES ('Admin', '0')");
    declarante(f, 6, kRucValido, "ADMIN", "A");
    declarante(f, 6, kOtroRucValido, "Ana", "B");
    declarante(f, 1, "12345678", "LUIS", "C");
    f.sesion.UsuarioSistema = QString::fromUtf8(c.usuarioSistema);

    // Names are sorted before comparing, so the test depends only on which rows are visible, not
    // on their order.
    EXPECT_EQ(TipoUsuario(f.sesion), QString::fromUtf8(c.tipoEsperado));
    ModeloDeclarantes m(f.sesion, nullptr, 16);
    ASSERT_TRUE(m.cargar());
    QStringList nombres;
    for (int i = 0; i < m.rowCount(); ++i)
        nombres << m.fila(i).nombre;
    nombres.sort();
    EXPECT_EQ(nombres, c.nombresVistos);
}

// Named by engine and index like the validation suite, since the cases carry no name of their own.
INSTANTIATE_TEST_SUITE_P(Casos, UsuarioSinMayusculas,
                         ::testing::Combine(::testing::ValuesIn(kMotores), ::testing::Values(CasoUsuario{"admin", "0", {"A", "B", "C"}},
                                           CasoUsuario{"ADMIN", "0", {"A", "B", "C"}},
                                           CasoUsuario{"Admin", "0", {"A", "B", "C"}},
                                           CasoUsuario{"ana", "1", {"B"}}, CasoUsuario{"ANA", "1", {"B"}},
                                           CasoUsuario{"ANAS", "1", {}}, CasoUsuario{"Luis", "1", {"C"}})),
                         [](const auto& i) {
                             return std::string(nombreMotor(std::get<0>(i.param))) + "_" + std::to_string(i.index);
                         });
