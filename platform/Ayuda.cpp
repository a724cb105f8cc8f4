/*
 * A single shared help window shows one topic at a time from an HTML help text, taken from a file
 * or from the built-in resource pages. temaAyuda cuts a topic out between its markers.
 * VentanaAyuda keeps the whole text and a back history of topic numbers, and renders each topic
 * with the page's style block. mostrarAyuda creates the one window held in gVentana or gives it a
 * new owner, then loads the file and goes to the topic. An application-wide event filter turns a
 * plain F1 into a mostrarAyuda call, using the nearest context stored as a dynamic property up the
 * focused widget's parents.
 */
#include "Ayuda.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace kvt {

namespace {

// Name of the dynamic property that fijarContextoAyuda writes and contextoAyuda reads; both must
// use this same name.
const char* const kPropiedadContexto = "contextoAyuda";

// An empty path or a file that cannot be opened yields the built-in pages instead, so there is
// text to show unless the resource is missing too.
QString leerArchivoAyuda(const QString& archivo) {
    QFile f(archivo);
    if (!archivo.isEmpty() && f.open(QIODevice::ReadOnly)) return QString::fromUtf8(f.readAll());
    return paginasAyuda();
}

// Takes the first <style> block whole, tags included. The non-greedy match stops at its first
// closing tag, so each topic shown alone keeps the page's styling.
QString estiloDe(const QString& html) {
    static const QRegularExpression re(QStringLiteral("<style[^>]*>.*?</style>"),
                                       QRegularExpression::DotMatchesEverythingOption |
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(html);
    return m.hasMatch() ? m.captured(0) : QString();
}

// Turns the first <h1> of a topic into plain text for the window title. QTextDocument drops inner
// tags and resolves entities, and simplified() collapses line breaks and runs of spaces.
QString tituloDe(const QString& tema) {
    static const QRegularExpression re(QStringLiteral("<h1[^>]*>(.*?)</h1>"),
                                       QRegularExpression::DotMatchesEverythingOption |
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(tema);
    if (!m.hasMatch()) return {};
    QTextDocument d;
    d.setHtml(m.captured(1));
    return d.toPlainText().simplified();
}

// One topic at a time, with the contents and the way back a click away.
class VentanaAyuda : public QWidget {
public:
    // Qt::Window makes it a separate top-level window while it is still owned by `dueno`.
    // WA_DeleteOnClose deletes it once closed, which empties the QPointer gVentana.
    explicit VentanaAyuda(QWidget* dueno) : QWidget(dueno, Qt::Window) {
        setObjectName(QStringLiteral("VentanaAyuda"));
        setAttribute(Qt::WA_DeleteOnClose);
        txtTema = new QTextBrowser(this);
        txtTema->setObjectName(QStringLiteral("txtTema"));
        // The browser does not follow links itself; the anchorClicked handler below maps them to
        // topics.
        txtTema->setOpenLinks(false);
        cmdContenido = new QPushButton(QStringLiteral("&Contenido"), this);
        cmdAtras = new QPushButton(QStringLiteral("A&trás"), this);
        cmdCerrar = new QPushButton(QStringLiteral("C&errar"), this);
        auto* botones = new QHBoxLayout;
        botones->addWidget(cmdContenido);
        botones->addWidget(cmdAtras);
        botones->addStretch();
        botones->addWidget(cmdCerrar);
        auto* capa = new QVBoxLayout(this);
        capa->addLayout(botones);
        capa->addWidget(txtTema);
        setTabOrder(cmdContenido, cmdAtras);
        setTabOrder(cmdAtras, cmdCerrar);
        setTabOrder(cmdCerrar, txtTema);
        resize(560, 520);

        connect(cmdContenido, &QPushButton::clicked, this, [this] { irA(kAyudaContenido); });
        // Back needs a previous entry. The current topic is dropped and the one before is shown
        // directly, without irA, so nothing new is pushed.
        connect(cmdAtras, &QPushButton::clicked, this, [this] {
            if (historia_.size() < 2) return;
            historia_.removeLast();
            mostrar(historia_.last());
        });
        connect(cmdCerrar, &QPushButton::clicked, this, &QWidget::close);
        connect(txtTema, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
            // A link to '#t1021' opens topic 1021, and a bare link or '#contenido' opens the
            // contents. Any other fragment is ignored.
            static const QRegularExpression re(QStringLiteral("^t(\\d+)$"));
            const auto m = re.match(url.fragment());
            if (m.hasMatch())
                irA(m.captured(1).toInt());
            else if (url.fragment().isEmpty() || url.fragment() == QLatin1String("contenido"))
                irA(kAyudaContenido);
        });
    }

    // Runs on every mostrarAyuda call, so the file is reread each time and the back history
    // restarts from the topic about to be shown.
    void cargar(const QString& archivo) {
        html_ = leerArchivoAyuda(archivo);
        if (temaAyuda(html_, kAyudaContenido).isEmpty() && !html_.contains(QLatin1String("<!-- tema ")))
            html_ = paginasAyuda(); // not a help file of ours (an old format): ours serve instead
        historia_.clear();
    }

    // A topic absent from the text falls back to the contents, so 4444 shows topic 257. A topic
    // equal to the last one is not pushed again, so opening the same topic twice leaves one
    // history entry.
    void irA(int contexto) {
        if (temaAyuda(html_, contexto).isEmpty()) contexto = kAyudaContenido;
        if (historia_.isEmpty() || historia_.last() != contexto) historia_.append(contexto);
        mostrar(contexto);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    // Wraps the topic in a page of its own with the whole text's style block. The title becomes
    // 'Ayuda - ' plus the topic's h1 text, or just 'Ayuda' without one. Back is enabled only when
    // the history holds two or more entries.
    void mostrar(int contexto) {
        const QString tema = temaAyuda(html_, contexto);
        txtTema->setHtml(QStringLiteral("<html><head>") + estiloDe(html_) + QStringLiteral("</head><body>") +
                         tema + QStringLiteral("</body></html>"));
        const QString titulo = tituloDe(tema);
        setWindowTitle(titulo.isEmpty() ? QStringLiteral("Ayuda") : QStringLiteral("Ayuda - ") + titulo);
        cmdAtras->setEnabled(historia_.size() > 1);
    }

    QTextBrowser* txtTema;
    QPushButton *cmdContenido, *cmdAtras, *cmdCerrar;
    QString html_;
    QList<int> historia_;
};

// The one help window. QPointer turns null once the window is deleted on close, so the next
// request builds a new one.
QPointer<VentanaAyuda> gVentana;

class FiltroAyuda : public QObject {
public:
    explicit FiltroAyuda(std::function<QString()> archivo, QObject* padre)
        : QObject(padre), archivo_(std::move(archivo)) {}

protected:
    // Installed on the application, it sees events of every object. `obj` is the receiver of the
    // key press, normally the focused widget, and its context decides the topic.
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Only F1 with no modifier opens help; Shift+F1 and other combinations pass through.
        if (k->key() != Qt::Key_F1 || k->modifiers() != Qt::NoModifier) return false;
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w) return false;
        const int contexto = contextoAyuda(w);
        // `archivo_` is called at each press, so whatever path it gives at that moment is used.
        // Context 0 means none was set, and the contents open. Returning true consumes the key.
        mostrarAyuda(w, archivo_(), contexto ? contexto : kAyudaContenido);
        return true;
    }

private:
    std::function<QString()> archivo_;
};

} // namespace

QString paginasAyuda() {
    QFile f(QStringLiteral(":/ayuda/Vavizor.html"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QString temaAyuda(const QString& html, int contexto) {
    // The closing ' -->' is part of the marker, so topic 25 does not match the marker of topic
    // 257.
    const QString inicio = QStringLiteral("<!-- tema %1 -->").arg(contexto);
    const qsizetype i = html.indexOf(inicio);
    if (i < 0) return {};
    const qsizetype desde = i + inicio.size();
    const qsizetype fin = html.indexOf(QLatin1String("<!-- /tema -->"), desde);
    // Without an end marker the topic runs to the end of the text. A missing topic gives an empty
    // string, which callers treat as absent.
    return (fin < 0 ? html.mid(desde) : html.mid(desde, fin - desde)).trimmed();
}

void mostrarAyuda(QWidget* desde, const QString& archivo, int contexto) {
    // The owner is the top-level window holding the caller, or none without a caller.
    QWidget* dueno = desde ? desde->window() : nullptr;
    // A request from inside the help window keeps its present owner, rather than making the window
    // its own owner.
    if (gVentana && dueno == gVentana) dueno = gVentana->parentWidget();
    if (!gVentana) {
        gVentana = new VentanaAyuda(dueno);
        if (dueno) {
            // Beside the window it explains, where the screen leaves room.
            const QRect d = dueno->frameGeometry();
            // Placed 8 pixels right of the owner's frame. If the resulting frame does not fit the
            // screen's available area, the window moves to that area's top-right corner.
            gVentana->move(d.right() + 8, d.top());
            if (const QScreen* pantalla = dueno->screen();
                pantalla && !pantalla->availableGeometry().contains(gVentana->frameGeometry()))
                gVentana->move(pantalla->availableGeometry().topRight() -
                               QPoint(gVentana->frameGeometry().width(), 0));
        }
    } else if (gVentana->parentWidget() != dueno) {
        // A modal dialog blocks every window that is not its own; the help moves under it.
        const QRect lugar = gVentana->geometry();
        // setParent hides the widget and can move it, so the geometry saved above is restored;
        // show() below makes it visible again.
        gVentana->setParent(dueno, Qt::Window);
        gVentana->setGeometry(lugar);
    }
    // Loading comes before irA because irA checks the topic against the freshly loaded text.
    gVentana->cargar(archivo);
    gVentana->irA(contexto);
    gVentana->show();
    gVentana->raise();
    gVentana->activateWindow();
}

QWidget* ventanaAyuda() {
    return gVentana.data();
}

void fijarContextoAyuda(QWidget* widget, int contexto) {
    if (widget) widget->setProperty(kPropiedadContexto, contexto);
}

int contextoAyuda(const QWidget* widget) {
    // Climbs from the widget through its parents, and the first nonzero property wins. A field
    // inside a dialog therefore gets the dialog's topic.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant v = w->property(kPropiedadContexto);
        if (v.isValid() && v.toInt() != 0) return v.toInt();
    }
    return 0;
}

void instalarTeclaAyuda(std::function<QString()> archivo) {
    if (!qApp) return;
    // The filter is owned by qApp and lives as long as the application object.
    qApp->installEventFilter(new FiltroAyuda(std::move(archivo), qApp));
}

bool instalarAyuda(const QString& archivo) {
    // An existing file is left as it is and counts as success.
    if (QFileInfo::exists(archivo)) return true;
    const QString paginas = paginasAyuda();
    if (paginas.isEmpty()) return false;
    QDir().mkpath(QFileInfo(archivo).absolutePath());
    // Two programs of the family may start at once, and either may open the help while the other
    // writes it: the file appears whole, under its name, or not at all.
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray datos = paginas.toUtf8();
    // Succeeds only when every byte was written and the commit put the file in place. A short
    // write skips the commit, and the target is not replaced.
    return f.write(datos) == datos.size() && f.commit();
}

} // namespace kvt
