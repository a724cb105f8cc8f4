#pragma once
// Progress of a long piece of work (an import, a copy, a migration, a report) in a small modal
// dialog whose bar moves as the work advances. Work that ends within about half a second shows
// nothing; a program without windows (no QApplication) never shows it.
#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace kvt {

class Progreso {
public:
    // `total` steps (0 while unknown: the bar then runs without an end). `esperaMs`: how long the
    // work may run before the dialog appears.
    Progreso(const QString& titulo, const QString& texto, int total, QWidget* padre = nullptr,
             int esperaMs = 500);
    ~Progreso();
    Progreso(const Progreso&) = delete;
    Progreso& operator=(const Progreso&) = delete;

    void fijarTotal(int total);
    void fijarTexto(const QString& texto);
    // `hechos` steps done. Cheap enough to call once per row: the dialog is touched a few times a
    // second at most.
    void avanzar(int hechos);
    // One more step done.
    void paso() { avanzar(hechos_ + 1); }

    // Closes the dialog before a message about the work is shown; later steps show nothing.
    void cerrar();

    bool visible() const;
    int hechos() const { return hechos_; }
    int total() const { return total_; }

private:
    void mostrarSiTarda();
    void pintar();

    QString titulo_, texto_;
    int total_ = 0;
    int hechos_ = 0;
    QWidget* padre_;
    int esperaMs_;
    QElapsedTimer reloj_;
    qint64 ultimoPintado_ = -1;
    bool cerrado_ = false;
    std::unique_ptr<QProgressDialog> dialogo_;
};

} // namespace kvt
