/*
 * Gives a test process one PostgreSQL server and fresh databases on it. It reuses the server whose
 * socket folder KVT_PG_CARPETA names if one is listening there. Otherwise it starts one through
 * the servidor-prueba.sh script in a temporary folder named from the process id, and stops it when
 * the process ends. Each BasePrueba creates its own database and drops it when destroyed.
 */
#include "ServidorPrueba.h"

#include "BaseDatos.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace kvt {

namespace {

QString guion() {
    return QStringLiteral(KVT_FUENTES "/scripts/servidor-prueba.sh");
}

// Runs the script with an action and a folder, merging standard error into the output so a
// failure's text can be shown. It waits up to two minutes and counts only a normal exit with code
// 0 as success.
bool correr(const QString& accion, const QString& carpeta, QString* salida) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {guion(), accion, carpeta});
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (salida) *salida = QString::fromLocal8Bit(p.readAll()).trimmed();
    return ok;
}

// Takes the server as listening when the socket file for port 5432 exists in the folder.
bool escuchando(const QString& carpeta) {
    return !carpeta.isEmpty() && QFileInfo::exists(carpeta + QStringLiteral("/.s.PGSQL.5432"));
}

// Numbers the databases in this process; fetchAndAddRelaxed gives each caller a different number.
QAtomicInt contador;

} // namespace

const char* nombreMotor(Motor m) {
    return m == Motor::SQLite ? "SQLite" : "PostgreSQL";
}

// The server this process started, stopped when the process ends.
struct ServidorPropio {
    ServidorPrueba servidor;
    // Runs when the static holder is destroyed at process exit, and only for a server this process
    // started.
    ~ServidorPropio() {
        // The Qt application may be gone by now; a plain shell call needs none.
        if (servidor.propio_)
            std::system(QStringLiteral("bash '%1' stop '%2' >/dev/null 2>&1").arg(guion(), servidor.carpeta_)
                            .toLocal8Bit()
                            .constData());
    }
};

ServidorPrueba* ServidorPrueba::compartido(QString* motivo) {
    static std::unique_ptr<ServidorPropio> unico;
    static QString porque;
    // On a failed start, unico stays empty, so a later call tries to start the server again.
    if (!unico) {
        auto nuevo = std::make_unique<ServidorPropio>();
        const QString deCtest = qEnvironmentVariable("KVT_PG_CARPETA");
        if (escuchando(deCtest)) {
            nuevo->servidor.carpeta_ = deCtest;
        } else {
            nuevo->servidor.carpeta_ =
                QDir::tempPath() + QStringLiteral("/kvt-pg-%1").arg(QCoreApplication::applicationPid());
            nuevo->servidor.propio_ = true;
            QString salida;
            if (!correr(QStringLiteral("start"), nuevo->servidor.carpeta_, &salida)) {
                // Stops whatever a failed start left running in the folder.
                correr(QStringLiteral("stop"), nuevo->servidor.carpeta_, nullptr);
                porque = salida.isEmpty() ? QStringLiteral("no arranca el servidor PostgreSQL de prueba") : salida;
                if (motivo) *motivo = porque;
                return nullptr;
            }
        }
        unico = std::move(nuevo);
    }
    return &unico->servidor;
}

DatosServidor ServidorPrueba::nuevaBase() {
    DatosServidor d;
    d.driver = QStringLiteral("QPSQL");
    d.host = carpeta_;
    d.usuario = QStringLiteral("postgres");
    // For example, the third database made by process 4321 is named kvt_4321_2. The name is used
    // unquoted in CREATE DATABASE.
    d.base = QStringLiteral("kvt_%1_%2").arg(QCoreApplication::applicationPid()).arg(contador.fetchAndAddRelaxed(1));
    DatosServidor admin = d;
    admin.base = QStringLiteral("postgres");
    BaseDatos bd;
    // An empty DatosServidor, whose base is empty, is how failure is reported to BasePrueba.
    if (ErrorMotor e = bd.abrirServidor(admin)) return {};
    if (ErrorMotor e = bd.ejecutar(QStringLiteral("CREATE DATABASE ") + d.base)) return {};
    return d;
}

void ServidorPrueba::borrarBase(const DatosServidor& d) {
    if (d.base.isEmpty()) return;
    DatosServidor admin = d;
    admin.base = QStringLiteral("postgres");
    BaseDatos bd;
    if (bd.abrirServidor(admin).ok())
        bd.ejecutar(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(d.base));
}

BasePrueba::BasePrueba() {
    ServidorPrueba* srv = ServidorPrueba::compartido(&sinServidor);
    // Without a server, sinServidor holds the reason and no failure is added, so the test can
    // skip. A server that cannot create a database does fail the test.
    if (!srv) return;
    datos = srv->nuevaBase();
    if (datos.base.isEmpty()) {
        sinServidor = QStringLiteral("no se pudo crear una base en el servidor de prueba");
        ADD_FAILURE() << sinServidor.toStdString();
    }
}

BasePrueba::~BasePrueba() {
    // Without a motivo, compartido only returns the server already running, or tries to start it
    // again.
    if (!datos.base.isEmpty())
        if (ServidorPrueba* srv = ServidorPrueba::compartido()) srv->borrarBase(datos);
}

} // namespace kvt
