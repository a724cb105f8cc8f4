#pragma once
#include <QDate>
#include <QDateTime>

namespace kvt {

// Today and now for every rule that depends on the date; tests fix it.
class Reloj {
public:
    virtual ~Reloj() = default;
    virtual QDateTime ahora() const { return QDateTime::currentDateTime(); }
    QDate hoy() const { return ahora().date(); }
    // "dd/mm/yyyy", the form every screen and report shows.
    QString hoyTexto() const { return hoy().toString(QStringLiteral("dd/MM/yyyy")); }
    static const Reloj& sistema();
};

class RelojFijo : public Reloj {
public:
    explicit RelojFijo(QDateTime momento) : momento_(std::move(momento)) {}
    explicit RelojFijo(QDate dia) : momento_(dia.startOfDay().addSecs(10 * 3600)) {}
    QDateTime ahora() const override { return momento_; }
    void fijar(QDateTime m) { momento_ = std::move(m); }

private:
    QDateTime momento_;
};

} // namespace kvt
