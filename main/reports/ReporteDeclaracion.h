#pragma once
// The declaration report: the printable copy of one registered or sent declaration of form 4817,
// laid out for landscape paper and written as a report file.
#include "ArchivoReporte.h"
#include "BaseDatos.h"

#include <QString>

namespace kvt {

struct Sesion;
class Progreso;

// The header values of the declaration being printed.
struct CasillasReporte {
    QString tipoDeclarante;     // ind_tip_decl
    QString condicionDomicilio; // ind_domic
    QString representante;      // ind_represent, trimmed
    int numeroPredios = 0;      // num_pred_decl
    QString tipoDocConyuge, docConyuge;
    QString apePatConyuge, apeMatConyuge, nombresConyuge;
    QString fechaNacConyuge; // "dd/mm/yyyy"
};

// Reads the header values of the declaration the session points at (TipoDocActual, NumDocActual,
// EjercicioActual, NumeroFormulario; CorrelEnviada and the history tables when EsEnviada).
CasillasReporte CargarCasillas(Sesion& s, ErrorMotor* error = nullptr);

// "0101" -> "02,04": the positions (two digits) of the flags set in the trimmed text.
QString ListaUsos(const QString& marcas);

// The page forecast written in the file and in every page header.
int PronosticoPaginas(int numeroPredios, const QString& tipoDeclarante);

struct ReporteGenerado {
    EscritorReporte escritor;
    int totalPaginas = 1;
    ErrorMotor error; // the database failure that cut the report short, if any
};

// The report of the declaration the session points at, from the database rows. On a database
// failure the lines written so far are kept and `error` tells.
// `progreso` (when given) advances one step per property.
ReporteGenerado ArmarReporteDeclaracion(Sesion& s, const CasillasReporte& casillas, Progreso* progreso = nullptr);

// Writes the report file s.ArchivoReporte (a bare name inside the report folder) and sets
// s.TotalPaginas; failures are told to the user (title "Impresión"). False when nothing complete
// was written. A long report shows its progress.
bool GeneraReporte(Sesion& s, const CasillasReporte& casillas);

} // namespace kvt
