/*
 * Holds one lock file per program in a per-user folder under the runtime or temporary directory;
 * the constructor only prepares the lock, and adquirir is what takes it.
 */
#include "InstanciaUnica.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <unistd.h>

namespace kvt {

QString InstanciaUnica::carpetaBloqueos() {
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QFileInfo(base).isWritable()) base = QDir::tempPath();
    const QString carpeta = base + QStringLiteral("/kvt-%1").arg(::getuid());
    QDir().mkpath(carpeta);
    return carpeta;
}

InstanciaUnica::InstanciaUnica(const QString& programa)
    : bloqueo_(std::make_unique<QLockFile>(carpetaBloqueos() + u'/' + programa + QStringLiteral(".lock"))) {
    // Only a dead holder makes a lock stale, never its age.
    bloqueo_->setStaleLockTime(0);
}

InstanciaUnica::~InstanciaUnica() = default;

bool InstanciaUnica::adquirir() {
    // A lock this object already holds counts as acquired; tryLock(0) returns at once instead of
    // waiting for another holder.
    return bloqueo_->isLocked() || bloqueo_->tryLock(0);
}

} // namespace kvt
