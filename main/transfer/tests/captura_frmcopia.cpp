// Opens the copy dialog over the family that the INI in $KVT_WINDIR names (made by kvtbase and
// act4817) and saves its picture as frmCopia.png in the folder given as the argument; with a
// declarant of that family chosen when one is registered. With --ver the dialog stays open.
#include "Comunes.h"
#include "Configuracion.h"
#include "frmCopia.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString salida = args.size() > 1 && !args[1].startsWith(u'-') ? args[1] : QDir::currentPath();
    kvt::Sesion s;
    kvt::LeerConfiguracion(s);
    if (!kvt::AbrirBaseDatos(s)) return 1;
    QMainWindow principal;
    principal.resize(800, 600);
    principal.show();
    kvt::BarradeEstadoKVT barra;
    kvt::frmCopia d(s, {}, &barra, &principal);
    d.show();
    const int ruc = d.cmbTipDoc->findText(QStringLiteral("06"), Qt::MatchStartsWith);
    d.cmbTipDoc->setCurrentIndex(ruc);
    if (d.cmbNumDoc->count() > 0) d.cmbNumDoc->setCurrentIndex(0);
    d.MkePeriodoDel->setText(QStringLiteral("2014"));
    d.MkePeriodoAl->setText(QStringLiteral("2015"));
    app.processEvents();
    d.grab().save(salida + QStringLiteral("/frmCopia.png"));
    if (!args.contains(QStringLiteral("--ver"))) return 0;
    return app.exec();
}
