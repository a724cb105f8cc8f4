/*
 * Builds the import dialog and keeps its three choices in step. The declarant combo and the year
 * box set a wildcard pattern. The drive combo and the folder list set a folder. Any change to
 * either refills the file list through leerArchivos. fijarCarpeta stores the absolute folder in
 * carpeta_ and lists the way down from the root, then the subfolders, each row carrying its full
 * path. "&Aceptar" runs transferir, which checks the choices in order and hands the RUC, year and
 * chosen file's path to Importador::ImportaPaquete.
 */
#include "FrmImportaDetPredios.h"

#include "Ayuda.h"
#include "Comunes.h"
#include "Documentos.h"
#include "Entrada.h"
#include "Importar.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvt {

namespace {
using textosImportar::kTitulo;
// Item data role that holds each folder row's full path, so a row's indented display text is never
// parsed back into a path.
constexpr int kRolRuta = Qt::UserRole;
} // namespace

FrmImportaDetPredios::FrmImportaDetPredios(Sesion& s, BarradeEstadoKVT* barra, QWidget* principal)
    : QDialog(principal), s_(s) {
    setObjectName(QStringLiteral("frmImportaDetPredios"));
    setWindowTitle(kTitulo);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    Label1 = new QLabel(QStringLiteral("Seleccione el declarante para el que desea importar la información :"));
    cmbNumDoc = new QComboBox;
    cmbNumDoc->setObjectName(QStringLiteral("cmbNumDoc"));
    Label2 = new QLabel(QStringLiteral("Ingrese el ejercicio tributario (aaaa) al cual desea importar :"));
    MkePeriodo = new QLineEdit;
    MkePeriodo->setObjectName(QStringLiteral("MkePeriodo"));
    // Four digits, with '_' in each empty place; displayText keeps those underscores, and both the
    // file pattern and the year checks in transferir see them.
    MkePeriodo->setInputMask(QStringLiteral("9999;_"));
    EmpezarMascaraAlInicio(MkePeriodo);
    MkePeriodo->setFixedWidth(MkePeriodo->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    Label3 = new QLabel(
        QStringLiteral("Seleccione la unidad y el directorio desde el que se desea importar la información :"));
    Drive1 = new QComboBox;
    Drive1->setObjectName(QStringLiteral("Drive1"));
    DirDirectorio = new QListWidget;
    DirDirectorio->setObjectName(QStringLiteral("DirDirectorio"));
    Frame1 = new QGroupBox(QStringLiteral("Archivo"));
    flArchivos = new QListWidget;
    flArchivos->setObjectName(QStringLiteral("flArchivos"));
    cmdTransferir = new QPushButton(QStringLiteral("&Aceptar"));
    cmdTransferir->setObjectName(QStringLiteral("cmdTransferir"));
    cmCancelar = new QPushButton(QStringLiteral("&Salir"));
    cmCancelar->setObjectName(QStringLiteral("cmCancelar"));
    cmdTransferir->setAutoDefault(false);
    cmCancelar->setAutoDefault(false);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(Label1);
    capa->addWidget(cmbNumDoc);
    capa->addSpacing(6);
    auto* filaAnio = new QHBoxLayout;
    filaAnio->addWidget(Label2);
    filaAnio->addWidget(MkePeriodo);
    filaAnio->addStretch();
    capa->addLayout(filaAnio);
    capa->addSpacing(6);
    capa->addWidget(Label3);
    auto* filaCarpeta = new QHBoxLayout;
    auto* izquierda = new QVBoxLayout;
    izquierda->addWidget(Drive1);
    izquierda->addWidget(DirDirectorio);
    filaCarpeta->addLayout(izquierda, 1);
    auto* capaArchivo = new QVBoxLayout(Frame1);
    capaArchivo->addWidget(flArchivos);
    filaCarpeta->addWidget(Frame1, 1);
    capa->addLayout(filaCarpeta, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdTransferir);
    botones->addWidget(cmCancelar);
    botones->addStretch();
    capa->addLayout(botones);
    setTabOrder(cmbNumDoc, MkePeriodo);
    setTabOrder(MkePeriodo, Drive1);
    setTabOrder(Drive1, DirDirectorio);
    setTabOrder(DirDirectorio, flArchivos);
    setTabOrder(flArchivos, cmdTransferir);
    setTabOrder(cmdTransferir, cmCancelar);
    resize(560, 420);

    fijarContextoAyuda(this, 1012);

    // Declarants identified by their RUC.
    const ConsultaSql c = ConsultaDeclarantes(s_, QStringLiteral("6"));
    QSqlQuery q = s_.BaseDatos.consultar(c.sql, c.valores);
    // Each item is the number (first 15 characters, trimmed), 11 spaces, column 3 and 10 more
    // spaces. rucElegido reads the RUC back as the item's first 11 characters, so the two must
    // change together.
    while (q.next())
        cmbNumDoc->addItem(q.value(1).toString().left(15).trimmed() + QString(11, u' ') + q.value(3).toString() +
                           QString(10, u' '));
    cmbNumDoc->setCurrentIndex(-1);
    AjustarAnchoLista(this, cmbNumDoc);
    // The combo was just set to no selection, so the status line's number and name are blanked
    // rather than left showing another declarant.
    if (cmbNumDoc->currentIndex() < 0 && barra) {
        barra->setNumdoc(QString());
        barra->setRazonsocial(QString());
    }

    // The drive of the program's folder and its current folder.
    const QString actual = QDir::currentPath();
    int unidad = 0;
    // A drive is chosen when the current path starts with it, compared without case; if none
    // matches, the first drive (index 0) stays chosen.
    for (const QFileInfo& d : QDir::drives()) {
        Drive1->addItem(d.absoluteFilePath());
        if (actual.startsWith(d.absoluteFilePath(), Qt::CaseInsensitive)) unidad = Drive1->count() - 1;
    }
    Drive1->setCurrentIndex(unidad);
    fijarCarpeta(actual);

    // Picking a declarant lists that RUC's packages of any year (four '?' for the year), even when
    // a year is already typed; index -1 changes nothing.
    connect(cmbNumDoc, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) fijarPatron(QStringLiteral("PR") + rucElegido() + QStringLiteral("????.ZIP"));
    });
    // Every edit rebuilds the pattern from the displayed text. With "20" typed the pattern ends in
    // "20__.ZIP" and lists only names holding those underscores. With no declarant chosen the RUC
    // part is empty, giving "PR2023.ZIP" for 2023.
    connect(MkePeriodo, &QLineEdit::textChanged, this, [this] {
        fijarPatron(QStringLiteral("PR") + rucElegido() + MkePeriodo->displayText() + QStringLiteral(".ZIP"));
    });
    connect(Drive1, &QComboBox::activated, this, &FrmImportaDetPredios::alElegirUnidad);
    connect(DirDirectorio, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* it) { fijarCarpeta(it->data(kRolRuta).toString()); });
    connect(cmdTransferir, &QPushButton::clicked, this, &FrmImportaDetPredios::transferir);
    connect(cmCancelar, &QPushButton::clicked, this, &QDialog::reject);

    CentrarFormulario(principal, this);
}

QString FrmImportaDetPredios::rucElegido() const {
    return cmbNumDoc->currentIndex() < 0 ? QString() : cmbNumDoc->currentText().left(11);
}

// A missing or unreadable drive, such as an empty removable one, leaves the combo with no
// selection and the folder and file lists as they were.
void FrmImportaDetPredios::alElegirUnidad(int i) {
    const QString unidad = Drive1->itemText(i);
    QDir d(unidad);
    if (!d.exists() || !d.isReadable()) {
        Drive1->setCurrentIndex(-1);
        return;
    }
    fijarCarpeta(unidad);
}

// A missing or unreadable path is ignored, so the previous folder and its lists stay.
void FrmImportaDetPredios::fijarCarpeta(const QString& ruta) {
    QDir d(ruta);
    if (!d.exists() || !d.isReadable()) return;
    carpeta_ = d.absolutePath();
    DirDirectorio->clear();
    // The way down from the drive, then the folders inside the current one.
    QStringList camino;
    // Walks up with cdUp until the root or until it fails, prepending each level, so camino runs
    // from the root down to d; for /datos/pr it holds "/", "/datos", "/datos/pr".
    for (QDir arriba = d;; ) {
        camino.prepend(arriba.absolutePath());
        if (arriba.isRoot() || !arriba.cdUp()) break;
    }
    // Each level is indented two spaces more, and only the root shows its whole path. In the
    // example the rows read "/", "  datos", "    pr", and the subfolders of pr follow at six
    // spaces, since nivel ends at 3.
    int nivel = 0;
    for (const QString& p : camino) {
        const QString nombre = QDir(p).isRoot() ? p : QDir(p).dirName();
        auto* it = new QListWidgetItem(QString(nivel * 2, u' ') + nombre, DirDirectorio);
        it->setData(kRolRuta, p);
        ++nivel;
    }
    DirDirectorio->setCurrentRow(DirDirectorio->count() - 1);
    for (const QString& sub : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* it = new QListWidgetItem(QString(nivel * 2, u' ') + sub, DirDirectorio);
        it->setData(kRolRuta, d.filePath(sub));
    }
    leerArchivos();
}

void FrmImportaDetPredios::fijarPatron(const QString& patron) {
    patron_ = patron;
    leerArchivos();
}

// With no folder yet (carpeta_ empty) the list stays empty; it does not fall back to the process's
// current folder.
void FrmImportaDetPredios::leerArchivos() {
    flArchivos->clear();
    if (carpeta_.isEmpty()) return;
    QDir d(carpeta_);
    d.setNameFilters({patron_});
    flArchivos->addItems(d.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

// The checks run in this order, and each failure shows its message and stops. The year is compared
// as text, which orders complete four-digit years correctly.
void FrmImportaDetPredios::transferir() {
    const QString anio = MkePeriodo->displayText();
    if (cmbNumDoc->currentIndex() < 0) {
        s_.msg().error(kTitulo, QStringLiteral("Debe seleccionar un número de RUC."), this);
        return;
    }
    // A partly typed year fails the next check instead. "20__" is above "2002", but since '_'
    // sorts after every digit it is also above the current year, so it gets the "mayor a año
    // actual" message; "____" does the same.
    if (anio < QStringLiteral("2002")) {
        s_.msg().error(kTitulo, QStringLiteral("El periodo no puede ser menor a 2002."), this);
        return;
    }
    if (anio > s_.hoy().toString(QStringLiteral("yyyy"))) {
        s_.msg().error(kTitulo, QStringLiteral("El periodo no puede ser mayor a año actual."), this);
        return;
    }
    if (flArchivos->count() == 0) {
        s_.msg().error(kTitulo, QStringLiteral("En el directorio no existen archivos a importar."), this);
        return;
    }
    if (!flArchivos->currentItem() || !flArchivos->currentItem()->isSelected()) {
        s_.msg().error(kTitulo, QStringLiteral("Debe seleccionar el archivo a importar."), this);
        return;
    }
    // Salir stays disabled while the import runs and is enabled again whatever the result.
    cmCancelar->setEnabled(false);
    Importador imp(s_, kTitulo, this);
    const QString paquete = QDir(carpeta_).filePath(flArchivos->currentItem()->text());
    // Only success is announced here. ImportaPaquete reports its own failures, and it also returns
    // false without any message when the user declines to replace an existing declaration.
    const bool ok = imp.ImportaPaquete(rucElegido(), anio, paquete);
    if (ok) s_.msg().informacion(kTitulo, textosImportar::kTerminada, this);
    cmCancelar->setEnabled(true);
}

} // namespace kvt
