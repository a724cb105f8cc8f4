/*
 * Applies the register's rules to the session's database using positional parameters.
 * ValidarDeclarante checks the fields in a fixed order. GrabarDeclarante then writes the CONT row
 * inside a transaction and, for a RUC, calls PrepararTributos, which fills the working table
 * tmpTributos through LlenarTributos and copies it into Afectacion. BorrarDeclaranteDeTablas and
 * EliminarDeclarante remove a declarant from the tables named in PARAM list 996.
 * ConsultaListaDeclarantes builds the paged query that ModeloDeclarantes runs. Each early return
 * leaves its Transaccion without confirmar.
 */
#include "Registro.h"

#include "Comunes.h"
#include "Numeros.h"

#include <QSet>
#include <vector>

namespace kvt {

bool ExisteDeclarante(Sesion& s, int tipo, const QString& numero) {
    // The stored number must equal the trimmed number exactly; any row returned makes the value
    // valid.
    return s.BaseDatos
        .valor(QStringLiteral("SELECT 1 FROM CONT WHERE Tip_doc_d = ? AND Doc_id_d = ?"),
               {tipo, numero.trimmed()})
        .isValid();
}

QString UsuarioDeclarante(Sesion& s, int tipo, const QString& numero) {
    // Stored numbers may carry trailing blanks from older programs; they are the same declarant.
    const QVariant v = s.BaseDatos.valor(
        QStringLiteral("SELECT Usuario FROM CONT WHERE Tip_doc_d = ? AND rtrim(Doc_id_d) = ?"),
        {tipo, numero.trimmed()});
    // When no row matches, the result is empty, so MensajeDuplicado then ends right after its
    // colon and space.
    return v.isValid() ? v.toString() : QString();
}

QString MensajeDuplicado(Sesion& s, int tipo, const QString& numero) {
    return QStringLiteral("El Declarante que desea registrar, ya fue registrado por el usuario: ") +
           UsuarioDeclarante(s, tipo, numero);
}

QString NombrePersona(const QString& apellidoP, const QString& apellidoM, const QString& nombres) {
    // For example, "Pérez", "" and "Ana" give "Pérez , Ana"; a longer result is cut to its first
    // 40 characters.
    return (apellidoP.trimmed() + u' ' + apellidoM.trimmed() + QStringLiteral(", ") + nombres.trimmed())
        .left(40);
}

bool RucValido(Sesion& s, const Componente& c, const QString& ruc) {
    return ValidaNumeroDocumento(s, c, Programa::KVTRegDe, QString::number(kTipoRuc), ruc) &&
           c.ValidaRuc(ruc.trimmed());
}

std::optional<FallaDeclarante> ValidarDeclarante(Sesion& s, const Componente& c, int modo, const DatosDeclarante& d) {
    auto codigo = [&s](int n, Campo campo) { return FallaDeclarante{MensajeError(s, n), campo}; };
    auto rucValido = [&](const QString& ruc) { return RucValido(s, c, ruc); };

    // The number is checked before the type, so a blank number is reported on the number field
    // even when no type is chosen.
    if (!d.porRuc) {
        if (d.numero.trimmed().isEmpty()) return codigo(10, Campo::NumeroDoc);
        if (d.tipoDoc < 0) return codigo(9, Campo::TipoDoc);
        if (!ValidaNumeroDocumento(s, c, Programa::KVTRegDe, QString::number(d.tipoDoc), d.numero))
            return codigo(10, Campo::NumeroDoc);
    }
    // Migration checks only the new 11-digit RUC and a new declarant only his RUC; kContAbrir
    // checks neither.
    if (d.porRuc && modo == kCont8a11 && !rucValido(d.ruc11)) return codigo(1, Campo::Ruc11);
    if (d.porRuc && modo == kContNuevo && !rucValido(d.ruc)) return codigo(1, Campo::Ruc);
    // Only new declarants are checked for duplicates, on the key type and number; the message
    // names the user who registered the existing row.
    if (modo == kContNuevo && ExisteDeclarante(s, d.tipoClave(), d.numeroClave()))
        return FallaDeclarante{MensajeDuplicado(s, d.tipoClave(), d.numeroClave()),
                     d.porRuc ? Campo::Ruc : Campo::NumeroDoc};
    // The name checks come last. A person needs a paternal surname and names, both reported with
    // message 8; the maternal surname may be blank.
    if (d.razonSocial) {
        if (d.razon.trimmed().isEmpty()) return FallaDeclarante{QStringLiteral("Ingrese Razón Social"), Campo::Razon};
    } else {
        if (d.apellidoP.trimmed().isEmpty()) return codigo(8, Campo::ApellidoP);
        if (d.nombres.trimmed().isEmpty()) return codigo(8, Campo::Nombres);
    }
    return std::nullopt;
}

ResultadoGrabar GrabarDeclarante(Sesion& s, int modo, const DatosDeclarante& d, const QString& clave) {
    ResultadoGrabar r;
    BaseDatos& bd = s.BaseDatos;
    BaseDatos::Transaccion t(bd);
    if (t.error()) {
        r.error = t.error();
        return r;
    }
    const int tipo = d.tipoClave();
    const bool nuevo = modo == kContNuevo;
    // A change uses the number as the row stores it, trailing blanks included, so that the WHERE
    // clause matches that row exactly.
    const QString numero = nuevo ? d.numeroClave() : clave;
    if (nuevo) {
        // This check repeats inside the transaction, so a row added after ValidarDeclarante ran is
        // reported as duplicado.
        if (ExisteDeclarante(s, tipo, numero)) {
            r.duplicado = true;
            return r;
        }
        // A business name gets Tipo_ingreso 1 with blank person fields. A person gets 2, a Nombre
        // built by NombrePersona, and the surname and name fields stored as entered.
        if (d.razonSocial)
            r.error = bd.ejecutar(
                QStringLiteral("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Apellido_p, "
                               "Apellido_m, Nombre_1, Tipo_ingreso) VALUES (?, ?, ?, ?, '', '', '', 1)"),
                {tipo, numero, s.UsuarioSistema, d.razon.trimmed()});
        else
            r.error = bd.ejecutar(
                QStringLiteral("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Apellido_p, "
                               "Apellido_m, Nombre_1, Tipo_ingreso) VALUES (?, ?, ?, ?, ?, ?, ?, 2)"),
                {tipo, numero, s.UsuarioSistema, NombrePersona(d.apellidoP, d.apellidoM, d.nombres),
                 d.apellidoP, d.apellidoM, d.nombres});
    } else {
        // A business name leaves the person's fields as they were.
        QSqlQuery q =
            d.razonSocial
                ? bd.consultar(QStringLiteral("UPDATE CONT SET Nombre = ?, Tipo_ingreso = 1 "
                                              "WHERE Tip_doc_d = ? AND Doc_id_d = ?"),
                               {d.razon.trimmed(), tipo, numero}, &r.error)
                : bd.consultar(
                      QStringLiteral("UPDATE CONT SET Nombre = ?, Apellido_p = ?, Apellido_m = ?, "
                                     "Nombre_1 = ?, Tipo_ingreso = 2 WHERE Tip_doc_d = ? AND Doc_id_d = ?"),
                      {NombrePersona(d.apellidoP, d.apellidoM, d.nombres), d.apellidoP, d.apellidoM,
                       d.nombres, tipo, numero},
                      &r.error);
        // An update that matches no row, for example a declarant deleted meanwhile, fails the save
        // instead of committing nothing.
        if (r.error.ok() && q.numRowsAffected() == 0)
            r.error = {kErrSinRegistroActivo, kTextoDeclaranteNoRegistrado};
    }
    if (r.error) return r;
    // Only a RUC declarant gets tax obligations, and they are written inside the same transaction
    // as his CONT row.
    if (d.porRuc) r.error = PrepararTributos(s, numero, nuevo);
    if (r.error) return r;
    // The save succeeds only if the commit itself succeeds.
    r.error = t.confirmar();
    return r;
}

namespace {

// The working rows of a RUC that has none: the active taxes for a new declarant, his own
// obligations for a registered one.
ErrorMotor LlenarTributos(Sesion& s, const QString& ruc, bool nuevo) {
    BaseDatos& bd = s.BaseDatos;
    ErrorMotor e;
    const int yaHay =
        bd.valor(QStringLiteral("SELECT count(*) FROM tmpTributos WHERE Tip_doc_d = 6 AND Doc_id_d = ?"),
                 {ruc}, &e)
            .toInt();
    if (e) return e;
    const QString insertar = QStringLiteral("INSERT INTO tmpTributos (Tip_doc_d, Doc_id_d, Cod_tributo, "
                                            "Valor, Tasa, DescTributo) VALUES (6, ?, ?, ?, ?, ?)");
    // Existing working rows are kept untouched, so a second call adds no duplicates and does not
    // overwrite edits.
    if (yaHay == 0) {
        std::vector<QVariantList> filas;
        if (nuevo) {
            // Rows come from PARAM list 990 entries whose Funcion starts with '1'. The code is the
            // first 6 characters of Argumento, the description is 15 characters of Funcion from
            // its eighth onward, and value and rate start at 0.
            QSqlQuery q = bd.consultar(QStringLiteral("SELECT Argumento, Funcion FROM PARAM WHERE Numero = "
                                                      "'990' AND substr(Funcion, 1, 1) = '1'"),
                                       {}, &e);
            while (q.next())
                filas.push_back({ruc, q.value(0).toString().left(6), 0, 0, q.value(1).toString().mid(7, 15)});
        } else {
            // The declarant's own values come along, so that saving a name does not reset them.
            QSqlQuery q = bd.consultar(QStringLiteral("SELECT Cod_Tributo, Valor, Tasa FROM Afectacion "
                                                      "WHERE Tip_doc_d = 6 AND Doc_id_d = ?"),
                                       {ruc}, &e);
            // A null Valor or Tasa becomes 0.
            while (q.next())
                filas.push_back({ruc, q.value(0).toString().left(6),
                                 q.value(1).isNull() ? QVariant(0) : q.value(1),
                                 q.value(2).isNull() ? QVariant(0) : q.value(2), QStringLiteral(" ")});
        }
        // Every row is read before the first INSERT runs; a failed insert stops at that row and
        // returns its error.
        if (e) return e;
        for (const QVariantList& f : filas)
            if ((e = bd.ejecutar(insertar, f))) return e;
    }
    return {};
}

} // namespace

ErrorMotor PrepararTributosNuevos(Sesion& s, const QString& ruc) {
    return LlenarTributos(s, ruc, true);
}

ErrorMotor PrepararTributos(Sesion& s, const QString& ruc, bool nuevo) {
    BaseDatos& bd = s.BaseDatos;
    ErrorMotor e = LlenarTributos(s, ruc, nuevo);
    if (e) return e;

    std::vector<QVariantList> tributos;
    {
        QSqlQuery q = bd.consultar(
            QStringLiteral(
                "SELECT Cod_tributo, Valor, Tasa FROM tmpTributos WHERE Tip_doc_d = 6 AND Doc_id_d = ?"),
            {ruc}, &e);
        while (q.next())
            tributos.push_back({q.value(0), q.value(1), q.value(2)});
        if (e) return e;
    }
    for (const QVariantList& t : tributos) {
        const QString cod = t[0].toString();
        // The rate goes through Formato with the ###.## pattern and back through Val, so
        // Afectacion stores it as that pattern renders it.
        const double tasa = Val(Formato(t[2].toDouble(), QStringLiteral("###.##")));
        // Each code either updates its existing Afectacion row or inserts a new one, so the call
        // can be repeated for the same RUC.
        const bool existe =
            bd.valor(QStringLiteral(
                         "SELECT 1 FROM Afectacion WHERE Tip_doc_d = 6 AND Doc_id_d = ? AND Cod_Tributo = ?"),
                     {ruc, cod}, &e)
                .isValid();
        if (e) return e;
        e = existe ? bd.ejecutar(QStringLiteral("UPDATE Afectacion SET Valor = ?, Tasa = ? "
                                                "WHERE Tip_doc_d = 6 AND Doc_id_d = ? AND Cod_Tributo = ?"),
                                 {t[1], tasa, ruc, cod})
                   : bd.ejecutar(QStringLiteral(
                                     "INSERT INTO Afectacion (Tip_doc_d, Doc_id_d, Cod_Tributo, Valor, Tasa) "
                                     "VALUES (6, ?, ?, ?, ?)"),
                                 {ruc, cod, t[1], tasa});
        if (e) return e;
    }
    return {};
}

ErrorMotor LimpiarTributos(Sesion& s, const QString& ruc) {
    return EjecutarSQL(s, QStringLiteral("DELETE FROM tmpTributos WHERE Tip_doc_d = 6 AND Doc_id_d = ?"),
                       {ruc});
}

ErrorMotor BorrarDeclaranteDeTablas(BaseDatos& bd, int tipo, const QString& numero) {
    ErrorMotor e;
    QStringList tablas;
    {
        // Only list 996 rows whose Funcion has 'R' in position 16 are used; the table name is the
        // first 14 characters, trimmed.
        QSqlQuery q = bd.consultar(QStringLiteral("SELECT substr(Funcion, 1, 14) FROM PARAM "
                                                  "WHERE Numero = '996' AND substr(Funcion, 16, 1) = 'R'"),
                                   {}, &e);
        while (q.next())
            tablas << q.value(0).toString().trimmed();
        if (e) return e;
    }
    // The declarant himself goes too, whether or not the catalogue lists CONT.
    tablas << QStringLiteral("CONT");

    // Real names are compared in upper case, so a table listed twice, or CONT listed in the
    // catalogue, is cleared only once.
    QSet<QString> hechas;
    for (const QString& nombre : std::as_const(tablas)) {
        // Only tables this database really has; a name read from data never reaches the SQL as such.
        const QString real = bd.tablaReal(nombre);
        // A catalogued name this database lacks is skipped without error.
        if (real.isEmpty() || hechas.contains(real.toUpper())) continue;
        hechas.insert(real.toUpper());
        e = bd.ejecutar(
            QStringLiteral("DELETE FROM %1 WHERE Tip_doc_d = ? AND Doc_id_d = ?").arg(citar(real)),
            {tipo, numero});
        if (e) return e;
    }
    return {};
}

ErrorMotor EliminarDeclarante(Sesion& s, int tipo, const QString& numero) {
    BaseDatos& bd = s.BaseDatos;
    BaseDatos::Transaccion t(bd);
    if (t.error()) return t.error();

    ErrorMotor e = BorrarDeclaranteDeTablas(bd, tipo, numero);
    if (e) return e;
    // FORM_MIGRADOS is optional; its rows are matched on ruc11 against the number alone, whatever
    // the type.
    const QString migrados = bd.tablaReal(QStringLiteral("FORM_MIGRADOS"));
    if (!migrados.isEmpty()) {
        e = bd.ejecutar(QStringLiteral("DELETE FROM %1 WHERE ruc11 = ?").arg(citar(migrados)), {numero});
        if (e) return e;
    }
    return t.confirmar();
}

ConsultaSql ConsultaListaDeclarantes(Sesion& s, std::optional<std::pair<int, QString>> despues, int limite) {
    // CONT leads the join so that its key index gives the order and each page reads only its rows.
    // The document types are worked out once per page (a handful of rows), not again for every
    // declarant: that was most of the page's time.
    ConsultaSql c;
    // T maps each list 044 type code to its short name, taken from 12 characters of Funcion
    // starting at position 32. Entries whose Argumento is '-' are left out, and a CONT row whose
    // type has no entry in T does not appear in the list.
    c.sql =
        QStringLiteral("WITH T (Tipo, TipoDoc) AS MATERIALIZED (SELECT CAST(trim(Argumento) AS INTEGER), "
                       "substr(Funcion, 32, 12) FROM PARAM WHERE Numero = '044' AND trim(Argumento) <> '-') "
                       "SELECT T.TipoDoc, C.Tip_doc_d, C.Doc_id_d, C.Nombre, C.Tipo_ingreso, "
                       "C.Apellido_p, C.Apellido_m, C.Nombre_1, '' AS Nombre_2 "
                       "FROM CONT AS C CROSS JOIN T WHERE T.Tipo = C.Tip_doc_d");
    // Users whose type is anything but "0" see only the declarants they registered.
    if (TipoUsuario(s) != QLatin1String("0")) {
        c.sql += QStringLiteral(" AND ") + mismoUsuario(QStringLiteral("C.Usuario"));
        c.valores << s.UsuarioSistema;
    }
    if (despues) {
        // The row-value comparison follows the ORDER BY key, so consecutive pages neither overlap
        // nor skip a row.
        c.sql += QStringLiteral(" AND (C.Tip_doc_d, C.Doc_id_d) > (?, ?)");
        c.valores << despues->first << despues->second;
    }
    c.sql += QStringLiteral(" ORDER BY C.Tip_doc_d, C.Doc_id_d LIMIT ?");
    c.valores << limite;
    return c;
}

QString TextoErrorTecnico(const ErrorMotor& e) {
    // For example, number 5 with description "x" gives "Error tecnico:  5", then "x", then the
    // closing request, on three lines.
    return QStringLiteral("Error tecnico: ") + u' ' + QString::number(e.numero) + u'\n' + e.descripcion +
           u'\n' + QStringLiteral("Intente nuevamente por favor.");
}

} // namespace kvt
