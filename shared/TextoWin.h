#pragma once
// Text files exchanged with other programs of the family are Windows-1252 with CR LF line ends.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kvt {

QByteArray aWin1252(const QString& texto); // characters outside the code page become "?"
QString desdeWin1252(const QByteArray& bytes);

// The lines of a text in any of CR LF, LF or CR form, decoded from Windows-1252.
QStringList leerLineasWin(const QByteArray& bytes);
// A text that another program may have written in UTF-8 (with or without a byte-order mark) or in
// Windows-1252: UTF-8 when it has the mark or is valid UTF-8, Windows-1252 otherwise.
QString desdeUtf8oWin1252(const QByteArray& bytes);
// Its lines, in any of CR LF, LF or CR form.
QStringList leerLineasUtf8oWin(const QByteArray& bytes);
// The text encoded as Windows-1252 (line ends are the caller's).
inline QByteArray textoWin(const QString& texto) {
    return aWin1252(texto);
}

// Writes the lines, each closed by CR LF; false when the file cannot be written. The file is
// replaced whole (written aside, then renamed over the old one), so that a reader never sees half
// of it. `alDisco`: the call waits until the data is on the disk; a file that is made again
// whenever it is needed (a report file) does without that wait, which can be long on a busy disk.
bool escribirArchivoWin(const QString& ruta, const QStringList& lineas, bool alDisco = true);
// Reads a whole file's lines; false when it cannot be read.
bool leerArchivoWin(const QString& ruta, QStringList* lineas);

} // namespace kvt
