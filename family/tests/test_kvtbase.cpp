#include "Componente.h"
#include "Comunes.h"
#include "Configuracion.h"
#include "FamiliaPrueba.h"
#include "Ini.h"
#include "InstalacionFamilia.h"
#include "ReferenciasFamilia.h"
#include "ServidorPrueba.h"
#include "TextoWin.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>
#include <optional>

using namespace kvt;

// Failure messages with Qt texts.
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}

namespace {

const QDateTime kAhora(QDate(2025, 6, 15), QTime(10, 0, 0));

// A temporary home for installations: the Windows folder in $KVT_WINDIR while the test runs.
struct Instalacion {
    QTemporaryDir dir;
    QByteArray windirAnterior = qgetenv("KVT_WINDIR");
    QString salida, errores;

    Instalacion() { qputenv("KVT_WINDIR", windir().toUtf8()); }
    ~Instalacion() {
        QDir::setCurrent(QDir::tempPath());
        if (windirAnterior.isEmpty())
            qunsetenv("KVT_WINDIR");
        else
            qputenv("KVT_WINDIR", windirAnterior);
    }
    QString windir() const { return dir.path() + QStringLiteral("/win"); }
    QString familia() const { return dir.path() + QStringLiteral("/fam"); }
    QString base() const { return familia() + QStringLiteral("/ZENTAKVT.MDB"); }

    int correr(const QStringList& args, const QDateTime& ahora = kAhora) {
        salida.clear();
        errores.clear();
        QTextStream s(&salida), e(&errores);
        return ejecutarKvtbase(args, s, e, ahora);
    }
    int instalar(const QStringList& extra = {}, const QDateTime& ahora = kAhora) {
        return correr(QStringList{QStringLiteral("instalar"), familia()} + extra, ahora);
    }
};

// A session read from the INI the installation wrote, with its database open.
struct SesionInstalada {
    MensajesGrabados mensajes;
    Sesion s;
    SesionInstalada() {
        s.mensajes = &mensajes;
        LeerConfiguracion(s);
        EXPECT_TRUE(AbrirBaseDatos(s)) << mensajes.ultimo().toStdString();
    }
    QStringList lista(const QString& sql, const QVariantList& valores = {}) {
        QStringList l;
        QSqlQuery q = s.BaseDatos.consultar(sql, valores);
        while (q.next())
            l << q.value(0).toString();
        return l;
    }
    int contar(const QString& sql, const QVariantList& valores = {}) {
        return s.BaseDatos.valor(sql, valores).toInt();
    }
};

} // namespace

TEST(Kvtbase, InstalaCarpetaIniYBaseDeLaFamilia) {
    Instalacion in;
    ASSERT_EQ(in.instalar({"--usuario", "ANA"}), 0) << in.errores;
    EXPECT_TRUE(in.salida.contains(in.base())) << in.salida;
    for (const char* sub : {"TMP", "RPT", "4817"})
        EXPECT_TRUE(QFileInfo(in.familia() + "/" + sub).isDir()) << sub;

    SesionInstalada si;
    Sesion& s = si.s;
    EXPECT_EQ(s.RutaSistema, in.familia() + "/");
    EXPECT_EQ(s.RutaBaseDatos, in.base());
    EXPECT_EQ(s.RutaTemporal, in.familia() + "/TMP/");
    EXPECT_EQ(s.UsuarioSistema, "ANA");
    EXPECT_EQ(leerIni("Options", "DBName"), "ZENTAKVT.MDB");
    EXPECT_EQ(leerIni("Options", "DBPath"), in.familia() + "/");
    EXPECT_FALSE(leerIni("Options", "SysVersion").isEmpty());
    EXPECT_FALSE(leerIni("Options", "SysMenu").isEmpty());
    EXPECT_FALSE(leerIni("Options", "SysHelp").isEmpty());
    EXPECT_EQ(TipoUsuario(s), "0");

    for (const char* t : {"CAB", "HCAB", "CONT", "PARAM", "SPOOL", "CLAVES", "ERROR", "envio_t", "reportes",
                          "tmpTributos", "Afectacion", "FORM_MIGRADOS", "CUENTA", "HCUENTA"})
        EXPECT_TRUE(s.BaseDatos.existeTabla(t)) << t;
    // The declaration form reads the number and the name of CONT by position.
    const QStringList cont = s.BaseDatos.columnas("CONT");
    ASSERT_GE(cont.size(), 4);
    EXPECT_EQ(cont[1].toLower(), "doc_id_d");
    EXPECT_EQ(cont[3], "Nombre");
    EXPECT_EQ(s.BaseDatos.columnas("PARAM"), (QStringList{"Numero", "Argumento", "Funcion", "Correl_param"}));

    // Every listed table with declarant rows and a key count can be copied by position to a new
    // RUC: Tip_doc_d first, Doc_id_d second, cNumero last, more columns than keys. Exactly one
    // listed table does not exist, and the register skips it.
    QSqlQuery q =
        s.BaseDatos.consultar("SELECT trim(substr(Funcion, 1, 15)), trim(substr(Funcion, 25, 2)) FROM PARAM "
                              "WHERE Numero = '996' AND substr(Funcion, 16, 1) = 'R'");
    int faltan = 0, copiables = 0;
    while (q.next()) {
        const QString tabla = q.value(0).toString();
        const int claves = q.value(1).toInt();
        if (!s.BaseDatos.existeTabla(tabla)) {
            ++faltan;
            continue;
        }
        const QStringList c = s.BaseDatos.columnas(tabla);
        EXPECT_EQ(c.value(0).toLower(), "tip_doc_d") << tabla;
        EXPECT_EQ(c.value(1).toLower(), "doc_id_d") << tabla;
        if (q.value(1).toString().isEmpty()) continue;
        ++copiables;
        EXPECT_EQ(c.last().toLower(), "cnumero") << tabla;
        EXPECT_GT(c.size() - 1, claves) << tabla;
    }
    EXPECT_EQ(faltan, 1);
    EXPECT_EQ(copiables, 6); // CAB, HCAB, tmpTributos, Afectacion, CUENTA, HCUENTA
    EXPECT_EQ(LeerParametro(s, "996", "102", 25, 1), "CAB            R 1000   5");
    EXPECT_EQ(LeerParametro(s, "996", "101", 2, 25).trimmed(), ""); // CONT: never recomputed

    // The module's sending description, in the installer's format.
    QStringList envpre;
    ASSERT_TRUE(leerArchivoWin(unirRuta(s.RutaTemporal, "envpre.txt"), &envpre));
    QFile crudo(in.familia() + "/TMP/envpre.txt");
    ASSERT_TRUE(crudo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(crudo.readAll().endsWith("|\r\n"));
    if (!envpre.isEmpty() && envpre.last().isEmpty()) envpre.removeLast();
    QStringList tablas;
    for (const QString& l : envpre) {
        EXPECT_EQ(l.count('|'), 13) << l;
        EXPECT_TRUE(l.endsWith('|')) << l;
        tablas << l.section('|', 1, 1);
    }
    EXPECT_EQ(tablas, (QStringList{"F4817CAB", "F4817COMP", "F4817DET", "F4817NODOM"}));

    // The help file that SysHelp names, where both interactive programs look for it.
    QFile ayuda(in.familia() + "/4817/Vavizor.html");
    ASSERT_TRUE(ayuda.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ayuda.readAll().contains("tema 1007"));
}

TEST(Kvtbase, FilasDeReferenciaComoLasLeenLosProgramas) {
    Instalacion in;
    ASSERT_EQ(in.instalar({"--usuario", "LUIS", "--tipo", "1"}), 0) << in.errores;
    SesionInstalada si;
    Sesion& s = si.s;
    EXPECT_EQ(TipoUsuario(s), "1");

    // Document types at their fixed positions.
    EXPECT_EQ(LeerParametro(s, "044", "6", 130, 1), kFuncionRuc);
    struct Doc {
        const char* tipo;
        const char* largo;
        const char* corto;
        const char* longitud;
        char datos, regla;
    };
    for (const Doc& d : {Doc{"1", "DOC. NACIONAL DE IDENTIDAD", "DNI", "08", '5', '1'},
                         Doc{"2", "LIBRETA ELECTORAL ANTIGUA", "L.E.", "08", '5', '0'},
                         Doc{"3", "CARNE DE IDENTIDAD MILITAR", "C.I.M.", "10", '5', '0'},
                         Doc{"4", "CARNE DE EXTRANJERIA", "CARNE EXT.", "12", '0', '0'},
                         Doc{"6", "REG. UNICO DE CONTRIBUYENTES", "RUC", "11", '5', '0'},
                         Doc{"7", "PASAPORTE", "PASAPORTE", "12", '0', '0'}}) {
        // The register lists the name in 1-30: it must end there, not be cut.
        EXPECT_EQ(LeerParametro(s, "044", d.tipo, 31, 1).trimmed(), d.largo) << d.tipo;
        EXPECT_EQ(LeerParametro(s, "044", d.tipo, 11, 32).trimmed(), d.corto) << d.tipo;
        EXPECT_EQ(LeerParametro(s, "044", d.tipo, 2, 46), d.longitud) << d.tipo;
        EXPECT_EQ(LeerParametro(s, "044", d.tipo, 1, 128), QString(d.datos)) << d.tipo;
        EXPECT_EQ(LeerParametro(s, "044", d.tipo, 1, 130), QString(d.regla)) << d.tipo;
        EXPECT_EQ(LeerParametro(s, "044", d.tipo, 130, 1).size(), 130) << d.tipo;
    }
    auto ofrecidos = [&](int posicion) {
        return si.lista("SELECT Argumento FROM PARAM WHERE Numero = '044' AND substr(Funcion, ?, 1) = '1' "
                        "ORDER BY substr(Funcion, 56, 2)",
                        {posicion});
    };
    EXPECT_EQ(ofrecidos(82), (QStringList{"6", "1", "4", "7", "2", "3"})); // declarant of form 4817
    EXPECT_EQ(ofrecidos(87), (QStringList{"1", "4", "7"}));                // spouse
    EXPECT_EQ(ofrecidos(49), (QStringList{"1", "4", "7"}));                // register (RUC apart)
    EXPECT_EQ(si.contar("SELECT count(*) FROM PARAM WHERE Numero = '044' AND Argumento = '-'"), 1);

    // Geography: every district names its department and province; at least four departments,
    // two provinces each, three districts each.
    EXPECT_EQ(DescripcionUbigeo(s, "010102"), "CUMBRALTA-CUMBRALTA-LOS ALISOS ALTOS");
    const QStringList distritos = si.lista("SELECT Argumento FROM PARAM WHERE Numero = '001'");
    for (const QString& d : distritos) {
        EXPECT_EQ(d.size(), 6);
        const QStringList partes = DescripcionUbigeo(s, d).split('-');
        ASSERT_EQ(partes.size(), 3) << d;
        for (const QString& p : partes)
            EXPECT_FALSE(p.isEmpty()) << d;
    }
    const QStringList departamentos = si.lista("SELECT Argumento FROM PARAM WHERE Numero = '030'");
    EXPECT_GE(departamentos.size(), 4);
    for (const QString& d : departamentos) {
        const QStringList provincias =
            si.lista("SELECT Argumento FROM PARAM WHERE Numero = '031' AND substr(Argumento, 1, 2) = ?", {d});
        EXPECT_GE(provincias.size(), 2) << d;
        for (const QString& p : provincias)
            EXPECT_GE(
                si.contar("SELECT count(*) FROM PARAM WHERE Numero = '001' AND substr(Argumento, 1, 4) = ?",
                          {p}),
                3)
                << p;
    }

    // Lists read by code.
    EXPECT_EQ(LeerParametro(s, "047", "1", 30, 1).trimmed(), "DOMICILIADO");
    EXPECT_EQ(LeerParametro(s, "047", "2", 30, 1).trimmed(), "NO DOMICILIADO");
    EXPECT_EQ(LeerParametro(s, "976", "9589", 40, 1).trimmed(), "OMBRELIA");
    EXPECT_GE(si.contar("SELECT count(*) FROM PARAM WHERE Numero = '976'"), 24);
    for (const char* lista : {"058", "059"}) {
        const QStringList items = ItemsComboParam(s, lista, "*", 1, 30, 0, 0, 1);
        EXPECT_TRUE(items.contains("12     OTR  OTROS")) << lista; // "12" shows from its first character
        EXPECT_TRUE(items.contains(lista == QString("058") ? "01     AVENIDA" : "01     URBANIZACION"))
            << lista;
        // The declaration report prints the first three characters: the whole abbreviation.
        for (const QString& codigo : si.lista("SELECT Argumento FROM PARAM WHERE Numero = ?", {lista}))
            EXPECT_EQ(LeerParametro(s, lista, codigo, 2, 4), "  ") << lista << " " << codigo;
    }
    EXPECT_EQ(si.lista("SELECT Argumento FROM PARAM WHERE Numero = '404' ORDER BY Argumento").join(','), [] {
        QStringList l;
        for (int a = 2002; a <= 2024; ++a)
            l << QString::number(a) + "0101";
        return l.join(',');
    }());
    EXPECT_GT(si.contar("SELECT count(*) FROM PARAM WHERE Numero = '967'"), 0);
    EXPECT_GT(si.contar("SELECT count(*) FROM PARAM WHERE Numero = '990' AND substr(Funcion, 1, 1) = '1'"),
              0);
    EXPECT_GT(si.contar("SELECT count(*) FROM PARAM WHERE Numero = '990' AND substr(Funcion, 1, 1) <> '1'"),
              0);
    const Componente c;
    for (const QString& viejo : si.lista("SELECT Argumento FROM PARAM WHERE Numero = '901'"))
        EXPECT_TRUE(c.ValidaRuc(LeerParametro(s, "901", viejo, 11, 1))) << viejo;

    // Correl_param is empty text, never NULL, in the rows the family brings.
    EXPECT_EQ(si.contar("SELECT count(*) FROM PARAM WHERE Correl_param IS NULL"), 0);

    for (int codigo : {1, 8, 9, 10, 151, 152, 552, 553, 554, 555, 564})
        EXPECT_FALSE(MensajeError(s, codigo).isEmpty()) << codigo;
}

TEST(Kvtbase, NoReemplazaUnaFamiliaSinPermisoYConservaLaBaseAnterior) {
    Instalacion in;
    ASSERT_EQ(in.instalar(), 0) << in.errores;
    {
        BaseDatos bd;
        ASSERT_TRUE(bd.abrir(in.base()).ok());
        ASSERT_TRUE(bd.ejecutar("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Nombre, Usuario) VALUES (6, "
                                "'20100000001', 'X', 'Y')")
                        .ok());
    }
    auto declarantes = [](const QString& ruta) {
        BaseDatos bd;
        EXPECT_TRUE(bd.abrir(ruta).ok()) << ruta;
        return bd.valor("SELECT count(*) FROM CONT").toInt();
    };

    // The real program refuses, says why and leaves the database alone.
    QProcess p;
    p.start(programaPrueba("kvtbase"), {"instalar", in.familia(), "--usuario", "OTRO"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("--reemplazar"));
    EXPECT_EQ(declarantes(in.base()), 1);
    EXPECT_EQ(leerIni("Options", "SysUser"), nombreLogin());

    // Replacing keeps the old database beside the new one, under the date and time. A program that
    // has the family database open meanwhile goes on with the new one, sound (the file it holds
    // open is never moved or rewritten behind its engine's back).
    BaseDatos abierta;
    ASSERT_TRUE(abierta.abrir(in.base()).ok());
    EXPECT_EQ(abierta.valor("SELECT count(*) FROM CONT").toInt(), 1);
    ASSERT_EQ(in.instalar({"--reemplazar", "--usuario", "OTRO"}), 0) << in.errores;
    const QString copia = in.familia() + "/ZENTAKVT_20250615_100000.MDB";
    EXPECT_TRUE(in.salida.contains(copia)) << in.salida;
    EXPECT_EQ(declarantes(copia), 1);
    EXPECT_EQ(declarantes(in.base()), 0);
    EXPECT_EQ(abierta.valor("SELECT count(*) FROM CONT").toInt(), 0);
    EXPECT_EQ(abierta.valor("SELECT count(*) FROM CLAVES WHERE Usuario = 'OTRO'").toInt(), 1);
    EXPECT_EQ(abierta.valor("PRAGMA integrity_check").toString(), "ok");
    EXPECT_TRUE(abierta.ejecutar("INSERT INTO CLAVES (Usuario, Tipo) VALUES ('TERCERO', '1')").ok());
    abierta.cerrar();
    EXPECT_EQ(leerIni("Options", "SysUser"), "OTRO");
    // A second replacement in the same second does not overwrite the first copy.
    ASSERT_EQ(in.instalar({"--reemplazar"}), 0) << in.errores;
    EXPECT_EQ(declarantes(copia), 1);
    EXPECT_TRUE(QFileInfo::exists(in.familia() + "/ZENTAKVT_20250615_100000_2.MDB"));
    EXPECT_FALSE(QFileInfo::exists(in.base() + ".nueva"));

    // A file that is no database at all is only moved aside.
    {
        QFile basura(in.base());
        ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
        basura.write(QByteArray(4096, 'x'));
    }
    ASSERT_EQ(in.instalar({"--reemplazar"}, kAhora.addSecs(1)), 0) << in.errores;
    QFile apartada(in.familia() + "/ZENTAKVT_20250615_100001.MDB");
    ASSERT_TRUE(apartada.open(QIODevice::ReadOnly));
    EXPECT_EQ(apartada.readAll(), QByteArray(4096, 'x'));
    EXPECT_EQ(declarantes(in.base()), 0);
}

TEST(Kvtbase, ErroresDeUsoYDeEscritura) {
    Instalacion in;
    for (const QStringList& args :
         {QStringList{}, QStringList{"instalar"}, QStringList{"crear", "x"},
          QStringList{"instalar", "x", "--tipo"}, QStringList{"instalar", "x", "--otro"},
          QStringList{"instalar", "x", "y"}})
        EXPECT_EQ(in.correr(args), 2) << args.join(' ');
    EXPECT_EQ(in.instalar({"--tipo", "A"}), 1);
    EXPECT_EQ(in.instalar({"--usuario", "ANA\nSysPath=/tmp"}), 1); // would add a line to the INI
    EXPECT_FALSE(QFileInfo::exists(in.familia()));

    // A folder or an INI that cannot be written is an error, and nothing is left half made.
    QFile bloqueo(in.dir.path() + "/archivo");
    ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    EXPECT_EQ(in.correr({"instalar", bloqueo.fileName() + "/fam"}), 1);
    EXPECT_TRUE(in.errores.contains("fam")) << in.errores;
    qputenv("KVT_WINDIR", (bloqueo.fileName() + "/win").toUtf8());
    EXPECT_EQ(in.instalar(), 1);
    EXPECT_TRUE(in.errores.contains("RW000.INI")) << in.errores;
    EXPECT_FALSE(QFileInfo::exists(in.familia()));
}

TEST(Kvtbase, LaSemillaSeSiembraUnaSolaVez) {
    FamiliaPrueba f;
    f.referencias();
    const int filas = f.contar("PARAM");
    EXPECT_EQ(static_cast<size_t>(filas), filasReferencia(2024).size());
    f.sql("UPDATE PARAM SET Funcion = 'CAMBIADO' WHERE Numero = '976' AND Argumento = '9589'");
    f.referencias();
    EXPECT_EQ(f.contar("PARAM"), filas);
    EXPECT_EQ(LeerParametro(f.sesion, "976", "9589", 8, 1), "CAMBIADO"); // rows already there stay
}

// kvtbase and act4817 make the same family in a file or on a server.
class KvtbaseMotor : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override {
        if (GetParam() == Motor::PostgreSQL) {
            base.emplace();
            if (!base->sinServidor.isEmpty()) GTEST_SKIP() << base->sinServidor;
        }
    }
    // The options that put the family database on the test server.
    QStringList opciones() const {
        if (!base) return {};
        return {"--servidor", base->datos.host, "--puerto", QString::number(base->datos.puerto), "--usuario-bd",
                base->datos.usuario, "--base", base->datos.base};
    }
    std::optional<BasePrueba> base;
};
INSTANTIATE_TEST_SUITE_P(Motores, KvtbaseMotor, ::testing::ValuesIn(kMotores),
                         [](const auto& i) { return std::string(nombreMotor(i.param)); });

TEST_P(KvtbaseMotor, ElInstaladorDelModuloCompletaLaFamilia) {
    const QString act4817 = programaPrueba("act4817");
    if (!QFileInfo(act4817).isExecutable()) GTEST_SKIP() << "act4817 is not built";
    Instalacion in;
    ASSERT_EQ(in.instalar(opciones()), 0) << in.errores;

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen"); // its messages go to standard error
    p.setProcessEnvironment(env);
    p.start(act4817, {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << QString::fromUtf8(p.readAllStandardError());

    SesionInstalada si;
    si.s.EjercicioActual = "2010";
    EXPECT_EQ(LeerTipoCambio(si.s, "924"), "2.808");
    // Every year the declaration form offers has its exchange rate, the module's or the family's.
    for (int anio = 2002; anio < kAhora.date().year(); ++anio) {
        si.s.EjercicioActual = QString::number(anio);
        EXPECT_FALSE(LeerTipoCambio(si.s, "924").isEmpty()) << anio;
    }
    // The sending description kvtbase left in TMP/envpre.txt, as the installer stored it.
    EXPECT_EQ(
        si.lista("SELECT tabla_o || '>' || tabla_d FROM envio_t WHERE formulario = '4817' ORDER BY indice"),
        (QStringList{"F4817CAB>HF4817CAB", "F4817COMP>HF4817COMP", "F4817DET>HF4817DET",
                     "F4817NODOM>HF4817NODOM"}));
    // The family's own rows survive the module's.
    EXPECT_EQ(LeerParametro(si.s, "976", "9589", 8, 1), "OMBRELIA");
    EXPECT_EQ(LeerParametro(si.s, "044", "6", 130, 1), kFuncionRuc);
}

// A second workstation installed against the same server joins the family already there.
class KvtbaseServidor : public KvtbaseMotor {};
INSTANTIATE_TEST_SUITE_P(Servidor, KvtbaseServidor, ::testing::Values(Motor::PostgreSQL),
                         [](const auto& i) { return std::string(nombreMotor(i.param)); });

TEST_P(KvtbaseServidor, OtraEstacionSeUneALaFamiliaDelServidor) {
    int filas = 0;
    {
        Instalacion in;
        ASSERT_EQ(in.instalar(QStringList{"--usuario", "ANA"} + opciones()), 0) << in.errores;
        EXPECT_EQ(leerIni("Options", "DBDriver"), "QPSQL");
        EXPECT_EQ(leerIni("Options", "DBName"), base->datos.base);
        EXPECT_FALSE(QFileInfo::exists(in.base())); // no file database beside the server's
        SesionInstalada si;
        EXPECT_EQ(si.s.BaseDatos.motor(), Motor::PostgreSQL);
        filas = si.contar("SELECT count(*) FROM PARAM");
        EXPECT_GT(filas, 0);
    }
    Instalacion otra;
    ASSERT_EQ(otra.instalar(QStringList{"--usuario", "LUIS", "--tipo", "1"} + opciones()), 0) << otra.errores;
    EXPECT_TRUE(otra.salida.contains("ya tenía la familia")) << otra.salida;
    SesionInstalada si;
    EXPECT_EQ(si.contar("SELECT count(*) FROM PARAM"), filas);
    EXPECT_EQ(si.lista("SELECT Usuario || Tipo FROM CLAVES ORDER BY Usuario"), (QStringList{"ANA0", "LUIS1"}));

    // Server options without a server, or a port that is no port, are usage errors.
    for (const QStringList& args : {QStringList{"--base", "x"}, QStringList{"--servidor", "h", "--puerto", "0"},
                                    QStringList{"--servidor", "h", "--puerto", "x"}, QStringList{"--servidor"}})
        EXPECT_EQ(otra.correr(QStringList{"instalar", otra.familia() + "2"} + args), 2) << args.join(' ');
}
