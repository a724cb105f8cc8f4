/*
 * Builds the document-type lists from list 044 of PARAM, reads a chosen item back, checks a
 * document number against its type's row and forms the query for the declarants a user may see.
 * ItemsComboTipoDoc lays each item out at fixed columns, so that leerItemTipoDoc can read the
 * type, length, data-type and length-type digits from the item's text alone, with no second query.
 * The doc044 positions tie the Funcion columns to both the statements and the checks.
 */
#include "Documentos.h"

#include "Comunes.h"
#include "Numeros.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace kvt {

namespace {

// A numeric argument becomes two digits ("6" gives "06"); anything else is kept trimmed, as it is.
QString codigoDosDigitos(const QString& argumento) {
    bool ok = false;
    const int n = argumento.trimmed().toInt(&ok);
    return ok ? CerosIzquierda(n, 2) : argumento.trimmed();
}

// Positions of Funcion, 1-based; blanks past the end of a short text.
QChar caracter(const QString& funcion, int posicion) {
    return posicion - 1 < funcion.size() ? funcion.at(posicion - 1) : QChar(u' ');
}

} // namespace

QStringList ItemsComboTipoDoc(Sesion& s, Programa programa, int posicionBandera, bool itemEnBlanco,
                              bool sinTiposDosTres) {
    using namespace doc044;
    const bool registro = programa == Programa::KVTRegDe;
    QString sql = QStringLiteral(
        "SELECT trim(Argumento), substr(Funcion, ?, ?), substr(Funcion, ?, 2), substr(Funcion, ?, 1), "
        "substr(Funcion, ?, 1) FROM PARAM WHERE Numero = '044' AND trim(Argumento) <> '-' "
        "AND substr(Funcion, ?, 1) = '1' ");
    // The values follow the placeholders in order: name position and length, then length, data
    // type, length type and flag position; the order position is appended after the optional
    // conditions, which add no placeholders.
    QVariantList valores{registro ? kPosNombreLargo : kPosNombreCorto,
                         registro ? kLonNombreLargo : kLonNombreCorto,
                         kPosLongitud,
                         kPosTipoDato,
                         kPosTipoLongitud,
                         posicionBandera};
    // The register offers the RUC through its own option, never in this list.
    if (registro) sql += QStringLiteral("AND CAST(trim(Argumento) AS INTEGER) <> 6 ");
    if (sinTiposDosTres) sql += QStringLiteral("AND Argumento <> '2' AND Argumento <> '3' ");
    sql += QStringLiteral("ORDER BY substr(Funcion, ?, 2), CAST(trim(Argumento) AS INTEGER)");
    valores << kPosOrden;

    const Componente componente;
    QStringList items;
    // Seventy-five blanks; its first two characters read as no number, so leerItemTipoDoc gives it
    // type -1.
    if (itemEnBlanco) items << QString(75, u' ');
    QSqlQuery q = s.BaseDatos.consultar(sql, valores);
    while (q.next()) {
        // With a two-character code and the name padded to 60 as the header describes, code and
        // dash take 7 characters, the name columns 8 to 67, the length 68 and 69, and the two
        // digits 71 and 73, which are exactly the columns leerItemTipoDoc reads.
        items << codigoDosDigitos(q.value(0).toString()) + QStringLiteral("  -  ") +
                     componente.RellenaTexto(q.value(1).toString(), 60) + q.value(2).toString().trimmed() +
                     u' ' + q.value(3).toString().trimmed() + u' ' + q.value(4).toString().trimmed();
    }
    return items;
}

void LlenarComboTipoDoc(Sesion& s, QComboBox* lista, Programa programa, int posicionBandera,
                        bool itemEnBlanco, bool sinTiposDosTres) {
    // Filling is no choice of the user's: the list's change signals stay quiet.
    const QSignalBlocker silencio(lista);
    lista->clear();
    lista->addItems(ItemsComboTipoDoc(s, programa, posicionBandera, itemEnBlanco, sinTiposDosTres));
    // -1 leaves even the blank item unselected, so the list starts with nothing chosen.
    lista->setCurrentIndex(-1);
}

ItemTipoDoc leerItemTipoDoc(const QString& item) {
    ItemTipoDoc r;
    bool ok = false;
    const int tipo = item.left(2).trimmed().toInt(&ok);
    if (!ok) return r;
    r.tipo = tipo;
    // mid is 0-based, so (67, 2) takes characters 68 and 69, the length just past the visible
    // part; caracter is 1-based, so 71 and 73 are the two digits after their blanks.
    r.longitud = item.mid(67, 2).trimmed().toInt();
    r.tipoDato = caracter(item, 71);
    r.tipoLongitud = caracter(item, 73);
    return r;
}

bool ValidaNumeroDocumento(Sesion& s, const Componente& componente, Programa programa, const QString& tipo,
                           const QString& numero) {
    const QString n = numero.trimmed();
    if (programa == Programa::Rw4817 && (n.isEmpty() || tipo.trimmed().isEmpty())) return false;

    const QVariant v =
        s.BaseDatos.valor(QStringLiteral("SELECT Funcion FROM PARAM WHERE Numero = '044' AND Argumento = ?"),
                          {TextoNumero(Val(tipo.trimmed()))});
    if (!v.isValid()) return false;
    const QString funcion = v.toString();

    // The row's two length characters, e.g. "11"; with a length-type digit other than '0' the
    // number must have exactly that many characters, otherwise at most that many.
    const int maximo = static_cast<int>(Val(funcion.mid(doc044::kPosLongitud - 1, 2)));
    const bool exacta = caracter(funcion, doc044::kPosTipoLongitud) != u'0';
    const bool longitudOk = exacta ? n.size() == maximo : n.size() <= maximo;

    // The component's check runs whatever the length rule said.
    const bool general = caracter(funcion, doc044::kPosTipoDato) == u'0';
    const bool formaOk = general ? componente.ValidaDocumento(n) : componente.ValidaDocumentoRuc(n);
    return longitudOk && formaOk;
}

ConsultaSql ConsultaDeclarantes(Sesion& s, const QString& tipo) {
    const QVariant v = s.BaseDatos.valor(
        QStringLiteral("SELECT Funcion FROM PARAM WHERE Numero = '044' AND Argumento = ?"), {tipo});
    // When the type's row cannot be read, kFuncionRucPorDefecto is what the length condition below
    // is tested against.
    const QString funcion = v.isValid() ? v.toString() : kFuncionRucPorDefecto;

    ConsultaSql c;
    c.sql = QStringLiteral("SELECT * FROM CONT WHERE Tip_doc_d = ?");
    c.valores << static_cast<int>(Val(tipo));
    // Only a row whose length is "11" and whose length type is exact adds the condition on the
    // number's length.
    if (funcion.mid(doc044::kPosLongitud - 1, 2) == QLatin1String("11") &&
        caracter(funcion, doc044::kPosTipoLongitud) == u'1')
        c.sql += QStringLiteral(" AND length(trim(Doc_id_d)) = 11");
    // Any other type, including the "1" TipoUsuario gives a user without a CLAVES row, sees only
    // rows whose Usuario names him.
    if (TipoUsuario(s) != QLatin1String("0")) {
        c.sql += QStringLiteral(" AND ") + mismoUsuario(QStringLiteral("Usuario"));
        c.valores << s.UsuarioSistema;
    }
    c.sql += QStringLiteral(" ORDER BY Tip_doc_d, Doc_id_d");
    return c;
}

} // namespace kvt
