#include "Ini.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kvt;

TEST(Ini, LeeRecortadoYEscribeSinTocarLoDemas) {
    QTemporaryDir d;
    const QString ruta = d.path() + "/RW000.INI";
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        "; otros programas\r\n[Otro]\r\nSysPath=X\r\n[Options]\r\nSysPath =  /kvt/  \r\nsysuser=ANA\r\n\r\n"
        "[Ultimo]\r\nK=V\r\n");
    f.close();

    EXPECT_EQ(leerIni("Options", "SysPath", ruta), "/kvt/");
    EXPECT_EQ(leerIni("Options", "SysUser", ruta), "ANA");
    EXPECT_EQ(leerIni("Options", "DBName", ruta), "");
    EXPECT_EQ(leerIni("Options", "SysPath", d.path() + "/no.ini"), "");

    ASSERT_TRUE(escribirIni("Options", "SystemDB", "/kvt/RW000.MDW", ruta));
    ASSERT_TRUE(escribirIni("Options", "SysUser", "LUIS", ruta));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(),
              QByteArray("; otros programas\r\n[Otro]\r\nSysPath=X\r\n[Options]\r\nSysPath =  /kvt/  \r\n"
                         "SysUser=LUIS\r\nSystemDB=/kvt/RW000.MDW\r\n\r\n[Ultimo]\r\nK=V\r\n"));

    const QString nuevo = d.path() + "/sub/NUEVO.INI";
    ASSERT_TRUE(escribirIni("Options", "SysUser", "ANA", nuevo));
    EXPECT_EQ(leerIni("Options", "SysUser", nuevo), "ANA");
}
