#include "Documentos.h"
#include "FamiliaPrueba.h"
#include "Param044.h"

#include <QComboBox>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// DNI (exact 8, numeric), RUC (maximum or exact 11, numeric), passport (maximum 12, general),
// a type "0" (maximum 15, general) that only the register's copy can reach with an empty type,
// and a row "-" that is no document type.
void tiposDocumento(FamiliaPrueba& f, char longitudRuc = '0') {
    f.parametro("044", "1", funcion044({"LIBRETA ELECTORAL O DNI", "DNI", 8, true, 2, true, true, '5', '1'}));
    f.parametro(
        "044", "6",
        funcion044({"REG. UNICO DE CONTRIBUYENTES", "RUC", 11, true, 1, true, false, '5', longitudRuc}));
    f.parametro("044", "7", funcion044({"PASAPORTE", "PASAPORTE", 12, true, 3, false, true, '0', '0'}));
    f.parametro("044", "0",
                funcion044({"OTROS TIPOS DE DOCUMENTOS", "OTROS", 15, false, 9, false, false, '0', '0'}));
    f.parametro("044", "-", funcion044({"NINGUNO", "-", 1, true, 0, true, true, '0', '0'}));
}

} // namespace

TEST(Documentos, FuncionDelRucPorDefectoTieneSusPosiciones) {
    EXPECT_EQ(kFuncionRucPorDefecto.size(), 130);
    EXPECT_EQ(kFuncionRucPorDefecto.mid(31, 3), "RUC");
    EXPECT_EQ(kFuncionRucPorDefecto.mid(45, 2), "11");
    EXPECT_EQ(kFuncionRucPorDefecto.mid(127, 3), "5 0");
}

TEST(Documentos, ListaDeTiposEnCadaPrograma) {
    FamiliaPrueba f;
    tiposDocumento(f);
    // rw4817: short names, flag at 82, in display order, with the blank item first.
    const QStringList rw = ItemsComboTipoDoc(f.sesion, Programa::Rw4817, doc044::kBanderaDeclarante, true);
    ASSERT_EQ(rw.size(), 3);
    EXPECT_EQ(rw[0], QString(75, u' '));
    EXPECT_EQ(rw[1], "06  -  " + QString("RUC").leftJustified(60) + "11 5 0");
    EXPECT_EQ(rw[2], "01  -  " + QString("DNI").leftJustified(60) + "08 5 1");

    // The spouse's flag at 87 offers other types.
    const QStringList conyuge = ItemsComboTipoDoc(f.sesion, Programa::Rw4817, doc044::kBanderaConyuge, false);
    ASSERT_EQ(conyuge.size(), 2);
    EXPECT_TRUE(conyuge[0].startsWith("01  -  DNI"));
    EXPECT_TRUE(conyuge[1].startsWith("07  -  PASAPORTE"));

    // KVTRegDe: long descriptions, flag at 49, never the RUC.
    QComboBox lista;
    lista.addItem("previo");
    LlenarComboTipoDoc(f.sesion, &lista, Programa::KVTRegDe, doc044::kBanderaRegistro, false);
    ASSERT_EQ(lista.count(), 2);
    EXPECT_EQ(lista.currentIndex(), -1);
    EXPECT_EQ(lista.itemText(0), "01  -  " + QString("LIBRETA ELECTORAL O DNI").leftJustified(60) + "08 5 1");
    EXPECT_EQ(lista.itemText(1).size(), 73);
    const ItemTipoDoc pas = leerItemTipoDoc(lista.itemText(1));
    EXPECT_EQ(pas.tipo, 7);
    EXPECT_EQ(pas.longitud, 12);
    EXPECT_FALSE(pas.numerico());
    EXPECT_EQ(pas.tipoLongitud, u'0');
    EXPECT_EQ(leerItemTipoDoc(QString(75, u' ')).tipo, -1);

    // The declaration form's variant leaves out types 2 and 3.
    f.parametro("044", "2", funcion044({"CARNET FF.PP.", "CARNET FFPP", 12, true, 4, true, true, '0', '0'}));
    EXPECT_EQ(ItemsComboTipoDoc(f.sesion, Programa::Rw4817, doc044::kBanderaDeclarante, false).size(), 3);
    EXPECT_EQ(ItemsComboTipoDoc(f.sesion, Programa::Rw4817, doc044::kBanderaDeclarante, false, true).size(),
              2);
}

struct CasoDocumento {
    Programa programa;
    char longitudRuc; // length type of the RUC row
    const char* tipo;
    const char* numero;
    bool valido;
};

class ReglasDocumento : public ::testing::TestWithParam<CasoDocumento> {};

TEST_P(ReglasDocumento, ValidaNumeroDocumento) {
    const CasoDocumento c = GetParam();
    FamiliaPrueba f;
    tiposDocumento(f, c.longitudRuc);
    EXPECT_EQ(ValidaNumeroDocumento(f.sesion, Componente{}, c.programa, c.tipo, c.numero), c.valido)
        << c.tipo << " / '" << c.numero << "'";
}

constexpr auto Rw = Programa::Rw4817;
constexpr auto Reg = Programa::KVTRegDe;

INSTANTIATE_TEST_SUITE_P(
    Casos, ReglasDocumento,
    ::testing::Values(
        // RUC: an 8-digit number passes only where 11 is a maximum; 12 digits never; letters never.
        CasoDocumento{Rw, '0', "06", "20100070970", true}, CasoDocumento{Rw, '0', "06", "10293847", true},
        CasoDocumento{Rw, '1', "06", "10293847", false}, CasoDocumento{Rw, '1', "6", "20100070970", true},
        CasoDocumento{Rw, '0', "06", "201000709701", false},
        CasoDocumento{Reg, '0', "06", "2010007097A", false},
        // Exact length of the DNI, maximum of the passport with the general check.
        CasoDocumento{Reg, '0', "01", "12345678", true}, CasoDocumento{Reg, '0', "01", "1234567", false},
        CasoDocumento{Reg, '0', " 1 ", " 12345678 ", true}, CasoDocumento{Reg, '0', "07", "AB-1234", true},
        CasoDocumento{Reg, '0', "07", "AB-1234567890", false}, CasoDocumento{Reg, '0', "07", "AB 12", false},
        // A type without a row.
        CasoDocumento{Rw, '0', "99", "12345678", false},
        // Empty number or type: rw4817 refuses before reading; the register's copy reads on, so an
        // empty type reaches the row of type "0".
        CasoDocumento{Rw, '0', "06", "", false}, CasoDocumento{Reg, '0', "06", "", false},
        CasoDocumento{Reg, '0', "01", "  ", false}, CasoDocumento{Rw, '0', "", "ABC123", false},
        CasoDocumento{Reg, '0', "", "ABC123", true}));

TEST(Documentos, ConsultaDeclarantesSegunUsuarioYLongitud) {
    FamiliaPrueba f;
    tiposDocumento(f, '1');
    for (const auto& [doc, usuario] :
         {std::pair{"20100070970", "PRUEBA"}, {"10293847", "PRUEBA"}, {"20999999999", "OTRO"}})
        f.sql(
            "INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Tipo_ingreso) VALUES (6, ?, ?, 'X', 1)",
            {doc, usuario});
    f.sql("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Tipo_ingreso) VALUES (1, '12345678', "
          "'PRUEBA', "
          "'Y', 2)");

    auto documentos = [&](const QString& tipo) {
        const ConsultaSql c = ConsultaDeclarantes(f.sesion, tipo);
        QSqlQuery q = f.sesion.BaseDatos.consultar(c.sql, c.valores);
        QStringList l;
        while (q.next())
            l << q.value(QStringLiteral("Doc_id_d")).toString();
        return l;
    };
    // No CLAVES row: only his own, and only 11-digit RUCs where the RUC length is exact.
    EXPECT_EQ(documentos("6"), QStringList{"20100070970"});
    EXPECT_EQ(documentos("1"), QStringList{"12345678"});
    f.sql("INSERT INTO CLAVES (Usuario, Tipo) VALUES ('PRUEBA', '0')");
    EXPECT_EQ(documentos("6"), (QStringList{"20100070970", "20999999999"}));
    f.sql("UPDATE CLAVES SET Tipo = '2'");
    EXPECT_EQ(documentos("6"), QStringList{"20100070970"});

    // Without a row for the type the RUC's own text applies: maximum length, so no length condition.
    f.sql("DELETE FROM PARAM");
    f.sql("UPDATE CLAVES SET Tipo = '0'");
    EXPECT_EQ(documentos("6"), (QStringList{"10293847", "20100070970", "20999999999"}));
    // A value that would break a spliced statement is only a value here.
    f.sesion.UsuarioSistema = "X' OR '1'='1";
    f.sql("UPDATE CLAVES SET Tipo = '1'");
    EXPECT_TRUE(documentos("6").isEmpty());
}
