#pragma once
// The family's geographic-code control: department, province and district chosen from three linked
// lists (parameter lists 030, 031 and 001). It offers the code of the most precise choice made
// (six digits once a district is chosen, four or two before) and its description.
#include "Sesion.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;

namespace kvt {

class UbigeoKVT : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString codigoubigeo READ codigoubigeo WRITE setCodigoubigeo NOTIFY cambioUbigeo)
    Q_PROPERTY(QString descripcionubigeo READ descripcionubigeo)
    // Settings the family's forms give at design; the lists here offer every place whatever they say.
    Q_PROPERTY(QString selamazonia MEMBER selamazonia)
    Q_PROPERTY(QString selfrontera MEMBER selfrontera)
    Q_PROPERTY(QString regionamazonia MEMBER regionamazonia)
    Q_PROPERTY(QString zonafrontera MEMBER zonafrontera)

public:
    explicit UbigeoKVT(Sesion& s, QWidget* padre = nullptr);

    QString codigoubigeo() const;
    // Selects the department, province and district of the code as far as they exist.
    void setCodigoubigeo(const QString& codigo);
    // "department-province-district" of the chosen code, as DescripcionUbigeo writes it; "" without a
    // complete code.
    QString descripcionubigeo() const;

    QString selamazonia = QStringLiteral("T");
    QString selfrontera = QStringLiteral("T");
    QString regionamazonia = QStringLiteral("0000000000");
    QString zonafrontera = QStringLiteral("0000000000");

    QComboBox* cboDepartamento;
    QComboBox* cboProvincia;
    QComboBox* cboDistrito;
    QLabel* lblUbigeo; // the chosen code and its description

signals:
    void cambioUbigeo();

private:
    // Refills `lista` with the rows of list `numero` whose code is `longitud` characters and starts
    // with `prefijo`, after one empty item.
    void llenar(QComboBox* lista, const char* numero, int longitud, int largoNombre, const QString& prefijo);
    static void seleccionar(QComboBox* lista, const QString& codigo);
    static QString codigoDe(const QComboBox* lista);
    Sesion& s_;
    bool cargando_ = false;
};

} // namespace kvt
