#pragma once
// The declarations the pickers list and delete: the registered ones (CAB with the module tables)
// and the sent ones (HCAB with their history twins). Plain routines over the database, so that the
// pickers stay views.
#include "Sesion.h"

#include <QAbstractTableModel>
#include <QVector>
#include <functional>

class QWidget;

namespace kvt {

// The declaration a picker hands to the declaration form.
struct DeclaracionElegida {
    bool enviada = false;
    int tipoDoc = 0;
    QString numDoc, periodo, formulario;
    QString control, correl, norden; // sent declarations only
};

// Opens the declaration form on the chosen declaration, modally; `picker` is the window it covers.
using AbrirDeclaracion = std::function<void(QWidget* picker, const DeclaracionElegida&)>;

struct ConsultaDeclaraciones {
    QString sql;
    QVariantList valores;
};

// Order of the registered list: by year (newest first) as it opens, or by one of the headings.
enum class OrdenRegistradas { Periodo, TipoDoc, Numero, Nombre };

// Columns: DOC, DOC_ID_D, NOMBRE, PERIODO, FORMULARIO, ESTADO, RECTIFICA, TIP_DOC_D. Only the
// declarations of declarants registered under the current user, unless he is an administrator.
ConsultaDeclaraciones ConsultaRegistradas(Sesion& s, OrdenRegistradas orden = OrdenRegistradas::Periodo);
// Columns: DOC, DOC_ID_D, NOMBRE, PERIODO, FORMULARIO, NORDEN, FEC_ENV, CONTROL, CORREL, RECTIFICA,
// TIP_DOC_D; the same user filter.
ConsultaDeclaraciones ConsultaEnviadas(Sesion& s);

// Removes every row of one registered declaration (CAB and the module tables), or of one sending of
// a sent one (HCAB and the history tables, that correl only), all in one transaction: a failure
// leaves the declaration whole.
ErrorMotor EliminarDeclaracion(Sesion& s, const DeclaracionElegida& d);

// The rows of a list, read at once and the query finished, so that no read stays open on the
// shared file while the picker is shown.
class ModeloDeclaraciones : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloDeclaraciones(const QStringList& titulos, QObject* padre = nullptr);

    ErrorMotor cargar(Sesion& s, const ConsultaDeclaraciones& c);
    void vaciar();
    QVariant valor(int fila, int columna) const;
    // Column whose state values show as pictures (-1: none); column whose dates show "dd/mm/yyyy".
    void fijarColumnaEstado(int c) { colEstado_ = c; }
    void fijarColumnaFecha(int c) { colFecha_ = c; }

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol = Qt::DisplayRole) const override;

private:
    QStringList titulos_;
    QVector<QVector<QVariant>> filas_;
    int colEstado_ = -1, colFecha_ = -1;
};

// The date of a sending as the list shows it, "dd/mm/yyyy", whether stored that way or as an ISO date.
QString FechaEnvio(const QVariant& v);

} // namespace kvt
