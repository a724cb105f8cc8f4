/*
 * Runs the Google Tests, or, when KVT_ESTACION names a job, runs that job on the arguments after
 * the program name instead, under an offscreen Qt platform unless one is set.
 */
#include "Estacion.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("KVT_BIN")) qputenv("KVT_BIN", KVT_BIN_DIR);
    QApplication app(argc, argv);
    if (const QString estacion = qEnvironmentVariable("KVT_ESTACION"); !estacion.isEmpty()) {
        const kvt::TrabajoEstacion* trabajo = kvt::trabajoEstacion(estacion);
        // An unknown job name ends the run with exit status 2.
        return trabajo ? (*trabajo)(app.arguments().mid(1)) : 2;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
