#pragma once
// One property of the declaration open in the declaration form: the values the property dialog
// holds, the checks a property must pass before it is stored, its value fields and the row it
// leaves in the working table TMPF4817DET. Nothing here knows about widgets; FrmDetPred reads its
// controls into DatosPredio and shows what these functions return.
#include "Sesion.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kvt {

inline const QString kPaisLocal = QStringLiteral("9589");

// A use of the check list: the item text as the list was filled (its code is the last two
// characters) and whether it is ticked.
struct UsoPredio {
    QString item;
    bool marcado = false;
};

// The dialog's fields, as texts exactly as the controls hold them (list items whole, untrimmed).
struct DatosPredio {
    QString cboPais;                   // country item, code in the first 4 characters
    std::map<int, QString> TxtValor;   // 106 ubigeo, 108 zone name, 110 road name, 111-117 address
    std::map<int, QString> cbocasilla; // 107 zone type item, 109 road type item
    QString cmbTipoPredio, MkePeriodo; // the year with "_" for every position not typed
    QString CmbFormaAdq, TxtFormaAdq;
    std::vector<UsoPredio> lstTipPer;
    QString TxtUsoPredio;
    QString TxtPorcPart, TxtValorSol, TxtTipoCamb, TxtValorDol, TxtArea;
    bool usoComercial = false;          // OptUsoComercial(1) "Si"
    bool propiedadRepresentante = true; // OptPerRepr(1) "Si"

    QString valor(int indice) const;
    QString zona() const;
    QString via() const;
    bool esLocal() const; // the home country
};

// What the declaration form says about the declaration the property belongs to.
struct DeclaracionPredio {
    QString ejercicio;         // Frm582.MkePeriodo
    QString domicilio;         // first character of CmbDomicilio ("2" non-domiciled)
    bool representaSi = false; // OptRepresent(1)
    bool representaNo = false; // OptRepresent(0)
    QString tipoDeclarante;    // first two characters of CmbTipDecl (PARAM 920)
    int correlModificado = 0;  // grid column 21 of the row being modified
};

// The first failed check: which tab to bring forward, the message (empty when the check failed
// without one) and the control to focus (its name; empty for none). The dialog focuses the
// control only when it is enabled.
struct FallaPredio {
    int tab = 0;
    QString mensaje;
    QString campo;
};

// The leading number of a trimmed acquisition year or share as a whole.
int anhoNumerico(const QString& anho);

// The address combination rule; the message of the first failing case or "".
QString DireccionValida(QString num, QString km, QString mz, QString interior, QString dep, QString lote,
                        QString refer);

// The text identifying a property's address for the duplicate question.
QString claveDireccion(const DatosPredio& d, const DeclaracionPredio& decl);
// True when another row of the working table has that address key (in modify mode the row
// being modified is left out).
bool DomRepetido(Sesion& s, const DeclaracionPredio& decl, const QString& cadena);

// The year check shared by the whole-record check and the check while typing: nothing when the
// year is fine or still incomplete, else the message.
QString avisoAnhoTecleado(const QString& anho, const QString& ejercicio);

// The whole-record check. `duplicado` asks whether to store a property whose address is already
// in the working table (true for Yes); a No ends the check with a failure without message.
std::optional<FallaPredio> ValidaDetPred(Sesion& s, const DatosPredio& d, const DeclaracionPredio& decl,
                                         const std::function<bool()>& duplicado);

// --- values -------------------------------------------------------------------------------------

inline const QString kFmtSolEdicion = QStringLiteral("###########0.#0");
inline const QString kFmtSolVista = QStringLiteral("###,###,###,##0.#0");
inline const QString kFmtDolEdicion = QStringLiteral("##########0.#0");
inline const QString kFmtDolVista = QStringLiteral("##,###,###,##0.#0");
inline const QString kFmtPorcEdicion = QStringLiteral("###.#0");
inline const QString kFmtPorcVista = QStringLiteral("##0.#0");

// The soles shown for a foreign property: dollars (rounded to cents) times the year's rate, to
// four decimals, shown with two. An empty dollar text gives an empty soles text; nothing when the
// amount does not fit the money type (the dialog says so, kMsgMontoExcede).
std::optional<QString> solesDeDolares(const QString& dolares, const QString& tipoCambio);
// A share typed above 100 becomes "100.00"; any other text stays as it is.
QString topePorcentaje(const QString& porcentaje);

// Number of uses (rows of PARAM 923).
int CuentaUso(Sesion& s);
// Next property number of the working table.
int GeneraCorrel(Sesion& s);
// One character per use, "1" at the position given by each ticked use's code.
QString banderasUso(int cuenta, const std::vector<UsoPredio>& usos);

// The working-table row in column order (correl_pred first).
QVariantList filaPredio(const DatosPredio& d, int correl, const QString& usos);

// The store path after the check: refuses a foreign property without the year's rate (message),
// numbers the property ("0" new: next number; "1": the row being modified) and adds or updates
// its row. On success `correl` gets the number.
struct ResultadoGrabar {
    QString mensaje;  // the refusal, for the dialog to show
    ErrorMotor error; // the engine refused the row (EjecutarSQL has shown it)
    int correl = 0;
    bool ok() const { return mensaje.isEmpty() && error.ok(); }
};
ResultadoGrabar GrabarPredio(Sesion& s, const DatosPredio& d, const DeclaracionPredio& decl);

inline const QString kMsgMontoExcede = QStringLiteral("El monto ingresado excede el máximo permitido.");

inline const QString kMsgSinTipoCambio = QStringLiteral(
    "El tipo de cambio no está actualizado para el ejercicio que desea declarar, verifique si tiene "
    "instalada la última actualización");

} // namespace kvt
