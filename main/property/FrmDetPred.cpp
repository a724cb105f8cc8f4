/*
 * Dialog that adds or edits one property of a declaration across a location tab and a
 * characteristics tab. It fills its lists from PARAM and, when s_.ModoPredio is "1", fills its
 * fields from the grid row it was opened with. construir creates and wires the widgets, and cargar
 * then fills them with cargando_ set, so marcar ignores the load. After that, handlers lock or
 * unlock fields by country, acquisition form and use. Aceptar gathers the fields with datos,
 * checks them with ValidaDetPred and stores them with GrabarPredio, while Salir offers to save
 * when modificado_ is set; a sent declaration opens greyed and read-only.
 */
#include "FrmDetPred.h"

#include "Ayuda.h"
#include "Componente.h"
#include "Comunes.h"
#include "Entrada.h"
#include "Motor.h"
#include "Numeros.h"
#include "frmubigeo.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kvt {

namespace {

const QString kTitulo = QStringLiteral("Detalle de Vavizor");

// The number fields: what they allow while edited and how they show their value.
struct CampoNumero {
    // The limit and format applied when the field gains focus.
    int maxEntrar;
    QString fmtEntrar;
    // The typing limits once a decimal point is present and while none is. For example,
    // TxtValorSol allows 12 characters before a point and 15 after.
    int conPunto, sinPunto;
    // The limit and format applied when focus leaves; the shown form can be longer, 18 against 15
    // for soles.
    int maxSalir;
    QString fmtSalir;
};

// Sets the background role: a combo also needs its button role, and a label its window role with
// auto-fill, for the colour to show.
void pintar(QWidget* w, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    if (qobject_cast<QComboBox*>(w)) p.setColor(QPalette::Button, color);
    // A disabled field still shows a value the user needs to read (the soles of a foreign property).
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x30, 0x30, 0x30));
    if (qobject_cast<QLabel*>(w)) {
        p.setColor(QPalette::Window, color);
        w->setAutoFillBackground(true);
    }
    w->setPalette(p);
}

// A locked field keeps its value but takes no input; a locked text field leaves the Tab order
// (EntradaDialogo), a locked list is disabled.
void bloquear(QWidget* w, bool bloqueado) {
    if (auto* t = qobject_cast<QLineEdit*>(w))
        t->setReadOnly(bloqueado);
    else
        w->setEnabled(!bloqueado);
}

// Qt cuts a text longer than the field's maximum even when the program sets it; the maximum
// limits typing only.
void ponerTexto(QLineEdit* t, const QString& texto) {
    // The raised maximum stays in force, so later typing is bounded by the larger length.
    if (texto.size() > t->maxLength()) t->setMaxLength(texto.size());
    t->setText(texto);
}

// A column past the end of the row reads as empty, so a short grid row loads blanks.
QString texto(const QVariantList& fila, int columna) {
    return columna < fila.size() ? fila[columna].toString().trimmed() : QString();
}

// Selects the item whose code (its first `largo` characters, trimmed) is the stored `codigo`. A code
// the list does not offer (a package's, or one a later update of the family dropped) is kept as an
// item of its own, code and blanks: choosing another item, or none, would store a value the user
// never chose when the property is accepted unchanged. Nothing stored, nothing selected.
void elegirGuardado(QComboBox* c, int largo, const QString& codigo) {
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).left(largo).trimmed() == codigo) return c->setCurrentIndex(i);
    if (codigo.isEmpty()) return;
    // The added item is padded to largo + 5 characters. For example, code "07" with largo 2
    // becomes seven characters, and its first two trimmed read back as "07".
    c->addItem(codigo.leftJustified(largo + 5));
    c->setCurrentIndex(c->count() - 1);
}

// When given a field, the label becomes its buddy, so the label's mnemonic focuses the field, and
// its text becomes the field's accessible name.
QLabel* etiqueta(const QString& t, QWidget* padre, QWidget* campo = nullptr) {
    auto* l = new QLabel(t, padre);
    if (campo) {
        l->setBuddy(campo);
        campo->setAccessibleName(t);
    }
    return l;
}

// A read-only box for a name the dialog looks up. It is as wide as `caracteres` characters from
// the start, so that a long name shown later neither widens the dialog past its fixed size nor
// pushes the box out of the tab.
QLabel* caja(QWidget* padre, int caracteres) {
    auto* l = new QLabel(padre);
    // A styled panel shows its whole border; a plain sunken panel loses its light edges.
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumHeight(22);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The width is average character width times caracteres, plus both frame edges and 4 pixels.
    l->setMinimumWidth(l->fontMetrics().averageCharWidth() * caracteres + 2 * l->frameWidth() + 4);
    return l;
}

} // namespace

// Reads back the colour pintar set, from the role it writes for a label or for any other widget.
QColor colorDe(const QWidget* w) {
    return w->palette().color(qobject_cast<const QLabel*>(w) ? QPalette::Window : QPalette::Base);
}

FrmDetPred::FrmDetPred(Sesion& s, const DeclaracionPredio& decl, const QVariantList& filaActual,
                       QWidget* padre, QWidget* MkePeriodoDeclaracion)
    : QDialog(padre), s_(s), decl_(decl), periodoDeclaracion_(MkePeriodoDeclaracion) {
    // decl_ is the dialog's own copy of the declaration settings, so correlModificado can be set
    // for this dialog alone. The property number is column 21, read through Val, and only a row
    // with more than 21 columns supplies it.
    setObjectName(QStringLiteral("FrmDetPred"));
    // The row being modified is the one the grid's property number names.
    if (s_.ModoPredio == QLatin1String("1") && filaActual.size() > 21)
        decl_.correlModificado = static_cast<int>(Val(filaActual[21].toString()));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // cargar fills widgets that construir creates, so the order matters; EntradaDialogo is applied
    // once the widgets exist and hold their values.
    construir();
    cargar(filaActual);
    EntradaDialogo::aplicar(this, SSTab1);
}

void FrmDetPred::construir() {
    const Componente componente;
    // Applies EntradaCampo's rules to one field with the given key filter and, on request,
    // uppercase.
    auto reglas = [&](QWidget* w, Filtro f, bool mayusculas = false) {
        EntradaCampo::aplicar(w, ReglasCampo{true, mayusculas, f}, componente);
    };

    SSTab1 = new QTabWidget(this);
    auto* tab0 = new QWidget;
    auto* tab1 = new QWidget;
    SSTab1->addTab(tab0, QStringLiteral("Ubicación del &Predio"));
    SSTab1->addTab(tab1, QStringLiteral("&Características del Predio"));

    // Tab 0: where the property is.
    cboPais = new QComboBox(tab0);
    lblPais = caja(tab0, 30);
    cmdUbicacion = new QPushButton(QStringLiteral("&Ubigeo"), tab0);
    // Creates address field i, names it "TxtValor(i)" and stores it in TxtValor under i; campos_
    // later finds it by that name.
    auto texto = [&](int i, int max, QWidget* padre) {
        auto* t = new QLineEdit(padre);
        t->setMaxLength(max);
        t->setObjectName(QStringLiteral("TxtValor(%1)").arg(i));
        TxtValor[i] = t;
        return t;
    };
    texto(106, 6, tab0);
    lblDesUbi = caja(tab0, 62);
    cbocasilla[107] = new QComboBox(tab0);
    lblTipZon = caja(tab0, 22);
    texto(108, 25, tab0);
    cbocasilla[109] = new QComboBox(tab0);
    LblTipVia = caja(tab0, 22);
    texto(110, 25, tab0);
    texto(111, 4, tab0);
    texto(115, 4, tab0);
    texto(114, 4, tab0);
    texto(112, 4, tab0);
    texto(113, 4, tab0);
    texto(116, 4, tab0);
    texto(117, 40, tab0);
    for (QComboBox* c : {cboPais, cbocasilla[107], cbocasilla[109]}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(22);
    }
    // The ubigeo field is sized for seven digits plus margin, and the short number, block and lot
    // fields for four wide characters.
    TxtValor[106]->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    for (int i = 111; i <= 116; ++i)
        TxtValor[i]->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("WWWW")) + 12);

    auto* g0 = new QGridLayout(tab0);
    g0->setHorizontalSpacing(8);
    g0->addWidget(etiqueta(QStringLiteral("País:"), tab0, cboPais), 0, 0);
    g0->addWidget(cboPais, 0, 1, 1, 3);
    g0->addWidget(lblPais, 0, 4, 1, 3);
    // The code has a label of its own, so that it is found by it; the button beside it picks one.
    g0->addWidget(etiqueta(QStringLiteral("Ubigeo:"), tab0, TxtValor[106]), 1, 0);
    g0->addWidget(TxtValor[106], 1, 1);
    g0->addWidget(cmdUbicacion, 1, 2, 1, 2, Qt::AlignLeft);
    g0->addWidget(etiqueta(QStringLiteral("Departamento  -   Provincia   -   Distrito"), tab0), 1, 4, 1, 3);
    g0->addWidget(lblDesUbi, 2, 1, 1, 6);
    lblDesUbi->setAccessibleName(QStringLiteral("Departamento  -   Provincia   -   Distrito"));
    g0->addWidget(etiqueta(QStringLiteral("Cod. Zona:"), tab0, cbocasilla[107]), 3, 0);
    g0->addWidget(cbocasilla[107], 3, 1, 1, 3);
    g0->addWidget(etiqueta(QStringLiteral("Tipo de Zona:"), tab0), 3, 4);
    g0->addWidget(lblTipZon, 3, 5, 1, 2);
    g0->addWidget(etiqueta(QStringLiteral("Nombre de Zona:"), tab0, TxtValor[108]), 4, 0);
    g0->addWidget(TxtValor[108], 4, 1, 1, 6);
    g0->addWidget(etiqueta(QStringLiteral("Cod. Vía:"), tab0, cbocasilla[109]), 5, 0);
    g0->addWidget(cbocasilla[109], 5, 1, 1, 3);
    g0->addWidget(etiqueta(QStringLiteral("Tipo de Vía:"), tab0), 5, 4);
    g0->addWidget(LblTipVia, 5, 5, 1, 2);
    g0->addWidget(etiqueta(QStringLiteral("Nombre de Vía:"), tab0, TxtValor[110]), 6, 0);
    g0->addWidget(TxtValor[110], 6, 1, 1, 6);
    // Lays three short fields in one row, with the second and third labels right-aligned in
    // columns 2 and 4 so each sits beside its field.
    auto fila3 = [&](int fila, const char* e1, int i1, const char* e2, int i2, const char* e3, int i3) {
        g0->addWidget(etiqueta(QString::fromUtf8(e1), tab0, TxtValor[i1]), fila, 0);
        g0->addWidget(TxtValor[i1], fila, 1);
        g0->addWidget(etiqueta(QString::fromUtf8(e2), tab0, TxtValor[i2]), fila, 2, Qt::AlignRight);
        g0->addWidget(TxtValor[i2], fila, 3);
        g0->addWidget(etiqueta(QString::fromUtf8(e3), tab0, TxtValor[i3]), fila, 4, Qt::AlignRight);
        g0->addWidget(TxtValor[i3], fila, 5);
    };
    fila3(7, "Nro.", 111, "Dpto.", 115, "Interior:", 114);
    fila3(8, "Km.", 112, "Mza.", 113, "Lote", 116);
    g0->addWidget(etiqueta(QStringLiteral("Referencias:"), tab0, TxtValor[117]), 9, 0);
    g0->addWidget(TxtValor[117], 9, 1, 1, 6);
    // Column 6 and row 10 absorb the spare space, keeping the fields packed to the top left.
    g0->setColumnStretch(6, 1);
    g0->setRowStretch(10, 1);

    // Tab 1: what the property is and what it is worth.
    cmbTipoPredio = new QComboBox(tab1);
    MkePeriodo = new QLineEdit(tab1);
    // A four-digit mask with '_' as its blank, so displayText shows "____" when the year is empty;
    // the year checks and datos read that form.
    MkePeriodo->setInputMask(QStringLiteral("0000;_"));
    EmpezarMascaraAlInicio(MkePeriodo);
    MkePeriodo->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 14);
    CmbFormaAdq = new QComboBox(tab1);
    TxtFormaAdq = new QLineEdit(tab1);
    TxtFormaAdq->setMaxLength(40);
    lstTipPer = new QListWidget(tab1);
    TxtUsoPredio = new QLineEdit(tab1);
    TxtUsoPredio->setMaxLength(40);
    TxtPorcPart = new QLineEdit(tab1);
    TxtValorSol = new QLineEdit(tab1);
    TxtTipoCamb = new QLineEdit(tab1);
    // The rate is shown only: it is read-only and skipped by focus.
    TxtTipoCamb->setReadOnly(true);
    TxtTipoCamb->setFocusPolicy(Qt::NoFocus);
    TxtValorDol = new QLineEdit(tab1);
    TxtArea = new QLineEdit(tab1);
    fraUsoComercial = new QGroupBox(QStringLiteral("Uso del Predio"), tab1);
    lblUsoComercial = new QLabel(QStringLiteral("¿El predio es utilizado para alguna actividad económica?"),
                                 fraUsoComercial);
    OptUsoComercial[1] = new QRadioButton(QStringLiteral("Si"), fraUsoComercial);
    OptUsoComercial[0] = new QRadioButton(QStringLiteral("No"), fraUsoComercial);
    FrmPerRepr = new QGroupBox(QStringLiteral("Pertenencia del Predio"), tab1);
    lblPerRepr =
        new QLabel(QStringLiteral("¿El predio declarado es de propiedad del representante?"), FrmPerRepr);
    OptPerRepr[1] = new QRadioButton(QStringLiteral("Si"), FrmPerRepr);
    OptPerRepr[0] = new QRadioButton(QStringLiteral("No"), FrmPerRepr);
    for (auto* b : {OptUsoComercial[0], OptUsoComercial[1]})
        b->setAccessibleDescription(lblUsoComercial->text());
    for (auto* b : {OptPerRepr[0], OptPerRepr[1]})
        b->setAccessibleDescription(lblPerRepr->text());
    for (auto* t : {TxtPorcPart, TxtValorSol, TxtTipoCamb, TxtValorDol, TxtArea}) {
        t->setAlignment(Qt::AlignRight);
        t->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("999,999,999,999.99")) + 16);
    }
    TxtPorcPart->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("100.000")) + 16);
    for (QComboBox* c : {cmbTipoPredio, CmbFormaAdq}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(c == cmbTipoPredio ? 18 : 36);
    }
    lstTipPer->setFixedHeight(lstTipPer->fontMetrics().height() * 8 + 14);

    auto* g1 = new QGridLayout;
    g1->setHorizontalSpacing(8);
    g1->addWidget(etiqueta(QStringLiteral("Tipo de Predio:"), tab1, cmbTipoPredio), 0, 0);
    g1->addWidget(cmbTipoPredio, 0, 1, Qt::AlignLeft);
    g1->addWidget(etiqueta(QStringLiteral("Año Adquisición:"), tab1, MkePeriodo), 1, 0);
    g1->addWidget(MkePeriodo, 1, 1, Qt::AlignLeft);
    g1->addWidget(etiqueta(QStringLiteral("Forma de Adquisición:"), tab1, CmbFormaAdq), 2, 0);
    g1->addWidget(CmbFormaAdq, 2, 1);
    lblFormaAdq = etiqueta(QStringLiteral("Detalle Forma de Adquisición:"), tab1, TxtFormaAdq);
    g1->addWidget(lblFormaAdq, 3, 0);
    g1->addWidget(TxtFormaAdq, 3, 1);
    g1->addWidget(etiqueta(QStringLiteral("Uso del Predio:"), tab1, lstTipPer), 4, 0, Qt::AlignTop);
    g1->addWidget(lstTipPer, 4, 1);
    lblUsoPredio = etiqueta(QStringLiteral("Detalle uso del Predio:"), tab1, TxtUsoPredio);
    g1->addWidget(lblUsoPredio, 5, 0);
    g1->addWidget(TxtUsoPredio, 5, 1);
    g1->setRowStretch(6, 1);
    // Hidden detail fields keep their space, so showing them for form 08 or for the eighth use
    // does not shift the layout.
    for (QWidget* w : {static_cast<QWidget*>(lblFormaAdq), static_cast<QWidget*>(TxtFormaAdq),
                       static_cast<QWidget*>(lblUsoPredio), static_cast<QWidget*>(TxtUsoPredio)}) {
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }

    auto* g2 = new QGridLayout;
    g2->setHorizontalSpacing(8);
    auto* porc = new QHBoxLayout;
    porc->addWidget(TxtPorcPart);
    porc->addWidget(new QLabel(QStringLiteral("%"), tab1));
    porc->addStretch();
    g2->addWidget(etiqueta(QStringLiteral("Porc. Participación:"), tab1, TxtPorcPart), 0, 0);
    g2->addLayout(porc, 0, 1);
    g2->addWidget(etiqueta(QStringLiteral("Valor Predio (S/.) :"), tab1, TxtValorSol), 1, 0);
    g2->addWidget(TxtValorSol, 1, 1);
    g2->addWidget(etiqueta(QStringLiteral("Tipo de Cambio :"), tab1, TxtTipoCamb), 2, 0);
    g2->addWidget(TxtTipoCamb, 2, 1);
    g2->addWidget(etiqueta(QStringLiteral("Valor Predio (US$) :"), tab1, TxtValorDol), 3, 0);
    g2->addWidget(TxtValorDol, 3, 1);
    g2->addWidget(etiqueta(QStringLiteral("Área en m2 del predio :"), tab1, TxtArea), 4, 0);
    g2->addWidget(TxtArea, 4, 1);
    auto pregunta = [](QGroupBox* marco, QLabel* texto, QRadioButton* si, QRadioButton* no) {
        texto->setWordWrap(true);
        auto* v = new QVBoxLayout(marco);
        v->addWidget(texto);
        auto* h = new QHBoxLayout;
        h->addWidget(si);
        h->addWidget(no);
        h->addStretch();
        v->addLayout(h);
    };
    pregunta(fraUsoComercial, lblUsoComercial, OptUsoComercial[1], OptUsoComercial[0]);
    pregunta(FrmPerRepr, lblPerRepr, OptPerRepr[1], OptPerRepr[0]);
    g2->addWidget(fraUsoComercial, 5, 0, 1, 2);
    g2->addWidget(FrmPerRepr, 6, 0, 1, 2);
    g2->setRowStretch(7, 1);
    // The ownership question keeps its space while hidden for declarations without representation.
    QSizePolicy p = FrmPerRepr->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    FrmPerRepr->setSizePolicy(p);

    auto* h1 = new QHBoxLayout(tab1);
    h1->addLayout(g1, 3);
    h1->addSpacing(12);
    h1->addLayout(g2, 2);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    lblmensaje = new QLabel(this);
    // The message line keeps its height while hidden on the second tab.
    lblmensaje->setMinimumHeight(fontMetrics().height() + 6);
    QSizePolicy mensaje = lblmensaje->sizePolicy();
    mensaje.setRetainSizeWhenHidden(true);
    lblmensaje->setSizePolicy(mensaje);
    auto* botones = new QHBoxLayout;
    botones->addWidget(lblmensaje, 1);
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdSalir);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(SSTab1);
    capa->addLayout(botones);

    // eventFilter recognises the number fields by these object names.
    const std::pair<QWidget*, const char*> nombres[] = {{SSTab1, "SSTab1"},
                                                        {cboPais, "cboPais"},
                                                        {lblPais, "lblPais"},
                                                        {cmdUbicacion, "cmdUbicacion"},
                                                        {lblDesUbi, "lblDesUbi"},
                                                        {lblTipZon, "lblTipZon"},
                                                        {LblTipVia, "LblTipVia"},
                                                        {cmbTipoPredio, "cmbTipoPredio"},
                                                        {MkePeriodo, "MkePeriodo"},
                                                        {CmbFormaAdq, "CmbFormaAdq"},
                                                        {TxtFormaAdq, "TxtFormaAdq"},
                                                        {lstTipPer, "lstTipPer"},
                                                        {TxtUsoPredio, "TxtUsoPredio"},
                                                        {TxtPorcPart, "TxtPorcPart"},
                                                        {TxtValorSol, "TxtValorSol"},
                                                        {TxtTipoCamb, "TxtTipoCamb"},
                                                        {TxtValorDol, "TxtValorDol"},
                                                        {TxtArea, "TxtArea"},
                                                        {FrmPerRepr, "FrmPerRepr"},
                                                        {CmdAceptar, "CmdAceptar"},
                                                        {CmdSalir, "CmdSalir"},
                                                        {lblmensaje, "lblmensaje"}};
    for (const auto& [w, nombre] : nombres)
        w->setObjectName(QString::fromLatin1(nombre));
    cbocasilla[107]->setObjectName(QStringLiteral("cbocasilla(107)"));
    cbocasilla[109]->setObjectName(QStringLiteral("cbocasilla(109)"));
    // These stay hidden until alCambiarForma or alCambiarUso shows them.
    for (QWidget* w : {static_cast<QWidget*>(lblFormaAdq), static_cast<QWidget*>(TxtFormaAdq),
                       static_cast<QWidget*>(lblUsoPredio), static_cast<QWidget*>(TxtUsoPredio)})
        w->hide();

    // Enter moves on; keys filtered field by field; no paste into filtered fields.
    reglas(cboPais, Filtro::Ninguno);
    reglas(TxtValor[106], Filtro::Numero, true);
    for (int i : {108, 110, 113, 114, 115, 116, 117})
        reglas(TxtValor[i], Filtro::Caracter, true);
    reglas(TxtValor[111], Filtro::Texto, true);
    reglas(TxtValor[112], Filtro::NumeroDecimal, true);
    reglas(MkePeriodo, Filtro::Numero);
    reglas(TxtFormaAdq, Filtro::Texto);
    reglas(TxtUsoPredio, Filtro::Texto);
    for (auto* t : {TxtPorcPart, TxtValorSol, TxtValorDol, TxtArea}) {
        reglas(t, Filtro::NumeroDecimal);
        t->installEventFilter(this); // after the rules, so it sees each key first
    }
    // Address fields are filtered for the focus hints and for the ubigeo lookup when field 106
    // loses focus.
    for (auto& [i, t] : TxtValor)
        t->installEventFilter(this);

    // Maps the names a ValidaDetPred failure reports in campo to the widget enfocar focuses;
    // address fields join under their "TxtValor(i)" names.
    campos_ = {{QStringLiteral("cmdUbicacion"), cmdUbicacion},
               {QStringLiteral("cbocasilla(107)"), cbocasilla[107]},
               {QStringLiteral("cbocasilla(109)"), cbocasilla[109]},
               {QStringLiteral("cmbTipoPredio"), cmbTipoPredio},
               {QStringLiteral("MkePeriodo"), MkePeriodo},
               {QStringLiteral("CmbFormaAdq"), CmbFormaAdq},
               {QStringLiteral("TxtFormaAdq"), TxtFormaAdq},
               {QStringLiteral("TxtUsoPredio"), TxtUsoPredio},
               {QStringLiteral("TxtValorSol"), TxtValorSol},
               {QStringLiteral("TxtValorDol"), TxtValorDol},
               {QStringLiteral("TxtArea"), TxtArea}};
    for (auto& [i, t] : TxtValor)
        campos_[t->objectName()] = t;

    // Every edit by the user counts; what the load writes does not.
    for (auto* t : findChildren<QLineEdit*>())
        connect(t, &QLineEdit::textEdited, this, &FrmDetPred::marcar);
    for (auto* b : findChildren<QRadioButton*>())
        connect(b, &QRadioButton::toggled, this, &FrmDetPred::marcar);
    // The type combo has no textEdited, so its index change counts as an edit; cargar sets it
    // while cargando_ is on, which marcar ignores.
    connect(cmbTipoPredio, &QComboBox::currentIndexChanged, this, &FrmDetPred::marcar);
    // activated fires only on a user's choice, so the program's own index changes never move
    // focus.
    connect(cmbTipoPredio, &QComboBox::activated, this, [this] { EnterComoTab(cmbTipoPredio); });
    connect(cboPais, &QComboBox::currentIndexChanged, this, &FrmDetPred::alCambiarPais);
    for (int i : {107, 109}) {
        connect(cbocasilla[i], &QComboBox::currentIndexChanged, this, [this, i] { alCambiarTipo(i); });
        connect(cbocasilla[i], &QComboBox::activated, this, [this, i] { EnterComoTab(cbocasilla[i]); });
    }
    connect(CmbFormaAdq, &QComboBox::currentIndexChanged, this, &FrmDetPred::alCambiarForma);
    connect(lstTipPer, &QListWidget::itemChanged, this, &FrmDetPred::alCambiarUso);
    // A click anywhere on a use, or Space on it, ticks or unticks it, not only a click on its box.
    lstTipPer->installEventFilter(this);
    lstTipPer->viewport()->installEventFilter(this);
    // itemClicked arrives after release. Toggling only if the state still equals the one recorded
    // on press keeps a click on the check box itself, which Qt has already toggled, from being
    // toggled back.
    connect(lstTipPer, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        if (it && it == usoPulsado_ && it->checkState() == estadoPulsado_) alternarUso(it);
        usoPulsado_ = nullptr;
    });
    connect(MkePeriodo, &QLineEdit::textChanged, this, &FrmDetPred::alCambiarAnho);
    // Every text, typed or loaded, is capped by topePorcentaje. Writing only when it differs ends
    // the second textChanged without another write.
    connect(TxtPorcPart, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString tope = topePorcentaje(t);
        if (tope != t) ponerTexto(TxtPorcPart, tope);
    });
    // Soles follow the dollars only for a property abroad that can be stored: a home property keeps
    // the soles it was given even when its row also carries dollars, and a sent one shows what
    // was sent. An amount wider than the money type is refused, never cut.
    connect(TxtValorDol, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (s_.EsEnviada || cboPais->currentText().left(4).trimmed() == kPaisLocal) return;
        // Converts with the rate cargar read into s_.TipoCambioEjercicio for the declaration's
        // year.
        const auto soles = solesDeDolares(t, s_.TipoCambioEjercicio);
        ponerTexto(TxtValorSol, soles.value_or(QString()));
        if (!soles) s_.msg().error(kTitulo, kMsgMontoExcede, this);
    });
    connect(cmdUbicacion, &QPushButton::clicked, this, &FrmDetPred::abrirUbigeo);
    // Only tab 0 has fields that set the hint line.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int i) { lblmensaje->setVisible(i == 0); });
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmDetPred::CmdAceptar_Click);
    connect(CmdSalir, &QPushButton::clicked, this, &FrmDetPred::CmdSalir_Click);
}

// The flag drives the save question in CmdSalir_Click.
void FrmDetPred::marcar() {
    if (!cargando_) modificado_ = true;
}

void FrmDetPred::llenarListas() {
    CargaComboPais();
    llenarTipos();
    // In the order the reference rows were written.
    const QString sql = QStringLiteral("SELECT Argumento, Funcion FROM PARAM WHERE Numero = ? ORDER BY ") +
                        idFila(s_.BaseDatos.motor());
    // Items read "code   description", with the description cut to 60 characters. None is
    // selected, so a new property starts without a choice.
    auto llenar = [this, &sql](QComboBox* c, const char* numero) {
        c->clear();
        QSqlQuery q = s_.BaseDatos.consultar(sql, {QString::fromLatin1(numero)});
        while (q.next())
            c->addItem(q.value(0).toString() + QStringLiteral("   ") + q.value(1).toString().left(60));
        c->setCurrentIndex(-1);
    };
    llenar(cmbTipoPredio, "921");
    llenar(CmbFormaAdq, "922");
    FijarAnchoLista(this, cmbTipoPredio, 20);
    FijarAnchoLista(this, CmbFormaAdq, 45);
}

void FrmDetPred::CargaComboPais() {
    const Componente componente;
    cboPais->clear();
    // Sorted by the name column. The first four characters of an item are later read as the
    // country code.
    QSqlQuery q = s_.BaseDatos.consultar(QStringLiteral(
        "SELECT Argumento, substr(Funcion, 1, 40) AS Func FROM PARAM WHERE Numero = '976' ORDER BY 2"));
    while (q.next()) {
        const QString func = q.value(1).toString();
        // A row whose first 15 name characters are blank shows only the code part.
        cboPais->addItem(componente.RellenaTexto(q.value(0).toString(), 12) + QString(5, u' ') +
                         (func.left(15).trimmed().isEmpty() ? QString() : func));
    }
    cboPais->setCurrentIndex(-1);
    FijarAnchoLista(this, cboPais, 40);
}

void FrmDetPred::llenarTipos() {
    const std::pair<int, const char*> tipos[] = {{109, "058"}, {107, "059"}};
    for (const auto& [i, numero] : tipos) {
        QComboBox* c = cbocasilla[i];
        // Signals are blocked while refilling, so alCambiarTipo and marcar do not run for the
        // program's own selection of item 0.
        const bool antes = c->blockSignals(true);
        c->clear();
        LlenarComboParam(s_, c, QString::fromLatin1(numero), QStringLiteral("*"), 1, 30, 0, 0, 2);
        c->setCurrentIndex(0);
        c->blockSignals(antes);
        AjustarAnchoLista(this, c);
        FijarAnchoLista(this, c, 40);
    }
}

void FrmDetPred::LlenaListaUsos() {
    // Blocked so that the setCheckState calls do not reach alCambiarUso and marcar.
    const bool antes = lstTipPer->blockSignals(true);
    lstTipPer->clear();
    QSqlQuery q = s_.BaseDatos.consultar(QStringLiteral(
        "SELECT Argumento, Funcion FROM PARAM WHERE Numero = '923' ORDER BY CAST(Argumento AS INTEGER)"));
    while (q.next()) {
        const QString funcion = q.value(1).toString();
        // The visible text is the first 40 characters of Funcion. The hidden record packs those
        // 40, one character from position 40 and six from position 46, separated by 50-blank gaps,
        // and ends with the code. cargar takes a use's flag position from the record's last two
        // characters.
        const QString item = funcion.left(40) + QString(50, u' ') + funcion.mid(40, 1) + QString(50, u' ') +
                             funcion.mid(46, 6) + u' ' + q.value(0).toString();
        auto* it = new QListWidgetItem(funcion.left(40).trimmed(), lstTipPer);
        it->setData(Qt::UserRole, item);
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        it->setCheckState(Qt::Unchecked);
    }
    lstTipPer->blockSignals(antes);
}

// Locks or unlocks, and colours, the address detail of tab 0 as one unit: the zone and road
// combos, their type labels, and fields 108 to 117. The country and field 106 are left to the
// callers.
void FrmDetPred::Modi_DomFis(const QColor& color, bool bloqueado) {
    for (int i : {107, 109})
        bloquear(cbocasilla[i], bloqueado);
    for (int i : {108, 110, 111, 112, 113, 114, 115, 116, 117})
        bloquear(TxtValor[i], bloqueado);
    for (QWidget* w : {static_cast<QWidget*>(lblTipZon), static_cast<QWidget*>(LblTipVia),
                       static_cast<QWidget*>(cbocasilla[107]), static_cast<QWidget*>(cbocasilla[109])})
        pintar(w, color);
    for (int i : {108, 110, 111, 112, 113, 114, 115, 116, 117})
        pintar(TxtValor[i], color);
}

// Refilling the type combos returns them to item 0 with signals blocked, so their labels are not
// updated and are cleared here directly.
void FrmDetPred::Limpia_DomFis() {
    TxtValor[106]->clear();
    lblDesUbi->clear();
    lblTipZon->clear();
    LblTipVia->clear();
    llenarTipos();
    for (int i : {108, 110, 111, 112, 113, 114, 115, 116, 117})
        TxtValor[i]->clear();
}

// Every input is locked and greyed. Hiding CmdAceptar leaves Salir as the only way out.
void FrmDetPred::DesActiva() {
    QList<QWidget*> grises{cboPais,     cbocasilla[107], cbocasilla[109], cmbTipoPredio,
                           CmbFormaAdq, TxtFormaAdq,     TxtUsoPredio,    TxtPorcPart,
                           TxtValorSol, TxtValorDol,     TxtTipoCamb,     TxtArea};
    for (int i : {108, 110, 111, 112, 113, 114, 115, 116, 117})
        grises << TxtValor[i];
    for (QWidget* w : grises) {
        bloquear(w, true);
        pintar(w, kGris);
    }
    pintar(lstTipPer, kGris);
    // The uses stay readable but cannot be ticked.
    lstTipPer->setEnabled(false);
    // The year field is disabled rather than made read-only.
    MkePeriodo->setEnabled(false);
    pintar(MkePeriodo, kGris);
    for (auto* b : {OptUsoComercial[0], OptUsoComercial[1], OptPerRepr[0], OptPerRepr[1]}) {
        pintar(b, kGris);
        b->setEnabled(false);
    }
    CmdAceptar->hide();
}

void FrmDetPred::bloquearPais() {
    // A non-domiciled declarant who declares only his own properties declares them at home.
    if (decl_.domicilio == QLatin1String("2") && decl_.representaNo) {
        bloquear(cboPais, true);
        pintar(cboPais, kGris);
        cboPais->setEnabled(false);
    }
}

// For type 05 the ownership answer is forced to No and cannot be changed.
void FrmDetPred::aplicarTipoDeclarante() {
    lblPerRepr->setEnabled(false);
    OptPerRepr[0]->setEnabled(false);
    OptPerRepr[1]->setEnabled(false);
    OptPerRepr[0]->setChecked(true);
    FrmPerRepr->setEnabled(false);
}

void FrmDetPred::cargar(const QVariantList& fila) {
    // The wait cursor is restored at the end of the load.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CentrarFormulario(parentWidget(), this);
    cargando_ = true;
    modificado_ = false;
    // Locking comes first; the values are still filled in below.
    if (s_.EsEnviada) DesActiva();
    setWindowTitle(kTitulo);
    // The session's year becomes the declaration's and its rate is read. TxtTipoCamb, the dollar
    // conversion and the missing-rate warning all use it.
    s_.EjercicioActual = decl_.ejercicio;
    s_.TipoCambioEjercicio = LeerTipoCambio(s_, QStringLiteral("924"));
    llenarListas();
    // Default answers: no economic use and owned by the representative. These toggles do not count
    // as edits while cargando_ is on.
    OptUsoComercial[0]->setChecked(true);
    OptPerRepr[1]->setChecked(true);
    // When no country matches the code, the combo keeps its current selection.
    auto elegirPais = [this](const QString& codigo) {
        for (int i = 0; i < cboPais->count(); ++i)
            if (cboPais->itemText(i).left(4).trimmed() == codigo) {
                cboPais->setCurrentIndex(i);
                return;
            }
    };
    const bool tipo05 = decl_.tipoDeclarante == QLatin1String("05");

    // Any mode other than "1" opens a new property on the home country with an editable address
    // and a 100.00 share.
    if (s_.ModoPredio != QLatin1String("1")) {
        LlenaListaUsos();
        elegirPais(kPaisLocal);
        Modi_DomFis(kBlanco, false);
        TxtPorcPart->setText(QStringLiteral("100.00"));
        bloquearPais();
        FrmPerRepr->setVisible(decl_.representaSi);
        if (tipo05) aplicarTipoDeclarante();
    } else {
        LlenaListaUsos();
        // Choosing the stored country fires alCambiarPais, which for a foreign country clears the
        // address and soles. Those values are loaded after it so they survive.
        elegirGuardado(cboPais, 4, texto(fila, 1));
        bloquearPais();
        TxtValor[106]->setText(texto(fila, 2));
        // Described as leaving the field describes it, so that passing through it changes nothing.
        lblDesUbi->setText(descripcionUbigeo(texto(fila, 2)));
        elegirGuardado(cbocasilla[107], 2, texto(fila, 3));
        elegirGuardado(cbocasilla[109], 2, texto(fila, 5));
        // Grid column of each address field.
        const std::pair<int, int> columnas[] = {{108, 4},  {110, 6},  {111, 7},  {112, 8}, {113, 9},
                                                {114, 10}, {115, 11}, {116, 12}, {117, 13}};
        for (const auto& [i, c] : columnas)
            TxtValor[i]->setText(texto(fila, c));
        elegirGuardado(cmbTipoPredio, 2, texto(fila, 0));
        elegirGuardado(CmbFormaAdq, 2, texto(fila, 15));
        // Column 17 is a string of '0' and '1' flags by position. A use whose record ends in 3 is
        // ticked when the third character is '1'.
        const QString usos = texto(fila, 17);
        for (int m = 0; m < lstTipPer->count() && m <= usos.size(); ++m) {
            QListWidgetItem* it = lstTipPer->item(m);
            const int posicion = static_cast<int>(Val(it->data(Qt::UserRole).toString().right(2).trimmed()));
            if (posicion >= 1 && posicion <= usos.size() && usos[posicion - 1] == u'1')
                it->setCheckState(Qt::Checked);
        }
        MkePeriodo->setText(texto(fila, 14));
        TxtPorcPart->setText(texto(fila, 16));
        TxtValorSol->setText(Formato(texto(fila, 18), kFmtSolVista));
        TxtTipoCamb->setText(texto(fila, 19));
        TxtValorDol->setText(Formato(texto(fila, 20), kFmtDolVista));
        TxtFormaAdq->setText(texto(fila, 22));
        TxtUsoPredio->setText(texto(fila, 23));
        // "0" in column 24 means no economic use; any other value, blank included, means yes.
        OptUsoComercial[texto(fila, 24) == QLatin1String("0") ? 0 : 1]->setChecked(true);
        TxtArea->setText(Formato(texto(fila, 25), kFmtSolVista));
        FrmPerRepr->setVisible(decl_.representaSi);
        // Type 05 forces No whatever column 26 holds; otherwise "0" means No and anything else
        // Yes.
        if (tipo05)
            aplicarTipoDeclarante();
        else
            OptPerRepr[texto(fila, 26) == QLatin1String("0") ? 0 : 1]->setChecked(true);
    }
    // The rate shown is the current year's, replacing what column 19 loaded.
    TxtTipoCamb->setText(s_.TipoCambioEjercicio);
    SSTab1->setCurrentIndex(0);
    cargando_ = false;
    fijarContextoAyuda(this, 1014);
    // The size is fixed to the loaded content, then the dialog is centred again at that final
    // size.
    setFixedSize(sizeHint());
    CentrarFormulario(parentWidget(), this);
    QApplication::restoreOverrideCursor();
}

void FrmDetPred::alCambiarPais() {
    const QString item = cboPais->currentText();
    // The name is everything after the four-character code.
    lblPais->setText(item.mid(4).trimmed());
    // For a sent declaration, or an index of -1 while the combo is cleared, only the name label
    // changes.
    if (s_.EsEnviada || cboPais->currentIndex() < 0) return;
    if (item.left(4).trimmed() == kPaisLocal) {
        // A home property has an editable address and soles; the dollars are greyed and emptied.
        Modi_DomFis(kBlanco, false);
        pintar(TxtValorDol, kGris);
        TxtValorDol->setEnabled(false);
        // Back from abroad: the soles were the dollars' and go with them.
        if (!TxtValorDol->text().isEmpty()) TxtValorSol->clear();
        TxtValorDol->clear();
        pintar(TxtValorSol, kBlanco);
        TxtValorSol->setEnabled(true);
        TxtValor[106]->setEnabled(true);
        pintar(TxtValor[106], kBlanco);
    } else {
        // Abroad, the address is greyed and emptied, the ubigeo locked, and the soles left to
        // follow the dollars.
        Modi_DomFis(kGris, true);
        Limpia_DomFis();
        pintar(TxtValorDol, kBlanco);
        TxtValorDol->setEnabled(true);
        pintar(TxtValorSol, kGris);
        TxtValorSol->setEnabled(false);
        TxtValorSol->clear();
        TxtValor[106]->setEnabled(false);
        TxtValor[106]->clear();
        pintar(TxtValor[106], kGris);
        // Said when the country is chosen, not only after both tabs are filled in.
        if (!cargando_ && s_.TipoCambioEjercicio.trimmed().isEmpty())
            s_.msg().error(kTitulo, kMsgSinTipoCambio, this);
    }
    marcar();
}

void FrmDetPred::alCambiarTipo(int indice) {
    marcar();
    QComboBox* c = cbocasilla[indice];
    QLabel* etiqueta = indice == 107 ? lblTipZon : LblTipVia;
    const QString item = c->currentText();
    // Code 12 only blanks the type label. An empty item also clears the name field after it, 108
    // for zone 107 and 110 for road 109. Any other item shows its text from character 7.
    if (item.left(2) == QLatin1String("12")) {
        etiqueta->clear();
    } else if (item.trimmed().isEmpty()) {
        etiqueta->setText(indice == 107 ? QString() : QStringLiteral(" "));
        TxtValor[indice + 1]->clear();
    } else {
        etiqueta->setText(item.mid(7));
    }
}

// Unless the declaration was sent, the share is unlocked first, so that leaving form 02 frees it
// again.
void FrmDetPred::alCambiarForma() {
    if (!s_.EsEnviada) {
        bloquear(TxtPorcPart, false);
        pintar(TxtPorcPart, kBlanco);
    }
    const QString forma = CmbFormaAdq->currentText().left(2);
    // Form 08 shows the detail field, and form 02 greys and empties the share. Every form except
    // 02 fills an empty share with 100.00.
    if (forma == QLatin1String("08")) {
        lblFormaAdq->setVisible(true);
        TxtFormaAdq->setVisible(true);
        if (TxtPorcPart->text().isEmpty()) TxtPorcPart->setText(QStringLiteral("100.00"));
    } else {
        lblFormaAdq->setVisible(false);
        TxtFormaAdq->setVisible(false);
        TxtFormaAdq->clear();
        if (forma == QLatin1String("02")) {
            // No share is declared for an inheritance before the estate is divided.
            pintar(TxtPorcPart, kGris);
            bloquear(TxtPorcPart, true);
            TxtPorcPart->clear();
        } else if (TxtPorcPart->text().isEmpty()) {
            TxtPorcPart->setText(QStringLiteral("100.00"));
        }
    }
    marcar();
}

void FrmDetPred::alCambiarUso() {
    // The detail field goes with the eighth use, row 7. Unticking it empties the detail so the old
    // text is not stored.
    const bool otros = lstTipPer->count() > 7 && lstTipPer->item(7)->checkState() == Qt::Checked;
    lblUsoPredio->setVisible(otros);
    TxtUsoPredio->setVisible(otros);
    if (!otros) TxtUsoPredio->clear();
    marcar();
}

QString FrmDetPred::descripcionUbigeo(const QString& codigo) const {
    // Only a six-character code found by LeerParametro under "001" gets a description; anything
    // else yields empty text.
    const QString c = codigo.trimmed();
    if (c.size() == 6 && !LeerParametro(s_, QStringLiteral("001"), c, 20, 1).isEmpty())
        return DescripcionUbigeo(s_, c);
    return {};
}

void FrmDetPred::alSalirUbigeo() {
    // Runs when field 106 loses focus; a locked field keeps its label. marcar runs only when the
    // description changed.
    if (TxtValor[106]->isReadOnly() || !TxtValor[106]->isEnabled()) return;
    const QString antes = lblDesUbi->text();
    lblDesUbi->setText(descripcionUbigeo(TxtValor[106]->text()));
    if (lblDesUbi->text() != antes) marcar();
}

void FrmDetPred::alCambiarAnho() {
    if (cargando_) return;
    // displayText keeps the mask's blanks, so avisoAnhoTecleado sees an unfinished year as typed.
    // Focus then returns to the year to correct it.
    const QString aviso = avisoAnhoTecleado(MkePeriodo->displayText(), decl_.ejercicio);
    if (aviso.isEmpty()) return;
    s_.msg().error(kTitulo, aviso, this);
    if (MkePeriodo->isEnabled()) MkePeriodo->setFocus();
}

void FrmDetPred::abrirUbigeo() {
    // Only for a home property of an unsent declaration. frmubigeo writes the code and description
    // into the two widgets directly, and marcar follows only if either changed.
    if (s_.EsEnviada || cboPais->currentText().left(4).trimmed() != kPaisLocal) return;
    const QString antes = TxtValor[106]->text() + u'|' + lblDesUbi->text();
    frmubigeo picker(s_, TxtValor[106], lblDesUbi, this);
    picker.exec();
    if (TxtValor[106]->text() + u'|' + lblDesUbi->text() != antes) marcar();
}

void FrmDetPred::alternarUso(QListWidgetItem* it) {
    // Ignored on a disabled list, as in a sent declaration, or on an item that cannot be checked.
    if (!lstTipPer->isEnabled() || !(it->flags() & Qt::ItemIsUserCheckable)) return;
    it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

bool FrmDetPred::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == lstTipPer->viewport() && evento->type() == QEvent::MouseButtonPress) {
        // What the row was when pressed: a click on its box has toggled it already by the release.
        usoPulsado_ = lstTipPer->itemAt(static_cast<QMouseEvent*>(evento)->position().toPoint());
        if (usoPulsado_) estadoPulsado_ = usoPulsado_->checkState();
        // Returning false lets the list handle the press as usual.
        return false;
    }
    if (objeto == lstTipPer && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Space &&
        static_cast<QKeyEvent*>(evento)->modifiers() == Qt::NoModifier) {
        if (QListWidgetItem* it = lstTipPer->currentItem()) alternarUso(it);
        // Returning true keeps the list from handling the same Space as well.
        return true;
    }
    // Hints by address field index, shown only while a home property's field has focus.
    static const std::map<int, const char*> pistas = {
        {108, "De consignar un código de zona deberá consignar el nombre de la misma"},
        {110, "De consignar un código de vía deberá consignar el nombre de la misma"},
        {111, "Debe consignar número, de no corresponder ingrese SN"},
        {112, "Consignar Kilómetro"},
        {113, "Consignar Manzana"},
        {114, "Consignar Interior"},
        {115, "Consignar Departamento"},
        {116, "Consignar Lote"},
        {117, "Consigne una referencia que facilite la ubicación de su domicilio fiscal"}};
    // Limits and formats for each number field, looked up by object name. For example, the dollars
    // edit at 14 characters and show at 17.
    static const std::map<QString, CampoNumero> numeros = {
        {QStringLiteral("TxtValorSol"), {15, kFmtSolEdicion, 15, 12, 18, kFmtSolVista}},
        {QStringLiteral("TxtValorDol"), {14, kFmtDolEdicion, 14, 11, 17, kFmtDolVista}},
        {QStringLiteral("TxtArea"), {15, kFmtSolEdicion, 15, 12, 18, kFmtSolVista}},
        {QStringLiteral("TxtPorcPart"), {6, kFmtPorcEdicion, 6, 3, 6, kFmtPorcVista}}};
    auto* t = qobject_cast<QLineEdit*>(objeto);
    if (!t) return QDialog::eventFilter(objeto, evento);

    // An address field drives only the hint line and the ubigeo lookup, and skips the number
    // handling.
    for (const auto& [i, campo] : TxtValor) {
        if (campo != t) continue;
        if (evento->type() == QEvent::FocusIn) {
            const auto pista = pistas.find(i);
            const bool local = cboPais->currentText().left(4).trimmed() == kPaisLocal;
            lblmensaje->setText(local && pista != pistas.end() ? QString::fromUtf8(pista->second)
                                                               : QString());
        } else if (evento->type() == QEvent::FocusOut) {
            lblmensaje->clear();
            if (i == 106) alSalirUbigeo();
        }
        return QDialog::eventFilter(objeto, evento);
    }

    const auto n = numeros.find(t->objectName());
    if (n == numeros.end()) return QDialog::eventFilter(objeto, evento);
    const CampoNumero& c = n->second;
    // Qt cuts a text longer than a new maximum; a length never drops below what the field holds.
    auto fijarMaximo = [t](int maximo) { t->setMaxLength(std::max<int>(maximo, t->text().size())); };
    switch (evento->type()) {
    case QEvent::FocusIn:
        // A read-only field keeps its shown format. On entry the text is rewritten in the edit
        // format and limit, and on exit in the view format and limit.
        if (!t->isReadOnly()) {
            fijarMaximo(c.maxEntrar);
            ponerTexto(t, Formato(t->text(), c.fmtEntrar));
        }
        break;
    case QEvent::FocusOut:
        if (!t->isReadOnly()) {
            fijarMaximo(c.maxSalir);
            ponerTexto(t, Formato(t->text(), c.fmtSalir));
        }
        break;
    case QEvent::KeyPress: {
        const auto* k = static_cast<QKeyEvent*>(evento);
        // Before each character other than the point, the limit follows whether a point is already
        // present. In TxtValorSol, a twelfth digit is refused until a point is typed.
        if (!k->text().isEmpty() && k->text() != QLatin1String("."))
            fijarMaximo(t->text().contains(u'.') ? c.conPunto : c.sinPunto);
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Snapshot of every field as text, in the form ValidaDetPred and GrabarPredio take it. Each use is
// its hidden record with its check state, and both answers are true unless No is chosen.
DatosPredio FrmDetPred::datos() const {
    DatosPredio d;
    d.cboPais = cboPais->currentText();
    for (const auto& [i, t] : TxtValor)
        d.TxtValor[i] = t->text();
    for (const auto& [i, c] : cbocasilla)
        d.cbocasilla[i] = c->currentText();
    d.cmbTipoPredio = cmbTipoPredio->currentText();
    d.MkePeriodo = MkePeriodo->displayText();
    d.CmbFormaAdq = CmbFormaAdq->currentText();
    d.TxtFormaAdq = TxtFormaAdq->text();
    for (int i = 0; i < lstTipPer->count(); ++i)
        d.lstTipPer.push_back({lstTipPer->item(i)->data(Qt::UserRole).toString(),
                               lstTipPer->item(i)->checkState() == Qt::Checked});
    d.TxtUsoPredio = TxtUsoPredio->text();
    d.TxtPorcPart = TxtPorcPart->text();
    d.TxtValorSol = TxtValorSol->text();
    d.TxtTipoCamb = TxtTipoCamb->text();
    d.TxtValorDol = TxtValorDol->text();
    d.TxtArea = TxtArea->text();
    d.usoComercial = !OptUsoComercial[0]->isChecked();
    d.propiedadRepresentante = !OptPerRepr[0]->isChecked();
    return d;
}

// Unknown names and disabled widgets are ignored, so a failure on a locked field only shows its
// message.
void FrmDetPred::enfocar(const QString& campo) {
    const auto it = campos_.find(campo);
    if (it != campos_.end() && it->second->isEnabled()) it->second->setFocus();
}

// Returns whether the property was stored; CmdSalir_Click relies on that answer.
bool FrmDetPred::CmdAceptar_Click() {
    if (s_.EsEnviada) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every return.
    struct Puntero {
        ~Puntero() { QApplication::restoreOverrideCursor(); }
    } puntero;
    // A number field being edited shows its value as it will be stored.
    if (QWidget* foco = focusWidget()) foco->clearFocus();
    const DatosPredio d = datos();
    // Lets ValidaDetPred ask the user, when it finds this property already entered, whether to
    // enter one with the same address.
    const auto falla = ValidaDetPred(s_, d, decl_, [this] {
        return s_.msg().preguntar(
            kTitulo, QStringLiteral("Ya ingresó este predio, desea ingresar predio con la misma dirección?"),
            true, this);
    });
    if (falla) {
        // A tab below 0 leaves the current tab, and an empty message shows nothing.
        if (falla->tab >= 0) SSTab1->setCurrentIndex(falla->tab);
        if (!falla->mensaje.isEmpty()) s_.msg().error(kTitulo, falla->mensaje, this);
        enfocar(falla->campo);
        return false;
    }
    const ResultadoGrabar r = GrabarPredio(s_, d, decl_);
    // A message from GrabarPredio is shown even when the save succeeded.
    if (!r.mensaje.isEmpty()) s_.msg().error(kTitulo, r.mensaje, this);
    if (!r.ok()) return false;
    guardado_ = true;
    modificado_ = false;
    // cerrando_ makes any later CmdSalir_Click return at once.
    cerrando_ = true;
    QDialog::accept();
    // In ModoAccion 0, once a property is stored, the declaration's period field is disabled.
    if (s_.ModoAccion == 0 && periodoDeclaracion_) periodoDeclaracion_->setEnabled(false);
    return true;
}

void FrmDetPred::CmdSalir_Click() {
    if (cerrando_) return;
    // With unsaved edits the user may save first. If saving is declined or fails, the dialog still
    // closes without storing.
    if (!s_.EsEnviada && modificado_ &&
        s_.msg().preguntar(kTitulo,
                           QStringLiteral("¿Ha realizado modificaciones, desea guardar los cambios?"), true,
                           this)) {
        if (CmdAceptar_Click()) return;
    }
    cerrando_ = true;
    QDialog::reject();
}

// Runs the dialog modally and reports Accepted only when a property was stored, whatever exec
// returned.
int abrirFrmDetPred(Sesion& s, const DeclaracionPredio& decl, const QVariantList& filaActual, QWidget* padre,
                    QWidget* MkePeriodoDeclaracion) {
    FrmDetPred d(s, decl, filaActual, padre, MkePeriodoDeclaracion);
    d.exec();
    return d.guardado() ? QDialog::Accepted : QDialog::Rejected;
}

} // namespace kvt
