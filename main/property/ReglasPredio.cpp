/*
 * Checks and stores one property of the open declaration. ValidaDetPred runs the checks in a fixed
 * order and returns the first failure, with the tab to bring forward and the control to focus.
 * GrabarPredio then numbers the property, builds its use flags and its row, and adds or updates
 * that row in TMPF4817DET. The session's ModoPredio is shared state: "1" makes both the duplicate
 * search and the numbering use decl.correlModificado, while any other value means a new property.
 * claveDireccion and DomRepetido build the same address key, one from the dialog's values and one
 * from the stored columns.
 */
#include "ReglasPredio.h"

#include "Comunes.h"
#include "Numeros.h"

#include <QSqlQuery>

namespace kvt {

namespace {

// Whitespace alone does not count, so "  " is empty here while a non-trimmed isEmpty() check would
// call it filled.
bool lleno(const QString& t) {
    return !t.trimmed().isEmpty();
}

// List items hold their code in the first n characters, padded with spaces: "01   URBANO" with n =
// 2 gives "01", and "9589             CASTELMAR" with n = 4 gives "9589".
QString codigo(const QString& item, int n) {
    return item.left(n).trimmed();
}

} // namespace

// An index missing from the map reads as an empty text, so a DatosPredio without some address
// fields behaves as if those fields were blank.
QString DatosPredio::valor(int indice) const {
    const auto it = TxtValor.find(indice);
    return it == TxtValor.end() ? QString() : it->second;
}
// Returns the whole item text, description included; callers cut the code with left(2) or
// codigo().
QString DatosPredio::zona() const {
    const auto it = cbocasilla.find(107);
    return it == cbocasilla.end() ? QString() : it->second;
}
QString DatosPredio::via() const {
    const auto it = cbocasilla.find(109);
    return it == cbocasilla.end() ? QString() : it->second;
}
// Only the first four characters, trimmed, are compared, so an empty or unselected country counts
// as foreign.
bool DatosPredio::esLocal() const {
    return codigo(cboPais, 4) == kPaisLocal;
}

// Truncates whatever Val returns, so "2010" gives 2010 and a fraction such as 100.75 would give
// 100.
int anhoNumerico(const QString& anho) {
    return static_cast<int>(Val(anho.trimmed()));
}

// Every part is trimmed first, so blanks count as empty. The cases are tried in order and the
// first match wins: number "12" with lot "3" gives the first message, and number "SN" with no
// reference reaches the last one.
QString DireccionValida(QString num, QString km, QString mz, QString interior, QString dep, QString lote,
                        QString refer) {
    num = num.trimmed();
    km = km.trimmed();
    mz = mz.trimmed();
    interior = interior.trimmed();
    dep = dep.trimmed();
    lote = lote.trimmed();
    refer = refer.trimmed();
    if (!num.isEmpty() && (!mz.isEmpty() || !lote.isEmpty()))
        return QStringLiteral("Debe ingresar solo el número o solo la manzana y el lote");
    if (!num.isEmpty() && !km.isEmpty()) return QStringLiteral("Son excluyentes el número y el kilómetro");
    if (mz.isEmpty() != lote.isEmpty()) return QStringLiteral("Debe ingresar la manzana y el lote");
    if ((!dep.isEmpty() || !interior.isEmpty()) && num.isEmpty() && km.isEmpty() &&
        (mz.isEmpty() || lote.isEmpty()))
        return QStringLiteral("Debe ingresar el número o la manzana y el lote ");
    // The comparison is exact and case-sensitive after trimming; the dialog turns a typed "s-n"
    // into "SN" before the value gets here.
    if (num == QLatin1String("SN") && refer.isEmpty())
        return QStringLiteral("La referencia es obligatoria si es que indicó SN en el número");
    return {};
}

namespace {

// Ownership counts only for a representative who declares third parties' properties.
bool cuentaPropiedad(const DeclaracionPredio& decl) {
    // Type "05" never counts, even with representaSi set, so both the address key and the
    // duplicate search drop the ownership flag for it.
    return decl.tipoDeclarante != QLatin1String("05") && decl.representaSi;
}

} // namespace

// The parts are joined with no separators, in the same order as the columns DomRepetido reads
// (ownership, ubigeo, zone type, road type, zone name, road name, number through lot), so a change
// here must be made there too. The reference (117) is not part of the key. Example: without
// ownership, ubigeo "150101", road type "01     AVENIDA", road name "LOS PINOS" and number "123"
// give "15010101LOS PINOS123".
QString claveDireccion(const DatosPredio& d, const DeclaracionPredio& decl) {
    QString clave;
    if (cuentaPropiedad(decl)) clave = d.propiedadRepresentante ? QStringLiteral("1") : QStringLiteral("0");
    clave += d.valor(106).trimmed() + d.zona().left(2) + d.via().left(2);
    for (int i : {108, 110, 111, 112, 113, 114, 115, 116})
        clave += d.valor(i).trimmed();
    return clave;
}

// Builds each stored row's key from the SELECTed columns and compares it with `cadena`, stopping
// at the first match. In modify mode the row being modified is left out, so a property never
// matches its own address.
bool DomRepetido(Sesion& s, const DeclaracionPredio& decl, const QString& cadena) {
    QString sql =
        QStringLiteral("SELECT ind_per_repr, cod_ubigeo, tip_zona, tip_via, des_zona, des_via, numero, "
                       "kilometro, manzana, interior, departamento, lote FROM TMPF4817DET");
    QVariantList valores;
    if (s.ModoPredio == QLatin1String("1")) {
        sql += QStringLiteral(" WHERE correl_pred <> ?");
        valores << decl.correlModificado;
    }
    QSqlQuery q = s.BaseDatos.consultar(sql, valores);
    const bool propiedad = cuentaPropiedad(decl);
    while (q.next()) {
        // Drops the stored ind_per_repr in the same case where claveDireccion leaves out its
        // ownership prefix, so the two keys always have the same shape.
        QString clave = propiedad ? q.value(0).toString() : QString();
        for (int c = 1; c <= 11; ++c)
            clave += q.value(c).toString();
        if (clave == cadena) return true;
    }
    return false;
}

// "_" marks a year position not typed yet, so "20__" gives no message. With an exercise of "2020",
// "2021" gives the first message and "1799" the second. The check against today's year is made
// only in ValidaDetPred.
QString avisoAnhoTecleado(const QString& anho, const QString& ejercicio) {
    if (anho.contains(u'_')) return {};
    if (anhoNumerico(anho) > anhoNumerico(ejercicio))
        return QStringLiteral(
            "El año de adquisición debe ser menor o igual al ejercicio que se está declarando.");
    if (anhoNumerico(anho) < 1800)
        return QStringLiteral("El año de adquisición no es válido. Ingresar año mayor o igual a 1800.");
    return {};
}

// The address checks (tab 0) run only for a home-country property, and the property checks (tab 1)
// run for every property. Tab -1 with no message means the user refused to store a duplicate; an
// empty `duplicado` function counts as a refusal.
std::optional<FallaPredio> ValidaDetPred(Sesion& s, const DatosPredio& d, const DeclaracionPredio& decl,
                                         const std::function<bool()>& duplicado) {
    // `campo` is the control's name as the dialog's lookup expects it, e.g. "TxtValor(108)" or
    // "cbocasilla(109)".
    auto falla = [](int tab, const char* mensaje, const char* campo = "") {
        return FallaPredio{tab, QString::fromUtf8(mensaje), QString::fromLatin1(campo)};
    };
    if (d.esLocal()) {
        const QString ubigeo = d.valor(106).trimmed();
        if (ubigeo.isEmpty()) return falla(0, "Ingrese el ubigeo del predio.", "cmdUbicacion");
        // An ubigeo that has no entry in parameter list 001 fails, even when it has the right
        // length.
        if (LeerParametro(s, QStringLiteral("001"), ubigeo, 20, 1).isEmpty())
            return falla(0, "El ubigeo del predio no existe.", "cmdUbicacion");
        const bool zona = lleno(d.zona()), via = lleno(d.via());
        if (zona && !lleno(d.valor(108)))
            return falla(0, "Debe ingresar el nombre de la zona.", "TxtValor(108)");
        if (!zona && lleno(d.valor(108))) return falla(0, "Debe ingresar la zona.");
        if (via && !lleno(d.valor(110)))
            return falla(0, "Debe ingresar el nombre de  la vía.", "TxtValor(110)");
        if (!via && lleno(d.valor(110))) return falla(0, "Debe ingresar el tipo de vía.", "cbocasilla(109)");
        if (!zona && !via) return falla(0, "Debe ingresar la zona y/o  la vía.", "cbocasilla(107)");
        if (!lleno(d.valor(111)) && !lleno(d.valor(112)) && !lleno(d.valor(113)))
            return falla(
                0, "Debe ingresar el número o el kilómetro o la manzana en donde está ubicado el predio.",
                "TxtValor(111)");
        const QString direccion = DireccionValida(d.valor(111), d.valor(112), d.valor(113), d.valor(114),
                                                  d.valor(115), d.valor(116), d.valor(117));
        // The combination rule's message is extended with " del predio." and names no control, so
        // the dialog focuses nothing.
        if (!direccion.isEmpty()) return FallaPredio{0, direccion + QStringLiteral(" del predio."), {}};
        // This runs only after the combination rule, so a "0" number that also breaks that rule
        // gets the rule's message instead.
        if (d.valor(111).trimmed() == QLatin1String("0"))
            return falla(0, "Debe ingresar número distinto de 0", "TxtValor(111)");
        // The duplicate question is asked last among the address checks, and only when a duplicate
        // is found, so the user is never asked about an address that would fail anyway.
        if (DomRepetido(s, decl, claveDireccion(d, decl)) && !(duplicado && duplicado()))
            return FallaPredio{-1, {}, {}};
    }

    if (codigo(d.cmbTipoPredio.trimmed(), 2).isEmpty())
        return falla(1, "Debe seleccionar el tipo de predio.", "cmbTipoPredio");
    // "____" is the year control with nothing typed in it.
    if (d.MkePeriodo == QLatin1String("____") || d.MkePeriodo.isEmpty())
        return falla(1, "Debe ingresar el año de adquisición del predio.", "MkePeriodo");
    const int anho = anhoNumerico(d.MkePeriodo);
    if (anho < 1800)
        return falla(1, "El año de adquisición no es válido. Ingresar año mayor o igual a 1800.",
                     "MkePeriodo");
    // A year that still holds "_" fails with an empty message, which only brings tab 1 forward and
    // focuses the year.
    if (d.MkePeriodo.contains(u'_')) return falla(1, "", "MkePeriodo");
    // The year may not pass today's year from the session clock, nor the declaration's exercise.
    if (anho > s.hoy().year()) return falla(1, "El año de adquisición no es válido.", "MkePeriodo");
    if (anho > anhoNumerico(decl.ejercicio))
        return falla(1, "El año de adquisición debe ser menor o igual al ejercicio que se está declarando.",
                     "MkePeriodo");
    const QString forma = codigo(d.CmbFormaAdq, 2);
    if (forma.isEmpty()) return falla(1, "Debe indicar la forma de adquisición del predio.", "CmbFormaAdq");
    if (forma == QLatin1String("08") && !lleno(d.TxtFormaAdq))
        return falla(1, "Debe ingresar el detalle de la forma de adquisición del predio.", "TxtFormaAdq");
    // Form "02" needs no share, and the dialog empties and locks the share for it. For any other
    // form, "0" and "100.01" fail and "100.00" passes; no control is named.
    if (forma != QLatin1String("02")) {
        const double porc = Val(d.TxtPorcPart.trimmed());
        if (porc <= 0 || porc > 100)
            return falla(1, "El porcentaje de participación debe ser mayor que 0 y menor o igual a 100%.");
    }
    bool marcado = false;
    for (const UsoPredio& u : d.lstTipPer)
        marcado = marcado || u.marcado;
    if (!marcado) return falla(1, "Señale el uso del predio.");
    // The eighth use, index 7, requires its detail text; with fewer than eight uses this check is
    // skipped.
    if (d.lstTipPer.size() > 7 && d.lstTipPer[7].marcado && !lleno(d.TxtUsoPredio))
        return falla(1, "Debe ingresar el detalle del uso del predio.", "TxtUsoPredio");
    // A home property needs soles and a foreign one needs dollars; "0.00" is refused because Val
    // gives 0 for it.
    if (d.esLocal()) {
        if (!lleno(d.TxtValorSol))
            return falla(1, "Debe ingresar el valor del predio en soles.", "TxtValorSol");
        if (Val(d.TxtValorSol) == 0) return falla(1, "El valor del predio no puede ser 0.00", "TxtValorSol");
    } else {
        if (!lleno(d.TxtValorDol))
            return falla(1, "Debe ingresar el valor del predio en dólares americanos.", "TxtValorDol");
        if (Val(d.TxtValorDol) == 0) return falla(1, "El valor del predio no puede ser 0.00", "TxtValorDol");
    }
    if (!lleno(d.TxtArea)) return falla(1, "Debe ingresar el área en m2 del predio.", "TxtArea");
    if (Val(d.TxtArea) == 0) return falla(1, "El área del predio no puede ser 0.00", "TxtArea");
    // A value wider than the money type is refused rather than stored cut.
    const std::pair<const QString*, const char*> montos[] = {
        {&d.TxtValorSol, "TxtValorSol"}, {&d.TxtValorDol, "TxtValorDol"}, {&d.TxtArea, "TxtArea"}};
    // Each filled amount must parse into Moneda. The first one that does not gives kMsgMontoExcede
    // on its own control.
    for (const auto& [texto, campo] : montos)
        if (lleno(*texto) && !Moneda::desdeTexto(*texto))
            return FallaPredio{1, kMsgMontoExcede, QString::fromLatin1(campo)};
    // For a foreign property the soles derived from the dollars must also fit, even when the
    // dollars themselves do.
    if (!d.esLocal() && !solesDeDolares(d.TxtValorDol, d.TxtTipoCamb))
        return FallaPredio{1, kMsgMontoExcede, QStringLiteral("TxtValorDol")};
    return std::nullopt;
}

// An empty dollar text gives an empty text, which is a value and not nullopt. Example: "1,000.00"
// at a rate of "3.618" gives 3618.0000, shown as "3,618.00". A rate or product that Moneda cannot
// hold gives nullopt.
std::optional<QString> solesDeDolares(const QString& dolares, const QString& tipoCambio) {
    if (dolares.isEmpty()) return QString();
    const auto tasa = Moneda::desdeTexto(tipoCambio);
    const auto dol = Moneda::desdeTexto(Formato(dolares, kFmtDolEdicion));
    if (!tasa || !dol) return std::nullopt;
    const auto soles = dol->por(*tasa);
    if (!soles) return std::nullopt;
    return Formato(soles->texto(4), kFmtSolVista);
}

// "150" becomes "100.00", while "100" and an empty text are returned unchanged.
QString topePorcentaje(const QString& porcentaje) {
    if (!porcentaje.isEmpty() && Val(porcentaje) > 100) return QStringLiteral("100.00");
    return porcentaje;
}

// An invalid value, such as a failed query, counts as zero uses, and banderasUso then gives an
// empty text.
int CuentaUso(Sesion& s) {
    const QVariant v = s.BaseDatos.valor(QStringLiteral("SELECT count(*) FROM PARAM WHERE Numero = '923'"));
    return v.isValid() ? v.toInt() : 0;
}

// An empty table gives a NULL max, so the first property is 1. After that the number is one past
// the highest, so gaps below it are not reused.
int GeneraCorrel(Sesion& s) {
    const QVariant v = s.BaseDatos.valor(QStringLiteral("SELECT max(correl_pred) FROM TMPF4817DET"));
    return (v.isValid() && !v.isNull() ? v.toInt() : 0) + 1;
}

// Example: with a count of 8 and the uses coded 02 and 08 ticked, the result is "01000001". A
// negative count gives an empty text.
QString banderasUso(int cuenta, const std::vector<UsoPredio>& usos) {
    QString banderas(std::max(cuenta, 0), u'0');
    for (const UsoPredio& u : usos) {
        if (!u.marcado) continue;
        const int posicion = static_cast<int>(Val(u.item.right(2).trimmed()));
        // A use whose code falls outside the count of uses has no place in the flags.
        if (posicion >= 1 && posicion <= banderas.size()) banderas[posicion - 1] = u'1';
    }
    return banderas.trimmed();
}

// The values follow kColumnas exactly, 27 in all (twenty here and seven from the loop). Codes are
// cut to their first 2 or 4 characters, and amounts are rewritten with the edit formats, so
// "250000" is stored as "250000.00".
QVariantList filaPredio(const DatosPredio& d, int correl, const QString& usos) {
    auto t = [](const QString& x) { return comoTexto(x); };
    QVariantList fila{correl,
                      t(codigo(d.cmbTipoPredio, 2)),
                      t(codigo(d.CmbFormaAdq, 2)),
                      t(d.TxtFormaAdq.trimmed()),
                      t(usos.trimmed()),
                      t(d.TxtUsoPredio.trimmed()),
                      t(d.usoComercial ? QStringLiteral("1") : QStringLiteral("0")),
                      t(Formato(d.TxtArea, kFmtSolEdicion)),
                      t(d.MkePeriodo),
                      t(d.TxtPorcPart),
                      t(codigo(d.cboPais, 4)),
                      t(Formato(d.TxtValorDol, kFmtDolEdicion)),
                      t(d.TxtTipoCamb),
                      t(Formato(d.TxtValorSol, kFmtSolEdicion)),
                      t(d.propiedadRepresentante ? QStringLiteral("1") : QStringLiteral("0")),
                      t(d.valor(106)),
                      t(codigo(d.zona(), 2)),
                      t(d.valor(108)),
                      t(codigo(d.via(), 2)),
                      t(d.valor(110))};
    // Address fields from number (111) through reference (117), in the column order number,
    // kilometro, manzana, interior, departamento, lote, referencia.
    for (int i = 111; i <= 117; ++i)
        fila << t(d.valor(i));
    return fila;
}

namespace {

// Must stay in the order filaPredio builds. Index 0, correl_pred, is the key that GrabarPredio's
// UPDATE leaves out of its SET list and uses in its WHERE.
const char* const kColumnas[] = {"correl_pred",  "tipo_predio",    "forma_adq",    "des_forma_adq",
                                 "uso_predio",   "des_uso_predio", "ind_uso_pred", "num_metros_pred",
                                 "anho_adq",     "porc_part",      "cod_pais",     "mto_valor_dol",
                                 "tipo_cambio",  "mto_valor_sol",  "ind_per_repr", "cod_ubigeo",
                                 "tip_zona",     "des_zona",       "tip_via",      "des_via",
                                 "numero",       "kilometro",      "manzana",      "interior",
                                 "departamento", "lote",           "referencia"};

} // namespace

// A foreign property without the session's rate is refused before anything is written. The UPDATE
// or INSERT choice rests on whether the number already has a row, so in modify mode a row that is
// missing is inserted again under the same number. `correl` is filled in even when the engine
// refuses the row.
ResultadoGrabar GrabarPredio(Sesion& s, const DatosPredio& d, const DeclaracionPredio& decl) {
    ResultadoGrabar r;
    if (!d.esLocal() && s.TipoCambioEjercicio.isEmpty()) {
        r.mensaje = kMsgSinTipoCambio;
        return r;
    }
    r.correl = s.ModoPredio == QLatin1String("1") ? decl.correlModificado : GeneraCorrel(s);
    QVariantList fila = filaPredio(d, r.correl, banderasUso(CuentaUso(s), d.lstTipPer));
    const bool existe =
        s.BaseDatos
            .valor(QStringLiteral("SELECT count(*) FROM TMPF4817DET WHERE correl_pred = ?"), {r.correl})
            .toInt() > 0;
    QStringList columnas;
    for (const char* c : kColumnas)
        columnas << QString::fromLatin1(c);
    ErrorMotor e;
    if (existe) {
        QStringList asignaciones;
        // Starts at 1 so the key is not assigned. The row then drops its first value and gets the
        // number appended, which lines up 26 SET values followed by the WHERE placeholder.
        for (int i = 1; i < columnas.size(); ++i)
            asignaciones << columnas[i] + QStringLiteral(" = ?");
        fila.removeFirst();
        fila << r.correl;
        e = EjecutarSQL(s,
                        QStringLiteral("UPDATE TMPF4817DET SET ") + asignaciones.join(u',') +
                            QStringLiteral(" WHERE correl_pred = ?"),
                        fila);
    } else {
        // One placeholder for each of the 27 columns, bound in kColumnas order.
        e = EjecutarSQL(s,
                        QStringLiteral("INSERT INTO TMPF4817DET (") + columnas.join(u',') +
                            QStringLiteral(") VALUES (") +
                            QStringList(columnas.size(), QStringLiteral("?")).join(u',') + u')',
                        fila);
    }
    // ok() checks both the refusal message and this error, so either one makes the store fail.
    if (e) r.error = e;
    return r;
}

} // namespace kvt
