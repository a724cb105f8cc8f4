/*
 * Implements the declaration form as a dialog with four tabs: identification, the Vavizor property
 * list, spouse data, and non-domiciled data. The constructor runs construir (widgets and tab
 * order), then conectar (input rules and signals), then cargar (lists, help topic, and an emptied
 * working table). The header is filled in order: year, document type, declarant number, then
 * declarant type and domicile, which decide whether tabs 2 and 3 open. In ModoAccion 0, reaching
 * another tab validates the header and freezes declarant and year. The grid shows the working
 * table through ModeloPredios and is re-read after each property action and on reactivation.
 * Cargando, cambiandoPestana_ and Modificado are shared flags: they silence reactions while
 * loading, stop tab changes from re-entering, and drive the question asked on leaving.
 */
#include "Frm582.h"

#include "Ayuda.h"
#include "Comunes.h"
#include "Documentos.h"
#include "Entrada.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace kvt {

using namespace textos582;

// The grid over the working table: codes shown with their descriptions, flags as "SI"/"NO".
class ModeloPredios : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    // Maps a column index to its code-to-description list, with codes trimmed. Columns without an
    // entry are shown as stored. cargar fills columns 0, 1, 3, 5, 15 and 17.
    std::map<int, std::map<QString, QString>> traducciones;

    // Only the display role is rewritten, so raw values stay reachable through
    // QSqlQueryModel::data (valoresFilaActual and eliminarPredio rely on this). Column 24 and the
    // owner column turn "1"/"0" into SI/NO and keep any other text. A code missing from its list
    // is shown untouched, not trimmed.
    QVariant data(const QModelIndex& i, int rol) const override {
        const QVariant v = QSqlQueryModel::data(i, rol);
        if (rol != Qt::DisplayRole || !i.isValid()) return v;
        const int col = i.column();
        if (col == 24 || col == kColIndPerRepr) {
            const QString t = v.toString();
            return t == u"1" ? QStringLiteral("SI") : t == u"0" ? QStringLiteral("NO") : t;
        }
        const auto lista = traducciones.find(col);
        if (lista == traducciones.end()) return v;
        const auto d = lista->second.find(v.toString().trimmed());
        return d == lista->second.end() ? v : QVariant(d->second);
    }
    // Gives the 27 horizontal titles by column position, for example column 24 is "Uso Comercial".
    // Columns past the list, vertical headers and other roles fall back to the query's own
    // headers.
    QVariant headerData(int seccion, Qt::Orientation o, int rol) const override {
        static const QStringList titulos{"Tipo de Predio",
                                         "País",
                                         "Ubigeo",
                                         "Tip. Zona",
                                         "Zona",
                                         "Tip. Vía",
                                         "Vía",
                                         "Num.",
                                         "Kilom.",
                                         "Mz.",
                                         "Interior",
                                         "Dpto.",
                                         "Lote",
                                         "Referencia",
                                         "Año Adq.",
                                         "Forma Adq.",
                                         "% Particip.",
                                         "Uso del predio",
                                         "Valor del predio S/.",
                                         "tipo_cambio",
                                         "mto_valor_dol",
                                         "correl_pred",
                                         "des_forma_adq",
                                         "des_uso_predio",
                                         "Uso Comercial",
                                         "Área (m2)",
                                         "Pertenece al Representante"};
        if (o == Qt::Horizontal && rol == Qt::DisplayRole && seccion >= 0 && seccion < titulos.size())
            return titulos.at(seccion);
        return QSqlQueryModel::headerData(seccion, o, rol);
    }
};

namespace {

// Widths given in twips are divided by this to get pixels, e.g. 1200 / 15 = 80.
constexpr int kTwip = 15;

// Room for n capital letters or digits.
int anchoCaracteres(const QWidget* w, int n) {
    // Measures the text advance of n 'X' characters, a wide glyph, and adds a fixed 16 pixels.
    return w->fontMetrics().horizontalAdvance(QString(n, u'X')) + 16;
}

// A length of 0 or less keeps QLineEdit's default limit. The object name is what control() later
// finds when a Falla names a field.
QLineEdit* texto(const char* nombre, int largo) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nombre));
    if (largo > 0) e->setMaxLength(largo);
    return e;
}

QComboBox* lista(const char* nombre) {
    auto* c = new QComboBox;
    c->setObjectName(QString::fromLatin1(nombre));
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

// Masked date with '_' for blanks; datos() reads displayText, so a date or year still holding '_'
// is incomplete. The width fits the ten characters of dd/mm/yyyy.
QLineEdit* fecha(const char* nombre) {
    auto* e = texto(nombre, 0);
    e->setInputMask(QStringLiteral("99/99/9999;_"));
    EmpezarMascaraAlInicio(e);
    e->setFixedWidth(anchoCaracteres(e, 10));
    return e;
}

// Signals are blocked, so refilling never runs the currentIndexChanged handlers. The list ends
// with nothing chosen (index -1), so the user must pick again.
void llenar(QComboBox* c, const QStringList& items) {
    const QSignalBlocker silencio(c);
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(-1);
}

// The value lists of a grid column: code -> description (positions of Funcion, 1-based).
std::map<QString, QString> traduccion(Sesion& s, const QString& numero, int inicio, int largo, bool recortar,
                                      bool ordenado) {
    // The description is a slice of Funcion at a 1-based position: inicio 6, largo 20 takes
    // characters 6 to 25 (mid(5, 20)). On duplicate Argumento values emplace keeps the first row
    // read, which the optional numeric ORDER BY decides.
    std::map<QString, QString> m;
    QString sql = QStringLiteral("SELECT Funcion, Argumento FROM PARAM WHERE Numero = ?");
    if (ordenado) sql += QStringLiteral(" ORDER BY CAST(Argumento AS REAL)");
    QSqlQuery q = s.BaseDatos.consultar(sql, {numero});
    while (q.next()) {
        const QString d = q.value(0).toString().mid(inicio - 1, largo);
        m.emplace(q.value(1).toString().trimmed(), recortar ? d.trimmed() : d);
    }
    return m;
}

} // namespace

// The order matters: conectar needs the widgets from construir, and cargar runs after the signals
// are wired but under Cargando. Cargando then resets Modificado, so nothing done while loading
// counts as a user change.
Frm582::Frm582(Sesion& s, const Componente& c, BarradeEstadoKVT* barra, QWidget* padre)
    : QDialog(padre), s_(s), c_(c), barra_(barra) {
    setObjectName(QStringLiteral("Frm582"));
    setWindowTitle(kTitulo);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    construir();
    conectar();
    cargar();
    // Tab keys, read-only fields out of the Tab order, and the year as the first field typed.
    EntradaDialogo::aplicar(this, SSTab1, MkePeriodo);
}

Frm582::~Frm582() = default;

// Nuevo and Modificar are usable only while an opener is set; passing an empty function disables
// them again. The opener's bool result tells nuevoPredio and modificarPredio whether a property
// was stored.
void Frm582::fijarAbridorPredio(AbridorPredio abridor) {
    abridorPredio_ = std::move(abridor);
    for (int i : {0, 1})
        CmdOpciones[i]->setEnabled(static_cast<bool>(abridorPredio_));
}

// --- Layout ------------------------------------------------------------------------------------

void Frm582::construir() {
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(construirIdentificacion(), QStringLiteral("&Identificación"));
    // Every tab has its Alt letter, none taken by a button.
    SSTab1->addTab(construirDetalle(), QStringLiteral("&Detalle de Vavizor"));
    SSTab1->addTab(construirConyuge(), QStringLiteral("Información &Complementaria"));
    SSTab1->addTab(construirNoDomiciliado(), QStringLiteral("No D&omiciliado"));
    // Focus landing on the tab bar, by Tab key or click, runs pestanasEnfocadas through
    // eventFilter.
    SSTab1->tabBar()->installEventFilter(this);
    // Every tab's title shows whole: the form is as wide as its tabs need, never scroll arrows.
    SSTab1->setUsesScrollButtons(false);
    SSTab1->setElideMode(Qt::ElideNone);

    PgbCarga = new QProgressBar;
    PgbCarga->setObjectName(QStringLiteral("PgbCarga"));
    PgbCarga->hide();
    CmdValidar = new QPushButton(QStringLiteral("&Validar"));
    CmdValidar->setObjectName(QStringLiteral("CmdValidar"));
    CmdGrabar = new QPushButton(QStringLiteral("&Grabar"));
    CmdGrabar->setObjectName(QStringLiteral("CmdGrabar"));
    CmdCancelar = new QPushButton(QStringLiteral("&Salir"));
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    // Without auto-default, Enter in a field never presses one of these buttons.
    for (QPushButton* b : {CmdValidar, CmdGrabar, CmdCancelar}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
    }
    auto* botones = new QHBoxLayout;
    botones->addWidget(PgbCarga, 1);
    botones->addStretch();
    botones->addWidget(CmdValidar);
    botones->addWidget(CmdGrabar);
    botones->addWidget(CmdCancelar);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(SSTab1);
    capa->addLayout(botones);

    // Tab order follows the tabs, then the buttons.
    QWidget* orden[] = {MkePeriodo,      cmbTipDoc,      cmbNumDoc,        txtApePat,        txtApeMat,
                        txtNombre,       TxtControl,     CmbTipDecl,       CmbDomicilio,     OptRepresent[1],
                        OptRepresent[0], GrdDatos,       CmdOpciones[0],   CmdOpciones[1],   CmdOpciones[2],
                        CmbTipDocCy,     TxtNumDocCy,    txtApellidoPatCy, txtApellidoMatCy, TxtNombreCy,
                        mkeFecNacCy,     cboPais,        cbTipDocNoDom,    txtNumDocNoDom,   mebFecNac,
                        cboTipResid,     txtDirRedLegal, CmdValidar,       CmdGrabar,        CmdCancelar};
    // Chains each widget to the next, so this array alone defines the Tab sequence.
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);
}

QWidget* Frm582::construirIdentificacion() {
    auto* pagina = new QWidget;
    auto* capa = new QVBoxLayout(pagina);

    auto* fraDatos = new QGroupBox(QStringLiteral("Datos Básicos"));
    fraDatos->setObjectName(QStringLiteral("fraDatos"));
    auto* g = new QGridLayout(fraDatos);
    MkePeriodo = texto("MkePeriodo", 0);
    // A four-digit year. The width is given for five characters to leave room around the mask.
    MkePeriodo->setInputMask(QStringLiteral("9999;_"));
    EmpezarMascaraAlInicio(MkePeriodo);
    MkePeriodo->setFixedWidth(anchoCaracteres(MkePeriodo, 5));
    cmbTipDoc = lista("cmbTipDoc");
    cmbTipDoc->setMinimumContentsLength(12);
    MostrarSoloInicio(cmbTipDoc, kVisiblesTipoDoc);
    cmbNumDoc = lista("cmbNumDoc");
    txtApePat = texto("txtApePat", 30);
    txtApeMat = texto("txtApeMat", 30);
    txtNombre = texto("txtNombre", 40);
    for (QLineEdit* e : {txtApePat, txtApeMat, txtNombre}) {
        // Filled from the register, never typed: a long business name is shown whole.
        e->setMaxLength(32767);
        e->setReadOnly(true);
        e->setMinimumWidth(anchoCaracteres(e, 30));
    }
    // Hidden holder of the declarant's entry type. Per declaranteElegido, "1" shows the name as a
    // business name and hides both surnames.
    txtIngreso = texto("txtIngreso", 1);
    txtIngreso->hide();
    // Shown only for sent declarations (see cargar).
    TxtControl = texto("TxtControl", 8);
    TxtControl->setReadOnly(true);
    TxtControl->setAlignment(Qt::AlignRight);
    TxtControl->setStyleSheet(QStringLiteral("background-color: #c0c0c0"));
    TxtControl->setFixedWidth(anchoCaracteres(TxtControl, 8));
    lblApePat = etiquetaCampo(QStringLiteral("Apellido Paterno :"), txtApePat);
    lblApeMat = etiquetaCampo(QStringLiteral("Apellido Materno :"), txtApeMat);
    lblNombre = etiquetaCampo(QStringLiteral("Nombre :"), txtNombre);
    Label1[14] = etiquetaCampo(QStringLiteral("Nro. Control :"), TxtControl);

    auto* filaPeriodo = new QHBoxLayout;
    filaPeriodo->addWidget(MkePeriodo);
    filaPeriodo->addStretch();
    filaPeriodo->addWidget(Label1[14]);
    filaPeriodo->addWidget(TxtControl);
    auto* filaNumero = new QHBoxLayout;
    filaNumero->addWidget(cmbNumDoc);
    filaNumero->addStretch();
    g->addWidget(etiquetaCampo(QStringLiteral("Ejercicio :"), MkePeriodo), 0, 0);
    g->addLayout(filaPeriodo, 0, 1);
    g->addWidget(etiquetaCampo(QStringLiteral("Tipo de Documento :"), cmbTipDoc), 1, 0);
    g->addWidget(cmbTipDoc, 1, 1, Qt::AlignLeft);
    g->addWidget(etiquetaCampo(QStringLiteral("Número de Documento :"), cmbNumDoc), 2, 0);
    g->addLayout(filaNumero, 2, 1);
    g->addWidget(lblApePat, 3, 0);
    g->addWidget(txtApePat, 3, 1);
    g->addWidget(lblApeMat, 4, 0);
    g->addWidget(txtApeMat, 4, 1);
    g->addWidget(lblNombre, 5, 0);
    g->addWidget(txtNombre, 5, 1);
    g->addWidget(txtIngreso, 6, 1);
    g->setColumnStretch(1, 1);
    capa->addWidget(fraDatos);

    auto* fraTipDecl = new QGroupBox(QStringLiteral("Tipo de Declarante"));
    auto* gt = new QHBoxLayout(fraTipDecl);
    CmbTipDecl = lista("CmbTipDecl");
    CmbTipDecl->setMinimumContentsLength(40);
    gt->addWidget(etiquetaCampo(QStringLiteral("Seleccione el tipo de Declarante :"), CmbTipDecl));
    gt->addWidget(CmbTipDecl, 1);
    capa->addWidget(fraTipDecl);

    auto* fraDomicilio = new QGroupBox(QStringLiteral("Condición de Domicilio"));
    auto* gd = new QHBoxLayout(fraDomicilio);
    CmbDomicilio = lista("CmbDomicilio");
    CmbDomicilio->setMinimumContentsLength(20);
    gd->addWidget(etiquetaCampo(QStringLiteral("Seleccione la condición de domicilio :"), CmbDomicilio));
    gd->addWidget(CmbDomicilio);
    gd->addStretch();
    capa->addWidget(fraDomicilio);

    fraRepresent = new QGroupBox(QStringLiteral("Representante"));
    fraRepresent->setObjectName(QStringLiteral("fraRepresent"));
    auto* gr = new QHBoxLayout(fraRepresent);
    LblRepresent = new QLabel(QStringLiteral(
        "¿Se encuentra usted obligado a presentar la presente Declaración, y debe a la vez incluir en la "
        "misma predios de terceras personas, por tener la calidad de administrador de bienes o "
        "representante de menores de edad (no hijos) o incapaces?"));
    LblRepresent->setObjectName(QStringLiteral("LblRepresent"));
    LblRepresent->setWordWrap(true);
    OptRepresent[1] = new QRadioButton(QStringLiteral("Si"));
    OptRepresent[0] = new QRadioButton(QStringLiteral("No"));
    OptRepresent[1]->setObjectName(QStringLiteral("OptRepresent1"));
    OptRepresent[0]->setObjectName(QStringLiteral("OptRepresent0"));
    // The group makes Sí and No exclusive; "No" is the starting answer.
    auto* grupo = new QButtonGroup(fraRepresent);
    grupo->addButton(OptRepresent[1], 1);
    grupo->addButton(OptRepresent[0], 0);
    OptRepresent[0]->setChecked(true);
    gr->addWidget(LblRepresent, 1);
    gr->addWidget(OptRepresent[1]);
    gr->addWidget(OptRepresent[0]);
    capa->addWidget(fraRepresent);
    capa->addStretch();
    return pagina;
}

QWidget* Frm582::construirDetalle() {
    auto* pagina = new QWidget;
    auto* capa = new QVBoxLayout(pagina);
    auto* fra = new QGroupBox(QStringLiteral("Vavizor Registrados"));
    auto* v = new QVBoxLayout(fra);
    // The grid is read-only with single-row selection. Tab navigation inside it is off, so Tab
    // moves on to the buttons.
    GrdDatos = new QTableView;
    GrdDatos->setObjectName(QStringLiteral("GrdDatos"));
    GrdDatos->setAccessibleName(QStringLiteral("Vavizor Registrados"));
    GrdDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdDatos->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdDatos->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdDatos->setTabKeyNavigation(false);
    GrdDatos->verticalHeader()->setDefaultSectionSize(20);
    // Parented to the dialog, which owns it. salir detaches it from the grid before clearing it.
    modelo_ = new ModeloPredios(this);
    GrdDatos->setModel(modelo_);
    v->addWidget(GrdDatos, 1);
    lblNumTrab = new QLabel(textoRegistros(0));
    lblNumTrab->setObjectName(QStringLiteral("lblNumTrab"));
    lblNumTrab->setFrameShape(QFrame::StyledPanel);
    lblNumTrab->setFrameShadow(QFrame::Sunken);
    lblNumTrab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Sized for the text of 99999 records, so the label does not grow as rows are added.
    lblNumTrab->setMinimumWidth(lblNumTrab->fontMetrics().horizontalAdvance(textoRegistros(99999)) + 16);
    auto* h = new QHBoxLayout;
    h->addWidget(lblNumTrab);
    h->addStretch();
    const char* titulos[] = {"&Nuevo", "&Modificar", "&Eliminar"};
    for (int i = 0; i < 3; ++i) {
        CmdOpciones[i] = new QPushButton(QString::fromUtf8(titulos[i]));
        CmdOpciones[i]->setObjectName(QStringLiteral("CmdOpciones%1").arg(i));
        CmdOpciones[i]->setAutoDefault(false);
        CmdOpciones[i]->setMinimumWidth(90);
        CmdOpciones[i]->setEnabled(i == 2); // the dialog's two wait until it is handed over
        h->addWidget(CmdOpciones[i]);
    }
    v->addLayout(h);
    capa->addWidget(fra);
    return pagina;
}

QWidget* Frm582::construirConyuge() {
    auto* pagina = new QWidget;
    auto* capa = new QVBoxLayout(pagina);
    auto* fra = new QGroupBox(QStringLiteral("Datos del Cónyuge"));
    auto* g = new QGridLayout(fra);
    CmbTipDocCy = lista("CmbTipDocCy");
    CmbTipDocCy->setMinimumContentsLength(12);
    MostrarSoloInicio(CmbTipDocCy, kVisiblesTipoDoc);
    TxtNumDocCy = texto("TxtNumDocCy", 0);
    TxtNumDocCy->setAlignment(Qt::AlignRight);
    TxtNumDocCy->setFixedWidth(anchoCaracteres(TxtNumDocCy, 15));
    txtApellidoPatCy = texto("txtApellidoPatCy", 30);
    txtApellidoMatCy = texto("txtApellidoMatCy", 30);
    TxtNombreCy = texto("TxtNombreCy", 40);
    for (QLineEdit* e : {txtApellidoPatCy, txtApellidoMatCy, TxtNombreCy})
        e->setMinimumWidth(anchoCaracteres(e, 30));
    mkeFecNacCy = fecha("mkeFecNacCy");
    // Hidden label that remembers the last spouse document type code (its first two characters).
    // tipoDocConyugeElegido compares against it to decide whether the number must be cleared.
    lblocul = new QLabel;
    lblocul->setObjectName(QStringLiteral("lblocul"));
    lblocul->hide();
    g->addWidget(etiquetaCampo(QStringLiteral("Tip. Doc. :"), CmbTipDocCy), 0, 0);
    g->addWidget(CmbTipDocCy, 0, 1, Qt::AlignLeft);
    g->addWidget(etiquetaCampo(QStringLiteral("Doc. Identidad :"), TxtNumDocCy), 1, 0);
    g->addWidget(TxtNumDocCy, 1, 1, Qt::AlignLeft);
    g->addWidget(etiquetaCampo(QStringLiteral("Apellido Paterno :"), txtApellidoPatCy), 2, 0);
    g->addWidget(txtApellidoPatCy, 2, 1);
    g->addWidget(etiquetaCampo(QStringLiteral("Apellido Materno :"), txtApellidoMatCy), 3, 0);
    g->addWidget(txtApellidoMatCy, 3, 1);
    g->addWidget(etiquetaCampo(QStringLiteral("Nombres :"), TxtNombreCy), 4, 0);
    g->addWidget(TxtNombreCy, 4, 1);
    g->addWidget(etiquetaCampo(QStringLiteral("Fecha de Nac. :"), mkeFecNacCy), 5, 0);
    g->addWidget(mkeFecNacCy, 5, 1, Qt::AlignLeft);
    g->addWidget(lblocul, 6, 1);
    g->setColumnStretch(1, 1);
    capa->addWidget(fra);
    capa->addStretch();
    return pagina;
}

QWidget* Frm582::construirNoDomiciliado() {
    auto* pagina = new QWidget;
    auto* capa = new QVBoxLayout(pagina);
    auto* fra = new QGroupBox(QStringLiteral("Datos No Domiciliado"));
    auto* g = new QGridLayout(fra);
    cboPais = lista("cboPais");
    cboPais->setMinimumContentsLength(25);
    lblNomPais = new QLabel;
    lblNomPais->setObjectName(QStringLiteral("lblNomPais"));
    lblNomPais->setFrameShape(QFrame::StyledPanel);
    lblNomPais->setFrameShadow(QFrame::Sunken);
    lblNomPais->setMinimumWidth(anchoCaracteres(lblNomPais, 20));
    cbTipDocNoDom = lista("cbTipDocNoDom");
    cbTipDocNoDom->setMinimumContentsLength(30);
    txtNumDocNoDom = texto("txtNumDocNoDom", 20);
    txtNumDocNoDom->setFixedWidth(anchoCaracteres(txtNumDocNoDom, 20));
    mebFecNac = fecha("mebFecNac");
    mebFecNac->setEnabled(false); // until a document type with a birth date is chosen
    auto* filaPais = new QHBoxLayout;
    filaPais->addWidget(cboPais);
    filaPais->addWidget(lblNomPais, 1);
    g->addWidget(etiquetaCampo(QStringLiteral("País:"), cboPais), 0, 0);
    g->addLayout(filaPais, 0, 1);
    g->addWidget(etiquetaCampo(QStringLiteral("Tipo de Documento :"), cbTipDocNoDom), 1, 0);
    g->addWidget(cbTipDocNoDom, 1, 1, Qt::AlignLeft);
    g->addWidget(etiquetaCampo(QStringLiteral("Número de Documento :"), txtNumDocNoDom), 2, 0);
    g->addWidget(txtNumDocNoDom, 2, 1, Qt::AlignLeft);
    g->addWidget(etiquetaCampo(QStringLiteral("Fecha de Nac. :"), mebFecNac), 3, 0);
    g->addWidget(mebFecNac, 3, 1, Qt::AlignLeft);
    g->setColumnStretch(1, 1);
    capa->addWidget(fra);

    auto* fraResid = new QGroupBox(QStringLiteral("Residencia Legal"));
    auto* r = new QGridLayout(fraResid);
    cboTipResid = lista("cboTipResid");
    cboTipResid->setMinimumContentsLength(40);
    txtDirRedLegal = texto("txtDirRedLegal", 40);
    txtDirRedLegal->setMinimumWidth(anchoCaracteres(txtDirRedLegal, 30));
    r->addWidget(etiquetaCampo(QStringLiteral("Tipo de Dirección Legal :"), cboTipResid), 0, 0);
    r->addWidget(cboTipResid, 0, 1, Qt::AlignLeft);
    r->addWidget(etiquetaCampo(QStringLiteral("Dirección Legal :"), txtDirRedLegal), 1, 0);
    r->addWidget(txtDirRedLegal, 1, 1);
    r->setColumnStretch(1, 1);
    capa->addWidget(fraResid);
    capa->addStretch();
    return pagina;
}

// --- Wiring ------------------------------------------------------------------------------------

void Frm582::conectar() {
    // Each field gets its EntradaCampo rules with the Componente. The filter is Numero for the
    // year and dates, Texto for spouse names and the non-domiciled number, and Caracter for the
    // legal address. The spouse number starts Alfanumerico, and tipoDocConyugeElegido retunes it
    // per document type.
    auto reglas = [this](QWidget* w, ReglasCampo r) { return EntradaCampo::aplicar(w, r, c_); };
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmbTipDoc, cmbNumDoc, CmbTipDecl, CmbDomicilio, OptRepresent[1],
                                         OptRepresent[0], CmbTipDocCy, cboPais, cbTipDocNoDom, cboTipResid})
        reglas(w, {true, false, Filtro::Ninguno});
    reglas(MkePeriodo, {true, false, Filtro::Numero});
    reglas(mkeFecNacCy, {true, false, Filtro::Numero});
    reglas(mebFecNac, {true, false, Filtro::Numero});
    reglas(TxtNumDocCy, {true, true, Filtro::Alfanumerico});
    for (QLineEdit* e : {txtApellidoPatCy, txtApellidoMatCy, TxtNombreCy, txtNumDocNoDom})
        reglas(e, {true, false, Filtro::Texto});
    reglas(txtDirRedLegal, {true, true, Filtro::Caracter});

    // Typing anything counts as a change.
    for (QLineEdit* e : {MkePeriodo, TxtNumDocCy, txtApellidoPatCy, txtApellidoMatCy, TxtNombreCy,
                         mkeFecNacCy, txtNumDocNoDom, mebFecNac, txtDirRedLegal})
        connect(e, &QLineEdit::textEdited, this, [this] { Modificado = true; });
    // toggled fires on both check and uncheck of Sí, so this one connection covers choosing either
    // answer.
    connect(OptRepresent[1], &QRadioButton::toggled, this, [this] {
        Modificado = true;
        actualizarColumnaPropietario();
    });

    // textChanged also fires on programmatic changes; periodoCambiado ignores them outside
    // ModoAccion 0.
    connect(MkePeriodo, &QLineEdit::textChanged, this, [this] { periodoCambiado(); });
    // Index -1 means the list was emptied or reset, which is not a choice, so no lookup runs.
    connect(cmbTipDoc, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) tipoDocElegido();
    });
    connect(cmbNumDoc, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) declaranteElegido();
    });
    connect(CmbTipDecl, &QComboBox::currentIndexChanged, this, [this] { tipoDeclaranteElegido(); });
    connect(CmbDomicilio, &QComboBox::currentIndexChanged, this, [this] { domicilioElegido(); });
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int i) { pestanaCambiada(i); });

    connect(CmbTipDocCy, &QComboBox::currentIndexChanged, this, [this] { tipoDocConyugeElegido(); });
    connect(TxtNumDocCy, &QLineEdit::textChanged, this, [this] { numeroConyugeCambiado(); });
    // FocusIn/FocusOut on the spouse number switches its length limit, and FocusOut on the spouse
    // birth date validates it (see eventFilter).
    TxtNumDocCy->installEventFilter(this);
    for (QLineEdit* e : {MkePeriodo, mkeFecNacCy, mebFecNac})
        e->installEventFilter(this);
    connect(cboPais, &QComboBox::currentIndexChanged, this, [this] {
        lblNomPais->setText(nombrePais(cboPais->currentText()));
        Modificado = true;
    });
    connect(cbTipDocNoDom, &QComboBox::currentIndexChanged, this, [this] {
        // The document type code is the item's first two characters. Only 01 and 03 take a birth
        // date; other types disable the field but keep its text.
        const QString cod = cbTipDocNoDom->currentText().left(2).trimmed();
        mebFecNac->setEnabled(cod == u"01" || cod == u"03");
        Modificado = true;
    });
    connect(cboTipResid, &QComboBox::currentIndexChanged, this, [this] { Modificado = true; });

    connect(CmdCancelar, &QPushButton::clicked, this, [this] { salir(); });
    connect(CmdValidar, &QPushButton::clicked, this, [this] { validar(); });
    connect(CmdGrabar, &QPushButton::clicked, this, [this] { grabar(); });
    connect(CmdOpciones[0], &QPushButton::clicked, this, [this] { nuevoPredio(); });
    connect(CmdOpciones[1], &QPushButton::clicked, this, [this] { modificarPredio(); });
    connect(CmdOpciones[2], &QPushButton::clicked, this, [this] { eliminarPredio(); });
    connect(GrdDatos, &QTableView::doubleClicked, this, [this] {
        if (abridorPredio_) modificarPredio();
    });
}

// Under the wait cursor and with Cargando set, this fills every list and sets tab visibility. Tab
// 3 stays hidden until periodoCambiado finds a year that has non-domiciled data, and tabs 2 and 3
// start disabled.
void Frm582::cargar() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SSTab1->setTabVisible(3, false);
    move(0, 0);
    Cargando = true;
    Label1[14]->setVisible(s_.EsEnviada);
    TxtControl->setVisible(s_.EsEnviada);

    FijarAnchoLista(this, cmbTipDoc, 15);
    FijarAnchoLista(this, CmbTipDecl, 57);
    FijarAnchoLista(this, CmbDomicilio, 20);
    FijarAnchoLista(this, CmbTipDocCy, 15);
    llenar(cmbTipDoc, ItemsTipoDocDeclarante(s_));
    llenar(CmbTipDecl, ItemsListaCodigo(s_, QStringLiteral("920"), 60));
    llenar(CmbDomicilio, ItemsListaCodigo(s_, QStringLiteral("047"), 30));
    llenar(CmbTipDocCy, ItemsTipoDocConyuge(s_));
    // The non-domiciled lists.
    FijarAnchoLista(this, cboPais, 50);
    FijarAnchoLista(this, cbTipDocNoDom, 42);
    FijarAnchoLista(this, cboTipResid, 68);
    llenar(cboPais, ItemsPaises(s_));
    llenar(cbTipDocNoDom,
           ItemsListaParamFiltro(s_, {QStringLiteral("875")}, true, {QStringLiteral("02")}, false));
    llenar(cboTipResid,
           ItemsListaParamFiltro(s_, {QStringLiteral("876")}, true, {QStringLiteral("04")}, false));
    AvisoNoDomMostrado = false;
    // Tabs 2 and 3 open only for the declarant types and domicile conditions that have them.
    SSTab1->setTabEnabled(2, false);
    SSTab1->setTabEnabled(3, false);

    fijarContextoAyuda(this, s_.EsEnviada ? 1013 : 1015);
    // ModoAccion 0 is the mode whose header this form edits (periodoCambiado and pestanasEnfocadas
    // act only then), so the declarant lists start enabled.
    if (s_.ModoAccion == 0) Huella = QStringLiteral("");
    if (s_.ModoAccion == 0) {
        cmbNumDoc->setEnabled(true);
        cmbNumDoc->show();
        cmbTipDoc->setEnabled(true);
    }
    // 8 * 100 + 400 = 1200 twips, 80 pixels, or wider if the digits of the current type need it.
    anchoNumDoc(8 * 100 + 400);

    // The working table holds the properties of this form only.
    VaciarTablaTrabajo(s_);
    // Each of these columns shows codes from one PARAM list. Columns 3 and 5 take their
    // description from position 6 and keep its spaces.
    modelo_->traducciones[0] = traduccion(s_, QStringLiteral("921"), 1, 20, true, true);
    modelo_->traducciones[1] = traduccion(s_, QStringLiteral("976"), 1, 20, true, false);
    modelo_->traducciones[3] = traduccion(s_, QStringLiteral("059"), 6, 20, false, true);
    modelo_->traducciones[5] = traduccion(s_, QStringLiteral("058"), 6, 20, false, true);
    modelo_->traducciones[15] = traduccion(s_, QStringLiteral("922"), 1, 20, true, true);
    modelo_->traducciones[17] = traduccion(s_, QStringLiteral("923"), 1, 20, true, true);
    refrescarLista();
    actualizarColumnaPropietario();
    if (barra_) barra_->setFormulario(s_.NumeroFormulario);

    // Cleared after every load step, so handlers that ran while loading leave no pending change.
    Modificado = false;
    Cargando = false;
    QApplication::restoreOverrideCursor();
}

// A snapshot of the header and spouse fields as currently shown. Year and dates come from
// displayText, so blanks appear as '_'. claveNueva is true while grabada_ is false.
DatosDeclaracion Frm582::datos() const {
    DatosDeclaracion d;
    d.tipDoc = cmbTipDoc->currentText();
    d.numDoc = cmbNumDoc->currentText();
    d.periodo = MkePeriodo->displayText();
    d.tipDecl = CmbTipDecl->currentText();
    d.domicilio = CmbDomicilio->currentText();
    d.representante = OptRepresent.at(1)->isChecked();
    d.claveNueva = !grabada_;
    d.tipDocCy = CmbTipDocCy->currentText();
    d.numDocCy = TxtNumDocCy->text();
    d.apePatCy = txtApellidoPatCy->text();
    d.apeMatCy = txtApellidoMatCy->text();
    d.nombreCy = TxtNombreCy->text();
    d.fecNacCy = mkeFecNacCy->displayText();
    return d;
}

// Looks the widget up by object name and returns null if there is none, so Falla field names must
// match the names set in construir.
QWidget* Frm582::control(const QString& nombre) const {
    return findChild<QWidget*>(nombre);
}

// Keeps cambiandoPestana_ set during the switch, so pestanaCambiada only updates the help topic.
// The previous value is restored, so a switch made inside a guarded section stays guarded.
void Frm582::mostrarPestana(int pestana) {
    const bool antes = std::exchange(cambiandoPestana_, true);
    SSTab1->setCurrentIndex(pestana);
    cambiandoPestana_ = antes;
}

// Tab 3 opens only when ejercicioNoDom-style rules in noDomHabilitado accept the year and the
// domicile code together.
void Frm582::actualizarPestanaNoDom() {
    const DatosDeclaracion d = datos();
    SSTab1->setTabEnabled(3, noDomHabilitado(s_, d.periodo, d.codDomicilio()));
}

// Shows the failing tab, then the message if there is one, then focuses the named field. A missing
// field, or one already frozen and disabled, keeps its focus unchanged.
void Frm582::falla(const Falla& f) {
    mostrarPestana(f.pestana);
    if (!f.mensaje.isEmpty()) s_.msg().error(kTitulo, f.mensaje, this);
    QWidget* w = control(f.campo);
    if (w && w->isEnabled()) w->setFocus();
}

// An incomplete year gives the error and false. A complete one returns ejercicioNoDom's answer
// without a message.
bool Frm582::ValidaEjercicioNoDom() {
    if (MkePeriodo->displayText().contains(u'_')) {
        falla({0, kEjercicioInvalido, QStringLiteral("MkePeriodo")});
        return false;
    }
    return ejercicioNoDom(s_, MkePeriodo->displayText());
}

// --- Header ------------------------------------------------------------------------------------

void Frm582::periodoCambiado() {
    // Runs only in ModoAccion 0. An incomplete year silently returns to tab 0, and a year out of
    // range for today gives an error and returns to the field. A valid year reloads the document
    // types, because they depend on it.
    if (s_.ModoAccion != 0) return;
    const QString periodo = MkePeriodo->displayText();
    if (periodo.contains(u'_')) {
        SSTab1->setCurrentIndex(0);
        return;
    }
    if (!ejercicioEnRango(periodo, s_.hoy())) {
        s_.msg().error(kTitulo, kEjercicioInvalido, this);
        if (MkePeriodo->isEnabled()) MkePeriodo->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The document types offered depend on the year, so the declarant is chosen again.
    llenar(cmbTipDoc, ItemsTipoDocDeclarante(s_, periodo));
    llenar(cmbNumDoc, {});
    txtApePat->clear();
    txtApeMat->clear();
    txtNombre->clear();
    // With nothing chosen this only resets the name labels, the width and the focus.
    declaranteElegido();
    if (barra_) {
        barra_->setNumdoc({});
        barra_->setRazonsocial({});
        barra_->setPeriodo_ejercicio(periodo);
    }
    const DatosDeclaracion d = datos();
    // A registered key stops here, before tab 3's visibility is updated for the new year.
    if (DeclaracionRegistrada(s_, d.tipo(), d.numero(), periodo)) {
        QApplication::restoreOverrideCursor();
        s_.msg().error(kTitulo, kYaRegistrada, this);
        MkePeriodo->setFocus();
        return;
    }
    SSTab1->setTabVisible(3, ejercicioNoDom(s_, periodo));
    actualizarPestanaNoDom();
    QApplication::restoreOverrideCursor();
}

// Fixes the list width at the larger of the requested twips and the room for its digits. For
// example, no number and a type of length 11 gives 11 '9's plus 40 pixels; 1200 twips gives 80
// pixels if that is wider. Types with no length still get room for 8 digits.
void Frm582::anchoNumDoc(int twips) {
    // Closed, the list shows the number alone (the name is in the fields below); its drop-down
    // shows the names too. Never so narrow that the number is cut.
    const QString numero = datos().numero();
    const int digitos = numero.isEmpty() ? std::max(8, leerItemTipoDoc(cmbTipDoc->currentText()).longitud)
                                         : int(numero.size());
    const int minimo = cmbNumDoc->fontMetrics().horizontalAdvance(QString(digitos, u'9')) + 40;
    cmbNumDoc->setFixedWidth(std::max(twips / kTwip, minimo));
}

void Frm582::tipoDocElegido() {
    const ItemTipoDoc tipo = leerItemTipoDoc(cmbTipDoc->currentText());
    // Type 6 asks for 1400 twips (93 pixels). Others ask for length * 80 + 580; length 8 gives
    // 1220 twips, 81 pixels.
    anchoNumDoc(tipo.tipo == 6 ? 1400 : tipo.longitud * 80 + 580);
    txtNombre->clear();
    txtApePat->clear();
    txtApeMat->clear();
    llenar(cmbNumDoc, ItemsDeclarantes(s_, tipo.tipo));
    // Types other than 6 start as a person ("2") until the register says otherwise. Type 6 keeps
    // whatever entry type was there.
    if (tipo.tipo != 6) txtIngreso->setText(QStringLiteral("2"));
    declaranteElegido();
    AjustarAnchoLista(this, cmbNumDoc);
    if (cmbNumDoc->currentIndex() < 0 && barra_) {
        barra_->setNumdoc({});
        barra_->setRazonsocial({});
    }
    Modificado = true;
}

// Fills the names only when a number is chosen and the register has it; otherwise the name fields
// keep what callers left. The width follows the number: 11 digits gives 11 * 100 + 400 = 1500
// twips, 100 pixels.
void Frm582::declaranteElegido() {
    const DatosDeclaracion d = datos();
    Declarante decl;
    if (cmbNumDoc->currentIndex() >= 0) {
        decl = LeerDeclarante(s_, d.tipo(), d.numDoc);
        if (decl.encontrado) {
            txtIngreso->setText(decl.tipoIngreso);
            txtApePat->setText(decl.apePat);
            txtApeMat->setText(decl.apeMat);
            txtNombre->setText(decl.nombre);
        }
    }
    anchoNumDoc((d.numero().isEmpty() ? 8 : d.numero().size()) * 100 + 400);
    const bool empresa = txtIngreso->text() == u"1";
    for (QWidget* w : std::initializer_list<QWidget*>{lblApePat, txtApePat, lblApeMat, txtApeMat})
        w->setVisible(!empresa);
    lblNombre->setText(empresa ? QStringLiteral("Razon Social :") : QStringLiteral("Nombre :"));
    txtNombre->setAccessibleName(lblNombre->text());
    // The year takes the focus back, except from the list the user is choosing in: each arrow key
    // there would send him away from it.
    const bool eligiendo = cmbNumDoc->hasFocus() || cmbTipDoc->hasFocus();
    if (!Cargando && !eligiendo && MkePeriodo->isEnabled()) MkePeriodo->setFocus();
    if (barra_ && cmbNumDoc->currentIndex() >= 0) {
        barra_->setNumdoc(d.numero());
        // The status bar shows either the business name alone or "Paterno Materno, Nombre".
        barra_->setRazonsocial(empresa ? txtNombre->text().trimmed()
                                       : txtApePat->text().trimmed() + u' ' + txtApeMat->text().trimmed() +
                                             QStringLiteral(", ") + txtNombre->text().trimmed());
    }
}

// The declarant type decides whether the spouse tab opens and whether the representative answer is
// forced. A forced type checks Sí and locks the frame; an unforced one unlocks it but keeps the
// last answer.
void Frm582::tipoDeclaranteElegido() {
    const QString cod = datos().codTipDecl();
    SSTab1->setTabEnabled(2, conyugeHabilitado(cod));
    const bool forzado = representanteForzado(cod);
    if (forzado) OptRepresent[1]->setChecked(true);
    for (QWidget* w :
         std::initializer_list<QWidget*>{fraRepresent, LblRepresent, OptRepresent[1], OptRepresent[0]})
        w->setEnabled(!forzado);
    actualizarColumnaPropietario();
    Modificado = true;
}

// Checking the year first may show its error. Domicile code "2" jumps to tab 3 only when the year
// allows it, and that jump passes through pestanaCambiada's validation.
void Frm582::domicilioElegido() {
    const bool ejercicio = ValidaEjercicioNoDom();
    actualizarPestanaNoDom();
    if (ejercicio && datos().codDomicilio() == u"2") SSTab1->setCurrentIndex(3);
    Modificado = true;
}

// The help topic follows the tab on every change, guarded or not. In ModoAccion 0, leaving tab 0
// is checked by VerificarCambioPestana, and a failure sends the user back through falla while
// guarded.
void Frm582::pestanaCambiada(int pestana) {
    static const int temas[] = {1015, 1014, 1016, 1025};
    if (pestana >= 0 && pestana < 4) fijarContextoAyuda(this, temas[pestana]);
    if (cambiandoPestana_) return;
    if (s_.ModoAccion == 0 && pestana != 0) {
        if (const auto f = VerificarCambioPestana(datos())) {
            cambiandoPestana_ = true;
            falla(*f);
            cambiandoPestana_ = false;
            return;
        }
    }
    actualizarColumnaPropietario();
    actualizarRegistros();
    // Reaching another tab by a click puts the focus on the tabs.
    if (pestana != 0) pestanasEnfocadas();
}

// Reached both from tab-bar focus and after a tab change, so the guard keeps it from running twice
// for one move. terminar clears the guard on every exit. Tabs 1 and 2 must pass ValidaContForm1.
// In ModoAccion 0 the header must have a number and a complete, unregistered year before it is
// frozen.
void Frm582::pestanasEnfocadas() {
    const int pestana = SSTab1->currentIndex();
    if (pestana == 0 || cambiandoPestana_) return;
    cambiandoPestana_ = true;
    const auto terminar = [this] { cambiandoPestana_ = false; };
    if (pestana == 1 || pestana == 2) {
        if (const auto f = ValidaContForm1(s_, c_, datos(), s_.ModoAccion)) {
            falla(*f);
            return terminar();
        }
    }
    if (s_.ModoAccion == 0) {
        const DatosDeclaracion d = datos();
        if (d.numero().isEmpty()) {
            falla({0, kIngreseNumeroPunto, QStringLiteral("cmbNumDoc")});
            return terminar();
        }
        if (!ejercicioCompleto(d.periodo)) {
            falla({0, kEjercicioInvalido, QStringLiteral("MkePeriodo")});
            return terminar();
        }
        // Whichever tab is reached, and whether the user or the form brought it forward, a new
        // declaration never takes the key of a registered one.
        if (d.claveNueva && DeclaracionRegistrada(s_, d.tipo(), d.numero(), d.periodo)) {
            falla({0, kYaRegistrada, QStringLiteral("MkePeriodo")});
            return terminar();
        }
        // From here on the form edits this declarant and year.
        cmbTipDoc->setEnabled(false);
        cmbNumDoc->setEnabled(false);
        MkePeriodo->setEnabled(false);
    }
    actualizarRegistros();
    terminar();
}

// --- Spouse --------------------------------------------------------------------------------------

void Frm582::tipoDocConyugeElegido() {
    // Switching to a different type clears the number, which no longer fits. If the item text is
    // shorter than 71 characters, character 71 is empty and not a digit, so the filter falls back
    // to Alfanumerico.
    const QString cod = CmbTipDocCy->currentText().left(2);
    if (cod != lblocul->text()) TxtNumDocCy->clear();
    lblocul->setText(cod);
    if (EntradaCampo* e = EntradaCampo::de(TxtNumDocCy)) {
        const QChar dato =
            CmbTipDocCy->currentText().size() > 70 ? CmbTipDocCy->currentText().at(70) : QChar();
        e->setFiltro(dato.isDigit() && dato != u'0' ? Filtro::Numero : Filtro::Alfanumerico);
    }
    Modificado = true;
}

// Skipped while loading so stored values raise no message. Otherwise every change is checked and a
// rejected RUC brings the user back to the field.
void Frm582::numeroConyugeCambiado() {
    if (Cargando) return;
    if (rucConyugeRechazado(c_, CmbTipDocCy->currentText().left(2), TxtNumDocCy->text())) {
        s_.msg().error(kTitulo, kRucInvalido, this);
        mostrarPestana(2);
        TxtNumDocCy->setFocus();
    }
}

// Never swallows an event: each branch only acts, then the base class sees it. The spouse number's
// limit is never set below its current text, because setMaxLength truncates longer text. On
// leaving the field, a type with no length lifts the limit to 32767. An invalid spouse birth date
// is cleared on focus out; mebFecNac is not checked here.
bool Frm582::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == SSTab1->tabBar() && evento->type() == QEvent::FocusIn) {
        pestanasEnfocadas();
    } else if (objeto == TxtNumDocCy && evento->type() == QEvent::FocusIn) {
        // While typing, the type's length (a few types give none) bounds the number.
        TxtNumDocCy->setMaxLength(std::max<int>(largoNumeroConyugeAlEscribir(CmbTipDocCy->currentText()),
                                                TxtNumDocCy->text().size()));
    } else if (objeto == TxtNumDocCy && evento->type() == QEvent::FocusOut) {
        const int largo = leerItemTipoDoc(CmbTipDocCy->currentText()).longitud;
        TxtNumDocCy->setMaxLength(largo > 0 ? std::max<int>(largo, TxtNumDocCy->text().size()) : 32767);
    } else if ((objeto == mkeFecNacCy || objeto == mebFecNac) && evento->type() == QEvent::FocusOut) {
        auto* e = static_cast<QLineEdit*>(objeto);
        if (objeto == mkeFecNacCy &&
            !c_.ValidaFecha(e->displayText(), QStringLiteral("01/01/1800"), QStringLiteral("01/01/2500")))
            e->clear();
    }
    return QDialog::eventFilter(objeto, evento);
}

// --- Property list -------------------------------------------------------------------------------

void Frm582::refrescarLista() {
    // Fetches every batch so rowCount is the full count, then reselects the previous row clamped
    // to the new size. Row 5 in a list now 3 rows long becomes row 2, and no prior row (-1)
    // becomes row 0.
    const int fila = GrdDatos->currentIndex().row();
    modelo_->setQuery(sentenciaGrillaPredios(), s_.BaseDatos.conexion());
    while (modelo_->canFetchMore())
        modelo_->fetchMore();
    numRegistros_ = modelo_->rowCount();
    if (numRegistros_ > 0) GrdDatos->selectRow(std::clamp(fila, 0, numRegistros_ - 1));
    GrdDatos->resizeColumnsToContents();
    actualizarColumnaPropietario();
    actualizarRegistros();
}

// An empty grid gives -1; rows without a current index count as the first row.
int Frm582::filaActual() const {
    if (modelo_->rowCount() == 0) return -1;
    const int fila = GrdDatos->currentIndex().row();
    return fila < 0 ? 0 : fila;
}

// Reads through the base class, so the values are the stored codes, not the translated
// descriptions.
QVariantList Frm582::valoresFilaActual() const {
    QVariantList valores;
    const int fila = filaActual();
    if (fila < 0) return valores;
    for (int col = 0; col < modelo_->columnCount(); ++col)
        valores << modelo_->QSqlQueryModel::data(modelo_->index(fila, col));
    return valores;
}

void Frm582::actualizarRegistros() {
    numRegistros_ = modelo_->rowCount();
    lblNumTrab->setText(textoRegistros(numRegistros_));
}

void Frm582::actualizarColumnaPropietario() {
    GrdDatos->setColumnHidden(
        kColIndPerRepr, !columnaPropietarioVisible(OptRepresent.at(1)->isChecked(), datos().codTipDecl()));
}

// ModoPredio "0" asks the opener for a new property. The list is re-read whatever the result,
// since the opener may have written to the working table.
void Frm582::nuevoPredio() {
    if (!abridorPredio_) return;
    s_.ModoPredio = QStringLiteral("0");
    const bool guardado = abridorPredio_(*this);
    refrescarLista();
    // Only a property actually stored changes the declaration.
    if (guardado) Modificado = true;
}

void Frm582::modificarPredio() {
    if (!abridorPredio_) return;
    // ModoPredio "1" is set even when the grid is empty and nothing opens.
    s_.ModoPredio = QStringLiteral("1");
    const int fila = filaActual();
    if (fila < 0) return;
    const bool guardado = abridorPredio_(*this);
    refrescarLista();
    if (fila < modelo_->rowCount()) GrdDatos->selectRow(fila);
    if (guardado) Modificado = true;
}

void Frm582::eliminarPredio() {
    const int fila = filaActual();
    if (fila < 0) return;
    if (!s_.msg().preguntar(kTitulo, kConfirmaEliminar, false, this)) return;
    // The row is deleted by the raw correlative in its column, not by its grid position.
    const QVariant correl = modelo_->QSqlQueryModel::data(modelo_->index(fila, kColCorrelPred));
    EliminarPredio(s_, correl.toInt());
    refrescarLista();
    Modificado = true;
}

// Each time the dialog becomes active again, outside loading, the grid is re-read.
void Frm582::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // Back from the property dialog (or any other window): the working table may have changed.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !Cargando) refrescarLista();
}

// --- Leaving -------------------------------------------------------------------------------------

void Frm582::reject() {
    // Esc and the close box end up here, so they also ask about unsaved changes.
    salir();
}

void Frm582::salir() {
    // Sent declarations are never asked about saving. A yes answer saves first, and a failed save
    // keeps the form open.
    if (!s_.EsEnviada && Modificado) {
        if (s_.msg().preguntar(kTitulo, kModificado, true, this)) {
            // A save that did not get through keeps the form open rather than lose what the
            // user asked to keep.
            if (!grabar()) return;
        }
    }
    if (barra_) {
        barra_->setNumdoc({});
        barra_->setRazonsocial({});
        barra_->setPeriodo_ejercicio({});
        barra_->setFormulario(s_.NumeroFormulario);
    }
    // The model is detached before it is cleared, so the grid does not keep a view on the cleared
    // query.
    GrdDatos->setModel(nullptr);
    modelo_->clear();
    done(QDialog::Rejected);
}

} // namespace kvt
