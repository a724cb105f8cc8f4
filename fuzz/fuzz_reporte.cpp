// The report file reader, as the preview reads a file that any program may have left under RPT/.
// A first byte 0xFF makes the rest repeat up to 96 KB (any other is dropped), so that the
// lines longer than the reader keeps, and reads across its blocks, are reached quickly. The same
// bytes are read from memory and from a file line by line, which must find the same records; and
// every line the file reader gave must read again the same after going back to where it began.
#include "ArchivoReporte.h"
#include "Exigir.h"
#include "TextoWin.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

using namespace kvt;

namespace {

QString rutaPrueba() {
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("00000001.PRN"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    if (n == 0) return 0;
    const QByteArray trozo(reinterpret_cast<const char*>(datos + 1), qsizetype(n - 1));
    QByteArray bytes;
    const qsizetype veces = datos[0] == 0xFF ? 96 * 1024 : 1;
    for (qsizetype i = 0; i < veces && bytes.size() + trozo.size() <= 96 * 1024; ++i)
        bytes += trozo;

    const ContenidoReporte enMemoria = LeerReporte(leerLineasWin(bytes));

    const QString ruta = rutaPrueba();
    {
        QFile f(ruta);
        exigir(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        exigir(f.write(bytes) == bytes.size());
    }
    ContenidoReporte deArchivo;
    exigir(LeerArchivoReporte(ruta, &deArchivo));
    exigir(deArchivo.registros.size() == enMemoria.registros.size());
    exigir(deArchivo.paginas == enMemoria.paginas);
    exigir(deArchivo.nHojas == enMemoria.nHojas);
    for (size_t i = 0; i < enMemoria.registros.size(); ++i) {
        const RegistroReporte& a = enMemoria.registros[i];
        const RegistroReporte& b = deArchivo.registros[i];
        exigir(a.tipo == b.tipo && a.texto == b.texto && a.x == b.x && a.y == b.y && a.pagina == b.pagina);
        exigir(a.x >= 0 && a.x <= kCoordenadaMaxima && a.pagina >= 0 && a.pagina <= kCoordenadaMaxima);
    }

    LectorLineasReporte lector;
    exigir(lector.abrir(ruta));
    std::vector<std::pair<qint64, QString>> lineas;
    QString linea;
    qint64 inicio = 0;
    while (lector.siguiente(&linea, &inicio)) {
        exigir(inicio >= 0 && inicio <= bytes.size());
        if (lineas.size() < 64) lineas.emplace_back(inicio, linea);
    }
    for (auto it = lineas.rbegin(); it != lineas.rend(); ++it) {
        lector.irA(it->first);
        exigir(lector.siguiente(&linea, &inicio));
        exigir(inicio == it->first && linea == it->second);
    }
    return 0;
}
