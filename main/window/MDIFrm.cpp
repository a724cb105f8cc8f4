#include "MDIFrm.h"

#include "Arranque.h"
#include "Ayuda.h"
#include "Dibujos.h"
#include "FrmConsultas.h"
#include "frmAcercade.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QToolBar>

namespace kvt {

namespace {

// The background picture, stretched over the free area; a mouse move over it reaches the window.
// The window shows first over its plain grey; the picture and the toolbar images are drawn right
// after that first paint (`tras`), so that drawing them never delays the window itself.
class PicFondo : public QWidget {
public:
    PicFondo(std::function<void()> alMover, std::function<void()> tras, QWidget* padre)
        : QWidget(padre), alMover_(std::move(alMover)), tras_(std::move(tras)) {
        setObjectName(QStringLiteral("picFondo"));
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (imagen_.isNull()) {
            if (tras_) {
                QTimer::singleShot(0, this, [this] {
                    imagen_ = fondoPrincipal();
                    const auto tras = std::move(tras_);
                    tras_ = nullptr;
                    tras();
                    update();
                });
            }
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), imagen_);
    }
    void mouseMoveEvent(QMouseEvent*) override { alMover_(); }

private:
    std::function<void()> alMover_;
    std::function<void()> tras_;
    QPixmap imagen_;
};

constexpr int kAnchoTwips = 9555, kAltoTwips = 7320;

} // namespace

MDIFrm::MDIFrm(Sesion& s, std::unique_ptr<Componente>* componente, QWidget* padre)
    : QMainWindow(padre), s_(s), componente_(componente) {
    setObjectName(QStringLiteral("MDIFrm"));
    setWindowTitle(QStringLiteral("4817 Vavizor - v 1.1"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    pal.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
    // Disabled entries stay legible on the grey: dark grey text, as the family's programs show them.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    setPalette(pal);
    setAutoFillBackground(true);
    setMouseTracking(true);

    auto entrada = [this](QMenu* menu, const char* nombre, const char* texto) {
        QAction* a = menu->addAction(QString::fromUtf8(texto));
        a->setObjectName(QString::fromLatin1(nombre));
        return a;
    };
    mnuDeclara = menuBar()->addMenu(QStringLiteral("&Declaraciones"));
    mnuDeclara->setObjectName(QStringLiteral("mnuDeclara"));
    mnuNueva = entrada(mnuDeclara, "mnuNueva", "&Nueva");
    mnuModificar = entrada(mnuDeclara, "mnuModificar", "&Modificar");
    mnuEliminar = entrada(mnuDeclara, "mnuEliminar", "&Eliminar");
    mnuDeclara->addSeparator();
    mnuImportar = entrada(mnuDeclara, "mnuImportar", "Im&portar");
    mnuExportar = entrada(mnuDeclara, "mnuExportar", "E&xportar");
    mnuImprimir = entrada(mnuDeclara, "mnuImprimir", "&Imprimir");
    mnuCopiar = entrada(mnuDeclara, "mnuCopiar", "&Copiar");
    mnuDeclara->addSeparator();
    mnuSalir = entrada(mnuDeclara, "mnuSalir", "&Salir");

    mnuDeclaraE = menuBar()->addMenu(QStringLiteral("Declaraciones &Enviadas"));
    mnuDeclaraE->setObjectName(QStringLiteral("mnuDeclaraE"));
    mnuModificarE = entrada(mnuDeclaraE, "mnuModificarE", "&Ver Declaración Enviada");
    mnuEliminarE = entrada(mnuDeclaraE, "mnuEliminarE", "&Eliminar");
    mnuDeclaraE->addSeparator();
    mnuImprimirE = entrada(mnuDeclaraE, "mnuImprimirE", "&Imprimir");

    mnuConsultas = menuBar()->addMenu(QStringLiteral("&Consultas"));
    mnuConsultas->setObjectName(QStringLiteral("mnuConsultas"));
    mnuUIT = entrada(mnuConsultas, "mnuUIT", "&UIT");

    mnuayuda = menuBar()->addMenu(QStringLiteral("&Ayuda"));
    mnuayuda->setObjectName(QStringLiteral("mnuayuda"));
    mnuContenido = entrada(mnuayuda, "mnuContenido", "&Contenido");
    mnuayuda->addSeparator();
    mnuAcercade = entrada(mnuayuda, "mnuAcercade", "Acerca &de KVT");

    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(32, 32));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    const std::pair<int, const char*> botones[] = {
        {1, "Nueva"},    {2, "Modificar"}, {3, "Eliminar"},
        {4, "Importar"}, {5, "Copiar"},    {6, "Imprimir"},
        {7, "Salir"},    {8, nullptr},     {9, "Ver Declaración Enviada"},
        {10, nullptr},   {11, nullptr},    {12, "Ayuda"}};
    for (const auto& [posicion, texto] : botones) {
        if (!texto) {
            Toolbar1->addSeparator();
            continue;
        }
        // A blank image of the final size keeps the toolbar's height; the drawn one follows.
        static const QIcon enBlanco = [] {
            QPixmap pm(32, 32);
            pm.fill(Qt::transparent);
            return QIcon(pm);
        }();
        QAction* a = Toolbar1->addAction(enBlanco, QString::fromUtf8(texto));
        a->setObjectName(QStringLiteral("Boton%1").arg(posicion));
        // The long text goes on two lines under its image, so that all twelve positions fit.
        if (posicion == 9) a->setIconText(QStringLiteral("Ver Declaración\nEnviada"));
        Botones[posicion] = a;
    }

    picFondo = new PicFondo([this] { BarradeEstado->setRazonsocial(QString()); },
                            [this] {
                                for (const auto& [posicion, boton] : Botones)
                                    boton->setIcon(iconoBarra(posicion));
                            },
                            this);
    setCentralWidget(picFondo);
    BarradeEstado = new BarradeEstadoKVT(this);
    setStatusBar(BarradeEstado);

    // Menu entries: modes exactly as each entry needs them; -1 leaves a mode as it was.
    conectar(mnuNueva, Dialogo::Declaracion, 0, 0);
    conectar(mnuModificar, Dialogo::Registradas, 1, 0);
    conectar(mnuEliminar, Dialogo::Registradas, 3, 0);
    conectar(mnuImportar, Dialogo::Importar, -1, -1);
    conectar(mnuExportar, Dialogo::Exportar, 4, 0);
    conectar(mnuImprimir, Dialogo::Imprimir, -1, 0);
    conectar(mnuCopiar, Dialogo::Copiar, -1, -1);
    conectar(mnuModificarE, Dialogo::Enviadas, 1, 1);
    conectar(mnuEliminarE, Dialogo::Enviadas, 3, 1);
    conectar(mnuImprimirE, Dialogo::Imprimir, -1, 1);
    conectar(mnuAcercade, Dialogo::AcercaDe, -1, -1);
    accionesDe_.emplace(Dialogo::Consultas, mnuUIT);
    connect(mnuUIT, &QAction::triggered, this, [this] {
        BarradeEstado->setRazonsocial(QString());
        abrir(Dialogo::Consultas, 1, -1, false);
    });
    connect(mnuContenido, &QAction::triggered, this, &MDIFrm::MostrarHelp);
    connect(mnuSalir, &QAction::triggered, this, [this] { Salir(false); });

    // Toolbar: importing and copying from here always mean registered declarations.
    conectar(Botones[1], Dialogo::Declaracion, 0, 0);
    conectar(Botones[2], Dialogo::Registradas, 1, 0);
    conectar(Botones[3], Dialogo::Registradas, 3, 0);
    conectar(Botones[4], Dialogo::Importar, -1, 0);
    conectar(Botones[5], Dialogo::Copiar, -1, 0);
    conectar(Botones[6], Dialogo::Imprimir, -1, 0);
    connect(Botones[7], &QAction::triggered, this, [this] { Salir(true); });
    conectar(Botones[9], Dialogo::Enviadas, 1, 1);
    connect(Botones[12], &QAction::triggered, this, &MDIFrm::MostrarHelp);

    fijarDialogo(Dialogo::Consultas, [](MDIFrm& m) {
        FrmConsultas d(m.sesion(), &m);
        d.exec();
    });
    fijarDialogo(Dialogo::AcercaDe, [](MDIFrm& m) {
        frmAcercade d(&m);
        d.exec();
    });
    actualizarDisponibles();
    fijarContextoAyuda(this, kAyudaContenido);
}

void MDIFrm::conectar(QAction* a, Dialogo d, int modo, int enviada) {
    accionesDe_.emplace(d, a);
    connect(a, &QAction::triggered, this, [this, d, modo, enviada] { abrir(d, modo, enviada); });
}

void MDIFrm::fijarDialogo(Dialogo d, Abridor abridor) {
    if (abridor)
        abridores_[d] = std::move(abridor);
    else
        abridores_.erase(d);
    actualizarDisponibles();
}

void MDIFrm::actualizarDisponibles() {
    for (const auto& [d, accion] : accionesDe_)
        accion->setEnabled(tieneDialogo(d));
}

void MDIFrm::abrir(Dialogo d, int modo, int enviada, bool espera) {
    const auto it = abridores_.find(d);
    if (it == abridores_.end()) return;
    if (modo >= 0) s_.ModoAccion = modo;
    if (enviada >= 0) s_.EsEnviada = enviada == 1;
    if (!espera) {
        it->second(*this);
        return;
    }
    // The hourglass lasts while the dialog loads: it goes when the dialog's own event loop starts.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto puesto = std::make_shared<bool>(true);
    auto quitar = [puesto] {
        if (*puesto) QApplication::restoreOverrideCursor();
        *puesto = false;
    };
    QTimer::singleShot(0, this, quitar);
    const Abridor abridor = it->second; // the dialog may replace the openers
    abridor(*this);
    quitar();
}

bool MDIFrm::cargar() {
    s_.NumeroFormulario = QStringLiteral("4817");
    s_.EjercicioNoDomiciliado = 2015;
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    const QSize total(kAnchoTwips / 15, kAltoTwips / 15);
    move(0, 0);
    resize(total);
    showNormal();
    // The size given is the outer one, frame included, where a window manager adds a frame.
    const QSize marco = frameGeometry().size() - size();
    if (!marco.isEmpty()) resize(total - marco);
    iniciarBarra();
    // The window is painted before the configuration is read and the database opened: it is on
    // screen as soon as it can be, and a failure to open is told over it. Nothing the user does
    // reaches it meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return CargaRw4817(s_);
}

void MDIFrm::iniciarBarra() {
    BarradeEstado->setIndicador(0);
    BarradeEstado->setNumdoc(QString());
    BarradeEstado->setRazonsocial(QString());
    BarradeEstado->setPeriodo_ejercicio(QString());
    BarradeEstado->setFormulario(s_.NumeroFormulario);
}

void MDIFrm::MostrarHelp() {
    mostrarAyuda(this, s_.ArchivoAyuda, kAyudaContenido);
}

void MDIFrm::Salir(bool liberarComponente) {
    if (liberarComponente && componente_) componente_->reset();
    close();
}

void MDIFrm::closeEvent(QCloseEvent* e) {
    if (!cerrando_) {
        cerrando_ = true;
        s_.BaseDatos.cerrar();
        e->accept();
        emit terminado();
    }
}

void MDIFrm::mouseMoveEvent(QMouseEvent* e) {
    BarradeEstado->setRazonsocial(QString());
    QMainWindow::mouseMoveEvent(e);
}

} // namespace kvt
