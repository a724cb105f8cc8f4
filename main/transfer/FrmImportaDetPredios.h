#pragma once
// "Importar Declaración": picks a declarant (RUC), a fiscal year and a package file, and imports
// the package as the registered declaration of that RUC and year.
#include "BarradeEstadoKVT.h"
#include "Sesion.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kvt {

class FrmImportaDetPredios : public QDialog {
    Q_OBJECT
public:
    // `barra`: the main window's status line (may be null).
    FrmImportaDetPredios(Sesion& s, BarradeEstadoKVT* barra = nullptr, QWidget* principal = nullptr);

    QLabel *Label1, *Label2, *Label3;
    QComboBox* cmbNumDoc;
    QLineEdit* MkePeriodo;
    QComboBox* Drive1;
    QListWidget* DirDirectorio;
    QGroupBox* Frame1;
    QListWidget* flArchivos;
    QPushButton* cmdTransferir;
    QPushButton* cmCancelar;

    // The folder list's folder and the file list's pattern.
    QString carpeta() const { return carpeta_; }
    QString patron() const { return patron_; }
    void fijarCarpeta(const QString& ruta);
    // "&Aceptar".
    void transferir();

private:
    void fijarPatron(const QString& patron);
    void leerArchivos();
    void alElegirUnidad(int i);
    QString rucElegido() const;

    Sesion& s_;
    QString carpeta_;
    QString patron_ = QStringLiteral("PR???????????????.ZIP");
};

} // namespace kvt
