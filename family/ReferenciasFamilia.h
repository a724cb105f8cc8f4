#pragma once
// The reference rows the family's base installation brings: geography, document types, domicile
// conditions, street and zone types, tax units, report texts, countries, taxes, the catalogue of
// the family's tables, RUC equivalences and the coded message texts. Every place and name is
// invented. kvtbase seeds them; test fixtures of every program seed the same rows through here.
#include "BaseDatos.h"
#include "ParametrosModulo.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kvt {

struct TextoError {
    QString codigo, descripcion;
};

// The RUC's document-type text, used as it stands when its row cannot be read.
inline const QString kFuncionRuc =
    QStringLiteral("REG. UNICO DE CONTRIBUYENTES   RUC           11 000110 01 000001000001100111011111"
                   "                                           0 5 0");

// Fields of a document-type ("044") Funcion at their fixed positions.
struct TipoDocumento {
    QString descripcion;     // 1-30
    QString corto;           // 32-42
    int longitud = 0;        // 46-47
    bool registro = false;   // 49: offered in the declarant register
    int orden = 0;           // 56-57
    bool declarante = false; // 82: offered as the declarant of form 4817
    bool conyuge = false;    // 87: offered as the spouse
    int tipoDato = 0;        // 128: 5 numeric, 0 general
    int tipoLongitud = 0;    // 130: 0 maximum, else exact
};
QString funcionDocumento(const TipoDocumento& t);

// The first year whose exchange rate (list 924) the base installation brings; the module's
// installer brings the earlier ones.
inline constexpr int kPrimerAnioCambioFamilia = 2023;

// Every PARAM row, list by list. Tax units run from 2002 to `ultimoAnioUit`, exchange rates from
// kPrimerAnioCambioFamilia to the same year.
std::vector<FilaParametro> filasReferencia(int ultimoAnioUit);
std::vector<TextoError> textosError();

// Writes the PARAM and ERROR rows in one transaction. Rows already there are left as they are, so
// seeding a database twice adds nothing.
ErrorMotor sembrarReferencias(BaseDatos& bd, int ultimoAnioUit);

// The module's sending description that its installer reads from TMP/envpre.txt: one line per
// module table, 13 fields each closed by "|".
QStringList lineasEnvpre();

} // namespace kvt
