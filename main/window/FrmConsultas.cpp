/*
 * Shows a read-only, one-table dialog. When the session's ModoAccion is 1, it fills the table from
 * PARAM rows and reads the second column as a number through Val. In any other mode the model gets
 * no query, so the grid stays empty and disabled. The constructor builds the widgets, runs the
 * query, sets the headings and selects the first row. showEvent then focuses the grid, or the exit
 * button when the grid is empty.
 */
#include "FrmConsultas.h"

#include "Ayuda.h"
#include "Comunes.h"
#include "Numeros.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace kvt {

namespace {

// The value is the leading number of its text as Val reads it (blanks inside skipped, so "4 950"
// is 4950), which SQL's own conversion does not do; numbers line up on the right.
class ModeloUIT : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    // Only column 1 changes: it is right-aligned, and both its display and edit values are Val of
    // the base model's display text. Every other column and role goes straight to QSqlQueryModel.
    QVariant data(const QModelIndex& i, int rol) const override {
        if (i.column() == 1) {
            if (rol == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            if (rol == Qt::DisplayRole || rol == Qt::EditRole)
                return Val(QSqlQueryModel::data(i, Qt::DisplayRole).toString());
        }
        return QSqlQueryModel::data(i, rol);
    }
};

} // namespace

FrmConsultas::FrmConsultas(Sesion& s, QWidget* principal) : QDialog(principal), s_(s) {
    // The wait cursor covers the query and the layout work, and is restored at the end of the
    // constructor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    setObjectName(QStringLiteral("FrmConsultas"));
    setWindowTitle(QStringLiteral("Consultas"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    grdConsulta = new QTableView(this);
    grdConsulta->setObjectName(QStringLiteral("grdConsulta"));
    grdConsulta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdConsulta->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdConsulta->setSelectionMode(QAbstractItemView::SingleSelection);
    grdConsulta->verticalHeader()->setDefaultSectionSize(20);
    grdConsulta->verticalHeader()->hide();
    grdConsulta->horizontalHeader()->setStretchLastSection(true);
    grdConsulta->setAccessibleName(QStringLiteral("Consultas"));
    cmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    cmdSalir->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdSalir);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(grdConsulta);
    capa->addLayout(botones);

    modelo_ = new ModeloUIT(this);
    QString titulo1 = QStringLiteral("Código"), titulo2 = QStringLiteral("Descripción");
    if (s_.ModoAccion == 1) {
        setWindowTitle(QStringLiteral("UIT"));
        titulo1 = QStringLiteral("Periodo");
        titulo2 = QStringLiteral("Valor");
        grdConsulta->setAccessibleName(QStringLiteral("UIT"));
        // Takes characters 1 to 8 of Argumento as the period and 1 to 12 of Funcion as the value's
        // text, sorted descending on the first column.
        modelo_->setQuery(QStringLiteral("SELECT substr(Argumento, 1, 8) AS codigo, "
                                         "substr(Funcion, 1, 12) AS descrip "
                                         "FROM PARAM WHERE Numero = '404' ORDER BY 1 DESC"),
                          s_.BaseDatos.conexion());
    }
    grdConsulta->setModel(modelo_);
    modelo_->setHeaderData(0, Qt::Horizontal, titulo1);
    modelo_->setHeaderData(1, Qt::Horizontal, titulo2);
    grdConsulta->setColumnWidth(0, 140);
    // An empty result disables the grid, and showEvent then puts focus on Salir instead.
    grdConsulta->setEnabled(modelo_->rowCount() > 0);
    if (grdConsulta->isEnabled()) grdConsulta->selectRow(0);

    // Detaches the model from the grid before clearing it, then closes the dialog as rejected.
    connect(cmdSalir, &QPushButton::clicked, this, [this] {
        grdConsulta->setModel(nullptr);
        modelo_->clear();
        reject();
    });
    setTabOrder(grdConsulta, cmdSalir);
    fijarContextoAyuda(this, 1011);
    // Gives 471 by 276 pixels, before the dialog is centred over the main window.
    resize(7065 / 15, 4140 / 15);
    CentrarFormulario(principal, this);
    QApplication::restoreOverrideCursor();
}

void FrmConsultas::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (grdConsulta->isEnabled())
        grdConsulta->setFocus();
    else
        cmdSalir->setFocus();
}

} // namespace kvt
