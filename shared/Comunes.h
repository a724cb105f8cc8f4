#pragma once
// Routines every program shares over the open database: statements with the uniform error
// message, the user's type, message texts, the row control value, parameter look-ups and a few
// helpers for dialogs.
#include "Sesion.h"

#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <unordered_map>

class QComboBox;
class QWidget;

namespace kvt {

// A declarant that another program deleted (or moved to his 11-digit RUC) while this one had him on
// screen (kErrSinRegistroActivo).
inline const QString kTextoDeclaranteNoRegistrado =
    QStringLiteral("No hay un registro activo: el declarante ya no está registrado.");

// Writes SystemDB to the INI file and opens RutaBaseDatos. On failure shows the connection
// message ("Error de Conección") and returns false; the caller then ends the program.
bool AbrirBaseDatos(Sesion& s, int esperaMs = kEsperaBloqueo);
// Makes the program's work tables its own connection's (BaseDatos::tablaPropia). On failure shows
// the statement error and returns false; the caller then ends the program.
bool TablasTrabajoPropias(Sesion& s, const QStringList& tablas);
// What a message says about an engine error, in the family's words; each of them writes the
// engine's own text to the trace (anotarErrorMotor) as the message is made.
// The connection message, as the opening shows it.
QString textoErrorConexion(const ErrorMotor& e);
// "Error Número : " number, line feed, description: a failed statement.
QString textoErrorSentencia(const ErrorMotor& e);
// Description, line feed, blank and number.
QString textoErrorMotor(const ErrorMotor& e);

// Shows a failed statement: "Error al Ejecutar Sentencia SQL" with textoErrorSentencia.
void MostrarErrorSentencia(Sesion& s, const ErrorMotor& e);
// Runs a statement; a failure is shown (MostrarErrorSentencia) and returned.
ErrorMotor EjecutarSQL(Sesion& s, const QString& sql, const QVariantList& valores = {});

// Tipo of the user's CLAVES row, "1" when the user has none.
QString TipoUsuario(Sesion& s);
// The condition that a user-name column names the user bound after it: the family's engine
// compared texts without regard to case, so "ADMIN" and "admin" are one user.
QString mismoUsuario(const QString& columna);
// DescError of the code's ERROR row ("0000" form), "" when absent.
QString MensajeError(Sesion& s, int codigo);

// The six-character control value of a row: the first three characters from the first n values,
// the last three from the rest except the last value (the control column itself).
QString CodigoControl(const QVariantList& valores, int n);
QString CodigoControl(const QSqlRecord& fila, int n);
// The text a value enters the computation with.
QString textoControl(const QVariant& v);

// Substring of Funcion of the (Numero, Argumento) row from `inicio`, `longitud` characters;
// "" when there is no row.
QString LeerParametro(Sesion& s, const QString& numero, const QString& argumento, int longitud, int inicio);

// Appends one empty item, then one item per row of the list `numero`: Argumento padded to 2,
// five blanks and 22 characters of the row's text. `filtro` is a LIKE pattern with "*" wildcards
// applied to the whole Funcion; with a filter position or length it is compared with that part.
void LlenarComboParam(Sesion& s, QComboBox* lista, const QString& numero, const QString& filtro, int inicio,
                      int longitud, int posFiltro = 0, int lonFiltro = 0, int columnaOrden = 0);
// The items LlenarComboParam appends (without the leading empty one).
QStringList ItemsComboParam(Sesion& s, const QString& numero, const QString& filtro, int inicio, int longitud,
                            int posFiltro = 0, int lonFiltro = 0, int columnaOrden = 0);

// Exchange rate of the fiscal year EjercicioActual from the rate list `numero` (callers pass
// "924"): the row that sorts last; "" when none.
QString LeerTipoCambio(Sesion& s, const QString& numero);

// "department-province-district" names of a six-digit code; "" for a blank code.
QString DescripcionUbigeo(Sesion& s, const QString& codigo);

// Reference lists of PARAM for work that looks up many rows of a few lists (a report names the
// place, zone, road and kind of every property): each list is read whole the first time one of its
// rows is asked for, and answered from memory afterwards. Live for one piece of work only, so
// that it never shows a list older than the work.
class ListasParametro {
public:
    explicit ListasParametro(BaseDatos& bd) : bd_(bd) {}
    // Funcion of the (numero, argumento) row; "" when there is none (or its Funcion is NULL).
    // *error gets a failure reading the list.
    QString funcion(const QString& numero, const QString& argumento, ErrorMotor* error = nullptr);
    // DescripcionUbigeo from the lists in memory.
    QString descripcionUbigeo(const QString& codigo, ErrorMotor* error = nullptr);

private:
    BaseDatos& bd_;
    std::unordered_map<QString, QHash<QString, QString>> listas_;
};

QString IncrementarContador(int& contador, int paso);
bool EsEjercicioNoDom(const Sesion& s, const QString& ejercicio);
void CentrarFormulario(const QWidget* principal, QWidget* dialogo);
// Selects the first item whose first `longitud` characters, trimmed, equal the trimmed value;
// the last item stays selected when none matches.
void SeleccionarEnCombo(QComboBox* lista, const QString& valor, int longitud);

// A LIKE pattern with the family's "*" and "?" wildcards in SQLite's "%" and "_" form.
QString patronLike(const QString& comodines);

} // namespace kvt
