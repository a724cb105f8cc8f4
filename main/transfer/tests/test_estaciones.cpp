// Several workstations on one family database at once, as real processes: two save a declaration
// each again and again, one imports a package again and again, three number reports. Nothing any
// of them stored may be lost, half written, mixed with another's or given twice.
#include "../../declaration/tests/GrabacionPrueba.h"
#include "DeclaracionPrueba.h"
#include "Estacion.h"
#include "Exportar.h"
#include "Importar.h"
#include "Numeros.h"
#include "Reportes.h"

#include <QSet>
#include <QTextStream>
#include <cstdio>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// The declarants whose 2014 declarations are saved; the second saver gives its declaration more
// properties, so that rows of one in the other's would show.
const QString kGuardado = QStringLiteral("20131312955");
const QString kOtroGuardado = QStringLiteral("20100070970");
constexpr int kVeces = 12;
constexpr int kNumeradores = 3;

// Saves the declaration of the RUC given as first argument with 1 and 3 properties in turn (plus
// the second argument), as the declaration program does: its own work table, then the declaration.
// Each save must store exactly its own properties.
const bool grabar = registrarEstacion("grabar", [](const QStringList& a) {
    Sesion s;
    if (ErrorMotor e = conectarEstacion(s)) return falloEstacion(e);
    const QString ruc = a.value(0);
    Grabacion g = grabacionPrueba(ruc, QStringLiteral("ESTACION"));
    for (int vez = 0; vez < kVeces; ++vez) {
        g.numPredDecl = (vez % 2 ? 3 : 1) + a.value(1).toInt();
        if (ErrorMotor e = prediosPrueba(s.BaseDatos, g.numPredDecl)) return falloEstacion(e);
        if (ErrorMotor e = GrabarDeclaracion(s, g)) return falloEstacion(e);
        const int guardados = s.BaseDatos.valor(QStringLiteral("SELECT count(*) FROM F4817DET WHERE tip_doc_d = 6 "
                                                               "AND doc_id_d = ? AND periodo = '2014'"),
                                                {ruc})
                                  .toInt();
        if (guardados != g.numPredDecl) {
            std::fprintf(stderr, "%s: %d properties saved, %d in the form\n", qPrintable(ruc), guardados,
                         g.numPredDecl);
            return 1;
        }
    }
    return 0;
});

// Imports the package named by the first argument, answering yes to replacing the declaration.
const bool importar = registrarEstacion("importar", [](const QStringList& a) {
    Sesion s;
    if (ErrorMotor e = conectarEstacion(s)) return falloEstacion(e);
    for (int vez = 0; vez < kVeces; ++vez) {
        MensajesGrabados respuestas;
        respuestas.respuestas = {Respuesta::Si, Respuesta::Si};
        s.mensajes = &respuestas;
        Importador imp(s, QStringLiteral("Importar"));
        if (!imp.ImportaPaquete(prueba::kRuc, QStringLiteral("2020"), a.value(0))) {
            std::fprintf(stderr, "%s\n", qPrintable(respuestas.textos().join(u'|')));
            return 1;
        }
    }
    return 0;
});

// Registers reports under both codes in turn and prints each file name it was given.
const bool numerar = registrarEstacion("numerar", [](const QStringList&) {
    Sesion s;
    if (ErrorMotor e = conectarEstacion(s)) return falloEstacion(e);
    QTextStream salida(stdout);
    for (int vez = 0; vez < kVeces; ++vez) {
        ErrorMotor e;
        const QString nombre =
            RegistrarReporte(s, vez % 2 ? kReporteResumenEnvio : kReporteDeclaracion, 6, kGuardado, &e);
        if (e) return falloEstacion(e);
        salida << nombre << Qt::endl;
    }
    return 0;
});

class VariasEstaciones : public FamiliaMotores {};
KVT_EN_MOTORES(VariasEstaciones);

TEST_P(VariasEstaciones, NadaSePierdeNiSeRepite) {
    prueba::familiaConModulo(f);
    prueba::declaracionCompleta(f);
    std::vector<EntradaPaquete> entradas;
    ASSERT_FALSE(leerDeclaracionPaquete(f.sesion, prueba::kRuc, QStringLiteral("2020"), &entradas));
    const QString paquete = f.carpeta() + QStringLiteral("PR%1%2.ZIP").arg(prueba::kRuc, QStringLiteral("2020"));
    ASSERT_FALSE(escribirPaquete(paquete, entradas));
    const QString importada = prueba::foto(f.sesion.BaseDatos, false);
    const int trabajoAntes = f.contar(QStringLiteral("TMPF4817DET"));

    std::vector<std::unique_ptr<QProcess>> estaciones;
    auto arrancar = [&](const QString& trabajo, const QStringList& argumentos = {}) {
        estaciones.push_back(std::make_unique<QProcess>());
        arrancarEstacion(*estaciones.back(), trabajo, argumentos);
    };
    arrancar(QStringLiteral("grabar"), {kGuardado, QStringLiteral("0")});
    arrancar(QStringLiteral("grabar"), {kOtroGuardado, QStringLiteral("2")});
    arrancar(QStringLiteral("importar"), {paquete});
    for (int i = 0; i < kNumeradores; ++i)
        arrancar(QStringLiteral("numerar"));

    QStringList nombres;
    for (std::size_t i = 0; i < estaciones.size(); ++i) {
        QProcess& p = *estaciones[i];
        ASSERT_TRUE(p.waitForFinished(240000)) << i;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << i;
        EXPECT_EQ(p.exitCode(), 0) << i << ": " << p.readAllStandardError().toStdString();
        nombres << QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Every report number given once, each stored, the sequence of each code without a gap.
    EXPECT_EQ(nombres.size(), kNumeradores * kVeces);
    EXPECT_EQ(QSet<QString>(nombres.begin(), nombres.end()).size(), nombres.size());
    EXPECT_EQ(f.contar(QStringLiteral("SPOOL")), nombres.size());
    for (const QString& codigo : {kReporteResumenEnvio, kReporteDeclaracion}) {
        const int n = f.contar(QStringLiteral("SPOOL"), QStringLiteral("CodRep = ?"), {codigo});
        EXPECT_EQ(f.sesion.BaseDatos.valor(QStringLiteral("SELECT max(Secuencia) FROM SPOOL WHERE CodRep = ?"), {codigo})
                      .toString(),
                  CerosIzquierda(n, 6));
    }
    // Each saved declaration is one whole save: its header and as many properties as it counts.
    for (const auto& [ruc, ultimos] : {std::pair{kGuardado, 3}, std::pair{kOtroGuardado, 5}}) {
        const QVariantList clave{ruc, QStringLiteral("2014")};
        const QString donde = QStringLiteral("tip_doc_d = 6 AND doc_id_d = ? AND periodo = ?");
        EXPECT_EQ(f.contar(QStringLiteral("CAB"), donde, clave), 1);
        const int predios =
            f.sesion.BaseDatos.valor(QStringLiteral("SELECT num_pred_decl FROM F4817CAB WHERE ") + donde, clave)
                .toInt();
        EXPECT_EQ(predios, ultimos); // the last save
        EXPECT_EQ(f.contar(QStringLiteral("F4817DET"), donde, clave), predios);
    }
    // The workstations' work rows never reached the stored work table.
    EXPECT_EQ(f.contar(QStringLiteral("TMPF4817DET")), trabajoAntes);
    // The imported declaration is the package's, once.
    QStringList sinGuardada;
    for (const QString& l : prueba::foto(f.sesion.BaseDatos, false).split(u'\n'))
        if (!l.contains(kGuardado) && !l.contains(kOtroGuardado)) sinGuardada << l;
    EXPECT_EQ(sinGuardada.join(u'\n'), importada);
}

} // namespace
