/*
 * Builds the fixed-width Funcion text of a list 044 PARAM row from a TipoDoc044, placing each
 * field at the 1-based column named in its comment.
 */
#pragma once
// Test rows of list 044 (document types) in the family's fixed-position layout.
#include <QString>

namespace kvt {

struct TipoDoc044 {
    QString largo;           // 1-30
    QString corto;           // 32-42
    int longitud = 8;        // 46-47
    bool registro = true;    // 49
    int orden = 1;           // 56-57
    bool declarante = true;  // 82
    bool conyuge = false;    // 87
    char tipoDato = '5';     // 128
    char tipoLongitud = '1'; // 130
};

inline QString funcion044(const TipoDoc044& t) {
    // 130 blanks cover up to the last column, 130. poner turns a 1-based column into an index and
    // overwrites as many characters as the text has.
    QString f(130, u' ');
    auto poner = [&f](int pos, const QString& s) { f.replace(pos - 1, s.size(), s); };
    poner(1, t.largo.left(30));
    poner(32, t.corto.left(11));
    // Two digits with a leading zero: 8 becomes "08" in columns 46-47.
    poner(46, QStringLiteral("%1").arg(t.longitud, 2, 10, QLatin1Char('0')));
    poner(49, t.registro ? "1" : "0");
    poner(56, QStringLiteral("%1").arg(t.orden, 2, 10, QLatin1Char('0')));
    poner(82, t.declarante ? "1" : "0");
    poner(87, t.conyuge ? "1" : "0");
    poner(128, QString(QChar(t.tipoDato)));
    poner(130, QString(QChar(t.tipoLongitud)));
    return f;
}

} // namespace kvt
