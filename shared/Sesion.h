#pragma once
// Process-wide values of one program run. main() creates one Sesion and hands it by reference to the
// dialogs and routines that read or set these values; there are no hidden globals.
#include "BaseDatos.h"
#include "Mensajes.h"
#include "Reloj.h"

#include <QString>

namespace kvt {

struct Sesion {
    // From the INI file.
    QString RutaSistema;   // family base folder, ends with "/"
    QString RutaTemporal;  // RutaSistema + "TMP/"
    QString RutaBaseDatos; // DBPath + DBName
    QString RutaReportes;  // RutaSistema + "RPT"
    QString RutaMenu;      // RutaSistema + SysMenu, kept for the family
    QString SysVersion;
    QString UsuarioSistema;
    QString ArchivoAyuda; // help file of the program
    DatosServidor Servidor; // the server, when the family database lives on one

    kvt::BaseDatos BaseDatos;

    // rw4817
    QString NumeroFormulario = QStringLiteral("4817");
    int EjercicioNoDomiciliado = 2015;
    int ModoAccion = 0; // 0 new, 1 modify or show, 2 printing, 3 delete, 4 export
    bool EsEnviada = false;
    QString CorrelEnviada, NumeroOrden, NumeroControl;
    QString ModoPredio; // "0" new, "1" modify
    QString EjercicioActual, TipoCambioEjercicio;
    bool HayInconsistencias = false;
    int TipoDocActual = 0;
    QString NumDocActual, NombreActual, CodigoReporte, ArchivoReporte;
    int TotalPaginas = 0;
    bool RangoActivo = false;
    int PaginaDesde = 0, PaginaHasta = 0;

    // KVTRegDe
    int ModoRegistro = 0;
    bool PrimeraVez = true;

    // Services; main() may replace them, tests always do.
    Mensajes* mensajes = &Mensajes::produccion();
    const Reloj* reloj = &Reloj::sistema();

    Mensajes& msg() const { return *mensajes; }
    QDate hoy() const { return reloj->hoy(); }
};

} // namespace kvt
