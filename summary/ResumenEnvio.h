#pragma once
// 4817REP: the send summary of one declaration, written when the launcher sends it. A report file
// registered under "PRE001", a plain-text summary named after form, period, code and control number
// in the report folder, and its copies (".txt" beside it, ".TXT" in the work folder).
#include "InstanciaUnica.h"
#include "Sesion.h"

#include <QString>
#include <QStringList>

namespace kvt {

// The command line by its fixed positions (1-based): 1-2 document type, 3-17 document number,
// 18-21 form, 22-27 period (year and month, "00" for a yearly declaration), 28 a one-character
// code, 29-36 control number. Fields are kept as written.
struct LineaComandoResumen {
    QString tipoDoc, numDoc, formulario, periodo, codigo, control;

    int tipo() const;           // the document type as a whole number
    QString numero() const;     // the document number trimmed, as the queries use it
    QString nombreBase() const; // form & period & code & control: the plain-text summary's name
};

// The arguments after the program name are joined by one blank and cut by position.
LineaComandoResumen CortarLineaComando(const QStringList& argumentos);

// "2004" for "200400", the period itself otherwise.
QString PeriodoConsulta(const QString& periodo);
// "2004" for "200400", "05/2004" for "200405".
QString PeriodoMostrado(const QString& periodo);

// The message refusing a command line whose form, period, code or control number could lead a file
// name out of its folder (a folder separator or "..") or holds a control character (a line end),
// or that is cut short of its 36 characters;
// "" when the line is safe.
QString CampoFueraDeCarpeta(const LineaComandoResumen& lc);

// The outcome of one run, for the program's exit status.
enum class ResultadoResumen { Hecho, YaEnEjecucion, SinBaseDatos, LineaInvalida, SinResumen, CopiaFallida };

// Writes the report file, the plain-text summary and its copies for an open database and read
// configuration. A step that fails while writing the summaries is skipped silently; a missing
// plain-text summary or a failed copy is reported.
ResultadoResumen GenerarResumenEnvio(Sesion& s, const LineaComandoResumen& lc);

// The whole program: single copy, configuration, database, command line, summary.
ResultadoResumen Ejecutar4817REP(Sesion& s, InstanciaUnica& instancia, const QStringList& argumentos);

} // namespace kvt
