/*
 * Tests `RegistrarReporte`, which adds a row to the `SPOOL` table for each generated report and
 * returns the file name to write. The sequence is counted per report code and zero-padded to six
 * digits. The file name is the next number across all codes, zero-padded to eight digits and
 * ending in ".PRN". The tests run on each engine and cover an empty table, existing rows
 * (including one without padding), a database failure, and four connections registering at once.
 */
#include "FamiliaPrueba.h"
#include "Numeros.h"
#include "Reportes.h"

#include <QSet>
#include <gtest/gtest.h>
#include <thread>

using namespace kvt;

namespace {

// Reads the `SPOOL` row of one file as text columns; an empty list when there is no such row.
QStringList columnas(FamiliaPrueba& f, const QString& archivo) {
    const auto r = f.sesion.BaseDatos.fila(
        "SELECT CodRep, Secuencia, Archivo, Fecha, Usuario, Tip_doc_d, Doc_id_d FROM SPOOL WHERE Archivo = ?",
        {archivo});
    if (!r) return {};
    QStringList l;
    for (int i = 0; i < r->count(); ++i)
        l << r->value(i).toString();
    return l;
}

} // namespace

class SpoolMotores : public FamiliaMotores {};
KVT_EN_MOTORES(SpoolMotores);

TEST_P(SpoolMotores, TablaVaciaDaLaPrimeraSecuenciaYElPrimerArchivo) {
    // Starts as an error so the test can see a success clear it.
    ErrorMotor e{1, "sin tocar"};
    // The declaration code is stored as "PRE002". The date and user come from the fixture's
    // session, and the document number keeps its trailing spaces.
    EXPECT_EQ(RegistrarReporte(f.sesion, kReporteDeclaracion, 6, "20123456789  ", &e), "00000001.PRN");
    EXPECT_TRUE(e.ok());
    EXPECT_EQ(columnas(f, "00000001.PRN"),
              (QStringList{"PRE002", "000001", "00000001.PRN", "2025-06-15 10:00:00", "PRUEBA", "6",
                           "20123456789  "}));
}

TEST_P(SpoolMotores, SecuenciaPorCodigoYArchivoEntreTodosLosCodigos) {
    for (int i = 1; i <= 7; ++i)
        f.sql("INSERT INTO SPOOL (CodRep, Secuencia, Archivo) VALUES ('PRE002', ?, ?)",
              {CerosIzquierda(i, 6), CerosIzquierda(i, 8) + ".PRN"});
    // A row some other program wrote without leading zeros still counts by its value.
    f.sql("INSERT INTO SPOOL (CodRep, Secuencia, Archivo) VALUES ('XXX999', '9', '00000010.PRN')");
    EXPECT_EQ(RegistrarReporte(f.sesion, kReporteResumenEnvio, 6, "1"), "00000011.PRN");
    EXPECT_EQ(columnas(f, "00000011.PRN").mid(0, 2), (QStringList{"PRE001", "000001"}));
    EXPECT_EQ(RegistrarReporte(f.sesion, kReporteDeclaracion, 6, "1"), "00000012.PRN");
    EXPECT_EQ(columnas(f, "00000012.PRN").mid(0, 2), (QStringList{"PRE002", "000008"}));
    EXPECT_EQ(RegistrarReporte(f.sesion, "XXX999", 6, "1"), "00000013.PRN");
    EXPECT_EQ(columnas(f, "00000013.PRN").mid(0, 2), (QStringList{"XXX999", "000010"}));
}

TEST_P(SpoolMotores, UnFalloDeLaBaseDevuelveNombreVacioYNoDejaFilas) {
    // Without the table, registration returns "" and the error number for a missing table.
    f.sql("DROP TABLE SPOOL");
    ErrorMotor e;
    EXPECT_EQ(RegistrarReporte(f.sesion, kReporteDeclaracion, 6, "1", &e), "");
    EXPECT_EQ(e.numero, kErrTablaNoExiste);
    // The connection is usable afterwards: no transaction was left open.
    EXPECT_TRUE(f.sesion.BaseDatos.ejecutar("CREATE TABLE T (a INT)").ok());
    // A new transaction can begin, which it could not if the failed registration had left one
    // open.
    BaseDatos::Transaccion t(f.sesion.BaseDatos);
    EXPECT_TRUE(t.error().ok()) << t.error().descripcion.toStdString();
}

// Several connections register at once, as several programs of the family would: every one gets
// its own file name and a gap-free sequence within its code.
TEST_P(SpoolMotores, RegistrosSimultaneosNuncaRepitenNombre) {
    // 4 threads register 25 reports each, every thread on its own connection, alternating the two
    // codes.
    constexpr int kHilos = 4, kCada = 25;
    std::vector<QStringList> nombres(kHilos);
    std::vector<QStringList> errores(kHilos);
    std::vector<std::thread> hilos;
    for (int h = 0; h < kHilos; ++h)
        hilos.emplace_back([&, h] {
            BaseDatos bd;
            if (ErrorMotor e = f.conectar(bd, 10000)) {
                errores[h] << e.descripcion;
                return;
            }
            for (int i = 0; i < kCada; ++i) {
                ErrorMotor e;
                const QString codigo = (i + h) % 2 ? kReporteResumenEnvio : kReporteDeclaracion;
                const QString n = RegistrarReporte(bd, "U", QDateTime::currentDateTime(), codigo, h, "X", &e);
                if (e) errores[h] << e.descripcion;
                nombres[h] << n;
            }
        });
    for (auto& t : hilos)
        t.join();
    QSet<QString> todos;
    for (int h = 0; h < kHilos; ++h) {
        EXPECT_TRUE(errores[h].isEmpty()) << errores[h].join("; ").toStdString();
        for (const QString& n : nombres[h])
            todos.insert(n);
    }
    // 100 distinct names and rows. Each code's highest sequence equals its row count, so no number
    // was skipped, and the highest file is 00000100.PRN.
    EXPECT_EQ(todos.size(), kHilos * kCada);
    EXPECT_EQ(f.contar("SPOOL"), kHilos * kCada);
    for (const QString& codigo : {kReporteResumenEnvio, kReporteDeclaracion}) {
        const int n = f.contar("SPOOL", "CodRep = ?", {codigo});
        EXPECT_EQ(f.sesion.BaseDatos.valor("SELECT max(Secuencia) FROM SPOOL WHERE CodRep = ?", {codigo})
                      .toString(),
                  CerosIzquierda(n, 6));
    }
    EXPECT_EQ(f.sesion.BaseDatos.valor("SELECT max(Archivo) FROM SPOOL").toString(),
              CerosIzquierda(kHilos * kCada, 8) + ".PRN");
}
