/*
 * Runs the start-up checks of the two interactive programs. Each function returns false after
 * showing its message through the session, and the program then ends. rw4817 creates its helper
 * component before the launcher and single-copy checks and opens its database later, in
 * CargaRw4817. KVTRegDe creates the component only after both checks pass, then reads the
 * configuration and help path before opening the database.
 */
#include "Arranque.h"

#include "Comunes.h"
#include "Configuracion.h"
#include "Ini.h"

namespace kvt {

bool ArranqueRw4817(Sesion& s, const cWindows& ventanas, InstanciaUnica& instancia,
                    std::unique_ptr<Componente>& componente) {
    // The component exists even when a check below fails.
    componente = std::make_unique<Componente>();
    if (!ventanas.CorreApp(kTituloIntegrador)) {
        s.msg().error(QStringLiteral("Error al ejecutar el módulo"),
                      QStringLiteral("Debe ejecutar este módulo desde el Integrador del KVT."));
        return false;
    }
    if (instancia.otraCopiaCorriendo()) {
        s.msg().informacion(QStringLiteral("Declaración Pago Anual Impuesto a la Renta"),
                            QStringLiteral("La Aplicación ya se encuentra en ejecución."));
        return false;
    }
    return true;
}

bool CargaRw4817(Sesion& s) {
    LeerConfiguracion(s);
    // Work tables are claimed as this connection's own only once the database has opened.
    if (!AbrirBaseDatos(s) || !TablasTrabajoPropias(s, kTablasTrabajoRw4817)) return false;
    s.ArchivoAyuda = unirRuta(s.RutaSistema, QStringLiteral("4817/")) + QStringLiteral("Vavizor.html");
    return true;
}

bool ArranqueKVTRegDe(Sesion& s, const cWindows& ventanas, InstanciaUnica& instancia,
                      std::unique_ptr<Componente>& componente) {
    if (!ventanas.CorreApp(kTituloIntegrador)) {
        s.msg().error(QStringLiteral("Error al ejecutar el módulo"),
                      QStringLiteral("Debe ejecutar este módulo desde el Integrador del KVT"));
        return false;
    }
    if (instancia.otraCopiaCorriendo()) {
        s.msg().informacion(QStringLiteral("Presentación Ombrelis"),
                            QStringLiteral("La aplicación ya se encuentra en Ejecución"));
        return false;
    }
    componente = std::make_unique<Componente>();
    LeerConfiguracion(s);
    // The INI value is appended directly to RutaSistema, with no separator joined in as unirRuta
    // does for rw4817.
    s.ArchivoAyuda = s.RutaSistema + leerIni(QStringLiteral("Options"), QStringLiteral("SysHelp"));
    if (!AbrirBaseDatos(s) || !TablasTrabajoPropias(s, kTablasTrabajoKVTRegDe)) return false;
    // Set only when every step has succeeded.
    s.PrimeraVez = true;
    return true;
}

} // namespace kvt
