/*
 * Turns the declaration form's control values into codes, list items and verdicts. It reads the
 * session's database for the lists, the declarants and the already-registered check, and writes
 * only to the TMPF4817DET working table. The DatosDeclaracion accessors cut codes from the left
 * end of whole list items, and ValidaContForm1 and the tab predicates build on those codes and on
 * ejercicioCompleto. The list builders lay out fixed-width items whose parts codigoPais,
 * nombrePais and LeerDeclarante read back by position, so an item's layout and its readers must
 * change together.
 */
#include "ReglasDeclaracion.h"

#include "Comunes.h"
#include "Documentos.h"
#include "Numeros.h"

#include <QSqlQuery>

namespace kvt {

using namespace textos582;

// An item starting " 1" gives 1 after trimming; an empty item, or one whose first two characters
// are not a number, gives -1, which ItemsDeclarantes and ValidaContForm1 take as nothing chosen.
int DatosDeclaracion::tipo() const {
    bool ok = false;
    const int t = tipDoc.left(2).trimmed().toInt(&ok);
    return ok ? t : -1;
}
QString DatosDeclaracion::numero() const {
    return numDoc.left(15).trimmed();
}
QString DatosDeclaracion::codTipDecl() const {
    return tipDecl.left(2);
}
QString DatosDeclaracion::codDomicilio() const {
    return domicilio.left(1);
}
QString DatosDeclaracion::codTipDocCy() const {
    return tipDocCy.left(2).trimmed();
}

// Only exactly four characters, all digits, pass: "____", "20_4" and "" fail. The year rules below
// that compare years as text call this first.
bool ejercicioCompleto(const QString& periodo) {
    if (periodo.size() != 4) return false;
    for (QChar c : periodo)
        if (!c.isDigit()) return false;
    return true;
}

// With hoy in 2024 the upper bound is built from 2023, so "2023" passes and "2024" fails; an
// incomplete year fails before any comparison.
bool ejercicioEnRango(const QString& periodo, const QDate& hoy) {
    // Four digits compare as text the way they compare as numbers.
    return ejercicioCompleto(periodo) && periodo >= u"2002" && periodo <= CerosIzquierda(hoy.year() - 1, 4);
}

bool ejercicioNoDom(const Sesion& s, const QString& periodo) {
    return ejercicioCompleto(periodo) && EsEjercicioNoDom(s, periodo);
}

// True when at least one CAB row matches the declarant's type and number, the year and the
// session's NumeroFormulario; the same key under another form number does not count.
bool DeclaracionRegistrada(Sesion& s, int tipo, const QString& numero, const QString& periodo) {
    return s.BaseDatos
        .consultar(QStringLiteral("SELECT 1 FROM CAB WHERE tip_doc_d = ? AND doc_id_d = ? AND periodo = ? "
                                  "AND Formulario = ?"),
                   {tipo, numero, periodo, s.NumeroFormulario})
        .next();
}

QStringList ItemsTipoDocDeclarante(Sesion& s, const QString& periodo) {
    // An empty or incomplete year is not antiguo, so the opening list equals the list for 2005 on;
    // only a complete year below "2005", compared as text, passes false as the last argument.
    const bool antiguo = ejercicioCompleto(periodo) && periodo < u"2005";
    return ItemsComboTipoDoc(s, Programa::Rw4817, doc044::kBanderaDeclarante, false, !antiguo);
}

QStringList ItemsTipoDocConyuge(Sesion& s) {
    return ItemsComboTipoDoc(s, Programa::Rw4817, doc044::kBanderaConyuge, false, true);
}

namespace {
// Example: numero "12345678" and nombre "ANA" give "12345678", 11 blanks, "ANA", 10 blanks. For
// numbers of 4 or more characters, position 15, where LeerDeclarante reads a company's name, falls
// inside the 11 blanks.
QString itemDeclarante(const QString& numero, const QString& nombre) {
    return numero.left(15).trimmed() + QString(11, u' ') + nombre + QString(10, u' ');
}
} // namespace

QStringList ItemsDeclarantes(Sesion& s, int tipo) {
    QStringList items;
    // A negative type (nothing chosen) returns an empty list without querying.
    if (tipo < 0) return items;
    const ConsultaSql c = ConsultaDeclarantes(s, QString::number(tipo));
    QSqlQuery q = s.BaseDatos.consultar(c.sql, c.valores);
    // Column 1 of ConsultaDeclarantes' rows is taken as the number and column 3 as the name.
    while (q.next())
        items << itemDeclarante(q.value(1).toString(), q.value(3).toString());
    return items;
}

QString ItemDeclarante(Sesion& s, int tipo, const QString& numero) {
    const QVariant nombre = s.BaseDatos.valor(
        QStringLiteral("SELECT Nombre FROM CONT WHERE Tip_doc_d = ? AND Doc_id_d = ?"), {tipo, numero.trimmed()});
    return itemDeclarante(numero, nombre.toString());
}

QStringList ItemsListaCodigo(Sesion& s, const QString& numero, int ancho) {
    QStringList items;
    QSqlQuery q = s.BaseDatos.consultar(
        QStringLiteral("SELECT Argumento, Funcion FROM PARAM WHERE Numero = ?"), {numero});
    // Rows come in the database's order, since the query has no ORDER BY.
    while (q.next())
        items << q.value(0).toString() + QString(3, u' ') + q.value(1).toString().left(ancho);
    return items;
}

QStringList ItemsListaParamFiltro(Sesion& s, const QStringList& numeros, bool enNumeros,
                                  const QStringList& codigos, bool enCodigos) {
    // Builds one placeholder per value (three values give "?,?,?"), so the values are bound as
    // parameters, not pasted into the SQL.
    auto lista = [](const QStringList& valores) {
        QStringList marcas;
        for (qsizetype i = 0; i < valores.size(); ++i)
            marcas << QStringLiteral("?");
        return marcas.join(u',');
    };
    // Example: numeros {"920","047"} with enNumeros true and no codigos give "... WHERE Numero
    // IN(?,?) " bound to "920" and "047". With both lists empty, no WHERE is added and every PARAM
    // row comes back. Values are appended in their placeholders' order, numbers before codes.
    QString sql = QStringLiteral("SELECT Argumento, Funcion FROM PARAM ");
    QVariantList valores;
    if (!numeros.isEmpty() || !codigos.isEmpty()) sql += QStringLiteral("WHERE ");
    if (!numeros.isEmpty()) {
        sql += QStringLiteral("Numero ") + QString::fromLatin1(enNumeros ? "IN(" : "NOT IN(") +
               lista(numeros) + QStringLiteral(") ");
        for (const QString& n : numeros)
            valores << n;
    }
    if (!numeros.isEmpty() && !codigos.isEmpty()) sql += QStringLiteral("AND ");
    if (!codigos.isEmpty()) {
        sql += QStringLiteral("Argumento ") + QString::fromLatin1(enCodigos ? "IN(" : "NOT IN(") +
               lista(codigos) + QStringLiteral(") ");
        for (const QString& c : codigos)
            valores << c;
    }
    QStringList items;
    QSqlQuery q = s.BaseDatos.consultar(sql, valores);
    while (q.next())
        items << q.value(0).toString() + QString(3, u' ') + q.value(1).toString().left(60);
    return items;
}

QStringList ItemsPaises(Sesion& s) {
    const Componente c;
    QStringList items;
    QSqlQuery q = s.BaseDatos.consultar(QStringLiteral(
        "SELECT Argumento, substr(Funcion, 1, 40) FROM PARAM WHERE Numero = '976' ORDER BY 2"));
    while (q.next()) {
        const QString nombre = q.value(1).toString();
        items << c.RellenaTexto(q.value(0).toString(), 12) + QString(5, u' ') +
                     (nombre.left(15).trimmed().isEmpty() ? QString() : nombre);
    }
    return items;
}

// Reads back an ItemsPaises item: for code "9589" padded to 12 and followed by 5 blanks, left(4)
// gives "9589", and mid(4) trimmed drops the padding to leave the name.
QString codigoPais(const QString& item) {
    return item.left(4).trimmed();
}
QString nombrePais(const QString& item) {
    return item.mid(4).trimmed();
}

Declarante LeerDeclarante(Sesion& s, int tipo, const QString& itemNumero) {
    Declarante d;
    // One row per declarant, whoever registered him: an administrator chooses among every user's
    // declarants and must see (and store) their names too.
    QSqlQuery q = s.BaseDatos.consultar(
        QStringLiteral("SELECT Tipo_ingreso, Apellido_p, Apellido_m, Nombre_1 FROM CONT "
                       "WHERE Tip_doc_d = ? AND Doc_id_d = ?"),
        {tipo, itemNumero.left(15).trimmed()});
    // No row leaves encontrado false and every name field empty.
    if (!q.next()) return d;
    d.encontrado = true;
    // A Null Tipo_ingreso becomes an empty string, which empresa() treats as a natural person.
    d.tipoIngreso = q.value(0).isNull() ? QString() : q.value(0).toString();
    if (d.empresa()) {
        // A company's name is taken from the list item, not from CONT: up to 50 characters from
        // index 15, trimmed.
        d.nombre = itemNumero.mid(15, 50).trimmed();
    } else {
        d.apePat = q.value(1).toString().trimmed();
        d.apeMat = q.value(2).toString().trimmed();
        d.nombre = q.value(3).toString().trimmed();
    }
    return d;
}

QString nombreEstado(const Declarante& d) {
    if (d.empresa()) return d.nombre;
    // Example: "PEREZ", "DIAZ", "ANA" give "PEREZ DIAZ, ANA"; an empty second surname leaves two
    // blanks.
    return d.apePat + u' ' + d.apeMat + QStringLiteral(", ") + d.nombre;
}

bool conyugeHabilitado(const QString& codTipDecl) {
    return codTipDecl == u"02" || codTipDecl == u"03";
}
bool representanteForzado(const QString& codTipDecl) {
    return codTipDecl == u"05";
}

bool noDomHabilitado(const Sesion& s, const QString& periodo, const QString& codDomicilio) {
    return ejercicioNoDom(s, periodo) && codDomicilio.startsWith(u'2');
}

bool columnaPropietarioVisible(bool representante, const QString& codTipDecl) {
    return representante && codTipDecl != u"05";
}

// The checks run in order and the first failure is returned; every failure points at tab 0.
std::optional<Falla> VerificarCambioPestana(const DatosDeclaracion& d) {
    if (d.numero().isEmpty()) return Falla{0, kIngreseNumero, QStringLiteral("MkePeriodo")};
    if (!ejercicioCompleto(d.periodo)) return Falla{0, kEjercicioInvalido, QStringLiteral("MkePeriodo")};
    if (d.tipDecl.isEmpty()) return Falla{0, kSeleccioneTipDecl, QStringLiteral("CmbTipDecl")};
    if (d.domicilio.isEmpty()) return Falla{0, kSeleccioneDomicilio, QStringLiteral("CmbDomicilio")};
    return std::nullopt;
}

// modo 0 is a new declaration. Only then are the document type, number, typed year and year of at
// least 2002 checked, and the registered-key query runs only when claveNueva is also set.
// Declarant type, domicile and the year range are checked in every mode. An incomplete year fails
// the range check with an empty message. Spouse checks run only for types 02 and 03 and report on
// tab 2.
std::optional<Falla> ValidaContForm1(Sesion& s, const Componente& c, const DatosDeclaracion& d, int modo) {
    const bool nueva = modo == 0;
    const QString periodo = QStringLiteral("MkePeriodo");
    if (nueva && d.tipo() < 0)
        return Falla{0, QStringLiteral("Debe seleccionar tipo de documento."), QStringLiteral("cmbTipDoc")};
    if (nueva && d.numero().isEmpty())
        return Falla{0, QStringLiteral("Debe ingresar el número de documeto."), QStringLiteral("cmbNumDoc")};
    if (nueva && d.periodo == u"____")
        return Falla{0, QStringLiteral("Debe ingresar el ejercicio."), periodo};
    if (nueva && Val(d.periodo) < 2002) return Falla{0, kEjercicioInvalido, periodo};
    if (d.tipDecl.isEmpty()) return Falla{0, kSeleccioneTipDecl, QStringLiteral("CmbTipDecl")};
    if (d.domicilio.isEmpty()) return Falla{0, kSeleccioneDomicilio, QStringLiteral("CmbDomicilio")};
    if (nueva && d.claveNueva && DeclaracionRegistrada(s, d.tipo(), d.numero(), d.periodo))
        return Falla{0, kYaRegistrada, periodo};
    if (!ejercicioEnRango(d.periodo, s.hoy()))
        return Falla{0, ejercicioCompleto(d.periodo) ? kEjercicioInvalido : QString(), periodo};
    if (!conyugeHabilitado(d.codTipDecl())) return std::nullopt;
    const QString numCy = QStringLiteral("TxtNumDocCy");
    // A DNI/LE number must be exactly 8 characters as typed, blanks included. An empty RUC (type
    // 06) passes; a non-empty one must satisfy both ValidaRuc and ValidaNumeroDocumento.
    if (d.codTipDocCy() == u"01" && d.numDocCy.size() != 8)
        return Falla{2, QStringLiteral("El DNI o LE debe ser de 8 digitos."), numCy};
    if (d.codTipDocCy() == u"06" && !d.numDocCy.trimmed().isEmpty() &&
        (!c.ValidaRuc(d.numDocCy.trimmed()) ||
         !ValidaNumeroDocumento(s, c, Programa::Rw4817, QStringLiteral("06"), d.numDocCy)))
        return Falla{2, QStringLiteral("El RUC no es Válido."), numCy};
    return std::nullopt;
}

int largoNumeroConyugeAlEscribir(const QString& itemTipo) {
    // Example: an item starting "00" gives 12. Otherwise the two characters at index 67 are read:
    // " 8" gives 8, and blanks give 0, which falls back to 8.
    if (itemTipo.left(2) == u"00") return 12;
    const int largo = itemTipo.mid(67, 2).trimmed().toInt();
    return largo == 0 ? 8 : largo;
}

bool rucConyugeRechazado(const Componente& c, const QString& codTipo, const QString& numero) {
    // Only an 11-character number is judged, so a RUC still being typed is not rejected yet.
    return codTipo == u"06" && numero.size() == 11 && !c.ValidaRuc(numero.trimmed());
}

EdadConyuge edadConyuge(const Componente& c, const QString& fecha, const QDate& hoy) {
    // A negative age from CalculaEdad is taken as an unusable date; 16 is the first valid age, so
    // 15 gives Menor.
    const int edad = c.CalculaEdad(fecha, hoy);
    if (edad < 0) return EdadConyuge::FechaInvalida;
    return edad >= 16 ? EdadConyuge::Valida : EdadConyuge::Menor;
}

QString sentenciaGrillaPredios() {
    // The property dialog and the delete read columns by index: CORREL_PRED is at index 21
    // (kColCorrelPred) and IND_PER_REPR at 26 (kColIndPerRepr). Adding or moving a column shifts
    // those constants.
    return QStringLiteral("SELECT TIPO_PREDIO, COD_PAIS, COD_UBIGEO, TIP_ZONA, DES_ZONA, "
                          "TIP_VIA, DES_VIA, NUMERO, KILOMETRO, MANZANA, INTERIOR, "
                          "DEPARTAMENTO, LOTE, REFERENCIA, ANHO_ADQ, FORMA_ADQ, "
                          "PORC_PART, USO_PREDIO, MTO_VALOR_SOL, TIPO_CAMBIO, "
                          "MTO_VALOR_DOL, CORREL_PRED, DES_FORMA_ADQ, DES_USO_PREDIO, "
                          "IND_USO_PRED, NUM_METROS_PRED, IND_PER_REPR "
                          "FROM TMPF4817DET ORDER BY CORREL_PRED");
}

ErrorMotor VaciarTablaTrabajo(Sesion& s) {
    return EjecutarSQL(s, QStringLiteral("DELETE FROM TMPF4817DET"));
}

ErrorMotor EliminarPredio(Sesion& s, int correlPred) {
    // The remaining rows are not renumbered, so CORREL_PRED values can have gaps after a delete.
    return EjecutarSQL(s, QStringLiteral("DELETE FROM TMPF4817DET WHERE CORREL_PRED = ?"), {correlPred});
}

QString textoRegistros(int cuenta) {
    // Example: 3 gives "   Registros      3".
    return QStringLiteral("   Registros      ") + QString::number(cuenta);
}

} // namespace kvt
