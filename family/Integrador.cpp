/*
 * Builds the launcher window. Its buttons start KVTRegDe and rw4817 as detached programs or run
 * the act4817 installer as a child process, and it shows the installed family read from the INI
 * file above a timestamped activity list. Programs are looked up in carpetaProgramas_. Only one
 * installer run happens at a time; its button is disabled until it finishes or fails to start, and
 * its output goes to the activity list. After each run the label is reread and instaladorTerminado
 * reports the outcome.
 */
#include "Integrador.h"

#include "Ini.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvt {

namespace {

const QString kInstalador = QStringLiteral("act4817");

} // namespace

Integrador::Integrador(Mensajes& mensajes, const QString& carpetaProgramas, QWidget* padre)
    : QWidget(padre), mensajes_(mensajes),
      carpetaProgramas_(carpetaProgramas.isEmpty() ? QCoreApplication::applicationDirPath()
                                                   : carpetaProgramas) {
    setWindowTitle(kTituloIntegrador);
    setObjectName(QStringLiteral("Integrador"));

    auto* titulo = new QLabel(QStringLiteral("Integrador del KVT"), this);
    QFont f = titulo->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    titulo->setFont(f);
    lblFamilia_ = new QLabel(this);
    lblFamilia_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* fraModulos = new QGroupBox(QStringLiteral("Módulos"), this);
    filaAcciones_ = new QHBoxLayout(fraModulos);
    agregarAccion(QStringLiteral("Registro de &Declarantes"), QStringLiteral("cmdKVTRegDe"),
                  [this] { iniciarPrograma(QStringLiteral("KVTRegDe")); });
    agregarAccion(QStringLiteral("Declaración &4817"), QStringLiteral("cmdRw4817"),
                  [this] { iniciarPrograma(QStringLiteral("rw4817")); });
    cmdInstalador_ = agregarAccion(QStringLiteral("&Instalar módulo 4817"), QStringLiteral("cmdAct4817"),
                                   [this] { ejecutarInstalador(); });

    auto* etiqueta = new QLabel(QStringLiteral("Actividad :"), this);
    txtActividad_ = new QPlainTextEdit(this);
    txtActividad_->setReadOnly(true);
    txtActividad_->setMinimumHeight(140);
    etiqueta->setBuddy(txtActividad_);
    txtActividad_->setAccessibleName(etiqueta->text());

    auto* cmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    connect(cmdSalir, &QPushButton::clicked, this, &QWidget::close);
    auto* filaSalir = new QHBoxLayout;
    filaSalir->addStretch();
    filaSalir->addWidget(cmdSalir);

    auto* v = new QVBoxLayout(this);
    v->addWidget(titulo);
    v->addWidget(lblFamilia_);
    v->addWidget(fraModulos);
    v->addWidget(etiqueta);
    v->addWidget(txtActividad_, 1);
    v->addLayout(filaSalir);
    resize(640, 360);
    // The label is filled at construction from the INI file and refreshed after each installer
    // run.
    actualizarFamilia();
}

Integrador::~Integrador() {
    // The installer finishes on its own; only its link to this window ends here.
    if (instalador_) instalador_->disconnect(this);
}

QPushButton* Integrador::agregarAccion(const QString& texto, const QString& nombre,
                                       std::function<void()> accion) {
    // Buttons are parented to the Módulos group box that owns the row; the pointer is returned so
    // the installer's button can be disabled later.
    auto* b = new QPushButton(texto, filaAcciones_->parentWidget());
    b->setObjectName(nombre);
    connect(b, &QPushButton::clicked, this, [accion = std::move(accion)] { accion(); });
    filaAcciones_->addWidget(b);
    return b;
}

void Integrador::actualizarFamilia() {
    // An empty SysPath means no family is installed; the message then names the INI path that was
    // read.
    const QString carpeta = leerIni(QStringLiteral("Options"), QStringLiteral("SysPath"));
    const QString usuario = leerIni(QStringLiteral("Options"), QStringLiteral("SysUser"));
    lblFamilia_->setText(carpeta.isEmpty()
                             ? QStringLiteral("No hay una familia instalada (falta %1).").arg(rutaIni())
                             : QStringLiteral("Familia: %1     Usuario: %2").arg(carpeta, usuario));
}

QString Integrador::rutaPrograma(const QString& programa) const {
    return carpetaProgramas_ + u'/' + programa;
}

void Integrador::anotar(const QString& linea) {
    // Each line starts with HH:mm:ss and two spaces, e.g. '14:05:09  Se inició rw4817.'
    txtActividad_->appendPlainText(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss  ")) +
                                   linea);
}

QString Integrador::actividad() const {
    return txtActividad_->toPlainText();
}

bool Integrador::iniciarPrograma(const QString& programa) {
    const QString ruta = rutaPrograma(programa);
    QString problema;
    // The file must exist and be executable; startDetached lets the program outlive the launcher,
    // with the program folder as its working directory.
    if (!QFileInfo(ruta).isFile() || !QFileInfo(ruta).isExecutable()) {
        problema = QStringLiteral("No se encontró el programa %1 en %2.").arg(programa, carpetaProgramas_);
    } else {
        QProcess p;
        p.setProgram(ruta);
        p.setWorkingDirectory(carpetaProgramas_);
        if (!p.startDetached()) problema = QStringLiteral("No se pudo iniciar el programa %1.").arg(programa);
    }
    // Any problem is both logged and shown as an error message, and false is returned.
    if (!problema.isEmpty()) {
        anotar(problema);
        mensajes_.error(windowTitle(), problema, this);
        return false;
    }
    anotar(QStringLiteral("Se inició %1.").arg(programa));
    return true;
}

bool Integrador::instaladorCorriendo() const {
    return instalador_ && instalador_->state() != QProcess::NotRunning;
}

void Integrador::ejecutarInstalador() {
    // A second click while the installer runs does nothing.
    if (instaladorCorriendo()) return;
    const QString ruta = rutaPrograma(kInstalador);
    if (!QFileInfo(ruta).isFile() || !QFileInfo(ruta).isExecutable()) {
        const QString problema =
            QStringLiteral("No se encontró el programa %1 en %2.").arg(kInstalador, carpetaProgramas_);
        anotar(problema);
        mensajes_.error(windowTitle(), problema, this);
        // A missing installer is reported through the signal at once, without creating the
        // process.
        emit instaladorTerminado(false, problema);
        return;
    }
    // The process is created once and reused for later runs, so its connections are made only
    // once.
    if (!instalador_) {
        instalador_ = new QProcess(this);
        instalador_->setProcessChannelMode(QProcess::MergedChannels);
        connect(instalador_, &QProcess::finished, this, &Integrador::instaladorFinalizado);
        connect(instalador_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
            // Only a failed start is handled here, since no finished signal follows it; the button
            // is enabled again.
            if (e != QProcess::FailedToStart) return;
            cmdInstalador_->setEnabled(true);
            const QString problema = QStringLiteral("No se pudo iniciar el programa %1.").arg(kInstalador);
            anotar(problema);
            mensajes_.error(windowTitle(), problema, this);
            emit instaladorTerminado(false, problema);
        });
    }
    cmdInstalador_->setEnabled(false);
    anotar(QStringLiteral("Ejecutando %1...").arg(kInstalador));
    instalador_->setWorkingDirectory(carpetaProgramas_);
    instalador_->start(ruta, {});
}

void Integrador::instaladorFinalizado(int codigo, QProcess::ExitStatus estado) {
    cmdInstalador_->setEnabled(true);
    // The channels were merged, so readAll returns everything the installer printed.
    const QString salida = QString::fromLocal8Bit(instalador_->readAll()).trimmed();
    const bool correcto = estado == QProcess::NormalExit && codigo == 0;
    // Example: a normal exit with code 3 gives 'act4817 terminó con el código 3.'; a crash gives
    // the abnormal-end text whatever the code.
    QString resultado = correcto ? QStringLiteral("%1 terminó correctamente.").arg(kInstalador)
                        : estado == QProcess::NormalExit
                            ? QStringLiteral("%1 terminó con el código %2.").arg(kInstalador).arg(codigo)
                            : QStringLiteral("%1 terminó de forma anormal.").arg(kInstalador);
    anotar(resultado);
    // What the installer printed goes to the activity list; the message keeps to the outcome.
    if (!salida.isEmpty()) {
        txtActividad_->appendPlainText(salida);
        if (!correcto) resultado += QStringLiteral("\nEl detalle está en la lista de actividad.");
    }
    // The installer may have rewritten the INI, so the family label is reread before the message.
    actualizarFamilia();
    if (correcto)
        mensajes_.informacion(windowTitle(), resultado, this);
    else
        mensajes_.error(windowTitle(), resultado, this);
    emit instaladorTerminado(correcto, resultado);
}

void Integrador::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // On X11 the modules find this window by its title; elsewhere the title is announced.
    if (!anuncio_ && QGuiApplication::platformName() != QLatin1String("xcb"))
        anuncio_ = std::make_unique<AnuncioVentana>(windowTitle());
}

void Integrador::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // A minimised window still counts as open; only a real hide or close ends the announcement.
    if (!e->spontaneous()) anuncio_.reset();
}

} // namespace kvt
