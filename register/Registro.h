#pragma once
// The declarant register's rules over the database: which declarants exist and who registered
// them, the checks before saving, saving a declarant with its tax obligations, and deleting a
// declarant with all his rows. The windows only read their fields into these structs.
#include "BaseDatos.h"
#include "Componente.h"
#include "Documentos.h"
#include "Sesion.h"

#include <QString>
#include <optional>

namespace kvt {

// What the entry window is opened for (Sesion::ModoRegistro).
enum ModoRegistroValor : int {
    kSinModo = 0,
    kContNuevo = 1,
    kContAbrir = 2,
    kCont8a11 = 3,
    kContElimina = 4,
};

inline constexpr int kTipoRuc = 6;

// One row of the declarant list, in the list's column order.
struct FilaDeclarante {
    QString tipoDoc; // short name of the document type
    int tipDoc = 0;
    QString docId;
    QString nombre;
    int tipoIngreso = 0; // 1 business name, 2 a person's names
    QString apellidoP, apellidoM, nombre1;
};

// The entry window's fields.
struct DatosDeclarante {
    bool porRuc = true;
    QString ruc, ruc11;
    int tipoDoc = -1; // -1: no type chosen
    QString numero;
    bool razonSocial = true;
    QString razon, apellidoP, apellidoM, nombres;

    int tipoClave() const { return porRuc ? kTipoRuc : tipoDoc; }
    QString numeroClave() const { return (porRuc ? ruc : numero).trimmed(); }
};

enum class Campo { Ninguno, Ruc, Ruc11, TipoDoc, NumeroDoc, Razon, ApellidoP, Nombres };

struct FallaDeclarante {
    QString mensaje;
    Campo campo = Campo::Ninguno;
};

bool ExisteDeclarante(Sesion& s, int tipo, const QString& numero);
// Who registered the declarant; "" when nobody did.
QString UsuarioDeclarante(Sesion& s, int tipo, const QString& numero);
QString MensajeDuplicado(Sesion& s, int tipo, const QString& numero);

// A person's Nombre: "paternal maternal, names", at most 40 characters.
QString NombrePersona(const QString& apellidoP, const QString& apellidoM, const QString& nombres);

// The RUC passes the document rules for type 6 and its check digit.
bool RucValido(Sesion& s, const Componente& c, const QString& ruc);

// The checks before saving, in their order; the first failure with its message and field.
std::optional<FallaDeclarante> ValidarDeclarante(Sesion& s, const Componente& c, int modo, const DatosDeclarante& d);

struct ResultadoGrabar {
    bool duplicado = false; // a new declarant someone registered meanwhile
    ErrorMotor error;
    bool ok() const { return !duplicado && error.ok(); }
};

// Adds (kContNuevo) or changes (kContAbrir) the declarant and, for a RUC, prepares his tax
// obligations, all in one transaction. In a change `clave` is the number as the row holds it.
ResultadoGrabar GrabarDeclarante(Sesion& s, int modo, const DatosDeclarante& d, const QString& clave = {});
// The tax obligations of a RUC: working rows in tmpTributos, copied into Afectacion.
ErrorMotor PrepararTributos(Sesion& s, const QString& ruc, bool nuevo);
// Only the working rows of a new declarant's RUC, when it has none yet.
ErrorMotor PrepararTributosNuevos(Sesion& s, const QString& ruc);
// What the entry window leaves behind when it closes.
ErrorMotor LimpiarTributos(Sesion& s, const QString& ruc);

// Deletes a declarant's rows from every table the catalogue (list 996) marks and the database has,
// and from CONT; no transaction of its own (callers hold one).
ErrorMotor BorrarDeclaranteDeTablas(BaseDatos& bd, int tipo, const QString& numero);
// Deletes the declarant from every table of the family's catalogue (list 996) that this database
// has, from CONT and from FORM_MIGRADOS, in one transaction: all of it or, on an error, nothing.
ErrorMotor EliminarDeclarante(Sesion& s, int tipo, const QString& numero);

// The declarant list: one page of at most `limite` rows after (tipo, numero), or from the start.
ConsultaSql ConsultaListaDeclarantes(Sesion& s, std::optional<std::pair<int, QString>> despues, int limite);

// "Error tecnico:  n" ..., the list's message for an engine error.
QString TextoErrorTecnico(const ErrorMotor& e);

} // namespace kvt
