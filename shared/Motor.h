#pragma once
// Everything that differs between the two engines the family database can live on: SQLite (one
// file, one computer; the default) and a PostgreSQL server (an office with several workstations).
// The rest of the code writes SQL both engines understand and asks here for the few pieces that
// differ: the driver and its connection, the start of a write transaction, the column rules of
// the tables, the form of bound values and the meaning of the engine's error numbers.
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlError;

namespace kvt {

enum class Motor { SQLite, PostgreSQL };

struct ErrorMotor;

// Where the server is, from RW000.INI [Options]: DBDriver=QPSQL, DBHost (a host name, or the folder
// of the server's Unix socket when it starts with "/"), DBPort, DBUser and DBName (the database on
// the server). The password is never kept in the INI: the client library reads it from
// PGPASSWORD, the file PGPASSFILE names, or ~/.pgpass.
struct DatosServidor {
    QString driver; // "" or "QSQLITE": the SQLite file; "QPSQL": the server below
    QString host;
    int puerto = 5432;
    QString usuario;
    QString base;

    bool enServidor() const;
    // "host:port/base", for messages and traces (never a password).
    QString descripcion() const;
};

// The [Options] keys of the INI at `archivo` (the family's RW000.INI by default).
DatosServidor leerDatosServidor(const QString& archivo = {});

// Column rules, written so that a value the old engine refused is refused by either engine.
// Integers within [desde, hasta]; texts of at most `ancho` characters (at least one when
// `noVacio`); dates as ISO text ("yyyy-MM-dd", optionally followed by a time).
enum class TipoColumna { Byte, Integer, Texto, Fecha };
QString tipoColumna(Motor m, TipoColumna t);
QString condicionEntero(Motor m, const QString& columna, int desde, int hasta);
QString condicionFecha(Motor m, const QString& columna);

// The statement that lists a table's columns in their order as (name, declared type), the table's
// name bound as its one value; and whether a declared type is a text type (SQLite's rule: a type
// naming CHAR, CLOB or TEXT; on the server the character types).
QString consultaTiposColumnas(Motor m);
bool tipoTexto(Motor m, const QString& declarado);

// Upserts need nothing here: both engines take INSERT ... ON CONFLICT (key) DO NOTHING and
// DO UPDATE SET c = excluded.c; write those rather than SQLite's INSERT OR IGNORE / OR REPLACE.

// The statements that open a write transaction. Writers take turns: on SQLite the write lock of
// BEGIN IMMEDIATE, on the server one lock of the family database held until COMMIT or ROLLBACK, so
// a transaction that reads a number and writes the next one never races another workstation.
QStringList inicioTransaccion(Motor m);

// A bound value in the form the engine stores as SQLite does: dates and times as ISO text, booleans
// as 0/1, fractional numbers as text the column's own type must accept (the server would otherwise
// round 2.5 into an integer column instead of refusing it).
QVariant valorParaMotor(Motor m, const QVariant& v);

// The engine's error with the family's numbers (see ErrorMotor).
ErrorMotor traducirErrorMotor(Motor m, const QSqlError& e);

} // namespace kvt
