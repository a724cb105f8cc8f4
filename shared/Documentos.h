#pragma once
// Identity documents: the document-type lists, which declarants a user may see, and the check of a
// document number against the rules of its type (list 044 of PARAM).
#include "Componente.h"
#include "Sesion.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class QComboBox;

namespace kvt {

// The two programs keep slightly different copies of these routines.
enum class Programa { Rw4817, KVTRegDe };

// Positions inside Funcion of a list-044 row (1-based, as the family writes them).
namespace doc044 {
constexpr int kPosNombreLargo = 1, kLonNombreLargo = 30;
constexpr int kPosNombreCorto = 32, kLonNombreCorto = 11;
constexpr int kPosLongitud = 46;
constexpr int kBanderaRegistro = 49; // offered in the declarant register
constexpr int kPosOrden = 56;
constexpr int kBanderaDeclarante = 82; // offered as the declarant of form 4817
constexpr int kBanderaConyuge = 87;    // offered as the spouse in form 4817
constexpr int kPosTipoDato = 128;      // 5: numeric number; 0: general check
constexpr int kPosTipoLongitud = 130;  // 0: the length is a maximum; else exact
} // namespace doc044

// Funcion of the RUC as assumed when its list-044 row cannot be read.
inline const QString kFuncionRucPorDefecto =
    QStringLiteral("REG. UNICO DE CONTRIBUYENTES   RUC           11 000110 01 000001000001100111011111"
                   "                                           0 5 0");

// Items of a document-type list: "06  -  " + name padded to 60 + length + " " + data-type digit +
// " " + length-type digit. rw4817 shows the short name, the register the long description and
// leaves out the RUC; `sinTiposDosTres` drops types 2 and 3 as the declaration form does.
QStringList ItemsComboTipoDoc(Sesion& s, Programa programa, int posicionBandera, bool itemEnBlanco,
                              bool sinTiposDosTres = false);
// Clears the list and fills it with those items, without emitting its change signals. No item
// is left selected.
void LlenarComboTipoDoc(Sesion& s, QComboBox* lista, Programa programa, int posicionBandera,
                        bool itemEnBlanco, bool sinTiposDosTres = false);

// Characters of an item a list shows (the type and its name); the rest stays out of sight.
constexpr int kVisiblesTipoDoc = 67;

// What the dialogs read back from an item.
struct ItemTipoDoc {
    int tipo = -1;      // -1 for the blank item
    int longitud = 0;   // number's maximum length
    QChar tipoDato;     // '5' numeric
    QChar tipoLongitud; // '0' maximum, else exact
    bool numerico() const { return tipoDato == u'5'; }
};
ItemTipoDoc leerItemTipoDoc(const QString& item);

// The document rules of the type: length (maximum or exact) and the component's check. rw4817
// refuses an empty number or type before reading anything; the register's copy lets them reach
// the rules.
bool ValidaNumeroDocumento(Sesion& s, const Componente& componente, Programa programa, const QString& tipo,
                           const QString& numero);

// A statement with its bound values.
struct ConsultaSql {
    QString sql;
    QVariantList valores;
};

// The CONT rows of the document type (`tipo` as the callers pass it, "6" for the RUC) that the
// current user may see: an administrator (CLAVES type "0") all of them, anyone else only his own.
// Where the RUC length is exactly 11, only 11-character numbers are listed.
ConsultaSql ConsultaDeclarantes(Sesion& s, const QString& tipo);

} // namespace kvt
