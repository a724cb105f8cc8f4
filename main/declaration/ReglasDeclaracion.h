#pragma once
// The rules of the declaration form's header, spouse and non-domiciled tabs and property list,
// over plain values: what the form reads from its controls goes in, what the user is to be told
// comes out. The form (Frm582) only moves values between its controls and these functions.
#include "Componente.h"
#include "Sesion.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace kvt {

// The form's values as its controls hold them: list items whole (the code is read back from the
// item's left end), masked fields as displayed ("_" where nothing was typed).
struct DatosDeclaracion {
    QString tipDoc;                // cmbTipDoc item
    QString numDoc;                // cmbNumDoc item
    QString periodo;               // MkePeriodo, "____" when empty
    QString tipDecl;               // CmbTipDecl item
    QString domicilio;             // CmbDomicilio item
    bool representante = false;    // "Si" chosen
    // The form has not stored this declaration yet: a registered one under the same key belongs to
    // someone else and must not be replaced, whether the key fields are still editable or not.
    bool claveNueva = true;

    // Spouse (tab 2).
    QString tipDocCy, numDocCy, apePatCy, apeMatCy, nombreCy;
    QString fecNacCy = QStringLiteral("__/__/____");

    int tipo() const;             // document type; -1 when none is chosen
    QString numero() const;       // trimmed first 15 characters of the number item
    QString codTipDecl() const;   // first 2 characters of the declarant type
    QString codDomicilio() const; // first character of the domicile condition
    QString codTipDocCy() const;  // trimmed first 2 characters of the spouse's document type
};

// Where a check failed: the tab to select, the message (empty when the check showed its own) and
// the control to focus (by its name in the form).
struct Falla {
    int pestana = 0;
    QString mensaje;
    QString campo;
};

// Texts the form shows.
namespace textos582 {
inline const QString kTitulo = QStringLiteral("4817 Vavizor");
inline const QString kEjercicioInvalido = QStringLiteral("El ejercicio no es válido.");
inline const QString kYaRegistrada = QStringLiteral("La declaración ya ha sido registrada.");
inline const QString kIngreseNumero = QStringLiteral("Ingrese el número de documento");
inline const QString kIngreseNumeroPunto = QStringLiteral("Ingrese el número de documento.");
inline const QString kSeleccioneTipDecl = QStringLiteral("Seleccione el tipo de declarante.");
inline const QString kSeleccioneDomicilio = QStringLiteral("Seleccione la condición de domicilio.");
inline const QString kRucInvalido = QStringLiteral("El RUC no es válido.");
inline const QString kConfirmaEliminar = QStringLiteral("¿Confirma que va a eliminar la información?");
inline const QString kModificado =
    QStringLiteral("¿El formulario ha sido modificado, desea guardar los cambios?");
inline const QString kFechaNoValida = QStringLiteral("La fecha ingresada no es valida.");
inline const QString kConyugeMenor =
    QStringLiteral("¿El Cónyuge ingresado es menor de edad, desea corregirlo?");
} // namespace textos582

// --- Fiscal year -------------------------------------------------------------------------------

// Four digits typed, no "_" left.
bool ejercicioCompleto(const QString& periodo);
// A complete year from 2002 up to last calendar year (`hoy`'s year minus one).
bool ejercicioEnRango(const QString& periodo, const QDate& hoy);
// The year from which the non-domiciled tab applies: a complete year at or after
// EjercicioNoDomiciliado. An incomplete year is not (the form tells the user so itself).
bool ejercicioNoDom(const Sesion& s, const QString& periodo);
// CAB already holds the declaration of this declarant and year.
bool DeclaracionRegistrada(Sesion& s, int tipo, const QString& numero, const QString& periodo);

// --- Lists -------------------------------------------------------------------------------------

// The declarant's document types for the year: before 2005 the family-wide list, from 2005 on
// without types 2 and 3 (also the list the form opens with, for an empty year).
QStringList ItemsTipoDocDeclarante(Sesion& s, const QString& periodo = {});
// The spouse's document types.
QStringList ItemsTipoDocConyuge(Sesion& s);
// The declarants of the type visible to the user: number (trimmed first 15 characters), 11
// blanks, name, 10 blanks.
QStringList ItemsDeclarantes(Sesion& s, int tipo);
// The item of one declarant, in that layout, with his name from CONT (whoever registered him).
QString ItemDeclarante(Sesion& s, int tipo, const QString& numero);
// Argumento, 3 blanks and the first `ancho` characters of Funcion of every row of the list
// (declarant type 920 with 60, domicile condition 047 with 30).
QStringList ItemsListaCodigo(Sesion& s, const QString& numero, int ancho);
// Rows of the lists `numeros` (IN, or NOT IN when `enNumeros` is false) and the codes `codigos`
// (likewise); an empty list adds no condition. Item: Argumento, 3 blanks, 60 characters of Funcion.
QStringList ItemsListaParamFiltro(Sesion& s, const QStringList& numeros, bool enNumeros,
                                  const QStringList& codigos, bool enCodigos);
// Countries of list 976, by name: the code padded to 12, 5 blanks, the name (nothing when the
// first 15 characters of Funcion are blank).
QStringList ItemsPaises(Sesion& s);
// Code and name read back from a country item.
QString codigoPais(const QString& item);
QString nombrePais(const QString& item);

// --- Declarant ---------------------------------------------------------------------------------

struct Declarante {
    bool encontrado = false;
    QString tipoIngreso; // "1" company, anything else a natural person
    QString apePat, apeMat, nombre;
    bool empresa() const { return tipoIngreso == u"1"; }
};
// The declarant's CONT row, whichever user registered him; for a company the name is read from the list item
// (the trimmed 50 characters from position 16), as the list shows it.
Declarante LeerDeclarante(Sesion& s, int tipo, const QString& itemNumero);
// The name as the status line shows it: "first second, given" for a person, the name for a company.
QString nombreEstado(const Declarante& d);

// --- Tabs and the representative question ------------------------------------------------------

// Spouse tab: declarant types "02" and "03".
bool conyugeHabilitado(const QString& codTipDecl);
// Type "05" always answers "Si" and locks the question.
bool representanteForzado(const QString& codTipDecl);
// Non-domiciled tab: enabled for a non-domiciled year with a condition starting with "2".
bool noDomHabilitado(const Sesion& s, const QString& periodo, const QString& codDomicilio);
// The grid's ownership column: "Si" answered and type other than "05".
bool columnaPropietarioVisible(bool representante, const QString& codTipDecl);

// Leaving tab 0 of a new declaration: the header must be complete (number, year, declarant type,
// domicile condition), in this order.
std::optional<Falla> VerificarCambioPestana(const DatosDeclaracion& d);

// The blocking checks of the header and the spouse's document (`modo` is ModoAccion). The year
// range check of row 8 shows its own message ("El ejercicio no es válido.") only for a complete
// year; the outcome carries it then. The spouse's document is looked at only for the declarant
// types that have a spouse: what the spouse tab holds otherwise is never stored.
std::optional<Falla> ValidaContForm1(Sesion& s, const Componente& c, const DatosDeclaracion& d, int modo);

// --- Spouse ------------------------------------------------------------------------------------

// The maximum length of the spouse's number while it is typed: the type's allowed length, 12 for
// type "00", 8 when the type gives none.
int largoNumeroConyugeAlEscribir(const QString& itemTipo);
// The spouse typed an 11-character RUC the component rejects.
bool rucConyugeRechazado(const Componente& c, const QString& codTipo, const QString& numero);
// Age check of the spouse's birth date: a failure for no date; `preguntar` when under 16.
enum class EdadConyuge { Valida, FechaInvalida, Menor };
EdadConyuge edadConyuge(const Componente& c, const QString& fecha, const QDate& hoy);

// --- Working table of properties ----------------------------------------------------------------

// The grid's statement (column indexes are read by the property dialog and the delete).
QString sentenciaGrillaPredios();
constexpr int kColCorrelPred = 21;
constexpr int kColIndPerRepr = 26;
// The form opens with no properties of another declaration left.
ErrorMotor VaciarTablaTrabajo(Sesion& s);
// Deletes one property; the others keep their numbers.
ErrorMotor EliminarPredio(Sesion& s, int correlPred);
// The row count label.
QString textoRegistros(int cuenta);

} // namespace kvt
