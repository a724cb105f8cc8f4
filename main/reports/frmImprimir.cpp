/*
 * Builds the two dialogs used to print a declaration. frmImprimir lists the registered (CAB) or
 * sent (HCAB) declarations of the session's form. Moving through the list copies the row's keys
 * into the session. Preliminar, Imprimir and Guardar PDF each copy the whole row into the session,
 * register a new report file and generate it; the dialog then hands it to a preview, a full print
 * or a PDF. Preliminar first opens frmImpxPag, which checks a page range with RevisarRangoPaginas
 * and writes it to the session before previewing or saving. The dialogs share state only through
 * the Sesion they get, and their final steps go through replaceable function members.
 */
#include "frmImprimir.h"

#include "Ayuda.h"
#include "Comunes.h"
#include "Entrada.h"
#include "Numeros.h"
#include "ReporteDeclaracion.h"
#include "Reportes.h"
#include "frmPreview.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <cmath>

namespace kvt {

namespace {

// Positions and sizes are laid out in twips, as the forms were drawn.
QRect tw(int x, int y, int ancho, int alto) {
    // Fifteen twips make one pixel here, with integer division: 2850 twips give 190 px and 5625
    // give 375.
    return QRect(x / 15, y / 15, ancho / 15, alto / 15);
}

const QString kPrimeraLinea = QStringLiteral("El reporte generado contiene ");
// The 18 blanks keep a gap in the first sentence; colocarTotal lays the total-pages box over it.
const QString kHueco = QString(18, u' ');

// Headings in the order the list query selects its columns, the last one being the document type
// key.
QStringList titulos() {
    return {QStringLiteral("Doc"),        QStringLiteral("Número"),     QStringLiteral("Razón Social"),
            QStringLiteral("Periodo"),    QStringLiteral("Formulario"), QStringLiteral("Norden"),
            QStringLiteral("Fec. envio"), QStringLiteral("Número de control"), QStringLiteral("Corr"),
            QStringLiteral("Estado"),     QStringLiteral("Rectifica"),  QStringLiteral("tip_doc_d")};
}

// The number a page box holds, as a whole page.
int pagina(const QString& texto) {
    // Rounded to the nearest whole page: "2.6" gives 3 and "0.4" gives 0.
    return int(std::lround(Val(texto)));
}

} // namespace

// The DOC column is 12 characters from position 32 of the PARAM 044 row whose trimmed ARGUMENTO,
// read as a number, equals the declaration's document type; rows whose argument is "-" never
// match.
ConsultaDeclaraciones ConsultaImprimir(Sesion& s, bool enviada) {
    ConsultaDeclaraciones c;
    // Both lists come in the columns of the grid; a registered declaration has no sending data.
    c.sql = QStringLiteral("SELECT substr(C.FUNCION, 32, 12) AS DOC, A.DOC_ID_D, B.NOMBRE, A.PERIODO AS PERIODO, "
                           "A.FORMULARIO, ") +
            (enviada ? QStringLiteral("A.NORDEN, A.FEC_ENV, A.CONTROL, A.CORREL, ")
                     : QStringLiteral("NULL AS NORDEN, NULL AS FEC_ENV, NULL AS CONTROL, NULL AS CORREL, ")) +
            QStringLiteral("A.ESTADO, A.RECTIFICA, A.TIP_DOC_D FROM %1 AS A, CONT AS B, PARAM AS C"
                           " WHERE A.TIP_DOC_D = B.TIP_DOC_D AND A.DOC_ID_D = B.DOC_ID_D AND A.FORMULARIO = ?"
                           " AND C.NUMERO = '044' AND trim(C.ARGUMENTO) <> '-'"
                           " AND CAST(trim(C.ARGUMENTO) AS INTEGER) = A.TIP_DOC_D")
                .arg(enviada ? QLatin1String("HCAB") : QLatin1String("CAB"));
    // The placeholders follow the order of the "?" marks: the form number first, then the user
    // only when that filter is appended.
    c.valores << s.NumeroFormulario;
    // Users of any type but "0" see only the contributors recorded under their own user.
    if (TipoUsuario(s) != QLatin1String("0")) {
        c.sql += QStringLiteral(" AND ") + mismoUsuario(QStringLiteral("B.USUARIO"));
        c.valores << s.UsuarioSistema;
    }
    // The sent list shows only sendings with ESTADO 1.
    if (enviada) c.sql += QStringLiteral(" AND A.ESTADO = 1");
    c.sql += QStringLiteral(" ORDER BY A.DOC_ID_D ASC, A.PERIODO DESC");
    // A declaration sent more than once lists its sendings in their order.
    if (enviada) c.sql += QStringLiteral(", A.CORREL");
    return c;
}

QString RevisarRangoPaginas(const QString& desde, const QString& hasta, int totalPaginas) {
    // The checks run in a fixed order and only the first failure is told: empty start, start below
    // 1, start past the total, empty end, end before start. Example: "3" to "2.4" ends as 3 to 2,
    // so the last message is returned.
    if (desde.trimmed().isEmpty()) return QStringLiteral("Ingrese página de inicio.");
    // Checked on the whole pages that will be used, so that "0.4" is not taken for page 1.
    const int d = pagina(desde);
    if (d <= 0) return QStringLiteral("Página inicial debe ser a partir de 1.");
    if (d > totalPaginas) return QStringLiteral("Página inicial no debe ser mayor a total de páginas del reporte.");
    if (hasta.trimmed().isEmpty()) return QStringLiteral("Ingrese página de Fin.");
    if (pagina(hasta) < d) return QStringLiteral("Página final no debe ser menor a la página inicial.");
    return {};
}

void ElegirDeclaracion(Sesion& s, const QVector<QVariant>& fila) {
    // A row shorter than a column index yields "" for that column instead of reading past its end.
    auto texto = [&fila](int c) { return c < fila.size() ? fila[c].toString() : QString(); };
    // The type comes as text and is rounded: " 6 " becomes 6.
    s.TipoDocActual = int(std::lround(Val(texto(ciTipDoc).trimmed())));
    s.NumDocActual = texto(ciNumero).trimmed();
    s.NombreActual = texto(ciNombre).trimmed();
    s.EjercicioActual = texto(ciPeriodo);
    s.CorrelEnviada = texto(ciCorrel);
    s.NumeroOrden = texto(ciNorden);
    s.NumeroControl = texto(ciControl);
}

bool PrepararReporteDeclaracion(Sesion& s, QWidget* padre) {
    ErrorMotor e;
    // The same ErrorMotor is passed to RegistrarReporte, which sets or clears it, so after
    // registration it tells only that call's outcome.
    const CasillasReporte casillas = CargarCasillas(s, &e);
    s.ModoAccion = 2;
    s.CodigoReporte = kReporteDeclaracion;
    const QString archivo = RegistrarReporte(s, kReporteDeclaracion, s.TipoDocActual, s.NumDocActual.trimmed(), &e);
    if (archivo.isEmpty()) {
        // Without a registered name there is no file to write, preview or print.
        s.msg().error(QStringLiteral("Error"), textoErrorMotor(e), padre);
        return false;
    }
    // The session gets the new name only after registration succeeded, and GeneraReporte writes to
    // that name.
    s.ArchivoReporte = archivo;
    // Its failures are told by the generator; the action goes on with what was written.
    GeneraReporte(s, casillas);
    return true;
}

// ---- frmImpxPag ----------------------------------------------------------------------------------

frmImpxPag::frmImpxPag(Sesion& s, const QString& archivo, int totalPaginas, QWidget* padre)
    : QDialog(padre), s_(s), archivo_(archivo), total_(totalPaginas) {
    setObjectName(QStringLiteral("frmImpxPag"));
    // Only a title bar is asked for, with no close button; the dialog closes through Cancelar or
    // Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Impresión de %1 páginas").arg(totalPaginas));
    setFixedSize(5625 / 15, 2850 / 15);

    QFont negrita = font();
    negrita.setBold(true);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(tw(120, 120, 5355, 1215));
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setFont(negrita);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A zero margin makes the text start at the viewport's corner, which colocarTotal takes as the
    // origin for the total box.
    Text1->document()->setDocumentMargin(0);
    QPalette gris = Text1->palette();
    // The base is painted in the window colour, so the read-only text and the total box read as
    // labels.
    gris.setColor(QPalette::Base, palette().color(QPalette::Window));
    Text1->setPalette(gris);
    Text1->setPlainText(kPrimeraLinea + kHueco + QStringLiteral("páginas. \r\n\r\n") +
                        QStringLiteral("Si su consulta contiene más de 10 páginas puede\r\n"
                                       "ocasionar la caida del programa debido a la saturación de \r\n"
                                       "la memoria de la computadora.\r\n"
                                       "Se recomienda imprimir en rangos no mayores a 10 páginas.\r\n"));

    txtTotPaginas = new QLineEdit(QString::number(totalPaginas), this);
    txtTotPaginas->setObjectName(QStringLiteral("txtTotPaginas"));
    txtTotPaginas->setGeometry(tw(2760, 120, 735, 255));
    txtTotPaginas->setAlignment(Qt::AlignCenter);
    txtTotPaginas->setFont(negrita);
    txtTotPaginas->setFrame(false);
    txtTotPaginas->setReadOnly(true);
    txtTotPaginas->setFocusPolicy(Qt::NoFocus);
    txtTotPaginas->setPalette(gris);

    Frame1 = new QGroupBox(QStringLiteral("Imprimir"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(tw(180, 1440, 5235, 795));
    Label2 = new QLabel(QStringLiteral("&Desde :"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(tw(180, 300, 700, 315));
    txtPagDesde = new QLineEdit(QStringLiteral("1"), Frame1);
    txtPagDesde->setObjectName(QStringLiteral("txtPagDesde"));
    txtPagDesde->setGeometry(tw(900, 300, 615, 315));
    Label1 = new QLabel(QStringLiteral("&Hasta :"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(tw(1980, 300, 660, 315));
    // The whole report is proposed, so a short one previews with one click.
    txtPagHasta = new QLineEdit(QString::number(totalPaginas), Frame1);
    txtPagHasta->setObjectName(QStringLiteral("txtPagHasta"));
    txtPagHasta->setGeometry(tw(2640, 300, 615, 315));
    Label2->setBuddy(txtPagDesde);
    Label1->setBuddy(txtPagHasta);
    for (QLineEdit* campo : {txtPagDesde, txtPagHasta}) {
        // Nine digits at most keep a page number within int: 999999999 fits where ten nines would
        // not.
        campo->setMaxLength(9);
        // The filter turns Enter into a move to the next field and refuses most keys that are not
        // digits.
        campo->installEventFilter(this);
    }

    const char* textos[3] = {"&Preliminar", "&Cancelar", "&Guardar PDF"};
    // Guardar PDF sits leftmost, Preliminar in the middle and Cancelar on the right; the tab order
    // below is set apart from this.
    const int x[3] = {2750, 4100, 1400};
    for (int i = 0; i < 3; ++i) {
        cmdAccion[i] = new QPushButton(QString::fromUtf8(textos[i]), this);
        cmdAccion[i]->setObjectName(QStringLiteral("cmdAccion%1").arg(i));
        cmdAccion[i]->setGeometry(tw(x[i], 2400, 1305, 375));
    }
    cmdAccion[0]->setDefault(true);
    connect(cmdAccion[0], &QPushButton::clicked, this, &frmImpxPag::preliminar);
    connect(cmdAccion[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAccion[2], &QPushButton::clicked, this, &frmImpxPag::guardarPdf);
    // With autoDefault off, focusing Guardar PDF does not make it the default button, so Enter
    // still previews.
    cmdAccion[2]->setAutoDefault(false);
    setTabOrder(txtPagDesde, txtPagHasta);
    setTabOrder(txtPagHasta, cmdAccion[0]);
    setTabOrder(cmdAccion[0], cmdAccion[1]);
    setTabOrder(cmdAccion[1], cmdAccion[2]);

    // A replaceable hook: preliminar calls it with the report file only after the range was
    // accepted, and does nothing while it is empty.
    mostrar = [this](const QString& archivo) { MuestraReporte(s_, archivo, QStringLiteral("Vprevia"), this); };
    // Where the bold message is wider or taller than the space drawn for it, the dialog grows so
    // that every line shows whole.
    const QFontMetrics fm(negrita);
    int ancho = 0;
    // Each line's pixel width plus 8; the height needed is six line spacings plus 6 px for the
    // message's six lines.
    for (const QString& linea : Text1->toPlainText().split(u'\n'))
        ancho = qMax(ancho, fm.horizontalAdvance(linea) + 8);
    const int dx = qMax(0, ancho - Text1->width());
    const int dy = qMax(0, fm.lineSpacing() * 6 + 6 - Text1->height());
    if (dx || dy) {
        Text1->resize(Text1->width() + dx, Text1->height() + dy);
        // The frame moves down by dy and widens by dx, and the buttons shift by both.
        Frame1->setGeometry(Frame1->geometry().adjusted(0, dy, dx, dy));
        for (QPushButton* b : cmdAccion)
            b->move(b->pos() + QPoint(dx, dy));
        setFixedSize(width() + dx, height() + dy);
    }
    if (const QScreen* pantalla = padre ? padre->screen() : QApplication::primaryScreen())
        move(pantalla->availableGeometry().topLeft() + QPoint(2040 / 15, 1665 / 15));
    colocarTotal();
}

void frmImpxPag::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Repeated at show time, so the box follows the text's geometry and font as they are when the
    // dialog appears.
    colocarTotal();
    txtPagDesde->setFocus();
    txtPagDesde->selectAll();
}

bool frmImpxPag::eventFilter(QObject* o, QEvent* e) {
    // The page boxes: Enter moves on, and only digits, "." and blanks are typed.
    if ((o == txtPagDesde || o == txtPagHasta) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            EnterComoTab(static_cast<QWidget*>(o));
            return true;
        }
        const QString texto = k->text();
        // Keys with no printable text, such as arrows, Backspace or Delete, pass. Only ASCII
        // digits, "." and a blank are let through, so a letter or a digit from another script is
        // dropped.
        if (!texto.isEmpty() && texto.at(0).isPrint() && !(texto.at(0).isDigit() && texto.at(0).unicode() < 128) &&
            texto != QLatin1String(".") && texto != QLatin1String(" "))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

void frmImpxPag::colocarTotal() {
    // The page count sits in the gap left for it in the first sentence, whatever the font.
    const QFontMetrics fm(Text1->font());
    // The box starts at the width of the opening words and is as wide as the gap, but never under
    // 20 px.
    const int inicio = fm.horizontalAdvance(kPrimeraLinea);
    const int hueco = fm.horizontalAdvance(kHueco);
    // Text1's position in the dialog plus its viewport's offset gives where the text starts in
    // dialog coordinates, the coordinates of txtTotPaginas.
    const QPoint origen = Text1->geometry().topLeft() + Text1->viewport()->geometry().topLeft();
    txtTotPaginas->setGeometry(origen.x() + inicio, origen.y(), qMax(hueco, 20), fm.height() + 2);
}

bool frmImpxPag::aceptarRango() {
    const QString mensaje = RevisarRangoPaginas(txtPagDesde->text(), txtPagHasta->text(), total_);
    if (!mensaje.isEmpty()) {
        s_.msg().error(windowTitle(), mensaje, this);
        return false;
    }
    // The session gets whole pages only after the check passed, so "2.6" is stored as 3.
    s_.PaginaDesde = pagina(txtPagDesde->text());
    s_.PaginaHasta = pagina(txtPagHasta->text());
    return true;
}

void frmImpxPag::preliminar() {
    if (aceptarRango() && mostrar) mostrar(archivo_);
}

void frmImpxPag::guardarPdf() {
    // The accepted range goes with the request, so the PDF holds only the chosen pages.
    if (aceptarRango()) GuardarReportePdf(s_, archivo_, {true, s_.PaginaDesde, s_.PaginaHasta}, this);
}

// ---- frmImprimir ---------------------------------------------------------------------------------

frmImprimir::frmImprimir(Sesion& s, BarradeEstadoKVT* barra, QWidget* principal)
    : QDialog(principal), s_(s), barra_(barra), enviada_(s.EsEnviada) {
    setObjectName(QStringLiteral("frmImprimir"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(enviada_ ? QStringLiteral("Imprimir") : QStringLiteral("Imprimir "));
    // One button wider than the form was drawn, for "Guardar PDF"; the list takes the room too.
    constexpr int kMas = 1560;
    // kMas adds 1560 twips, 104 px, to the drawn 8040-twip width; the frame and the list grow by
    // the same amount.
    setFixedSize((8040 + kMas) / 15, 3960 / 15);

    Frame1 = new QGroupBox(enviada_ ? QStringLiteral("Declaraciones Enviadas")
                                    : QStringLiteral("Declaraciones registradas"),
                           this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(tw(120, 120, 7815 + kMas, 3255));
    grdContrib = new QTableView(Frame1);
    grdContrib->setObjectName(QStringLiteral("grdContrib"));
    grdContrib->setGeometry(tw(120, 240, 7515 + kMas, 2865));
    grdContrib->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdContrib->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdContrib->setSelectionMode(QAbstractItemView::SingleSelection);
    grdContrib->setTabKeyNavigation(false);
    grdContrib->setWordWrap(false);
    grdContrib->verticalHeader()->setDefaultSectionSize(20);
    grdContrib->verticalHeader()->setFixedWidth(14);
    grdContrib->horizontalHeader()->setHighlightSections(false);
    grdContrib->setAccessibleName(Frame1->title());
    grdContrib->installEventFilter(this);

    Dta1 = new QLabel(this);
    Dta1->setObjectName(QStringLiteral("Dta1"));
    Dta1->setGeometry(tw(120, 3480, 2415, 345));
    Dta1->setFrameShape(QFrame::StyledPanel);
    Dta1->setFrameShadow(QFrame::Sunken);
    Dta1->setIndent(4);

    const char* textos[4] = {"&Preliminar", "&Imprimir", "&Salir", "&Guardar PDF"};
    // Salir moves right by kMas and Guardar PDF takes the place Salir had at 6600.
    const int x[4] = {3480, 5040, 6600 + kMas, 6600};
    for (int i = 0; i < 4; ++i) {
        CmdImprimir[i] = new QPushButton(QString::fromUtf8(textos[i]), this);
        CmdImprimir[i]->setObjectName(QStringLiteral("CmdImprimir%1").arg(i));
        CmdImprimir[i]->setGeometry(tw(x[i], 3480, 1305, 375));
        CmdImprimir[i]->setAutoDefault(false);
    }
    connect(CmdImprimir[0], &QPushButton::clicked, this, &frmImprimir::preliminar);
    connect(CmdImprimir[1], &QPushButton::clicked, this, &frmImprimir::imprimir);
    connect(CmdImprimir[2], &QPushButton::clicked, this, &frmImprimir::salir);
    connect(CmdImprimir[3], &QPushButton::clicked, this, &frmImprimir::guardarPdf);
    setTabOrder(grdContrib, CmdImprimir[0]);
    setTabOrder(CmdImprimir[0], CmdImprimir[1]);
    setTabOrder(CmdImprimir[1], CmdImprimir[3]);
    setTabOrder(CmdImprimir[3], CmdImprimir[2]);
    // The buttons are no default ones: Enter presses the one the user stands on; in the list it
    // previews the row.
    EntradaDialogo::dejarEnter(grdContrib);
    EntradaDialogo::aplicar(this, nullptr, grdContrib);

    modelo_ = new ModeloDeclaraciones(titulos(), this);
    modelo_->fijarColumnaFecha(ciFecEnv);
    grdContrib->setModel(modelo_);
    // Hidden: the sending data a registered declaration lacks, and the keys the user need not read.
    for (int c : {ciCorrel, ciEstado, ciRectifica, ciTipDoc})
        grdContrib->setColumnHidden(c, true);
    if (!enviada_)
        for (int c : {ciNorden, ciFecEnv, ciControl})
            grdContrib->setColumnHidden(c, true);
    // Every change of the current row, by key or mouse, updates the session and the status bar.
    connect(grdContrib->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) { alCambiarFila(actual.row()); });
    connect(grdContrib, &QTableView::doubleClicked, this, &frmImprimir::preliminar);

    // Default hooks: a modal range dialog, printing through MuestraReporte in mode "xx", and a PDF
    // of the whole report.
    mostrarRango = [](frmImpxPag& d) { d.exec(); };
    imprimirArchivo = [this](const QString& archivo) { MuestraReporte(s_, archivo, QStringLiteral("xx"), this); };
    guardarArchivoPdf = [this](const QString& archivo) { GuardarReportePdf(s_, archivo, {}, this); };

    fijarContextoAyuda(this, enviada_ ? 1013 : 1012);
    CentrarFormulario(principal, this);
    leer();
}

void frmImprimir::leer() {
    // The row current before reloading is restored, clamped to the new list: row 7 with five rows
    // gives row 4, and no row (-1) gives row 0.
    const int antes = filaActual();
    const ErrorMotor e = modelo_->cargar(s_, ConsultaImprimir(s_, enviada_));
    const int n = modelo_->rowCount();
    // An empty list is disabled; showEvent then puts the focus on Salir.
    grdContrib->setEnabled(n > 0);
    if (n > 0) {
        const int fila = qBound(0, antes, n - 1);
        grdContrib->setCurrentIndex(modelo_->index(fila, ciNumero));
        grdContrib->selectRow(fila);
        grdContrib->scrollTo(modelo_->index(fila, ciNumero));
        alCambiarFila(fila);
    } else {
        Dta1->setText(QStringLiteral("Sin declaraciones"));
    }
    ajustarColumnas();
    // A load error is told only after the list and its columns are laid out.
    if (e)
        s_.msg().error(QStringLiteral("Error"), textoErrorMotor(e), this);
}

void frmImprimir::ajustarColumnas() {
    // Each column as wide as its heading and its widest value; the name takes what is left.
    const QFontMetrics fm(grdContrib->font());
    const QFontMetrics fmCab(grdContrib->horizontalHeader()->font());
    int usado = 0;
    for (int c = 0; c < modelo_->columnCount(); ++c) {
        if (c == ciNombre || grdContrib->isColumnHidden(c)) continue;
        // Heading width plus 14 px, each cell's shown text plus 10 px, across every row loaded.
        int ancho = fmCab.horizontalAdvance(modelo_->headerData(c, Qt::Horizontal).toString()) + 14;
        for (int f = 0; f < modelo_->rowCount(); ++f)
            ancho = qMax(ancho, fm.horizontalAdvance(modelo_->index(f, c).data().toString()) + 10);
        grdContrib->setColumnWidth(c, ancho);
        usado += ancho;
    }
    const int libre = grdContrib->viewport()->width() - usado;
    // The name column gets what is left of the viewport, but never less than 12 widths of "M";
    // when wider it makes the list scroll.
    grdContrib->setColumnWidth(ciNombre, qMax(fm.horizontalAdvance(QLatin1Char('M')) * 12, libre));
}

int frmImprimir::filaActual() const {
    const int f = grdContrib->currentIndex().row();
    // -1 when there is no current index or it lies beyond the loaded rows.
    return f >= 0 && f < modelo_->rowCount() ? f : -1;
}

void frmImprimir::alCambiarFila(int fila) {
    if (fila < 0 || fila >= modelo_->rowCount()) return;
    Dta1->setText(QStringLiteral("Declaración %1 de %2").arg(fila + 1).arg(modelo_->rowCount()));
    // Only these four keys are set here; Correl, Norden and Control reach the session only when a
    // report is generated, through ElegirDeclaracion.
    s_.TipoDocActual = int(std::lround(Val(modelo_->valor(fila, ciTipDoc).toString().trimmed())));
    s_.NumDocActual = modelo_->valor(fila, ciNumero).toString().trimmed();
    s_.NombreActual = modelo_->valor(fila, ciNombre).toString().trimmed();
    s_.EjercicioActual = modelo_->valor(fila, ciPeriodo).toString();
    if (!barra_) return;
    // The status bar gets the text as the list shows it, while the session above gets the model's
    // values.
    barra_->setNumdoc(modelo_->index(fila, ciNumero).data().toString());
    barra_->setRazonsocial(modelo_->index(fila, ciNombre).data().toString());
    barra_->setPeriodo_ejercicio(modelo_->index(fila, ciPeriodo).data().toString());
    barra_->setFormulario(modelo_->index(fila, ciFormulario).data().toString());
}

bool frmImprimir::generar() {
    const int fila = filaActual();
    if (fila < 0) return false;
    QVector<QVariant> valores;
    // The whole row is copied in column order, hidden columns included, because ElegirDeclaracion
    // reads the type, correlative, order number and control from it.
    for (int c = 0; c < ciColumnas; ++c)
        valores << modelo_->valor(fila, c);
    ElegirDeclaracion(s_, valores);
    return PrepararReporteDeclaracion(s_, this);
}

void frmImprimir::preliminar() {
    if (modelo_->rowCount() == 0) return;
    // The row is remembered before the report is made, so it can be selected again after the list
    // is reloaded.
    const int recordada = filaActual();
    if (!generar()) return;
    // Set before the range dialog, so the preview, and printing from the preview window, keep to
    // PaginaDesde and PaginaHasta.
    s_.RangoActivo = true;
    {
        // The scope ends the range dialog before the list is read again.
        frmImpxPag rango(s_, s_.ArchivoReporte, s_.TotalPaginas, this);
        mostrarRango(rango);
    }
    if (recordada < 0) return;
    // Pending events left by the closed dialogs are handled before the list is reloaded.
    QCoreApplication::processEvents();
    leer();
    if (recordada < modelo_->rowCount()) {
        grdContrib->setCurrentIndex(modelo_->index(recordada, ciNumero));
        grdContrib->selectRow(recordada);
    }
}

void frmImprimir::imprimir() {
    if (modelo_->rowCount() == 0) return;
    if (!generar()) return;
    // "Imprimir" prints the whole report: a range the user chose for an earlier preview (or none
    // at all, when that was cancelled) is no choice about this report. The range stays in force for
    // the preview window's own printing.
    const bool rangoActivo = s_.RangoActivo;
    s_.RangoActivo = false;
    imprimirArchivo(s_.ArchivoReporte);
    s_.RangoActivo = rangoActivo;
}

void frmImprimir::guardarPdf() {
    if (modelo_->rowCount() == 0) return;
    if (!generar()) return;
    guardarArchivoPdf(s_.ArchivoReporte);
}

void frmImprimir::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ajustarColumnas();
    if (grdContrib->isEnabled()) {
        grdContrib->setFocus();
        alCambiarFila(filaActual());
    } else {
        CmdImprimir[2]->setFocus();
    }
}

bool frmImprimir::eventFilter(QObject* o, QEvent* e) {
    if (o == grdContrib && e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Enter in the list previews the current row, the same as a double click.
            preliminar();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmImprimir::salir() {
    // The rows are let go before the dialog closes, so that nothing of the list stays in memory.
    grdContrib->setModel(nullptr);
    modelo_->vaciar();
    done(QDialog::Rejected);
}

void frmImprimir::reject() {
    // Escape and closing the window go through salir too, so the rows are emptied on every way
    // out.
    salir();
}

} // namespace kvt
