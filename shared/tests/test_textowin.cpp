/*
 * Tests the Windows text helpers. Writing turns text into Windows-1252 with CRLF endings and
 * replaces the whole file, keeping its permissions and leaving no other file behind. Reading
 * splits on any line ending and accepts UTF-8, with or without its mark, or Windows-1252.
 */
#include "TextoWin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvt;

TEST(TextoWin, Win1252ConCrLf) {
    QTemporaryDir d;
    const QString ruta = d.path() + "/a.txt";
    ASSERT_TRUE(escribirArchivoWin(ruta, {QString::fromUtf8("Declaración €"), "B"}));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each accented letter and the euro sign become one byte each, and every line ends with CRLF,
    // the last one too.
    EXPECT_EQ(f.readAll(), QByteArray("Declaraci\xF3n \x80\r\nB\r\n"));
    QStringList lineas;
    ASSERT_TRUE(leerArchivoWin(ruta, &lineas));
    EXPECT_EQ(lineas, (QStringList{QString::fromUtf8("Declaración €"), "B"}));
    // A character with no Windows-1252 form is written as "?".
    EXPECT_EQ(aWin1252(QString::fromUtf8("漢")), "?");
    // LF, CR and CRLF each end a line, and no empty line is added at the end.
    EXPECT_EQ(leerLineasWin("a\nb\rc\r\n"), (QStringList{"a", "b", "c"}));
}

// Both ways of writing replace the whole file, keep the permissions it had, and leave nothing
// else in the folder.
TEST(TextoWin, ReemplazaElArchivoEnteroConOSinEsperarAlDisco) {
    for (bool alDisco : {true, false}) {
        SCOPED_TRACE(alDisco);
        QTemporaryDir d;
        const QString ruta = d.path() + "/a.txt";
        ASSERT_TRUE(escribirArchivoWin(ruta, {"uno", "dos", "tres"}, alDisco));
        const auto permisos = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser |
                              QFile::ReadGroup | QFile::WriteGroup;
        ASSERT_TRUE(QFile::setPermissions(ruta, permisos));
        ASSERT_TRUE(escribirArchivoWin(ruta, {"B"}, alDisco));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("B\r\n"));
        EXPECT_EQ(QFile::permissions(ruta), permisos);
        // Only a.txt remains, so no temporary or backup file is left behind.
        EXPECT_EQ(QDir(d.path()).entryList(QDir::Files), QStringList{"a.txt"});
        // Unlike escribirIni, this does not create missing folders: the write fails.
        EXPECT_FALSE(escribirArchivoWin(d.path() + "/no/hay/b.txt", {"B"}, alDisco));
    }
}

// A text from another program: UTF-8 with or without its mark, or the family's Windows-1252.
TEST(TextoWin, Utf8oWin1252SegunLoQueTraiga) {
    const QString esperado = QString::fromUtf8("ÑANDÚ €");
    const struct {
        const char* nombre;
        QByteArray bytes;
    } casos[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + esperado.toUtf8()},
        {"UTF-8 without a mark", esperado.toUtf8()},
        {"Windows-1252", aWin1252(esperado)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(desdeUtf8oWin1252(c.bytes), esperado);
        EXPECT_EQ(leerLineasUtf8oWin(c.bytes + "\r\nB\r\n"), (QStringList{esperado, "B"}));
    }
    // Plain ASCII reads the same under either encoding.
    EXPECT_EQ(desdeUtf8oWin1252("ABC"), QStringLiteral("ABC"));
}
