// Several programs of the family on one database file at once: while another program (this binary
// started again as a workstation, Carga.cpp) saves a declaration again and again, the RUC
// migration, the send summary and the module installer run repeatedly. Every run either completes
// or fails cleanly with the lock message, the file stays sound, and every declaration is wholly old
// or wholly new.
#include "Componente.h"
#include "Declaraciones.h"
#include "Estacion.h"
#include "FamiliaPrueba.h"
#include "Migracion.h"
#include "Instalador.h"
#include "ReferenciasFamilia.h"
#include "TextoWin.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// How many times each piece of work runs while the other program writes.
constexpr int kVueltas = 4;
const QString kRucCarga = QStringLiteral("20100000001"); // the other program's declarant

// Moves the declarant RUC8 (first argument) to RUC11 (second), once; says "hecha".
const bool migrar = registrarEstacion("migrar", [](const QStringList& a) {
    Sesion s;
    if (const ErrorMotor e = conectarEstacion(s)) return falloEstacion(e);
    DatosDeclarante d;
    d.ruc = a.value(0);
    d.ruc11 = a.value(1);
    d.razon = QStringLiteral("CARGA");
    const ResultadoMigracion r = MigrarRuc(s, Componente{}, d);
    if (!r.ok()) return falloEstacion(r.error);
    QTextStream(stdout) << "hecha" << Qt::endl;
    return 0;
});

// The family with the module installed by its installer.
void instalarModulo(FamiliaPrueba& f) {
    f.referencias();
    ASSERT_TRUE(escribirArchivoWin(f.carpeta() + QStringLiteral("TMP/envpre.txt"), lineasEnvpre()));
    MensajesGrabados mensajes;
    Sesion instalador;
    instalador.mensajes = &mensajes;
    ASSERT_EQ(InstalarModulo(instalador, f.carpetaWindows() + QStringLiteral("/RW000.INI")),
              ResultadoAct4817::Completa)
        << mensajes.textos().join(u'\n').toStdString();
    f.sesion.NumeroFormulario = QStringLiteral("4817");
}

// The other program, saving its declaration in a loop from start to stop.
class Carga {
public:
    explicit Carga(FamiliaPrueba& f) : parar_(f.dir.path() + QStringLiteral("/parar")) {
        arrancarEstacion(p_, QStringLiteral("grabar"), {kRucCarga, parar_});
        for (QDeadlineTimer t(30000); !salida_.contains("listo") && !t.hasExpired();) {
            if (p_.state() == QProcess::NotRunning) break;
            p_.waitForReadyRead(100);
            salida_ += p_.readAllStandardOutput();
        }
    }
    ~Carga() { parar(); }
    bool escribiendo() const { return salida_.contains("listo"); }
    // Stops it at the end of its present save; what it says about its saves.
    QString parar() {
        if (p_.state() != QProcess::NotRunning) {
            QFile(parar_).open(QIODevice::WriteOnly);
            if (!p_.waitForFinished(60000)) p_.kill();
            p_.waitForFinished(5000);
        }
        salida_ += p_.readAllStandardOutput();
        errores_ += p_.readAllStandardError();
        return QString::fromUtf8(salida_ + errores_);
    }
    // Saves it made and saves that failed, after parar().
    int grabaciones() const { return numero(QStringLiteral("grabaciones")); }
    int fallos() const { return numero(QStringLiteral("fallos")); }

private:
    int numero(const QString& clave) const {
        const auto m = QRegularExpression(clave + QStringLiteral(" (\\d+)")).match(QString::fromUtf8(salida_));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    QString parar_;
    QProcess p_;
    QByteArray salida_, errores_;
};

// The file is sound, and the other program's declaration is whole: as many property rows as its
// header says, one of the two counts it saves.
void sanaYEntera(BaseDatos& bd) {
    EXPECT_EQ(bd.valor(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // One statement, so both counts come from the same moment of the other program's saves.
    const auto fila = bd.fila(
        QStringLiteral("SELECT (SELECT num_pred_decl FROM F4817CAB WHERE tip_doc_d = 6 AND doc_id_d = ? AND "
                       "periodo = '2014'), (SELECT count(*) FROM F4817DET WHERE tip_doc_d = 6 AND doc_id_d = ? "
                       "AND periodo = '2014')"),
        {kRucCarga, kRucCarga});
    ASSERT_TRUE(fila.has_value());
    const int cabecera = fila->value(0).toInt(), predios = fila->value(1).toInt();
    EXPECT_EQ(cabecera, predios);
    EXPECT_TRUE(predios == 1 || predios == 3) << predios;
}

// A program's run ended cleanly: done, or refused with the lock message.
::testing::AssertionResult terminoLimpio(int codigo, const QString& errores) {
    if (codigo == 0 || (codigo > 0 && errores.contains(QStringLiteral("bloqueda"))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "exit " << codigo << ": " << errores.toStdString();
}

// Runs a program of the family as the launcher would: no display, its own single-copy lock.
std::pair<int, QString> correr(FamiliaPrueba& f, const QString& programa, const QStringList& argumentos = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KVT_WINDIR"), f.carpetaWindows());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), f.dir.path() + QStringLiteral("/run"));
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(v));
    QDir().mkpath(f.dir.path() + QStringLiteral("/run"));
    p.setProcessEnvironment(env);
    p.start(programaPrueba(programa), argumentos);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {-1, QStringLiteral("no terminó")};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAllStandardError())};
}

} // namespace

TEST(Concurrencia, MigracionMientrasOtroProgramaGraba) {
    FamiliaPrueba f;
    instalarModulo(f);
    f.sesion.PrimeraVez = false;
    // Declarants under their old RUCs, each with a declaration of two properties.
    QStringList viejos;
    for (int i = 0; i < kVueltas; ++i) {
        viejos << QString::number(10000000 + i);
        f.sql(QStringLiteral("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Tipo_ingreso) VALUES (6, ?, "
                             "'PRUEBA', 'ANDES', 1)"),
              {viejos.last()});
        declaracion(f, viejos.last());
    }
    Carga carga(f);
    ASSERT_TRUE(carga.escribiendo()) << carga.parar().toStdString();

    BaseDatos& bd = f.sesion.BaseDatos;
    int hechas = 0;
    for (const QString& viejo : viejos) {
        SCOPED_TRACE(viejo.toStdString());
        DatosDeclarante d;
        d.ruc = viejo;
        d.ruc11 = Componente{}.Ruc8a11(QStringLiteral("20") + viejo);
        d.razon = QStringLiteral("ANDES");
        const ResultadoMigracion r = MigrarRuc(f.sesion, Componente{}, d);
        if (r.ok()) {
            ++hechas;
        } else {
            EXPECT_EQ(r.estado, ResultadoMigracion::ErrorMotorDatos);
            EXPECT_EQ(r.error.numero, kErrBloqueada) << r.error.motor.toStdString();
        }
        sanaYEntera(bd);
        // The declarant and his declaration are wholly under one RUC.
        const QString ahora = r.ok() ? d.ruc11 : viejo, antes = r.ok() ? viejo : d.ruc11;
        for (const auto& [tabla, filas] : {std::pair{"CONT", 1}, {"CAB", 1}, {"F4817CAB", 1}, {"F4817DET", 2}}) {
            const QString cuenta = QStringLiteral("Tip_doc_d = 6 AND Doc_id_d = ?");
            EXPECT_EQ(f.contar(QString::fromLatin1(tabla), cuenta, {ahora}), filas) << tabla;
            EXPECT_EQ(f.contar(QString::fromLatin1(tabla), cuenta, {antes}), 0) << tabla;
        }
    }
    carga.parar();
    EXPECT_EQ(hechas, kVueltas); // a few saves of another program never hold the database for long
    EXPECT_GT(carga.grabaciones(), 0);
    EXPECT_EQ(carga.fallos(), 0);
    sanaYEntera(bd);
}

TEST(Concurrencia, ResumenDeEnvioMientrasOtroProgramaGraba) {
    FamiliaPrueba f;
    instalarModulo(f);
    Carga carga(f);
    ASSERT_TRUE(carga.escribiendo()) << carga.parar().toStdString();
    // The other program's declaration, sent with control number 12345678.
    const QString linea = QStringLiteral("06") + kRucCarga.leftJustified(15) + QStringLiteral("4817201400A12345678");
    ASSERT_EQ(linea.size(), 36);
    const QString resumen = f.carpeta() + QStringLiteral("RPT/4817201400A12345678.txt");
    const int antes = f.contar(QStringLiteral("SPOOL"));
    int hechas = 0;
    for (int i = 0; i < kVueltas; ++i) {
        QFile::remove(resumen);
        const auto [codigo, errores] = correr(f, QStringLiteral("4817REP"), {linea});
        EXPECT_TRUE(terminoLimpio(codigo, errores));
        sanaYEntera(f.sesion.BaseDatos);
        if (codigo != 0) continue;
        ++hechas;
        // The count of properties is the one of a whole save.
        QStringList lineas;
        ASSERT_TRUE(leerArchivoWin(resumen, &lineas));
        const QStringList num = lineas.filter(QStringLiteral("NUM. PREDIOS"));
        ASSERT_EQ(num.size(), 1) << lineas.join(u'|').toStdString();
        const QString n = num[0].mid(num[0].indexOf(u':') + 1).trimmed();
        EXPECT_TRUE(n == QLatin1String("1") || n == QLatin1String("3")) << n.toStdString();
    }
    carga.parar();
    EXPECT_EQ(hechas, kVueltas);
    EXPECT_EQ(f.contar(QStringLiteral("SPOOL")), antes + hechas); // one report registered per run
    EXPECT_EQ(carga.fallos(), 0);
}

TEST(Concurrencia, InstaladorMientrasOtroProgramaGraba) {
    FamiliaPrueba f;
    instalarModulo(f);
    Carga carga(f);
    ASSERT_TRUE(carga.escribiendo()) << carga.parar().toStdString();
    const int parametros = f.contar(QStringLiteral("PARAM"));
    int hechas = 0;
    for (int i = 0; i < kVueltas; ++i) {
        // A database where the module's parameter rows were changed and its non-domiciled tables
        // are missing: each run restores both.
        f.sql(QStringLiteral("UPDATE PARAM SET Funcion = 'CAMBIADA' WHERE Numero = '996' AND Argumento = '230'"));
        f.sql(QStringLiteral("DROP TABLE HF4817NODOM"));
        const auto [codigo, errores] = correr(f, QStringLiteral("act4817"));
        EXPECT_TRUE(terminoLimpio(codigo, errores));
        sanaYEntera(f.sesion.BaseDatos);
        if (codigo != 0) continue;
        ++hechas;
        EXPECT_EQ(f.contar(QStringLiteral("PARAM")), parametros);
        EXPECT_EQ(f.contar(QStringLiteral("PARAM"), QStringLiteral("Funcion = 'CAMBIADA'")), 0);
        EXPECT_TRUE(f.sesion.BaseDatos.existeTabla(QStringLiteral("HF4817NODOM")));
    }
    carga.parar();
    EXPECT_EQ(hechas, kVueltas);
    EXPECT_EQ(carga.fallos(), 0);
}

// ---- Programs killed halfway ---------------------------------------------------------------------

namespace {

// Trials per piece of work: $KVT_CAIDAS, a few by default so that the whole test run stays short.
int caidas() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("KVT_CAIDAS", &ok);
    return ok && n > 0 ? n : 2;
}

// Starts the workstation doing the work `argumentos` name (Carga.cpp), lets it work for `ms`
// milliseconds after it said "listo" (or after it started, for work it does once) and kills it
// outright.
void matarA(const QStringList& argumentos, int ms, bool esperarListo) {
    QProcess p;
    arrancarEstacion(p, argumentos.value(0), argumentos.mid(1));
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray salida;
    for (QDeadlineTimer t(30000); esperarListo && !salida.contains("listo") && !t.hasExpired();) {
        if (p.state() == QProcess::NotRunning) break;
        p.waitForReadyRead(50);
        salida += p.readAllStandardOutput();
    }
    ASSERT_TRUE(!esperarListo || salida.contains("listo")) << p.readAllStandardError().toStdString();
    p.waitForFinished(ms);
    p.kill();
    p.waitForFinished(10000);
}

// Rows of the declaration of `ruc` in `periodo`, table by table.
std::vector<int> filasDeclaracion(FamiliaPrueba& f, const QString& ruc, const QString& periodo) {
    std::vector<int> n;
    for (const char* t : {"CAB", "F4817CAB", "F4817DET"})
        n.push_back(f.contar(QString::fromLatin1(t), QStringLiteral("tip_doc_d = 6 AND doc_id_d = ? AND periodo = ?"),
                             {ruc, periodo}));
    return n;
}

} // namespace

// A save, an import, a copy and a migration killed at random moments leave the file sound and each
// declaration wholly as it was before or wholly as the work makes it.
TEST(Caidas, TrabajosMatadosEnCualquierMomento) {
    FamiliaPrueba f;
    instalarModulo(f);
    f.sesion.PrimeraVez = false;
    f.parametro(QStringLiteral("924"), QStringLiteral("201512"), QStringLiteral("3.500"));
    BaseDatos& bd = f.sesion.BaseDatos;
    const QString parar = f.dir.path() + QStringLiteral("/nunca");
    QRandomGenerator azar(QRandomGenerator::global()->generate());

    // Two packages of the declaration of kRucCarga: one property, and three.
    const QString zip1 = f.dir.path() + QStringLiteral("/uno.zip"), zip3 = f.dir.path() + QStringLiteral("/tres.zip");
    declaracion(f, kRucCarga, 1);
    paquete(f, kRucCarga, zip1);
    declaracion(f, kRucCarga, 3);
    paquete(f, kRucCarga, zip3);

    for (int i = 0; i < caidas(); ++i) {
        const int ms = int(azar.bounded(400));
        SCOPED_TRACE(QStringLiteral("prueba %1, %2 ms").arg(i).arg(ms).toStdString());

        matarA({QStringLiteral("grabar"), kRucCarga, parar}, ms, true);
        sanaYEntera(bd);

        matarA({QStringLiteral("importar"), kRucCarga, zip1, zip3, parar}, ms, true);
        sanaYEntera(bd);

        matarA({QStringLiteral("copiar"), kRucCarga, parar}, ms, true);
        EXPECT_EQ(bd.valor(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const std::vector<int> origen = filasDeclaracion(f, kRucCarga, QStringLiteral("2014"));
        const std::vector<int> copia = filasDeclaracion(f, kRucCarga, QStringLiteral("2015"));
        EXPECT_TRUE(copia == std::vector<int>({0, 0, 0}) || copia == origen)
            << copia[0] << ' ' << copia[1] << ' ' << copia[2];

        const QString viejo = QString::number(30000000 + i);
        const QString nuevo = Componente{}.Ruc8a11(QStringLiteral("20") + viejo);
        f.sql(QStringLiteral("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Tipo_ingreso) VALUES (6, ?, "
                             "'PRUEBA', 'ANDES', 1)"),
              {viejo});
        declaracion(f, viejo);
        matarA({QStringLiteral("migrar"), viejo, nuevo}, ms, false);
        EXPECT_EQ(bd.valor(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const bool migrado = f.contar(QStringLiteral("CONT"), QStringLiteral("Doc_id_d = ?"), {nuevo}) == 1;
        const QString ahora = migrado ? nuevo : viejo, antes = migrado ? viejo : nuevo;
        EXPECT_EQ(filasDeclaracion(f, ahora, QStringLiteral("2014")), std::vector<int>({1, 1, 2}));
        EXPECT_EQ(filasDeclaracion(f, antes, QStringLiteral("2014")), std::vector<int>({0, 0, 0}));
        EXPECT_EQ(f.contar(QStringLiteral("CONT"), QStringLiteral("Doc_id_d = ?"), {antes}), 0);
    }
}
