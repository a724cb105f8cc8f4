#pragma once
// Copying a registered declaration of form 4817 to another fiscal year: the checks the copy dialog
// makes and the copy itself, as plain functions over the session's database.
#include "Sesion.h"

#include <QDate>
#include <QString>
#include <optional>

class QWidget;

namespace kvt {

namespace textosCopia {
inline const QString kTitulo = QStringLiteral("Copia ");
inline const QString kSeleccioneTipo = QStringLiteral("Seleccione el tipo de Documento.");
inline const QString kSeleccioneNumero = QStringLiteral("Seleccione el número de Documento.");
inline const QString kOrigenInvalido = QStringLiteral("El ejercicio origen no es válido.");
inline const QString kDestinoMayor = QStringLiteral("El ejercicio destino no puede ser mayor al año actual.");
inline const QString kIngreseOrigen = QStringLiteral("Ingrese el Ejercicio del cual se va a copiar.");
inline const QString kIngreseDestino = QStringLiteral("Ingrese el Ejercicio que quiere copiar.");
inline const QString kIguales = QStringLiteral("El ejercicio origen y destino deben ser diferentes.");
inline const QString kOrigenNoExiste = QStringLiteral("El ejercicio desde el que desea copiar no existe");
inline const QString kSinTipoCambio =
    QStringLiteral("El ejercicio al que desea copiar no tiene registrado tipo de cambio.");
inline const QString kSobreescribir =
    QStringLiteral("El ejercicio al que desea copiar ya existe. ¿ Desea sobreescribirlo?");
inline const QString kTerminado = QStringLiteral("Se termino de copiar la información satisfactoriamente.");
} // namespace textosCopia

// How a year field stands: still holding a "_", refused (with its message), or accepted.
enum class EstadoEjercicio { Incompleto, Invalido, Valido };
// The source year: from 2002 on (compared as text).
EstadoEjercicio ValidaEjercicioOrigen(const QString& periodo);
// The target year: not after the calendar year of `hoy`.
EstadoEjercicio ValidaEjercicioDestino(const QString& periodo, const QDate& hoy);

// The exchange rate of the year from list 924, as a number written back as text ("3.50" gives
// "3.5"); "" when the year has none.
QString GetTipoCambio(Sesion& s, const QString& periodo);

// A registered declaration of form 4817 of the declarant in the year (its CAB row).
bool ExisteDeclaracion(Sesion& s, int tipo, const QString& numero, const QString& periodo);
// The target year holds rows of the declarant's declaration, with or without its CAB row: in CAB,
// F4817CAB, F4817COMP, F4817DET, or F4817NODOM when the year has non-domiciled data.
bool OcupaEjercicio(Sesion& s, int tipo, const QString& numero, const QString& al);

// What the dialog hands over: the type and number items as the lists hold them and the two
// year fields as they show (with "_" where nothing was typed).
struct PedidoCopia {
    QString itemTipo;   // "06  -  RUC ..." or ""
    QString itemNumero; // number in the first 15 characters, or ""
    QString del, al;

    int tipo() const;      // numeric value of the first two characters; -1 when empty
    QString numero() const; // first 15 characters, trimmed
};

enum class CampoCopia { Ninguno, TipoDoc, NumDoc, PeriodoDel, PeriodoAl };

struct FalloCopia {
    QString mensaje;
    CampoCopia campo = CampoCopia::Ninguno;
};

// The checks made before anything is touched, in the dialog's order; the first one that fails.
// On success `tipoCambio` gets the target year's exchange rate.
std::optional<FalloCopia> validarCopia(Sesion& s, const PedidoCopia& p, QString* tipoCambio = nullptr);

// Copies the declaration of `del` onto `al` in one transaction. When the target year holds rows
// of the declaration (OcupaEjercicio) they are deleted first (non-domiciled data only for a target
// year that has them).
// CAB, F4817CAB, F4817COMP and F4817DET are copied, F4817NODOM only when both years have
// non-domiciled data; properties acquired after the target year stay out. The copy is registered
// and unsent (estado 9), its properties carry no values and the target year's exchange rate, and
// every row gets its control value. A statement the engine refuses is shown ("Error al Ejecutar
// Sentencia SQL", with a Spanish reason) and undoes the whole copy; false then. A long copy shows
// its progress over `padre`.
bool CopiarDeclaracion(Sesion& s, int tipo, const QString& numero, const QString& del, const QString& al,
                       const QString& tipoCambio, QWidget* padre = nullptr);

} // namespace kvt
