/*
 * Checks the form 4817 installer end to end against a family folder built by FamiliaPrueba. Each
 * fixture test runs InstalarModulo through its own Sesion, `instalador`, while the fixture's
 * session `f.sesion` stays open to inspect the database afterwards. Messages are recorded in
 * MensajesGrabados instead of shown, so tests compare titles, texts, icons and buttons. Before
 * every test the constructor writes an envpre.txt of two good lines, which is why a successful run
 * leaves two envio_t rows. Other tests call LeerLineaEnvio directly, start the built act4817
 * program as a child process, and run a parameterised suite over module tables made beforehand
 * under other column rules.
 */
#include "FamiliaPrueba.h"
#include "Instalador.h"
#include "ParametrosModulo.h"
#include "TablasModulo.h"
#include "TextoWin.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// The "X" fills the unused first field; the blank before the 1 in field 5 is trimmed by the number
// reader, and the value is stored as the whole number 1.
const QString kLineaCab = QStringLiteral("X|F4817CAB|F4817CAB|EXT| 1|1|0|1|1|1|1|1|1|");
// Same shape as kLineaCab without the blank; together the two lines give the two envio_t rows most
// tests count.
const QString kLineaDet = QStringLiteral("X|F4817DET|F4817DET|EXT|2|1|0|1|1|1|1|1|1|");

// A family with the installer's own session beside the fixture's, which stays open for checks.
class InstaladorTest : public ::testing::Test {
protected:
    // The installer reports into `mensajes`, and every test starts from an envpre.txt holding the
    // two good lines.
    InstaladorTest() {
        instalador.mensajes = &mensajes;
        envpre({kLineaCab, kLineaDet});
    }
    // ASSERT_TRUE in a void helper records a fatal failure and returns from this helper only; the
    // calling test keeps running.
    void envpre(const QStringList& lineas) {
        ASSERT_TRUE(escribirArchivoWin(f.carpeta() + QStringLiteral("TMP/envpre.txt"), lineas));
    }
    // Clearing first means each run's checks see only that run's messages. Tests that expect a
    // lock pass a short wait, such as 100 ms.
    ResultadoAct4817 instalar(int esperaMs = 2000) {
        mensajes.limpiar();
        return InstalarModulo(instalador, f.carpetaWindows() + QStringLiteral("/RW000.INI"), esperaMs);
    }
    // The first row as strings, or an empty list when there is none, so a stored integer 1
    // compares as "1".
    QStringList fila(const QString& sql, const QVariantList& valores = {}) {
        QStringList l;
        if (const auto r = f.sesion.BaseDatos.fila(sql, valores))
            for (int i = 0; i < r->count(); ++i)
                l << r->value(i).toString();
        return l;
    }
    // Every table's CREATE text in name order; comparing two snapshots shows both which tables
    // exist and their exact definitions.
    QStringList esquema() {
        QStringList l;
        QSqlQuery q = f.sesion.BaseDatos.consultar(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (q.next())
            l << q.value(0).toString();
        return l;
    }

    FamiliaPrueba f;
    MensajesGrabados mensajes;
    // A separate session, because InstalarModulo closes its database at the end while `f.sesion`
    // must stay open for the checks.
    Sesion instalador;
};

} // namespace

// A first run on an empty family, then a second run after user edits. It checks that the second
// run keeps stored rows, restores edited and deleted parameters, and updates the sending row in
// place.
TEST_F(InstaladorTest, InstalacionNuevaYSegundaVuelta) {
    ASSERT_EQ(instalar(), ResultadoAct4817::Completa);
    // A clean install neither warns nor asks; on failure the recorded texts are printed.
    EXPECT_TRUE(mensajes.entradas.empty()) << mensajes.textos().join(u'\n').toStdString();

    // The seed rows, exactly and in their order.
    QSqlQuery q = f.sesion.BaseDatos.consultar(
        QStringLiteral("SELECT Numero, Argumento, Funcion, Correl_param FROM PARAM ORDER BY rowid"));
    const auto& semillas = filasParametroModulo();
    // PARAM is walked in rowid order beside the seed list; ASSERT_LT stops before indexing past
    // the seeds if the table holds extra rows.
    size_t n = 0;
    for (; q.next(); ++n) {
        ASSERT_LT(n, semillas.size());
        const FilaParametro& p = semillas[n];
        EXPECT_EQ(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString()}),
                  QStringList({p.numero, p.argumento, p.funcion, p.correl}));
        // The table catalogue agrees with the definitions' key counts.
        if (p.numero == QLatin1String("996")) {
            // For parameter 996 the first 15 characters of Funcion name a module table and the two
            // characters at offset 24 hold its key-column count.
            const TablaModulo* t = tablaModulo(p.funcion.left(15));
            ASSERT_TRUE(t) << p.funcion.toStdString();
            EXPECT_EQ(p.funcion.mid(24, 2).trimmed().toInt(), t->columnasClave) << t->nombre.toStdString();
        }
    }
    // Expected seed count; the second run and other tests expect the same count again.
    EXPECT_EQ(n, 62u);
    // A seed with accented letters must read back unchanged.
    EXPECT_EQ(
        fila(QStringLiteral("SELECT Funcion, Correl_param FROM PARAM WHERE Numero='876' AND Argumento='04'")),
        QStringList({QString::fromUtf8("DOMICILIO OFICIAL DE LA COMPAÑÍA, ASOCIACIÓN U OTRA ENTIDAD LEGAL"),
                     QStringLiteral("000")}));

    // The names must match in order, so the created column order is the catalogue's.
    for (const auto& t : tablasModulo())
        EXPECT_EQ(f.sesion.BaseDatos.columnas(t.nombre), t.nombresColumnas()) << t.nombre.toStdString();
    EXPECT_EQ(fila(QStringLiteral(
                  "SELECT group_concat(CodRep || '=' || Titulo || '=' || Copias, ';') FROM reportes")),
              QStringList(QString::fromUtf8("PRE001=Resumen de declaración generada - 4817=1;"
                                            "PRE002=Reporte de Declaraciones - 4817=1")));
    // The form, the three names, then the nine numbers; the " 1" of kLineaCab reads back as "1".
    EXPECT_EQ(
        fila(QStringLiteral("SELECT * FROM envio_t WHERE tabla_o = 'F4817CAB'")),
        QStringList({"4817", "F4817CAB", "F4817CAB", "EXT", "1", "1", "0", "1", "1", "1", "1", "1", "1"}));

    // Between the runs: a declaration is stored, a parameter is changed by hand, another deleted,
    // and the delivered sending description changes.
    f.sql(QStringLiteral(
        "INSERT INTO F4817CAB VALUES (6, '20123456789', '2024', '4817', '', '', 'ACME', 0, '01', "
        "'1', '0', 'ABC123')"));
    // sembrarParametros rewrites Funcion and Correl_param of rows that exist, so this edit is
    // undone.
    f.sql(QStringLiteral("UPDATE PARAM SET Funcion = 'CAMBIADO' WHERE Numero = '920' AND Argumento = '01'"));
    // A missing seed row is inserted again.
    f.sql(QStringLiteral("DELETE FROM PARAM WHERE Numero = '924' AND Argumento = '20100131'"));
    // Changes tabla_ext and field 6 (obliga) so the update of the existing envio_t row can be
    // seen.
    envpre({QStringLiteral("X|F4817CAB|F4817CAB|EXT2|1|0|0|1|1|1|1|1|1|"), kLineaDet});

    ASSERT_EQ(instalar(), ResultadoAct4817::Completa);
    EXPECT_TRUE(mensajes.entradas.empty()) << mensajes.textos().join(u'\n').toStdString();
    // F4817CAB exists, so no table is created or rebuilt and the stored declaration stays.
    EXPECT_EQ(f.contar(QStringLiteral("F4817CAB")), 1);
    EXPECT_EQ(f.contar(QStringLiteral("PARAM")), 62);
    EXPECT_EQ(fila(QStringLiteral("SELECT Funcion FROM PARAM WHERE Numero = '920' AND Argumento = '01'")),
              QStringList("PERSONA NATURAL"));
    EXPECT_EQ(
        fila(QStringLiteral("SELECT Funcion FROM PARAM WHERE Numero = '924' AND Argumento = '20100131'")),
        QStringList("2.808"));
    // The second run's report INSERTs hit the table's key, which ejecutar passes over without a
    // message; still two rows.
    EXPECT_EQ(f.contar(QStringLiteral("reportes")), 2);
    // The existing sending rows are updated, not added.
    EXPECT_EQ(f.contar(QStringLiteral("envio_t")), 2);
    EXPECT_EQ(fila(QStringLiteral("SELECT tabla_ext, obliga FROM envio_t WHERE tabla_o = 'F4817CAB'")),
              QStringList({"EXT2", "0"}));
}

// All tables but the non-domiciled ones; finding F4817CAB makes the installer add only F4817NODOM
// and HF4817NODOM.
TEST_F(InstaladorTest, ModuloAnteriorALosNoDomiciliadosGanaSoloEsasTablas) {
    for (const auto& t : tablasModulo())
        if (!t.nombre.contains(QLatin1String("NODOM"))) f.sql(t.sentenciaCrear());
    f.sql(QStringLiteral(
        "INSERT INTO F4817CAB VALUES (6, '20123456789', '2014', '4817', '', '', 'ACME', 0, '01', "
        "'1', '0', 'ABC123')"));
    const QStringList antes = esquema();

    ASSERT_EQ(instalar(), ResultadoAct4817::Completa);
    EXPECT_TRUE(mensajes.entradas.empty()) << mensajes.textos().join(u'\n').toStdString();
    QStringList despues = esquema();
    // Exactly two new tables.
    EXPECT_EQ(despues.size(), antes.size() + 2);
    for (const char* nueva : {"F4817NODOM", "HF4817NODOM"}) {
        const TablaModulo* t = tablaModulo(QString::fromLatin1(nueva));
        // Each new table must carry the module's exact text; once both are removed, the older
        // definitions must be untouched.
        EXPECT_TRUE(despues.removeOne(t->sentenciaCrear())) << nueva;
    }
    EXPECT_EQ(despues, antes);
    EXPECT_EQ(f.contar(QStringLiteral("F4817CAB")), 1);
}

// SysPath as typed in the INI: the family's "\" separators, and a doubled final separator.
TEST_F(InstaladorTest, SysPathConSeparadorFinalDoble) {
    // SysPath is written three ways: as given, with an extra "/", and with backslashes plus a
    // doubled final "\".
    QString invertida = f.carpeta();
    invertida.replace(u'/', u'\\');
    // The runs share one database; after the first they update rows, so envio_t stays at two.
    for (const QString& sysPath : {f.carpeta(), f.carpeta() + u'/', invertida + u'\\'}) {
        SCOPED_TRACE(sysPath.toStdString());
        f.ini(QStringLiteral("SysPath"), sysPath);
        EXPECT_EQ(instalar(), ResultadoAct4817::Completa) << mensajes.textos().join(u'\n').toStdString();
        // f.carpeta() already ends in "/", so the form with an extra "/" ends in "//" and
        // InstalarModulo cuts one character.
        EXPECT_EQ(instalador.RutaSistema, f.carpeta());
        EXPECT_EQ(instalador.RutaBaseDatos, f.rutaBase());
        EXPECT_EQ(f.contar(QStringLiteral("envio_t")), 2);
    }
}

// The ways the installation ends before it writes anything: one message, nothing written.
TEST_F(InstaladorTest, TerminaSinEscribirCuandoNoHayBase) {
    // How to break the family, and the single message expected.
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        QString titulo, texto;
        Icono icono;
    };
    // Empty SysPath returns before opening. BEGIN EXCLUSIVE on the fixture's session holds a lock
    // the installer cannot pass. A missing DBName gives the engine's description, "\n " and the
    // number.
    const Caso casos[] = {
        {"SysPath vacío", [&] { f.ini(QStringLiteral("SysPath"), QString()); }, QStringLiteral("Mensaje"),
         QStringLiteral("Debe instalar primero el KVT "), Icono::Informacion},
        {"base bloqueada", [&] { f.sql(QStringLiteral("BEGIN EXCLUSIVE")); },
         QString::fromUtf8("Error de Conección"), QStringLiteral(" 3051- Base de datos esta bloqueda"),
         Icono::Ninguno},
        {"base inexistente", [&] { f.ini(QStringLiteral("DBName"), QStringLiteral("NOHAY.MDB")); },
         QString::fromUtf8("Error de Conección"), QString(), Icono::Ninguno},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c.preparar();
        // The short wait keeps the locked case quick.
        EXPECT_EQ(instalar(100), ResultadoAct4817::Interrumpida);
        ASSERT_EQ(mensajes.entradas.size(), 1u);
        EXPECT_EQ(mensajes.entradas[0].titulo, c.titulo);
        // An empty expected text means the description comes from the engine, so only its ending
        // is compared.
        if (c.texto.isEmpty())
            EXPECT_TRUE(mensajes.entradas[0].texto.endsWith(QStringLiteral("\n 3024")));
        else
            EXPECT_EQ(mensajes.entradas[0].texto, c.texto);
        EXPECT_EQ(mensajes.entradas[0].icono, c.icono);
        // Ends the exclusive transaction of the lock case, then restores the INI so the next case
        // starts from a working family.
        f.sesion.BaseDatos.ejecutar(QStringLiteral("ROLLBACK"));
        f.ini(QStringLiteral("SysPath"), f.carpeta());
        f.ini(QStringLiteral("DBName"), QStringLiteral("ZENTAKVT.MDB"));
        // Every ending here comes before sembrarParametros, so no parameter row or module table
        // may appear.
        EXPECT_EQ(f.contar(QStringLiteral("PARAM")), 0);
        EXPECT_FALSE(f.sesion.BaseDatos.existeTabla(QStringLiteral("F4817CAB")));
    }
}

TEST_F(InstaladorTest, LineasMalasDeEnvpreSeAvisanYSeSaltan) {
    envpre({kLineaCab,
            QStringLiteral("X|F4817COMP|F4817COMP|EXT|1|1|0|1|1|1|1|1|"),     // 12 fields
            QStringLiteral("X|F4817COMP|F4817COMP|EXT|1|1|x|1|1|1|1|1|1|"),   // field 7 not a number
            QStringLiteral("X|F4817COMP|F4817COMP|EXT|300|1|0|1|1|1|1|1|1|"), // field 5 beyond a byte
            QStringLiteral("X|F4817COMP|F4817COMP|EXT|1|1|0|1|1|1|1|1|uno|"), // field 13 not a number
            QStringLiteral("X|F4817COMP|F4817COMP|EXT|1|1|0|") + QString(400, u'9') +
                QStringLiteral("|1|1|1|1|1|"), // field 8 reads as infinity
            kLineaDet, QStringLiteral("   "),
            QStringLiteral("X|F4817NODOM|F4817NODOM|EXT|1|1|0|1|1|1|1|1|1|")}); // after the end of the list
    // Each refused line is a warning, and any warning sets problemas.
    EXPECT_EQ(instalar(), ResultadoAct4817::ConProblemas);
    QStringList lineas;
    for (const auto& m : mensajes.entradas) {
        EXPECT_EQ(m.titulo, QStringLiteral("Mensaje"));
        // The text before the first ":" is "envpre.txt, línea N", so only the refused line numbers
        // are compared, in file order.
        lineas << m.texto.section(u':', 0, 0);
    }
    EXPECT_EQ(
        lineas,
        QStringList({QString::fromUtf8("envpre.txt, línea 2"), QString::fromUtf8("envpre.txt, línea 3"),
                     QString::fromUtf8("envpre.txt, línea 4"), QString::fromUtf8("envpre.txt, línea 5"),
                     QString::fromUtf8("envpre.txt, línea 6")}));
    // Only the CAB and DET lines reach envio_t.
    EXPECT_EQ(fila(QStringLiteral(
                  "SELECT group_concat(tabla_o, ',') FROM (SELECT tabla_o FROM envio_t ORDER BY 1)")),
              QStringList("F4817CAB,F4817DET"));
    // The rest of the installation went on.
    EXPECT_EQ(f.contar(QStringLiteral("PARAM")), 62);
    // Table creation runs after the sending rows and is not stopped by refused lines.
    EXPECT_TRUE(f.sesion.BaseDatos.existeTabla(QStringLiteral("HF4817NODOM")));

    // Without the file the sending description is missing, which is said; the rest is installed.
    QFile::remove(f.carpeta() + QStringLiteral("TMP/envpre.txt"));
    // Emptied first, so a row written by this run would show.
    f.sql(QStringLiteral("DELETE FROM envio_t"));
    // Unreadable file: one warning naming the path, and registrarEnvio returns before writing any
    // row.
    EXPECT_EQ(instalar(), ResultadoAct4817::ConProblemas);
    ASSERT_EQ(mensajes.entradas.size(), 1u);
    EXPECT_TRUE(mensajes.ultimo().contains(QLatin1String("envpre.txt"))) << mensajes.ultimo().toStdString();
    EXPECT_EQ(f.contar(QStringLiteral("envio_t")), 0);
}

// The numeric fields of one line: what a sending column can hold is read, anything else refuses the
// line with the field named.
TEST(LineaEnvio, CamposNumericos) {
    struct Caso {
        // Field 8 is the fourth number, so its value lands at numeros[3].
        QString campo8; // c_doc_id_d
        QVariant leido; // invalid: the line is refused
    };
    // Four hundred nines overflow a double to infinity, which numero refuses.
    const QString muchos = QString(400, u'9');
    // Blanks, "+" and leading zeros still give qint64; "2.50" is not whole, so it stays a double
    // 2.5. The 32-bit bounds pass and one beyond fails. "1e5", "inf", "nan" and "" fail the
    // decimal pattern.
    for (const Caso& c : {Caso{" 1", qint64(1)}, Caso{"+007", qint64(7)}, Caso{"2.50", 2.5},
                          Caso{".5", 0.5}, Caso{"-2147483648", qint64(-2147483648LL)},
                          Caso{"2147483647", qint64(2147483647)}, Caso{"2147483648", {}},
                          Caso{"99999999999999999999", {}}, Caso{muchos, {}}, Caso{"-" + muchos, {}},
                          Caso{"1e5", {}}, Caso{"inf", {}}, Caso{"nan", {}}, Caso{"", {}}}) {
        SCOPED_TRACE(c.campo8.left(20).toStdString());
        QString motivo;
        // Thirteen fields followed by "|"; the empty rest after the last one is dropped.
        const auto l = LeerLineaEnvio("X|T|D|E|1|1|0|" + c.campo8 + "|1|1|1|1|1|", &motivo);
        if (!c.leido.isValid()) {
            EXPECT_FALSE(l.has_value());
            EXPECT_TRUE(motivo.startsWith("el campo 8 (c_doc_id_d) no es un número")) << motivo.toStdString();
            continue;
        }
        ASSERT_TRUE(l.has_value()) << motivo.toStdString();
        EXPECT_EQ(l->numeros.value(3), c.leido);
        // The stored type is checked as well as the value: whole numbers must be qint64, others
        // double.
        EXPECT_EQ(l->numeros.value(3).typeId(), c.leido.typeId());
    }
    // A byte field of endless digits is refused as well.
    QString motivo;
    // The wording depends only on the field's position: field 5 is a byte field, so even a
    // non-number gets the 0-to-255 phrase.
    EXPECT_FALSE(LeerLineaEnvio("X|T|D|E|" + muchos + "|1|0|1|1|1|1|1|1|", &motivo).has_value());
    EXPECT_EQ(motivo, "el campo 5 (indice) no es un número entero de 0 a 255");
}

// Unrecorded declarations of 2003 and 2004 become inconsistent; nothing else in CAB moves.
TEST_F(InstaladorTest, EstadoDeDeclaracionesAntiguas) {
    // A CAB row by period, form and nrocheque (Null, empty or filled), with the estado expected
    // after installing.
    struct Caso {
        const char* periodo;
        const char* formulario;
        QVariant nrocheque;
        int esperado;
    };
    // Only form 4817, period 2003 or 2004, with nrocheque Null or empty, becomes 9; "1.1", 2005,
    // 2002 and form 0621 stay 0.
    const Caso casos[] = {
        {"2003", "4817", QVariant(), 9},
        {"2004", "4817", QStringLiteral(""), 9},
        {"2003", "4817", QStringLiteral("1.1"), 0},
        {"2005", "4817", QVariant(), 0},
        {"2002", "4817", QStringLiteral(""), 0},
        {"2004", "0621", QVariant(), 0},
    };
    // doc_id_d takes the values 1 to 6 so each row's estado can be read back in the same order.
    int i = 0;
    for (const Caso& c : casos)
        f.sql(QStringLiteral(
                  "INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario, Fec_pro, nrocheque, estado, "
                  "cNumero) VALUES (6, ?, ?, ?, '01/02/2005', ?, 0, 'ABC123')"),
              {QString::number(++i), QString::fromLatin1(c.periodo), QString::fromLatin1(c.formulario),
               c.nrocheque});
    // Every column but estado, with coalesce so a Null nrocheque shows as "-" instead of making
    // the whole concatenation Null.
    const QString otras =
        QStringLiteral("SELECT group_concat(doc_id_d || Fec_pro || coalesce(nrocheque, '-') || "
                       "cNumero || periodo || Formulario, ';') FROM CAB");
    const QStringList antes = fila(otras);

    ASSERT_EQ(instalar(), ResultadoAct4817::Completa);
    i = 0;
    for (const Caso& c : casos)
        EXPECT_EQ(
            f.sesion.BaseDatos
                .valor(QStringLiteral("SELECT estado FROM CAB WHERE doc_id_d = ?"), {QString::number(++i)})
                .toInt(),
            c.esperado)
            << c.periodo << " " << c.formulario << " " << c.nrocheque.toString().toStdString();
    EXPECT_EQ(fila(otras), antes);
}

// Failed statements are shown and skipped; a table that is there already is asked about and kept.
TEST_F(InstaladorTest, SentenciasFallidasSeMuestranYLaInstalacionSigue) {
    // Without reportes both report INSERTs fail with an error ejecutar does not pass over, so each
    // is shown.
    f.sql(QStringLiteral("DROP TABLE reportes"));
    // A view takes F4817CAB's name. Its CREATE TABLE fails as an existing table, which asks the
    // question and is skipped without undoing the transaction, so the other tables are still made.
    f.sql(QStringLiteral("CREATE VIEW F4817CAB AS SELECT 1 AS x"));
    mensajes.respuestas = {Respuesta::Si}; // "overwrite": nothing is overwritten all the same
    EXPECT_EQ(instalar(), ResultadoAct4817::ConProblemas);

    // registrarReportes runs before crearTablas, so the two errors come before the question.
    ASSERT_EQ(mensajes.entradas.size(), 3u) << mensajes.textos().join(u'\n').toStdString();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(mensajes.entradas[i].titulo, QStringLiteral("Error al Ejecutar Sentencia SQL"));
        EXPECT_TRUE(mensajes.entradas[i].texto.startsWith(QString::fromUtf8("Error Número : 3078\n")));
        EXPECT_EQ(mensajes.entradas[i].icono, Icono::Error);
    }
    EXPECT_EQ(mensajes.entradas[2].titulo, QStringLiteral("Mensaje"));
    EXPECT_EQ(mensajes.entradas[2].texto,
              QStringLiteral("\nSe  detectado que ya existen las tablas del KVT Desea Sobreescribirlas?"));
    EXPECT_EQ(mensajes.entradas[2].icono, Icono::Pregunta);
    EXPECT_EQ(mensajes.entradas[2].botones, Botones::SiNo);

    // The view still answers: nothing was overwritten.
    EXPECT_EQ(f.sesion.BaseDatos.valor(QStringLiteral("SELECT x FROM F4817CAB")).toInt(), 1);
    for (const auto& t : tablasModulo()) {
        if (t.nombre != QLatin1String("F4817CAB")) {
            EXPECT_TRUE(f.sesion.BaseDatos.existeTabla(t.nombre)) << t.nombre.toStdString();
        }
    }
    // The sending rows do not depend on reportes.
    EXPECT_EQ(f.contar(QStringLiteral("envio_t")), 2);
}

// The module tables come all together or not at all.
TEST_F(InstaladorTest, LasTablasSeCreanTodasONinguna) {
    // An index, not a table, holds the name. CREATE TABLE for it fails with an ordinary error, so
    // the transaction is undone, taking the tables already made in it.
    f.sql(QStringLiteral("CREATE INDEX HF4817NODOM ON CONT (Usuario)")); // the last name is taken
    EXPECT_EQ(instalar(), ResultadoAct4817::ConProblemas);
    ASSERT_EQ(mensajes.entradas.size(), 1u);
    EXPECT_EQ(mensajes.entradas[0].titulo, QStringLiteral("Error al Ejecutar Sentencia SQL"));
    for (const auto& t : tablasModulo())
        EXPECT_FALSE(f.sesion.BaseDatos.existeTabla(t.nombre)) << t.nombre.toStdString();
    // Seeding runs before and outside that transaction, so its rows stay.
    EXPECT_EQ(f.contar(QStringLiteral("PARAM")), 62);
}

// $KVT_BIN, else the bin/ folder beside the test binaries' folder (where the build puts the programs).
QString carpetaProgramas() {
    const QString bin = qEnvironmentVariable("KVT_BIN");
    return bin.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin") : bin;
}

// The real program: its exit code and, without a display, its messages on standard error.
TEST_F(InstaladorTest, ProgramaAct4817) {
    // The SysPath to write, the expected exit code and the expected standard error.
    struct Caso {
        QString sysPath;
        int salida;
        QString error;
    };
    const Caso casos[] = {
        {f.carpeta(), 0, QString()},
        {QString(), 1, QStringLiteral("Mensaje: Debe instalar primero el KVT \n")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sysPath.toStdString());
        f.ini(QStringLiteral("SysPath"), c.sysPath);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(v));
        // The family's Windows folder is the one holding the RW000.INI that instalar reads in the
        // fixture.
        env.insert(QStringLiteral("KVT_WINDIR"), f.carpetaWindows());
        p.setProcessEnvironment(env);
        // The extra argument must change nothing.
        p.start(carpetaProgramas() + QStringLiteral("/act4817"), {QStringLiteral("ignorado")});
        ASSERT_TRUE(p.waitForFinished(30000)) << p.errorString().toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.salida);
        EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardError()), c.error);
        // TMPF4817DET appears only when the run wrote the module tables.
        EXPECT_EQ(f.sesion.BaseDatos.existeTabla(QStringLiteral("TMPF4817DET")), c.salida == 0);
        EXPECT_EQ(f.contar(QStringLiteral("envio_t")), c.salida == 0 ? 2 : 0);
        // Drops the module tables and empties envio_t so the next case starts without them.
        for (const auto& t : tablasModulo())
            f.sesion.BaseDatos.ejecutar(QStringLiteral("DROP TABLE ") + t.nombre);
        f.sql(QStringLiteral("DELETE FROM envio_t"));
    }
}

// A module table made before the installer, by another version or tool, under other column rules.
struct CasoTablaAjena {
    // Also names the instantiated test.
    const char* nombre;
    const char* tabla;
    std::function<QString(QString)> crear; // from the module's own CREATE TABLE text
    const char* fila;                      // a row it holds
    const char* nulos;                     // a row with the Null and "" the programs store
    // True when the installer must rebuild the table; false when it must leave the table as it was
    // and warn.
    bool seAjusta;
};

// Fails the test when the module's text lacks the fragment, so a changed module definition cannot
// quietly leave a case testing the module's own table.
QString conReemplazo(QString sql, const char* de, const char* a) {
    EXPECT_TRUE(sql.contains(QLatin1String(de))) << de;
    return sql.replace(QLatin1String(de), QLatin1String(a));
}

class TablaAjena : public InstaladorTest, public ::testing::WithParamInterface<CasoTablaAjena> {};

TEST_P(TablaAjena, SeLlevaALasReglasDelModuloConSusFilas) {
    const CasoTablaAjena& c = GetParam();
    const TablaModulo* t = tablaModulo(QString::fromLatin1(c.tabla));
    ASSERT_NE(t, nullptr);
    // The odd table is made first; crearTablasModulo must then succeed with it in place.
    f.sql(c.crear(t->sentenciaCrear()));
    ASSERT_TRUE(crearTablasModulo(f.sesion.BaseDatos).ok());
    f.sql(QString::fromUtf8(c.fila));
    // The row of Nulls and "" must be refused here, proving the case's table is stricter than the
    // module's.
    EXPECT_FALSE(f.sesion.BaseDatos.ejecutar(QString::fromUtf8(c.nulos)).ok()) << "the table is not stricter";
    // Matched by upper-cased name, so a table stored as "hf4817nodom" is found too.
    const auto definicion = [&] {
        const QString sql = f.sesion.BaseDatos
                                .valor(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' "
                                                      "AND upper(name) = ?"),
                                       {t->nombre})
                                .toString();
        return sql.mid(sql.indexOf(u'('));
    };
    const QString antes = definicion();

    const ResultadoAct4817 r = instalar();
    const QString modulo = t->sentenciaCrear().mid(t->sentenciaCrear().indexOf(u'('));
    // Exactly one row, and it is the case's row, found by 'ABC123' in the table's control column
    // (cnumero or referencia).
    EXPECT_EQ(f.contar(t->nombre), 1);
    EXPECT_EQ(f.contar(t->nombre, t->tieneControl() ? QStringLiteral("cnumero = 'ABC123'")
                                                    : QStringLiteral("referencia = 'ABC123'")),
              1);
    // A rebuilt table carries the module's definition and now takes the Nulls and "". A refused
    // one keeps its old definition and ends the messages with the warning.
    if (c.seAjusta) {
        EXPECT_EQ(r, ResultadoAct4817::Completa) << mensajes.textos().join(u'\n').toStdString();
        EXPECT_EQ(definicion(), modulo);
        EXPECT_TRUE(f.sesion.BaseDatos.ejecutar(QString::fromUtf8(c.nulos)).ok());
    } else {
        EXPECT_EQ(r, ResultadoAct4817::ConProblemas);
        ASSERT_FALSE(mensajes.entradas.empty());
        EXPECT_TRUE(mensajes.entradas.back().texto.startsWith(QStringLiteral("La tabla ") + t->nombre))
            << mensajes.textos().join(u'\n').toStdString();
        EXPECT_EQ(definicion(), antes);
    }
    // Every other module table is there with the module's rules.
    for (const auto& otra : tablasModulo())
        EXPECT_TRUE(f.sesion.BaseDatos.existeTabla(otra.nombre)) << otra.nombre.toStdString();
}

// Three rebuilds and two refusals. F4817CAB's name of over 40 characters breaks the module's
// check, so the copy fails and the savepoint is rolled back. F4817DET's extra column makes the
// column lists differ, so nothing is tried.
INSTANTIATE_TEST_SUITE_P(
    Casos, TablaAjena,
    ::testing::Values(
        CasoTablaAjena{"FechaRequerida", "F4817COMP",
                       [](QString s) { return conReemplazo(s, "fec_nac_cy DATE CHECK", "fec_nac_cy DATE NOT NULL CHECK"); },
                       "INSERT INTO F4817COMP VALUES (6, '20123456789', '2014', '4817', '01', '12345678', 'PEREZ', "
                       "'GOMEZ', 'ANA', '1980-05-01', 'ABC123')",
                       "INSERT INTO F4817COMP VALUES (6, '20123456789', '2015', '4817', '', '', '', '', '', NULL, "
                       "NULL)",
                       true},
        CasoTablaAjena{"TextoSinVacio", "TMPF4817DET",
                       [](QString s) {
                           // Requires a non-empty des_forma_adq, which the module allows to be
                           // empty or Null.
                           return conReemplazo(s, "CHECK (length(des_forma_adq) <= 40)",
                                               "NOT NULL CHECK (length(des_forma_adq) BETWEEN 1 AND 40)");
                       },
                       "INSERT INTO TMPF4817DET (correl_pred, des_forma_adq, referencia) VALUES (1, 'X', 'ABC123')",
                       "INSERT INTO TMPF4817DET (correl_pred, des_forma_adq) VALUES (2, '')", true},
        CasoTablaAjena{"OtroOrdenYOtraHerramienta", "HF4817NODOM",
                       [](QString) {
                           // Lower-case name, other column order and other types. Columns are
                           // compared upper-cased and sorted, so they match and the rows are
                           // copied by name.
                           return QStringLiteral(
                               "CREATE TABLE hf4817nodom (correl TEXT NOT NULL, tip_doc_d INT NOT NULL, "
                               "doc_id_d TEXT NOT NULL, periodo TEXT NOT NULL, formulario TEXT NOT NULL, "
                               "cod_pais TEXT NOT NULL, tip_dir_legal TEXT, des_dir_legal TEXT, "
                               "tip_doc_nodom TEXT, doc_id_nodom TEXT, fec_nac DATETIME NOT NULL, cnumero TEXT, "
                               "PRIMARY KEY (tip_doc_d, doc_id_d, periodo, formulario, correl))");
                       },
                       "INSERT INTO HF4817NODOM (correl, tip_doc_d, doc_id_d, periodo, formulario, cod_pais, "
                       "fec_nac, cnumero) VALUES ('001', 6, '20123456789', '2016', '4817', '9245', "
                       "'1970-01-31', 'ABC123')",
                       "INSERT INTO HF4817NODOM (correl, tip_doc_d, doc_id_d, periodo, formulario, cod_pais, "
                       "fec_nac) VALUES ('001', 6, '20123456789', '2017', '4817', '', NULL)",
                       true},
        CasoTablaAjena{"FilasQueLasReglasNoAdmiten", "F4817CAB",
                       [](QString s) {
                           // Drops the length check and adds NOT NULL, so the stored long name
                           // breaks the module's rules.
                           return conReemplazo(s, "des_nombres TEXT CHECK (length(des_nombres) <= 40)",
                                               "des_nombres TEXT NOT NULL");
                       },
                       "INSERT INTO F4817CAB VALUES (6, '20123456789', '2014', '4817', '', '', "
                       "'UN NOMBRE DE EMPRESA QUE PASA DE LOS CUARENTA CARACTERES', 0, '01', '1', '0', "
                       "'ABC123')",
                       "INSERT INTO F4817CAB VALUES (6, '20123456789', '2015', '4817', '', '', NULL, NULL, '', "
                       "'', '', NULL)",
                       false},
        CasoTablaAjena{"ColumnasQueNoSonDelModulo", "F4817DET",
                       [](QString s) {
                           // A column the module does not have.
                           return conReemplazo(s, "correl_pred INT NOT NULL CHECK",
                                               "observacion TEXT NOT NULL, correl_pred INT NOT NULL CHECK");
                       },
                       "INSERT INTO F4817DET (tip_doc_d, doc_id_d, periodo, formulario, correl_pred, "
                       "observacion, cnumero) VALUES (6, '20123456789', '2014', '4817', 1, 'X', 'ABC123')",
                       "INSERT INTO F4817DET (tip_doc_d, doc_id_d, periodo, formulario, correl_pred, "
                       "observacion) VALUES (6, '20123456789', '2015', '4817', 1, NULL)",
                       false}),
    [](const auto& i) { return std::string(i.param.nombre); });
