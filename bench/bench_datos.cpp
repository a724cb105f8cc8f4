// The data layer's heavy work, each against its baseline (see Comparacion.h):
//  - saving a declaration against a bare one-transaction insert of the same rows with one
//    prepared statement;
//  - importing a package against the sqlite3 shell's ".import" of the same property rows;
//  - writing the report file of a declaration against writing the same lines to a plain file;
//  - the preview's first page of a long report against that of a 100-property report;
//  - saving a declaration with the family database on a PostgreSQL server against the same save
//    on the SQLite file: what an office pays for sharing its database.
// Sizes 100 / 1,000 / 10,000 properties show how each grows.
#include "Comparacion.h"
#include "Comunes.h"
#include "FamiliaPrueba.h"
#include "GrabarDeclaracion.h"
#include "Importar.h"
#include "ParametrosModulo.h"
#include "ReporteDeclaracion.h"
#include "Reportes.h"
#include "TablasModulo.h"
#include "TextoWin.h"
#include "frmPreview.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <map>
#include <memory>
#include <zip.h>

using namespace kvt;

namespace {

// The declarant every benchmark here works on, always with document type 6: the session, the
// inserted rows and borrarDeclaracion all use this same key.
const QString kRuc = QStringLiteral("20123456789");

// A family with the module installed and the reference rows a report names; on the server, when
// one can run here (else the family says why and holds nothing).
std::unique_ptr<FamiliaPrueba> nuevaFamilia(Motor motor = Motor::SQLite) {
    auto f = std::make_unique<FamiliaPrueba>(true, motor);
    // With no server the family comes back bare; callers must ask sinServidor() before using its
    // session, as guardado and GrabarDeclaracionServidor do.
    if (!f->sinServidor().isEmpty()) return f;
    f->referencias();
    // All parameter rows go in one transaction, committed at confirmar(), so a module's worth of
    // inserts costs one commit rather than one per row.
    BaseDatos::Transaccion t(f->sesion.BaseDatos);
    for (const FilaParametro& p : filasParametroModulo())
        f->parametro(p.numero, p.argumento, p.funcion);
    // The extra reference rows a report looks up, added after the module's own parameter rows.
    for (const auto& [n, a, fn] :
         std::vector<std::tuple<const char*, const char*, const char*>>{{"924", "202412", "3.758"},
                                                                        {"059", "01", "URB URBANIZACION"},
                                                                        {"058", "01", "AV. AVENIDA"},
                                                                        {"921", "01", "CASA HABITACION"},
                                                                        {"922", "01", "COMPRA VENTA"},
                                                                        {"923", "01", "CASA HABITACION"}})
        f->parametro(n, a, fn);
    t.confirmar();
    crearTablasModulo(f->sesion.BaseDatos);
    Sesion& s = f->sesion;
    // The current declarant is kRuc with type 6, the same key the rows below are stored under, so
    // the save, import and report read these rows and no others.
    s.TipoDocActual = 6;
    s.NumDocActual = kRuc;
    s.NombreActual = QStringLiteral("COMERCIAL LOS ANDES SOCIEDAD ANONIMA CERRADA");
    s.EjercicioActual = QStringLiteral("2014");
    s.NumeroFormulario = QStringLiteral("4817");
    s.ModoAccion = 0;
    s.EsEnviada = false;
    // The temporary and report folders must exist before GeneraReporte or the preview write into
    // them.
    QDir().mkpath(s.RutaTemporal);
    QDir().mkpath(s.RutaReportes);
    return f;
}

// Clears kRuc's declaration from all five tables for every period. ImportarPaquete runs it untimed
// before both the import and the shell's .import, so each side starts from no stored declaration.
void borrarDeclaracion(Sesion& s) {
    for (const char* t : {"CAB", "F4817CAB", "F4817DET", "F4817COMP", "F4817NODOM"})
        s.BaseDatos.ejecutar(QStringLiteral("DELETE FROM ") + QLatin1String(t) +
                                 QStringLiteral(" WHERE tip_doc_d = 6 AND doc_id_d = ?"),
                             {kRuc});
}

// ---- Saving ------------------------------------------------------------------------------------

struct Guardado {
    explicit Guardado(Motor motor) : f(nuevaFamilia(motor)) {}
    std::unique_ptr<FamiliaPrueba> f;
    Grabacion g;
    std::vector<QVariantList> filas; // the F4817DET rows the save writes, control value included
    // The prepared INSERT over all F4817DET columns, one placeholder per column, built once in
    // guardado.
    QString insercion;
    QString huella; // the stored declaration as the last save left it

    // As the form saves: checking first that nobody else changed the declaration, and reading
    // back what it wrote for the next save's check.
    ErrorMotor grabar() {
        // The save compares the stored declaration with what the previous save left; the first
        // value comes from the untimed save at the end of guardado.
        g.huella = huella;
        return GrabarDeclaracion(f->sesion, g, &huella);
    }
};

// One Guardado per (property count, engine), built on first use and then reused by every benchmark
// that asks for it. bench::guardar owns it until principal() ends, so the raw pointer in the map
// stays valid.
Guardado& guardado(int predios, Motor motor = Motor::SQLite) {
    static std::map<std::pair<int, Motor>, Guardado*> casos;
    auto& c = casos[{predios, motor}];
    // A cached entry comes back as built, even a serverless one; its sinServidor() still tells the
    // caller.
    if (c) return *c;
    c = &bench::guardar(std::make_shared<Guardado>(motor));
    if (!c->f->sinServidor().isEmpty()) return *c;
    Sesion& s = c->f->sesion;
    {
        BaseDatos::Transaccion t(s.BaseDatos);
        // The form saves only for a registered declarant.
        s.BaseDatos.ejecutar(
            QStringLiteral("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre) VALUES (6, ?, ?, ?)"),
            {kRuc, s.UsuarioSistema, QStringLiteral("COMERCIAL LOS ANDES")});
        // Properties numbered 1 to predios with identical values; Arg(1000) gives correl_pred 1 to
        // 1000.
        for (int i = 1; i <= predios; ++i)
            s.BaseDatos.ejecutar(
                "INSERT INTO TMPF4817DET (correl_pred, tipo_predio, forma_adq, uso_predio, ind_uso_pred, "
                "num_metros_pred, anho_adq, porc_part, cod_pais, mto_valor_dol, mto_valor_sol, ind_per_repr, "
                "cod_ubigeo, tip_zona, des_zona, tip_via, des_via, numero, lote) VALUES (?, '01', '01', "
                "'0101', '1', '120.5', '2010', '50', '9589', '1000', '1234567.891', '0', '150101', '01', "
                "'LOS PINOS', '01', 'LARCO', ' 123', '7')",
                {i});
        t.confirmar();
    }
    DatosDeclaracion& d = c->g.declaracion;
    d.tipDoc = QStringLiteral("06 RUC");
    d.numDoc = kRuc + QStringLiteral("    COMERCIAL");
    d.periodo = QStringLiteral("2014");
    d.tipDecl = QStringLiteral("01   PERSONA NATURAL");
    d.domicilio = QStringLiteral("1   DOMICILIADO");
    c->g.nombre = QStringLiteral("COMERCIAL LOS ANDES");
    // The declared count matches the rows just put in TMPF4817DET.
    c->g.numPredDecl = predios;
    // The same rows as the save writes them, read from what one save stored.
    GrabarDeclaracion(s, c->g, &c->huella);
    const TablaModulo& det = *tablaModulo(QStringLiteral("F4817DET"));
    const QStringList columnas = det.nombresColumnas();
    // Read in correl_pred order so the baseline inserts in the same order the save wrote.
    QSqlQuery q = s.BaseDatos.consultar(QStringLiteral("SELECT ") + columnas.join(u',') +
                                        QStringLiteral(" FROM F4817DET ORDER BY correl_pred"));
    while (q.next()) {
        QVariantList v;
        for (int i = 0; i < columnas.size(); ++i)
            v << q.value(i);
        c->filas.push_back(v);
    }
    // For columns a, b, c this builds "INSERT INTO F4817DET (a,b,c) VALUES (?,?,?)".
    c->insercion = QStringLiteral("INSERT INTO F4817DET (") + columnas.join(u',') +
                   QStringLiteral(") VALUES (") +
                   QStringList(QList<QString>(columnas.size(), QStringLiteral("?"))).join(u',') + u')';
    return *c;
}

void GrabarDeclaracionBench(benchmark::State& estado) {
    Guardado& c = guardado(int(estado.range(0)));
    Sesion& s = c.f->sesion;
    bench::comparar(
        estado,
        [&] {
            // ErrorMotor tests true on failure, so a failed save marks the run as an error instead
            // of reporting a figure.
            if (c.grabar()) estado.SkipWithError("save failed");
        },
        [&] {
            // The baseline: one transaction that deletes the type-6 rows and reinserts the stored
            // rows through one prepared statement, binding each column by position.
            QSqlDatabase db = s.BaseDatos.conexion();
            db.transaction();
            QSqlQuery borrar(db);
            borrar.exec(QStringLiteral("DELETE FROM F4817DET WHERE tip_doc_d = 6"));
            QSqlQuery q(db);
            q.prepare(c.insercion);
            for (const QVariantList& fila : c.filas) {
                for (int i = 0; i < fila.size(); ++i)
                    q.bindValue(i, fila[i]);
                q.exec();
            }
            db.commit();
        });
}

// The save itself, on the server against on SQLite.
void GrabarDeclaracionServidor(benchmark::State& estado) {
    Guardado& servidor = guardado(int(estado.range(0)), Motor::PostgreSQL);
    if (bench::sinServidor(estado, *servidor.f)) return;
    // The same cached SQLite Guardado GrabarDeclaracionBench uses for this size, so its huella
    // carries over between the two benchmarks.
    Guardado& local = guardado(int(estado.range(0)));
    bench::comparar(
        estado,
        [&] {
            if (servidor.grabar()) estado.SkipWithError("save on the server failed");
        },
        [&] {
            if (local.grabar()) estado.SkipWithError("save on SQLite failed");
        });
}

// ---- Importing ---------------------------------------------------------------------------------

struct Paquete {
    std::unique_ptr<FamiliaPrueba> f = nuevaFamilia();
    QString zip;
    QString lineasBase; // the property rows as the sqlite3 shell imports them
};

Paquete& paquete(int predios) {
    static std::map<int, Paquete*> casos;
    auto& c = casos[predios];
    if (c) return *c;
    c = &bench::guardar(std::make_shared<Paquete>());
    const QString anio = QStringLiteral("2014");
    // The key every line starts with; with kRuc it reads "6|20123456789|2014|4817|".
    const QString k = QStringLiteral("6|") + kRuc + u'|' + anio + QStringLiteral("|4817|");
    QStringList det, base;
    for (int i = 1; i <= predios; ++i) {
        const QString fila = k + QString::number(i) +
                             QStringLiteral("|01|01||01||1|120.50|2010|100|9589|1000|3.5|3500|1|150101|01|"
                                            "CENTRO|01|LIMA|123||||||REF|C1C1C1");
        // Package lines end in one more '|' than the shell's lines: with '|' as separator the
        // shell would read that trailing '|' as one more, empty, field.
        det << fila + u'|';
        base << fila;
    }
    // The header line carries the property count, e.g. "...|100|01|1|0|AB12CD|" for 100, with CRLF
    // endings like the detail lines.
    const QByteArray cab = textoWin(k + QStringLiteral("||EMPRESA ANDINA SAC|") + QString::number(predios) +
                                    QStringLiteral("|01|1|0|AB12CD|\r\n"));
    const QByteArray detalle = textoWin(det.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    c->zip = c->f->carpeta() + nombrePaquete(kRuc, anio, QStringLiteral(".ZIP"));
    int err = 0;
    // ZIP_TRUNCATE replaces any archive left by an earlier run instead of adding to it.
    zip_t* z = zip_open(QFile::encodeName(c->zip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // zip_source_buffer with freep 0 does not copy, so cab and detalle must outlive zip_close
    // below, which they do as locals.
    const std::pair<QString, const QByteArray*> entradas[] = {
        {nombrePaquete(kRuc, anio, QStringLiteral("CAB.TXT")), &cab},
        {nombrePaquete(kRuc, anio, QStringLiteral("DET.TXT")), &detalle},
    };
    // The COM entry is present but empty, a zero-length buffer.
    static const QByteArray vacio;
    for (const auto& [nombre, datos] : entradas)
        zip_file_add(z, nombre.toLatin1().constData(),
                     zip_source_buffer(z, datos->constData(), zip_uint64_t(datos->size()), 0),
                     ZIP_FL_OVERWRITE);
    zip_file_add(z, nombrePaquete(kRuc, anio, QStringLiteral("COM.TXT")).toLatin1().constData(),
                 zip_source_buffer(z, vacio.constData(), 0, 0), ZIP_FL_OVERWRITE);
    zip_close(z);
    // The shell's input, '\n' line endings, in the family folder.
    c->lineasBase = c->f->carpeta() + QStringLiteral("base.txt");
    QFile b(c->lineasBase);
    b.open(QIODevice::WriteOnly);
    b.write(textoWin(base.join(u'\n') + u'\n'));
    return *c;
}

void ImportarPaquete(benchmark::State& estado) {
    Paquete& c = paquete(int(estado.range(0)));
    Sesion& s = c.f->sesion;
    // Looked up on PATH; an empty path means the shell is absent and the benchmark reports that
    // instead of a figure.
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        estado.SkipWithError("sqlite3 shell not installed");
        return;
    }
    bench::comparar(
        estado,
        [&] {
            Importador imp(s, QStringLiteral("Importar"));
            if (!imp.ImportaPaquete(kRuc, QStringLiteral("2014"), c.zip))
                estado.SkipWithError("import failed");
        },
        [&] {
            QProcess p;
            // The shell runs each argument after the database as a command, in order: list mode,
            // '|' separator, then the import into F4817DET.
            p.start(sqlite3, {QStringLiteral("-batch"), c.f->rutaBase(), QStringLiteral(".mode list"),
                              QStringLiteral(".separator |"),
                              QStringLiteral(".import ") + c.lineasBase + QStringLiteral(" F4817DET")});
            p.waitForFinished(-1);
        },
        [&] { borrarDeclaracion(s); });
}

// ---- The report file ---------------------------------------------------------------------------

struct Reporte {
    // The family holding this size's declaration, added directly to F4817CAB and F4817DET by
    // reporte.
    std::unique_ptr<FamiliaPrueba> f = nuevaFamilia();
    // The report's lines, built once untimed; the baseline writes exactly these.
    QStringList lineas;
};

Reporte& reporte(int predios) {
    static std::map<int, Reporte*> casos;
    auto& c = casos[predios];
    if (c) return *c;
    c = &bench::guardar(std::make_shared<Reporte>());
    Sesion& s = c->f->sesion;
    BaseDatos::Transaccion t(s.BaseDatos);
    s.BaseDatos.ejecutar(QStringLiteral("INSERT INTO F4817CAB (tip_doc_d, doc_id_d, periodo, formulario, "
                                        "num_pred_decl, ind_tip_decl, ind_domic, ind_represent) "
                                        "VALUES (6, ?, '2014', '4817', ?, '01', '1', '0')"),
                         {kRuc, predios});
    for (int i = 1; i <= predios; ++i)
        s.BaseDatos.ejecutar(
            QStringLiteral(
                "INSERT INTO F4817DET (tip_doc_d, doc_id_d, periodo, formulario, correl_pred, "
                "tipo_predio, forma_adq, uso_predio, ind_uso_pred, num_metros_pred, anho_adq, "
                "porc_part, cod_pais, mto_valor_dol, mto_valor_sol, ind_per_repr, cod_ubigeo, "
                "tip_zona, des_zona, tip_via, des_via, numero, lote) VALUES (6, ?, '2014', '4817', "
                "?, '01', '01', '0101', '1', '120.5', '2010', '50', ?, '1000', '1234567.891', "
                "'0', '150101', '01', 'LOS PINOS', '01', 'LARCO', ' 123', '7')"),
            {kRuc, i, i % 5 ? QStringLiteral("9589") : QStringLiteral("4028")});
    t.confirmar();
    // One file per size, zero-padded to eight digits: 100 properties give "00000100.PRN".
    s.ArchivoReporte = QStringLiteral("%1.PRN").arg(predios, 8, 10, QLatin1Char('0'));
    c->lineas = ArmarReporteDeclaracion(s, CargarCasillas(s)).escritor.lineas();
    return *c;
}

void EscribirReporte(benchmark::State& estado) {
    Reporte& c = reporte(int(estado.range(0)));
    Sesion& s = c.f->sesion;
    const QString plano = c.f->carpeta() + QStringLiteral("plano.txt");
    bench::comparar(
        estado, [&] { GeneraReporte(s, CargarCasillas(s)); },
        [&] {
            // Opened WriteOnly, so each run truncates the previous plain.txt; Latin-1 lines with
            // CRLF, as the report's lines.
            QFile f(plano);
            f.open(QIODevice::WriteOnly);
            for (const QString& l : c.lineas) {
                f.write(l.toLatin1());
                f.write("\r\n", 2);
            }
        });
}

// ---- The preview's first page ------------------------------------------------------------------

QImage primeraPagina(Reporte& c) {
    Sesion& s = c.f->sesion;
    // The preview opens the session's current report file, so GeneraReporte must have written it
    // first.
    frmPreview v(s, s.ArchivoReporte);
    v.pDesencripta(s.ArchivoReporte, QStringLiteral("PresPrevia"));
    // Only page 0 is rendered; its image is what the benchmark times.
    v.pMostrar(0);
    return v.imagenActual();
}

void PrimeraPaginaPrevia(benchmark::State& estado) {
    // The 100-property report is the baseline at every size, so at Arg(100) both sides open the
    // same file and veces sits near 1.
    Reporte& chico = reporte(100);
    Reporte& c = reporte(int(estado.range(0)));
    // Writes both report files once, untimed, since the preview reads them from disk.
    for (Reporte* r : {&chico, &c})
        GeneraReporte(r->f->sesion, CargarCasillas(r->f->sesion));
    bench::comparar(
        estado, [&] { benchmark::DoNotOptimize(primeraPagina(c)); },
        [&] { benchmark::DoNotOptimize(primeraPagina(chico)); });
}

} // namespace

// The registered name drops the function's Bench suffix.
BENCHMARK(GrabarDeclaracionBench)
    ->Name("GrabarDeclaracion")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The server comparison runs only at 100 and 1000 properties.
BENCHMARK(GrabarDeclaracionServidor)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ImportarPaquete)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EscribirReporte)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PrimeraPaginaPrevia)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Qt setup, the benchmarks, then release of every cached family while the application still
    // exists.
    return bench::principal(argc, argv);
}
