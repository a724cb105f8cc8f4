// 4817REP's command line: any bytes, cut into arguments at each zero byte. A line the program
// accepts names its summary files inside the report and work folders: no separator and no control
// character in the name, no ".." in a field, and the path stays in its folder.
#include "Exigir.h"
#include "ResumenEnvio.h"

#include <QDir>
#include <cstdint>

using namespace kvt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    QStringList argumentos;
    for (const QByteArray& a : QByteArray(reinterpret_cast<const char*>(datos), qsizetype(n)).split('\0'))
        argumentos << QString::fromUtf8(a);
    const LineaComandoResumen lc = CortarLineaComando(argumentos);
    const int tipo = lc.tipo();
    exigir(tipo >= -32768 && tipo <= 32767);
    (void)lc.numero();
    (void)PeriodoConsulta(lc.periodo);
    (void)PeriodoMostrado(lc.periodo);
    if (!CampoFueraDeCarpeta(lc).isEmpty()) return 0;

    const QString nombre = lc.nombreBase();
    exigir(lc.control.size() == 8);
    for (const QString* campo : {&lc.formulario, &lc.periodo, &lc.codigo, &lc.control})
        exigir(!campo->contains(QLatin1String("..")));
    // One name of at least eight characters, so never "." or ".."; a ".." made of two fields
    // ("4817." and ".00") is only part of such a name.
    exigir(!nombre.contains(u'/') && !nombre.contains(u'\\') && nombre.size() >= 8);
    for (QChar c : nombre)
        exigir(c.category() != QChar::Other_Control);
    const QString carpeta = QStringLiteral("/kvt/RPT/");
    for (const char* ext : {".PRN", ".txt", ".TXT"}) {
        const QString ruta = QDir::cleanPath(carpeta + nombre + QLatin1String(ext));
        exigir(ruta.startsWith(carpeta) && ruta.indexOf(u'/', carpeta.size()) < 0);
    }
    return 0;
}
