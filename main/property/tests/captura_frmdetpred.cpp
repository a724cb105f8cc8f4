// Opens the property dialog over the family that the INI in $KVT_WINDIR names (made by kvtbase and
// act4817), once new, once as a stored foreign property and once as a home property whose codes
// its lists do not offer, and saves each tab as a PNG in the
// folder given as the argument. With --ver the new-property dialog stays open on the screen.
#include "Comunes.h"
#include "Configuracion.h"
#include "FrmDetPred.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLabel>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString salida = args.size() > 1 ? args[1] : QDir::currentPath();
    kvt::Sesion s;
    kvt::LeerConfiguracion(s);
    if (!kvt::AbrirBaseDatos(s)) return 1;
    kvt::DeclaracionPredio decl{
        QStringLiteral("2020"), QStringLiteral("1"), false, true, QStringLiteral("01"), 3};
    decl.representaSi = true;
    decl.representaNo = false;

    s.ModoPredio = QStringLiteral("0");
    kvt::FrmDetPred nuevo(s, decl, {}, nullptr);
    nuevo.show();
    auto guardar = [&](kvt::FrmDetPred& d, const QString& nombre) {
        for (int t = 0; t < 2; ++t) {
            d.SSTab1->setCurrentIndex(t);
            app.processEvents();
            d.grab().save(salida + QStringLiteral("/%1_%2.png").arg(nombre).arg(t));
        }
        d.SSTab1->setCurrentIndex(0);
    };
    nuevo.lstTipPer->item(7)->setCheckState(Qt::Checked);
    // The longest names the family has: a description and type names that must fit their boxes.
    nuevo.activateWindow();
    nuevo.TxtValor[106]->setFocus();
    nuevo.TxtValor[106]->setText(QStringLiteral("050203"));
    QFocusEvent fuera(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(nuevo.TxtValor[106], &fuera);
    nuevo.cbocasilla[107]->setCurrentIndex(5);
    nuevo.cbocasilla[109]->setCurrentIndex(nuevo.cbocasilla[109]->count() - 2);
    guardar(nuevo, QStringLiteral("nuevo"));

    s.ModoPredio = QStringLiteral("1");
    const QVariantList fila{"01", "9612",  "",        "",  "",      "",       "",   "",      "",
                            "",   "",      "",        "",  "",      "2005",   "08", "50.00", "01000001",
                            "",   "3.000", "1000.00", "3", "CANJE", "TALLER", "1",  "75.00", "0"};
    kvt::FrmDetPred extranjero(s, decl, fila, nullptr);
    extranjero.show();
    guardar(extranjero, QStringLiteral("extranjero"));
    extranjero.hide();

    // A stored home property whose codes its lists do not offer: each is shown as its bare code.
    const QVariantList codigos{"07", "9589",  "050203", "99", "CENTRO", "98",   "LOS PINOS", "12", "",
                               "",   "",      "",       "",   "",       "2005", "09",        "50.00",
                               "01000000", "5000.00", "3.000", "", "4", "", "", "0", "75.00", "1"};
    kvt::FrmDetPred desconocidos(s, decl, codigos, nullptr);
    desconocidos.show();
    guardar(desconocidos, QStringLiteral("codigos"));
    desconocidos.hide();
    if (!args.contains(QStringLiteral("--ver"))) return 0;
    nuevo.activateWindow();
    return app.exec();
}
