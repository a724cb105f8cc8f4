/*
 * Tests leerIni and escribirIni against files written byte by byte. Reading looks only inside the
 * named section, trims blanks around the value and matches key names without regard to case. A
 * missing key or a missing file reads as an empty string. Writing rewrites an existing key or adds
 * a new one to its section, and leaves every other line and line ending as it was. The
 * parameterised suite feeds files as other programs leave them and checks that each reads as its
 * writer meant and still reads the same after a write.
 */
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
    // The file puts a SysPath in another section first, blanks around "=" and the value, a
    // lowercase key name, and a blank line before the last section, so each read below exercises
    // one of these.
    f.write(
        "; otros programas\r\n[Otro]\r\nSysPath=X\r\n[Options]\r\nSysPath =  /kvt/  \r\nsysuser=ANA\r\n\r\n"
        "[Ultimo]\r\nK=V\r\n");
    f.close();

    // The SysPath=X under [Otro] is never returned, and the blanks around "/kvt/" are trimmed.
    EXPECT_EQ(leerIni("Options", "SysPath", ruta), "/kvt/");
    // The file spells the key "sysuser", so this checks that key names match without regard to
    // case.
    EXPECT_EQ(leerIni("Options", "SysUser", ruta), "ANA");
    EXPECT_EQ(leerIni("Options", "DBName", ruta), "");
    EXPECT_EQ(leerIni("Options", "SysPath", d.path() + "/no.ini"), "");

    ASSERT_TRUE(escribirIni("Options", "SystemDB", "/kvt/RW000.MDW", ruta));
    ASSERT_TRUE(escribirIni("Options", "SysUser", "LUIS", ruta));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The existing line is rewritten with the caller's spelling of the key. The new key goes after
    // the section's last key and before its blank line. All other bytes, CRLF endings included,
    // stay as they were.
    EXPECT_EQ(f.readAll(),
              QByteArray("; otros programas\r\n[Otro]\r\nSysPath=X\r\n[Options]\r\nSysPath =  /kvt/  \r\n"
                         "SysUser=LUIS\r\nSystemDB=/kvt/RW000.MDW\r\n\r\n[Ultimo]\r\nK=V\r\n"));

    const QString nuevo = d.path() + "/sub/NUEVO.INI";
    // The folder "sub" does not exist yet, so this write must create it.
    ASSERT_TRUE(escribirIni("Options", "SysUser", "ANA", nuevo));
    EXPECT_EQ(leerIni("Options", "SysUser", nuevo), "ANA");
}

// Files as other programs and editors leave them.
struct CasoIniAjeno {
    const char* nombre;
    QByteArray contenido;
    const char* sysPath;
    const char* sysUser;
};

class IniAjeno : public ::testing::TestWithParam<CasoIniAjeno> {};

TEST_P(IniAjeno, SeLeeComoLoQuisoQuienLoEscribio) {
    QTemporaryDir d;
    const QString ruta = d.path() + "/RW000.INI";
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(GetParam().contenido);
    f.close();

    EXPECT_EQ(leerIni("Options", "SysPath", ruta), QString::fromUtf8(GetParam().sysPath));
    EXPECT_EQ(leerIni("Options", "SysUser", ruta), QString::fromUtf8(GetParam().sysUser));

    // Writing a key keeps one section and everything that was there.
    ASSERT_TRUE(escribirIni("Options", "SystemDB", "/kvt/RW000.MDW", ruta));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray escrito = f.readAll();
    f.close();
    // A write must not start a second [Options] section, even when the file has a mark or quoted
    // values.
    EXPECT_EQ(escrito.count("[Options]"), 1) << escrito.constData();
    // The UTF-8 mark is kept only when the file had it.
    EXPECT_EQ(escrito.startsWith("\xEF\xBB\xBF"), GetParam().contenido.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(leerIni("Options", "SystemDB", ruta), "/kvt/RW000.MDW");
    EXPECT_EQ(leerIni("Options", "SysPath", ruta), QString::fromUtf8(GetParam().sysPath));
    EXPECT_EQ(leerIni("Options", "SysUser", ruta), QString::fromUtf8(GetParam().sysUser));
}

// An unmatched quote stays part of the value. A byte that is not valid UTF-8 makes the whole file
// read as Windows-1252, so its text comes back as the matching UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Casos, IniAjeno,
    ::testing::Values(
        CasoIniAjeno{"MarcaUtf8", QByteArray("\xEF\xBB\xBF[Options]\r\nSysPath=/kvt/\r\nSysUser=ANA\r\n"), "/kvt/",
                     "ANA"},
        CasoIniAjeno{"MarcaUtf8ConAcentos",
                     QByteArray("\xEF\xBB\xBF[Options]\nSysPath=/home/jos\xC3\xA9/kvt/\nSysUser=NU\xC3\x91"
                                "EZ\n"),
                     "/home/jos\xC3\xA9/kvt/", "NU\xC3\x91"
                                               "EZ"},
        CasoIniAjeno{"Utf8SinMarca", QByteArray("[Options]\nSysPath=/home/jos\xC3\xA9/\nSysUser=ANA\n"),
                     "/home/jos\xC3\xA9/", "ANA"},
        CasoIniAjeno{"ComillasDobles", QByteArray("[Options]\r\nSysPath=\"/kvt/con blancos/\"\r\nSysUser= \"ANA\" \r\n"),
                     "/kvt/con blancos/", "ANA"},
        CasoIniAjeno{"ComillasSimples", QByteArray("[Options]\r\nSysPath='/kvt/'\r\nSysUser=ANA\r\n"), "/kvt/", "ANA"},
        CasoIniAjeno{"ComillaSinPareja", QByteArray("[Options]\r\nSysPath=\"/kvt/\r\nSysUser=O'\r\n"), "\"/kvt/",
                     "O'"},
        CasoIniAjeno{"Windows1252SinMarca", QByteArray("[Options]\r\nSysPath=/kvt/\r\nSysUser=NU\xD1"
                                                       "EZ\r\n"),
                     "/kvt/", "NU\xC3\x91"
                              "EZ"}),
    [](const auto& i) { return std::string(i.param.nombre); });
