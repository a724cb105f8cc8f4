// The reader of the installer's envpre.txt: any bytes as the file. Every line it accepts holds the
// three names and nine numbers a sending column can store; the first three numbers are bytes.
#include "Exigir.h"
#include "Instalador.h"
#include "TextoWin.h"

#include <cmath>
#include <cstdint>

using namespace kvt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
    const QByteArray bytes(reinterpret_cast<const char*>(datos), qsizetype(n));
    const QStringList lineas = leerLineasWin(bytes);
    int anterior = 0;
    for (const LineaEnvpre& l : LeerEnvpre(lineas)) {
        exigir(l.numero == anterior + 1);
        anterior = l.numero;
        exigir(!lineas[l.numero - 1].trimmed().isEmpty());
        if (!l.linea) {
            exigir(!l.motivo.isEmpty());
            continue;
        }
        exigir(l.linea->numeros.size() == 9);
        for (int i = 0; i < 9; ++i) {
            const QVariant& v = l.linea->numeros[i];
            const double d = v.toDouble();
            exigir(std::isfinite(d) && d >= kMinimoNumeroEnvio && d <= kMaximoNumeroEnvio);
            if (i < 3) exigir(v.typeId() == QMetaType::LongLong && d >= 0 && d <= 255);
        }
    }
    return 0;
}
