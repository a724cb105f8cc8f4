#pragma once
// Moving an office to the server: an existing SQLite family database copied into an empty
// PostgreSQL database, all or nothing.
#include "BaseDatos.h"

#include <QString>
#include <QStringList>

namespace kvt {

struct ResultadoMigracionServidor {
    bool ok = false;
    QString error;      // what went wrong, for the user
    QStringList hechos; // one line per table copied: its name and its row count
};

// Copies every table of the file `origen` with its rows into the database `destino` on the server,
// which must have no tables yet. The family's and the module's tables get their own definitions for
// the server; a table of another module gets its columns with the type of their declared affinity.
// One transaction: the row counts of every table are compared before it commits, and any failure
// leaves the server's database empty.
ResultadoMigracionServidor migrarAServidor(const QString& origen, const DatosServidor& destino);

} // namespace kvt
