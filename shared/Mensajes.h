#pragma once
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class QWidget;

namespace kvt {

enum class Icono { Ninguno, Error, Informacion, Pregunta, Exclamacion };
enum class Botones { Aceptar, AceptarCancelar, SiNo, SiNoCancelar };
enum class Respuesta { Aceptar, Cancelar, Si, No };

// Every message box and question of every program goes through here.
class Mensajes {
public:
    virtual ~Mensajes() = default;
    virtual Respuesta mostrar(const QString& titulo, const QString& texto, Icono icono,
                              Botones botones = Botones::Aceptar, Respuesta porDefecto = Respuesta::Aceptar,
                              QWidget* padre = nullptr) = 0;

    void error(const QString& titulo, const QString& texto, QWidget* padre = nullptr) {
        mostrar(titulo, texto, Icono::Error, Botones::Aceptar, Respuesta::Aceptar, padre);
    }
    void informacion(const QString& titulo, const QString& texto, QWidget* padre = nullptr) {
        mostrar(titulo, texto, Icono::Informacion, Botones::Aceptar, Respuesta::Aceptar, padre);
    }
    void aviso(const QString& titulo, const QString& texto, QWidget* padre = nullptr) {
        mostrar(titulo, texto, Icono::Exclamacion, Botones::Aceptar, Respuesta::Aceptar, padre);
    }
    // Yes/No question with the question icon; true for Yes.
    bool preguntar(const QString& titulo, const QString& texto, bool siPorDefecto = true,
                   QWidget* padre = nullptr) {
        return mostrar(titulo, texto, Icono::Pregunta, Botones::SiNo,
                       siPorDefecto ? Respuesta::Si : Respuesta::No, padre) == Respuesta::Si;
    }

    // The file to save to, chosen by the user from `propuesta` (a full path); "" when he cancels.
    // `filtro` as a file dialog takes it ("Archivos PDF (*.pdf)"). Without a screen nobody can
    // choose: the answer is "".
    virtual QString archivoGuardar(const QString& titulo, const QString& propuesta, const QString& filtro,
                                   QWidget* padre = nullptr);

    // Message boxes where there is a screen, standard error where there is none.
    static Mensajes& produccion();
};

// Windowless output: "title: text" on standard error, the default answer taken.
class MensajesConsola : public Mensajes {
public:
    Respuesta mostrar(const QString& titulo, const QString& texto, Icono, Botones, Respuesta porDefecto,
                      QWidget*) override;
};

class MensajesVentana : public Mensajes {
public:
    Respuesta mostrar(const QString& titulo, const QString& texto, Icono icono, Botones botones,
                      Respuesta porDefecto, QWidget* padre) override;
    QString archivoGuardar(const QString& titulo, const QString& propuesta, const QString& filtro,
                           QWidget* padre) override;
};

// For tests: keeps every message and answers questions from a script (else the default answer).
class MensajesGrabados : public Mensajes {
public:
    struct Entrada {
        QString titulo, texto;
        Icono icono;
        Botones botones;
    };
    std::vector<Entrada> entradas;
    std::deque<Respuesta> respuestas;
    // File choices: what was proposed, and the answers given in turn ("" = cancelled, also when
    // the script has run out).
    QStringList archivosPropuestos;
    std::deque<QString> archivos;

    Respuesta mostrar(const QString& titulo, const QString& texto, Icono icono, Botones botones,
                      Respuesta porDefecto, QWidget*) override;
    QString archivoGuardar(const QString& titulo, const QString& propuesta, const QString& filtro,
                           QWidget* padre) override;
    QStringList textos() const;
    QString ultimo() const { return entradas.empty() ? QString() : entradas.back().texto; }
    void limpiar() { entradas.clear(); }
};

} // namespace kvt
