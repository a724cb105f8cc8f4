/*
 * Holds a dialog that lists registered 4817 declarations and sends the selected one, plus a viewer
 * for the resulting send summary. Both loading the list and sending reopen the family through
 * abrirFamilia with a fresh Sesion. enviarSeleccionada records the sending, closes the database
 * and runs 4817REP with the command line. If 4817REP succeeds it shows the summary through the
 * replaceable mostrarResumen; otherwise it reports that the summary is missing. It emits enviada
 * in both cases. VerResumenEnvio shows the summary file and opens its folder through the
 * replaceable abrirCarpeta.
 */
#include "FrmEnvio.h"

#include "Comunes.h"
#include "Configuracion.h"
#include "Numeros.h"
#include "TextoWin.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kvt {

namespace {

const QString kTitulo = QStringLiteral("Enviar Declaración");

// The family's settings and database, read afresh for each use: the family may have been
// installed or moved since the launcher started. The working folder is left as it was.
bool abrirFamilia(Sesion& s) {
    // Any change LeerConfiguracion makes to the working folder is undone before connecting.
    const QString actual = QDir::currentPath();
    LeerConfiguracion(s);
    QDir::setCurrent(actual);
    // If the connection fails, the user sees the connection message and callers get false.
    if (const ErrorMotor e = ConectarBaseDatos(s)) {
        s.msg().mostrar(QStringLiteral("Error de Conección"), textoErrorConexion(e), Icono::Ninguno);
        return false;
    }
    return true;
}

} // namespace

// An empty program folder falls back to this application's own folder.
FrmEnvio::FrmEnvio(Mensajes& mensajes, const QString& carpetaProgramas, QWidget* padre)
    : QDialog(padre), mensajes_(mensajes),
      carpetaProgramas_(carpetaProgramas.isEmpty() ? QCoreApplication::applicationDirPath()
                                                   : carpetaProgramas) {
    setWindowTitle(kTitulo);
    setObjectName(QStringLiteral("FrmEnvio"));

    auto* etiqueta = new QLabel(QStringLiteral("Declaraciones registradas del formulario 4817 :"), this);
    grdDeclaraciones = new QTableWidget(0, 4, this);
    grdDeclaraciones->setObjectName(QStringLiteral("grdDeclaraciones"));
    grdDeclaraciones->setHorizontalHeaderLabels({QStringLiteral("Tipo Doc."), QStringLiteral("Número"),
                                                 QStringLiteral("Nombre"), QStringLiteral("Periodo")});
    grdDeclaraciones->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDeclaraciones->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDeclaraciones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDeclaraciones->verticalHeader()->hide();
    grdDeclaraciones->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grdDeclaraciones->setAccessibleName(etiqueta->text());
    etiqueta->setBuddy(grdDeclaraciones);
    lblEstado_ = new QLabel(this);

    cmdEnviar = new QPushButton(QStringLiteral("&Enviar"), this);
    cmdEnviar->setObjectName(QStringLiteral("cmdEnviar"));
    cmdEnviar->setDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    // The dialog closes only when enviarSeleccionada returns true. A failed send leaves it open so
    // another row can be tried.
    connect(cmdEnviar, &QPushButton::clicked, this, [this] {
        if (enviarSeleccionada()) accept();
    });
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Enviar is enabled only while a row is selected.
    connect(grdDeclaraciones, &QTableWidget::itemSelectionChanged, this,
            [this] { cmdEnviar->setEnabled(!grdDeclaraciones->selectedItems().isEmpty()); });

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdEnviar);
    botones->addWidget(cmdCancelar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(etiqueta);
    v->addWidget(grdDeclaraciones, 1);
    v->addWidget(lblEstado_);
    v->addLayout(botones);
    resize(620, 320);
    // The default shows the summary in a modal VerResumenEnvio. Because this is a member, it can
    // be replaced, and enviarSeleccionada skips it when it is empty.
    mostrarResumen = [this](const QString& envio, const QString& ruta) {
        VerResumenEnvio v(envio, ruta, mensajes_, this);
        v.exec();
    };
    cargar();
}

// If the family cannot be opened, declaraciones_ stays empty, the label explains there is nothing
// to send, and Enviar is disabled. Otherwise the first row is selected.
void FrmEnvio::cargar() {
    Sesion s;
    s.mensajes = &mensajes_;
    declaraciones_.clear();
    if (abrirFamilia(s)) declaraciones_ = DeclaracionesPorEnviar(s.BaseDatos);
    grdDeclaraciones->setRowCount(int(declaraciones_.size()));
    for (int i = 0; i < int(declaraciones_.size()); ++i) {
        const DeclaracionPorEnviar& d = declaraciones_[i];
        const QStringList celdas{CerosIzquierda(d.tipoDoc, 2), d.numDoc, d.nombre, d.periodo};
        for (int c = 0; c < celdas.size(); ++c)
            grdDeclaraciones->setItem(i, c, new QTableWidgetItem(celdas[c]));
    }
    grdDeclaraciones->resizeColumnToContents(1);
    lblEstado_->setText(
        declaraciones_.empty() ? QStringLiteral("No hay declaraciones registradas para enviar.") : QString());
    if (!declaraciones_.empty()) grdDeclaraciones->selectRow(0);
    cmdEnviar->setEnabled(!declaraciones_.empty());
}

bool FrmEnvio::enviarSeleccionada() {
    // Table rows follow the order of declaraciones_ as loaded by cargar, so the current row
    // indexes it directly. No current row (-1) sends nothing.
    const int fila = grdDeclaraciones->currentRow();
    if (fila < 0 || fila >= int(declaraciones_.size())) return false;
    const DeclaracionPorEnviar d = declaraciones_[fila];

    Sesion s;
    s.mensajes = &mensajes_;
    // The declaration is sent under a fresh session, so the settings and database are read again
    // at send time.
    if (!abrirFamilia(s)) return false;
    Envio envio;
    if (const ErrorMotor e = EnviarDeclaracion(s.BaseDatos, d, s.hoy(), &envio)) {
        anotarErrorMotor(e);
        mensajes_.error(kTitulo, QStringLiteral("No se pudo enviar la declaración.\n") + e.descripcion, this);
        return false;
    }
    // The sending is already committed here, so the connection is closed before 4817REP starts. s
    // is still used below for RutaReportes.
    s.BaseDatos.cerrar();

    // The send summary, written by 4817REP from the fixed-position command line.
    const QString linea = LineaComandoResumenEnvio(d, envio);
    QProcess resumen;
    // The wait cursor covers a blocking wait of up to 10 s for 4817REP to start and 60 s for it to
    // finish.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    resumen.start(carpetaProgramas_ + QStringLiteral("/4817REP"), {linea});
    const bool terminado = resumen.waitForStarted(10000) && resumen.waitForFinished(60000);
    QApplication::restoreOverrideCursor();
    const QString datos = QStringLiteral("Correlativo %1, N. Orden %2, número de control %3.")
                              .arg(envio.correl, envio.norden, envio.control);
    // The file name is the line from position 17 onward: form, period, code and control. For
    // example, "4817201400012345678" gives "4817201400012345678.txt" under RutaReportes.
    const QString ruta = unirRuta(s.RutaReportes + u'/', linea.mid(17) + QStringLiteral(".txt"));
    // If 4817REP does not start, does not finish in time, crashes, or exits non-zero, the sending
    // still counts as done: the error names its numbers, enviada notes that the summary is
    // missing, and true closes the dialog.
    if (!terminado || resumen.exitStatus() != QProcess::NormalExit || resumen.exitCode() != 0) {
        mensajes_.error(kTitulo,
                        QStringLiteral("La declaración fue enviada (") + datos +
                            QStringLiteral(")\nPero 4817REP no generó el resumen de envío."),
                        this);
        emit enviada(QStringLiteral("Enviada %1 %2 %3: %4 Sin resumen de envío.")
                         .arg(d.numDoc, d.periodo, d.formulario, datos));
        return true;
    }
    if (mostrarResumen) mostrarResumen(QStringLiteral("La declaración fue enviada.\n") + datos, ruta);
    emit enviada(QStringLiteral("Enviada %1 %2 %3: %4 Resumen: %5")
                     .arg(d.numDoc, d.periodo, d.formulario, datos, ruta));
    return true;
}

// abrirCarpeta defaults to opening the URL with QDesktopServices. It is a member so it can be
// replaced.
VerResumenEnvio::VerResumenEnvio(const QString& envio, const QString& ruta, Mensajes& mensajes, QWidget* padre)
    : QDialog(padre), abrirCarpeta([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      mensajes_(mensajes), ruta_(ruta) {
    setObjectName(QStringLiteral("VerResumenEnvio"));
    setWindowTitle(QStringLiteral("Resumen de envío"));
    lblEnvio = new QLabel(envio, this);
    txtResumen = new QPlainTextEdit(this);
    txtResumen->setObjectName(QStringLiteral("txtResumen"));
    txtResumen->setReadOnly(true);
    txtResumen->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The summary is laid out in fixed columns.
    txtResumen->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QStringList lineas;
    // If the summary cannot be read, the viewer shows a notice instead of the file.
    if (leerArchivoWin(ruta, &lineas))
        txtResumen->setPlainText(lineas.join(u'\n'));
    else
        txtResumen->setPlainText(QStringLiteral("No se pudo leer el resumen de envío."));
    txtResumen->setAccessibleName(QStringLiteral("Resumen de envío"));
    lblArchivo = new QLabel(QStringLiteral("Archivo: ") + QDir::toNativeSeparators(ruta), this);
    lblArchivo->setObjectName(QStringLiteral("lblArchivo"));
    lblArchivo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblArchivo->setWordWrap(true);
    cmdAbrirCarpeta = new QPushButton(QStringLiteral("&Abrir carpeta"), this);
    cmdAbrirCarpeta->setObjectName(QStringLiteral("cmdAbrirCarpeta"));
    cmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    cmdCerrar->setObjectName(QStringLiteral("cmdCerrar"));
    cmdCerrar->setDefault(true);
    connect(cmdAbrirCarpeta, &QPushButton::clicked, this, [this] {
        const QString carpeta = QFileInfo(ruta_).absolutePath();
        if (!abrirCarpeta(QUrl::fromLocalFile(carpeta)))
            mensajes_.error(windowTitle(),
                            QStringLiteral("No se pudo abrir la carpeta %1.").arg(QDir::toNativeSeparators(carpeta)),
                            this);
    });
    connect(cmdCerrar, &QPushButton::clicked, this, &QDialog::accept);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(cmdAbrirCarpeta);
    botones->addWidget(cmdCerrar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblEnvio);
    v->addWidget(txtResumen, 1);
    v->addWidget(lblArchivo);
    v->addLayout(botones);
    const QFontMetrics fm(txtResumen->font());
    // The width is 640 pixels, or wider when the fixed font needs more room for 100 characters
    // plus a 60-pixel margin.
    resize(qMax(640, fm.horizontalAdvance(QString(100, u'X')) + 60), 520);
}

} // namespace kvt
