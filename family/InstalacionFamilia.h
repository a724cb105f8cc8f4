#pragma once
// The family's base installation (kvtbase): the family folder, the INI file and the family
// database with its tables, reference rows and the installing user.
#include "BaseDatos.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class QTextStream;

namespace kvt {

inline const QString kNombreBaseFamilia = QStringLiteral("ZENTAKVT.MDB");

// Creates every family table, seeds the reference rows (tax units up to `ultimoAnioUit`) and adds
// the CLAVES row of `usuario` with type `tipo`, in one database already created and empty.
ErrorMotor prepararBaseFamilia(BaseDatos& bd, const QString& usuario, const QString& tipo, int ultimoAnioUit);

struct OpcionesInstalacion {
    QString carpeta; // the family folder; a relative path is taken from the current one
    QString usuario; // empty: the login name
    QString tipo = QStringLiteral("0");
    bool reemplazar = false;
    QString carpetaWindows; // folder of RW000.INI; empty: $KVT_WINDIR, else ~/.config/kvt
    // With driver QPSQL the family database is this database on a server (it must exist). Empty,
    // it gets the family tables and reference rows; one that has them already is joined, and only
    // the user is added. The family folder is made on this computer as always.
    DatosServidor servidor;
    QDateTime ahora = QDateTime::currentDateTime(); // tax units up to last year, the old copy's name
};

struct ResultadoInstalacion {
    bool ok = false;
    QString error;         // what went wrong, for the user
    QStringList hechos;    // what was made, a line each
    QString copiaAnterior; // the old database kept under its dated name, when one was replaced
};

ResultadoInstalacion instalarFamilia(const OpcionesInstalacion& o);

// The login name of the user running the program.
QString nombreLogin();

// The command line "instalar CARPETA [--usuario NOMBRE] [--tipo T] [--reemplazar] [--servidor HOST
// [--puerto N] [--usuario-bd NOMBRE] [--base NOMBRE]]", or "migrar-servidor ARCHIVO --servidor HOST
// [--puerto N] [--usuario-bd NOMBRE] [--base NOMBRE]" (migrarAServidor), arguments without the
// program name. Returns the exit code: 0 done, 1 refused or failed, 2 bad usage.
int ejecutarKvtbase(const QStringList& argumentos, QTextStream& salida, QTextStream& errores,
                    const QDateTime& ahora = QDateTime::currentDateTime());

} // namespace kvt
