#pragma once
// Sending a declaration of form 4817, as the launcher does it: the registered declaration is copied
// into the history tables under its next sending number, and 4817REP writes the send summary.
#include "BaseDatos.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace kvt {

// A registered declaration that may be sent (form 4817, state 0).
struct DeclaracionPorEnviar {
    int tipoDoc = 0;
    QString numDoc, periodo, formulario = QStringLiteral("4817");
    QString nombre; // the declarant's name, for the list
};

std::vector<DeclaracionPorEnviar> DeclaracionesPorEnviar(BaseDatos& bd);

struct Envio {
    QString correl;  // "001", "002", ... per declaration
    QString norden;  // order number, unique across sendings
    QString control; // 8 digits
    QString fecha;   // "dd/mm/yyyy"
};

// Copies CAB into HCAB and F4817CAB, F4817COMP, F4817DET, F4817NODOM into their history tables
// under the next correl, with the order number, the date, the control number (8 digits; a random
// one when empty) and state 1, all in one transaction. The declaration must be registered with
// state 0. On failure nothing is written and the error is returned.
ErrorMotor EnviarDeclaracion(BaseDatos& bd, const DeclaracionPorEnviar& d, const QDate& hoy, Envio* envio,
                             const QString& control = {});

// The 36-character command line of 4817REP for a sending: type (2), number (15), form (4),
// period with its month ("00" for a yearly declaration, 6), code (1), control number (8).
QString LineaComandoResumenEnvio(const DeclaracionPorEnviar& d, const Envio& envio);

} // namespace kvt
