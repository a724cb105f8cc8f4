#pragma once
// act4817: installs or refreshes form 4817's share of the family database. Safe to run again:
// parameter rows and sending rows are updated in place, existing tables keep their rows.
#include "Ini.h"
#include "Sesion.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

namespace kvt {

// The outcome, which is also the program's exit code.
enum class ResultadoAct4817 {
    Completa = 0,     // every step done without a reported problem
    Interrumpida = 1, // ended before touching the database: no SysPath, or the database did not open
    ConProblemas = 2, // every step ran, but a statement failed or a line of envpre.txt was skipped
};

// Runs the whole installation: reads SysPath and DBName from the INI file `archivoIni`, opens
// SysPath + DBName in `s.BaseDatos` (waiting up to `esperaMs` for a lock), seeds the parameter
// rows, registers the reports and the sending description (SysPath + "tmp/envpre.txt"), creates the
// missing module tables in one transaction, marks the unrecorded 2003/2004 declarations as
// inconsistent and closes the database. Every message goes through s.msg().
ResultadoAct4817 InstalarModulo(Sesion& s, const QString& archivoIni = rutaIni(), int esperaMs = kEsperaBloqueo);

// One line of "envpre.txt": 13 fields, each followed by "|"; field 1 is not used.
struct LineaEnvio {
    QString tablaO, tablaD, tablaExt; // fields 2 to 4, trimmed
    QVariantList numeros;             // fields 5 to 13, whole numbers as qint64, others as double
};

// The range of the numeric fields: the sending columns hold whole numbers of 32 bits on either engine.
inline constexpr double kMinimoNumeroEnvio = -2147483648.0;
inline constexpr double kMaximoNumeroEnvio = 2147483647.0;

// The fields of one line, or nothing with the reason (a Spanish phrase) in *motivo: fewer than 13
// fields, a numeric field that is not a plain decimal number within the range, or one of fields 5
// to 7 that is not a whole number from 0 to 255.
std::optional<LineaEnvio> LeerLineaEnvio(const QString& linea, QString* motivo);

struct LineaEnvpre {
    int numero = 0;                  // 1-based
    std::optional<LineaEnvio> linea; // nothing when the line cannot be used
    QString motivo;                  // why
};
// The lines of the file up to the first one that is empty after trimming.
std::vector<LineaEnvpre> LeerEnvpre(const QStringList& lineas);

} // namespace kvt
