#pragma once
// The help window of the family's programs. A help file is one HTML page holding every topic of a
// program, each topic between the markers <!-- tema N --> and <!-- /tema --> and anchored "tN", so
// that it reads as one page in any browser; the window shows one topic at a time.
#include <QString>
#include <functional>

class QWidget;

namespace kvt {

inline constexpr int kAyudaContenido = 257;

// Shows topic `contexto` of `archivo` (the contents when the topic is missing). A file that does not
// exist is replaced by the pages built into the programs. The window belongs to the caller's window,
// so it stays usable above a modal dialog.
void mostrarAyuda(QWidget* desde, const QString& archivo, int contexto = kAyudaContenido);

// The topic F1 opens in a dialog (its own or its nearest parent's); 0 when none was set.
void fijarContextoAyuda(QWidget* widget, int contexto);
int contextoAyuda(const QWidget* widget);

// F1 anywhere in the program opens the topic of the widget that has the focus, in the file that
// `archivo` names at that moment. Call once after the application object exists.
void instalarTeclaAyuda(std::function<QString()> archivo);

// Writes the built-in pages to `archivo` when no file is there yet (making its folder).
bool instalarAyuda(const QString& archivo);

// The help window when one is open.
QWidget* ventanaAyuda();

// The built-in pages, and the HTML of one topic of a help text ("" when it has none).
QString paginasAyuda();
QString temaAyuda(const QString& html, int contexto);

} // namespace kvt
