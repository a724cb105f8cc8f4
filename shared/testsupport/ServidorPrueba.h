#pragma once
// The PostgreSQL server of the tests: a throw-away cluster on a Unix socket (scripts/servidor-prueba.sh).
// ctest starts one for the whole run and names its folder in $KVT_PG_CARPETA; a test binary run by
// hand starts its own on first use and stops it when it exits. Each test gets a new, empty database.
#include "Motor.h"

#include <QString>
#include <ostream>

namespace kvt {

class ServidorPrueba {
public:
    // The running server, or nullptr when it cannot run here (why in *motivo).
    static ServidorPrueba* compartido(QString* motivo = nullptr);

    // A new empty database on the server; the user connects without a password over the socket.
    DatosServidor nuevaBase();
    void borrarBase(const DatosServidor& d);

    QString carpeta() const { return carpeta_; }

private:
    QString carpeta_;
    bool propio_ = false;
    friend struct ServidorPropio;
};

// A new database on the test server for one test, dropped when it ends; when there is none,
// sinServidor says why (the test skips; a server that runs but refuses the database fails it).
struct BasePrueba {
    BasePrueba();
    ~BasePrueba();
    BasePrueba(const BasePrueba&) = delete;
    BasePrueba& operator=(const BasePrueba&) = delete;
    DatosServidor datos;
    QString sinServidor;
};

// The engines a database-facing test runs against (a test parameter).
inline const Motor kMotores[] = {Motor::SQLite, Motor::PostgreSQL};
const char* nombreMotor(Motor m);
inline void PrintTo(Motor m, std::ostream* os) {
    *os << nombreMotor(m);
}

} // namespace kvt
