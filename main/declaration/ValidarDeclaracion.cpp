/*
 * Checks a whole declaration. ValidaNoDomiciliado and ValidaFecNacCy each return one blocking
 * outcome, while Inconsistencias gathers every rule breach as text lines from the form's values
 * and the rows LeerPrediosTrabajo reads from TMPF4817DET. EscribirInconsistencias writes those
 * lines to the file ArchivoInconsistencias names, and FrmConsist reads that same file when it is
 * built, so the writing must come before the window opens. Inconsistencias also leaves the year,
 * its exchange rate and the inconsistency flag on the session.
 */
#include "ValidarDeclaracion.h"

#include "Comunes.h"
#include "TextoWin.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvt {

namespace {

// ValidaFecha accepts dates between these two bounds; kFechaVacia is how an untouched masked date
// field reads.
const QString kFechaDesde = QStringLiteral("01/01/1800");
const QString kFechaHasta = QStringLiteral("01/01/2500");
const QString kFechaVacia = QStringLiteral("__/__/____");
// A property whose non-Null COD_PAIS differs from this code counts as foreign.
const QString kPeru = QStringLiteral("9589");

// A Null column value never makes a row inconsistent: it equals nothing and differs from nothing.
bool igual(const QVariant& v, const QString& texto) {
    return !v.isNull() && v.toString() == texto;
}
bool distinto(const QVariant& v, const QString& texto) {
    return !v.isNull() && v.toString() != texto;
}
bool vacio(const QVariant& v) {
    // A blank or spaces-only value counts as empty; Null does not.
    return !v.isNull() && v.toString().trimmed().isEmpty();
}
bool extranjero(const PredioTrabajo& p) {
    // A Null country never counts as foreign.
    return distinto(p.codPais, kPeru);
}

} // namespace

QString DatosNoDomiciliado::codPais() const {
    // pais is trimmed before cutting, so a leading blank does not shift the code.
    return pais.trimmed().left(4).trimmed();
}
QString DatosNoDomiciliado::codTipDoc() const {
    return tipDoc.left(2).trimmed();
}
QString DatosNoDomiciliado::codTipResid() const {
    return tipResid.left(2).trimmed();
}

std::optional<Falla> ValidaNoDomiciliado(const Componente& c, const DatosNoDomiciliado& d) {
    // A tab that is not enabled yields nothing, whatever its fields hold; otherwise the first
    // failing check is returned, on tab 3.
    if (!d.habilitado) return std::nullopt;
    auto falla = [](const QString& mensaje, const char* campo) {
        return Falla{3, mensaje, QString::fromLatin1(campo)};
    };
    if (d.codPais().isEmpty())
        return falla(QStringLiteral("Debe seleccionar el país de procedencia del No Domiciliado."), "cboPais");
    if (d.codTipDoc().isEmpty())
        return falla(QStringLiteral("Debe seleccionar tipo de documento del No Domiciliado."), "cbTipDocNoDom");
    if (d.numDoc.isEmpty())
        return falla(QStringLiteral("Debe ingresar el número de documento del No Domiciliado."), "txtNumDocNoDom");
    // Document type "02" needs no birth date. For any other type an untouched mask fails first,
    // then a date that ValidaFecha rejects within 1800–2500.
    if (d.codTipDoc() != u"02") {
        if (d.fecNac.trimmed() == kFechaVacia)
            return falla(QStringLiteral("Debe ingresar la fecha nacimiento del No Domiciliado."), "mebFecNac");
        if (!c.ValidaFecha(d.fecNac, kFechaDesde, kFechaHasta))
            return falla(QStringLiteral("Ingrese correctamente la fecha nacimiento del No Domiciliado."),
                         "mebFecNac");
    }
    if (d.codTipResid().isEmpty())
        return falla(QStringLiteral("Debe seleccionar el tipo de dirección legal del No Domiciliado."),
                     "cboTipResid");
    if (d.dirLegal.isEmpty())
        return falla(QStringLiteral("Debe ingresar la dirección legal del No Domiciliado."), "txtDirRedLegal");
    return std::nullopt;
}

FecNacCy ValidaFecNacCy(const Componente& c, const DatosDeclaracion& d, bool conyuge, const QDate& hoy) {
    // Without the spouse tab the date is not looked at and counts as valid.
    if (!conyuge) return FecNacCy::Valida;
    switch (edadConyuge(c, d.fecNacCy, hoy)) {
    case EdadConyuge::Valida: return FecNacCy::Valida;
    case EdadConyuge::FechaInvalida: return FecNacCy::NoEsFecha;
    case EdadConyuge::Menor: return FecNacCy::Menor;
    }
    // Reached only if edadConyuge returned a value outside its three cases.
    return FecNacCy::Valida;
}

std::vector<PredioTrabajo> LeerPrediosTrabajo(Sesion& s) {
    std::vector<PredioTrabajo> predios;
    // Values stay QVariant so that Null columns reach the rules as Null; rows follow CORREL_PRED
    // order.
    QSqlQuery q = s.BaseDatos.consultar(
        QStringLiteral("SELECT cod_pais, tipo_cambio, mto_valor_dol, mto_valor_sol, ind_per_repr "
                       "FROM TMPF4817DET ORDER BY correl_pred"));
    while (q.next())
        predios.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
    return predios;
}

QStringList Inconsistencias(Sesion& s, const Componente& c, const DatosDeclaracion& d,
                            const std::vector<PredioTrabajo>& predios) {
    // The year is stored on the session before the rate is read, since LeerTipoCambio receives
    // only the session and list 924.
    s.EjercicioActual = d.periodo;
    s.TipoCambioEjercicio = LeerTipoCambio(s, QStringLiteral("924"));
    const QString cambio = s.TipoCambioEjercicio.trimmed();

    QStringList lineas;
    auto agregar = [&](const char* texto) { lineas << QString::fromUtf8(texto); };

    if (predios.empty()) agregar("Debe ingresar información en el detalle de predios.");

    const QString tipDecl = d.codTipDecl();
    if (tipDecl == u"02" || tipDecl == u"03") {
        const QString tipoCy = d.codTipDocCy();
        const QString numCy = d.numDocCy.trimmed();
        // The declarant's number is compared on its first 12 characters, trimmed; the spouse's is
        // compared whole, trimmed.
        if (tipoCy == d.tipDoc.left(2).trimmed() && numCy == d.numDoc.left(12).trimmed())
            agregar("El documento de identidad del declarante y del cónyuge no pueden ser iguales.");
        if (tipoCy.isEmpty()) agregar("Seleccione el tipo de documento del cónyuge.");
        if (numCy.isEmpty()) agregar("Ingrese el número de documento del cónyuge.");
        if (tipoCy == u"01" && numCy == u"00000000")
            agregar("El número de documento del cónyuge no puede ser 00000000.");
        // For types other than 06 and 01, a number that parses as zero, such as "000", is refused;
        // one with letters does not parse and passes.
        if (tipoCy != u"06" && tipoCy != u"01") {
            bool numerico = false;
            const double valor = numCy.toDouble(&numerico);
            if (numerico && valor == 0) agregar("El número de documento del cónyuge no puede ser 0.");
        }
        if (d.apePatCy.trimmed().isEmpty() && d.apeMatCy.trimmed().isEmpty())
            agregar("Ingrese el apellido paterno y/o el apellido materno del cónyuge.");
        if (d.nombreCy.trimmed().isEmpty()) agregar("Ingrese el nombre del cónyuge.");
        if (!c.ValidaFecha(d.fecNacCy, kFechaDesde, kFechaHasta))
            agregar("Ingrese correctamente la fecha de nacimiento del cónyuge.");
    }

    // Computed once, because both the exchange-rate check and the non-domiciled check need it.
    const bool hayExtranjero = std::any_of(predios.begin(), predios.end(), extranjero);
    if (hayExtranjero && cambio.isEmpty())
        agregar("El tipo de cambio no está actualizado para el ejercicio que desea declarar, verifique si "
                "tiene instalada la última actualización");

    // The loop stops at the first property that breaks either rule, so at most one of these two
    // lines is added. For example, if the first row is foreign with a different rate, later rows'
    // values are never checked. A Null rate or Null amounts trigger neither rule.
    for (const PredioTrabajo& p : predios) {
        if (extranjero(p) && distinto(p.tipoCambio, cambio)) {
            agregar("Debe ingresar a todos los predios del extranjero y dar aceptar para que se actualize el "
                    "tipo de cambio.");
            break;
        }
        if (vacio(p.mtoValorDol) && vacio(p.mtoValorSol)) {
            agregar("Debe ingresar el detalle del valor de los predios.");
            break;
        }
    }

    // Type 05 skips the representative rules; non-domiciled here means the domicile code is
    // exactly "2".
    if (tipDecl != u"05") {
        const bool noDomiciliado = d.codDomicilio() == u"2";
        if (!d.representante && noDomiciliado && hayExtranjero)
            agregar("Los no domiciliados no deben declarar predios en el extranjero.");
        if (d.representante) {
            if (noDomiciliado && std::any_of(predios.begin(), predios.end(), [](const PredioTrabajo& p) {
                    return extranjero(p) && igual(p.indPerRepr, QStringLiteral("1"));
                }))
                agregar("No se debe registrar predios del declarante ubicados en el extranjero, ya que es un "
                        "no domiciliado.");
            // A Null IND_PER_REPR counts for neither side. With rows {"0", Null}, the represented
            // check passes, but the representative check fails because no row holds a non-Null
            // value other than "0".
            if (std::none_of(predios.begin(), predios.end(),
                             [](const PredioTrabajo& p) { return igual(p.indPerRepr, QStringLiteral("0")); }))
                agregar("Debe ingresar por lo menos un predio del representado.");
            if (std::none_of(predios.begin(), predios.end(), [](const PredioTrabajo& p) {
                    return distinto(p.indPerRepr, QStringLiteral("0"));
                }))
                agregar("Debe ingresar por lo menos un predio del representante.");
        }
    }

    // The flag is only raised here, never cleared.
    if (!lineas.isEmpty()) s.HayInconsistencias = true;
    return lineas;
}

QString ArchivoInconsistencias(const Sesion& s) {
    return s.RutaSistema + QStringLiteral("Mens.txt");
}

bool EscribirInconsistencias(const Sesion& s, const QStringList& lineas) {
    // Returns escribirArchivoWin's result for the path from ArchivoInconsistencias.
    return escribirArchivoWin(ArchivoInconsistencias(s), lineas);
}

// The title-only hints give a title bar without a close button, so Aceptar is the button shown for
// leaving.
FrmConsist::FrmConsist(const QString& archivo, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmConsist"));
    setWindowTitle(textos582::kTituloConsist);
    auto* etiqueta =
        new QLabel(QStringLiteral("En su declaración se han detectado las siguientes inconsistencias :"));
    TxtPreliminar = new QPlainTextEdit;
    TxtPreliminar->setObjectName(QStringLiteral("TxtPreliminar"));
    TxtPreliminar->setReadOnly(true);
    TxtPreliminar->setFrameShape(QFrame::NoFrame);
    TxtPreliminar->setLineWrapMode(QPlainTextEdit::NoWrap);
    TxtPreliminar->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtPreliminar->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont letra(QStringLiteral("Courier New"));
    letra.setStyleHint(QFont::Monospace);
    letra.setPointSizeF(8.25);
    TxtPreliminar->setFont(letra);
    CmdGrabar = new QPushButton(QStringLiteral("&Aceptar"));
    CmdGrabar->setObjectName(QStringLiteral("CmdGrabar"));
    CmdGrabar->setDefault(true);
    connect(CmdGrabar, &QPushButton::clicked, this, &QDialog::accept);

    auto* capa = new QVBoxLayout(this);
    capa->addWidget(etiqueta);
    capa->addWidget(TxtPreliminar, 1);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdGrabar);
    botones->addStretch();
    capa->addLayout(botones);
    // The width fits 100 'M' characters of the fixed font plus 40 pixels of margin; the height
    // starts at 320.
    resize(QFontMetrics(letra).horizontalAdvance(QLatin1Char('M')) * 100 + 40, 320);

    QStringList lineas;
    // When the file cannot be read, the box shows the path instead of staying empty.
    if (leerArchivoWin(archivo, &lineas))
        TxtPreliminar->setPlainText(lineas.join(u'\n'));
    else
        TxtPreliminar->setPlainText(QStringLiteral("No se pudo leer el archivo ") + archivo);
}

} // namespace kvt
