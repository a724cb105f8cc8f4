/*
 * Registers report files in the SPOOL table, builds their full paths and pads text to the right
 * for report columns. The session overload of RegistrarReporte only takes the database, the system
 * user and the clock time from the session and hands them to the database overload. That overload
 * reads both maxima and inserts the new row inside one transaction, and returns the bare file name
 * only after the commit succeeds.
 */
#include "Reportes.h"

#include "Numeros.h"

namespace kvt {

QString RegistrarReporte(Sesion& s, const QString& codigo, const QVariant& tipoDoc, const QString& numDoc,
                         ErrorMotor* error) {
    return RegistrarReporte(s.BaseDatos, s.UsuarioSistema, s.reloj->ahora(), codigo, tipoDoc, numDoc, error);
}

QString RegistrarReporte(BaseDatos& bd, const QString& usuario, const QDateTime& ahora, const QString& codigo,
                         const QVariant& tipoDoc, const QString& numDoc, ErrorMotor* error) {
    // Every failure path copies the error out and returns "", so callers need only test the name
    // for emptiness; the transaction is not confirmed on those paths.
    auto fallo = [&](const ErrorMotor& e) {
        if (error) *error = e;
        return QString();
    };
    BaseDatos::Transaccion t(bd);
    if (t.error()) return fallo(t.error());
    ErrorMotor e;
    // Compared as numbers, so a hand-made row without its leading zeros cannot break the order.
    const QVariant secuencia = bd.valor(
        QStringLiteral("SELECT max(CAST(Secuencia AS INTEGER)) FROM SPOOL WHERE CodRep = ?"), {codigo}, &e);
    if (e) return fallo(e);
    const QVariant archivo =
        bd.valor(QStringLiteral("SELECT max(CAST(substr(Archivo, 1, 8) AS INTEGER)) FROM SPOOL"), {}, &e);
    if (e) return fallo(e);
    // An empty SPOOL, or no row yet for this code, gives NULL maxima taken as 0, so the first
    // report is Secuencia "000001" in file "00000001.PRN".
    const qint64 a = secuencia.isNull() ? 0 : secuencia.toLongLong();
    const qint64 b = archivo.isNull() ? 0 : archivo.toLongLong();
    // Example: the highest file number is 11, so the name is "00000012.PRN", whatever code that
    // row had.
    const QString nombre = CerosIzquierda(b + 1, 8) + QStringLiteral(".PRN");
    e = bd.ejecutar(
        QStringLiteral("INSERT INTO SPOOL (CodRep, Secuencia, Archivo, Fecha, Usuario, Tip_doc_d, "
                       "Doc_id_d) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {codigo, CerosIzquierda(a + 1, 6), nombre, ahora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
         usuario, tipoDoc, numDoc});
    if (e) return fallo(e);
    e = t.confirmar();
    if (e) return fallo(e);
    // Success clears *error, so a caller reusing one ErrorMotor for several calls sees only this
    // call's outcome.
    if (error) *error = {};
    return nombre;
}

QString RutaArchivoReporte(const Sesion& s, const QString& archivo) {
    QString carpeta = s.RutaReportes;
    // The slash is added only when missing, so "C:/rep" and "C:/rep/" both give
    // "C:/rep/00000012.PRN".
    if (!carpeta.endsWith(u'/')) carpeta += u'/';
    return carpeta + archivo;
}

QString AlineaDerecha(const QString& texto, int ancho) {
    // Example: ("12", 5) gives "   12"; ("123456", 5) comes back as "123456".
    return texto.size() < ancho ? texto.rightJustified(ancho, u' ') : texto;
}

} // namespace kvt
