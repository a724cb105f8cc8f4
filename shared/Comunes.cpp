/*
 * Helpers that the family's programs share on top of a Sesion. They turn engine errors into the
 * texts users read, open the database and its work tables, look up rows of the PARAM table,
 * compute a row's six-character control value, and place dialogs and combo selections. Every
 * database call goes through s.BaseDatos with bound values. Errors meant for the user are shown
 * through s.msg(), and each textoError function logs the engine's own text through
 * anotarErrorMotor. ListasParametro loads a PARAM list once per number and answers later look-ups
 * from memory, while DescripcionUbigeo queries again on every call.
 */
#include "Comunes.h"

#include "Configuracion.h"
#include "Ini.h"
#include "Numeros.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QScreen>
#include <QWidget>
#include <array>

namespace kvt {

// Only the lock error (3051) gets the short connection text. Any other error goes to
// textoErrorMotor, which logs it itself, so the engine text is logged exactly once on either path.
QString textoErrorConexion(const ErrorMotor& e) {
    if (e.numero != kErrBloqueada) return textoErrorMotor(e);
    anotarErrorMotor(e);
    return u' ' + QString::number(e.numero) + QStringLiteral("- Base esta bloqueda");
}

QString textoErrorSentencia(const ErrorMotor& e) {
    anotarErrorMotor(e);
    return QStringLiteral("Error Número : ") + QString::number(e.numero) + u'\n' + e.descripcion;
}

QString textoErrorMotor(const ErrorMotor& e) {
    anotarErrorMotor(e);
    return e.descripcion + u'\n' + u' ' + QString::number(e.numero);
}

bool AbrirBaseDatos(Sesion& s, int esperaMs) {
    // The workgroup file entry is kept for the family's other programs; this engine needs no
    // workgroup user or password.
    escribirIni(QStringLiteral("Options"), QStringLiteral("SystemDB"),
                s.RutaSistema + QStringLiteral("RW000.MDW"));
    // The ini entry is written before connecting, so it is present even when the connection fails.
    const ErrorMotor e = ConectarBaseDatos(s, esperaMs);
    if (e.ok()) return true;
    s.msg().mostrar(QStringLiteral("Error de Conección"), textoErrorConexion(e), Icono::Ninguno);
    return false;
}

bool TablasTrabajoPropias(Sesion& s, const QStringList& tablas) {
    // Stops at the first table that fails and shows its error; tables handled before it keep their
    // work tables.
    for (const QString& t : tablas)
        if (const ErrorMotor e = s.BaseDatos.tablaPropia(t)) {
            MostrarErrorSentencia(s, e);
            return false;
        }
    return true;
}

void MostrarErrorSentencia(Sesion& s, const ErrorMotor& e) {
    s.msg().error(QStringLiteral("Error al Ejecutar Sentencia SQL"), textoErrorSentencia(e));
}

ErrorMotor EjecutarSQL(Sesion& s, const QString& sql, const QVariantList& valores) {
    const ErrorMotor e = s.BaseDatos.ejecutar(sql, valores);
    // The error is shown to the user and also returned, so callers only need to test it.
    if (e) MostrarErrorSentencia(s, e);
    return e;
}

QString mismoUsuario(const QString& columna) {
    // Only the user's value is bound; `columna` becomes part of the statement text, so it must be
    // a column name written in the code. Applying upper() to both sides matches names regardless
    // of letter case.
    return QStringLiteral("upper(%1) = upper(?)").arg(columna);
}

QString TipoUsuario(Sesion& s) {
    const auto f = s.BaseDatos.fila(QStringLiteral("SELECT Tipo FROM CLAVES WHERE ") +
                                        mismoUsuario(QStringLiteral("Usuario")),
                                    {s.UsuarioSistema});
    // When no row comes back, the user is taken as type "1".
    if (!f) return QStringLiteral("1");
    return f->value(0).toString();
}

QString MensajeError(Sesion& s, int codigo) {
    // The code is passed through CerosIzquierda with width 4 before it is compared with CodError;
    // no row gives an empty text.
    const QVariant v = s.BaseDatos.valor(QStringLiteral("SELECT DescError FROM ERROR WHERE CodError = ?"),
                                         {CerosIzquierda(codigo, 4)});
    return v.isValid() ? v.toString() : QString();
}

// ---- Control value --------------------------------------------------------------------------
// Rule: the texts of the values (textoControl) are joined with "|" and put through CRC-32
// (IEEE 802.3, the polynomial of ZIP files); the checksum modulo 36^3 is written as three
// base-36 characters, most significant first (digits, then capital letters). One half comes from
// the first n values, the other from the rest but the last. Every program computes it here.
namespace {

// Reflected CRC-32 with an initial value and final XOR of all ones; the table is built once, on
// the first call. "123456789" gives 0xCBF43926, and empty data gives 0.
std::uint32_t crc32(const QByteArray& datos) {
    static const auto tabla = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (char b : datos)
        c = tabla[(c ^ static_cast<unsigned char>(b)) & 0xFFu] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QString base36Tres(std::uint32_t v) {
    static const char* digitos = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Only the remainder modulo 46656 is kept, so three digits always suffice: 1295 = 35·36 + 35
    // gives "0ZZ", and 36 gives "010".
    v %= 36u * 36u * 36u;
    QString s(3, u'0');
    for (int i = 2; i >= 0; --i) {
        s[i] = QLatin1Char(digitos[v % 36]);
        v /= 36;
    }
    return s;
}

QString mitad(const QVariantList& valores, int desde, int hasta) {
    QStringList textos;
    for (int i = desde; i < hasta; ++i)
        textos << textoControl(valores[i]);
    // An empty range joins to an empty text, whose CRC is 0, so that half reads "000".
    return base36Tres(crc32(textos.join(u'|').toUtf8()));
}

} // namespace

QString textoControl(const QVariant& v) {
    // Null values, values of unlisted types and empty strings all give "", so they weigh the same
    // in the checksum.
    if (v.isNull() || !v.isValid()) return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    case QMetaType::QDateTime:
        // Only the date part counts, so the time of day never changes the control value.
        return v.toDateTime().date().toString(QStringLiteral("yyyyMMdd"));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
        // Every integer type reads as its plain decimal number, so an Int 5 and a LongLong 5 give
        // the same text.
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return TextoNumero(v.toDouble());
    case QMetaType::QString:
        // Surrounding spaces do not change the control value.
        return v.toString().trimmed();
    default:
        return {};
    }
}

QString CodigoControl(const QVariantList& valores, int n) {
    const int total = int(valores.size());
    // n is clamped to the value count, and fin drops the last value from the second half. With 5
    // values and n = 2, the halves cover values 0–1 and 2–3, and value 4 is left out. With n = 5,
    // fin = 5 and the second half is empty ("000"). No values at all give "000000".
    const int clave = qBound(0, n, total);
    const int fin = qMax(clave, total - 1);
    return mitad(valores, 0, clave) + mitad(valores, clave, fin);
}

QString CodigoControl(const QSqlRecord& fila, int n) {
    // Columns are taken in the record's order, so the query's column order decides which values
    // fall into each half.
    QVariantList l;
    for (int i = 0; i < fila.count(); ++i)
        l << fila.value(i);
    return CodigoControl(l, n);
}

// ---- Parameter look-ups ---------------------------------------------------------------------

QString patronLike(const QString& comodines) {
    // Turns the * and ? wildcards into LIKE's % and _. A % or _ already in the text passes through
    // unchanged and also acts as a wildcard.
    QString p = comodines;
    p.replace(u'*', u'%');
    p.replace(u'?', u'_');
    return p;
}

QString LeerParametro(Sesion& s, const QString& numero, const QString& argumento, int longitud, int inicio) {
    // substr counts from 1, so inicio is a 1-based position in Funcion; no row gives an empty
    // text.
    const QVariant v = s.BaseDatos.valor(
        QStringLiteral("SELECT substr(Funcion, ?, ?) FROM PARAM WHERE Numero = ? AND Argumento = ?"),
        {inicio, longitud, numero, argumento});
    return v.isValid() ? v.toString() : QString();
}

QStringList ItemsComboParam(Sesion& s, const QString& numero, const QString& filtro, int inicio, int longitud,
                            int posFiltro, int lonFiltro, int columnaOrden) {
    // The ORDER BY column position: 0 sorts by the function column (2), and any other number is
    // clamped to 1 or 2. Being a plain number, it is the only part spliced into the text.
    const int orden = columnaOrden == 0 ? 2 : qBound(1, columnaOrden, 2);
    QString sql =
        QStringLiteral("SELECT Argumento, substr(Funcion, ?, ?) AS Func FROM PARAM WHERE Numero = ? ");
    QVariantList valores{inicio, longitud, numero};
    // A position filter takes precedence over the wildcard filter, and "*" on its own means no
    // filter at all.
    if (posFiltro != 0 || lonFiltro != 0) {
        sql += QStringLiteral("AND substr(Funcion, ?, ?) = ? ");
        valores << posFiltro << lonFiltro << filtro;
    } else if (filtro != QLatin1String("*")) {
        sql += QStringLiteral("AND Funcion LIKE ? ");
        valores << patronLike(filtro);
    }
    sql += QStringLiteral("ORDER BY %1").arg(orden);
    QStringList items;
    QSqlQuery q = s.BaseDatos.consultar(sql, valores);
    while (q.next()) {
        const QString arg = q.value(0).toString();
        const QString func = q.value(1).toString();
        // The argument is cut or padded to 2 characters and followed by five spaces; argument "7"
        // thus gives "7" and six spaces. The function text follows only when its first 15
        // characters are not blank. It is taken from offset 5 (offset 0 for argument "12") and is
        // at most 22 characters long.
        QString item = arg.left(2).leftJustified(2, u' ') + QStringLiteral("     ");
        if (!func.left(15).trimmed().isEmpty()) item += func.mid(arg == QLatin1String("12") ? 0 : 5, 22);
        items << item;
    }
    return items;
}

void LlenarComboParam(Sesion& s, QComboBox* lista, const QString& numero, const QString& filtro, int inicio,
                      int longitud, int posFiltro, int lonFiltro, int columnaOrden) {
    // The empty first entry lets index 0 mean no choice; items already in the combo are kept, not
    // cleared.
    lista->addItem(QString());
    lista->addItems(ItemsComboParam(s, numero, filtro, inicio, longitud, posFiltro, lonFiltro, columnaOrden));
}

QString LeerTipoCambio(Sesion& s, const QString& numero) {
    QSqlQuery q = s.BaseDatos.consultar(
        QStringLiteral("SELECT Argumento AS PER, substr(Funcion, 1, 6) AS TIPOCAMBIO FROM PARAM "
                       "WHERE Numero = ? AND substr(Argumento, 1, 4) = ? ORDER BY Argumento"),
        {numero, s.EjercicioActual});
    QString ultimo;
    bool hay = false;
    // Rows come sorted by argument, so the loop ends holding the function of the last period of
    // the current year; no row gives an empty text.
    while (q.next()) {
        ultimo = q.value(1).toString();
        hay = true;
    }
    if (!hay) return {};
    // The stored text is read with Val and written again with TextoNumero, so the result is in the
    // same number format as other numeric texts.
    return TextoNumero(Val(ultimo.trimmed()));
}

namespace {

// The department, province and district names joined; `funcion` looks a row of a list up.
template <class Funcion> QString componerUbigeo(const QString& codigo, Funcion&& funcion) {
    // A blank code gives an empty text without any look-up. Otherwise the first 2 characters, the
    // first 4 and the whole code each look up one row. A missing row leaves an empty piece, so the
    // result can read "--".
    if (codigo.trimmed().isEmpty()) return {};
    return funcion(QStringLiteral("030"), codigo.left(2)).left(26).trimmed() + u'-' +
           funcion(QStringLiteral("031"), codigo.left(4)).left(26).trimmed() + u'-' +
           funcion(QStringLiteral("001"), codigo).left(31).trimmed();
}

} // namespace

QString DescripcionUbigeo(Sesion& s, const QString& codigo) {
    // Costs three queries per call; ListasParametro::descripcionUbigeo gives the same result from
    // memory.
    return componerUbigeo(codigo, [&](const QString& numero, const QString& argumento) {
        const QVariant v =
            s.BaseDatos.valor(QStringLiteral("SELECT Funcion FROM PARAM WHERE Numero = ? AND Argumento = ?"),
                              {numero, argumento});
        return v.isValid() ? v.toString() : QString();
    });
}

QString ListasParametro::funcion(const QString& numero, const QString& argumento, ErrorMotor* error) {
    // The error is cleared first, so a later success never reports an earlier failure.
    if (error) *error = {};
    auto it = listas_.find(numero);
    // The first look-up of a number loads its whole list, and later look-ups of that number answer
    // without a query. A failed load stores nothing, so the next call tries again.
    if (it == listas_.end()) {
        ErrorMotor e;
        QSqlQuery q = bd_.consultar(QStringLiteral("SELECT Argumento, Funcion FROM PARAM WHERE Numero = ?"),
                                    {numero}, &e);
        if (e) {
            if (error) *error = e;
            return {};
        }
        QHash<QString, QString> lista;
        while (q.next()) {
            // A list with the same argument twice answers with its first row, as a look-up would.
            const QString argumentoFila = q.value(0).toString();
            if (!lista.contains(argumentoFila))
                lista.insert(argumentoFila, q.value(1).isNull() ? QString() : q.value(1).toString());
        }
        it = listas_.emplace(numero, std::move(lista)).first;
    }
    // An argument missing from the list gives an empty text, as does a NULL Funcion.
    return it->second.value(argumento);
}

QString ListasParametro::descripcionUbigeo(const QString& codigo, ErrorMotor* error) {
    // *error ends up holding the last piece that failed; pieces after a failure are still looked
    // up.
    if (error) *error = {};
    return componerUbigeo(codigo, [&](const QString& numero, const QString& argumento) {
        ErrorMotor e;
        const QString f = funcion(numero, argumento, &e);
        if (e && error) *error = e;
        return f;
    });
}

QString IncrementarContador(int& contador, int paso) {
    // The count wraps as a 16-bit value: 32767 + 1 gives -32768.
    contador = static_cast<qint16>(contador + paso);
    return QString::number(contador);
}

bool EsEjercicioNoDom(const Sesion& s, const QString& ejercicio) {
    // The year text goes through Val and is truncated to int; a year equal to
    // s.EjercicioNoDomiciliado counts as well.
    return static_cast<int>(Val(ejercicio)) >= s.EjercicioNoDomiciliado;
}

void CentrarFormulario(const QWidget* principal, QWidget* dialogo) {
    if (!principal || !dialogo) return;
    const QRect m = principal->frameGeometry();
    // Centers the dialog's frame on the owner's frame, offset by half the differences in width and
    // height.
    const int x = m.left() + (m.width() - dialogo->frameGeometry().width()) / 2;
    const int y = m.top() + (m.height() - dialogo->frameGeometry().height()) / 2;
    // A dialog larger than its owner would start off the screen's edge; keep its top-left corner on
    // the screen so its caption and first fields can be reached.
    QPoint p(x, y);
    if (const QScreen* pantalla = principal->screen()) {
        const QRect r = pantalla->availableGeometry();
        // The right and bottom edges of availableGeometry are the last pixel, hence the +1. qMax
        // is applied last, so a dialog wider or taller than the screen keeps its left or top edge
        // on the screen.
        p.setX(qMax(r.left(), qMin(x, r.right() - dialogo->frameGeometry().width() + 1)));
        p.setY(qMax(r.top(), qMin(y, r.bottom() - dialogo->frameGeometry().height() + 1)));
    }
    dialogo->move(p);
}

void SeleccionarEnCombo(QComboBox* lista, const QString& valor, int longitud) {
    // An empty or missing combo is left untouched.
    if (!lista || lista->count() == 0) return;
    lista->setCurrentIndex(0);
    const QString buscado = valor.trimmed();
    // Each item becomes current in turn until the first whose first `longitud` characters,
    // trimmed, equal the trimmed value.
    for (int i = 0; i < lista->count(); ++i) {
        lista->setCurrentIndex(i);
        if (lista->itemText(i).left(longitud).trimmed() == buscado) return;
    }
}

} // namespace kvt
