#pragma once
// The declaration as a whole: the blocking checks of the non-domiciled data, the inconsistency
// rules over the form's values and the working table, the inconsistency list file and its window.
// "&Validar" lists the inconsistencies; "&Grabar" only needs to know whether there are any.
#include "Componente.h"
#include "ReglasDeclaracion.h"
#include "Sesion.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

class QPlainTextEdit;
class QPushButton;

namespace kvt {

// The non-domiciled tab as its controls hold it.
struct DatosNoDomiciliado {
    bool habilitado = false; // a non-domiciled year and the tab enabled
    QString pais;            // cboPais item
    QString tipDoc;          // cbTipDocNoDom item
    QString numDoc;
    QString fecNac = QStringLiteral("__/__/____");
    QString tipResid; // cboTipResid item
    QString dirLegal;

    QString codPais() const;    // trimmed first 4 characters
    QString codTipDoc() const;  // trimmed first 2 characters
    QString codTipResid() const; // trimmed first 2 characters
};

namespace textos582 {
inline const QString kAvisoNoDom = QStringLiteral("Debe ingresar los datos personales del No Domiciliado.");
inline const QString kSinInconsistencias = QStringLiteral("La declaración no presenta inconsistencias.");
inline const QString kTituloConsist = QStringLiteral("Inconsistencias detectadas");
} // namespace textos582

// The blocking checks of the non-domiciled tab, in order; nothing when the tab does not apply.
// The form shows the once-per-opening warning before the failure's own message.
std::optional<Falla> ValidaNoDomiciliado(const Componente& c, const DatosNoDomiciliado& d);

// The spouse's date of birth: a failure to report, a minor to ask about, or nothing.
// A form without the spouse's tab has no date to check.
enum class FecNacCy { Valida, NoEsFecha, Menor };
FecNacCy ValidaFecNacCy(const Componente& c, const DatosDeclaracion& d, bool conyuge, const QDate& hoy);

// The working table's values the rules look at, in the table's order.
struct PredioTrabajo {
    QVariant codPais, tipoCambio, mtoValorDol, mtoValorSol, indPerRepr;
};
std::vector<PredioTrabajo> LeerPrediosTrabajo(Sesion& s);

// The inconsistency lines of the declaration, in the rules' order. Sets EjercicioActual (the
// form's year), TipoCambioEjercicio (rate list 924 of that year) and HayInconsistencias.
QStringList Inconsistencias(Sesion& s, const Componente& c, const DatosDeclaracion& d,
                            const std::vector<PredioTrabajo>& predios);

// The inconsistency list file, RutaSistema + "Mens.txt".
QString ArchivoInconsistencias(const Sesion& s);
// Rewrites the file with the lines (Windows-1252, CR LF); false when it cannot be written.
bool EscribirInconsistencias(const Sesion& s, const QStringList& lineas);

// The report window: reads the whole inconsistency file when it opens.
class FrmConsist : public QDialog {
    Q_OBJECT
public:
    explicit FrmConsist(const QString& archivo, QWidget* padre = nullptr);
    QPlainTextEdit* TxtPreliminar;
    QPushButton* CmdGrabar;
};

} // namespace kvt
