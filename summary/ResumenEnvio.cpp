#include "ResumenEnvio.h"

#include "ArchivoReporte.h"
#include "Comunes.h"
#include "Configuracion.h"
#include "Numeros.h"
#include "Reportes.h"
#include "TextoWin.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace kvt {

namespace {

const QString kTitulo = QStringLiteral("Presentación Ombrelis");

// Str$ of a whole number: a blank stands where a minus sign would.
QString textoConSigno(int n) {
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}

void trazar(const Sesion& s, const QString& linea) {
    QFile f(unirRuta(s.RutaSistema, QStringLiteral("Trace.txt")));
    // One write of the whole line in append mode: lines of two runs at once never interleave.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return;
    f.write(aWin1252(linea) + "\r\n");
}

// The declaration query; its text in the family's form goes to the trace.
std::optional<QSqlRecord> consultarDeclaracion(Sesion& s, const LineaComandoResumen& lc,
                                               bool* hayMas = nullptr) {
    const QString periodo = PeriodoConsulta(lc.periodo);
    trazar(s, QStringLiteral("SELECT * FROM CAB WHERE Tip_doc_d=") + textoConSigno(lc.tipo()) +
                  QStringLiteral(" AND Doc_id_d='") + lc.numero() + QStringLiteral("' ") +
                  QStringLiteral(" AND PERIODO='") + periodo + QStringLiteral("' AND Formulario='") +
                  lc.formulario + u'\'');
    QSqlQuery q = s.BaseDatos.consultar(
        QStringLiteral(
            "SELECT * FROM CAB WHERE tip_doc_d = ? AND doc_id_d = ? AND periodo = ? AND Formulario = ?"),
        {lc.tipo(), lc.numero(), periodo, lc.formulario});
    if (!q.isActive() || !q.next()) return std::nullopt;
    QSqlRecord r = q.record();
    if (hayMas) *hayMas = q.next();
    return r;
}

// Every row of the declaration query (the key allows one, but each row gets its block).
int contarDeclaraciones(Sesion& s, const LineaComandoResumen& lc) {
    bool hayMas = false;
    if (!consultarDeclaracion(s, lc, &hayMas)) return 0;
    if (!hayMas) return 1;
    const QVariant n = s.BaseDatos.valor(
        QStringLiteral("SELECT count(*) FROM CAB WHERE tip_doc_d = ? AND doc_id_d = ? AND periodo = ? AND "
                       "Formulario = ?"),
        {lc.tipo(), lc.numero(), PeriodoConsulta(lc.periodo), lc.formulario});
    return qMax(1, n.toInt());
}

QString nombreTipoDocumento(Sesion& s, const LineaComandoResumen& lc) {
    const QVariant v =
        s.BaseDatos.valor(QStringLiteral("SELECT substr(Funcion, 32, 12) FROM PARAM WHERE Numero = '044' AND "
                                         "Argumento = ?"),
                          {QString::number(lc.tipo())});
    return v.isValid() ? v.toString().trimmed() : QStringLiteral("RUC");
}

QString nombreDeclarante(Sesion& s, const LineaComandoResumen& lc) {
    const QVariant v =
        s.BaseDatos.valor(QStringLiteral("SELECT Nombre FROM CONT WHERE Tip_doc_d = ? AND Doc_id_d = ?"),
                          {lc.tipo(), lc.numero()});
    return v.toString().trimmed();
}

// num_pred_decl of the module's header row; nothing when there is no row (or no table).
std::optional<qint64> numeroPredios(Sesion& s, const LineaComandoResumen& lc) {
    const auto f =
        s.BaseDatos.fila(QStringLiteral("SELECT num_pred_decl FROM F4817CAB WHERE tip_doc_d = ? AND "
                                        "doc_id_d = ? AND periodo = ? AND formulario = ?"),
                         {lc.tipo(), lc.numero(), PeriodoConsulta(lc.periodo), lc.formulario});
    if (!f) return std::nullopt;
    return f->value(0).toLongLong();
}

QString textoPredios(qint64 n) {
    return AlineaDerecha(Formato(std::int64_t(n), QStringLiteral("###,###,##0")), 15);
}

QString rutaResumen(const Sesion& s, const LineaComandoResumen& lc, const QString& extension) {
    return RutaArchivoReporte(s, lc.nombreBase() + extension);
}

} // namespace

int LineaComandoResumen::tipo() const {
    const double v = std::nearbyint(Val(tipoDoc));
    return v > 32767 ? 32767 : (v < -32768 ? -32768 : int(v));
}

QString LineaComandoResumen::numero() const {
    return numDoc.trimmed();
}

QString LineaComandoResumen::nombreBase() const {
    return formulario + periodo + codigo + control;
}

LineaComandoResumen CortarLineaComando(const QStringList& argumentos) {
    const QString l = argumentos.join(u' ');
    return {l.mid(0, 2), l.mid(2, 15), l.mid(17, 4), l.mid(21, 6), l.mid(27, 1), l.mid(28, 8)};
}

QString PeriodoConsulta(const QString& periodo) {
    return periodo.endsWith(QLatin1String("00")) ? periodo.left(4) : periodo;
}

QString PeriodoMostrado(const QString& periodo) {
    return periodo.endsWith(QLatin1String("00")) ? periodo.left(4)
                                                 : periodo.right(2) + u'/' + periodo.left(4);
}

QString CampoFueraDeCarpeta(const LineaComandoResumen& lc) {
    const std::pair<const char*, const QString*> campos[] = {{"formulario", &lc.formulario},
                                                             {"periodo", &lc.periodo},
                                                             {"código", &lc.codigo},
                                                             {"número de control", &lc.control}};
    // A control character (a line end above all) makes a name that other programs cannot list or
    // open, and would break the message and the trace lines that quote it.
    auto esControl = [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
               c.category() == QChar::Separator_Paragraph;
    };
    auto control = [&](const QString& v) { return std::any_of(v.begin(), v.end(), esControl); };
    for (const auto& [nombre, valor] : campos)
        if (valor->contains(u'/') || valor->contains(u'\\') || valor->contains(QLatin1String("..")) ||
            control(*valor)) {
            QString visible;
            for (QChar c : *valor)
                visible += esControl(c) ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                               : QString(c);
            return QStringLiteral(
                       "Línea de comandos no válida: el %1 \"%2\" no puede formar parte de un nombre de "
                       "archivo. No se generó el resumen de envío.")
                .arg(QString::fromUtf8(nombre), visible);
        }
    // A cut line names the summary after whatever is left, down to an eight-digit name that can be
    // a registered report's file; the launcher always passes every position.
    if (lc.control.size() < 8)
        return QStringLiteral("Línea de comandos no válida: se esperaban 36 caracteres (tipo y número de "
                              "documento, formulario, periodo, código y número de control). No se generó el "
                              "resumen de envío.");
    return {};
}

ResultadoResumen GenerarResumenEnvio(Sesion& s, const LineaComandoResumen& lc) {
    const QString hoy = s.reloj->hoyTexto();
    const QString tipoNombre = nombreTipoDocumento(s, lc);
    const QString nombre = nombreDeclarante(s, lc);
    const QString documento = tipoNombre + QStringLiteral("  ") + lc.numero();
    const QString control = QStringLiteral("NC ") + lc.control + QStringLiteral("  Fec.Generación: ") + hoy;

    // Report file, registered first. A failed registration leaves no report file to write; the
    // plain-text summary still follows.
    const QString archivo = RegistrarReporte(s, kReporteResumenEnvio, lc.tipoDoc, lc.numDoc);
    std::optional<qint64> predios;
    {
        EscritorReporte w;
        const int filas = contarDeclaraciones(s, lc);
        if (filas > 0) w.EscribeCabecera(1, QStringLiteral("V"), kColorFondoVentana);
        for (int i = 0; i < filas; ++i) {
            w.EscribeTexto(300, 350, hoy, true, 10, 0);
            w.EscribeTexto(300, 600, s.reloj->ahora().toString(QStringLiteral("HH:mm:ss")), true, 10, 0);
            w.EscribeTexto(4000, 850, QStringLiteral("RESUMEN DE ENVÍO - FORMULARIO  4817"), true, 10, 0);
            w.EscribeTexto(300, 1500, QStringLiteral("DOCUMENTO       : ") + documento, false, 10, 0);
            w.EscribeTexto(300, 1750, QStringLiteral("RAZON SOCIAL    : ") + nombre, false, 10, 0);
            w.EscribeTexto(300, 2000,
                           QStringLiteral("FORMULARIO      : ") + lc.formulario +
                               QStringLiteral("-KVT PREDIOS  "),
                           false, 10, 0);
            w.EscribeTexto(300, 2250, QStringLiteral("PERIODO         : ") + PeriodoMostrado(lc.periodo),
                           false, 10, 0);
            w.EscribeTexto(300, 3250, QStringLiteral("NUM. PREDIOS    : "), false, 10, 0);
            predios = numeroPredios(s, lc);
            // Without the module's row the label is written a second time where the number would be.
            if (predios)
                w.EscribeTexto(2000, 3250, textoPredios(*predios), false, 10, 0);
            else
                w.EscribeTexto(300, 3250, QStringLiteral("NUM. PREDIOS    : "), false, 10, 0);
            w.EscribeTexto(300, 4750, control, false, 10, 0);
        }
        if (!archivo.isEmpty()) w.guardar(RutaArchivoReporte(s, archivo));
    }

    // Plain-text summary.
    const QString rutaPrn = rutaResumen(s, lc, QStringLiteral(".PRN"));
    QStringList resumen;
    if (consultarDeclaracion(s, lc))
        resumen << QStringLiteral("DOCUMENTO      : ") + documento
                << QStringLiteral("RAZON SOCIAL   : ") + nombre
                << QStringLiteral("FORMULARIO     : ") + lc.formulario + QStringLiteral("-KVT PREDIOS")
                << QStringLiteral("PERIODO        : ") + PeriodoMostrado(lc.periodo) << QStringLiteral(" ")
                << QStringLiteral(" ")
                << QStringLiteral("NUM. PREDIOS   : ") + textoPredios(predios.value_or(0))
                << QStringLiteral(" ") << control;
    escribirArchivoWin(rutaPrn, resumen);

    // Line-by-line copy beside it, blank lines as one blank.
    QStringList lineas;
    if (!QFile::exists(rutaPrn) || !leerArchivoWin(rutaPrn, &lineas)) {
        s.msg().error(QStringLiteral("Error al Imprimir"),
                      QStringLiteral("Archivo Físico del Reporte no Existe"));
        return ResultadoResumen::SinResumen;
    }
    for (QString& l : lineas)
        if (l.trimmed().isEmpty()) l = QStringLiteral(" ");
    const QString rutaTxt = rutaResumen(s, lc, QStringLiteral(".txt"));
    if (!escribirArchivoWin(rutaTxt, lineas)) {
        s.msg().error(QStringLiteral("Impresión"),
                      QStringLiteral("Error Técnico : (75) No se puede escribir el archivo ") + rutaTxt);
        return ResultadoResumen::CopiaFallida;
    }

    // And the copy in the work folder, with the same lines. Written under a temporary name and then
    // renamed, as every file here: two summaries of one declaration at once (the launcher of two
    // workstations) each replace the file whole, and a reader never sees it half-written.
    const QString rutaTmp = s.RutaTemporal + lc.nombreBase() + QStringLiteral(".TXT");
    if (!escribirArchivoWin(rutaTmp, lineas)) {
        s.msg().error(QStringLiteral("Impresión"),
                      QStringLiteral("Error Técnico : (75) No se pudo copiar el resumen a ") + rutaTmp);
        return ResultadoResumen::CopiaFallida;
    }
    return ResultadoResumen::Hecho;
}

ResultadoResumen Ejecutar4817REP(Sesion& s, InstanciaUnica& instancia, const QStringList& argumentos) {
    if (instancia.otraCopiaCorriendo()) {
        s.msg().informacion(kTitulo, QStringLiteral("La aplicación ya se encuentra en Ejecución"));
        return ResultadoResumen::YaEnEjecucion;
    }
    LeerConfiguracion(s);
    // The engine's text of an error that a message tells about goes to the trace too.
    ponerBitacora([&s](const QString& linea) { trazar(s, linea); });
    struct SinBitacora {
        ~SinBitacora() { ponerBitacora({}); }
    } sinBitacora;
    // Opened as the other programs open it, but the INI file is left untouched.
    if (const ErrorMotor e = ConectarBaseDatos(s)) {
        s.msg().mostrar(QStringLiteral("Error de Conección"), textoErrorConexion(e), Icono::Ninguno);
        return ResultadoResumen::SinBaseDatos;
    }
    const LineaComandoResumen lc = CortarLineaComando(argumentos);
    if (const QString motivo = CampoFueraDeCarpeta(lc); !motivo.isEmpty()) {
        s.msg().error(kTitulo, motivo);
        return ResultadoResumen::LineaInvalida;
    }
    return GenerarResumenEnvio(s, lc);
}

} // namespace kvt
