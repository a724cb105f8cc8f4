/*
 * Builds the exchange package of a RUC's declaration for one year. Each table that archivosPaquete
 * lists is read in key order, turned into one line per row, and passed through the import's own
 * reader before it is accepted. The files are then zipped in memory and written through QSaveFile.
 * Exportador runs the steps in order: it refuses non-RUC documents, reads and checks the
 * declaration, only then asks where to save through the replaceable elegirArchivo, writes the
 * file, and tells the user the outcome.
 */
#include "Exportar.h"

#include "Comunes.h"
#include "Importar.h"
#include "MotivoMotor.h"
#include "TablasModulo.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <zip.h>

#include <memory>

namespace kvt {

namespace {

using namespace textosExportar;

bool esRuc(const QString& numero) {
    // Exactly 11 characters, each an ASCII digit; QChar::isDigit also accepts digits from other
    // scripts, which the code-point test refuses.
    if (numero.size() != 11) return false;
    for (QChar c : numero)
        if (!c.isDigit() || c.unicode() > 0x7F) return false;
    return true;
}

// The archive built in memory: a declaration is a few megabytes at most, and the bytes then reach
// the disk in one write through QSaveFile.
std::optional<QByteArray> zipEnMemoria(const std::vector<EntradaPaquete>& entradas) {
    zip_error_t error;
    zip_error_init(&error);
    // An empty memory source that the archive writes into when it is closed.
    zip_source_t* memoria = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!memoria) return std::nullopt;
    // Drops the reference taken at creation on every return path; zip_source_keep adds the
    // reference that the archive later releases.
    struct Soltar {
        zip_source_t* s;
        ~Soltar() { zip_source_free(s); }
    } soltar{memoria};
    zip_source_keep(memoria); // the archive releases it once; the bytes are read from it afterwards
    zip_t* z = zip_open_from_source(memoria, ZIP_TRUNCATE, &error);
    if (!z) {
        // The archive never took its reference, so the extra one from zip_source_keep is dropped
        // here and Soltar drops the first.
        zip_source_free(memoria);
        return std::nullopt;
    }
    for (const EntradaPaquete& e : entradas) {
        const QByteArray nombre = e.nombre.toLatin1();
        // Nothing is copied: the source points into e.datos, which stays alive in the caller's
        // vector until zip_close below has read it.
        zip_source_t* datos = zip_source_buffer(z, e.datos.constData(), zip_uint64_t(e.datos.size()), 0);
        // Names go in as Latin-1 bytes, with the encoding left for libzip to guess.
        if (!datos || zip_file_add(z, nombre.constData(), datos, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS) < 0) {
            // A source that zip_file_add refused still belongs to the caller, so it is freed here
            // before the archive is discarded.
            if (datos) zip_source_free(datos);
            zip_discard(z);
            return std::nullopt;
        }
    }
    // The archive's bytes are written into memoria only at this point.
    if (zip_close(z) != 0) {
        zip_discard(z);
        return std::nullopt;
    }
    // Reopened to read back what zip_close wrote, 64 KiB at a time.
    if (zip_source_open(memoria) < 0) return std::nullopt;
    QByteArray bytes;
    char buf[65536];
    zip_int64_t n;
    while ((n = zip_source_read(memoria, buf, sizeof buf)) > 0) bytes.append(buf, qsizetype(n));
    zip_source_close(memoria);
    // A negative read counts as a failure even when some bytes came through.
    if (n < 0) return std::nullopt;
    return bytes;
}

} // namespace

std::optional<QString> leerDeclaracionPaquete(Sesion& s, const QString& ruc, const QString& anio,
                                              std::vector<EntradaPaquete>* entradas) {
    // Cleared first; on failure it keeps the files of the tables read before the failing one.
    entradas->clear();
    // The import only takes packages of a RUC, and its file names carry the RUC's 11 digits.
    if (!esRuc(ruc)) return QStringLiteral("El número de RUC %1 no tiene 11 dígitos.").arg(ruc);

    // One transaction, so that a save running meanwhile in another program is seen whole or not at
    // all.
    BaseDatos::Transaccion t(s.BaseDatos);
    if (t.error()) return motivoMotor(t.error());
    // Bound to doc_id_d, periodo and formulario; tip_doc_d is fixed at 6 in the query, since only
    // RUCs get this far.
    const QVariantList clave{ruc, anio, s.NumeroFormulario};
    for (const ArchivoPaquete& a : archivosPaquete(EsEjercicioNoDom(s, anio))) {
        const TablaModulo* def = tablaModulo(a.tabla);
        // The table's name as the database holds it; an unknown definition or an empty name is
        // reported as a missing table.
        const QString real = s.BaseDatos.tablaReal(a.tabla);
        if (!def || real.isEmpty()) return motivoMotor({kErrTablaNoExiste, a.tabla});
        QStringList columnas, orden;
        for (const ColumnaModulo& c : def->columnas) columnas << citar(c.nombre);
        // The first columnasClave columns order the rows, so the lines come in key order.
        for (int i = 0; i < def->columnasClave; ++i) orden << columnas[i];
        ErrorMotor e;
        QSqlQuery q = s.BaseDatos.consultar(QStringLiteral("SELECT %1 FROM %2 WHERE tip_doc_d = 6 AND doc_id_d = ? "
                                                           "AND periodo = ? AND formulario = ? ORDER BY %3")
                                                .arg(columnas.join(QStringLiteral(", ")), citar(real),
                                                     orden.join(QStringLiteral(", "))),
                                            clave, &e);
        if (e) return motivoMotor(e);
        const QString archivo = nombrePaquete(ruc, anio, a.sufijo);
        QStringList lineas;
        while (q.next()) {
            QVariantList valores;
            // Values are taken by position, in the definition's column order that the SELECT used.
            for (int i = 0; i < int(def->columnas.size()); ++i) valores << q.value(i);
            int columna = -1;
            // lineaPaquete yields nothing when a value holds '|' or a line break, and sets columna
            // to that value's index; the row number in the message is one-based, because lineas
            // holds only the rows before it.
            const auto linea = lineaPaquete(*def, valores, &columna);
            if (!linea)
                return QStringLiteral("Tabla %1, fila %2, campo %3: el valor contiene «|» o un salto de línea, que "
                                      "un paquete no puede llevar.")
                    .arg(a.tabla)
                    .arg(lineas.size() + 1)
                    .arg(def->columnas[size_t(columna)].nombre);
            lineas << *linea;
        }
        // Only an empty F4817CAB means the declaration is missing; the other tables may be empty.
        if (lineas.isEmpty() && a.tabla == u"F4817CAB")
            return QStringLiteral("La declaración del RUC %1 del ejercicio %2 no está registrada.").arg(ruc, anio);
        const QByteArray bytes = bytesArchivoPaquete(lineas);
        // What the import will make of it, checked now rather than on the other computer.
        std::vector<QVariantList> filas;
        if (auto motivo = leerArchivoPaquete(*def, archivo, bytes, {6, ruc, anio, s.NumeroFormulario}, &filas))
            return motivo;
        // Fewer parsed rows than written lines means the import would drop some.
        if (qsizetype(filas.size()) != lineas.size())
            return QStringLiteral("El archivo %1 no se leería entero al importarlo.").arg(archivo);
        entradas->push_back({archivo, bytes});
    }
    return std::nullopt;
}

std::optional<QString> escribirPaquete(const QString& ruta, const std::vector<EntradaPaquete>& entradas) {
    const QString nombre = QDir::toNativeSeparators(ruta);
    const auto bytes = zipEnMemoria(entradas);
    if (!bytes) return QStringLiteral("No se pudo armar el archivo comprimido %1.").arg(nombre);
    // QSaveFile writes to a separate file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("No se pudo crear el archivo %1; revise que la carpeta exista y que se pueda "
                              "escribir en ella.")
            .arg(nombre);
    if (f.write(*bytes) != bytes->size() || !f.commit())
        return QStringLiteral("No se pudo escribir el archivo %1; revise que haya espacio en el disco.").arg(nombre);
    return std::nullopt;
}

QString rutaPropuestaPaquete(const QString& ruc, const QString& anio) {
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when there is no documents folder or it is not a directory.
    if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir()) carpeta = QDir::homePath();
    return QDir(carpeta).filePath(nombrePaquete(ruc, anio, QStringLiteral(".ZIP")));
}

QString elegirArchivoPaquete(QWidget* padre, const QString& propuesta) {
    QFileDialog d(padre, kTitulo, propuesta,
                  QStringLiteral("Paquetes de declaración (*.ZIP *.zip);;Todos los archivos (*)"));
    d.setObjectName(QStringLiteral("dlgExportar"));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.setDefaultSuffix(QStringLiteral("ZIP"));
    // Only the file name is selected; the folder comes from propuesta, passed as the dialog's
    // directory.
    d.selectFile(QFileInfo(propuesta).fileName());
    // A cancel, or no file chosen, gives an empty path.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    return d.selectedFiles().constFirst();
}

Exportador::Exportador(Sesion& s, const QString& titulo, QWidget* padre)
    : elegirArchivo(elegirArchivoPaquete), s_(s), titulo_(titulo), padre_(padre) {}

void Exportador::fallo(const QString& motivo) {
    s_.msg().error(titulo_, kNoExportada + u'\n' + motivo, padre_);
}

QString Exportador::ExportaDeclaracion(int tipoDoc, const QString& numero, const QString& anio) {
    if (tipoDoc != 6) {
        s_.msg().error(titulo_, kSoloRuc, padre_);
        return {};
    }
    // Checked before the user is asked where to put it: a declaration that cannot travel is said so
    // at once.
    std::vector<EntradaPaquete> entradas;
    if (const auto motivo = leerDeclaracionPaquete(s_, numero, anio, &entradas)) {
        fallo(*motivo);
        return {};
    }
    // Asked only after the package has been read and checked; a missing chooser or an empty path
    // ends quietly with an empty result.
    const QString ruta = elegirArchivo ? elegirArchivo(padre_, rutaPropuestaPaquete(numero, anio)) : QString();
    if (ruta.isEmpty()) return {};
    if (const auto motivo = escribirPaquete(ruta, entradas)) {
        fallo(*motivo);
        return {};
    }
    s_.msg().informacion(titulo_, kTerminada + u'\n' + QDir::toNativeSeparators(ruta), padre_);
    // Returns the chosen path on success; every failure or cancel above returns an empty string.
    return ruta;
}

} // namespace kvt
