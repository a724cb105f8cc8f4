#pragma once
#include <QString>
#include <memory>

class QLockFile;

namespace kvt {

// One running copy per user and program. The lock file names the holder's process, so a copy
// that crashed does not keep the next one out.
class InstanciaUnica {
public:
    explicit InstanciaUnica(const QString& programa);
    ~InstanciaUnica();
    // True when this process now holds the lock (or held it already).
    bool adquirir();
    // True when another live process holds it.
    bool otraCopiaCorriendo() { return !adquirir(); }
    static QString carpetaBloqueos();

private:
    std::unique_ptr<QLockFile> bloqueo_;
};

} // namespace kvt
