#include "GrabarDeclaracion.h"

#include "Comunes.h"
#include "TablasModulo.h"

#include <QCryptographicHash>
#include <QDate>
#include <QSqlRecord>
#include <map>

namespace kvt {

namespace {

// The key of every statement: type, number, year, form.
const QString kClave =
    QStringLiteral(" WHERE tip_doc_d = ? AND doc_id_d = ? AND periodo = ? AND formulario = ?");

// A date typed as "dd/mm/yyyy", as the engine stores dates; Null for the empty mask or anything
// that is not a date (the engine would refuse it, and the checks before saving let none through).
QVariant fechaTecleada(const QString& texto) {
    const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(QMetaType(QMetaType::QString));
}

// "INSERT INTO table (columns) VALUES (?, ...)" of a module table, built once: the same text each
// time is what lets the database service run the statement it already prepared.
const QString& textoInsercion(const TablaModulo& tabla) {
    static std::map<QString, QString> textos;
    QString& t = textos[tabla.nombre];
    if (t.isEmpty()) {
        const QStringList columnas = tabla.nombresColumnas();
        t = QStringLiteral("INSERT INTO ") + tabla.nombre + QStringLiteral(" (") +
            columnas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
            QStringList(columnas.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
    }
    return t;
}

// A module row's values in column order without cnumero, completed with cnumero computed from them.
QVariantList conControl(const TablaModulo& tabla, QVariantList valores) {
    valores << QVariant(QMetaType(QMetaType::QString));
    valores.back() = controlFila(tabla, valores);
    return valores;
}

// Inserts a module row given by its values in column order without cnumero.
ErrorMotor insertar(BaseDatos& bd, const QString& nombre, const QVariantList& valores) {
    const TablaModulo& tabla = *tablaModulo(nombre);
    return bd.ejecutar(textoInsercion(tabla), conControl(tabla, valores));
}

ErrorMotor grabarCab(Sesion& s, const QVariantList& clave, bool inconsistente) {
    BaseDatos& bd = s.BaseDatos;
    ErrorMotor e;
    const QVariant existe = bd.valor(QStringLiteral("SELECT COUNT(*) FROM CAB") + kClave, clave, &e);
    if (e) return e;
    if (existe.toInt() == 0) {
        e = bd.ejecutar(QStringLiteral("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario) "
                                       "VALUES (?, ?, ?, ?)"),
                        clave);
        if (e) return e;
    }
    e = bd.ejecutar(QStringLiteral("UPDATE CAB SET Fec_pro = ?, nrocheque = ?, estado = ?") + kClave,
                    QVariantList{s.hoy().toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("1.1"),
                                 inconsistente ? 9 : 0} +
                        clave);
    if (e) return e;
    const auto fila = bd.fila(QStringLiteral("SELECT * FROM CAB") + kClave, clave, &e);
    if (e) return e;
    if (!fila) return {kErrTablaNoExiste, QStringLiteral("CAB")};
    return bd.ejecutar(QStringLiteral("UPDATE CAB SET cNumero = ?") + kClave,
                       QVariantList{CodigoControl(*fila, 5)} + clave);
}

ErrorMotor grabarDetalle(Sesion& s, const QVariantList& clave, const Grabacion& g) {
    BaseDatos& bd = s.BaseDatos;
    const TablaModulo& tmp = *tablaModulo(QStringLiteral("TMPF4817DET"));
    const QStringList columnas = tmp.nombresColumnas();
    // Without the representative question every property is the declarant's own.
    const bool propio = g.declaracion.codTipDecl() == u"05" || !g.declaracion.representante;
    const int indPerRepr = tmp.indice(QStringLiteral("ind_per_repr"));
    ErrorMotor e;
    QSqlQuery q = bd.consultar(QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", ")) +
                                   QStringLiteral(" FROM TMPF4817DET ORDER BY correl_pred"),
                               {}, &e);
    if (e) return e;
    const TablaModulo& det = *tablaModulo(QStringLiteral("F4817DET"));
    std::vector<QVariantList> filas;
    while (q.next()) {
        QVariantList valores = clave;
        for (int i = 0; i < int(columnas.size()); ++i)
            valores << (i == indPerRepr && propio ? QVariant(QStringLiteral("0")) : q.value(i));
        filas.push_back(conControl(det, valores));
    }
    q.finish();
    // One batch: on the server a thousand properties would otherwise pay a savepoint each.
    return bd.ejecutarLote(textoInsercion(det), filas);
}

} // namespace

QString HuellaDeclaracion(BaseDatos& bd, const QVariantList& clave, ErrorMotor* error) {
    QCryptographicHash huella(QCryptographicHash::Sha1);
    qint64 filas = 0;
    ErrorMotor e;
    for (const char* tabla : {"CAB", "F4817CAB", "F4817COMP", "F4817NODOM", "F4817DET"}) {
        const QLatin1String nombre(tabla);
        huella.addData(QByteArrayView(tabla, qstrlen(tabla) + 1));
        filas += bd.resumir(QStringLiteral("SELECT * FROM ") + nombre + kClave +
                                (nombre == QLatin1String("F4817DET") ? QStringLiteral(" ORDER BY correl_pred")
                                                                     : QString()),
                            clave, huella, &e);
        if (e) break;
    }
    if (error) *error = e;
    if (e) return {};
    return filas ? QString::fromLatin1(huella.result().toHex()) : QStringLiteral("");
}

ErrorMotor GrabarDeclaracion(Sesion& s, const Grabacion& g, QString* huellaNueva) {
    const DatosDeclaracion& d = g.declaracion;
    const QVariantList clave{d.tipo(), d.numero(), d.periodo, s.NumeroFormulario};
    BaseDatos& bd = s.BaseDatos;

    BaseDatos::Transaccion t(bd);
    if (t.error()) return t.error();
    ErrorMotor e;
    // Under the write lock: nobody can change it between this look and the writes below.
    if (g.huella) {
        // A declarant another program deleted (or moved to his 11-digit RUC) meanwhile: stored
        // under him, the declaration would belong to nobody and show in no list.
        const QVariant registrado =
            bd.valor(QStringLiteral("SELECT 1 FROM CONT WHERE Tip_doc_d = ? AND rtrim(Doc_id_d) = ?"),
                     {d.tipo(), d.numero().trimmed()}, &e);
        if (e) return e;
        if (!registrado.isValid()) return {kErrSinRegistroActivo, kTextoDeclaranteNoRegistrado};
        const QString ahora = HuellaDeclaracion(bd, clave, &e);
        if (e) return e;
        if (ahora != *g.huella) return {kErrCambiadaPorOtro, kTextoCambiadaPorOtro};
    }
    if ((e = grabarCab(s, clave, g.inconsistente))) return e;

    for (const char* tabla : {"F4817CAB", "F4817DET", "F4817COMP", "F4817NODOM"})
        if ((e = bd.ejecutar(QStringLiteral("DELETE FROM ") + QLatin1String(tabla) + kClave, clave)))
            return e;

    if ((e = insertar(bd, QStringLiteral("F4817CAB"),
                      clave + QVariantList{comoTexto(g.apePat), comoTexto(g.apeMat), comoTexto(g.nombre),
                                           g.numPredDecl, comoTexto(d.codTipDecl()),
                                           comoTexto(d.codDomicilio()),
                                           QString::fromLatin1(d.representante ? "1" : "0")})))
        return e;

    if ((e = grabarDetalle(s, clave, g))) return e;

    if (g.conyuge) {
        const QVariant fecha = d.fecNacCy.trimmed() == u"__/__/____" ? QVariant(QMetaType(QMetaType::QString))
                                                                     : fechaTecleada(d.fecNacCy);
        if ((e = insertar(bd, QStringLiteral("F4817COMP"),
                          clave + QVariantList{comoTexto(d.codTipDocCy()), comoTexto(d.numDocCy.trimmed()),
                                               comoTexto(d.apePatCy.trimmed()),
                                               comoTexto(d.apeMatCy.trimmed()),
                                               comoTexto(d.nombreCy.trimmed()), fecha})))
            return e;
    }

    const DatosNoDomiciliado& n = g.noDomiciliado;
    if (n.habilitado) {
        const QVariant fecha =
            n.codTipDoc() == u"02" ? QVariant(QMetaType(QMetaType::QString)) : fechaTecleada(n.fecNac);
        if ((e = insertar(bd, QStringLiteral("F4817NODOM"),
                          clave + QVariantList{comoTexto(n.codPais()), comoTexto(n.codTipResid()),
                                               comoTexto(n.dirLegal.trimmed()), comoTexto(n.codTipDoc()),
                                               comoTexto(n.numDoc.trimmed()), fecha})))
            return e;
    }
    const QString escrita = huellaNueva ? HuellaDeclaracion(bd, clave, &e) : QString();
    if (e || (e = t.confirmar())) return e;
    if (huellaNueva) *huellaNueva = escrita;
    return {};
}

QString MensajeGrabacion(Sesion& s, bool inconsistente) {
    const QString texto = MensajeError(s, inconsistente ? 152 : 151);
    if (!texto.isEmpty()) return texto;
    return inconsistente ? QStringLiteral("La declaración ha sido grabada con inconsistencias.")
                         : QStringLiteral("La declaración ha sido grabada satisfactoriamente.");
}

} // namespace kvt
