#pragma once
// Finding the family launcher: the modules run only while a visible top-level window carries its
// exact title.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QLocalServer;

namespace kvt {

inline const QString kTituloIntegrador = QStringLiteral("Programa de Declaración Ombrelis");

struct VentanaSuperior {
    QString titulo;
    bool visible = false;
};

class cWindows {
public:
    using Lista = std::function<std::vector<VentanaSuperior>()>;
    // Production: the X11 desktop's windows plus the announcements of launchers without X11.
    cWindows();
    // Tests: a fixed window list instead of the desktop.
    explicit cWindows(Lista lista) : lista_(std::move(lista)), soloLista_(true) {}

    // True when a visible top-level window has exactly this title (case-sensitive, whole text).
    bool CorreApp(const QString& titulo) const;

    // The desktop's top-level windows in stacking order; empty without an X11 display.
    static std::vector<VentanaSuperior> ventanasX11();
    // True when a launcher without an X11 window announces this title (see AnuncioVentana).
    static bool anunciada(const QString& titulo);

private:
    Lista lista_;
    bool soloLista_ = false;
};

// The launcher's announcement where it has no X11 window (another platform plugin, no display):
// a per-user local socket whose name derives from the title, listening while the window is shown.
class AnuncioVentana {
public:
    explicit AnuncioVentana(const QString& titulo);
    ~AnuncioVentana();
    bool activo() const;
    static QString nombreSocket(const QString& titulo);

private:
    std::unique_ptr<QLocalServer> servidor_;
};

} // namespace kvt
