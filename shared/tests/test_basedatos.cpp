#include "BaseDatos.h"
#include "Comunes.h"
#include "FamiliaPrueba.h"
#include "Ini.h"

#include "Configuracion.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QUuid>
#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <unistd.h>

using namespace kvt;

TEST(BaseDatos, ArchivoFaltanteNoSeCrea) {
    FamiliaPrueba f(false);
    f.ini("DBName", "NOEXISTE.MDB");
    LeerConfiguracion(f.sesion);
    EXPECT_FALSE(AbrirBaseDatos(f.sesion));
    EXPECT_FALSE(QFile::exists(f.carpeta() + "NOEXISTE.MDB"));
    ASSERT_EQ(f.mensajes.entradas.size(), 1u);
    EXPECT_EQ(f.mensajes.entradas[0].titulo, QString::fromUtf8("Error de Conección"));
    EXPECT_TRUE(f.mensajes.entradas[0].texto.endsWith("\n 3024"));
    // The workgroup entry is written before the opening is tried.
    EXPECT_EQ(leerIni("Options", "SystemDB"), f.carpeta() + "RW000.MDW");
}

TEST(BaseDatos, BaseBloqueadaOSoloLectura) {
    FamiliaPrueba f(false);
    LeerConfiguracion(f.sesion);
    {
        BaseDatos otro;
        ASSERT_TRUE(otro.abrir(f.rutaBase()).ok());
        ASSERT_TRUE(otro.ejecutar("BEGIN EXCLUSIVE").ok());
        EXPECT_FALSE(AbrirBaseDatos(f.sesion, 100));
        ASSERT_EQ(f.mensajes.entradas.size(), 1u);
        EXPECT_EQ(f.mensajes.entradas[0].texto, " 3051- Base esta bloqueda");
        EXPECT_EQ(f.mensajes.entradas[0].icono, Icono::Ninguno);
        otro.ejecutar("ROLLBACK");
    }
    EXPECT_TRUE(AbrirBaseDatos(f.sesion, 100));
    f.sesion.BaseDatos.cerrar();

    if (::geteuid() != 0) { // root writes through any permission bits
        QFile::setPermissions(f.rutaBase(), QFile::ReadOwner);
        f.mensajes.limpiar();
        EXPECT_FALSE(AbrirBaseDatos(f.sesion, 100));
        EXPECT_EQ(f.mensajes.ultimo(), " 3051- Base esta bloqueda");
    }
}

// The database-facing cases run on both engines.
class MotorBaseDatos : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override { KVT_SALTAR_SIN_SERVIDOR(f); }
    FamiliaPrueba f{true, GetParam()};
};
INSTANTIATE_TEST_SUITE_P(Motores, MotorBaseDatos, ::testing::ValuesIn(kMotores),
                         [](const auto& i) { return std::string(nombreMotor(i.param)); });

TEST_P(MotorBaseDatos, ErroresDelMotorConSusNumeros) {
    BaseDatos& bd = f.sesion.BaseDatos;
    EXPECT_EQ(bd.motor(), GetParam());
    EXPECT_EQ(bd.ejecutar("SELECT * FROM NOHAY").numero, kErrTablaNoExiste);
    EXPECT_EQ(bd.ejecutar("CREATE TABLE CAB (x INT)").numero, kErrTablaExiste);
    f.sql("INSERT INTO CLAVES (Usuario, Tipo) VALUES (?, ?)", {"ANA", "0"});
    EXPECT_EQ(bd.ejecutar("INSERT INTO CLAVES (Usuario, Tipo) VALUES (?, ?)", {"ANA", "1"}).numero,
              kErrClaveDuplicada);
    // Values are bound, never spliced: a quote is just a character.
    f.sql("INSERT INTO CLAVES (Usuario, Tipo) VALUES (?, ?)", {"O'Brien", "1"});
    EXPECT_EQ(bd.valor("SELECT Tipo FROM CLAVES WHERE Usuario = ?", {"O'Brien"}).toString(), "1");
    // The real spelling: the server folds unquoted names to lower case.
    EXPECT_EQ(bd.tablaReal("cab"), GetParam() == Motor::SQLite ? "CAB" : "cab");
    // An untouched text field stored through comoTexto() is the empty text, not NULL.
    f.sql("INSERT INTO CLAVES (Usuario, Tipo) VALUES (?, ?)", {"V", comoTexto(QString())});
    f.sql("INSERT INTO CLAVES (Usuario, Tipo) VALUES (?, ?)", {"N", QString()});
    EXPECT_EQ(f.contar("CLAVES", "Tipo = ''"), 1);
    EXPECT_EQ(f.contar("CLAVES", "Tipo IS NULL"), 1);
    EXPECT_FALSE(bd.existeTabla("NOHAY"));

    // The user reads the family's words; the engine's own text goes to the trace only.
    QStringList traza;
    ponerBitacora([&traza](const QString& l) { traza << l; });
    EjecutarSQL(f.sesion, "DELETE FROM NOHAY");
    ponerBitacora({});
    ASSERT_EQ(f.mensajes.entradas.size(), 1u);
    EXPECT_EQ(f.mensajes.entradas[0].titulo, "Error al Ejecutar Sentencia SQL");
    EXPECT_EQ(f.mensajes.entradas[0].texto,
              QString::fromUtf8("Error Número : 3078\nNo se encuentra una tabla en la base de datos."));
    ASSERT_EQ(traza.size(), 1);
    EXPECT_TRUE(traza[0].startsWith("Error 3078")) << traza[0].toStdString();
    EXPECT_TRUE(traza[0].contains(GetParam() == Motor::SQLite ? "no such table" : "nohay")) << traza[0].toStdString();

    // Every kind of engine error reads as the family's words, on either engine.
    f.sql("CREATE TABLE REGLA (k INT PRIMARY KEY, v INT NOT NULL CHECK (v > 0))");
    f.sql("INSERT INTO REGLA VALUES (1, 1)");
    struct Caso {
        const char* sql;
        int numero; // -1: the engine's own
        QString texto;
    };
    for (const Caso& c : {Caso{"INSERT INTO REGLA VALUES (1, 2)", kErrClaveDuplicada, kTextoClaveDuplicada},
                          Caso{"INSERT INTO REGLA VALUES (2, NULL)", -1, kTextoFaltaValor},
                          Caso{"INSERT INTO REGLA VALUES (3, -1)", -1, kTextoRegla},
                          Caso{"CREATE TABLE REGLA (x INT)", kErrTablaExiste, kTextoTablaExiste},
                          Caso{"SELECT nohay FROM REGLA", -1, kTextoOtro}}) {
        const ErrorMotor e = bd.ejecutar(QString::fromLatin1(c.sql));
        EXPECT_TRUE(e) << c.sql;
        if (c.numero >= 0) {
            EXPECT_EQ(e.numero, c.numero) << c.sql;
        }
        EXPECT_EQ(e.descripcion, c.texto) << c.sql;
        EXPECT_FALSE(e.motor.isEmpty()) << c.sql;
    }
}

TEST_P(MotorBaseDatos, TransaccionSinConfirmarSeDeshace) {
    BaseDatos& bd = f.sesion.BaseDatos;
    {
        BaseDatos::Transaccion t(bd);
        ASSERT_TRUE(t.error().ok());
        f.sql("INSERT INTO CLAVES (Usuario, Tipo) VALUES ('A', '1')");
    }
    EXPECT_EQ(f.contar("CLAVES"), 0);
    {
        BaseDatos::Transaccion t(bd);
        f.sql("INSERT INTO CLAVES (Usuario, Tipo) VALUES ('A', '1')");
        EXPECT_TRUE(t.confirmar().ok());
    }
    EXPECT_EQ(f.contar("CLAVES"), 1);
}

// Code written for SQLite expects a failed statement to undo only itself, and a loop over a
// query's rows to be free to run other statements.
TEST_P(MotorBaseDatos, SentenciaFallidaYRecorridoDentroDeUnaTransaccion) {
    BaseDatos& bd = f.sesion.BaseDatos;
    {
        BaseDatos::Transaccion t(bd);
        ASSERT_TRUE(t.error().ok());
        f.sql("INSERT INTO CLAVES (Usuario, Tipo) VALUES ('A', '1')");
        EXPECT_EQ(bd.ejecutar("INSERT INTO CLAVES (Usuario, Tipo) VALUES ('A', '2')").numero, kErrClaveDuplicada);
        f.sql("INSERT INTO CLAVES (Usuario, Tipo) VALUES ('B', '1')");
        f.sql("INSERT INTO CLAVES (Usuario, Tipo) VALUES ('C', '1')");
        QSqlQuery q = bd.consultar("SELECT Usuario FROM CLAVES ORDER BY Usuario");
        QStringList vistos;
        while (q.next()) {
            vistos << q.value(0).toString();
            f.sql("UPDATE CLAVES SET Tipo = '3' WHERE Usuario = ?", {q.value(0)});
        }
        EXPECT_EQ(vistos, (QStringList{"A", "B", "C"}));
        EXPECT_TRUE(t.confirmar().ok());
    }
    EXPECT_EQ(f.contar("CLAVES", "Tipo = '3'"), 3);
}

// A batch of rows inside a transaction stands or fails whole, wherever its failing row is (the
// server sends a long batch a slice at a time), and leaves the transaction usable; outside one
// each row is written as it runs.
TEST_P(MotorBaseDatos, LoteDeFilasEnteroONada) {
    BaseDatos& bd = f.sesion.BaseDatos;
    const QString insercion = "INSERT INTO CLAVES (Usuario, Tipo) VALUES (?, ?)";
    auto lote = [](const QString& prefijo, int filas) {
        std::vector<QVariantList> v;
        for (int i = 0; i < filas; ++i)
            v.push_back({prefijo + QString::number(i), QString::number(i % 10)});
        return v;
    };
    {
        BaseDatos::Transaccion t(bd);
        ASSERT_TRUE(t.error().ok());
        f.sql(insercion, {"A", "1"});
        for (const int malo : {0, 57, 105, 118, 124}) {
            auto filas = lote(QStringLiteral("M%1-").arg(malo), 125);
            filas[std::size_t(malo)][0] = "A";
            EXPECT_EQ(bd.ejecutarLote(insercion, filas).numero, kErrClaveDuplicada) << malo;
        }
        EXPECT_TRUE(bd.ejecutarLote(insercion, lote("B", 125)).ok());
        EXPECT_TRUE(bd.ejecutarLote(insercion, lote("C", 3)).ok());
        EXPECT_TRUE(t.confirmar().ok());
    }
    QStringList esperadas{"A 1"}, guardadas;
    for (const auto& l : {lote("B", 125), lote("C", 3)})
        for (const QVariantList& v : l)
            esperadas << v[0].toString() + u' ' + v[1].toString();
    QSqlQuery q = bd.consultar("SELECT Usuario, Tipo FROM CLAVES");
    while (q.next())
        guardadas << q.value(0).toString() + u' ' + q.value(1).toString();
    esperadas.sort();
    guardadas.sort();
    EXPECT_EQ(guardadas, esperadas);

    EXPECT_EQ(bd.ejecutarLote(insercion, {{"G", "1"}, {"A", "1"}, {"H", "1"}}).numero, kErrClaveDuplicada);
    EXPECT_EQ(f.contar("CLAVES", "Usuario IN ('G', 'H')"), 1);
}

// A second writer waits for the first one's transaction, and reports 3051 when the wait runs out.
TEST_P(MotorBaseDatos, EscritoresPorTurno) {
    BaseDatos otro;
    ASSERT_TRUE(f.conectar(otro, 200).ok());
    {
        BaseDatos::Transaccion t(f.sesion.BaseDatos);
        ASSERT_TRUE(t.error().ok());
        f.sql("INSERT INTO CLAVES (Usuario, Tipo) VALUES ('A', '1')");
        BaseDatos::Transaccion segunda(otro);
        EXPECT_EQ(segunda.error().numero, kErrBloqueada) << segunda.error().descripcion.toStdString();
        EXPECT_TRUE(t.confirmar().ok());
    }
    BaseDatos::Transaccion tercera(otro);
    ASSERT_TRUE(tercera.error().ok());
    EXPECT_EQ(otro.valor("SELECT Tipo FROM CLAVES WHERE Usuario = 'A'").toString(), "1");
}

// A work table made a connection's own: another connection (another workstation) never sees its
// rows nor mixes its own into them, and the copy keeps the stored table's rules.
TEST_P(MotorBaseDatos, TablaDeTrabajoPropiaDeCadaConexion) {
    BaseDatos& bd = f.sesion.BaseDatos;
    f.sql("CREATE TABLE TRABAJO (k INT NOT NULL, v INT CHECK (v > 0), t VARCHAR(3), "
          "CONSTRAINT PK_TRABAJO PRIMARY KEY (k))");
    f.sql("INSERT INTO TRABAJO (k, v) VALUES (9, 9)"); // left over in the stored table
    // A statement kept from before the work table became this connection's own.
    EXPECT_EQ(bd.valor("SELECT count(*) FROM TRABAJO").toInt(), 1);
    BaseDatos otra;
    ASSERT_TRUE(f.conectar(otra).ok());
    for (BaseDatos* c : {&bd, &otra}) {
        ASSERT_TRUE(c->tablaPropia("trabajo").ok());
        ASSERT_TRUE(c->tablaPropia("TRABAJO").ok()); // again: nothing changes
    }
    EXPECT_EQ(bd.valor("SELECT count(*) FROM TRABAJO").toInt(), 0);
    f.sql("INSERT INTO TRABAJO (k, v, t) VALUES (?, ?, ?)", {1, 10, "uno"});
    ASSERT_TRUE(otra.ejecutar("INSERT INTO TRABAJO (k, v, t) VALUES (?, ?, ?)", {1, 20, "dos"}).ok());
    {
        BaseDatos::Transaccion t(bd);
        ASSERT_TRUE(t.error().ok());
        f.sql("DELETE FROM TRABAJO");
        f.sql("INSERT INTO TRABAJO (k, v) VALUES (?, ?)", {2, 30});
        ASSERT_TRUE(t.confirmar().ok());
    }
    EXPECT_EQ(bd.valor("SELECT v FROM TRABAJO").toInt(), 30);
    EXPECT_EQ(otra.valor("SELECT count(*) FROM TRABAJO").toInt(), 1);
    EXPECT_EQ(otra.valor("SELECT t FROM TRABAJO WHERE k = 1").toString(), "dos");
    // The stored table keeps only what was there before.
    BaseDatos tercera;
    ASSERT_TRUE(f.conectar(tercera).ok());
    EXPECT_EQ(tercera.valor("SELECT k FROM TRABAJO").toInt(), 9);
    EXPECT_EQ(tercera.valor("SELECT count(*) FROM TRABAJO").toInt(), 1);
    // The stored table's key and rules hold in the copy.
    EXPECT_EQ(bd.ejecutar("INSERT INTO TRABAJO (k, v) VALUES (2, 1)").numero, kErrClaveDuplicada);
    EXPECT_EQ(bd.ejecutar("INSERT INTO TRABAJO (k, v) VALUES (3, -1)").descripcion, kTextoRegla);
    EXPECT_EQ(bd.ejecutar("INSERT INTO TRABAJO (k) VALUES (NULL)").descripcion, kTextoFaltaValor);
    EXPECT_EQ(bd.columnas("TRABAJO"), tercera.columnas("TRABAJO"));
    // Gone with its connection.
    otra.cerrar();
    ASSERT_TRUE(f.conectar(otra).ok());
    EXPECT_EQ(otra.valor("SELECT k FROM TRABAJO").toInt(), 9);
    // A table the database does not have is left for its statements to report.
    EXPECT_TRUE(bd.tablaPropia("NOHAY").ok());
    EXPECT_FALSE(bd.existeTabla("NOHAY"));
}

// The digest of a query's rows tells apart any two different sets of rows, and only those.
TEST_P(MotorBaseDatos, ResumenDeLasFilas) {
    BaseDatos& bd = f.sesion.BaseDatos;
    f.sql("CREATE TABLE R (k INT NOT NULL PRIMARY KEY, a VARCHAR(10), b VARCHAR(10), n INT)");
    auto resumen = [&](const QList<QVariantList>& filas) {
        f.sql("DELETE FROM R");
        for (const QVariantList& v : filas)
            f.sql("INSERT INTO R (k, a, b, n) VALUES (?, ?, ?, ?)", v);
        QCryptographicHash h(QCryptographicHash::Sha256);
        ErrorMotor e;
        const qint64 n = bd.resumir("SELECT a, b, n FROM R WHERE k > ? ORDER BY k", {0}, h, &e);
        EXPECT_TRUE(e.ok());
        EXPECT_EQ(n, filas.size());
        return h.result();
    };
    const QVariant nulo(QMetaType(QMetaType::QString));
    const QByteArray base = resumen({{1, "AB", "C", 7}, {2, "X", nulo, nulo}});
    EXPECT_EQ(resumen({{1, "AB", "C", 7}, {2, "X", nulo, nulo}}), base);
    EXPECT_EQ(resumen({{5, "AB", "C", 7}, {9, "X", nulo, nulo}}), base); // what is not selected
    for (const QList<QVariantList>& otras : QList<QList<QVariantList>>{
             {{1, "A", "BC", 7}, {2, "X", nulo, nulo}},
             {{1, "AB", "C", 7}, {2, "X", "", nulo}},
             {{1, "AB", "C", 7}, {2, "X", nulo, 0}},
             {{1, "AB", "C", 8}, {2, "X", nulo, nulo}},
             {{1, "X", nulo, nulo}, {2, "AB", "C", 7}},
             {{1, "AB", "C", 7}},
             {}}) {
        EXPECT_NE(resumen(otras), base) << otras.size();
    }
    QCryptographicHash h(QCryptographicHash::Sha256);
    ErrorMotor e;
    bd.resumir("SELECT * FROM NOHAY", {}, h, &e);
    EXPECT_EQ(e.numero, kErrTablaNoExiste);
}

// What the INI names and cannot be opened is reported with the family's numbers.
TEST(BaseDatos, ServidorONombreDeMotorQueNoSirven) {
    FamiliaPrueba f(false);
    LeerConfiguracion(f.sesion);
    f.ini("DBDriver", "QMYSQL");
    LeerConfiguracion(f.sesion);
    EXPECT_EQ(ConectarBaseDatos(f.sesion).numero, kErrArchivoNoEncontrado);

    QString motivo;
    ServidorPrueba* srv = ServidorPrueba::compartido(&motivo);
    if (!srv) GTEST_SKIP() << motivo.toStdString();
    f.ini("DBDriver", "QPSQL");
    f.ini("DBHost", srv->carpeta());
    f.ini("DBUser", "postgres");
    f.ini("DBName", "no_existe_esta_base");
    LeerConfiguracion(f.sesion);
    EXPECT_EQ(ConectarBaseDatos(f.sesion).numero, kErrArchivoNoEncontrado);
    f.ini("DBName", "postgres");
    f.ini("DBUser", "nadie_conocido");
    LeerConfiguracion(f.sesion);
    EXPECT_EQ(ConectarBaseDatos(f.sesion).numero, kErrBloqueada);
}

// Statements are kept prepared between calls: each call must still see its own values, the current
// shape of the table, and leave no read lock behind for the other programs of the family.
TEST(BaseDatos, SentenciasReutilizadas) {
    FamiliaPrueba f;
    BaseDatos& bd = f.sesion.BaseDatos;
    const QString insertar = "INSERT INTO CLAVES (Usuario, Tipo) VALUES (?, ?)";
    const QString tipo = "SELECT Tipo FROM CLAVES WHERE Usuario = ?";
    ASSERT_TRUE(bd.ejecutar(insertar, {"A", "0"}).ok());
    ASSERT_TRUE(bd.ejecutar(insertar, {"B", QString()}).ok()); // NULL after a text
    ASSERT_TRUE(bd.ejecutar(insertar, {"C", "1"}).ok());
    EXPECT_EQ(bd.valor(tipo, {"A"}).toString(), "0");
    EXPECT_TRUE(bd.valor(tipo, {"B"}).isNull());
    EXPECT_EQ(bd.valor(tipo, {"C"}).toString(), "1");
    EXPECT_FALSE(bd.valor(tipo, {"Z"}).isValid()); // no row: nothing left over from the last call

    // A failure (duplicate key) does not spoil the next use of the same text.
    EXPECT_EQ(bd.ejecutar(insertar, {"A", "1"}).numero, kErrClaveDuplicada);
    EXPECT_TRUE(bd.ejecutar(insertar, {"D", "1"}).ok());
    // The same text with a value missing fails, and works again with all of them.
    EXPECT_FALSE(bd.ejecutar(insertar, {"E"}).ok());
    EXPECT_TRUE(bd.ejecutar(insertar, {"E", "1"}).ok());
    EXPECT_EQ(f.contar("CLAVES"), 5);

    // A column added after the statement was first run shows in the next row read.
    ASSERT_TRUE(bd.fila("SELECT * FROM CLAVES WHERE Usuario = ?", {"A"}).has_value());
    ASSERT_TRUE(bd.ejecutar("ALTER TABLE CLAVES ADD COLUMN Extra TEXT DEFAULT 'x'").ok());
    const auto fila = bd.fila("SELECT * FROM CLAVES WHERE Usuario = ?", {"A"});
    ASSERT_TRUE(fila.has_value());
    EXPECT_EQ(fila->value("Extra").toString(), "x");

    // Reading only the first of several rows must not keep the file locked for other processes.
    EXPECT_EQ(bd.valor("SELECT Usuario FROM CLAVES ORDER BY Usuario").toString(), "A");
    {
        BaseDatos otro;
        ASSERT_TRUE(otro.abrir(f.rutaBase(), 100).ok());
        BaseDatos::Transaccion t(otro);
        ASSERT_TRUE(t.error().ok());
        ASSERT_TRUE(otro.ejecutar(insertar, {"F", "1"}).ok());
        EXPECT_TRUE(t.confirmar().ok());
    }
    EXPECT_EQ(bd.valor(tipo, {"F"}).toString(), "1");

    // Statements of a closed connection are never run on the next one, and none of them keeps the
    // connection (its descriptor of the file) alive after it was closed.
    const QString ruta = f.rutaBase();
    bd.cerrar();
    for (const QFileInfo& d : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System))
        EXPECT_NE(d.symLinkTarget().toStdString(), QFileInfo(ruta).canonicalFilePath().toStdString());
    ASSERT_TRUE(bd.abrir(ruta).ok());
    EXPECT_EQ(bd.valor(tipo, {"C"}).toString(), "1");
    EXPECT_TRUE(bd.ejecutar(insertar, {"G", "0"}).ok());
}

// The kept statements bind every kind of value as a query of Qt's own driver binds it: the same
// stored type and the same stored value. A text holding more than one statement runs none.
TEST(BaseDatos, ValoresComoLosGuardaElControladorDeQt) {
    FamiliaPrueba f;
    BaseDatos& bd = f.sesion.BaseDatos;
    ASSERT_TRUE(bd.ejecutar("CREATE TABLE VALORES (n INTEGER, v)").ok());
    const QVariant casos[] = {QVariant(),
                              QString(),
                              comoTexto(QString()),
                              QString::fromUtf8("Año | ñandú"),
                              42,
                              true,
                              7u,
                              qint64(1) << 40,
                              3.25,
                              QDate(2024, 2, 29),
                              QDate(),
                              QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 120)),
                              QTime(1, 2, 3, 4),
                              QByteArray("\0\1x", 3),
                              QByteArray(),
                              QByteArray(""),
                              QString(""),
                              -42,
                              false,
                              4000000000u,
                              std::numeric_limits<qint64>::min(),
                              qulonglong(1) << 63,
                              1.5f,
                              -0.0,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              1e300,
                              QVariant::fromValue<short>(-7),
                              QVariant::fromValue<long>(123456789012L),
                              QChar(u'ñ'),
                              QDateTime(),
                              QTime(),
                              QUuid(),
                              QUuid("{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"),
                              QVariant(QMetaType::fromType<int>()),
                              QVariant(QMetaType::fromType<QString>()),
                              QVariant::fromValue(nullptr),
                              QStringList{"a", "b"},
                              QString::fromUtf16(u"a\0b", 3),
                              QString::fromUtf16(u"\U0001F3E0 casa"),
                              QString(QChar(0xD800)) + u'x',
                              QString(QChar(0xDC00))};
    const QString insertar = "INSERT INTO VALORES (n, v) VALUES (?, ?)";
    for (int i = 0; i < int(std::size(casos)); ++i) {
        ASSERT_TRUE(bd.ejecutar(insertar, {i, casos[i]}).ok()) << i;
        QSqlQuery q(bd.conexion());
        ASSERT_TRUE(q.prepare(insertar));
        q.addBindValue(1000 + i);
        q.addBindValue(casos[i]);
        ASSERT_TRUE(q.exec()) << i;
    }
    for (int i = 0; i < int(std::size(casos)); ++i) {
        const QString como = "SELECT typeof(v) || ':' || quote(v) FROM VALORES WHERE n = ?";
        EXPECT_EQ(bd.valor(como, {i}).toString().toStdString(), bd.valor(como, {1000 + i}).toString().toStdString()) << i;
    }

    EXPECT_FALSE(bd.ejecutar("DELETE FROM VALORES; DELETE FROM CLAVES").ok());
    EXPECT_EQ(f.contar("VALORES"), 2 * int(std::size(casos)));
}

// The declared types of a table's columns, in order, and which of them are text types.
TEST_P(MotorBaseDatos, TiposDeLasColumnas) {
    BaseDatos& bd = f.sesion.BaseDatos;
    ASSERT_TRUE(bd.ejecutar("CREATE TABLE Tipos (a INTEGER, b TEXT, c DOUBLE PRECISION, d DATE, e VARCHAR(10), "
                            "f CHAR(2), g SMALLINT)")
                    .ok());
    QStringList nombres;
    QList<bool> texto;
    QSqlQuery q = bd.consultar(consultaTiposColumnas(bd.motor()), {bd.tablaReal("Tipos")});
    while (q.next()) {
        nombres << q.value(0).toString().toLower();
        texto << tipoTexto(bd.motor(), q.value(1).toString());
    }
    EXPECT_EQ(nombres, QStringList({"a", "b", "c", "d", "e", "f", "g"}));
    EXPECT_EQ(texto, QList<bool>({false, true, false, false, true, true, false}));
}
