#pragma once
#include "Mensajes.h"

namespace kvt {

class Integrador;

// Adds "Enviar" to the launcher: it opens the send dialog and notes each sending in the activity list.
void AgregarEnvio(Integrador& ventana, Mensajes& mensajes);

} // namespace kvt
