#pragma once
// Opening a registered or sent declaration in the declaration form: reading its stored values
// (plain functions over the database) and putting them into the form's controls.
#include "Sesion.h"

#include <QString>

namespace kvt {

class Frm582;

// The declaration a picker hands over.
struct ClaveDeclaracion {
    int tipoDoc = 0;
    QString numDoc, periodo;
    bool enviada = false;
    QString correl, control; // sent declarations only
};

// The header, spouse and non-domiciled rows as stored; text values trimmed, dates "dd/mm/yyyy" or
// "__/__/____" when there is none. A missing row leaves its `hay...` false.
struct DeclaracionGuardada {
    bool hayCabecera = false;
    QString indTipDecl, indDomic, indRepresent;
    bool hayConyuge = false;
    QString tipDocCy, docIdCy, apePatCy, apeMatCy, nombresCy, fecNacCy;
    bool hayNoDom = false;
    QString codPais, tipDirLegal, desDirLegal, tipDocNoDom, docIdNoDom, fecNac;
};

// Reads the registered declaration (F4817CAB, F4817COMP, F4817NODOM) or one sending of a sent one
// (their history twins, that correl only). *error gets the first engine failure.
DeclaracionGuardada LeerDeclaracion(Sesion& s, const ClaveDeclaracion& k, ErrorMotor* error = nullptr);

// Replaces the working table's rows by the declaration's properties (F4817DET, or HF4817DET of that
// correl), in one transaction: a failure leaves the working table as it was.
ErrorMotor RellenarTablaTrabajo(Sesion& s, const ClaveDeclaracion& k);

// Loads the declaration into a form opened with ModoAccion 1: selects the declarant and year and
// freezes them, fills the header and the spouse and non-domiciled tabs, refills the property list,
// and makes the form read-only for a sent declaration. Engine failures are shown to the user.
void CargarDeclaracion(Frm582& f, Sesion& s, const ClaveDeclaracion& k);

} // namespace kvt
