/*
 * Adds the sending action to the launcher. Each click opens a modal FrmEnvio pointed at 4817REP's
 * folder and forwards every enviada report to the launcher's anotar.
 */
#include "EnvioIntegrador.h"

#include "FrmEnvio.h"
#include "Integrador.h"

#include <QFileInfo>

namespace kvt {

void AgregarEnvio(Integrador& ventana, Mensajes& mensajes) {
    Integrador* w = &ventana;
    ventana.agregarAccion(QStringLiteral("&Enviar"), QStringLiteral("cmdEnviar"), [w, &mensajes] {
        FrmEnvio dialogo(mensajes, QFileInfo(w->rutaPrograma(QStringLiteral("4817REP"))).path(), w);
        QObject::connect(&dialogo, &FrmEnvio::enviada, w, &Integrador::anotar);
        dialogo.exec();
    });
}

} // namespace kvt
