// The package reader of rw4817's import. The first byte chooses what the rest is: one of the four
// text files of a package (read and checked as the import does before anything is stored), or the
// ZIP archive itself (unpacked as the import unpacks it into a private folder). A file that is
// accepted gives rows of the table's width under the chosen declaration; an archive never leaves a
// file outside its folder or under a name it was not asked for.
#include "Exigir.h"
#include "Importar.h"
#include "TablasModulo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

using namespace kvt;

namespace {

const ClaveImportacion kClave{6, QStringLiteral("20100070970"), QStringLiteral("2015"), QStringLiteral("4817")};

void archivoDeTexto(const TablaModulo& tabla, const QByteArray& datos) {
    std::vector<QVariantList> filas;
    const auto motivo = leerArchivoPaquete(tabla, QStringLiteral("PR201000709702015CAB.TXT"), datos, kClave, &filas);
    if (motivo) {
        exigir(!motivo->isEmpty());
        return;
    }
    for (const QVariantList& f : filas) {
        exigir(f.size() == qsizetype(tabla.columnas.size()));
        exigir(f[tabla.indice(QStringLiteral("tip_doc_d"))].toInt() == kClave.tipo);
        exigir(f[tabla.indice(QStringLiteral("doc_id_d"))].toString() == kClave.numero);
        exigir(f[tabla.indice(QStringLiteral("periodo"))].toString() == kClave.periodo);
        exigir(f[tabla.indice(QStringLiteral("formulario"))].toString() == kClave.formulario);
    }
}

void archivoZip(const QByteArray& datos) {
    QTemporaryDir dir;
    exigir(dir.isValid());
    const QString zip = dir.filePath(QStringLiteral("PR201000709702015.ZIP"));
    {
        QFile f(zip);
        exigir(f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size());
    }
    const QString carpeta = dir.filePath(QStringLiteral("salida"));
    QStringList nombres;
    for (const char* s : {"CAB.TXT", "COM.TXT", "DET.TXT", "NDM.TXT"})
        nombres << nombrePaquete(kClave.numero, kClave.periodo, QString::fromLatin1(s));
    QString error;
    const int n = extraerPaquete(zip, carpeta, nombres, &error);
    const QStringList escritos = QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                         QDir::NoDotAndDotDot);
    if (n < 0) exigir(!error.isEmpty());
    else exigir(escritos.size() == n);
    for (const QString& e : escritos)
        exigir(nombres.contains(e));
    // Nothing beside the archive and the folder it was unpacked into.
    const QStringList todo =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : todo)
        exigir(e == QLatin1String("PR201000709702015.ZIP") || e == QLatin1String("salida"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    if (n == 0) return 0;
    const QByteArray resto(reinterpret_cast<const char*>(datos + 1), qsizetype(n - 1));
    static const char* const tablas[] = {"F4817CAB", "F4817COMP", "F4817DET", "F4817NODOM"};
    const unsigned eleccion = datos[0] % 5;
    if (eleccion < 4)
        archivoDeTexto(*tablaModulo(QString::fromLatin1(tablas[eleccion])), resto);
    else
        archivoZip(resto);
    return 0;
}
