// Frm582's "&Validar" and "&Grabar": the form's part of validating and saving (messages, focus,
// pointer); the rules and the storage are ValidarDeclaracion and GrabarDeclaracion.
#include "Comunes.h"
#include "Frm582.h"
#include "GrabarDeclaracion.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace kvt {

using namespace textos582;

namespace {
// Hourglass for the life of a scope, whichever way it is left.
struct Espera {
    Espera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Espera() { QApplication::restoreOverrideCursor(); }
};
} // namespace

DatosNoDomiciliado Frm582::datosNoDomiciliado() const {
    DatosNoDomiciliado d;
    // Non-domiciled data counts as present only when the year qualifies and tab 3 is enabled; with
    // either missing, `habilitado` is false and the save writes no F4817NODOM row.
    d.habilitado = ejercicioNoDom(s_, MkePeriodo->displayText()) && SSTab1->isTabEnabled(3);
    d.pais = cboPais->currentText();
    d.tipDoc = cbTipDocNoDom->currentText();
    d.numDoc = txtNumDocNoDom->text();
    d.fecNac = mebFecNac->displayText();
    d.tipResid = cboTipResid->currentText();
    d.dirLegal = txtDirRedLegal->text();
    return d;
}

bool Frm582::verificarBloqueos() {
    // The values are read once, so all three checks judge the same snapshot of the form.
    const DatosDeclaracion d = datos();
    if (const auto f = ValidaContForm1(s_, c_, d, s_.ModoAccion)) {
        falla(*f);
        return false;
    }
    switch (ValidaFecNacCy(c_, d, SSTab1->isTabEnabled(2), s_.hoy())) {
    case FecNacCy::Valida: break;
    case FecNacCy::NoEsFecha:
        falla({2, kFechaNoValida, QStringLiteral("mkeFecNacCy")});
        return false;
    case FecNacCy::Menor:
        // If the user answers yes, the check fails and focus goes to the spouse's birth date with
        // no further message; otherwise the underage spouse is accepted and checking goes on.
        if (s_.msg().preguntar(kTitulo, kConyugeMenor, true, this)) {
            falla({2, {}, QStringLiteral("mkeFecNacCy")});
            return false;
        }
        break;
    }
    if (const auto f = ValidaNoDomiciliado(c_, datosNoDomiciliado())) {
        // The tab at fault comes forward before the notice. The notice is shown only once, as long
        // as AvisoNoDomMostrado stays set.
        mostrarPestana(f->pestana);
        if (!AvisoNoDomMostrado) {
            s_.msg().aviso(kTitulo, kAvisoNoDom, this);
            AvisoNoDomMostrado = true;
        }
        falla(*f);
        return false;
    }
    return true;
}

void Frm582::validar() {
    Espera espera;
    if (!verificarBloqueos()) return;
    // Inconsistencias raises this session flag, so it is cleared first to keep an earlier run's
    // result from carrying over.
    s_.HayInconsistencias = false;
    const QStringList lineas = Inconsistencias(s_, c_, datos(), LeerPrediosTrabajo(s_));
    if (!EscribirInconsistencias(s_, lineas)) {
        s_.msg().error(kTitulo,
                       QStringLiteral("No se pudo escribir la lista de inconsistencias en ") +
                           ArchivoInconsistencias(s_),
                       this);
        return;
    }
    // With no inconsistencies, a notice is shown instead of an empty list window.
    if (lineas.isEmpty()) {
        s_.msg().aviso(kTitulo, kSinInconsistencias, this);
        return;
    }
    FrmConsist ventana(ArchivoInconsistencias(s_), this);
    // Qt's override cursors stack: this arrow covers the hourglass from Espera while the list is
    // open, and restoring it brings the hourglass back until validar returns.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    ventana.exec();
    QApplication::restoreOverrideCursor();
}

bool Frm582::grabar() {
    Espera espera;
    // A sent declaration is stored without the blocking checks.
    if (!s_.EsEnviada && !verificarBloqueos()) return false;
    Grabacion g;
    g.declaracion = datos();
    g.apePat = txtApePat->text();
    g.apeMat = txtApeMat->text();
    g.nombre = txtNombre->text();
    g.noDomiciliado = datosNoDomiciliado();
    g.conyuge = SSTab1->isTabEnabled(2);
    g.numPredDecl = numeroRegistros();
    s_.HayInconsistencias = false;
    // Only the flag is used here: inconsistencies do not stop the save; they mark CAB estado 9.
    Inconsistencias(s_, c_, g.declaracion, LeerPrediosTrabajo(s_));
    g.inconsistente = s_.HayInconsistencias;
    g.huella = Huella;

    QString huella;
    ErrorMotor e = GrabarDeclaracion(s_, g, &huella);
    if (e.numero == kErrCambiadaPorOtro) {
        // Only the user can tell which one is right; until he says so, nothing is written.
        if (!s_.msg().preguntar(kTitulo,
                                kTextoCambiadaPorOtro +
                                    QStringLiteral("\n\n¿Desea reemplazarla con la declaración que tiene en "
                                                   "pantalla? Lo grabado por la otra estación se perderá."),
                                false, this))
            return false;
        // Without a fingerprint, the second call skips the registration and change checks, so the
        // on-screen declaration replaces the stored one.
        g.huella.reset();
        e = GrabarDeclaracion(s_, g, &huella);
    }
    if (e) {
        s_.msg().error(kTitulo, textoErrorSentencia(e), this);
        return false;
    }
    // The next save compares against what this save wrote.
    Huella = huella;
    // From now on the form edits this declaration.
    grabada_ = true;
    // In ModoAccion 0, year, document type and number are locked once stored, so later saves keep
    // using the same key.
    if (s_.ModoAccion == 0) {
        MkePeriodo->setEnabled(false);
        cmbTipDoc->setEnabled(false);
        cmbNumDoc->setEnabled(false);
    }
    s_.msg().aviso(kTitulo, MensajeGrabacion(s_, g.inconsistente), this);
    Modificado = false;
    return true;
}

} // namespace kvt
