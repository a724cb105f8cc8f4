#include "TextoWin.h"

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
    EXPECT_EQ(f.readAll(), QByteArray("Declaraci\xF3n \x80\r\nB\r\n"));
    QStringList lineas;
    ASSERT_TRUE(leerArchivoWin(ruta, &lineas));
    EXPECT_EQ(lineas, (QStringList{QString::fromUtf8("Declaración €"), "B"}));
    EXPECT_EQ(aWin1252(QString::fromUtf8("漢")), "?");
    EXPECT_EQ(leerLineasWin("a\nb\rc\r\n"), (QStringList{"a", "b", "c"}));
}
