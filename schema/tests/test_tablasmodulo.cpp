/*
 * Runs every case once per engine in kMotores against a database that SetUp fills with the module
 * tables. filaMinima builds a row with the keys filled and the optional columns empty, and
 * insertar writes it positionally. The tests check stored column order and lookup by name, which
 * columns are optional or required, the range, width and date checks, duplicate keys, and that a
 * row read back gives the control value it was written with.
 */
#include "FamiliaPrueba.h"
#include "TablasModulo.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// A row every table accepts: keys filled, the optional columns at their emptiest.
QVariantList filaMinima(const TablaModulo& t) {
    QVariantList v;
    for (int i = 0; i < int(t.columnas.size()); ++i) {
        const ColumnaModulo& c = t.columnas[i];
        const bool clave = i < t.columnasClave;
        switch (c.tipo) {
        case TipoColumna::Byte:
            // 6 lies within the Byte range 0 to 255.
            v << (clave ? QVariant(6) : QVariant());
            break;
        case TipoColumna::Integer:
            v << (clave ? QVariant(1) : QVariant());
            break;
        case TipoColumna::Fecha:
            // Dates are always Null, because no table has a date column in its key.
            v << QVariant();
            break;
        case TipoColumna::Texto:
            // Key texts are filled to their full width, for example 15 ones for doc_id_d. This
            // also tests the upper width limit.
            v << (clave ? QVariant(QString(c.ancho, u'1')) : QVariant(QStringLiteral("")));
            break;
        }
    }
    // cnumero may not be empty, so the last value gets a 6-character text.
    if (t.tieneControl()) v.last() = QStringLiteral("ABC123");
    return v;
}

ErrorMotor insertar(BaseDatos& bd, const TablaModulo& t, const QVariantList& v) {
    QStringList marcas;
    for (int i = 0; i < v.size(); ++i)
        marcas << QStringLiteral("?");
    // There is one marker per value and no column list, so the values must follow the table's
    // column order.
    return bd.ejecutar(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(t.nombre, marcas.join(u',')), v);
}

// Every case runs on both engines: the column rules are written for each.
class TablasModuloTest : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override {
        KVT_SALTAR_SIN_SERVIDOR(f);
        const ErrorMotor e = crearTablasModulo(bd());
        ASSERT_TRUE(e.ok()) << e.descripcion.toStdString();
    }
    BaseDatos& bd() { return f.sesion.BaseDatos; }
    FamiliaPrueba f{true, GetParam()};
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Motores, TablasModuloTest, ::testing::ValuesIn(kMotores),
                         [](const auto& i) { return std::string(nombreMotor(i.param)); });

TEST_P(TablasModuloTest, LasNueveTablasConSusColumnasEnOrden) {
    ASSERT_EQ(tablasModulo().size(), 9u);
    for (const auto& t : tablasModulo()) {
        EXPECT_EQ(bd().columnas(t.nombre), t.nombresColumnas()) << t.nombre.toStdString();
        // The lower-case lookup must return the very object in the static list, not a copy.
        EXPECT_EQ(tablaModulo(t.nombre.toLower()), &t);
    }
    // Twice is harmless: only missing tables are created.
    EXPECT_TRUE(crearTablasModulo(bd()).ok());
}

// Optional columns after the key take Null (dates, numbers) or "" (texts); keys and cnumero do not.
TEST_P(TablasModuloTest, ColumnasOpcionalesTrasLaClave) {
    for (const auto& t : tablasModulo()) {
        SCOPED_TRACE(t.nombre.toStdString());
        const QVariantList minima = filaMinima(t);
        const ErrorMotor e = insertar(bd(), t, minima);
        ASSERT_TRUE(e.ok()) << e.descripcion.toStdString();
        const auto fila = bd().fila(QStringLiteral("SELECT * FROM %1").arg(t.nombre));
        ASSERT_TRUE(fila);
        // The key columns and the last column are skipped. For TMPF4817DET the skipped last column
        // is referencia, not cnumero.
        for (int i = t.columnasClave; i + 1 < int(t.columnas.size()); ++i) {
            if (t.columnas[i].tipo != TipoColumna::Texto) continue;
            // Stored as "", not turned into Null.
            EXPECT_TRUE(!fila->isNull(i) && fila->value(i).toString().isEmpty())
                << t.columnas[i].nombre.toStdString();
        }
        // The table is emptied so that the failing inserts below fail because of their own value,
        // not because of a duplicate key.
        f.sql(QStringLiteral("DELETE FROM %1").arg(t.nombre));

        // Each key column is tried in turn with Null and, if it is a text, with "". The rest of
        // the row stays minimal.
        for (int i = 0; i < t.columnasClave; ++i) {
            QVariantList sinClave = minima;
            sinClave[i] = QVariant();
            EXPECT_FALSE(insertar(bd(), t, sinClave).ok())
                << "Null key " << t.columnas[i].nombre.toStdString();
            if (t.columnas[i].tipo == TipoColumna::Texto) {
                sinClave[i] = QStringLiteral("");
                EXPECT_FALSE(insertar(bd(), t, sinClave).ok())
                    << "empty key " << t.columnas[i].nombre.toStdString();
            }
        }
        if (t.tieneControl()) {
            QVariantList control = minima;
            control.last() = QStringLiteral("");
            EXPECT_FALSE(insertar(bd(), t, control).ok()) << "empty cnumero";
        }
    }
}

TEST_P(TablasModuloTest, ElMotorRechazaValoresFueraDeRango) {
    struct Caso {
        const char* tabla;
        const char* columna;
        QVariant valor;
        bool aceptado;
    };
    // Notable cases: "6" passes as a number, while 2.5 and "" fail. A width of 30 counts
    // characters, so 30 'Ñ' pass. 1981-02-29 is not a real date, and correl's width of 3 refuses
    // "0001".
    const Caso casos[] = {
        {"F4817CAB", "tip_doc_d", 255, true},
        {"F4817CAB", "tip_doc_d", 256, false},
        {"F4817CAB", "tip_doc_d", -1, false},
        {"F4817CAB", "tip_doc_d", QStringLiteral("6"), true}, // a digit text is a number
        {"F4817CAB", "tip_doc_d", QStringLiteral("RUC"), false},
        {"F4817CAB", "num_pred_decl", 32767, true},
        {"F4817CAB", "num_pred_decl", -32768, true},
        {"F4817CAB", "num_pred_decl", 32768, false},
        {"F4817CAB", "num_pred_decl", -32769, false},
        {"F4817CAB", "num_pred_decl", 2.5, false},
        {"F4817CAB", "num_pred_decl", QStringLiteral(""), false},
        {"F4817CAB", "doc_id_d", QString(15, u'9'), true},
        {"F4817CAB", "doc_id_d", QString(16, u'9'), false},
        {"F4817CAB", "des_apellido_p", QString(30, QChar(0xD1)), true}, // characters, not bytes
        {"F4817CAB", "des_apellido_p", QString(31, u'A'), false},
        {"F4817DET", "referencia", QString(41, u'A'), false},
        {"F4817DET", "correl_pred", 40000, false},
        {"F4817NODOM", "doc_id_nodom", QString(20, u'A'), true},
        {"F4817NODOM", "doc_id_nodom", QString(21, u'A'), false},
        {"F4817COMP", "fec_nac_cy", QDate(1980, 2, 29), true},
        {"F4817COMP", "fec_nac_cy", QDateTime(QDate(1980, 2, 29), QTime(10, 30)), true},
        {"F4817COMP", "fec_nac_cy", QStringLiteral("1981-02-29"), false},
        {"F4817COMP", "fec_nac_cy", QStringLiteral("29/02/1980"), false},
        {"F4817COMP", "fec_nac_cy", QStringLiteral(""), false},
        {"F4817COMP", "fec_nac_cy", 19800229, false},
        {"HF4817DET", "correl", QStringLiteral("0001"), false},
    };
    for (const Caso& c : casos) {
        const TablaModulo& t = *tablaModulo(QString::fromLatin1(c.tabla));
        QVariantList v = filaMinima(t);
        // Only one value of the minimal row changes, so only that column can decide the outcome.
        v[t.indice(QString::fromLatin1(c.columna))] = c.valor;
        const ErrorMotor e = insertar(bd(), t, v);
        EXPECT_EQ(e.ok(), c.aceptado)
            << c.tabla << "." << c.columna << " = " << c.valor.toString().toStdString() << ": "
            << e.descripcion.toStdString();
        // Emptying the table lets the next case reuse the same minimal key.
        f.sql(QStringLiteral("DELETE FROM %1").arg(t.nombre));
    }

    // The named primary key refuses a second row with the same key.
    const TablaModulo& det = *tablaModulo(QStringLiteral("F4817DET"));
    ASSERT_TRUE(insertar(bd(), det, filaMinima(det)).ok());
    // A second copy of the same minimal row repeats its key.
    EXPECT_EQ(insertar(bd(), det, filaMinima(det)).numero, kErrClaveDuplicada);
}

// A row read back from the database gives the control value it was written with, dates included.
TEST_P(TablasModuloTest, ControlDeLaFilaLeidaIgualAlEscrito) {
    const TablaModulo& comp = *tablaModulo(QStringLiteral("F4817COMP"));
    // The values are the four key values, six more columns, the birth date at index 9 and a null
    // cnumero at index 10.
    QVariantList v{6,
                   QStringLiteral("20123456789"),
                   QStringLiteral("2024"),
                   QStringLiteral("4817"),
                   QStringLiteral("01"),
                   QStringLiteral("12345678"),
                   QStringLiteral("PEREZ"),
                   QStringLiteral(""),
                   QStringLiteral("ANA"),
                   QDate(1980, 2, 29),
                   QString()};
    // The control value is computed over the row with its cnumero still Null and then stored
    // there. It must fill cnumero's width of 6.
    v.last() = controlFila(comp, v);
    ASSERT_EQ(v.last().toString().size(), 6);
    ASSERT_TRUE(insertar(bd(), comp, v).ok());
    const auto fila = bd().fila(QStringLiteral("SELECT * FROM F4817COMP"));
    ASSERT_TRUE(fila);
    // A date read back as text is turned into a date again by controlFila, so the value matches.
    EXPECT_EQ(controlFila(comp, *fila), v.last().toString());

    // Changing only the date changes the control value, so dates take part in it.
    v[9] = QDate(1980, 3, 1);
    EXPECT_NE(controlFila(comp, v), fila->value(10).toString());
}
