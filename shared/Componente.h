#pragma once
// The family's helper component: small checks and key filters that do not touch the database.
// Each program creates one instance at start-up and keeps it for the life of the process.
#include <QDate>
#include <QString>

namespace kvt {

class Componente {
public:
    bool ExisteArchivo(const QString& ruta) const;
    // 11 digits whose last is the modulus-11 check digit of the first ten.
    bool ValidaRuc(const QString& ruc) const;
    // "20" + 8-digit RUC (ten digits) -> the 11-digit RUC; "" when the text is not ten digits.
    QString Ruc8a11(const QString& diezDigitos) const;
    QString RellenaTexto(const QString& texto, int ancho) const;
    // "dd/mm/yyyy", a real date within the bounds (bounds included).
    bool ValidaFecha(const QString& fecha, const QString& desde, const QString& hasta) const;
    // Completed years at `hoy`; -1 when the text is no valid date.
    int CalculaEdad(const QString& fecha, const QDate& hoy) const;
    // General check (data-type digit 0): letters, digits and hyphens, not empty.
    bool ValidaDocumento(const QString& numero) const;
    // Numeric check (any other data-type digit): digits only, not empty.
    bool ValidaDocumentoRuc(const QString& numero) const;
    // Key filters: the key code to keep, or 0 to drop it. Backspace always passes.
    int FiltraNumero(int tecla, bool permitirPunto) const;
    int FiltraAlfanumerico(int tecla) const;
    int FiltraTexto(int tecla) const;
    int FiltraCaracter(int tecla, bool bandera = true) const;
    // A rule line `ancho` characters long made of the fill.
    QString FormateaLinea(const QString& texto, int ancho, const QString& relleno) const;

    // The modulus-11 check digit over the first ten digits (weights 5 4 3 2 7 6 5 4 3 2).
    static int digitoRuc(const QString& diezDigitos);
    static QDate fechaDesdeTexto(const QString& ddmmyyyy); // invalid QDate when it is no date
};

} // namespace kvt
