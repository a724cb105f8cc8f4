/*
 * A modal dialog for entering a new declarant, changing a declarant's name, or moving a declarant
 * to an 11-digit RUC. The constructor runs construir, which builds the controls and wires their
 * signals, then cargar, which fills them from the list row. On first show, activar settles the
 * name option and the focus. Radio buttons swap pairs of frames stacked in one grid cell, and
 * edits set DatosModificados through cambio unless Cargando is true. grabar validates a datos()
 * snapshot, then saves through GrabarDeclarante or, in kCont8a11 mode, through the migrar hook;
 * reject offers to save first, and done clears the tax working rows once.
 */
#include "FrmContrib.h"

#include "Ayuda.h"
#include "Comunes.h"
#include "Entrada.h"
#include "Migracion.h"
#include "Numeros.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kvt {

namespace {

// Help context given to fijarContextoAyuda in the constructor.
constexpr int kContextoAyuda = 1007;
// List width passed to FijarAnchoLista both when the combo is filled in cargar and again each time
// tipoElegido runs.
constexpr int kAnchoListaTipos = 40;
// Second message migrarRuc shows after an engine error, following the mapped error message.
const QString kMigracionNoRealizada =
    QStringLiteral("La migración no se realizó: la información del Declarante quedó sin cambios.");

// Room for n capital letters or digits.
int anchoCaracteres(const QWidget* w, int n) {
    // The width of n 'X' characters in the widget's own font plus a fixed 16 pixels; for example,
    // anchoCaracteres(e, 11) measures "XXXXXXXXXXX".
    return w->fontMetrics().horizontalAdvance(QString(n, u'X')) + 16;
}

} // namespace

// The order matters: construir creates and connects every control, cargar then fills them through
// those same signals, and EntradaDialogo::aplicar runs last, on controls whose enabled and
// read-only states are already loaded.
FrmContrib::FrmContrib(Sesion& s, const Componente& c, int modo, const FilaDeclarante& fila, QWidget* padre)
    : QDialog(padre), s_(s), c_(c), modo_(modo) {
    s_.ModoRegistro = modo;
    // titulo() returns this window title, so every message box the dialog opens carries the mode's
    // title.
    setWindowTitle(modo == kContNuevo  ? QStringLiteral("Nuevo Declarante")
                   : modo == kCont8a11 ? QStringLiteral("Modificar RUC de 8 a 11 dígitos")
                                       : QStringLiteral("Modificar Declarante"));
    fijarContextoAyuda(this, kContextoAyuda);
    construir();
    cargar(fila);
    // Read-only boxes out of the Tab order with their look; arrows choose among the options.
    EntradaDialogo::aplicar(this);
    // Only kCont8a11 points the public hook at migrarRuc. In any other mode migrar stays empty,
    // and grabar in kCont8a11 mode returns false when the hook is empty.
    if (modo == kCont8a11) migrar = [](FrmContrib& f) { return f.migrarRuc(); };
}

FrmContrib::~FrmContrib() = default;

// Builds every control, its input rules and its signal connections; it must run before cargar,
// which relies on the toggled and currentIndexChanged handlers wired here.
void FrmContrib::construir() {
    auto* raiz = new QVBoxLayout(this);

    // Document: RUC or another document type.
    fraDoc = new QGroupBox(QStringLiteral("Documento"));
    auto* lDoc = new QVBoxLayout(fraDoc);
    auto* lOpc = new QHBoxLayout;
    optTipoDoc[0] = new QRadioButton(QStringLiteral("RUC"));
    optTipoDoc[1] = new QRadioButton(QStringLiteral("Otros Documentos"));
    auto* grupoDoc = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        grupoDoc->addButton(optTipoDoc[i], i);
        lOpc->addWidget(optTipoDoc[i]);
    }
    lOpc->addStretch();
    lDoc->addLayout(lOpc);

    auto* areasDoc = new QWidget;
    auto* lAreasDoc = new QGridLayout(areasDoc);
    lAreasDoc->setContentsMargins(0, 0, 0, 0);
    // The indexes differ between the arrays: fraDocumento[1] is the RUC area, while optTipoDoc[0]
    // is the RUC option.
    fraDocumento[1] = new QFrame;
    {
        auto* g = new QGridLayout(fraDocumento[1]);
        txtNumRuc = new QLineEdit;
        txtNumRuc->setMaxLength(11);
        txtNumRuc->setAlignment(Qt::AlignRight);
        txtNumRuc11 = new QLineEdit;
        txtNumRuc11->setMaxLength(11);
        txtNumRuc11->setAlignment(Qt::AlignRight);
        lblNumRuc = etiquetaCampo(QStringLiteral("Número de RUC :"), txtNumRuc);
        lblNumRuc11 = etiquetaCampo(QStringLiteral("Número de RUC a 11 Dígitos :"), txtNumRuc11);
        // Both RUC boxes get a fixed width for 11 characters, which matches their maximum length.
        for (QLineEdit* e : {txtNumRuc, txtNumRuc11})
            e->setFixedWidth(anchoCaracteres(e, 11));
        g->addWidget(lblNumRuc, 0, 0);
        g->addWidget(txtNumRuc, 0, 1);
        g->addWidget(lblNumRuc11, 1, 0);
        g->addWidget(txtNumRuc11, 1, 1);
        g->setColumnStretch(2, 1);
        g->setRowStretch(2, 1);
    }
    fraDocumento[0] = new QFrame;
    {
        auto* g = new QGridLayout(fraDocumento[0]);
        cboCodDoc = new QComboBox;
        // The items carry their length and rules hidden at the end; the list stays its own width.
        cboCodDoc->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cboCodDoc->setMinimumContentsLength(30);
        MostrarSoloInicio(cboCodDoc, kVisiblesTipoDoc);
        txtDescDoc = new QLineEdit;
        // Read-only; only tipoElegido writes it, from the chosen combo item.
        txtDescDoc->setReadOnly(true);
        TxtNumDoc = new QLineEdit;
        TxtNumDoc->setAlignment(Qt::AlignRight);
        txtDescDoc->setMinimumWidth(anchoCaracteres(txtDescDoc, 30));
        TxtNumDoc->setFixedWidth(anchoCaracteres(TxtNumDoc, 15));
        g->addWidget(etiquetaCampo(QStringLiteral("Cod. Doc. :"), cboCodDoc), 0, 0);
        g->addWidget(cboCodDoc, 0, 1, 1, 2);
        g->addWidget(etiquetaCampo(QStringLiteral("Descripción de Documento :"), txtDescDoc), 1, 0);
        g->addWidget(txtDescDoc, 1, 1, 1, 2);
        g->addWidget(etiquetaCampo(QStringLiteral("Número de Documento :"), TxtNumDoc), 2, 0);
        g->addWidget(TxtNumDoc, 2, 1);
        g->setColumnStretch(2, 1);
        g->setRowStretch(3, 1);
    }
    // Both document frames share cell (0,0), and the elegir* methods keep just one of them
    // visible.
    lAreasDoc->addWidget(fraDocumento[1], 0, 0);
    lAreasDoc->addWidget(fraDocumento[0], 0, 0);
    // The container keeps the taller frame's height, so swapping frames does not resize the group
    // box.
    areasDoc->setMinimumHeight(
        qMax(fraDocumento[0]->sizeHint().height(), fraDocumento[1]->sizeHint().height()));
    lDoc->addWidget(areasDoc);
    raiz->addWidget(fraDoc);

    // Name: a business name or a person's surnames and names.
    fraDesc = new QGroupBox(QStringLiteral("Nombre o Razón Social"));
    auto* lDesc = new QVBoxLayout(fraDesc);
    auto* lOpcDesc = new QHBoxLayout;
    optDesc[0] = new QRadioButton(QStringLiteral("Razón Social"));
    optDesc[1] = new QRadioButton(QStringLiteral("Nombre "));
    auto* grupoDesc = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        grupoDesc->addButton(optDesc[i], i);
        lOpcDesc->addWidget(optDesc[i]);
    }
    lOpcDesc->addStretch();
    lDesc->addLayout(lOpcDesc);

    auto* areasDesc = new QWidget;
    auto* lAreasDesc = new QGridLayout(areasDesc);
    lAreasDesc->setContentsMargins(0, 0, 0, 0);
    // Here the indexes do line up with optDesc: [0] is the business name and [1] the person's
    // names.
    fraDescripcion[0] = new QFrame;
    {
        auto* g = new QGridLayout(fraDescripcion[0]);
        TxtRazon = new QLineEdit;
        TxtRazon->setMaxLength(40);
        TxtRazon->setMinimumWidth(anchoCaracteres(TxtRazon, 40));
        g->addWidget(etiquetaCampo(QStringLiteral("Razón Social :"), TxtRazon), 0, 0);
        g->addWidget(TxtRazon, 0, 1);
        g->setRowStretch(1, 1);
    }
    fraDescripcion[1] = new QFrame;
    {
        auto* g = new QGridLayout(fraDescripcion[1]);
        TxtApePat = new QLineEdit;
        txtApeMat = new QLineEdit;
        txtNombre1 = new QLineEdit;
        const QString textos[3] = {QStringLiteral("Apellido Paterno :"), QStringLiteral("Apellido Materno :"),
                                   QStringLiteral("Nombres :")};
        QLineEdit* campos[3] = {TxtApePat, txtApeMat, txtNombre1};
        for (int i = 0; i < 3; ++i) {
            // Each surname and name box takes at most 20 characters and is sized to fit them.
            campos[i]->setMaxLength(20);
            campos[i]->setFixedWidth(anchoCaracteres(campos[i], 20));
            g->addWidget(etiquetaCampo(textos[i], campos[i]), i, 0);
            g->addWidget(campos[i], i, 1);
        }
        g->setColumnStretch(2, 1);
        g->setRowStretch(3, 1);
    }
    lAreasDesc->addWidget(fraDescripcion[0], 0, 0);
    lAreasDesc->addWidget(fraDescripcion[1], 0, 0);
    areasDesc->setMinimumHeight(
        qMax(fraDescripcion[0]->sizeHint().height(), fraDescripcion[1]->sizeHint().height()));
    lDesc->addWidget(areasDesc);
    raiz->addWidget(fraDesc);

    // The migration's progress, hidden until it runs.
    fraProgreso = new QFrame;
    {
        auto* l = new QVBoxLayout(fraProgreso);
        pgbCarga = new QProgressBar;
        lblInfo = new QLabel;
        l->addWidget(pgbCarga);
        l->addWidget(lblInfo);
    }
    // Stays hidden until migrarRuc shows it for the duration of MigrarRuc.
    fraProgreso->hide();
    raiz->addWidget(fraProgreso);

    auto* lBotones = new QHBoxLayout;
    cmdGrabar = new QPushButton(QStringLiteral("&Grabar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    lBotones->addStretch();
    lBotones->addWidget(cmdGrabar);
    lBotones->addWidget(cmdCancelar);
    raiz->addLayout(lBotones);

    const std::pair<QWidget*, const char*> nombres[] = {
        {optTipoDoc[0], "optTipoDoc0"}, {optTipoDoc[1], "optTipoDoc1"}, {txtNumRuc, "txtNumRuc"},
        {txtNumRuc11, "txtNumRuc11"},   {cboCodDoc, "cboCodDoc"},       {txtDescDoc, "txtDescDoc"},
        {TxtNumDoc, "TxtNumDoc"},       {optDesc[0], "optDesc0"},       {optDesc[1], "optDesc1"},
        {TxtRazon, "TxtRazon"},         {TxtApePat, "TxtApePat"},       {txtApeMat, "txtApeMat"},
        {txtNombre1, "txtNombre1"},     {cmdGrabar, "cmdGrabar"},       {cmdCancelar, "cmdCancelar"}};
    // Each control's object name is its member name, with the array index appended for the radio
    // buttons.
    for (const auto& [w, nombre] : nombres)
        w->setObjectName(QString::fromLatin1(nombre));

    QWidget* orden[] = {optTipoDoc[0], optTipoDoc[1], txtNumRuc,  txtNumRuc11, cboCodDoc,
                        txtDescDoc,    TxtNumDoc,     optDesc[0], optDesc[1],  TxtRazon,
                        TxtApePat,     txtApeMat,     txtNombre1, cmdGrabar,   cmdCancelar};
    // Every field from both stacked frames is in one chain; Qt skips hidden or disabled widgets
    // when it moves focus, so only the visible frame's fields are reached.
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    // Input rules; while a business name is there, Enter saves.
    auto reglas = [this](QWidget* w, ReglasCampo r) {
        EntradaCampo* e = EntradaCampo::aplicar(w, r, c_);
        // Each field's rules get the same default-button condition, so Enter saves only while
        // TxtRazon has text. The EntradaCampo is returned so that callers can attach their own
        // hooks.
        e->setBotonPorDefecto(cmdGrabar, [this] { return !TxtRazon->text().isEmpty(); });
        return e;
    };
    for (QWidget* w : {static_cast<QWidget*>(optTipoDoc[0]), static_cast<QWidget*>(optTipoDoc[1]),
                       static_cast<QWidget*>(optDesc[0]), static_cast<QWidget*>(optDesc[1]),
                       static_cast<QWidget*>(cboCodDoc), static_cast<QWidget*>(txtDescDoc)})
        reglas(w, {true, false, Filtro::Ninguno});
    EntradaCampo* ruc = reglas(txtNumRuc, {true, false, Filtro::Numero});
    // A valid RUC goes on to the name; the name option already chosen needs no stop.
    ruc->siguienteCampo = [this]() -> QWidget* {
        // A null result means no automatic jump. That happens for an invalid RUC, for a new
        // declarant whose key already exists, or when EntradaDialogo::tomaEntrada rejects the name
        // field for the checked option.
        if (!RucValido(s_, c_, txtNumRuc->text())) return nullptr;
        const DatosDeclarante d = datos();
        if (modo_ == kContNuevo && ExisteDeclarante(s_, d.tipoClave(), d.numeroClave())) return nullptr;
        QWidget* nombre = optDesc[0]->isChecked() ? TxtRazon : TxtApePat;
        return EntradaDialogo::tomaEntrada(nombre) ? nombre : nullptr;
    };
    reglas(txtNumRuc11, {true, false, Filtro::Numero});
    EntradaCampo* numDoc = reglas(TxtNumDoc, {true, true, Filtro::Alfanumerico});
    numDoc->antesDeTeclear = [this] {
        // A document number can only be typed once a type is chosen; otherwise error 9 is shown,
        // focus goes back to the combo, and the keystroke is refused.
        if (cboCodDoc->currentIndex() >= 0) return true;
        s_.msg().error(titulo(), MensajeError(s_, 9), this);
        cboCodDoc->setFocus();
        return false;
    };
    for (QLineEdit* e : {TxtRazon, TxtApePat, txtApeMat, txtNombre1})
        reglas(e, {true, true, Filtro::Caracter});

    // toggled fires for the button turned off as well as for the one turned on, so each handler
    // acts only when on is true.
    connect(optTipoDoc[0], &QRadioButton::toggled, this, [this](bool on) {
        if (on) elegirRuc();
    });
    connect(optTipoDoc[1], &QRadioButton::toggled, this, [this](bool on) {
        if (on) elegirOtros();
    });
    connect(optDesc[0], &QRadioButton::toggled, this, [this](bool on) {
        if (on) elegirRazon();
    });
    connect(optDesc[1], &QRadioButton::toggled, this, [this](bool on) {
        if (on) elegirPersona();
    });
    for (QRadioButton* o : {optTipoDoc[0], optTipoDoc[1], optDesc[0], optDesc[1]})
        connect(o, &QRadioButton::toggled, this, &FrmContrib::cambio);
    // The index is -1 when the combo is emptied or refilled; tipoElegido then does not run, but
    // cambio still does.
    connect(cboCodDoc, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) tipoElegido();
        cambio();
    });
    for (QLineEdit* e : {txtNumRuc, txtNumRuc11, TxtNumDoc, TxtRazon, TxtApePat, txtApeMat, txtNombre1})
        connect(e, &QLineEdit::textChanged, this, &FrmContrib::cambio);
    // textEdited fires only on user typing, never on setText, so the numbers filled in by cargar
    // do not start the length and duplicate checks.
    connect(txtNumRuc, &QLineEdit::textEdited, this, [this] { numeroCambiado(txtNumRuc); });
    connect(TxtNumDoc, &QLineEdit::textEdited, this, [this] { numeroCambiado(TxtNumDoc); });
    // Tracks the same condition as the input rules: Enter saves only while a business name is
    // typed.
    connect(TxtRazon, &QLineEdit::textChanged, this,
            [this](const QString& t) { cmdGrabar->setDefault(!t.isEmpty()); });
    // The result of grabar is dropped here; a failed save simply leaves the window open with its
    // message shown.
    connect(cmdGrabar, &QPushButton::clicked, this, [this] { grabar(); });
    // Cancel goes through the overridden reject, so modified data triggers the offer to save.
    connect(cmdCancelar, &QPushButton::clicked, this, &FrmContrib::reject);
}

void FrmContrib::cargar(const FilaDeclarante& fila) {
    // Loading runs with Cargando true, so the signals from setChecked, setText and the combo
    // neither mark the data as modified nor let tipoElegido move focus or change the name option.
    Cargando = true;
    LlenarComboTipoDoc(s_, cboCodDoc, Programa::KVTRegDe, doc044::kBanderaRegistro, false);
    FijarAnchoLista(this, cboCodDoc, kAnchoListaTipos);

    if (modo_ == kContNuevo) {
        // Checking RUC triggers elegirRuc through toggled. No name option is checked yet, so both
        // name frames stay hidden until activar chooses the business name.
        optTipoDoc[0]->setChecked(true);
        fraDocumento[1]->show();
        fraDocumento[0]->hide();
        fraDescripcion[0]->hide();
        fraDescripcion[1]->hide();
        // The RUC is chosen, so the name frame is open again at once.
        fraDesc->setEnabled(true);
        lblNumRuc11->hide();
        txtNumRuc11->hide();
    } else {
        // clave_ keeps the row's number as stored; GrabarDeclarante receives it as the key, and it
        // stays empty for a new declarant.
        clave_ = fila.docId;
        if (fila.tipDoc != kTipoRuc) {
            // Through toggled, elegirOtros shows the other-document frame, forces the
            // person's-name option and locks both name options.
            optTipoDoc[1]->setChecked(true);
            SeleccionarEnCombo(cboCodDoc, CerosIzquierda(fila.tipDoc, 2), 2);
            // The number must be set after the combo selection, because selecting an item runs
            // tipoElegido, which clears TxtNumDoc.
            TxtNumDoc->setText(fila.docId);
            cboCodDoc->setEnabled(false);
            TxtNumDoc->setEnabled(false);
        } else {
            optTipoDoc[0]->setChecked(true);
            txtNumRuc->setText(fila.docId);
            txtNumRuc->setEnabled(false);
        }
        // Once a declarant exists, its kind of document can no longer change.
        optTipoDoc[0]->setEnabled(false);
        optTipoDoc[1]->setEnabled(false);
        // A tipoIngreso of 1 is a business name, matching the 1 and 2 that MigrarRuc writes; any
        // other value loads as a person.
        if (fila.tipoIngreso != 1) {
            optDesc[1]->setChecked(true);
            // Called explicitly because setChecked emits nothing when the option is already
            // checked, as it is after elegirOtros.
            elegirPersona();
            TxtApePat->setText(fila.apellidoP);
            txtApeMat->setText(fila.apellidoM);
            txtNombre1->setText(fila.nombre1);
        } else {
            optDesc[0]->setChecked(true);
            elegirRazon();
            TxtRazon->setText(fila.nombre);
        }
        // Any mode other than new or kContAbrir locks the name and opens only the 11-digit RUC
        // box. That disabling has to come after elegirRazon, which may have just enabled TxtRazon.
        if (modo_ == kContAbrir) {
            lblNumRuc11->hide();
            txtNumRuc11->hide();
        } else {
            fraDesc->setEnabled(false);
            TxtRazon->setEnabled(false);
            lblNumRuc11->show();
            txtNumRuc11->show();
            txtNumRuc11->setEnabled(true);
        }
    }
    // Loading is complete, so only later edits count as modifications.
    DatosModificados = false;
    Cargando = false;
}

void FrmContrib::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // activado_ limits this to the first show; a dialog hidden and shown again keeps its state and
    // its focus.
    if (!activado_) {
        activado_ = true;
        activar();
        // Showing a dialog makes its first button the default; here only a business name does.
        QMetaObject::invokeMethod(
            this, [this] { cmdGrabar->setDefault(!TxtRazon->text().isEmpty()); }, Qt::QueuedConnection);
    }
}

void FrmContrib::activar() {
    const bool antes = Cargando;
    // The previous Cargando is saved and restored, so checking the business name here is not
    // counted as a user change.
    Cargando = true;
    if (modo_ == kContNuevo && optTipoDoc[0]->isChecked()) {
        optDesc[0]->setEnabled(true);
        optDesc[1]->setEnabled(true);
        optDesc[0]->setChecked(true);
        elegirRazon();
    }
    Cargando = antes;
    // Focus starts on the field to be filled: the new RUC for a migration, the first name field
    // for a change, and otherwise the number box of the chosen document kind.
    if (modo_ == kCont8a11)
        txtNumRuc11->setFocus();
    else if (modo_ == kContAbrir)
        (optDesc[0]->isChecked() ? TxtRazon : TxtApePat)->setFocus();
    else if (optTipoDoc[0]->isChecked())
        txtNumRuc->setFocus();
    else
        TxtNumDoc->setFocus();
}

// Undoes the locks set by elegirOtros. If the business name is checked, elegirRazon reapplies its
// RUC-length rule; a checked person option is left as it is.
void FrmContrib::elegirRuc() {
    fraDocumento[1]->show();
    fraDocumento[0]->hide();
    txtNumRuc->setEnabled(true);
    optDesc[0]->setEnabled(true);
    optDesc[1]->setEnabled(true);
    txtNumRuc->setMaxLength(11);
    if (optDesc[0]->isChecked()) elegirRazon();
}

void FrmContrib::elegirOtros() {
    fraDocumento[0]->show();
    fraDocumento[1]->hide();
    cboCodDoc->setEnabled(true);
    TxtNumDoc->setEnabled(true);
    // A person's document always carries a person's name.
    optDesc[1]->setChecked(true);
    elegirPersona();
    optDesc[0]->setEnabled(false);
    optDesc[1]->setEnabled(false);
}

// Example: a new declarant with RUC "2010" has only 4 characters, so TxtRazon stays disabled; it
// opens at 11 characters. In other modes TxtRazon is always enabled here.
void FrmContrib::elegirRazon() {
    fraDescripcion[0]->show();
    fraDescripcion[1]->hide();
    // A new RUC declarant is named once his RUC is complete.
    TxtRazon->setEnabled(
        !(modo_ == kContNuevo && optTipoDoc[0]->isChecked() && txtNumRuc->text().size() < 11));
}

void FrmContrib::elegirPersona() {
    fraDescripcion[1]->show();
    fraDescripcion[0]->hide();
    for (QLineEdit* e : {TxtApePat, txtApeMat, txtNombre1})
        e->setEnabled(true);
}

void FrmContrib::tipoElegido() {
    FijarAnchoLista(this, cboCodDoc, kAnchoListaTipos);
    const QString item = cboCodDoc->currentText();
    const ItemTipoDoc tipo = leerItemTipoDoc(item);
    // An item length of zero or less falls back to 15 characters. The old number is cleared
    // because it may not fit the new type's length or filter.
    TxtNumDoc->setMaxLength(tipo.longitud > 0 ? tipo.longitud : 15);
    TxtNumDoc->clear();
    // The item's separator between code and name is not part of the description.
    QString descripcion = item.mid(4, 30);
    while (descripcion.startsWith(u'-') || descripcion.startsWith(u' '))
        descripcion.remove(0, 1);
    txtDescDoc->setText(descripcion.trimmed());
    // The number box takes only digits for a numeric type and letters and digits otherwise.
    if (EntradaCampo* e = EntradaCampo::de(TxtNumDoc))
        e->setFiltro(tipo.numerico() ? Filtro::Numero : Filtro::Alfanumerico);
    fraDesc->setEnabled(true);
    // While loading, the row's own name option and the focus must be left alone.
    if (!Cargando) {
        optDesc[1]->setChecked(true);
        TxtNumDoc->setFocus();
    }
}

void FrmContrib::numeroCambiado(QLineEdit* campo) {
    // Runs only for a new declarant and only on user edits.
    if (Cargando || modo_ != kContNuevo) return;
    // The length that counts as complete is 11 for a RUC and the chosen type's maximum otherwise;
    // for example, a RUC with 10 digits keeps TxtRazon disabled, and the 11th digit enables it and
    // runs the duplicate check.
    const int maximo = campo == txtNumRuc ? 11 : TxtNumDoc->maxLength();
    if (campo->text().size() < maximo) {
        TxtRazon->setEnabled(false);
        return;
    }
    TxtRazon->setEnabled(true);
    const DatosDeclarante d = datos();
    // A duplicate is reported and focus is put back in the number box, but the typed text is kept.
    if (ExisteDeclarante(s_, d.tipoClave(), d.numeroClave())) {
        s_.msg().error(titulo(), MensajeDuplicado(s_, d.tipoClave(), d.numeroClave()), this);
        campo->setFocus();
    }
}

void FrmContrib::cambio() {
    if (!Cargando) DatosModificados = true;
}

// A snapshot of every control, whether or not its frame is visible; callers decide what to use
// through porRuc and razonSocial.
DatosDeclarante FrmContrib::datos() const {
    DatosDeclarante d;
    d.porRuc = optTipoDoc[0]->isChecked();
    d.ruc = txtNumRuc->text();
    d.ruc11 = txtNumRuc11->text();
    // The type is -1 when no combo item is selected.
    d.tipoDoc = cboCodDoc->currentIndex() >= 0 ? leerItemTipoDoc(cboCodDoc->currentText()).tipo : -1;
    d.numero = TxtNumDoc->text();
    d.razonSocial = optDesc[0]->isChecked();
    d.razon = TxtRazon->text();
    d.apellidoP = TxtApePat->text();
    d.apellidoM = txtApeMat->text();
    d.nombres = txtNombre1->text();
    return d;
}

void FrmContrib::enfocar(Campo campo) {
    QWidget* w = nullptr;
    switch (campo) {
    case Campo::Ruc:
        w = txtNumRuc;
        break;
    case Campo::Ruc11:
        w = txtNumRuc11;
        break;
    case Campo::TipoDoc:
        w = cboCodDoc;
        break;
    case Campo::NumeroDoc:
        w = TxtNumDoc;
        break;
    case Campo::Razon:
        w = TxtRazon;
        break;
    case Campo::ApellidoP:
        w = TxtApePat;
        break;
    case Campo::Nombres:
        w = txtNombre1;
        break;
    case Campo::Ninguno:
        break;
    }
    // Disabled fields and Campo::Ninguno leave the focus where it is.
    if (w && w->isEnabled()) w->setFocus();
}

bool FrmContrib::grabar() {
    DatosDeclarante d = datos();
    if (modo_ != kContNuevo && !d.porRuc) d.tipoDoc = leerItemTipoDoc(cboCodDoc->currentText()).tipo;
    // A failed check keeps the window open and moves focus to the field it names.
    if (auto falla = ValidarDeclarante(s_, c_, modo_, d)) {
        s_.msg().error(titulo(), falla->mensaje, this);
        enfocar(falla->campo);
        return false;
    }
    // A migration saves only through the hook; an empty hook, or one that returns false, keeps the
    // window open.
    if (modo_ == kCont8a11) {
        if (!migrar || !migrar(*this)) return false;
    } else {
        // Not in kCont8a11 mode: new and changed declarants are written by GrabarDeclarante, with
        // clave_ identifying an existing row.
        const ResultadoGrabar r = GrabarDeclarante(s_, modo_, d, clave_);
        if (r.duplicado) {
            s_.msg().error(titulo(), MensajeDuplicado(s_, d.tipoClave(), d.numeroClave()), this);
            // A duplicate sends focus to the key box of the chosen document kind.
            enfocar(d.porRuc ? Campo::Ruc : Campo::NumeroDoc);
            return false;
        }
        if (r.error) {
            s_.msg().error(titulo(), textoErrorSentencia(r.error), this);
            return false;
        }
    }
    // Cleared before closing, so datosModificados() reports false after a save.
    DatosModificados = false;
    accept();
    return true;
}

// Called through migrar from grabar once ValidarDeclarante has passed. It returns true only when
// MigrarRuc reports Hecha.
bool FrmContrib::migrarRuc() {
    const DatosDeclarante d = datos();
    const QString nuevo = d.ruc11.trimmed();
    // Checked before asking, so the user is not asked to confirm a migration that cannot run;
    // MigrarRuc checks again itself.
    if (ExisteDeclarante(s_, kTipoRuc, nuevo)) {
        s_.msg().error(titulo(), MensajeDuplicado(s_, kTipoRuc, nuevo), this);
        enfocar(Campo::Ruc11);
        return false;
    }
    if (!s_.msg().preguntar(
            QStringLiteral("Migrar RUC de 8 a 11 digitos"),
            QStringLiteral("Antes de migrar la información, se procederá a hacer una copia de\n"
                           "                                      la Base de Datos\n"
                           "                              ¿Desea migrar la información ?"),
            false, this))
        return false;

    // The buttons are hidden while MigrarRuc runs on the GUI thread, and they and the cursor are
    // restored on every outcome.
    fraProgreso->show();
    cmdGrabar->hide();
    cmdCancelar->hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ResultadoMigracion r = MigrarRuc(s_, c_, d, [this](int valor, int maximo) {
        // A value of 0 marks the start and brings the step count.
        if (valor == 0) {
            pgbCarga->setMaximum(maximo);
            lblInfo->setText(QStringLiteral("Migrando información..."));
        }
        pgbCarga->setValue(valor);
        // repaint paints at once, because control does not return to the event loop until
        // MigrarRuc finishes.
        pgbCarga->repaint();
        lblInfo->repaint();
    });
    QApplication::restoreOverrideCursor();
    fraProgreso->hide();
    cmdGrabar->show();
    cmdCancelar->show();

    switch (r.estado) {
    // The new RUC was registered between the first check and the migration.
    case ResultadoMigracion::Duplicado:
        s_.msg().error(titulo(), MensajeDuplicado(s_, kTipoRuc, nuevo), this);
        enfocar(Campo::Ruc11);
        return false;
    case ResultadoMigracion::ErrorCopiaSeguridad:
        s_.msg().error(QStringLiteral("Error"), QStringLiteral("Error en la función Backup"), this);
        s_.msg().error(QStringLiteral("Error"),
                       QStringLiteral("Se ha producido un error al momento de generar \n"
                                      "           la copia de seguridad.\n"
                                      "            Intente nuevamente"),
                       this);
        return false;
    // The engine's number is mapped to a coded message, followed by the note that nothing changed.
    case ResultadoMigracion::ErrorMotorDatos: {
        const MensajeMostrado m = MensajeErrorMigracion(s_, r.error);
        s_.msg().mostrar(m.titulo, m.texto, m.icono, Botones::Aceptar, Respuesta::Aceptar, this);
        s_.msg().error(titulo(), kMigracionNoRealizada, this);
        return false;
    }
    case ResultadoMigracion::Hecha:
        break;
    }
    // The count of workers whose situation changed is reported only when at least one changed,
    // before the success message.
    if (r.trabajadoresCambiados > 0)
        s_.msg().informacion(titulo(),
                             QStringLiteral(" Se ha cambiado la situación de ") +
                                 QString::number(r.trabajadoresCambiados) +
                                 QStringLiteral(" trabajador(es) \n") +
                                 QStringLiteral(" por haber encontrado el RUC de la EPS inválido"),
                             this);
    s_.msg().informacion(titulo(), QStringLiteral("Migración concluyó satisfactoriamente"), this);
    return true;
}

void FrmContrib::reject() {
    // Only modified data prompts. On yes, grabar decides and closes the window only on success, so
    // a failed save keeps it open; on no, the window closes.
    if (DatosModificados &&
        s_.msg().preguntar(
            titulo(),
            QStringLiteral("¿Los Datos del Declarante han sido modificados, desea guardar los cambios?"),
            true, this)) {
        grabar();
        return;
    }
    QDialog::reject();
}

void FrmContrib::done(int r) {
    // accept and reject both end here, and cerrando_ makes the cleanup run a single time.
    if (!cerrando_) {
        cerrando_ = true;
        // The working rows of the tax obligations never outlive the window.
        LimpiarTributos(s_, txtNumRuc->text());
    }
    QDialog::done(r);
}

} // namespace kvt
