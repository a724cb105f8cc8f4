/*
 * Builds the SQL and bound values that list registered and sent declarations. It also deletes one
 * declaration's rows inside a transaction and keeps a listed result in a table model.
 * ConsultaRegistradas and ConsultaEnviadas share union_ for the join and filtroUsuario for the
 * per-user condition. The resulting ConsultaDeclaraciones goes to ModeloDeclaraciones::cargar,
 * which copies every row into memory and finishes the query before resetting its views. data()
 * then formats cells: the column set by fijarColumnaEstado shows state pictures and words, the one
 * set by fijarColumnaFecha shows dates, and other strings lose trailing blanks.
 */
#include "Declaraciones.h"

#include "Comunes.h"

#include <QDate>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <array>

namespace kvt {

namespace {

// Joins the declaration with its declarant and the short name of the document type; a "044" row
// whose argument is "-" is no document type.
QString union_(const char* tabla) {
    // The only placeholder here is A.FORMULARIO, so callers must put the form number first in
    // valores; any value appended afterwards binds to a later ? mark, in order.
    return QStringLiteral(" FROM %1 AS A, CONT AS B, PARAM AS C"
                          " WHERE A.TIP_DOC_D = B.TIP_DOC_D AND A.DOC_ID_D = B.DOC_ID_D AND A.FORMULARIO = ?"
                          " AND C.NUMERO = '044' AND trim(C.ARGUMENTO) <> '-'"
                          " AND CAST(trim(C.ARGUMENTO) AS INTEGER) = A.TIP_DOC_D")
        .arg(QLatin1String(tabla));
}

// User type "0" gets no restriction. Any other type appends the condition built by mismoUsuario on
// the declarant's user and the session's system user as the next bound value, after the form
// number.
void filtroUsuario(Sesion& s, ConsultaDeclaraciones& c) {
    if (TipoUsuario(s) != QLatin1String("0")) {
        c.sql += QStringLiteral(" AND ") + mismoUsuario(QStringLiteral("B.USUARIO"));
        c.valores << s.UsuarioSistema;
    }
}

// Draws one 16x16 state picture on a transparent pixmap: 0 a green tick, 1 a blue arrow pointing
// right, anything else a red cross. `cual` also indexes the three-colour array, so it must be 0, 1
// or 2.
QIcon dibujarEstado(int cual) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QColor color[3] = {QColor(0, 128, 0), QColor(0, 64, 160), QColor(192, 0, 0)};
    g.setPen(QPen(color[cual], 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (cual == 0) {
        g.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
    } else if (cual == 1) {
        g.drawLine(QPointF(2.5, 8), QPointF(12.5, 8));
        g.drawPolyline(QPolygonF({QPointF(8.5, 4), QPointF(12.5, 8), QPointF(8.5, 12)}));
    } else {
        g.drawLine(QPointF(4, 4), QPointF(12, 12));
        g.drawLine(QPointF(12, 4), QPointF(4, 12));
    }
    // The painter is ended before the pixmap is wrapped in an icon, so that all drawing has
    // reached it.
    g.end();
    return QIcon(p);
}

// The pictures of the state column: saved consistent (0), sent (1), saved with inconsistencies (9).
QVariant iconoEstado(const QVariant& estado) {
    // Drawn once, on the first call, and kept for the program's life; code 9 maps to the third
    // picture, index 2.
    static const std::array<QIcon, 3> iconos{dibujarEstado(0), dibujarEstado(1), dibujarEstado(2)};
    // A null state, or any code other than 0, 1 or 9, shows no picture.
    if (estado.isNull()) return {};
    switch (estado.toInt()) {
    case 0:
        return iconos[0];
    case 1:
        return iconos[1];
    case 9:
        return iconos[2];
    default:
        return {};
    }
}

// Gives in words the same codes that iconoEstado draws, for the tooltip and the accessible text of
// the state cell.
QString textoEstado(const QVariant& estado) {
    if (estado.isNull()) return {};
    switch (estado.toInt()) {
    case 0:
        return QStringLiteral("Consistente");
    case 1:
        return QStringLiteral("Enviada");
    case 9:
        return QStringLiteral("Inconsistente");
    default:
        return {};
    }
}

} // namespace

// The eight selected columns follow the order the header documents. substr takes characters 32 to
// 43 of the parameter row's FUNCION as the short document name.
ConsultaDeclaraciones ConsultaRegistradas(Sesion& s, OrdenRegistradas orden) {
    ConsultaDeclaraciones c;
    c.sql =
        QStringLiteral("SELECT substr(C.FUNCION, 32, 12) AS DOC, A.DOC_ID_D, B.NOMBRE, A.PERIODO AS PERIODO, "
                       "A.FORMULARIO, A.ESTADO, A.RECTIFICA, A.TIP_DOC_D") +
        union_("CAB");
    c.valores << s.NumeroFormulario;
    filtroUsuario(s, c);
    // Only the ORDER BY differs between orders; Periodo, the default, is the one descending order,
    // so the newest year comes first.
    switch (orden) {
    case OrdenRegistradas::Periodo:
        c.sql += QStringLiteral(" ORDER BY A.PERIODO DESC");
        break;
    case OrdenRegistradas::TipoDoc:
        c.sql += QStringLiteral(" ORDER BY A.TIP_DOC_D ASC");
        break;
    case OrdenRegistradas::Numero:
        c.sql += QStringLiteral(" ORDER BY A.DOC_ID_D ASC");
        break;
    case OrdenRegistradas::Nombre:
        c.sql += QStringLiteral(" ORDER BY B.NOMBRE ASC");
        break;
    }
    return c;
}

// Same join and filter over HCAB, with the sending columns NORDEN, FEC_ENV, CONTROL and CORREL
// added; this list offers no choice of order.
ConsultaDeclaraciones ConsultaEnviadas(Sesion& s) {
    ConsultaDeclaraciones c;
    c.sql =
        QStringLiteral("SELECT substr(C.FUNCION, 32, 12) AS DOC, A.DOC_ID_D, B.NOMBRE, A.PERIODO AS PERIODO, "
                       "A.FORMULARIO, A.NORDEN, A.FEC_ENV, A.CONTROL, A.CORREL, A.RECTIFICA, A.TIP_DOC_D") +
        union_("HCAB");
    c.valores << s.NumeroFormulario;
    filtroUsuario(s, c);
    // A declaration sent more than once lists its sendings in their order.
    c.sql += QStringLiteral(" ORDER BY A.DOC_ID_D ASC, A.PERIODO, A.CORREL");
    return c;
}

// Runs the same WHERE clause and bound values against each table in turn. A sent declaration adds
// CORREL, so with correl "2" five values bind and the other sendings of that declaration stay.
ErrorMotor EliminarDeclaracion(Sesion& s, const DeclaracionElegida& d) {
    BaseDatos& bd = s.BaseDatos;
    // Every table that holds rows of the declaration, in the order they go. The non-domiciled data
    // go whatever the year: a declaration that is deleted leaves nothing of itself behind.
    const QStringList tablas =
        d.enviada ? QStringList{"HCAB", "HF4817COMP", "HF4817DET", "HF4817NODOM", "HF4817CAB"}
                  : QStringList{"CAB", "F4817COMP", "F4817DET", "F4817NODOM", "F4817CAB"};
    QString condicion =
        QStringLiteral(" WHERE TIP_DOC_D = ? AND DOC_ID_D = ? AND PERIODO = ? AND FORMULARIO = ?");
    QVariantList valores{d.tipoDoc, d.numDoc, d.periodo, d.formulario};
    if (d.enviada) {
        condicion += QStringLiteral(" AND CORREL = ?");
        valores << d.correl;
    }
    // Every DELETE runs inside this transaction. Any early return skips confirmar, and the
    // transaction is confirmed only after all five tables' DELETEs succeed.
    BaseDatos::Transaccion t(bd);
    if (t.error()) return t.error();
    for (const QString& nombre : tablas) {
        // Maps the logical name to the table's real name in the database, which is quoted with
        // citar. A name that maps to nothing stops the deletion with kErrTablaNoExiste naming the
        // logical table.
        const QString real = bd.tablaReal(nombre);
        if (real.isEmpty())
            return ErrorMotor{kErrTablaNoExiste,
                              QStringLiteral("No se encuentra la tabla de entrada '%1'.").arg(nombre)};
        if (ErrorMotor e = bd.ejecutar(QStringLiteral("DELETE FROM ") + citar(real) + condicion, valores))
            return e;
    }
    return t.confirmar();
}

// Date and date-time values format directly. Text is tried as yyyy-MM-dd, then dd/MM/yyyy, both on
// its first ten characters, then d/M/yyyy on the whole text. One-digit days and months only pass
// the last format. Text that no format reads comes back trimmed but otherwise unchanged.
QString FechaEnvio(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString texto = v.toString().trimmed();
    QDate f = QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!f.isValid()) f = QDate::fromString(texto.left(10), QStringLiteral("dd/MM/yyyy"));
    if (!f.isValid()) f = QDate::fromString(texto, QStringLiteral("d/M/yyyy"));
    return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy")) : texto;
}

ModeloDeclaraciones::ModeloDeclaraciones(const QStringList& titulos, QObject* padre)
    : QAbstractTableModel(padre), titulos_(titulos) {}

// Collects the rows in a local list first, then finishes the query and swaps the list in between
// begin and endResetModel. An error leaves the model empty rather than half loaded, and is
// returned to the caller.
ErrorMotor ModeloDeclaraciones::cargar(Sesion& s, const ConsultaDeclaraciones& c) {
    ErrorMotor e;
    QSqlQuery q = s.BaseDatos.consultar(c.sql, c.valores, &e);
    QVector<QVector<QVariant>> filas;
    // The number of headings fixes how many query columns are copied into each row.
    const int n = int(titulos_.size());
    while (!e && q.next()) {
        QVector<QVariant> f(n);
        for (int i = 0; i < n; ++i)
            f[i] = q.value(i);
        filas.push_back(std::move(f));
    }
    // The read is released before the views are told to reset, so no query stays open while the
    // list is shown.
    q.finish();
    beginResetModel();
    filas_ = e ? QVector<QVector<QVariant>>{} : std::move(filas);
    endResetModel();
    return e;
}

// Drops the rows but keeps the headings and the state and date column settings. The reset makes
// attached views discard their indexes.
void ModeloDeclaraciones::vaciar() {
    beginResetModel();
    filas_.clear();
    endResetModel();
}

// Returns the raw stored value, unformatted, so callers can read hidden columns. An out-of-range
// row or column gives a null QVariant.
QVariant ModeloDeclaraciones::valor(int fila, int columna) const {
    if (fila < 0 || fila >= filas_.size() || columna < 0 || columna >= titulos_.size()) return {};
    return filas_[fila][columna];
}

// A flat table: only the invalid root index has rows or columns.
int ModeloDeclaraciones::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : int(filas_.size());
}

int ModeloDeclaraciones::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : int(titulos_.size());
}

// The state column gives a picture as decoration, words as tooltip and accessible text, and the
// raw code for EditRole; DisplayRole gives nothing, so the number itself is never printed. Other
// columns return the raw value for EditRole; DisplayRole and ToolTipRole format the date column
// and strip trailing spaces from strings, so "AB   " shows as "AB".
QVariant ModeloDeclaraciones::data(const QModelIndex& i, int rol) const {
    if (!i.isValid() || i.row() >= filas_.size()) return {};
    const QVariant& v = filas_[i.row()][i.column()];
    if (i.column() == colEstado_) {
        if (rol == Qt::DecorationRole) return iconoEstado(v);
        if (rol == Qt::ToolTipRole || rol == Qt::AccessibleTextRole) return textoEstado(v);
        if (rol == Qt::EditRole) return v;
        return {};
    }
    if (rol == Qt::EditRole) return v;
    if (rol == Qt::DisplayRole || rol == Qt::ToolTipRole) {
        if (i.column() == colFecha_) return FechaEnvio(v);
        // Fixed-width texts (the short name of the document type) show without their trailing blanks.
        if (v.typeId() == QMetaType::QString) {
            QString t = v.toString();
            while (t.endsWith(u' '))
                t.chop(1);
            return t;
        }
        return v;
    }
    return {};
}

// The titles given to the constructor label the horizontal sections; vertical sections and other
// roles fall to the base class.
QVariant ModeloDeclaraciones::headerData(int seccion, Qt::Orientation o, int rol) const {
    if (o == Qt::Horizontal && rol == Qt::DisplayRole && seccion >= 0 && seccion < titulos_.size())
        return titulos_[seccion];
    return QAbstractTableModel::headerData(seccion, o, rol);
}

} // namespace kvt
