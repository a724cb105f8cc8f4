#pragma once
// The nine tables of form 4817, defined once. The installer creates them from here, the tests build
// their databases from here, and the programs that copy rows by position or compute a row's control
// value take the column order and the key-column count from here.
//
// The engine keeps the old engine's limits: a Byte or Integer outside its range, a text longer than
// its width, or a date that is not an ISO date ("yyyy-MM-dd", optionally followed by a time) is
// refused. Columns after the key, except cnumero, are optional: dates and numbers accept Null, texts
// the empty string. Key columns are required and their texts are never empty; cnumero may be Null
// but never empty.
#include "BaseDatos.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace kvt {

struct ColumnaModulo {
    QString nombre;
    TipoColumna tipo;
    int ancho = 0; // characters, for Texto
};

struct TablaModulo {
    QString nombre;
    QString restriccion; // name of the primary key constraint
    std::vector<ColumnaModulo> columnas;
    // The leading columns that form the primary key; also the count CodigoControl treats as key.
    int columnasClave = 0;

    QStringList nombresColumnas() const;
    int indice(const QString& columna) const; // case-insensitive; -1 when absent
    bool tieneControl() const;                // ends with cnumero
    // CREATE TABLE with the columns, their checks and the named primary key.
    QString sentenciaCrear(Motor motor = Motor::SQLite) const;
};

// Creation order: F4817CAB, HF4817CAB, F4817COMP, HF4817COMP, F4817DET, HF4817DET, TMPF4817DET,
// F4817NODOM, HF4817NODOM.
const std::vector<TablaModulo>& tablasModulo();
// The definition of a module table, name matched case-insensitively; nullptr for other tables.
const TablaModulo* tablaModulo(const QString& nombre);

// Creates, in one transaction, every module table the database does not have yet (tests and tools;
// the installer has its own messages).
ErrorMotor crearTablasModulo(BaseDatos& bd);

// The control value (cnumero) of a row of the table given by its values in column order, the last
// being cnumero itself. Dates read back from the database as ISO text enter as dates, so a row
// read back gives the value it was written with.
QString controlFila(const TablaModulo& tabla, const QVariantList& valores);
QString controlFila(const TablaModulo& tabla, const QSqlRecord& fila);

} // namespace kvt
