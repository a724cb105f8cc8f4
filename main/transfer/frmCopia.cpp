/*
 * Builds the copy dialog and drives it. Choosing a document type refills the declarant list, and
 * choosing a declarant fills the read-only name and the status bar. Each year field is checked
 * once its four digits are typed. Copiar runs validarCopia, asks before overwriting an occupied
 * target year and then calls CopiarDeclaracion. pedido() reads the controls afresh on each call,
 * so every check sees what is on screen.
 */
#include "frmCopia.h"

#include "Ayuda.h"
#include "Comunes.h"
#include "Documentos.h"
#include "Entrada.h"
#include "ReglasDeclaracion.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace kvt {

namespace {

// Twips per pixel: anchoNumDoc divides a width given in twips by it, so 1400 twips become 93
// pixels.
constexpr int kTwip = 15;

// A four-digit year field whose mask shows "_" for each digit not yet typed; the change handlers
// and validarCopia use that to tell an incomplete year. Its width fits five "X" plus 16 pixels of
// frame.
QLineEdit* ejercicio(const char* nombre) {
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(nombre));
    e->setInputMask(QStringLiteral("9999;_"));
    EmpezarMascaraAlInicio(e);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("XXXXX")) + 16);
    return e;
}

// The declarants of the type the user may see: number, 11 blanks, name, 10 blanks.
QStringList itemsDeclarantes(Sesion& s, int tipo) {
    QStringList items;
    if (tipo < 0) return items;
    const ConsultaSql c = ConsultaDeclarantes(s, QString::number(tipo));
    QSqlQuery q = s.BaseDatos.consultar(c.sql, c.valores);
    // Column 1 is the number, cut to 15 characters and trimmed, and column 3 is the name: RUC
    // 20100000001 of ALFA SAC becomes "20100000001", 11 blanks, "ALFA SAC", 10 blanks.
    while (q.next())
        items << q.value(1).toString().left(15).trimmed() + QString(11, u' ') + q.value(3).toString() +
                     QString(10, u' ');
    return items;
}

} // namespace

frmCopia::frmCopia(Sesion& s, const Componente& componente, BarradeEstadoKVT* barra, QWidget* principal)
    : QDialog(principal), s_(s), c_(componente), barra_(barra) {
    setObjectName(QStringLiteral("frmCopia"));
    setWindowTitle(textosCopia::kTitulo);

    Frame1 = new QGroupBox(QStringLiteral("Copiar Declaración Jurada de Vavizor"));
    cmbTipDoc = new QComboBox;
    cmbTipDoc->setObjectName(QStringLiteral("cmbTipDoc"));
    cmbTipDoc->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cmbTipDoc->setMinimumContentsLength(14);
    MostrarSoloInicio(cmbTipDoc, kVisiblesTipoDoc);
    cmbNumDoc = new QComboBox;
    cmbNumDoc->setObjectName(QStringLiteral("cmbNumDoc"));
    cmbNumDoc->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    TxtRazon = new QLineEdit;
    TxtRazon->setObjectName(QStringLiteral("TxtRazon"));
    TxtRazon->setReadOnly(true);
    TxtRazon->setMaxLength(40);
    TxtRazon->setMinimumWidth(TxtRazon->fontMetrics().horizontalAdvance(QString(32, u'X')));
    MkePeriodoDel = ejercicio("MkePeriodoDel");
    MkePeriodoAl = ejercicio("MkePeriodoAl");

    auto* g = new QGridLayout(Frame1);
    g->addWidget(etiquetaCampo(QStringLiteral("Tipo de Documento :"), cmbTipDoc), 0, 0);
    g->addWidget(cmbTipDoc, 0, 1, Qt::AlignLeft);
    g->addWidget(etiquetaCampo(QStringLiteral("Número de Documento :"), cmbNumDoc), 1, 0);
    g->addWidget(cmbNumDoc, 1, 1, Qt::AlignLeft);
    g->addWidget(etiquetaCampo(QStringLiteral("Nombres o Razon Social :"), TxtRazon), 2, 0);
    g->addWidget(TxtRazon, 2, 1);
    g->addWidget(etiquetaCampo(QStringLiteral("Del Ejercicio :"), MkePeriodoDel), 3, 0);
    g->addWidget(MkePeriodoDel, 3, 1, Qt::AlignLeft);
    g->addWidget(etiquetaCampo(QStringLiteral("Al Ejercicio :"), MkePeriodoAl), 4, 0);
    g->addWidget(MkePeriodoAl, 4, 1, Qt::AlignLeft);
    g->setColumnStretch(1, 1);

    CmdGrabar = new QPushButton(QStringLiteral("&Copiar"));
    CmdGrabar->setObjectName(QStringLiteral("CmdGrabar"));
    CmdCancelar = new QPushButton(QStringLiteral("&Salir"));
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    // With auto-default off, a focused button does not become the dialog's default, so Enter
    // pressed in a field neither starts a copy nor closes the dialog.
    for (QPushButton* b : {CmdGrabar, CmdCancelar})
        b->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdGrabar);
    botones->addWidget(CmdCancelar);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(Frame1);
    capa->addLayout(botones);

    QWidget* orden[] = {cmbTipDoc, cmbNumDoc, MkePeriodoDel, MkePeriodoAl, CmdGrabar, CmdCancelar};
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);
    TxtRazon->setFocusPolicy(Qt::NoFocus);

    for (QWidget* w : std::initializer_list<QWidget*>{cmbTipDoc, cmbNumDoc})
        EntradaCampo::aplicar(w, {true, false, Filtro::Ninguno}, c_);
    for (QLineEdit* e : {MkePeriodoDel, MkePeriodoAl})
        EntradaCampo::aplicar(e, {true, false, Filtro::Numero}, c_);

    // The index is -1 when the combo is cleared or emptied; in that case nothing is refilled or
    // read.
    connect(cmbTipDoc, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) tipoDocElegido();
    });
    connect(cmbNumDoc, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) numeroElegido();
    });
    connect(MkePeriodoDel, &QLineEdit::textChanged, this, [this] { periodoDelCambiado(); });
    connect(MkePeriodoAl, &QLineEdit::textChanged, this, [this] { periodoAlCambiado(); });
    connect(CmdGrabar, &QPushButton::clicked, this, [this] { copiar(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { reject(); });

    cargar(principal);
    // The business name is shown, not typed: read-only look, out of the Tab and Enter order.
    EntradaDialogo::aplicar(this);
}

void frmCopia::cargar(QWidget* principal) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    adjustSize();
    CentrarFormulario(principal, this);
    FijarAnchoLista(this, cmbTipDoc, 25);
    LlenarComboTipoDoc(s_, cmbTipDoc, Programa::Rw4817, doc044::kBanderaDeclarante, false);
    anchoNumDoc(1400);
    QApplication::restoreOverrideCursor();
    fijarContextoAyuda(this, 1021);
}

PedidoCopia frmCopia::pedido() const {
    // displayText keeps the mask's "_", so an untouched year reads "____", which validarCopia
    // answers with kIngreseOrigen or kIngreseDestino.
    return {cmbTipDoc->currentText(), cmbNumDoc->currentText(), MkePeriodoDel->displayText(),
            MkePeriodoAl->displayText()};
}

void frmCopia::anchoNumDoc(int twips) {
    // Never so narrow that the longest number of the type is cut.
    const int digitos =
        std::max({8, leerItemTipoDoc(cmbTipDoc->currentText()).longitud, int(pedido().numero().size())});
    const int minimo = cmbNumDoc->fontMetrics().horizontalAdvance(QString(digitos, u'9')) + 40;
    cmbNumDoc->setFixedWidth(std::max(twips / kTwip, minimo));
}

void frmCopia::tipoDocElegido() {
    const ItemTipoDoc tipo = leerItemTipoDoc(cmbTipDoc->currentText());
    // RUC keeps 1400 twips; any other type grows with its length, e.g. length 8 gives 8 × 80 + 580
    // = 1220 twips, 81 pixels, before the floor is applied.
    anchoNumDoc(tipo.tipo == 6 ? 1400 : tipo.longitud * 80 + 580);
    TxtRazon->clear();
    {
        // Without the blocker, addItems would select the first declarant and run numeroElegido,
        // filling the name and the status bar before the user chooses; setCurrentIndex(-1) then
        // leaves the list unchosen.
        const QSignalBlocker silencio(cmbNumDoc);
        cmbNumDoc->clear();
        cmbNumDoc->addItems(itemsDeclarantes(s_, tipo.tipo));
        cmbNumDoc->setCurrentIndex(-1);
    }
    AjustarAnchoLista(this, cmbNumDoc);
    // The index is always -1 here, so the status bar is cleared whenever one is attached; barra_
    // is a QPointer and reads as null once the bar is destroyed.
    if (cmbNumDoc->currentIndex() < 0 && barra_) {
        barra_->setNumdoc({});
        barra_->setRazonsocial({});
    }
}

void frmCopia::numeroElegido() {
    const PedidoCopia p = pedido();
    // The declarant's own row, whoever registered him: an administrator copies every user's
    // declarations and must see whose they are.
    const Declarante d = LeerDeclarante(s_, p.tipo(), p.itemNumero);
    // An unknown declarant leaves the name and the status bar as they were.
    if (!d.encontrado) return;
    // A company shows its name alone; a person shows the two surnames with two blanks between
    // them, a comma, then the names, e.g. "DIAZ  SOTO, ANA".
    TxtRazon->setText(d.empresa() ? d.nombre
                                  : d.apePat + QStringLiteral("  ") + d.apeMat + QStringLiteral(", ") + d.nombre);
    // An 11-digit number asks for 11 × 100 + 400 = 1500 twips, 100 pixels.
    anchoNumDoc(int(p.numero().size()) * 100 + 400);
    if (barra_) {
        barra_->setNumdoc(p.numero());
        barra_->setRazonsocial(TxtRazon->text());
    }
}

bool frmCopia::origenValido() {
    if (ValidaEjercicioOrigen(MkePeriodoDel->displayText()) != EstadoEjercicio::Invalido) return true;
    s_.msg().error(textosCopia::kTitulo, textosCopia::kOrigenInvalido, this);
    MkePeriodoDel->setFocus();
    return false;
}

bool frmCopia::destinoValido() {
    // The destination is judged against the session's date; e.g. 2026 is refused with
    // kDestinoMayor in the tests.
    if (ValidaEjercicioDestino(MkePeriodoAl->displayText(), s_.hoy()) != EstadoEjercicio::Invalido)
        return true;
    s_.msg().error(textosCopia::kTitulo, textosCopia::kDestinoMayor, this);
    MkePeriodoAl->setFocus();
    return false;
}

void frmCopia::periodoDelCambiado() {
    if (MkePeriodoDel->displayText().contains(u'_')) return;
    if (!origenValido()) QApplication::restoreOverrideCursor();
}

void frmCopia::periodoAlCambiado() {
    if (MkePeriodoAl->displayText().contains(u'_')) return;
    if (!destinoValido()) QApplication::restoreOverrideCursor();
}

void frmCopia::enfocar(CampoCopia campo) {
    switch (campo) {
    case CampoCopia::TipoDoc:
        cmbTipDoc->setFocus();
        break;
    case CampoCopia::NumDoc:
        cmbNumDoc->setFocus();
        break;
    case CampoCopia::PeriodoDel:
        MkePeriodoDel->setFocus();
        break;
    case CampoCopia::PeriodoAl:
        MkePeriodoAl->setFocus();
        break;
    // Failures not tied to a field, such as an origin year with no declaration or a year with no
    // exchange rate, leave the focus where it is.
    case CampoCopia::Ninguno:
        break;
    }
}

void frmCopia::copiar() {
    using namespace textosCopia;
    const PedidoCopia p = pedido();
    QString tipoCambio;
    // validarCopia names the first failing check and the field to focus. On success it fills
    // tipoCambio with the target year's rate as a number, e.g. a stored "3.500 " gives "3.5".
    if (const auto fallo = validarCopia(s_, p, &tipoCambio)) {
        s_.msg().error(kTitulo, fallo->mensaje, this);
        enfocar(fallo->campo);
        return;
    }
    // Leftover rows of the target year in any one table also count as occupied; answering No
    // leaves everything as it was.
    if (OcupaEjercicio(s_, p.tipo(), p.numero(), p.al) &&
        !s_.msg().preguntar(kTitulo, kSobreescribir, true, this))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool hecho = CopiarDeclaracion(s_, p.tipo(), p.numero(), p.del, p.al, tipoCambio, this);
    // The cursor is restored before any message; CopiarDeclaracion shows its own failure, so only
    // success is announced here.
    QApplication::restoreOverrideCursor();
    if (hecho) s_.msg().aviso(kTitulo, kTerminado, this);
}

} // namespace kvt
