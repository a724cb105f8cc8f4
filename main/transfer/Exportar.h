#pragma once
// Exporting a registered declaration as the package that the import reads ("PR" + RUC + year +
// ".ZIP"), so that the declaration can move to another computer or go to a client. The lines are
// made by the import's own format functions and read back by its own reader before anything is
// written: a package that the import would refuse is never written. The package goes to a
// temporary file beside the chosen one and is renamed into place, so a reader never sees half of it
// and a file of that name is only replaced by a whole package.
#include "Sesion.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace kvt {

namespace textosExportar {
inline const QString kTitulo = QStringLiteral("Exportar Declaración");
inline const QString kNoExportada = QStringLiteral("No se exportó la declaración.");
inline const QString kTerminada = QStringLiteral("La exportación terminó satisfactoriamente.");
inline const QString kSoloRuc =
    QStringLiteral("Solo se pueden exportar las declaraciones de declarantes con número de RUC.");
} // namespace textosExportar

// One file of a package: its name inside the archive and its bytes.
struct EntradaPaquete {
    QString nombre;
    QByteArray datos;
};

// The package's text files of the registered declaration of the RUC and year, read in one
// transaction; the reason (a Spanish sentence) when it cannot be exported.
std::optional<QString> leerDeclaracionPaquete(Sesion& s, const QString& ruc, const QString& anio,
                                              std::vector<EntradaPaquete>* entradas);

// Packs the entries as a ZIP archive at `ruta`, through a temporary file in the same folder that is
// renamed into place; the reason when it cannot.
std::optional<QString> escribirPaquete(const QString& ruta, const std::vector<EntradaPaquete>& entradas);

// The package's proposed place: the user's documents folder (his home folder when there is none).
QString rutaPropuestaPaquete(const QString& ruc, const QString& anio);

class Exportador {
public:
    // `titulo`: caption of the window that exports, title of its messages; `padre` their parent.
    Exportador(Sesion& s, const QString& titulo, QWidget* padre = nullptr);

    // Exports the registered declaration of the document type, number and year: checks it, asks
    // where to put the package, writes it and says how it went. The path written, or empty.
    QString ExportaDeclaracion(int tipoDoc, const QString& numero, const QString& anio);

    // Asks for the package's path, starting at `propuesta`; empty when the user cancels. A file
    // chooser unless replaced (tests).
    std::function<QString(QWidget* padre, const QString& propuesta)> elegirArchivo;

private:
    void fallo(const QString& motivo);

    Sesion& s_;
    QString titulo_;
    QWidget* padre_;
};

// The file chooser of the export: saves a ".ZIP", proposing `propuesta`, asking before it replaces
// a file.
QString elegirArchivoPaquete(QWidget* padre, const QString& propuesta);

} // namespace kvt
