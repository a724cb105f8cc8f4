/*
 * Implements the message sinks: the console one prints the message and returns the default answer,
 * the window one builds a modal message box whose Spanish buttons map back to Respuesta values,
 * and the recorded one logs each message and replays scripted answers. produccion hands out one
 * shared instance that picks window or console at each call, depending on whether a real screen
 * exists.
 */
#include "Mensajes.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

namespace kvt {

Respuesta MensajesConsola::mostrar(const QString& titulo, const QString& texto, Icono, Botones,
                                   Respuesta porDefecto, QWidget*) {
    // qPrintable converts to the local 8-bit encoding; the icon and the buttons are ignored, so
    // the caller always gets porDefecto back.
    std::fprintf(stderr, "%s: %s\n", qPrintable(titulo), qPrintable(texto));
    std::fflush(stderr);
    return porDefecto;
}

Respuesta MensajesVentana::mostrar(const QString& titulo, const QString& texto, Icono icono, Botones botones,
                                   Respuesta porDefecto, QWidget* padre) {
    QMessageBox caja(padre);
    caja.setWindowTitle(titulo);
    caja.setText(texto);
    switch (icono) {
    case Icono::Error:
        caja.setIcon(QMessageBox::Critical);
        break;
    case Icono::Informacion:
        caja.setIcon(QMessageBox::Information);
        break;
    case Icono::Pregunta:
        caja.setIcon(QMessageBox::Question);
        break;
    case Icono::Exclamacion:
        caja.setIcon(QMessageBox::Warning);
        break;
    case Icono::Ninguno:
        break;
    }
    // Each button's answer, its label (the ampersand marks the keyboard accelerator) and the role
    // the box gives it.
    struct Boton {
        Respuesta r;
        const char* texto;
        QMessageBox::ButtonRole rol;
    };
    std::vector<Boton> lista;
    switch (botones) {
    case Botones::Aceptar:
        lista = {{Respuesta::Aceptar, "Aceptar", QMessageBox::AcceptRole}};
        break;
    case Botones::AceptarCancelar:
        lista = {{Respuesta::Aceptar, "Aceptar", QMessageBox::AcceptRole},
                 {Respuesta::Cancelar, "Cancelar", QMessageBox::RejectRole}};
        break;
    case Botones::SiNo:
        lista = {{Respuesta::Si, "&Sí", QMessageBox::YesRole}, {Respuesta::No, "&No", QMessageBox::NoRole}};
        break;
    case Botones::SiNoCancelar:
        lista = {{Respuesta::Si, "&Sí", QMessageBox::YesRole},
                 {Respuesta::No, "&No", QMessageBox::NoRole},
                 {Respuesta::Cancelar, "Cancelar", QMessageBox::RejectRole}};
        break;
    }
    std::vector<std::pair<QAbstractButton*, Respuesta>> mapa;
    for (const auto& b : lista) {
        QPushButton* boton = caja.addButton(QString::fromUtf8(b.texto), b.rol);
        mapa.emplace_back(boton, b.r);
        if (b.r == porDefecto) caja.setDefaultButton(boton);
        // Escape answers Cancelar where that button exists, No in a plain Yes/No question, and
        // Aceptar when that is the only button.
        if (b.r == Respuesta::Cancelar || (botones == Botones::SiNo && b.r == Respuesta::No) ||
            botones == Botones::Aceptar)
            caja.setEscapeButton(boton);
    }
    caja.exec();
    // When the clicked button matches none of the added ones, porDefecto is returned.
    for (const auto& [boton, r] : mapa)
        if (caja.clickedButton() == boton) return r;
    return porDefecto;
}

// Base behaviour for sinks without a screen: no file can be chosen, so the answer is empty, as for
// a cancel.
QString Mensajes::archivoGuardar(const QString&, const QString&, const QString&, QWidget*) {
    return {};
}

QString MensajesVentana::archivoGuardar(const QString& titulo, const QString& propuesta, const QString& filtro,
                                        QWidget* padre) {
    return QFileDialog::getSaveFileName(padre, titulo, propuesta, filtro);
}

// Records every proposal, then hands out the scripted file names in order; an empty queue answers
// as a cancel.
QString MensajesGrabados::archivoGuardar(const QString&, const QString& propuesta, const QString&, QWidget*) {
    archivosPropuestos << propuesta;
    if (archivos.empty()) return {};
    QString r = archivos.front();
    archivos.pop_front();
    return r;
}

Respuesta MensajesGrabados::mostrar(const QString& titulo, const QString& texto, Icono icono, Botones botones,
                                    Respuesta porDefecto, QWidget*) {
    entradas.push_back({titulo, texto, icono, botones});
    // A box whose only button is Aceptar consumes no scripted answer, so the respuestas queue
    // lines up with real questions only.
    if (botones == Botones::Aceptar) return Respuesta::Aceptar;
    if (respuestas.empty()) return porDefecto;
    Respuesta r = respuestas.front();
    respuestas.pop_front();
    return r;
}

QStringList MensajesGrabados::textos() const {
    QStringList l;
    for (const auto& e : entradas)
        l << e.texto;
    return l;
}

namespace {
// Decides at each message, since a Sesion may exist before the application object does.
class MensajesAuto : public Mensajes {
public:
    Respuesta mostrar(const QString& titulo, const QString& texto, Icono icono, Botones botones,
                      Respuesta porDefecto, QWidget* padre) override {
        if (hayPantalla()) return ventana_.mostrar(titulo, texto, icono, botones, porDefecto, padre);
        return consola_.mostrar(titulo, texto, icono, botones, porDefecto, padre);
    }
    QString archivoGuardar(const QString& titulo, const QString& propuesta, const QString& filtro,
                           QWidget* padre) override {
        if (hayPantalla()) return ventana_.archivoGuardar(titulo, propuesta, filtro, padre);
        return {};
    }

private:
    // True only with a widget application on a platform that draws; the offscreen and minimal
    // platforms count as no screen, so messages go to standard error.
    static bool hayPantalla() {
        return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
               QGuiApplication::platformName() != QLatin1String("offscreen") &&
               QGuiApplication::platformName() != QLatin1String("minimal");
    }
    MensajesConsola consola_;
    MensajesVentana ventana_;
};
} // namespace

Mensajes& Mensajes::produccion() {
    // One instance for the whole process, built on first use.
    static MensajesAuto m;
    return m;
}

} // namespace kvt
