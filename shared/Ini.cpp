#include "Ini.h"

#include "TextoWin.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace kvt {

QString carpetaWindows() {
    const QString env = qEnvironmentVariable("KVT_WINDIR");
    if (!env.isEmpty()) return env;
    return QDir::homePath() + QStringLiteral("/.config/kvt");
}

QString rutaIni() {
    return carpetaWindows() + QStringLiteral("/RW000.INI");
}

namespace {

bool esSeccion(const QString& linea, QString* nombre) {
    const QString t = linea.trimmed();
    if (!t.startsWith(u'[') || !t.endsWith(u']')) return false;
    *nombre = t.mid(1, t.size() - 2).trimmed();
    return true;
}

// Splits "key=value"; false for lines that are not assignments.
bool esClave(const QString& linea, QString* clave, QString* valor) {
    const int igual = linea.indexOf(u'=');
    if (igual <= 0) return false;
    *clave = linea.left(igual).trimmed();
    *valor = linea.mid(igual + 1);
    return !clave->startsWith(u';');
}

// The file's lines. Editors often save it as UTF-8, with or without a byte-order mark; such a file
// is read as UTF-8 and written back the same way, so the mark never hides the first section and
// the other lines keep their letters.
const QByteArray kMarcaUtf8("\xEF\xBB\xBF");

QStringList lineasIni(const QByteArray& bytes, bool* utf8 = nullptr, bool* marca = nullptr) {
    if (marca) *marca = bytes.startsWith(kMarcaUtf8);
    if (utf8) *utf8 = bytes.startsWith(kMarcaUtf8) || desdeUtf8oWin1252(bytes) != desdeWin1252(bytes);
    return leerLineasUtf8oWin(bytes);
}

// A value enclosed in a pair of double or single quotes is handed back without them, as the
// platform's profile readers do.
QString sinComillas(const QString& v) {
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

QString leerIni(const QString& seccion, const QString& clave, const QString& archivo) {
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList lineas = lineasIni(f.readAll());
    bool dentro = false;
    for (const QString& linea : lineas) {
        QString nombre, k, v;
        if (esSeccion(linea, &nombre)) {
            dentro = nombre.compare(seccion, Qt::CaseInsensitive) == 0;
        } else if (dentro && esClave(linea, &k, &v) && k.compare(clave, Qt::CaseInsensitive) == 0) {
            // The profile API hands back at most 255 characters.
            return sinComillas(v.trimmed()).left(255);
        }
    }
    return {};
}

bool escribirIni(const QString& seccion, const QString& clave, const QString& valor, const QString& archivo) {
    QStringList lineas;
    bool utf8 = false, marca = false;
    {
        QFile f(archivo);
        if (f.open(QIODevice::ReadOnly)) lineas = lineasIni(f.readAll(), &utf8, &marca);
    }
    if (!lineas.isEmpty() && lineas.last().isEmpty()) lineas.removeLast();
    int inicioSeccion = -1, finSeccion = -1, lineaClave = -1;
    for (int i = 0; i < lineas.size(); ++i) {
        QString nombre, k, v;
        if (esSeccion(lineas[i], &nombre)) {
            if (inicioSeccion >= 0 && finSeccion < 0) finSeccion = i;
            if (inicioSeccion < 0 && nombre.compare(seccion, Qt::CaseInsensitive) == 0) inicioSeccion = i;
        } else if (inicioSeccion >= 0 && finSeccion < 0 && lineaClave < 0 && esClave(lineas[i], &k, &v) &&
                   k.compare(clave, Qt::CaseInsensitive) == 0) {
            lineaClave = i;
        }
    }
    const QString nueva = clave + u'=' + valor;
    if (lineaClave >= 0) {
        lineas[lineaClave] = nueva;
    } else if (inicioSeccion >= 0) {
        int pos = finSeccion < 0 ? lineas.size() : finSeccion;
        // Keep the new key next to the section's last assignment, before blank separator lines.
        while (pos - 1 > inicioSeccion && lineas[pos - 1].trimmed().isEmpty())
            --pos;
        lineas.insert(pos, nueva);
    } else {
        lineas << (u'[' + seccion + u']') << nueva;
    }
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QString texto = lineas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    f.write(utf8 ? (marca ? kMarcaUtf8 : QByteArray()) + texto.toUtf8() : textoWin(texto));
    return f.commit();
}

} // namespace kvt
