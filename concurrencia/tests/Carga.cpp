// The other program of the concurrency tests: this test binary started again as a workstation
// (Estacion.h), working as the programs' own code does, a transaction each:
//
//   grabar RUC PARAR           saves the 2014 declaration of RUC (document type 6) again and again,
//                              with 1 and 3 properties in turn
//   importar RUC ZIP ZIP PARAR imports the two packages of RUC's 2014 declaration in turn
//   copiar RUC PARAR           copies RUC's 2014 declaration to 2015, then deletes the copy, again
//                              and again
//   migrar RUC8 RUC11          moves the declarant RUC8 to RUC11, once (test_concurrencia.cpp)
//
// The loops run until the file PARAR exists. "listo" is printed once the first piece of work is
// stored, and at the end "grabaciones N fallos M"; every failure is told on standard error.
#include "../../main/declaration/tests/GrabacionPrueba.h"
#include "Copia.h"
#include "Estacion.h"
#include "Importar.h"

#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <functional>

namespace kvt {

namespace {

const QString kAnio = QStringLiteral("2014");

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

// `trabajo` on the family's session, given `argumentos` arguments.
int conSesion(const QStringList& a, qsizetype argumentos, const std::function<int(Sesion&)>& trabajo) {
    if (a.size() != argumentos) return 2;
    Sesion s;
    if (const ErrorMotor e = conectarEstacion(s)) return falloEstacion(e);
    return trabajo(s);
}

// The outcome of one piece of work, its failure told.
bool hecho(const ErrorMotor& e) {
    if (e) falloEstacion(e);
    return e.ok();
}

const bool grabar = registrarEstacion("grabar", [](const QStringList& a) {
    return conSesion(a, 2, [&](Sesion& s) {
        Grabacion g = grabacionPrueba(a[0], QStringLiteral("CARGA"));
        return bucle(a[1], [&](int n) {
            g.numPredDecl = n % 2 ? 3 : 1;
            ErrorMotor e = prediosPrueba(s.BaseDatos, g.numPredDecl);
            if (!e) e = GrabarDeclaracion(s, g);
            return hecho(e);
        });
    });
});

const bool importar = registrarEstacion("importar", [](const QStringList& a) {
    return conSesion(a, 4, [&](Sesion& s) {
        return bucle(a[3], [&](int n) {
            // The question before replacing the declaration is answered yes.
            MensajesGrabados respuestas;
            respuestas.respuestas = {Respuesta::Si, Respuesta::Si};
            s.mensajes = &respuestas;
            Importador imp(s, QStringLiteral("Importar"));
            const bool ok = imp.ImportaPaquete(a[0], kAnio, a[1 + n % 2]);
            if (!ok) std::fprintf(stderr, "%s\n", qPrintable(respuestas.textos().join(u'|')));
            s.mensajes = &Mensajes::produccion();
            return ok;
        });
    });
});

const bool copiar = registrarEstacion("copiar", [](const QStringList& a) {
    return conSesion(a, 2, [&](Sesion& s) {
        const QString al = QStringLiteral("2015");
        const QString tipoCambio = GetTipoCambio(s, al);
        return bucle(a[1], [&](int n) {
            if (n % 2 == 0) return CopiarDeclaracion(s, 6, a[0], kAnio, al, tipoCambio);
            BaseDatos::Transaccion t(s.BaseDatos);
            ErrorMotor e = t.error();
            for (const char* tabla : {"CAB", "F4817CAB", "F4817DET", "F4817COMP", "F4817NODOM"})
                if (!e)
                    e = s.BaseDatos.ejecutar(QStringLiteral("DELETE FROM %1 WHERE tip_doc_d = 6 AND doc_id_d = ? "
                                                            "AND periodo = ?")
                                                 .arg(QLatin1String(tabla)),
                                             {a[0], al});
            if (!e) e = t.confirmar();
            return hecho(e);
        });
    });
});

} // namespace

} // namespace kvt
