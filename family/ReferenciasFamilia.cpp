/*
 * Builds the family's reference data as plain values: PARAM rows (list number, argument, function
 * text and an empty correl), coded message texts and the module's sending description. Fixed
 * tables and formulas feed filasReferencia, which derives codes and fixed-width function texts
 * through small helpers. sembrarReferencias writes that result and textosError's rows in one
 * transaction. It inserts only rows whose key is not there yet and returns the first error without
 * committing.
 */
#include "ReferenciasFamilia.h"

#include "Componente.h"

namespace kvt {

namespace {

// An invented country: departments, their provinces and each province's districts.
struct Provincia {
    const char* nombre;
    std::vector<const char*> distritos;
};
struct Departamento {
    const char* nombre;
    std::vector<Provincia> provincias;
};

const std::vector<Departamento>& geografia() {
    // Built once, on the first call. The codes below are derived from the position of each entry,
    // so reordering or inserting entries changes every code after them.
    static const std::vector<Departamento> g = {
        {"CUMBRALTA",
         {{"CUMBRALTA", {"CUMBRALTA", "LOS ALISOS ALTOS", "SAN TELMIRO", "PEÑA DORMIDA"}},
          {"NEVADILLA", {"NEVADILLA", "CHOZAS DE ARRIBA", "LAGUNILLA FRIA"}},
          {"PIEDRAGRIS", {"PIEDRAGRIS", "VADO DEL CONDOR", "SANTA ORIVIA"}}}},
        {"VALDERRIO",
         {{"VALDERRIO", {"VALDERRIO", "PUENTE DE LAS GARZAS", "SAN ELUVIO", "MOLINOS VIEJOS"}},
          {"SAUCELINDO", {"SAUCELINDO", "ISLA DEL JUNCAL", "VILLA CORAMBE"}}}},
        {"ORILLANEGRA",
         {{"ORILLANEGRA", {"ORILLANEGRA", "CALETA ESPUMOSA", "FARALLON CHICO"}},
          {"BAHIA CORALINA", {"BAHIA CORALINA", "PUNTA ALBATROS", "ENSENADA QUIETA"}}}},
        {"SALIVERDE",
         {{"SALIVERDE", {"SALIVERDE", "NUEVA ARMONIA", "LOS TAMARINDALES", "CERRO TIBIO"}},
          {"ARENALTO", {"ARENALTO", "DUNAS DE OCASO", "OASIS DE MIRELDA"}}}},
        {"PAMPAROJA",
         {{"PAMPAROJA", {"PAMPAROJA", "TRIGALES DEL SUR", "SAN BRUNILDO"}},
          {"LLANOMAYOR", {"LLANOMAYOR", "ESTANCIA VELARDE", "POZO DE LAS TRES CRUCES"}},
          {"VIENTOSECO", {"VIENTOSECO", "ALTO CARDONAL", "QUEBRADA SERENA"}}}},
    };
    return g;
}

// The home country first; codes of the module installer's own countries (9028, 9418) stay free.
const std::vector<std::pair<const char*, const char*>>& paises() {
    // Each pair becomes one "976" row, with the code as Argumento and the name as Funcion, in this
    // order.
    static const std::vector<std::pair<const char*, const char*>> p = {
        {"9589", "OMBRELIA"},
        {"9013", "ALDARIA"},
        {"9037", "ARVELIA"},
        {"9058", "BORVANIA"},
        {"9072", "CASTELMAR"},
        {"9097", "COSTA DE LOS CORALES"},
        {"9105", "DUNVALIA"},
        {"9149", "ESTRAVIA"},
        {"9163", "FENORIA"},
        {"9184", "GALMARIA"},
        {"9196", "HESPERIA DEL NORTE"},
        {"9211", "ISLAS NUBLADAS"},
        {"9232", "JARVENIA"},
        {"9245", "KORVALIA"},
        {"9267", "LUMERIA"},
        {"9283", "MARVENTO"},
        {"9299", "MONTEGRIS"},
        {"9310", "NORDALIA"},
        {"9336", "ORVANDIA"},
        {"9351", "PALMERIA"},
        {"9372", "QUENTARIA"},
        {"9394", "ROSMARIA"},
        {"9437", "SELVANIA"},
        {"9452", "TERRALTA"},
        {"9476", "ULMARIA"},
        {"9491", "VENTORIA"},
        {"9503", "WESTMARCA"},
        {"9527", "XAMBERIA"},
        {"9548", "ZEFIRIA"},
        {"9612", "FEDERACION DEL ALTIPLANO NORTE"},
        {"9634", "PRINCIPADO DE MONTEBRUMA"},
        {"9655", "REPUBLICA INSULAR DE TAVARO"},
    };
    return p;
}

// The list number is read as Latin-1, and the correl is left as an empty string for every row
// built here.
FilaParametro fila(const char* numero, const QString& argumento, const QString& funcion) {
    return {QString::fromLatin1(numero), argumento, funcion, QString()};
}

// A street or zone type: the abbreviation (the declaration report prints the first three
// characters) padded to 5, then the name; code "12" is listed from the first character, every
// other code from the sixth.
QString tipoViaZona(const char* abreviatura, const char* nombre) {
    // For example, ("AV.", "AVENIDA") gives "AV.  AVENIDA": the abbreviation padded to five
    // characters, then the name from the sixth.
    return QString::fromUtf8(abreviatura).leftJustified(5, u' ') + QString::fromUtf8(nombre);
}

// The name in a 15-character field, "R" for tables with declarant rows, "1000", and the key-column
// count at 25 (blank: the rows are not copied when a declarant moves to a new RUC).
QString filaCatalogo(const char* tabla, bool declarante, const char* claves) {
    // For example, ("CAB", true, "5") gives "CAB" padded to 15, "R" at 16, " 1000   " over 17 to
    // 24 and "5" at 25, 25 characters in all. A name longer than 15 is not cut, and it pushes the
    // later fields right.
    return QString::fromLatin1(tabla).leftJustified(15, u' ') + (declarante ? u'R' : u' ') +
           QStringLiteral(" 1000   ") + QString::fromLatin1(claves);
}

} // namespace

QString funcionDocumento(const TipoDocumento& t) {
    // Starts as 130 spaces so that every field lands at a fixed column. poner takes 1-based
    // positions and overwrites as many characters as its text has, so the length stays 130 while
    // each text fits.
    QString f(130, u' ');
    auto poner = [&f](int posicion, const QString& texto) { f.replace(posicion - 1, texto.size(), texto); };
    // Descriptions longer than 30 characters and short names longer than 11 are cut so they cannot
    // run into the next field.
    poner(1, t.descripcion.left(30));
    poner(32, t.corto.left(11));
    // Zero-padded to two digits, so a length of 8 is written "08".
    poner(46, QStringLiteral("%1").arg(t.longitud, 2, 10, QLatin1Char('0')));
    // "1" or "0" followed by five zeros, filling positions 49 to 54.
    poner(49, QStringLiteral("00000").prepend(t.registro ? u'1' : u'0'));
    poner(56, QStringLiteral("%1").arg(t.orden, 2, 10, QLatin1Char('0')));
    QString banderas(24, u'0');
    // The 24 flags start at position 59, so index 23 lands on position 82, the declarant flag.
    if (t.declarante) banderas[23] = u'1';
    poner(59, banderas);
    poner(87, t.conyuge ? QStringLiteral("1") : QStringLiteral("0"));
    // A single-digit value takes one character each, at 128 and at 130.
    poner(128, QString::number(t.tipoDato));
    poner(130, QString::number(t.tipoLongitud));
    return f;
}

// Rows are pushed list by list in a fixed order; ultimoAnioUit bounds both the tax-unit loop and
// the exchange-rate loop.
std::vector<FilaParametro> filasReferencia(int ultimoAnioUit) {
    std::vector<FilaParametro> filas;

    // Geography: departments (030), provinces (031), districts (001), six-digit codes.
    const auto& g = geografia();
    for (size_t d = 0; d < g.size(); ++d) {
        // Codes come from positions, 1-based with two digits per level. The first department is
        // "01", its second province is "0102", and that province's third district is "010203".
        const QString cd = QStringLiteral("%1").arg(d + 1, 2, 10, QLatin1Char('0'));
        filas.push_back(fila("030", cd, QString::fromUtf8(g[d].nombre)));
        for (size_t p = 0; p < g[d].provincias.size(); ++p) {
            const QString cp = cd + QStringLiteral("%1").arg(p + 1, 2, 10, QLatin1Char('0'));
            filas.push_back(fila("031", cp, QString::fromUtf8(g[d].provincias[p].nombre)));
            const auto& distritos = g[d].provincias[p].distritos;
            for (size_t k = 0; k < distritos.size(); ++k)
                filas.push_back(fila("001", cp + QStringLiteral("%1").arg(k + 1, 2, 10, QLatin1Char('0')),
                                     QString::fromUtf8(distritos[k])));
        }
    }

    // Document types. The register offers the person's documents (not the RUC, which it asks for
    // apart); form 4817 offers all but the blank row to the declarant and a person's documents to
    // the spouse.
    filas.push_back(fila("044", QStringLiteral("1"),
                         funcionDocumento({QStringLiteral("DOC. NACIONAL DE IDENTIDAD"),
                                           QStringLiteral("DNI"), 8, true, 2, true, true, 5, 1})));
    filas.push_back(fila("044", QStringLiteral("2"),
                         funcionDocumento({QStringLiteral("LIBRETA ELECTORAL ANTIGUA"),
                                           QStringLiteral("L.E."), 8, false, 5, true, false, 5, 0})));
    filas.push_back(fila("044", QStringLiteral("3"),
                         funcionDocumento({QStringLiteral("CARNE DE IDENTIDAD MILITAR"),
                                           QStringLiteral("C.I.M."), 10, false, 6, true, false, 5, 0})));
    filas.push_back(fila("044", QStringLiteral("4"),
                         funcionDocumento({QStringLiteral("CARNE DE EXTRANJERIA"),
                                           QStringLiteral("CARNE EXT."), 12, true, 3, true, true, 0, 0})));
    // The RUC row takes the fixed kFuncionRuc text instead of one built by funcionDocumento.
    filas.push_back(fila("044", QStringLiteral("6"), kFuncionRuc));
    filas.push_back(fila("044", QStringLiteral("7"),
                         funcionDocumento({QStringLiteral("PASAPORTE"), QStringLiteral("PASAPORTE"), 12, true,
                                           4, true, true, 0, 0})));
    // The blank-document row is not offered in the register, to the declarant or to the spouse; it
    // has order 99 and length 15.
    filas.push_back(fila("044", QStringLiteral("-"),
                         funcionDocumento({QStringLiteral("SIN DOCUMENTO"), QStringLiteral("S/D"), 15, false,
                                           99, false, false, 0, 0})));

    filas.push_back(fila("047", QStringLiteral("1"), QStringLiteral("DOMICILIADO")));
    filas.push_back(fila("047", QStringLiteral("2"), QStringLiteral("NO DOMICILIADO")));

    const std::pair<const char*, const char*> vias[] = {
        {"AV.", "AVENIDA"}, {"JR.", "JIRON"},     {"CAL", "CALLE"}, {"PJE", "PASAJE"},
        {"ALM", "ALAMEDA"}, {"MAL", "MALECON"},   {"OVA", "OVALO"}, {"PRQ", "PARQUE"},
        {"PLZ", "PLAZA"},   {"CAR", "CARRETERA"}, {"BLK", "BLOCK"}, {"OTR", "OTROS"},
    };
    const std::pair<const char*, const char*> zonas[] = {
        {"URB", "URBANIZACION"},
        {"PJ.", "PUEBLO JOVEN"},
        {"UV.", "UNIDAD VECINAL"},
        {"CH.", "CONJ. HABITACIONAL"},
        {"AH.", "ASENTAMIENTO HUMANO"},
        {"COO", "COOPERATIVA"},
        {"RES", "RESIDENCIAL"},
        {"ZI.", "ZONA INDUSTRIAL"},
        {"GRU", "GRUPO"},
        {"CAS", "CASERIO"},
        {"FND", "FUNDO"},
        {"OTR", "OTROS"},
    };
    // Both arrays hold exactly 12 entries, matching the loop bound, and their codes run from "01"
    // to "12".
    for (int i = 0; i < 12; ++i) {
        const QString codigo = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        filas.push_back(fila("058", codigo, tipoViaZona(vias[i].first, vias[i].second)));
    }
    for (int i = 0; i < 12; ++i) {
        const QString codigo = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        filas.push_back(fila("059", codigo, tipoViaZona(zonas[i].first, zonas[i].second)));
    }

    // Tax unit per year, in force from the first of January.
    for (int anio = 2002; anio <= ultimoAnioUit; ++anio)
        filas.push_back(fila("404", QString::number(anio) + QStringLiteral("0101"),
                             QString::number(2800 + 125 * (anio - 2002))));

    // Exchange rates for the years after the module's own rows (which end in 2022), as the family's
    // yearly update would bring them, so that a property abroad can be declared for every year the
    // declaration form offers. Demonstration values, not official ones.
    for (int anio = kPrimerAnioCambioFamilia; anio <= ultimoAnioUit; ++anio) {
        // Amounts are kept in thousandths and split for display: 2023 gives 3741, written "3.741",
        // and 2024 gives 3768, written "3.768". The remainder is zero-padded, so a remainder of 5
        // would show as ".005".
        const int milesimas = 3741 + 27 * (anio - kPrimerAnioCambioFamilia);
        filas.push_back(fila("924", QString::number(anio) + QStringLiteral("1231"),
                             QStringLiteral("%1.%2").arg(milesimas / 1000).arg(milesimas % 1000, 3, 10, QLatin1Char('0'))));
    }

    filas.push_back(fila("967", QStringLiteral("01"), QStringLiteral("DECLARACION JURADA ANUAL")));
    filas.push_back(fila("967", QStringLiteral("02"), QStringLiteral("DATOS DEL DECLARANTE")));
    filas.push_back(fila("967", QStringLiteral("03"), QStringLiteral("DATOS DEL CONYUGE")));
    filas.push_back(fila("967", QStringLiteral("04"), QStringLiteral("RELACION DE PREDIOS")));
    filas.push_back(fila("967", QStringLiteral("05"), QStringLiteral("TOTAL DE PREDIOS DECLARADOS")));

    for (const auto& [codigo, nombre] : paises())
        filas.push_back(fila("976", QString::fromLatin1(codigo), QString::fromUtf8(nombre)));

    // Taxes: "1" in the first position marks the obligations a new RUC declarant starts with;
    // the short name sits at 8-22.
    const std::tuple<const char*, bool, const char*> tributos[] = {
        {"010101", true, "IMP. GRAL VENTA"}, {"030301", true, "RENTA 3RA CAT."},
        {"030401", false, "RENTA 4TA CAT."}, {"030501", true, "RENTA 5TA CAT."},
        {"050101", false, "IMP. SELECTIVO"}, {"070101", true, "PREDIAL ANUAL"},
        {"080101", false, "APORTE SALUD"},
    };
    // The function text is the flag, six spaces and the name padded to 15. For example, "1", six
    // spaces and "IMP. GRAL VENTA" make 22 characters.
    for (const auto& [codigo, activo, nombre] : tributos)
        filas.push_back(fila("990", QString::fromLatin1(codigo),
                             QString(activo ? u'1' : u'0') + QStringLiteral("      ") +
                                 QString::fromLatin1(nombre).leftJustified(15, u' ')));

    // The family's tables. CONT is emptied per declarant but never recomputed; the last row names
    // a table of another module that this database does not have.
    filas.push_back(fila("996", QStringLiteral("101"), filaCatalogo("CONT", true, " ")));
    // The catalogue rows take arguments 101 to 109 in the order they are pushed here.
    filas.push_back(fila("996", QStringLiteral("102"), filaCatalogo("CAB", true, "5")));
    filas.push_back(fila("996", QStringLiteral("103"), filaCatalogo("HCAB", true, "5")));
    filas.push_back(fila("996", QStringLiteral("104"), filaCatalogo("tmpTributos", true, "3")));
    filas.push_back(fila("996", QStringLiteral("105"), filaCatalogo("Afectacion", true, "3")));
    filas.push_back(fila("996", QStringLiteral("106"), filaCatalogo("CUENTA", true, "7")));
    filas.push_back(fila("996", QStringLiteral("107"), filaCatalogo("HCUENTA", true, "8")));
    filas.push_back(fila("996", QStringLiteral("108"), filaCatalogo("SPOOL", false, " ")));
    filas.push_back(fila("996", QStringLiteral("109"), filaCatalogo("F0621CAB", true, "4")));

    // Old 8-digit RUCs of health providers and their 11-digit RUCs.
    const Componente c;
    // Each old number becomes the argument, and the function is whatever Ruc8a11 returns for "20"
    // followed by it, for example "2010234567" for "10234567".
    for (const char* viejo : {"10234567", "10456789", "17654321"})
        filas.push_back(fila("901", QString::fromLatin1(viejo),
                             c.Ruc8a11(QStringLiteral("20") + QString::fromLatin1(viejo))));
    return filas;
}

// Builds a new list on every call; sembrarReferencias writes each pair as CodError and DescError.
std::vector<TextoError> textosError() {
    return {
        {QStringLiteral("0001"),
         QStringLiteral("El número de RUC ingresado no es válido. Verifique el número.")},
        {QStringLiteral("0008"),
         QStringLiteral("Debe ingresar el Apellido Paterno y los Nombres del Declarante.")},
        {QStringLiteral("0009"), QStringLiteral("Debe seleccionar el Tipo de Documento.")},
        {QStringLiteral("0010"), QStringLiteral("El Número de Documento ingresado no es válido.")},
        {QStringLiteral("0151"), QStringLiteral("La declaración ha sido grabada satisfactoriamente.")},
        {QStringLiteral("0152"),
         QStringLiteral(
             "La declaración ha sido grabada con inconsistencias. Deberá corregirla antes de enviarla.")},
        {QStringLiteral("0552"),
         QStringLiteral(
             "El registro está bloqueado por otro usuario. | Intente nuevamente en unos momentos.")},
        {QStringLiteral("0553"),
         QStringLiteral("No se pudo grabar el registro: está bloqueado por otro usuario.")},
        {QStringLiteral("0554"),
         QStringLiteral("Otro usuario modificó los datos mientras se actualizaban. | Vuelva a intentarlo.")},
        {QStringLiteral("0555"),
         QStringLiteral("No se pudo actualizar el registro: ya no existe o no está en edición.")},
        {QStringLiteral("0564"), QStringLiteral("El registro ya existe con la misma clave; no se copió.")},
    };
}

ErrorMotor sembrarReferencias(BaseDatos& bd, int ultimoAnioUit) {
    BaseDatos::Transaccion t(bd);
    if (t.error()) return t.error();
    // The (Numero, Argumento) pair acts as the key, which is why both values are bound twice. A
    // row is inserted only when no row with that pair exists, and a row already present is left as
    // it is, even if its Funcion differs.
    for (const FilaParametro& f : filasReferencia(ultimoAnioUit)) {
        const ErrorMotor e = bd.ejecutar(
            QStringLiteral("INSERT INTO PARAM (Numero, Argumento, Funcion, Correl_param) SELECT ?, ?, ?, ? "
                           "WHERE NOT EXISTS (SELECT 1 FROM PARAM WHERE Numero = ? AND Argumento = ?)"),
            {f.numero, f.argumento, f.funcion, comoTexto(f.correl), f.numero, f.argumento});
        // The first failure returns before confirmar, leaving the transaction unconfirmed.
        if (e) return e;
    }
    // A row that conflicts with one already in ERROR is skipped instead of failing the seeding.
    for (const TextoError& m : textosError())
        if (ErrorMotor e =
                bd.ejecutar(QStringLiteral("INSERT INTO ERROR (CodError, DescError) VALUES (?, ?) "
                                           "ON CONFLICT DO NOTHING"),
                            {m.codigo, m.descripcion}))
            return e;
    // Returns the commit's own result, so a failed commit reports an error even after every insert
    // succeeded.
    return t.confirmar();
}

// For example, the F4817CAB line has order 1 and required 1, then the flags 1,1,1,1,0,0,0: the
// table has tip_doc_d, doc_id_d, Formulario and periodo, but not estado, envio or semana.
QStringList lineasEnvpre() {
    // form | source table | history table | extension | order | required | then 1 for each of the
    // columns tip_doc_d, doc_id_d, Formulario, periodo, estado, envio, semana the table has.
    return {
        QStringLiteral("4817|F4817CAB|HF4817CAB|CAB|1|1|1|1|1|1|0|0|0|"),
        QStringLiteral("4817|F4817COMP|HF4817COMP|COM|2|0|1|1|1|1|0|0|0|"),
        QStringLiteral("4817|F4817DET|HF4817DET|DET|3|1|1|1|1|1|0|0|0|"),
        QStringLiteral("4817|F4817NODOM|HF4817NODOM|NOD|4|0|1|1|1|1|0|0|0|"),
    };
}

} // namespace kvt
