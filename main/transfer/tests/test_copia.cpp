/*
 * Tests the copy of a declaration on each engine the fixture is instantiated for. It covers the
 * checks validarCopia runs, the rows and control values CopiarDeclaracion writes, and replacement
 * of an existing or partial target year. It also covers rollback when the engine refuses a row,
 * and the dialog's question, messages and status bar. The fixture's 2014 and 2016 declarations are
 * the copy sources.
 */
#include "BarradeEstadoKVT.h"
#include "Comunes.h"
#include "Copia.h"
#include "FamiliaPrueba.h"
#include "TablasModulo.h"
#include "frmCopia.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>

using namespace kvt;
using namespace kvt::textosCopia;

namespace {

const QString kRuc = QStringLiteral("20100000001");
const char* const kTablas[] = {"CAB", "F4817CAB", "F4817COMP", "F4817DET", "F4817NODOM"};

// A family with the module tables, one declarant of the test user, exchange rates for 2014 to
// 2016 and 2020 and registered declarations of 2014 and 2016 with a row in every table and three
// properties acquired in 2010, 2015 and 2016.
struct Copia : ::testing::TestWithParam<Motor>, FamiliaPrueba {
    // Without a server for this engine nothing is built; SetUp then skips the test.
    Copia() : FamiliaPrueba(true, GetParam()) {
        if (!sinServidor().isEmpty()) return;
        referencias();
        EXPECT_TRUE(crearTablasModulo(sesion.BaseDatos).ok());
        // The only declarant: RUC kRuc of the user PRUEBA, so the dialog's RUC list holds exactly
        // one entry.
        sql("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Tipo_ingreso) VALUES (6, ?, 'PRUEBA', "
            "'ALFA SAC', 1)",
            {kRuc});
        // One parameter row per year, keyed by the year's last day (e.g. 20141231) and stored with
        // a trailing blank; 2017 gets none, which the first test relies on.
        for (const char* anio : {"2014", "2015", "2016", "2020"})
            parametro(QStringLiteral("924"), QLatin1String(anio) + QStringLiteral("1231"), QStringLiteral("3.500 "));
        declaracion("2014");
        declaracion("2016");
    }
    // The four key columns shared by every declaration table: type 6, the RUC, the year and form
    // 4817.
    QVariantList clave(const QString& p) { return {6, kRuc, p, QStringLiteral("4817")}; }
    void declaracion(const QString& p) {
        const QVariantList k = clave(p);
        // estado 0 and cNumero "ABCDEF" let the copy test see that both are rewritten, while
        // Semana and Fec_Env are expected to be carried over.
        sql("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario, Semana, Fec_pro, bcolibrad, nrocheque, "
            "efectivo, cheque, rectifica, Fec_Env, estado, cNumero) "
            "VALUES (?, ?, ?, ?, '24', '01/03/2025', 'B', '1.1', 'E', 'C', '0', '2025-03-02', 0, 'ABCDEF')",
            k);
        sql("INSERT INTO F4817CAB VALUES (?, ?, ?, ?, '', '', 'ALFA SAC', 3, '01', '1', '0', 'X')", k);
        sql("INSERT INTO F4817COMP VALUES (?, ?, ?, ?, '01', '12345678', 'DIAZ', 'PEREZ', 'ANA', '1970-05-01', "
            "'X')",
            k);
        sql("INSERT INTO F4817NODOM VALUES (?, ?, ?, ?, '9245', '01', 'CALLE 1', '01', 'P123', '1980-01-02', "
            "'X')",
            k);
        // Properties numbered 1 to 3 with acquisition years 2010, 2015 and 2016, each with its
        // value columns filled, which the copy empties.
        int correl = 0;
        for (const char* anio : {"2010", "2015", "2016"})
            sql("INSERT INTO F4817DET VALUES (?, ?, ?, ?, ?, '01', '01', '', '01', '', '0', '120.00', ?, "
                "'100.00', '9589', '1000.00', '3.300', '3300.00', '1', '150101', '01', 'CENTRO', '01', "
                "'LIMA', '12', '', 'A', '', '', '3', 'FRENTE AL PARQUE', 'X')",
                k + QVariantList{++correl, QLatin1String(anio)});
    }
    // Counts the rows of one table that carry the year's declaration key.
    int filas(const char* tabla, const QString& p) {
        return contar(QLatin1String(tabla),
                      QStringLiteral("tip_doc_d = ? AND doc_id_d = ? AND periodo = ? AND formulario = ?"), clave(p));
    }
    std::vector<QSqlRecord> leer(const char* tabla, const QString& p) {
        std::vector<QSqlRecord> v;
        // strcmp is non-zero for every table but F4817DET, which is ordered by correl_pred instead
        // of its first column.
        QSqlQuery q = sesion.BaseDatos.consultar(
            QStringLiteral("SELECT * FROM %1 WHERE tip_doc_d = ? AND doc_id_d = ? AND periodo = ? "
                           "AND formulario = ? ORDER BY %2")
                .arg(QLatin1String(tabla), QLatin1String(strcmp(tabla, "F4817DET") ? "1" : "correl_pred")),
            clave(p));
        while (q.next())
            v.push_back(q.record());
        return v;
    }
    void SetUp() override { KVT_SALTAR_SIN_SERVIDOR(*this); }
    PedidoCopia pedido(const QString& del, const QString& al) {
        // The combo texts as the dialog shows them: the number item is the RUC, 11 blanks and the
        // name.
        return {QStringLiteral("06  -  RUC"), kRuc + QStringLiteral("           ALFA SAC"), del, al};
    }
};
KVT_EN_MOTORES(Copia);

TEST_P(Copia, CadaComprobacionDetieneConSuMensajeYSuCampo) {
    struct Caso {
        PedidoCopia p;
        QString mensaje;
        CampoCopia campo;
    };
    const QString vacio = QStringLiteral("____");
    // Each case breaks one check and expects that check's message and the field to focus; an empty
    // year is the mask's four "_".
    const Caso casos[] = {
        {{{}, kRuc, "2014", "2015"}, kSeleccioneTipo, CampoCopia::TipoDoc},
        {{"06  -  RUC", {}, "2014", "2015"}, kSeleccioneNumero, CampoCopia::NumDoc},
        {pedido("2001", "2015"), kOrigenInvalido, CampoCopia::PeriodoDel},
        {pedido(vacio, "2015"), kIngreseOrigen, CampoCopia::PeriodoDel},
        {pedido("2014", "2026"), kDestinoMayor, CampoCopia::PeriodoAl},
        {pedido("2014", vacio), kIngreseDestino, CampoCopia::PeriodoAl},
        {pedido("2014", "2014"), kIguales, CampoCopia::PeriodoAl},
        {pedido("2013", "2015"), kOrigenNoExiste, CampoCopia::Ninguno},
        // No rate for 2017, even with a declaration already there.
        {pedido("2016", "2017"), kSinTipoCambio, CampoCopia::Ninguno},
    };
    declaracion("2017");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString());
        const auto f = validarCopia(sesion, c.p);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->mensaje, c.mensaje);
        EXPECT_EQ(f->campo, c.campo);
    }
    QString tc;
    // Copying backwards, from 2016 onto the earlier 2015, passes every check.
    EXPECT_FALSE(validarCopia(sesion, pedido("2016", "2015"), &tc).has_value());
    EXPECT_EQ(tc, QStringLiteral("3.5")); // the stored "3.500 " as a number
}

TEST_P(Copia, LaCopiaEscribeLasFilasConSusValoresDeControl) {
    // Copies 2016 onto 2015 at rate 3.5; success shows no message.
    ASSERT_TRUE(CopiarDeclaracion(sesion, 6, kRuc, "2016", "2015", "3.5"));
    EXPECT_TRUE(mensajes.entradas.empty()) << mensajes.textos().join(u'\n').toStdString();

    const auto cab = leer("CAB", "2015");
    ASSERT_EQ(cab.size(), 1u);
    EXPECT_EQ(cab[0].value("estado").toInt(), 9);
    EXPECT_EQ(cab[0].value("Fec_Env").toString(), QStringLiteral("2025-03-02"));
    EXPECT_EQ(cab[0].value("Semana").toString(), QStringLiteral("24"));
    // The control code is recomputed from the new row by CodigoControl with 5, so it differs from
    // the source's "ABCDEF".
    EXPECT_EQ(cab[0].value("cNumero").toString(), CodigoControl(cab[0], 5));
    EXPECT_NE(cab[0].value("cNumero").toString(), QStringLiteral("ABCDEF"));

    // Only the properties acquired up to 2015, with no values and 2015's rate.
    const auto det = leer("F4817DET", "2015");
    ASSERT_EQ(det.size(), 2u);
    for (const QSqlRecord& r : det) {
        EXPECT_NE(r.value("anho_adq").toString(), QStringLiteral("2016"));
        EXPECT_EQ(r.value("mto_valor_sol").toString(), QString());
        // Emptied values are the empty text, not Null.
        EXPECT_FALSE(r.value("mto_valor_sol").isNull());
        EXPECT_EQ(r.value("mto_valor_dol").toString(), QString());
        EXPECT_EQ(r.value("tipo_cambio").toString(), QStringLiteral("3.5"));
        EXPECT_EQ(r.value("referencia").toString(), QStringLiteral("FRENTE AL PARQUE"));
    }
    EXPECT_EQ(leer("F4817CAB", "2015")[0].value("num_pred_decl").toInt(), 3); // carried over unchanged

    for (const char* tabla : {"F4817CAB", "F4817COMP", "F4817DET", "F4817NODOM"}) {
        SCOPED_TRACE(tabla);
        const auto nuevas = leer(tabla, "2015");
        ASSERT_FALSE(nuevas.empty());
        for (const QSqlRecord& r : nuevas)
            EXPECT_EQ(r.value(r.count() - 1).toString(), controlFila(*tablaModulo(QLatin1String(tabla)), r));
    }
    EXPECT_EQ(leer("F4817COMP", "2015")[0].value("fec_nac_cy").toString(), QStringLiteral("1970-05-01"));
    // The source stays as it was.
    for (const char* tabla : kTablas)
        EXPECT_EQ(filas(tabla, "2016"), std::string(tabla) == "F4817DET" ? 3 : 1) << tabla;
}

TEST_P(Copia, SobreUnaDeclaracionExistenteLaReemplaza) {
    // 2014 has no non-domiciled data: none is copied into 2016, and 2016's own is deleted.
    sql("INSERT INTO F4817DET (tip_doc_d, doc_id_d, periodo, formulario, correl_pred, anho_adq) "
        "VALUES (6, ?, '2016', '4817', 9, '2000')",
        {kRuc});
    // The target's extra property 9 of 2000 is gone afterwards: the copy replaces the year's rows
    // rather than merging them, leaving 2014's three properties.
    ASSERT_TRUE(CopiarDeclaracion(sesion, 6, kRuc, "2014", "2016", "3.5"));
    EXPECT_EQ(filas("CAB", "2016"), 1);
    EXPECT_EQ(filas("F4817NODOM", "2016"), 0);
    EXPECT_EQ(filas("F4817DET", "2016"), 3);
    EXPECT_EQ(contar("F4817DET", "correl_pred = 9"), 0);
    // The replaced header gets estado 9, as a fresh copy does.
    EXPECT_EQ(leer("CAB", "2016")[0].value("estado").toInt(), 9);
}

TEST_P(Copia, UnFalloAMitadDeCopiaNoDejaNadaYNoMuestraElTextoDelMotor) {
    // The engine refuses the second copied property.
    rechazarInserciones("F4817DET", "NEW.periodo = '2020' AND NEW.correl_pred = 2");
    EXPECT_FALSE(CopiarDeclaracion(sesion, 6, kRuc, "2016", "2020", "3.5"));
    ASSERT_EQ(mensajes.entradas.size(), 1u);
    EXPECT_EQ(mensajes.entradas.at(0).titulo, QStringLiteral("Error al Ejecutar Sentencia SQL"));
    // The message joins the engine's number, the Spanish sentence about the untouched year, the
    // table and motivoMotor's default text; the engine's own text does not appear.
    EXPECT_EQ(mensajes.ultimo(), QStringLiteral("Error Número : 1811\nNo se copió la declaración; el ejercicio 2020 "
                                                "queda como estaba.\nTabla F4817DET: La base de datos rechazó la "
                                                "operación (error 1811)."));
    // No table keeps a 2020 row, not even CAB or the first property: the whole copy is undone.
    for (const char* tabla : kTablas)
        EXPECT_EQ(filas(tabla, "2020"), 0) << tabla;
}

// Rows of the target year left without their CAB row (in any one table) are the same collision
// as a whole declaration: the same question, and the copy replaces them.
TEST_P(Copia, LosRestosDelEjercicioDestinoSePreguntanYSeReemplazan) {
    QWidget principal;
    frmCopia d(sesion, {}, nullptr, &principal);
    d.cmbTipDoc->setCurrentIndex(d.cmbTipDoc->findText(QStringLiteral("06"), Qt::MatchStartsWith));
    d.cmbNumDoc->setCurrentIndex(0);
    d.MkePeriodoDel->setText(QStringLiteral("2016"));
    d.MkePeriodoAl->setText(QStringLiteral("2020"));
    const QString resto[] = {
        "INSERT INTO F4817CAB (tip_doc_d, doc_id_d, periodo, formulario, des_nombres) VALUES (?, ?, ?, ?, 'RESTO')",
        "INSERT INTO F4817COMP (tip_doc_d, doc_id_d, periodo, formulario, des_nombres_cy) VALUES (?, ?, ?, ?, "
        "'RESTO')",
        "INSERT INTO F4817DET (tip_doc_d, doc_id_d, periodo, formulario, correl_pred, referencia) VALUES (?, ?, ?, "
        "?, 1, 'RESTO')",
        "INSERT INTO F4817NODOM (tip_doc_d, doc_id_d, periodo, formulario, des_dir_legal) VALUES (?, ?, ?, ?, "
        "'RESTO')",
    };
    // Each round clears 2020 in every table and leaves a single marked row in one table, with no
    // CAB row.
    for (const QString& insertar : resto) {
        SCOPED_TRACE(insertar.toStdString());
        for (const char* tabla : kTablas)
            sql(QStringLiteral("DELETE FROM %1 WHERE periodo = '2020'").arg(QLatin1String(tabla)));
        sql(insertar, clave("2020"));
        mensajes.limpiar();
        // No: only the question is shown and no CAB row appears.
        mensajes.respuestas = {Respuesta::No};
        d.CmdGrabar->click();
        EXPECT_EQ(mensajes.textos(), QStringList{kSobreescribir});
        EXPECT_EQ(filas("CAB", "2020"), 0);

        mensajes.limpiar();
        // Yes: the question, then kTerminado, and 2020 holds a full copy of 2016 with no marked
        // row left.
        mensajes.respuestas = {Respuesta::Si};
        d.CmdGrabar->click();
        EXPECT_EQ(mensajes.textos(), (QStringList{kSobreescribir, kTerminado}));
        EXPECT_EQ(filas("CAB", "2020"), 1);
        for (const char* tabla : {"F4817CAB", "F4817COMP", "F4817NODOM"})
            EXPECT_EQ(filas(tabla, "2020"), 1) << tabla;
        EXPECT_EQ(filas("F4817DET", "2020"), 3);
        EXPECT_EQ(contar("F4817DET", "referencia = 'RESTO'") + contar("F4817CAB", "des_nombres = 'RESTO'") +
                      contar("F4817COMP", "des_nombres_cy = 'RESTO'") + contar("F4817NODOM", "des_dir_legal = 'RESTO'"),
                  0);
    }
}

// An administrator chooses among every user's declarants: the name shown is the chosen one's own.
TEST_P(Copia, ElAdministradorVeElNombreDelDeclaranteDeOtroUsuario) {
    // Tipo "0" in CLAVES makes the test user PRUEBA an administrator, who then sees the declarant
    // of user OTRO.
    sql("INSERT INTO CLAVES (Usuario, Tipo) VALUES ('PRUEBA', '0')");
    sql("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Tipo_ingreso, Apellido_p, Apellido_m, Nombre_1) "
        "VALUES (1, '44556677', 'OTRO', 'DIAZ SOTO ANA', 2, 'DIAZ', 'SOTO', 'ANA')");
    QWidget principal;
    BarradeEstadoKVT barra;
    frmCopia d(sesion, {}, &barra, &principal);
    d.cmbTipDoc->setCurrentIndex(d.cmbTipDoc->findText(QStringLiteral("01"), Qt::MatchStartsWith));
    d.cmbNumDoc->setCurrentIndex(d.cmbNumDoc->findText(QStringLiteral("44556677"), Qt::MatchStartsWith));
    ASSERT_GE(d.cmbNumDoc->currentIndex(), 0);
    // Built from Apellido_p, Apellido_m and Nombre_1 with two blanks and a comma, not from the
    // Nombre column "DIAZ SOTO ANA".
    EXPECT_EQ(d.TxtRazon->text(), QStringLiteral("DIAZ  SOTO, ANA"));
    EXPECT_EQ(barra.numdoc(), QStringLiteral("44556677"));
    EXPECT_EQ(barra.razonsocial(), QStringLiteral("DIAZ  SOTO, ANA"));
}

// The dialog: the declarant's name and the status line, the year fields checking themselves, the
// overwrite question and the closing message.
TEST_P(Copia, ElDialogoPreguntaAntesDeSobreescribirYAvisaAlTerminar) {
    QWidget principal;
    BarradeEstadoKVT barra;
    frmCopia d(sesion, {}, &barra, &principal);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Copia "));
    ASSERT_GT(d.cmbTipDoc->count(), 0);
    d.cmbTipDoc->setCurrentIndex(d.cmbTipDoc->findText(QStringLiteral("06"), Qt::MatchStartsWith));
    // Only the fixture's one RUC declarant is listed.
    ASSERT_EQ(d.cmbNumDoc->count(), 1);
    d.cmbNumDoc->setCurrentIndex(0);
    EXPECT_EQ(d.TxtRazon->text(), QStringLiteral("ALFA SAC"));
    EXPECT_EQ(barra.numdoc(), kRuc);

    // The check runs when the fourth digit arrives, and the error carries the dialog's title.
    QTest::keyClicks(d.MkePeriodoDel, QStringLiteral("2001"));
    EXPECT_EQ(mensajes.ultimo(), kOrigenInvalido);
    EXPECT_EQ(mensajes.entradas.back().titulo, QStringLiteral("Copia "));
    d.MkePeriodoDel->setText(QStringLiteral("2014"));
    // A click at the end of the empty year field still types the year from its start.
    d.show();
    QTest::mouseClick(d.MkePeriodoAl, Qt::LeftButton, {}, QPoint(d.MkePeriodoAl->width() - 4, 5));
    QTest::keyClicks(d.MkePeriodoAl, QStringLiteral("2016"));
    EXPECT_EQ(d.MkePeriodoAl->displayText(), QStringLiteral("2016"));
    mensajes.limpiar();

    mensajes.respuestas = {Respuesta::No};
    // No: one question with the question icon, and 2016's non-domiciled row is still there.
    d.CmdGrabar->click();
    ASSERT_EQ(mensajes.entradas.size(), 1u);
    EXPECT_EQ(mensajes.ultimo(), kSobreescribir);
    EXPECT_EQ(mensajes.entradas[0].icono, Icono::Pregunta);
    EXPECT_EQ(filas("F4817NODOM", "2016"), 1);

    mensajes.respuestas = {Respuesta::Si};
    // Yes: 2016 is replaced by 2014's copy, which brings no non-domiciled row, and the source 2014
    // keeps its CAB row.
    d.CmdGrabar->click();
    EXPECT_EQ(mensajes.ultimo(), kTerminado);
    EXPECT_EQ(mensajes.entradas.back().icono, Icono::Exclamacion);
    EXPECT_EQ(filas("F4817NODOM", "2016"), 0);
    EXPECT_EQ(filas("CAB", "2014"), 1);
}

} // namespace
