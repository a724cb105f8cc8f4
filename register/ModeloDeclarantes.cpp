/*
 * Keeps the declarant list as keyset pages: cargar clears the rows and reads the first page, and
 * the view then calls canFetchMore and fetchMore as it scrolls. Each leerPagina call runs one
 * query that starts after the last row held, keyed on column 1 (type) and column 2 (number). fin_
 * marks the end of the list or an engine error and stops further reads. vaciar sets fin_ so that
 * an empty model asks for nothing, and asegurarFila reads pages until a given row exists.
 */
#include "ModeloDeclarantes.h"

namespace kvt {

ModeloDeclarantes::ModeloDeclarantes(Sesion& s, QObject* padre, int tamPagina)
    : QAbstractTableModel(padre), s_(s), tamPagina_(qMax(1, tamPagina)) {}

bool ModeloDeclarantes::cargar(ErrorMotor* error) {
    beginResetModel();
    filas_.clear();
    fin_ = false;
    // filas_ is empty here, so leerPagina skips its insert signals and the reset covers the new
    // rows.
    const ErrorMotor e = leerPagina();
    endResetModel();
    if (error) *error = e;
    return e.ok();
}

void ModeloDeclarantes::vaciar() {
    beginResetModel();
    filas_.clear();
    fin_ = true;
    endResetModel();
}

ErrorMotor ModeloDeclarantes::leerPagina() {
    std::optional<std::pair<int, QString>> despues;
    // The next page starts after the last row's key, for example (6, "20100070970"); with no rows
    // held, the query starts from the top.
    if (!filas_.isEmpty()) despues = std::pair{filas_.last()[1].toInt(), filas_.last()[2].toString()};
    const ConsultaSql c = ConsultaListaDeclarantes(s_, despues, tamPagina_);
    ErrorMotor e;
    QSqlQuery q = s_.BaseDatos.consultar(c.sql, c.valores, &e);
    QVector<QVector<QVariant>> nuevas;
    while (q.next()) {
        QVector<QVariant> f(kColumnas);
        for (int i = 0; i < kColumnas; ++i)
            f[i] = q.value(i);
        nuevas.push_back(std::move(f));
    }
    q.finish();
    // A short page means the list is exhausted: with 256 per page, a read of 100 rows ends it. An
    // error also ends it, so asegurarFila and fetchMore stop instead of repeating the failing
    // query.
    if (e || nuevas.size() < tamPagina_) fin_ = true;
    if (!nuevas.isEmpty()) {
        const bool enReinicio = filas_.isEmpty();
        if (!enReinicio) beginInsertRows({}, int(filas_.size()), int(filas_.size() + nuevas.size() - 1));
        filas_ += nuevas;
        if (!enReinicio) endInsertRows();
    }
    return e;
}

void ModeloDeclarantes::asegurarFila(int fila) {
    // Each read either adds rows or sets fin_, because an empty page is short, so this loop always
    // ends.
    while (fila >= filas_.size() && !fin_)
        leerPagina();
}

FilaDeclarante ModeloDeclarantes::fila(int i) const {
    FilaDeclarante f;
    if (i < 0 || i >= filas_.size()) return f;
    const auto& v = filas_[i];
    f.tipoDoc = v[0].toString();
    f.tipDoc = v[1].toInt();
    f.docId = v[2].toString();
    f.nombre = v[3].toString();
    f.tipoIngreso = v[4].toInt();
    f.apellidoP = v[5].toString();
    f.apellidoM = v[6].toString();
    f.nombre1 = v[7].toString();
    return f;
}

int ModeloDeclarantes::rowCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : int(filas_.size());
}
int ModeloDeclarantes::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : kColumnas;
}

QVariant ModeloDeclarantes::data(const QModelIndex& i, int rol) const {
    if (!i.isValid() || i.row() >= filas_.size() || (rol != Qt::DisplayRole && rol != Qt::EditRole))
        return {};
    return filas_[i.row()][i.column()];
}

QVariant ModeloDeclarantes::headerData(int seccion, Qt::Orientation o, int rol) const {
    static const char* titulos[kColumnas] = {
        "Tipo Doc.",  "Tip_Doc_d", "Nro. Doc.", "Nombre o Razón Social", "Tipo_Ingreso", "Apellido_p",
        "Apellido_m", "Nombre_1",  "Nombre_2"};
    if (o == Qt::Horizontal && rol == Qt::DisplayRole && seccion >= 0 && seccion < kColumnas)
        return QString::fromUtf8(titulos[seccion]);
    return QAbstractTableModel::headerData(seccion, o, rol);
}

bool ModeloDeclarantes::canFetchMore(const QModelIndex& padre) const {
    return !padre.isValid() && !fin_;
}

void ModeloDeclarantes::fetchMore(const QModelIndex& padre) {
    if (!padre.isValid() && !fin_) leerPagina();
}

} // namespace kvt
