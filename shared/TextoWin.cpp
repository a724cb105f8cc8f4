#include "TextoWin.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <cstdio>

namespace kvt {

namespace {
// Code points of bytes 0x80..0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char16_t kAlto[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

namespace {
// Appends the text's bytes to `out`, which already has room for them.
void anexarWin1252(QByteArray& out, QStringView texto) {
    const qsizetype inicio = out.size();
    out.resize(inicio + texto.size());
    char* d = out.data() + inicio;
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *d++ = char(u);
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i)
            if (kAlto[i] == u && u != 0) b = char(0x80 + i);
        *d++ = b;
    }
}
} // namespace

QByteArray aWin1252(const QString& texto) {
    QByteArray out;
    anexarWin1252(out, texto);
    return out;
}

QString desdeWin1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b <= 0x9F)
            out.append(kAlto[b - 0x80] ? QChar(kAlto[b - 0x80]) : QChar(b));
        else
            out.append(QChar(b));
    }
    return out;
}

namespace {
QStringList partirLineas(QString t) {
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QStringList l = t.split(u'\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}
} // namespace

QStringList leerLineasWin(const QByteArray& bytes) {
    return partirLineas(desdeWin1252(bytes));
}

QString desdeUtf8oWin1252(const QByteArray& bytes) {
    static const QByteArray marca("\xEF\xBB\xBF");
    if (bytes.startsWith(marca)) return QString::fromUtf8(bytes.mid(marca.size()));
    // Windows-1252 text with any accented letter is almost never valid UTF-8 ("Ñ" alone is the byte
    // 0xD1, which UTF-8 only allows before a continuation byte), and plain ASCII reads the same
    // either way.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString t = utf8(bytes);
    return utf8.hasError() ? desdeWin1252(bytes) : t;
}

QStringList leerLineasUtf8oWin(const QByteArray& bytes) {
    return partirLineas(desdeUtf8oWin1252(bytes));
}

bool escribirArchivoWin(const QString& ruta, const QStringList& lineas, bool alDisco) {
    // One buffer and one write: a report of thousands of lines is a few megabytes at most.
    qsizetype total = 0;
    for (const QString& l : lineas)
        total += l.size() + 2;
    QByteArray datos;
    datos.reserve(total);
    for (const QString& l : lineas) {
        anexarWin1252(datos, l);
        datos.append("\r\n", 2);
    }
    if (alDisco) {
        QSaveFile f(ruta);
        return f.open(QIODevice::WriteOnly) && f.write(datos) == datos.size() && f.commit();
    }
    QTemporaryFile f(ruta + QStringLiteral(".XXXXXX"));
    if (!f.open() || f.write(datos) != datos.size() || !f.flush()) return false;
    // The permissions a replaced file had, or those of a new file (a temporary one is private).
    f.setPermissions(QFile::exists(ruta)
                         ? QFile::permissions(ruta)
                         : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                               QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // rename() puts the new file in place of the old one in one step.
    if (::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(ruta).constData()) != 0)
        return false;
    f.setAutoRemove(false);
    return true;
}

bool leerArchivoWin(const QString& ruta, QStringList* lineas) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return false;
    *lineas = leerLineasWin(f.readAll());
    return true;
}

} // namespace kvt
