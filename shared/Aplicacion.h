#pragma once
#include <QCoreApplication>
#include <memory>

namespace kvt {

// A widgets application where a screen can be had, else a console one: the windowless programs
// (installer, send summary) then print their messages on standard error.
std::unique_ptr<QCoreApplication> crearAplicacionSinVentana(int& argc, char** argv);

// Sets the look every family program shares (fonts, application names, Qt's own texts in Spanish)
// on the application. Given "--version" the program prints its name and version and ends here.
void prepararAplicacion(const QString& nombre);

} // namespace kvt
