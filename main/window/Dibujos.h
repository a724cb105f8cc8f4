#pragma once
// The program's pictures, drawn here: the toolbar images, the main window's background and the
// emblem of the about box.
#include <QIcon>
#include <QPixmap>

namespace kvt {

// Image of the toolbar button at `posicion` (1-7, 9, 12): the desktop theme's icon of a standard
// action when the theme has one, else the drawn one; a null icon for the others.
QIcon iconoBarra(int posicion);
QPixmap fondoPrincipal();
QPixmap emblema(int lado);

} // namespace kvt
