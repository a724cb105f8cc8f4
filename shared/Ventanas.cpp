/*
 * Tells whether a window with a given title is open. cWindows lists each X screen's top-level
 * windows through XCB and takes each title from the UTF-8 _NET_WM_NAME or the Latin-1 WM_NAME,
 * going into window-manager frames to reach the client's title. CorreApp matches visible titles
 * exactly. When no title matches and soloLista_ is not set, it tries a local socket named from the
 * title, which an AnuncioVentana listens on for as long as it lives.
 */
#include "Ventanas.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <cstring>
#include <unistd.h>
#include <xcb/xcb.h>

namespace kvt {

namespace {

xcb_atom_t atomo(xcb_connection_t* c, const char* nombre) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, strlen(nombre), nombre), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

QString propiedadTexto(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t tipo, bool utf8) {
    if (prop == XCB_ATOM_NONE) return {};
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, tipo, 0, 1024), nullptr);
    QString s;
    if (r && xcb_get_property_value_length(r) > 0) {
        const char* datos = static_cast<const char*>(xcb_get_property_value(r));
        const int n = xcb_get_property_value_length(r);
        s = utf8 ? QString::fromUtf8(datos, n) : QString::fromLatin1(datos, n);
    }
    free(r);
    return s;
}

struct Atomos {
    xcb_atom_t netWmName, utf8, wmState;
};

QString tituloDe(xcb_connection_t* c, xcb_window_t w, const Atomos& a) {
    QString t = propiedadTexto(c, w, a.netWmName, a.utf8, true);
    if (t.isEmpty()) t = propiedadTexto(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, false);
    return t;
}

bool viewable(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_window_attributes_reply_t* r =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
    const bool v = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
    free(r);
    return v;
}

std::vector<xcb_window_t> hijos(xcb_connection_t* c, xcb_window_t w) {
    std::vector<xcb_window_t> l;
    xcb_query_tree_reply_t* r = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    if (r) {
        const xcb_window_t* h = xcb_query_tree_children(r);
        l.assign(h, h + xcb_query_tree_children_length(r));
    }
    free(r);
    return l;
}

// Under a reparenting window manager the top-level child of the root is a frame; the title sits on
// the client window inside it (the one with WM_STATE), one or two levels down.
QString tituloCliente(xcb_connection_t* c, xcb_window_t marco, const Atomos& a, int profundidad) {
    const QString propio = tituloDe(c, marco, a);
    // Recursion stops at the first non-empty title or when the depth runs out, and unmapped
    // children are skipped.
    if (!propio.isEmpty() || profundidad == 0) return propio;
    for (xcb_window_t h : hijos(c, marco)) {
        if (!viewable(c, h)) continue;
        const QString t = tituloCliente(c, h, a, profundidad - 1);
        if (!t.isEmpty()) return t;
    }
    return {};
}

} // namespace

// lista_ starts as the live X query, and each CorreApp call runs it again.
cWindows::cWindows() : lista_(&cWindows::ventanasX11) {}

std::vector<VentanaSuperior> cWindows::ventanasX11() {
    std::vector<VentanaSuperior> l;
    // With no display the list is empty, and CorreApp then rests on the socket alone.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return l;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c)) {
        if (c) xcb_disconnect(c);
        return l;
    }
    const Atomos a{atomo(c, "_NET_WM_NAME"), atomo(c, "UTF8_STRING"), atomo(c, "WM_STATE")};
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem;
         xcb_screen_next(&it)) {
        for (xcb_window_t w : hijos(c, it.data->root)) {
            const bool visible = viewable(c, w);
            // Unmapped windows are listed with their own title but marked not visible, and
            // CorreApp skips them.
            l.push_back({visible ? tituloCliente(c, w, a, 2) : tituloDe(c, w, a), visible});
        }
    }
    xcb_disconnect(c);
    return l;
}

bool cWindows::CorreApp(const QString& titulo) const {
    for (const VentanaSuperior& v : lista_()) {
        if (!v.visible || v.titulo.isEmpty()) continue;
        if (v.titulo == titulo) return true;
    }
    return !soloLista_ && anunciada(titulo);
}

QString AnuncioVentana::nombreSocket(const QString& titulo) {
    // The name is the user id plus the first 16 hex digits of the title's SHA-1, so one user's
    // announcements do not answer another user's.
    const QByteArray h = QCryptographicHash::hash(titulo.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("kvt-%1-ventana-%2").arg(::getuid()).arg(QString::fromLatin1(h));
}

bool cWindows::anunciada(const QString& titulo) {
    QLocalSocket s;
    s.connectToServer(AnuncioVentana::nombreSocket(titulo));
    // Up to 500 ms is allowed for an answer, and abort drops the link without sending anything.
    const bool ok = s.waitForConnected(500);
    s.abort();
    return ok;
}

AnuncioVentana::AnuncioVentana(const QString& titulo) : servidor_(std::make_unique<QLocalServer>()) {
    const QString nombre = nombreSocket(titulo);
    servidor_->setSocketOptions(QLocalServer::UserAccessOption);
    // Listening fails when the name is already taken. If someone answers on it, another process
    // holds the title and this one stays inactive; otherwise the leftover file is removed and
    // listening is retried.
    if (!servidor_->listen(nombre) && !cWindows::anunciada(titulo)) {
        // A crashed launcher leaves its socket file behind; no one answers on it.
        QLocalServer::removeServer(nombre);
        servidor_->listen(nombre);
    }
    // Connections are accepted and closed at once, because connecting is the whole message.
    QObject::connect(servidor_.get(), &QLocalServer::newConnection, servidor_.get(), [s = servidor_.get()] {
        while (QLocalSocket* c = s->nextPendingConnection()) {
            c->disconnectFromServer();
            c->deleteLater();
        }
    });
}

AnuncioVentana::~AnuncioVentana() = default;

bool AnuncioVentana::activo() const {
    return servidor_->isListening();
}

} // namespace kvt
