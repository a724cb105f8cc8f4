#pragma once
// The start-up checks of the two interactive programs, in their order and with their messages.
#include "Componente.h"
#include "InstanciaUnica.h"
#include "Sesion.h"
#include "Ventanas.h"

#include <QStringList>
#include <memory>

namespace kvt {

// rw4817, before its main window: helper component, launcher, single copy. False: the program ends.
bool ArranqueRw4817(Sesion& s, const cWindows& ventanas, InstanciaUnica& instancia,
                    std::unique_ptr<Componente>& componente);
// The work tables each interactive program keeps as its own connection's (TablasTrabajoPropias).
inline const QStringList kTablasTrabajoRw4817{QStringLiteral("TMPF4817DET")};
inline const QStringList kTablasTrabajoKVTRegDe{QStringLiteral("tmpTributos")};

// rw4817, at the end of the main window's loading: INI, database, help file. False: the program ends.
bool CargaRw4817(Sesion& s);

// KVTRegDe up to the declarant list: launcher, single copy, helper component, INI, help file,
// database. False: the program ends.
bool ArranqueKVTRegDe(Sesion& s, const cWindows& ventanas, InstanciaUnica& instancia,
                      std::unique_ptr<Componente>& componente);

} // namespace kvt
