// kvt_carga: another program of the family working on the family database, for the tests of several
// programs at once and of programs killed halfway. It reads the family from RW000.INI
// ($KVT_WINDIR) as the programs do, and works as the programs' own code does, a transaction each:
//
//   kvt_carga grabar RUC PARAR          saves the 2014 declaration of RUC (document type 6) again
//                                       and again, with 1 and 3 properties in turn
//   kvt_carga importar RUC ZIP ZIP PARAR imports the two packages of RUC's 2014 declaration in turn
//   kvt_carga copiar RUC PARAR          copies RUC's 2014 declaration to 2015, then deletes the copy,
//                                       again and again
//   kvt_carga migrar RUC8 RUC11         moves the declarant RUC8 to RUC11, once
//
// The loops run until the file PARAR exists. "listo" is printed once the first piece of work is
// stored, and at the end "grabaciones N fallos M"; every failure is told on standard error.
#include "Configuracion.h"
#include "Copia.h"
#include "../main/declaration/tests/GrabacionPrueba.h"
#include "Importar.h"
#include "kvt_carga.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <functional>

using namespace kvt;

namespace {

const QString kAnio = QStringLiteral("2014");

} // namespace

void contar(const ErrorMotor& e) {
    std::fprintf(stderr, "kvt_carga: %d %s %s\n", e.numero, qPrintable(e.descripcion), qPrintable(e.motor));
}

namespace {

// The working table holds `predios` properties: what the form would show.
ErrorMotor llenarPredios(BaseDatos& bd, int predios) {
    BaseDatos::Transaccion t(bd);
    if (t.error()) return t.error();
    if (ErrorMotor e = bd.ejecutar(QStringLiteral("DELETE FROM TMPF4817DET"))) return e;
    for (int i = 1; i <= predios; ++i)
        if (ErrorMotor e = bd.ejecutar(
                QStringLiteral("INSERT INTO TMPF4817DET (correl_pred, tipo_predio, forma_adq, uso_predio, "
                               "ind_uso_pred, num_metros_pred, anho_adq, porc_part, cod_pais, mto_valor_dol, "
                               "mto_valor_sol, ind_per_repr, cod_ubigeo) VALUES (?, '01', '01', '0101', '1', "
                               "'120.50', '2010', '100', '9589', '1000', '3500', '0', '150101')"),
                {i}))
            return e;
    return t.confirmar();
}

// Runs `una` (the n-th piece of work; true when stored) until `parar` exists.
int bucle(const QString& parar, const std::function<bool(int)>& una) {
    QTextStream salida(stdout);
    int hechas = 0, fallos = 0;
    bool avisado = false;
    while (!QFileInfo::exists(parar)) {
        if (!una(hechas + fallos)) {
            ++fallos;
            continue;
        }
        ++hechas;
        if (!avisado) {
            salida << "listo" << Qt::endl;
            avisado = true;
        }
    }
    salida << "grabaciones " << hechas << " fallos " << fallos << Qt::endl;
    return 0;
}

int grabar(Sesion& s, const QString& ruc, const QString& parar) {
    Grabacion g = grabacionPrueba(ruc, QStringLiteral("CARGA"));
    return bucle(parar, [&](int n) {
        g.numPredDecl = n % 2 ? 3 : 1;
        ErrorMotor e = llenarPredios(s.BaseDatos, g.numPredDecl);
        if (!e) e = GrabarDeclaracion(s, g);
        if (e) contar(e);
        return e.ok();
    });
}

int importar(Sesion& s, const QString& ruc, const QStringList& paquetes, const QString& parar) {
    return bucle(parar, [&](int n) {
        // The question before replacing the declaration is answered yes.
        MensajesGrabados respuestas;
        respuestas.respuestas = {Respuesta::Si, Respuesta::Si};
        s.mensajes = &respuestas;
        Importador imp(s, QStringLiteral("Importar"));
        const bool ok = imp.ImportaPaquete(ruc, kAnio, paquetes[n % 2]);
        if (!ok) std::fprintf(stderr, "kvt_carga: %s\n", qPrintable(respuestas.textos().join(u'|')));
        s.mensajes = &Mensajes::produccion();
        return ok;
    });
}

int copiar(Sesion& s, const QString& ruc, const QString& parar) {
    const QString al = QStringLiteral("2015");
    const QString tipoCambio = GetTipoCambio(s, al);
    return bucle(parar, [&](int n) {
        if (n % 2 == 0) return CopiarDeclaracion(s, 6, ruc, kAnio, al, tipoCambio);
        BaseDatos::Transaccion t(s.BaseDatos);
        ErrorMotor e = t.error();
        for (const char* tabla : {"CAB", "F4817CAB", "F4817DET", "F4817COMP", "F4817NODOM"})
            if (!e)
                e = s.BaseDatos.ejecutar(QStringLiteral("DELETE FROM %1 WHERE tip_doc_d = 6 AND doc_id_d = ? AND "
                                                        "periodo = ?")
                                             .arg(QLatin1String(tabla)),
                                         {ruc, al});
        if (!e) e = t.confirmar();
        if (e) contar(e);
        return e.ok();
    });
}

} // namespace

int main(int argc, char** argv) {
    // The programs' own code may make a progress window; here it never shows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    const QString modo = a.value(1);
    const bool bien = (modo == QLatin1String("grabar") && a.size() == 4) ||
                      (modo == QLatin1String("importar") && a.size() == 6) ||
                      (modo == QLatin1String("copiar") && a.size() == 4) ||
                      (modo == QLatin1String("migrar") && a.size() == 4);
    if (!bien) {
        std::fprintf(stderr, "Uso: kvt_carga grabar RUC PARAR | importar RUC ZIP ZIP PARAR | copiar RUC PARAR | "
                             "migrar RUC8 RUC11\n");
        return 2;
    }
    Sesion s;
    LeerConfiguracion(s);
    s.NumeroFormulario = QStringLiteral("4817");
    s.PrimeraVez = false;
    // Its own work table, as the declaration program has.
    ErrorMotor e = ConectarBaseDatos(s);
    if (!e) e = s.BaseDatos.tablaPropia(QStringLiteral("TMPF4817DET"));
    if (e) {
        contar(e);
        return 1;
    }
    if (modo == QLatin1String("grabar")) return grabar(s, a[2], a[3]);
    if (modo == QLatin1String("importar")) return importar(s, a[2], {a[3], a[4]}, a[5]);
    if (modo == QLatin1String("copiar")) return copiar(s, a[2], a[3]);
    return migrar(s, a[2], a[3]);
}
