#pragma once
// A throw-away family for tests: a temporary family folder (TMP/, RPT/, 4817/), the INI file in a
// temporary Windows folder ($KVT_WINDIR), a family database with the family tables, and a session
// read from that INI with the database open, a message recorder and a fixed clock.
#include "ImprimirQt.h"
#include "Mensajes.h"
#include "Reloj.h"
#include "ServidorPrueba.h"
#include "Sesion.h"

#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>

namespace kvt {

// Path of a built program (build/bin/): $KVT_BIN when set, else beside the test binaries' folder.
QString programaPrueba(const QString& nombre);

class FamiliaPrueba {
public:
    // `abrir` false leaves the session unread and the database closed. With Motor::PostgreSQL the
    // family database is a new database on the test server, named in the INI; when no server can
    // run here sinServidor() says why and the test must skip (KVT_SALTAR_SIN_SERVIDOR).
    explicit FamiliaPrueba(bool abrir = true, Motor motor = Motor::SQLite);
    ~FamiliaPrueba();

    Motor motor() const { return motor_; }
    const QString& sinServidor() const { return sinServidor_; }
    const DatosServidor& servidor() const { return servidor_; }
    // Opens another connection to the family database, wherever it lives.
    ErrorMotor conectar(BaseDatos& bd, int esperaMs = 2000) const;

    QString carpeta() const;  // family folder, ends with "/"
    QString rutaBase() const; // database file
    QString carpetaWindows() const;
    void ini(const QString& clave, const QString& valor);

    // Seeds the reference rows of the family's base installation (document types, geography,
    // countries, tax units up to last year, catalogue of tables, message texts ...).
    void referencias();
    // Adds a PARAM row.
    void parametro(const QString& numero, const QString& argumento, const QString& funcion, int correl = 0);
    // Runs a statement and fails the test on error.
    void sql(const QString& sentencia, const QVariantList& valores = {});
    int contar(const QString& tabla, const QString& condicion = {}, const QVariantList& valores = {});
    // Makes the engine refuse every row inserted into `tabla` for which `condicion` (over NEW.column)
    // holds, with an English engine text, as a full disk or a broken file would.
    void rechazarInserciones(const QString& tabla, const QString& condicion = QStringLiteral("1 = 1"));

    QTemporaryDir dir;
    MensajesGrabados mensajes;
    RelojFijo reloj{QDate(2025, 6, 15)};
    Sesion sesion;

private:
    QByteArray windirAnterior_;
    Motor motor_;
    QString sinServidor_;
    DatosServidor servidor_;
    std::optional<BasePrueba> base_; // dropped after the session closed its connection
};

#define KVT_SALTAR_SIN_SERVIDOR(f)                                                                   \
    if (!(f).sinServidor().isEmpty()) GTEST_SKIP() << (f).sinServidor().toStdString()

// The fixture of a database-facing test: its family lives on each engine in turn. A suite derives
// its own class from it and names that class in KVT_EN_MOTORES.
class FamiliaMotores : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override { KVT_SALTAR_SIN_SERVIDOR(f); }
    FamiliaPrueba f{true, GetParam()};
};

// The engine of a test parameter: the engine itself, or the first of an (engine, case) pair.
inline Motor motorDe(Motor m) {
    return m;
}
template <class T>
Motor motorDe(const std::tuple<Motor, T>& p) {
    return std::get<0>(p);
}

#define KVT_EN_MOTORES(Suite)                                                                         \
    INSTANTIATE_TEST_SUITE_P(Motores, Suite, ::testing::ValuesIn(::kvt::kMotores),                    \
                             [](const auto& i) { return std::string(::kvt::nombreMotor(i.param)); })

} // namespace kvt
