/*
 * Tests moving a declarant from an 8-digit RUC to an 11-digit one on a test family database built
 * by FamiliaPrueba. preparar puts the declarant's rows in the family's tables and in three extra
 * tables listed in the 996 catalogue. Each test then runs MigrarRuc directly, or through
 * FrmContrib::grabar or frmListContrib, and checks row counts or compares whole-database snapshots
 * taken with foto. Together they cover converted related RUCs and worker regimes, recomputed
 * control values, the all-or-nothing outcome when a copy fails, the ZIP backup that must succeed
 * first, and the coded error messages. They also check every optional declaration column, once
 * with empty texts and once with Nulls.
 */
#include "Comunes.h"
#include "Envio.h"
#include "FamiliaPrueba.h"
#include "FrmContrib.h"
#include "Migracion.h"
#include "ParametrosModulo.h"
#include "TablasModulo.h"
#include "frmListContrib.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>
#include <zip.h>

using namespace kvt;

namespace {

// kViejo is the declarant's 8-digit RUC and kNuevo the 11-digit one it moves to; kOtro is an
// 11-digit RUC that one test registers to another user.
const QString kViejo = QStringLiteral("12345678");
const QString kNuevo = QStringLiteral("20100070970");
const QString kOtro = QStringLiteral("20131312955");
const QString kEmpresa = QStringLiteral("87654321"); // a related company's old RUC, not in 901

// Gives the expected 11-digit form of an 8-digit number, taken from Ruc8a11 itself after putting
// "20" in front, so the tests hold no converted literals.
QString ruc11(const QString& ocho) {
    return Componente{}.Ruc8a11(QStringLiteral("20") + ocho);
}

// A family with the declarant under his old RUC in the family's tables and in three tables of other
// modules (insured workers, health providers, related companies), listed in the catalogue after the
// accounts; the catalogue also lists a table this database lacks.
void preparar(FamiliaPrueba& f) {
    f.referencias();
    f.sesion.PrimeraVez = false;
    QStringList aseg;
    // ASEG gets c2 to c21, with only c14 and c15 as integers, so a row has 23 columns: the two key
    // fields, 20 numbered ones and cNumero last. c2 in the key keeps the three workers apart.
    for (int i = 2; i <= 21; ++i)
        aseg << QStringLiteral("c%1 %2").arg(i).arg(i == 14 || i == 15 ? "INTEGER" : "TEXT");
    f.sql(QStringLiteral(
              "CREATE TABLE ASEG (Tip_doc_d INTEGER NOT NULL, Doc_id_d TEXT NOT NULL, %1, cNumero TEXT, "
              "PRIMARY KEY (Tip_doc_d, Doc_id_d, c2))")
              .arg(aseg.join(", ")));
    f.sql("CREATE TABLE EPS (Tip_doc_d INTEGER, Doc_id_d TEXT, RucEps TEXT, cNumero TEXT)");
    f.sql(
        "CREATE TABLE CORREL_TASAS (Tip_doc_d INTEGER, Doc_id_d TEXT, RucEmp TEXT, Tasa REAL, cNumero TEXT)");
    f.parametro("996", "110", "ASEG           R 1000   3");
    f.parametro("996", "111", "EPS            R 1000   3");
    f.parametro("996", "112", "Correl_Tasas   R 1000   3");

    f.sql("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Tipo_ingreso) VALUES (6, ?, 'PRUEBA', "
          "'ACME SAC', 1)",
          {kViejo});
    f.sql("INSERT INTO Afectacion VALUES (6, ?, '010101', 100, 18, 'viejo')", {kViejo});
    // CUENTA and HCUENTA carry kEmpresa as a related RUC, which the migration test expects to find
    // afterwards as ruc11(kEmpresa).
    f.sql("INSERT INTO CUENTA VALUES (6, ?, '2024', '0748', '', '100', 6, ?, 'viejo')", {kViejo, kEmpresa});
    f.sql("INSERT INTO HCUENTA VALUES (6, ?, '2024', '0748', '01', '', '100', 6, ?, NULL)",
          {kViejo, kEmpresa});
    // One CORREL_TASAS row names the related company and one names the declarant himself.
    // Afterwards the first should hold ruc11(kEmpresa) and the second kNuevo, not a converted
    // kViejo.
    f.sql("INSERT INTO CORREL_TASAS VALUES (6, ?, ?, 1.5, 'x'), (6, ?, ?, NULL, 'x')",
          {kViejo, kEmpresa, kViejo, kViejo});
    f.sql("INSERT INTO EPS VALUES (6, ?, '10234567', 'x'), (6, ?, '99999999', 'x')", {kViejo, kViejo});
    // Workers: a provider with a new RUC; a provider without one; a provider marked invalid (64).
    for (const auto& [id, regimen, marca, eps] :
         {std::tuple{"A", 10, 0, "10234567"}, {"B", 12, 0, "99999999"}, {"C", 18, 64, "10234567"}}) {
        // Values run tip, RUC and c2, then c3 to c21 as Null except c14, c15 and c21, then
        // cNumero: 3 + 19 + 1 = 23, one per column.
        QVariantList v{6, kViejo, id};
        for (int i = 3; i <= 21; ++i)
            v << (i == 14   ? QVariant(regimen)
                  : i == 15 ? QVariant(marca)
                  : i == 21 ? QVariant(eps)
                            : QVariant());
        v << "x";
        // The placeholder list is built from the value count, so it matches however many values v
        // holds.
        f.sql(QStringLiteral("INSERT INTO ASEG VALUES (%1)").arg(QStringList(v.size(), "?").join(',')), v);
    }
}

// Builds the request MigrarRuc gets: move kViejo to kNuevo for the declarant named ACME SAC.
DatosDeclarante migracion() {
    DatosDeclarante d;
    d.ruc = kViejo;
    d.ruc11 = kNuevo;
    d.razon = QStringLiteral("ACME SAC");
    return d;
}

// Every row of every table, to see that nothing at all changed.
QStringList foto(BaseDatos& bd) {
    QStringList l;
    for (const QString& t : bd.tablas()) {
        QSqlQuery q = bd.consultar(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(citar(t)));
        while (q.next()) {
            QStringList fila{t};
            for (int i = 0; i < q.record().count(); ++i)
                fila << q.value(i).toString();
            l << fila.join('|');
        }
    }
    return l;
}

// Each row under the new RUC carries the control value of its own values.
void controlesAlDia(FamiliaPrueba& f, const QString& tabla, int n, int filas) {
    QSqlQuery q = f.sesion.BaseDatos.consultar(
        QStringLiteral("SELECT * FROM %1 WHERE Tip_doc_d = 6 AND Doc_id_d = ?").arg(tabla), {kNuevo});
    int vistas = 0;
    while (q.next()) {
        ++vistas;
        const QSqlRecord r = q.record();
        EXPECT_EQ(r.value(r.count() - 1).toString(), CodigoControl(r, n)) << tabla.toStdString();
    }
    EXPECT_EQ(vistas, filas) << tabla.toStdString();
}

// Returns empty when the archive cannot be opened. Data and nombre are filled only when it holds
// exactly one entry, so an archive with two files reads as empty and leaves nombre untouched.
QByteArray leerZip(const QString& archivo, QString* nombre) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, &err);
    if (!za) return {};
    QByteArray datos;
    if (zip_get_num_entries(za, 0) == 1) {
        zip_stat_t st;
        zip_stat_index(za, 0, 0, &st);
        *nombre = QString::fromUtf8(st.name);
        datos.resize(static_cast<qsizetype>(st.size));
        zip_file_t* zf = zip_fopen_index(za, 0, 0);
        zip_fread(zf, datos.data(), st.size);
        zip_fclose(zf);
    }
    zip_close(za);
    return datos;
}

} // namespace

TEST(Migracion, CopiaCadaTablaConvierteRucsYBorraLoAnterior) {
    FamiliaPrueba f;
    preparar(f);
    // avance records each (done, total) pair that MigrarRuc reports; it is checked at the end.
    std::vector<std::pair<int, int>> avance;
    const ResultadoMigracion r =
        MigrarRuc(f.sesion, Componente{}, migracion(), [&](int v, int m) { avance.emplace_back(v, m); });
    ASSERT_TRUE(r.ok()) << r.error.descripcion.toStdString();
    // Workers B and C are the two changed. Below, B's regime is expected to go from 12 to 13 and
    // C's from 18 to 19, both with an empty provider, while A keeps 10 and gets the converted
    // provider.
    EXPECT_EQ(r.trabajadoresCambiados, 2);

    for (const char* t : {"CONT", "Afectacion", "CUENTA", "HCUENTA", "ASEG", "EPS", "CORREL_TASAS"})
        EXPECT_EQ(f.contar(t, "Doc_id_d = ?", {kViejo}), 0) << t;
    EXPECT_EQ(f.contar("CONT",
                       "Tip_doc_d = 6 AND Doc_id_d = ? AND Usuario = 'PRUEBA' AND Nombre = 'ACME SAC'",
                       {kNuevo}),
              1);
    EXPECT_EQ(f.contar("tmpTributos", "Doc_id_d = ?", {kNuevo}), 4); // the active taxes
    EXPECT_EQ(f.contar("FORM_MIGRADOS", "ruc11 = ? AND ruc08 = ? AND estado = '2'", {kNuevo, kViejo}), 1);
    EXPECT_EQ(f.contar("FORM_MIGRADOS"), 1);

    // Related RUCs: the company and its accounts move to its 11-digit RUC, the declarant's own to his.
    EXPECT_EQ(
        f.contar("CORREL_TASAS", "Doc_id_d = ? AND RucEmp = ? AND Tasa = 1.5", {kNuevo, ruc11(kEmpresa)}), 1);
    EXPECT_EQ(f.contar("CORREL_TASAS", "Doc_id_d = ? AND RucEmp = ? AND Tasa IS NULL", {kNuevo, kNuevo}), 1);
    EXPECT_EQ(f.contar("CUENTA", "Doc_id_d = ? AND i_valor = ?", {kNuevo, ruc11(kEmpresa)}), 1);
    EXPECT_EQ(f.contar("HCUENTA", "Doc_id_d = ? AND i_valor = ?", {kNuevo, ruc11(kEmpresa)}), 1);
    EXPECT_EQ(f.contar("EPS", "Doc_id_d = ?", {kNuevo}), 1); // the provider without a new RUC is left out
    EXPECT_EQ(f.contar("EPS", "RucEps = ?", {ruc11("10234567")}), 1);
    EXPECT_EQ(f.contar("ASEG", "c2 = 'A' AND c14 = 10 AND c21 = ?", {ruc11("10234567")}), 1);
    EXPECT_EQ(f.contar("ASEG", "c2 = 'B' AND c14 = 13 AND c21 = ''"), 1);
    EXPECT_EQ(f.contar("ASEG", "c2 = 'C' AND c14 = 19 AND c21 = ''"), 1);
    EXPECT_EQ(f.contar("ASEG", "c2 = 'A' AND c3 = ''"), 1); // an empty text stays a text

    controlesAlDia(f, "Afectacion", 3, 1);
    controlesAlDia(f, "CUENTA", 7, 1);
    controlesAlDia(f, "HCUENTA", 8, 1);
    controlesAlDia(f, "ASEG", 3, 3);
    controlesAlDia(f, "CORREL_TASAS", 3, 2);

    // The progress total is the number of 996 catalogue rows, so reports run from (0, catalogo) to
    // (catalogo, catalogo).
    const int catalogo = f.contar("PARAM", "Numero = '996'");
    ASSERT_FALSE(avance.empty());
    EXPECT_EQ(avance.front(), std::make_pair(0, catalogo));
    EXPECT_EQ(avance.back(), std::make_pair(catalogo, catalogo));
    // A successful migration leaves its backup archive in the family folder, named for the test
    // clock's day.
    EXPECT_TRUE(QFile::exists(f.carpeta() + "ZENTAKVT_20250615.ZIP"));
}

TEST(Migracion, UnFalloEnMedioNoDejaNadaCambiado) {
    FamiliaPrueba f;
    preparar(f);
    // A leftover history row under the new RUC collides with the copy of the old one.
    f.sql("INSERT INTO HCUENTA VALUES (6, ?, '2024', '0748', '01', '', '100', 6, 'resto', 'x')", {kNuevo});
    // The snapshot is taken after the colliding row is added. Equality afterwards means every
    // table written before the failure was put back.
    const QStringList antes = foto(f.sesion.BaseDatos);

    const ResultadoMigracion r = MigrarRuc(f.sesion, Componente{}, migracion());
    EXPECT_EQ(r.estado, ResultadoMigracion::ErrorMotorDatos);
    EXPECT_EQ(r.error.numero, kErrClaveDuplicada);
    EXPECT_EQ(foto(f.sesion.BaseDatos), antes);

    const MensajeMostrado m = MensajeErrorMigracion(f.sesion, r.error);
    EXPECT_EQ(m.titulo, " Error ");
    EXPECT_EQ(m.icono, Icono::Error);
    EXPECT_EQ(m.texto, "El registro ya existe con la misma clave; no se copió.\r\n\n");
}

TEST(Migracion, CopiaDeSeguridadGuardaLaBaseIntacta) {
    FamiliaPrueba f;
    preparar(f);
    // The archive name comes from the folder and the test clock's day. It is removed first so the
    // first copy writes a new file.
    const QString archivo = ArchivoCopiaSeguridad(f.carpeta(), f.reloj.hoy());
    EXPECT_EQ(archivo, f.carpeta() + "ZENTAKVT_20250615.ZIP");
    QFile::remove(archivo);
    ASSERT_TRUE(CopiaSeguridad(f.sesion.BaseDatos, archivo));
    f.sql("INSERT INTO CLAVES VALUES ('DESPUES', '1')");
    // Because the second copy replaces the first, the archive must hold the DESPUES row, which the
    // snapshot comparison below checks.
    ASSERT_TRUE(CopiaSeguridad(f.sesion.BaseDatos, archivo)); // the same day's archive is replaced

    // The archive holds the database as it stands, read back as a database of its own (the open
    // file itself is never read by other means).
    QString nombre;
    const QByteArray dentro = leerZip(archivo, &nombre);
    EXPECT_EQ(nombre, "ZENTAKVT.MDB");
    // The archive's single entry is written out and opened as a separate database, which must pass
    // integrity_check and match the live snapshot row for row.
    QTemporaryDir otra;
    QFile copia(otra.filePath("copia.mdb"));
    ASSERT_TRUE(copia.open(QIODevice::WriteOnly));
    copia.write(dentro);
    copia.close();
    {
        BaseDatos leida;
        ASSERT_TRUE(leida.abrir(copia.fileName()).ok());
        EXPECT_EQ(leida.valor("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(foto(leida), foto(f.sesion.BaseDatos));
    }
    // No temporary file named .kvt-copia* may remain in the folder after the copies.
    EXPECT_TRUE(QDir(f.carpeta()).entryList({".kvt-copia*"}, QDir::AllEntries | QDir::Hidden).isEmpty());

    // A database never opened, or a target in a missing folder, makes CopiaSeguridad return false.
    BaseDatos cerrada;
    EXPECT_FALSE(CopiaSeguridad(cerrada, archivo));
    EXPECT_FALSE(CopiaSeguridad(f.sesion.BaseDatos, f.carpeta() + "sin/carpeta/X.ZIP"));

    // Without a backup the migration does not start.
    const QStringList antes = foto(f.sesion.BaseDatos);
    // A RutaSistema in a missing folder makes the backup fail. MigrarRuc must then stop with
    // ErrorCopiaSeguridad, with the snapshot unchanged.
    f.sesion.RutaSistema = f.carpeta() + "no/hay/";
    const ResultadoMigracion r = MigrarRuc(f.sesion, Componente{}, migracion());
    EXPECT_EQ(r.estado, ResultadoMigracion::ErrorCopiaSeguridad);
    EXPECT_EQ(foto(f.sesion.BaseDatos), antes);
}

TEST(Migracion, MensajesCodificados) {
    FamiliaPrueba f;
    f.referencias();
    // Code 0998 exists with an empty text and 0997 does not; these give the two fallback texts
    // checked at the end.
    f.sql("INSERT INTO ERROR VALUES ('0998', '')");
    struct Caso {
        int numero;
        QString titulo, texto;
        Icono icono;
    };
    // Codes 3260 and 3022 have texts of their own with the Error icon. A number outside them, such
    // as 19, falls to an informational technical text quoting the number and the description.
    for (const Caso& c : {
             Caso{3260, " Error ",
                  "El registro está bloqueado por otro usuario. \r\nIntente nuevamente en unos "
                  "momentos.\r\n\n",
                  Icono::Error},
             Caso{3022, " Error ", "El registro ya existe con la misma clave; no se copió.\r\n\n",
                  Icono::Error},
             Caso{19, "Mensaje", "Error tecnico:  19\nfallo\nIntente nuevamente por favor.",
                  Icono::Informacion},
         }) {
        const MensajeMostrado m = MensajeErrorMigracion(f.sesion, {c.numero, "fallo"});
        EXPECT_EQ(m.titulo, c.titulo) << c.numero;
        EXPECT_EQ(m.texto, c.texto) << c.numero;
        EXPECT_EQ(m.icono, c.icono) << c.numero;
    }
    EXPECT_EQ(
        MostrarMensaje(f.sesion, "ER", "0997").texto,
        "*** ERROR. No se encontro código para Mensaje. *** \r\n*** Verifique la tabla t99gphlp ***\r\n\n");
    EXPECT_EQ(MostrarMensaje(f.sesion, "ME", "0998").texto, "*** Mensaje sin contenido ***\r\n\n");
    EXPECT_EQ(MostrarMensaje(f.sesion, "ME", "0998").titulo, " Mensaje ");
}

TEST(VentanaMigracion, RechazosYMigracionCompleta) {
    FamiliaPrueba f;
    preparar(f);
    const FilaDeclarante fila{"RUC", 6, kViejo, "ACME SAC", 1, "", "", ""};
    const QString titulo = "Modificar RUC de 8 a 11 dígitos";
    const QString pregunta = "Antes de migrar la información, se procederá a hacer una copia de\n"
                             "                                      la Base de Datos\n"
                             "                              ¿Desea migrar la información ?";

    // The new RUC already belongs to someone: refused, naming who registered it.
    f.sql(
        "INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Tipo_ingreso) VALUES (6, ?, 'OTRO', 'Z', 1)",
        {kOtro});
    {
        // Each stage builds a fresh FrmContrib in RUC-migration mode on the same row, calls
        // grabar, and checks the messages it recorded.
        FrmContrib w(f.sesion, Componente{}, kCont8a11, fila);
        w.txtNumRuc11->setText(kOtro);
        EXPECT_FALSE(w.grabar());
        ASSERT_EQ(f.mensajes.entradas.size(), 1u);
        EXPECT_EQ(f.mensajes.entradas[0].titulo, titulo);
        EXPECT_EQ(f.mensajes.ultimo(),
                  "El Declarante que desea registrar, ya fue registrado por el usuario: OTRO");
    }
    const QStringList antes = foto(f.sesion.BaseDatos);

    // "No" to the question: nothing happens.
    f.mensajes.limpiar();
    {
        FrmContrib w(f.sesion, Componente{}, kCont8a11, fila);
        w.txtNumRuc11->setText(kNuevo);
        // respuestas queues the answers given to questions; No ends the attempt after the question
        // alone.
        f.mensajes.respuestas = {Respuesta::No};
        EXPECT_FALSE(w.grabar());
        ASSERT_EQ(f.mensajes.entradas.size(), 1u);
        EXPECT_EQ(f.mensajes.entradas[0].titulo, "Migrar RUC de 8 a 11 digitos");
        EXPECT_EQ(f.mensajes.entradas[0].texto, pregunta);
        EXPECT_EQ(foto(f.sesion.BaseDatos), antes);
    }

    // A failed backup: both messages, nothing written, and the same migration can be tried again.
    f.mensajes.limpiar();
    // RutaSistema is saved here and restored before the successful run, which must then work on
    // the same data.
    const QString sistema = f.sesion.RutaSistema;
    f.sesion.RutaSistema = f.carpeta() + "no/hay/";
    {
        FrmContrib w(f.sesion, Componente{}, kCont8a11, fila);
        w.txtNumRuc11->setText(kNuevo);
        f.mensajes.respuestas = {Respuesta::Si};
        EXPECT_FALSE(w.grabar());
        EXPECT_EQ(f.mensajes.textos(), QStringList({pregunta, "Error en la función Backup",
                                                    "Se ha producido un error al momento de generar \n"
                                                    "           la copia de seguridad.\n"
                                                    "            Intente nuevamente"}));
        EXPECT_EQ(f.mensajes.entradas.back().titulo, "Error");
        // The save button stays visible after a failed backup, so the same migration can be tried
        // again.
        EXPECT_TRUE(w.cmdGrabar->isVisibleTo(&w));
    }
    EXPECT_EQ(foto(f.sesion.BaseDatos), antes);

    f.mensajes.limpiar();
    f.sesion.RutaSistema = sistema;
    FrmContrib w(f.sesion, Componente{}, kCont8a11, fila);
    w.txtNumRuc11->setText(kNuevo);
    f.mensajes.respuestas = {Respuesta::Si};
    // With the backup path restored, grabar migrates and reports the 2 changed workers before the
    // success message.
    EXPECT_TRUE(w.grabar());
    EXPECT_EQ(f.mensajes.textos(), QStringList({pregunta,
                                                " Se ha cambiado la situación de 2 trabajador(es) \n"
                                                " por haber encontrado el RUC de la EPS inválido",
                                                "Migración concluyó satisfactoriamente"}));
    EXPECT_EQ(f.mensajes.entradas.back().titulo, titulo);
    EXPECT_EQ(f.contar("CONT", "Doc_id_d = ?", {kViejo}), 0);
    EXPECT_EQ(f.contar("tmpTributos", "Doc_id_d = ?", {kNuevo}), 4); // closing removes only the old RUC's
}

TEST(VentanaMigracion, SoloUnRucDeOchoDigitosAbreLaVentana) {
    FamiliaPrueba f;
    preparar(f);
    // The CONT rows give three declarants: the 8-digit kViejo, a type-1 document with 8 digits,
    // and kNuevo with 11.
    f.sql("INSERT INTO CLAVES VALUES ('PRUEBA', '0')");
    f.sql("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Tipo_ingreso) VALUES (1, '87654321', "
          "'PRUEBA', "
          "'P', 2), (6, ?, 'PRUEBA', 'R', 1)",
          {kNuevo});
    frmListContrib lista(f.sesion, Componente{});
    QStringList abiertas;
    // abrirEntrada is replaced so nothing is shown; it records which RUC each opened entry window
    // holds.
    lista.abrirEntrada = [&](FrmContrib& e) { abiertas << e.txtNumRuc->text(); };
    for (int i = 0; i < 3; ++i) {
        lista.irAFila(i);
        lista.accion(frmListContrib::Mod8a11);
    }
    // Of the three rows only kViejo opens the window, and the two refusals raise no message.
    EXPECT_EQ(abiertas, QStringList{kViejo});
    EXPECT_TRUE(f.mensajes.entradas.empty());
}

namespace {

// A declaration of the old RUC in every module table, registered (CAB state 0) and sent once, with
// every optional column at its emptiest: dates and numbers Null, texts as the case says (the form
// stores "", the working table of properties and older programs leave Null).
void declaracionVacia(FamiliaPrueba& f, const QVariant& textoVacio) {
    // Registers the module's parameters and creates its tables, then writes one row per table.
    // After the four fixed values, key columns get 1, text columns get the case's empty value and
    // the rest get Null.
    for (const FilaParametro& p : filasParametroModulo())
        f.parametro(p.numero, p.argumento, p.funcion);
    ASSERT_TRUE(crearTablasModulo(f.sesion.BaseDatos).ok());
    f.sql("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario, estado) VALUES (6, ?, '2015', '4817', 0)",
          {kViejo});
    for (const char* nombre : {"F4817CAB", "F4817COMP", "F4817DET", "F4817NODOM"}) {
        const TablaModulo& t = *tablaModulo(nombre);
        QVariantList v{6, kViejo, "2015", "4817"};
        for (int i = 4; i < int(t.columnas.size()); ++i)
            v << (i < t.columnasClave ? QVariant(1)
                  : t.columnas[i].tipo == TipoColumna::Texto ? textoVacio
                                                             : QVariant());
        // The last column is the control value. It is computed over the filled row and replaces
        // whatever the loop left there.
        v.last() = controlFila(t, v);
        f.sql(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(t.nombre, QStringList(v.size(), "?").join(',')), v);
    }
    Envio envio;
    // The test later expects one row in each H table, besides the working ones, after this single
    // send.
    const ErrorMotor e = EnviarDeclaracion(f.sesion.BaseDatos, {6, kViejo, "2015", "4817", "ACME SAC"},
                                           f.reloj.hoy(), &envio, "00000001");
    ASSERT_TRUE(e.ok()) << e.descripcion.toStdString();
}

// The declaration's rows of a table under one RUC, without the RUC and the control value, sorted.
// A Null shows as "" in a text column (it may be copied as the empty text) and as NULL elsewhere.
QStringList filasDeclaracion(FamiliaPrueba& f, const QString& tabla, const QString& ruc) {
    // Column 1 (the RUC) and the last column (the control value) are left out so rows under the
    // two RUCs compare equal. When tablaModulo gives nothing, every column counts as text and no
    // control value is checked.
    const TablaModulo* t = tablaModulo(tabla);
    QStringList l;
    QSqlQuery q = f.sesion.BaseDatos.consultar(
        QStringLiteral("SELECT * FROM %1 WHERE tip_doc_d = 6 AND doc_id_d = ?").arg(tabla), {ruc});
    while (q.next()) {
        const QSqlRecord r = q.record();
        QStringList v;
        for (int i = 0; i < r.count() - 1; ++i) {
            const bool texto = !t || t->columnas[size_t(i)].tipo == TipoColumna::Texto;
            // A Null text and an empty text both show as "", while a Null elsewhere shows as NULL,
            // so a date turned into "" would not match.
            if (i != 1) v << (r.isNull(i) && !texto ? QStringLiteral("NULL") : r.value(i).toString());
        }
        l << v.join('|');
        if (t) EXPECT_EQ(r.value(r.count() - 1).toString(), controlFila(*t, r)) << tabla.toStdString();
    }
    l.sort();
    return l;
}

struct CasoVacio {
    const char* nombre;
    QVariant textoVacio;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const CasoVacio& c, std::ostream* os) {
    *os << c.nombre;
}

class MigracionVacia : public ::testing::TestWithParam<CasoVacio> {};

} // namespace

// Two runs, one with texts stored as "" and one with texts stored as Null; the lambda gives each
// run its name as the test-name suffix.
INSTANTIATE_TEST_SUITE_P(Textos, MigracionVacia,
                         ::testing::Values(CasoVacio{"Vacios", QStringLiteral("")}, CasoVacio{"Nulos", QVariant()}),
                         [](const auto& i) { return std::string(i.param.nombre); });

// Whatever the programs can store moves whole: a birth date left empty stays Null (the date rule
// refuses ""), every row keeps its values under the new RUC with its control value recomputed, and a
// table listed twice in the catalogue, in another case, is moved once.
TEST_P(MigracionVacia, CadaCampoOpcionalVacioSeMigra) {
    FamiliaPrueba f;
    preparar(f);
    declaracionVacia(f, GetParam().textoVacio);
    // An ASSERT inside declaracionVacia only leaves that helper, so the test stops here itself
    // when one failed.
    if (HasFatalFailure()) return;
    f.parametro("996", "990", "f4817cab       R 1000   4");
    const QStringList tablas{"CAB",        "HCAB",        "F4817CAB",  "HF4817CAB",  "F4817COMP",
                             "HF4817COMP", "F4817DET",    "HF4817DET", "F4817NODOM", "HF4817NODOM"};
    std::map<QString, QStringList> antes;
    for (const QString& t : tablas) {
        antes[t] = filasDeclaracion(f, t, kViejo);
        // Each of the ten tables starts with exactly the one row of the declaration.
        EXPECT_EQ(antes[t].size(), 1) << t.toStdString();
    }

    const ResultadoMigracion r = MigrarRuc(f.sesion, Componente{}, migracion());
    ASSERT_TRUE(r.ok()) << r.error.descripcion.toStdString();
    for (const QString& t : tablas) {
        // Under kNuevo every table must hold the same rows as before, and nothing may remain under
        // kViejo.
        EXPECT_EQ(filasDeclaracion(f, t, kNuevo), antes[t]) << t.toStdString();
        EXPECT_EQ(f.contar(t, "doc_id_d = ?", {kViejo}), 0) << t.toStdString();
    }
    EXPECT_EQ(f.contar("F4817COMP", "fec_nac_cy IS NULL"), 1);
    EXPECT_EQ(f.contar("HF4817NODOM", "fec_nac IS NULL"), 1);
}
