#include "Instalador.h"

#include "Comunes.h"
#include "Configuracion.h"
#include "ParametrosModulo.h"
#include "TablasModulo.h"
#include "TextoWin.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace kvt {

namespace {

const QString kMensaje = QStringLiteral("Mensaje");
const QString kFormulario = QStringLiteral("4817");

// One installation run: the session and whether a problem was reported on the way.
class Instalacion {
public:
    explicit Instalacion(Sesion& s) : s_(s) {}

    enum class Salida { Hecho, Omitido, Fallo };

    // Every statement goes through here. A table that exists already is asked about and left as it
    // is; a primary key that exists, or a row that a key refuses, is passed over in silence; any
    // other error is shown and the installation goes on with the next statement.
    Salida ejecutar(const QString& sql, const QVariantList& valores = {}, QSqlQuery* consulta = nullptr) {
        ErrorMotor e;
        QSqlQuery q = s_.BaseDatos.consultar(sql, valores, &e);
        if (consulta) *consulta = std::move(q);
        if (e.ok()) return Salida::Hecho;
        switch (e.numero) {
        case kErrTablaExiste:
            // Whatever the answer, nothing is dropped or overwritten.
            s_.msg().preguntar(kMensaje,
                               QStringLiteral("\nSe  detectado que ya existen las tablas del KVT") +
                                   QStringLiteral(" Desea Sobreescribirlas?"),
                               false);
            return Salida::Omitido;
        case kErrClavePrimariaExiste:
        case kErrClaveDuplicada:
            return Salida::Omitido;
        default:
            fallo(e);
            return Salida::Fallo;
        }
    }

    // True when the statement ran and found a row.
    bool existe(const QString& sql, const QVariantList& valores, bool* error) {
        QSqlQuery q;
        *error = ejecutar(sql, valores, &q) != Salida::Hecho;
        return !*error && q.next();
    }

    void fallo(const ErrorMotor& e) {
        MostrarErrorSentencia(s_, e);
        problemas = true;
    }

    void aviso(const QString& texto) {
        s_.msg().aviso(kMensaje, texto);
        problemas = true;
    }

    Sesion& s_;
    bool problemas = false;
};

bool abrirBase(Sesion& s, int esperaMs) {
    const ErrorMotor e = ConectarBaseDatos(s, esperaMs);
    if (e.ok()) return true;
    anotarErrorMotor(e, s.RutaBaseDatos);
    const QString texto =
        e.numero == kErrBloqueada
            ? u' ' + QString::number(e.numero) + QStringLiteral("- Base de datos esta bloqueda")
            : e.descripcion + u'\n' + u' ' + QString::number(e.numero);
    s.msg().mostrar(QStringLiteral("Error de Conección"), texto, Icono::Ninguno);
    return false;
}

void sembrarParametros(Instalacion& in) {
    for (const FilaParametro& p : filasParametroModulo()) {
        bool error = false;
        const bool hay = in.existe(QStringLiteral("SELECT 1 FROM PARAM WHERE Numero = ? AND Argumento = ?"),
                                   {p.numero, p.argumento}, &error);
        if (error) continue;
        if (hay)
            in.ejecutar(
                QStringLiteral(
                    "UPDATE PARAM SET Funcion = ?, Correl_param = ? WHERE Numero = ? AND Argumento = ?"),
                {p.funcion, p.correl, p.numero, p.argumento});
        else
            in.ejecutar(QStringLiteral("INSERT INTO PARAM VALUES (?, ?, ?, ?)"),
                        {p.numero, p.argumento, p.funcion, p.correl});
    }
}

void registrarReportes(Instalacion& in) {
    // Inserted on every run; the reportes table's own key decides whether a second copy stays.
    const QString sql = QStringLiteral("INSERT INTO reportes VALUES (?, ?, ?)");
    in.ejecutar(sql,
                {QStringLiteral("PRE001"), QString::fromUtf8("Resumen de declaración generada - 4817"), 1});
    in.ejecutar(sql, {QStringLiteral("PRE002"), QStringLiteral("Reporte de Declaraciones - 4817"), 1});
}

// ---- envpre.txt ---------------------------------------------------------------------------------

const char* const kCamposEnvio[] = {"",         "tabla_o",     "tabla_d",    "tabla_ext",    "indice",
                                    "obliga",   "c_tip_doc_d", "c_doc_id_d", "c_Formulario", "c_periodo",
                                    "c_estado", "c_envio",     "c_semana"};

// A plain decimal number, written back as a whole number where it is one. The sending columns are
// whole-number columns on either engine: a number beyond their range (an endless row of digits
// reads as infinity) is no number for them.
std::optional<QVariant> numero(const QString& campo) {
    static const QRegularExpression forma(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = campo.trimmed();
    if (!forma.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(d) || d < kMinimoNumeroEnvio || d > kMaximoNumeroEnvio) return std::nullopt;
    if (d == std::floor(d)) return QVariant(qint64(d));
    return QVariant(d);
}

} // namespace

std::optional<LineaEnvio> LeerLineaEnvio(const QString& linea, QString* motivo) {
    QStringList campos = linea.split(u'|');
    // Each field is followed by "|"; the empty rest after the last one is not a field.
    if (campos.last().trimmed().isEmpty()) campos.removeLast();
    if (campos.size() < 13) {
        *motivo = QStringLiteral("tiene %1 campos y se esperan 13").arg(campos.size());
        return std::nullopt;
    }
    LineaEnvio l{campos[1].trimmed(), campos[2].trimmed(), campos[3].trimmed(), {}};
    for (int i = 4; i < 13; ++i) {
        const auto n = numero(campos[i]);
        const bool pequeno = i <= 6; // indice, obliga and c_tip_doc_d are small whole numbers
        if (!n || (pequeno &&
                   (n->typeId() != QMetaType::LongLong || n->toLongLong() < 0 || n->toLongLong() > 255))) {
            *motivo = QStringLiteral("el campo %1 (%2) no es %3")
                          .arg(i + 1)
                          .arg(QString::fromLatin1(kCamposEnvio[i]),
                               pequeno ? QStringLiteral("un número entero de 0 a 255")
                                       : QStringLiteral("un número de %1 a %2")
                                             .arg(qint64(kMinimoNumeroEnvio))
                                             .arg(qint64(kMaximoNumeroEnvio)));
            return std::nullopt;
        }
        l.numeros << *n;
    }
    return l;
}

std::vector<LineaEnvpre> LeerEnvpre(const QStringList& lineas) {
    std::vector<LineaEnvpre> r;
    for (int i = 0; i < lineas.size(); ++i) {
        if (lineas[i].trimmed().isEmpty()) break;
        LineaEnvpre l;
        l.numero = i + 1;
        l.linea = LeerLineaEnvio(lineas[i], &l.motivo);
        r.push_back(std::move(l));
    }
    return r;
}

namespace {

void registrarEnvio(Instalacion& in, Sesion& s) {
    const QString ruta =
        unirRuta(unirRuta(s.RutaSistema, QStringLiteral("tmp/")), QStringLiteral("envpre.txt"));
    QStringList lineas;
    if (!leerArchivoWin(ruta, &lineas)) {
        in.aviso(QStringLiteral("No se puede leer el archivo ") + ruta +
                 QStringLiteral("; no se registran las tablas de envío del formulario."));
        return;
    }
    for (const LineaEnvpre& leida : LeerEnvpre(lineas)) {
        const std::optional<LineaEnvio>& l = leida.linea;
        if (!l) {
            in.aviso(QStringLiteral("envpre.txt, línea %1: %2; la línea no se registra.")
                         .arg(leida.numero)
                         .arg(leida.motivo));
            continue;
        }
        bool error = false;
        const bool hay =
            in.existe(QStringLiteral("SELECT 1 FROM envio_t WHERE formulario = ? AND tabla_o = ?"),
                      {kFormulario, l->tablaO}, &error);
        if (error) continue;
        if (hay) {
            QVariantList v{l->tablaD, l->tablaExt};
            v << l->numeros << kFormulario << l->tablaO;
            in.ejecutar(
                QStringLiteral("UPDATE envio_t SET tabla_d = ?, tabla_ext = ?, indice = ?, obliga = ?, "
                               "c_tip_doc_d = ?, c_doc_id_d = ?, c_Formulario = ?, c_periodo = ?, "
                               "c_estado = ?, c_envio = ?, c_semana = ? "
                               "WHERE formulario = ? AND tabla_o = ?"),
                v);
        } else {
            QVariantList v{kFormulario, l->tablaO, l->tablaD, l->tablaExt};
            v << l->numeros;
            in.ejecutar(QStringLiteral("INSERT INTO envio_t VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        v);
        }
    }
}

// ---- Tables -------------------------------------------------------------------------------------

// The column part of a CREATE TABLE text, blanks collapsed and in one case: two tables whose
// texts agree here follow the same column rules, whatever their names.
QString reglasColumnas(const QString& crear) {
    return crear.mid(crear.indexOf(u'(')).simplified().toUpper();
}

// A module table made before, by another version or another tool, whose column rules are not the
// module's (a date or a text that must be filled where the programs store Null or ""). Nothing
// when the table is the module's own, or is a view.
std::optional<QString> tablaConOtrasReglas(BaseDatos& bd, const TablaModulo& t) {
    const QString real = bd.tablaReal(t.nombre);
    if (real.isEmpty()) return std::nullopt;
    const QString crear = bd.sentenciaCreacion(real);
    if (crear.isEmpty() || reglasColumnas(crear) == reglasColumnas(t.sentenciaCrear())) return std::nullopt;
    return real;
}

// Rebuilds the table under the module's column rules with its rows, inside the installation's
// transaction: new table, rows copied by column name, old table dropped, new one renamed. A table
// whose columns are not the module's, or whose rows the module's rules refuse, stays as it was
// and is reported.
void reconstruirTabla(Instalacion& in, BaseDatos& bd, const TablaModulo& t, const QString& real) {
    QStringList tiene = bd.columnas(real), debe = t.nombresColumnas();
    for (QStringList* l : {&tiene, &debe}) {
        for (QString& c : *l)
            c = c.toUpper();
        l->sort();
    }
    const QString noSeAjusta = QStringLiteral("La tabla %1 no sigue las reglas de columnas del módulo y no se "
                                              "pudo ajustar; queda como estaba.")
                                   .arg(real);
    if (tiene != debe) {
        in.aviso(noSeAjusta);
        return;
    }
    const QString nueva = QStringLiteral("kvt_nueva_") + t.nombre;
    QString crear = t.sentenciaCrear();
    crear.replace(0, crear.indexOf(u'('), QStringLiteral("CREATE TABLE ") + citar(nueva) + u' ');
    const QString columnas = t.nombresColumnas().join(QStringLiteral(", "));
    const QString pasos[] = {
        QStringLiteral("SAVEPOINT kvt_reconstruir"),
        QStringLiteral("DROP TABLE IF EXISTS ") + citar(nueva),
        crear,
        QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(citar(nueva), columnas, citar(real)),
        QStringLiteral("DROP TABLE ") + citar(real),
        QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(citar(nueva), t.nombre),
        QStringLiteral("RELEASE kvt_reconstruir")};
    for (const QString& paso : pasos) {
        if (in.ejecutar(paso) == Instalacion::Salida::Hecho) continue;
        bd.ejecutar(QStringLiteral("ROLLBACK TO kvt_reconstruir"));
        bd.ejecutar(QStringLiteral("RELEASE kvt_reconstruir"));
        in.aviso(noSeAjusta);
        return;
    }
}

void crearTablas(Instalacion& in, BaseDatos& bd) {
    // A database that has the header table comes from before the non-domiciled tables existed:
    // only those two are added.
    QStringList nombres;
    if (bd.existeTabla(QStringLiteral("F4817CAB")))
        nombres = {QStringLiteral("F4817NODOM"), QStringLiteral("HF4817NODOM")};
    else
        for (const auto& t : tablasModulo())
            nombres << t.nombre;
    QStringList faltan;
    for (const QString& n : nombres)
        if (!bd.existeTabla(n)) faltan << n;
    // Tables the module finds already made under other column rules are brought to its own.
    std::vector<std::pair<const TablaModulo*, QString>> ajenas;
    for (const auto& t : tablasModulo())
        if (const auto real = tablaConOtrasReglas(bd, t)) ajenas.emplace_back(&t, *real);
    if (faltan.isEmpty() && ajenas.empty()) return;

    // All or none: a database is never left with part of the module's tables.
    BaseDatos::Transaccion t(bd);
    if (t.error()) {
        in.fallo(t.error());
        return;
    }
    for (const QString& n : faltan) {
        if (in.ejecutar(tablaModulo(n)->sentenciaCrear(bd.motor())) == Instalacion::Salida::Fallo) {
            t.deshacer();
            return;
        }
    }
    for (const auto& [tabla, real] : ajenas)
        reconstruirTabla(in, bd, *tabla, real);
    if (const ErrorMotor e = t.confirmar()) in.fallo(e);
}

void marcarDeclaracionesAntiguas(Instalacion& in) {
    // Declarations of 2003 and 2004 saved by a version that did not record itself must be saved
    // again before they can be sent.
    in.ejecutar(QStringLiteral("UPDATE CAB SET estado = 9 WHERE Formulario = ? AND Periodo IN (?, ?) "
                               "AND (nrocheque IS NULL OR nrocheque = '')"),
                {kFormulario, QStringLiteral("2003"), QStringLiteral("2004")});
}

} // namespace

ResultadoAct4817 InstalarModulo(Sesion& s, const QString& archivoIni, int esperaMs) {
    const QString seccion = QStringLiteral("Options");
    s.RutaSistema = rutaLocal(leerIni(seccion, QStringLiteral("SysPath"), archivoIni));
    if (s.RutaSistema.isEmpty()) {
        s.msg().informacion(kMensaje, QStringLiteral("Debe instalar primero el KVT "));
        return ResultadoAct4817::Interrumpida;
    }
    if (s.RutaSistema.endsWith(QStringLiteral("//"))) s.RutaSistema.chop(1);
    s.RutaTemporal = unirRuta(s.RutaSistema, QStringLiteral("TMP/"));
    s.RutaBaseDatos = unirRuta(s.RutaSistema, leerIni(seccion, QStringLiteral("DBName"), archivoIni));
    s.Servidor = leerDatosServidor(archivoIni);

    if (!abrirBase(s, esperaMs)) return ResultadoAct4817::Interrumpida;

    Instalacion in(s);
    sembrarParametros(in);
    registrarReportes(in);
    registrarEnvio(in, s);
    crearTablas(in, s.BaseDatos);
    marcarDeclaracionesAntiguas(in);
    s.BaseDatos.cerrar();
    return in.problemas ? ResultadoAct4817::ConProblemas : ResultadoAct4817::Completa;
}

} // namespace kvt
