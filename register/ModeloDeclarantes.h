#pragma once
// The declarant list's rows, read a page at a time in key order as the grid scrolls. Each page is
// a short query of its own, so opening a large register reads only what is shown, and no read
// stays open on the database file (other programs of the family keep writing to it meanwhile).
#include "Registro.h"

#include <QAbstractTableModel>
#include <QVector>

namespace kvt {

class ModeloDeclarantes : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kColumnas = 9;
    explicit ModeloDeclarantes(Sesion& s, QObject* padre = nullptr, int tamPagina = 256);

    // Reads the list afresh from its first page; false with `error` set when the engine failed.
    bool cargar(ErrorMotor* error = nullptr);
    void vaciar();
    // Reads on until row `fila` is there (or the list ends).
    void asegurarFila(int fila);
    FilaDeclarante fila(int fila) const;

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation o, int rol = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& padre) const override;
    void fetchMore(const QModelIndex& padre) override;

private:
    ErrorMotor leerPagina();

    Sesion& s_;
    int tamPagina_;
    QVector<QVector<QVariant>> filas_;
    bool fin_ = true;
};

} // namespace kvt
