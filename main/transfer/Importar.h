#pragma once
// Importing a declaration package: a ZIP archive "PR" + RUC + year + ".ZIP" holding one text file
// per declaration table. The package comes from outside: it is unpacked into a new private folder
// (only the files the import reads, by their bare names), every line is read and checked against
// its table and against the chosen declaration before anything is written, and the whole
// declaration is then replaced in one transaction. A package refused anywhere leaves the registered
// declaration as it was, and the user is told why in Spanish (file, line, field, what was expected).
#include "BaseDatos.h"
#include "Sesion.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace kvt {

class Progreso;

struct TablaModulo;

namespace textosImportar {
inline const QString kTitulo = QStringLiteral("Importar Declaración ");
inline const QString kErrorDescomprimir =
    QStringLiteral("¡Ha ocurrido un error al descomprimir. Reintente la operación!.");
inline const QString kNoImportada =
    QStringLiteral("No se importó la declaración. La información registrada no ha cambiado.");
inline const QString kSobreescribir = QStringLiteral(
    "Ya existe un formulario registrado para el RUC y ejercicio correspondiente. ¿Desea sobreescribirlo?");
inline const QString kTerminada = QStringLiteral("La importación terminó satisfactoriamente.");
} // namespace textosImportar

// Largest text file accepted from a package; a declaration of thousands of properties is a few
// megabytes.
constexpr qint64 kMaximoArchivoPaquete = 16 * 1024 * 1024;

// "PR" + RUC + year + suffix ("CAB.TXT", ".ZIP" ...).
QString nombrePaquete(const QString& ruc, const QString& anio, const QString& sufijo);

// An entry name that may be written into a folder: no path part ("/", "\", ".."), not empty.
bool nombreEntradaSeguro(const QString& nombre);

// A new folder of our own for one import, readable and writable by its owner only, inside `base`
// (created when missing); removed with everything in it when the returned object goes. Null when
// it cannot be made.
std::unique_ptr<QTemporaryDir> carpetaPrivada(const QString& base);

// Unpacks from the archive the entries whose names (case-insensitive) are in `nombres` into
// `carpeta`, each under the name given in `nombres`, as new files (an existing file or link of that
// name is never written through). Refuses the whole archive, writing nothing, when it cannot be
// read, when any entry has a name with a path part, when two entries have the same name or names
// that differ only in case, or when a wanted entry is larger than kMaximoArchivoPaquete or damaged.
// Returns the count of files written; -1 on refusal, with the reason (a Spanish sentence) in *error.
int extraerPaquete(const QString& zip, const QString& carpeta, const QStringList& nombres,
                   QString* error = nullptr);

// The package's text files, in the order the import reads them: which table each holds, under the
// suffix of its name. The non-domiciled file belongs only to the years with non-domiciled data.
struct ArchivoPaquete {
    QString tabla;
    QString sufijo;
};
std::vector<ArchivoPaquete> archivosPaquete(bool noDomiciliado = true);

// A line of a package text file cut into `n` fields, each closed by "|"; text after the n-th "|"
// is ignored. False when the line has fewer than n separators.
bool cortarCampos(const QString& linea, int n, QStringList* campos);

// One row of `tabla` (its values in column order) as a line of a package text file, the reverse of
// cortarCampos and leerArchivoPaquete: every value followed by "|", Null as an empty field, dates
// as "dd/mm/yyyy". The format has no escape, so a value holding "|" or a line end cannot travel:
// then nothing, with the column's index in *columna.
std::optional<QString> lineaPaquete(const TablaModulo& tabla, const QVariantList& valores, int* columna = nullptr);

// The lines as the bytes of a package text file, each closed by CR LF: Windows-1252, the family's
// own, unless a character has no place there or the bytes would read back as UTF-8; then UTF-8 with
// its byte-order mark. leerArchivoPaquete reads both.
QByteArray bytesArchivoPaquete(const QStringList& lineas);

// The declaration every line of a package must belong to.
struct ClaveImportacion {
    int tipo = 6;
    QString numero, periodo, formulario;
};

// The lines of one package text file (`datos`, in UTF-8 or Windows-1252) as rows of `tabla` in
// column order, ready to be inserted. Every line is checked first: its key must be the chosen
// declaration's (the form number may differ and becomes the chosen one), every field must fit its
// column, and no two lines may have the same key; an empty line ends the file. The reason for the
// first line refused ("Archivo ..., línea n, campo c: se esperaba ..."), or nothing when all fit.
// An empty field is stored as the empty text in a text column, as the declaration form stores it,
// and as Null in the others.
std::optional<QString> leerArchivoPaquete(const TablaModulo& tabla, const QString& nombreArchivo,
                                          const QByteArray& datos, const ClaveImportacion& clave,
                                          std::vector<QVariantList>* filas);

class Importador {
public:
    // `titulo`: the caption of the dialog, title of its messages; `padre` their parent.
    Importador(Sesion& s, const QString& titulo, QWidget* padre = nullptr);

    // The whole import of the package `zip` for the RUC and year; true when the declaration was
    // replaced. Asks before replacing an existing declaration; every failure is shown.
    bool ImportaPaquete(const QString& ruc, const QString& anio, const QString& zip);

    // Unpacks the package's text files into `carpeta`; shows why when it cannot.
    bool Descomprime(const QString& sArchZip, const QString& carpeta, const QString& ruc, const QString& anio);

    // Reads and checks the rows of one unpacked file; the reason when it is refused.
    std::optional<QString> LeeTabla(const QString& tabla, const QString& ruta, const QString& ruc,
                                    std::vector<QVariantList>* filas);

    // Replaces the table's rows of the RUC and year by `filas`, read from the file `nombreArchivo`
    // (inside the running transaction). The reason when the database refuses.
    std::optional<QString> ImportaTabla(const QString& tabla, const QString& nombreArchivo,
                                        const std::vector<QVariantList>& filas, const QString& ruc);

    bool PeriodoNoDomValido(const QString& ejercicio) const;

    // Called with (done, total) as the lines are stored, for a progress display.
    std::function<void(qint64, qint64)> avance;

private:
    void fallo(const QString& primera, const QString& motivo);
    std::optional<QString> grabarCab(const QString& ruc, const QString& anio);

    Sesion& s_;
    QString titulo_;
    QWidget* padre_;
    QString anio_;
    qint64 hechas_ = 0, total_ = 0;
    Progreso* progreso_ = nullptr; // shown while a long package is imported
};

} // namespace kvt
