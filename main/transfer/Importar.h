#pragma once
// Importing a declaration package: a ZIP archive "PR" + RUC + year + ".ZIP" holding one text file
// per declaration table. The package comes from outside, so only the files the import reads are
// unpacked, by their bare names, into RutaTemporal, and the whole declaration is replaced in one
// transaction: a package that fails anywhere leaves the registered declaration as it was.
#include "Sesion.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace kvt {

class Progreso;

// Largest text file accepted from a package; a declaration is a few kilobytes.
constexpr qint64 kMaximoArchivoPaquete = 16 * 1024 * 1024;

// "PR" + RUC + year + suffix ("CAB.TXT", ".ZIP" ...).
QString nombrePaquete(const QString& ruc, const QString& anio, const QString& sufijo);

// An entry name that may be written into a folder: no path part ("/", "\", ".."), not empty.
bool nombreEntradaSeguro(const QString& nombre);

// Unpacks from the archive the entries whose names (case-insensitive) are in `nombres` into
// `carpeta`, each under the name given in `nombres`, replacing files of the same name. Refuses
// the whole archive (writing nothing) when it cannot be read, when any entry has a name with a
// path part, or when a wanted entry is larger than kMaximoArchivoPaquete. Returns the count of
// files written; -1 on refusal, with the reason in *error.
int extraerPaquete(const QString& zip, const QString& carpeta, const QStringList& nombres,
                   QString* error = nullptr);

// A line of a package text file cut into `n` fields, each closed by "|"; text after the n-th "|"
// is ignored. False when the line has fewer than n separators.
bool cortarCampos(const QString& linea, int n, QStringList* campos);

class Importador {
public:
    // `titulo`: the caption of the dialog, title of its messages; `padre` their parent.
    Importador(Sesion& s, const QString& titulo, QWidget* padre = nullptr);

    // The whole import of the package `zip` for the RUC and year; true when the declaration was
    // replaced. Asks before replacing an existing declaration; every failure is shown.
    bool ImportaPaquete(const QString& ruc, const QString& anio, const QString& zip);

    // Unpacks the package's text files into RutaTemporal.
    bool Descomprime(const QString& sArchZip, const QString& ruc, const QString& anio);

    // Replaces the table's rows of the RUC and year by the lines of the file (inside the running
    // transaction). False, after showing why, when the file or any line cannot be stored.
    bool ImportaTabla(const QString& tabla, const QString& ruta, const QString& ruc);

    bool PeriodoNoDomValido(const QString& ejercicio) const;

private:
    void errorTabla(const QString& descripcion);
    bool grabarCab(const QString& ruc, const QString& anio);

    Sesion& s_;
    QString titulo_;
    QWidget* padre_;
    QString anio_;
    Progreso* progreso_ = nullptr; // while a package is being imported
};

} // namespace kvt
