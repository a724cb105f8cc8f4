#include "CargarDeclaracion.h"
#include "Comunes.h"

#include "Frm582.h"
#include "GrabarDeclaracion.h"
#include "ReglasDeclaracion.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QTabWidget>
#include <functional>

namespace kvt {

namespace {

const QString kFechaVacia = QStringLiteral("__/__/____");

// The columns of a property, in the order the working table receives them.
const QString kColumnasPredio = QStringLiteral(
    "correl_pred, tipo_predio, forma_adq, des_forma_adq, uso_predio, des_uso_predio, ind_uso_pred, "
    "num_metros_pred, anho_adq, porc_part, cod_pais, mto_valor_dol, tipo_cambio, mto_valor_sol, "
    "ind_per_repr, cod_ubigeo, tip_zona, des_zona, tip_via, des_via, numero, kilometro, manzana, "
    "interior, departamento, lote, referencia");

// The table of a registered declaration or its history twin (the names are fixed here, never read
// from data), and the key condition with its values.
QString tabla(const ClaveDeclaracion& k, const char* nombre) {
    return (k.enviada ? QStringLiteral("H") : QString()) + QString::fromLatin1(nombre);
}
QString condicion(const ClaveDeclaracion& k) {
    QString c = QStringLiteral(" WHERE tip_doc_d = ? AND doc_id_d = ? AND periodo = ? AND formulario = ?");
    if (k.enviada) c += QStringLiteral(" AND correl = ?");
    return c;
}
QVariantList valores(const ClaveDeclaracion& k) {
    QVariantList v{k.tipoDoc, k.numDoc, k.periodo, QStringLiteral("4817")};
    if (k.enviada) v << k.correl;
    return v;
}

QString texto(const QSqlRecord& r, const char* columna) {
    return r.value(QString::fromLatin1(columna)).toString().trimmed();
}

// A stored date as the masked field shows it.
QString fecha(const QSqlRecord& r, const char* columna) {
    const QVariant v = r.value(QString::fromLatin1(columna));
    if (v.isNull() || v.toString().trimmed().isEmpty()) return kFechaVacia;
    const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString().trimmed();
}

// Selects the first item that matches; none matching leaves the list without a selection.
void seleccionar(QComboBox* c, const std::function<bool(const QString&)>& coincide) {
    for (int i = 0; i < c->count(); ++i)
        if (coincide(c->itemText(i))) return c->setCurrentIndex(i);
    c->setCurrentIndex(-1);
}
void seleccionarCodigo(QComboBox* c, int largo, const QString& codigo) {
    seleccionar(c, [&](const QString& item) { return item.left(largo).trimmed() == codigo; });
}

void mostrarError(Frm582& f, Sesion& s, const ErrorMotor& e) {
    s.msg().error(textos582::kTitulo, textoErrorSentencia(e), &f);
}

// Grey, with dark text: a disabled field's own pale text would vanish on the grey.
void gris(QWidget* w) {
    w->setStyleSheet(QStringLiteral("background-color: #c0c0c0; color: #202020"));
}

void llenarCabecera(Frm582& f, const DeclaracionGuardada& g) {
    if (g.hayCabecera) {
        seleccionarCodigo(f.CmbTipDecl, 2, g.indTipDecl);
        seleccionar(f.CmbDomicilio, [&](const QString& item) { return item.left(1) == g.indDomic; });
        f.OptRepresent.at(g.indRepresent == u"0" ? 0 : 1)->setChecked(true);
    }
    if (g.hayConyuge) {
        bool numero = false;
        const int tipo = g.tipDocCy.toInt(&numero);
        seleccionarCodigo(f.CmbTipDocCy, 2,
                          numero ? QStringLiteral("%1").arg(tipo, 2, 10, QLatin1Char('0')) : g.tipDocCy);
        f.TxtNumDocCy->setText(g.docIdCy);
        f.txtApellidoPatCy->setText(g.apePatCy);
        f.txtApellidoMatCy->setText(g.apeMatCy);
        f.TxtNombreCy->setText(g.nombresCy);
        f.mkeFecNacCy->setText(g.fecNacCy);
    }
    if (g.hayNoDom) {
        seleccionarCodigo(f.cboPais, 4, g.codPais);
        seleccionarCodigo(f.cbTipDocNoDom, 2, g.tipDocNoDom);
        seleccionarCodigo(f.cboTipResid, 2, g.tipDirLegal);
        f.txtNumDocNoDom->setText(g.docIdNoDom);
        f.txtDirRedLegal->setText(g.desDirLegal);
        // A stored date is shown even where the document type takes none.
        f.mebFecNac->setEnabled(g.tipDocNoDom != u"02");
        f.mebFecNac->setText(g.fecNac);
    }
}

// A sent declaration is shown, never changed.
void soloLectura(Frm582& f) {
    for (QWidget* w : std::initializer_list<QWidget*>{f.cmbTipDoc, f.cmbNumDoc, f.MkePeriodo, f.txtApePat,
                                                      f.txtApeMat, f.txtNombre})
        gris(w);
    for (QWidget* w : std::initializer_list<QWidget*>{f.CmbTipDecl, f.CmbDomicilio})
        gris(w);
    for (QWidget* w : std::initializer_list<QWidget*>{f.CmbTipDecl, f.CmbDomicilio, f.fraRepresent,
                                                      f.LblRepresent, f.OptRepresent.at(1), f.OptRepresent.at(0)})
        w->setEnabled(false);
    f.CmdOpciones.at(0)->hide();
    f.CmdOpciones.at(2)->hide();
    f.CmdOpciones.at(1)->setText(QStringLiteral("&Detalle"));
    for (QWidget* w : std::initializer_list<QWidget*>{f.CmbTipDocCy, f.TxtNumDocCy, f.txtApellidoPatCy,
                                                      f.txtApellidoMatCy, f.TxtNombreCy, f.mkeFecNacCy,
                                                      f.cboPais, f.cbTipDocNoDom, f.txtNumDocNoDom, f.mebFecNac,
                                                      f.cboTipResid, f.txtDirRedLegal}) {
        w->setEnabled(false);
        gris(w);
    }
    f.CmdValidar->hide();
    f.CmdGrabar->hide();
}

} // namespace

DeclaracionGuardada LeerDeclaracion(Sesion& s, const ClaveDeclaracion& k, ErrorMotor* error) {
    DeclaracionGuardada g;
    ErrorMotor e;
    const auto leer = [&](const char* nombre) -> std::optional<QSqlRecord> {
        if (e) return std::nullopt;
        return s.BaseDatos.fila(QStringLiteral("SELECT * FROM ") + tabla(k, nombre) + condicion(k), valores(k), &e);
    };
    if (const auto r = leer("F4817CAB")) {
        g.hayCabecera = true;
        g.indTipDecl = texto(*r, "ind_tip_decl");
        g.indDomic = texto(*r, "ind_domic");
        g.indRepresent = texto(*r, "ind_represent");
    }
    if (const auto r = leer("F4817COMP")) {
        g.hayConyuge = true;
        g.tipDocCy = texto(*r, "tip_doc_cy");
        g.docIdCy = texto(*r, "doc_id_cy");
        g.apePatCy = texto(*r, "des_apepat_cy");
        g.apeMatCy = texto(*r, "des_apemat_cy");
        g.nombresCy = texto(*r, "des_nombres_cy");
        g.fecNacCy = fecha(*r, "fec_nac_cy");
    }
    if (const auto r = leer("F4817NODOM")) {
        g.hayNoDom = true;
        g.codPais = texto(*r, "cod_pais");
        g.tipDirLegal = texto(*r, "tip_dir_legal");
        g.desDirLegal = texto(*r, "des_dir_legal");
        g.tipDocNoDom = texto(*r, "tip_doc_nodom");
        g.docIdNoDom = texto(*r, "doc_id_nodom");
        g.fecNac = fecha(*r, "fec_nac");
    }
    if (error) *error = e;
    return g;
}

ErrorMotor RellenarTablaTrabajo(Sesion& s, const ClaveDeclaracion& k) {
    BaseDatos::Transaccion t(s.BaseDatos);
    if (t.error()) return t.error();
    if (ErrorMotor e = s.BaseDatos.ejecutar(QStringLiteral("DELETE FROM TMPF4817DET"))) return e;
    if (ErrorMotor e = s.BaseDatos.ejecutar(QStringLiteral("INSERT INTO TMPF4817DET (%1) SELECT %1 FROM %2%3")
                                                .arg(kColumnasPredio, tabla(k, "F4817DET"), condicion(k)),
                                            valores(k)))
        return e;
    return t.confirmar();
}

void CargarDeclaracion(Frm582& f, Sesion& s, const ClaveDeclaracion& k) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    f.Cargando = true;

    // The declarant: the year's own list of document types, so that a declaration of a year
    // before 2005 finds its declarant of type 2 or 3 too.
    {
        const QSignalBlocker silencio(f.cmbTipDoc);
        f.cmbTipDoc->clear();
        f.cmbTipDoc->addItems(ItemsTipoDocDeclarante(s, k.periodo));
        f.cmbTipDoc->setCurrentIndex(-1);
    }
    seleccionar(f.cmbTipDoc, [&](const QString& item) { return item.left(2).trimmed().toInt() == k.tipoDoc; });
    seleccionar(f.cmbNumDoc, [&](const QString& item) { return item.left(15).trimmed() == k.numDoc.trimmed(); });
    // A declarant the list leaves out (an 8-digit RUC not yet moved to its 11 digits) still owns
    // the declaration being opened: without him the form would save it under no number at all.
    if (f.cmbNumDoc->currentIndex() < 0 && f.cmbTipDoc->currentIndex() >= 0 && !k.numDoc.trimmed().isEmpty()) {
        f.cmbNumDoc->addItem(ItemDeclarante(s, k.tipoDoc, k.numDoc));
        f.cmbNumDoc->setCurrentIndex(f.cmbNumDoc->count() - 1);
    }
    f.MkePeriodo->setText(k.periodo);
    for (QWidget* w : std::initializer_list<QWidget*>{f.cmbTipDoc, f.cmbNumDoc, f.MkePeriodo})
        w->setEnabled(false);
    f.SSTab1->setTabVisible(3, ejercicioNoDom(s, k.periodo));

    ErrorMotor e;
    // Taken before anything is read: a save by someone else while the form reads can only make
    // the next save ask, never let it overwrite unseen.
    f.Huella.reset();
    if (!k.enviada) {
        const QString huella = HuellaDeclaracion(s.BaseDatos, valores(k), &e);
        if (!e) f.Huella = huella;
    }
    const DeclaracionGuardada g = e ? DeclaracionGuardada{} : LeerDeclaracion(s, k, &e);
    llenarCabecera(f, g);
    if (!e) e = RellenarTablaTrabajo(s, k);
    f.refrescarLista();

    if (k.enviada) {
        // The field holds the eight characters of the number; the blanks around it are not part of it.
        f.TxtControl->setText(k.control.trimmed());
        soloLectura(f);
    }
    // Choosing a non-domiciled condition brings its tab forward; the form still opens on the first.
    f.SSTab1->setCurrentIndex(0);
    f.Modificado = false;
    f.Cargando = false;
    QApplication::restoreOverrideCursor();
    if (e) mostrarError(f, s, e);
}

} // namespace kvt
