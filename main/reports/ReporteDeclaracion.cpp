#include "ReporteDeclaracion.h"

#include "Componente.h"
#include "Comunes.h"
#include "Numeros.h"
#include "Previa.h"
#include "Progreso.h"
#include "Reportes.h"
#include "Sesion.h"

#include <QCursor>
#include <QDate>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kvt {

namespace {

const QString kEncabezadoUbicacion = QStringLiteral(
    "UBIGEO/PAIS                                         ZONA                         VIA                    "
    "      Nro  Dpto Int  Km   Mz   Lote");
const QString kEncabezadoPredio = QString::fromUtf8(
    "TIPO   AÑO ADQ.  FORMA DE ADQQUISICION     % PART. USO DEL PREDIO          VALOR PREDIO (S/.)  VALOR "
    "PREDIO ($) USO COMERC. AREA (m2)");
const QString kFormatoValor = QStringLiteral("###,###,###,##0.#0");
const QString kFormatoArea = QStringLiteral("###########0.#0");
constexpr int kLineasPorHoja = 32;

QString texto(const QSqlRecord& r, const char* columna) {
    const QVariant v = r.value(QString::fromLatin1(columna));
    return v.isNull() ? QString() : v.toString();
}

bool conConyuge(const QString& tipoDeclarante) {
    return tipoDeclarante == QLatin1String("02") || tipoDeclarante == QLatin1String("03");
}

bool imprimeRepresentante(const CasillasReporte& c) {
    return c.representante == QLatin1String("1") && c.tipoDeclarante != QLatin1String("05");
}

// The filters that select the declaration in its working or history tables.
struct Filtro {
    QString condicion;
    QVariantList valores;
};

Filtro filtroDeclaracion(const Sesion& s) {
    Filtro f{QStringLiteral(" WHERE tip_doc_d = ? AND doc_id_d = ? AND periodo = ? AND formulario = ?"),
             {s.TipoDocActual, s.NumDocActual, s.EjercicioActual, s.NumeroFormulario}};
    if (s.EsEnviada) {
        f.condicion += QStringLiteral(" AND correl = ?");
        f.valores << s.CorrelEnviada;
    }
    return f;
}

QString tabla(const Sesion& s, const char* nombre) {
    return (s.EsEnviada ? QStringLiteral("H") : QString()) + QString::fromLatin1(nombre);
}

// The columns a property prints, selected in this order so that every row reads them by place:
// a report of thousands of properties would otherwise look each name up in every row.
enum ColumnaPredio {
    CodPais,
    CodUbigeo,
    TipZona,
    DesZona,
    TipVia,
    DesVia,
    Numero,
    Departamento,
    Interior,
    Kilometro,
    Manzana,
    Lote,
    TipoPredio,
    AnhoAdq,
    FormaAdq,
    PorcPart,
    UsoPredio,
    MtoValorSol,
    MtoValorDol,
    IndUsoPred,
    NumMetrosPred,
    IndPerRepr
};
const char* const kColumnasPredio =
    "cod_pais, cod_ubigeo, tip_zona, des_zona, tip_via, des_via, numero, departamento, interior, kilometro, "
    "manzana, lote, tipo_predio, anho_adq, forma_adq, porc_part, uso_predio, mto_valor_sol, mto_valor_dol, "
    "ind_uso_pred, num_metros_pred, ind_per_repr";

// Writes the report, stopping at the first database failure.
class Generador {
public:
    Generador(Sesion& s, const CasillasReporte& c, int pronostico, ListasParametro& listas,
              Progreso* progreso)
        : s_(s), c_(c), pronostico_(pronostico), listas_(listas), progreso_(progreso) {}

    ReporteGenerado generar();

private:
    QString funcion(const QString& numero, const QString& argumento);
    QString nombreTipoDoc(const QString& tipo);
    void cabecera();
    void nuevaHoja();
    void texto(int x, int y, const QString& t, bool negrita, int tamano) {
        r_.escritor.EscribeTexto(x, y, t, negrita, tamano, pagina_);
    }
    void cuadro(int x1, int y1, int x2, int y2) { r_.escritor.EscribeCuadro(x1, y1, x2, y2, pagina_); }
    void declarante();
    void predio(const QSqlQuery& q);
    void leyenda();
    bool fallo() const { return bool(r_.error); }

    Sesion& s_;
    const CasillasReporte& c_;
    ReporteGenerado r_;
    int pagina_ = 0;
    int y_ = 1700;
    int lineas_ = 0;
    int pronostico_;
    ListasParametro& listas_;
    Progreso* progreso_;
    Componente componente_;
};

QString Generador::funcion(const QString& numero, const QString& argumento) {
    if (fallo()) return {};
    ErrorMotor e;
    const QString f = listas_.funcion(numero, argumento, &e);
    if (e) r_.error = e;
    return f;
}

QString Generador::nombreTipoDoc(const QString& tipo) {
    QString f = funcion(QStringLiteral("044"), tipo);
    // Document types are listed under their number ("6"), while the spouse's type is kept with two
    // digits ("01"): without this the spouse's document would print without its name.
    const QString numero = QString::number(int(Val(tipo)));
    if (f.isEmpty() && !tipo.trimmed().isEmpty() && numero != tipo)
        f = funcion(QStringLiteral("044"), numero);
    return componente_.RellenaTexto(f.mid(31, 11), 60).trimmed();
}

void Generador::cabecera() {
    texto(380, 350, QStringLiteral("ZENTA"), true, 16);
    texto(360, 750, QStringLiteral("DECLARACION"), false, 8);
    texto(600, 1330, QStringLiteral("4817"), true, 12);
    cuadro(150, 300, 1700, 1640);
    texto(4000, 420, QStringLiteral("KVT PREDIOS"), true, 9);
    texto(2650, 650, QStringLiteral(" "), false, 7);
    cuadro(1700, 300, 8500, 1100);
    texto(1750, 1170, nombreTipoDoc(QString::number(s_.TipoDocActual)), false, 8);
    texto(3500, 1170, s_.NumDocActual, true, 8);
    cuadro(1700, 1100, 3400, 1370);
    cuadro(3400, 1100, 8500, 1370);
    texto(1750, 1450, QStringLiteral("RAZON SOCIAL"), false, 8);
    texto(3500, 1450, s_.NombreActual.left(32), true, 8);
    cuadro(1700, 1370, 3400, 1640);
    cuadro(3400, 1370, 8500, 1640);
    cuadro(6860, 1370, 7700, 1640);
    texto(6910, 1450, QStringLiteral("PERIODO"), false, 8);
    texto(7740, 1450, s_.EjercicioActual, true, 8);
    texto(9080, 400, QStringLiteral("Copia para el"), false, 8);
    texto(8750, 700, QStringLiteral("Contribuyente (%1/%2)").arg(pagina_ + 1).arg(pronostico_), false, 9);
    cuadro(8500, 300, 11000, 1100);
    cuadro(8500, 1100, 11000, 1640);
    if (!s_.NumeroOrden.trimmed().isEmpty()) {
        cuadro(150, 1640, 2650, 1910);
        texto(300, 1720, QStringLiteral("NRO. CONTROL: "), false, 8);
        texto(1800, 1720, AlineaDerecha(s_.NumeroControl, 8), true, 8);
    }
}

void Generador::nuevaHoja() {
    ++pagina_;
    r_.totalPaginas = pagina_ + 1;
    lineas_ = 0;
    r_.escritor.NuevaHoja();
    cabecera();
    y_ = 1700;
}

void Generador::declarante() {
    QString tipo = funcion(QStringLiteral("920"), c_.tipoDeclarante).trimmed();
    if (imprimeRepresentante(c_)) tipo += QStringLiteral(" Y REPRESENTANTE");
    texto(300, 1970, QStringLiteral("TIPO DE DECLARANTE      :  ") + tipo, true, 9);
    const double domicilio = Val(c_.condicionDomicilio);
    const QString condicion = domicilio == 1   ? QStringLiteral("DOMICILIADO")
                              : domicilio == 2 ? QStringLiteral("NO DOMICILIADO")
                                               : QString();
    texto(300, 2270, QStringLiteral("CONDICION DE DOMICILIO  :  ") + condicion, true, 9);
    texto(300, 2540, QStringLiteral("NUMERO DE PREDIOS       :  ") + QString::number(c_.numeroPredios), true,
          9);
    const QString cambio = QStringLiteral("TIPO DE CAMBIO :  ") + LeerTipoCambio(s_, QStringLiteral("924"));
    if (conConyuge(c_.tipoDeclarante)) {
        texto(300, 2810, QStringLiteral("DATOS DEL CONYUGE :"), true, 9);
        texto(300, 3080,
              QStringLiteral("DOCUMENTO  : ") + nombreTipoDoc(c_.tipoDocConyuge) + QStringLiteral("  ") +
                  c_.docConyuge,
              true, 9);
        texto(300, 3350,
              QStringLiteral("NOMBRES    : ") + c_.nombresConyuge.trimmed() + u' ' + c_.apePatConyuge + u' ' +
                  c_.apeMatConyuge,
              true, 9);
        texto(300, 3620, QStringLiteral("FECHA NAC. : ") + c_.fechaNacConyuge, true, 9);
        texto(300, 4130, cambio, true, 9);
        y_ = 4400;
        lineas_ = 14;
    } else {
        texto(300, 2780, cambio, true, 9);
        y_ = 3050;
        lineas_ = 9;
    }
}

void Generador::predio(const QSqlQuery& q) {
    const auto f = [&q](ColumnaPredio c) {
        const QVariant v = q.value(int(c));
        return v.isNull() ? QString() : v.toString();
    };
    y_ += 270;
    const QString pais = f(CodPais);
    ErrorMotor e;
    QString lugar = pais.trimmed() == QLatin1String("9589") ? listas_.descripcionUbigeo(f(CodUbigeo), &e)
                                                            : funcion(QStringLiteral("976"), pais).trimmed();
    if (e) r_.error = e;
    texto(300, y_, lugar.left(50).trimmed(), false, 8);
    texto(5900, y_, funcion(QStringLiteral("059"), f(TipZona)).left(3).trimmed() + u' ' + f(DesZona), false,
          8);
    texto(9100, y_, funcion(QStringLiteral("058"), f(TipVia)).left(3).trimmed() + u' ' + f(DesVia), false, 8);
    const std::pair<int, ColumnaPredio> ubicacion[] = {{12150, Numero},   {12700, Departamento},
                                                       {13200, Interior}, {13750, Kilometro},
                                                       {14250, Manzana},  {14750, Lote}};
    for (const auto& [x, columna] : ubicacion)
        texto(x, y_, f(columna).trimmed(), false, 8);

    y_ += 270;
    texto(300, y_, funcion(QStringLiteral("921"), f(TipoPredio)).trimmed().left(7), false, 8);
    texto(1200, y_, f(AnhoAdq).trimmed(), false, 8);
    texto(2100, y_, funcion(QStringLiteral("922"), f(FormaAdq)).trimmed().left(25), false, 8);
    texto(4900, y_, AlineaDerecha(f(PorcPart), 6), false, 8);
    texto(5800, y_, ListaUsos(f(UsoPredio)).left(24), false, 8);
    texto(8600, y_, AlineaDerecha(Formato(f(MtoValorSol), kFormatoValor), 18), false, 8);
    texto(10400, y_, AlineaDerecha(Formato(f(MtoValorDol), kFormatoValor), 18), false, 8);
    texto(12800, y_, f(IndUsoPred) == QLatin1String("0") ? QStringLiteral("NO") : QStringLiteral("SI"), false,
          8);
    texto(13100, y_, AlineaDerecha(Formato(f(NumMetrosPred), kFormatoArea), 15), false, 8);
    if (imprimeRepresentante(c_))
        texto(15000, y_, f(IndPerRepr) == QLatin1String("0") ? QStringLiteral("NO") : QStringLiteral("SI"),
              false, 8);
    lineas_ += 2;
    if (lineas_ >= kLineasPorHoja) nuevaHoja();
}

void Generador::leyenda() {
    const QString regla = componente_.FormateaLinea(QStringLiteral("_"), 50, QStringLiteral("_")) + u' ';
    y_ += 540;
    texto(300, y_, regla, false, 8);
    y_ += 270;
    texto(300, y_, QStringLiteral(" USO DEL PREDIO"), false, 8);
    y_ += 270;
    texto(300, y_, regla, false, 8);
    y_ += 270;
    texto(300, y_, QStringLiteral(" CODIGO    DESCRIPCION"), false, 8);
    y_ += 270;
    texto(300, y_, regla, false, 8);
    ErrorMotor e;
    QSqlQuery q = s_.BaseDatos.consultar(QStringLiteral("SELECT substr(Argumento, 1, 2) AS codigo, "
                                                        "substr(Funcion, 1, 35) AS descrip FROM PARAM "
                                                        "WHERE Numero = '923'"),
                                         {}, &e);
    if (e) {
        r_.error = e;
        return;
    }
    while (q.next()) {
        y_ += 270;
        texto(300, y_,
              QStringLiteral("   ") + q.value(0).toString() + QStringLiteral("       ") +
                  q.value(1).toString(),
              false, 8);
    }
    y_ += 270;
    texto(300, y_, regla, false, 8);
}

ReporteGenerado Generador::generar() {
    r_.escritor.EscribeEtiqueta(QStringLiteral("<!font!>Courier New<!/font!>"));
    r_.escritor.EscribeEtiqueta(QStringLiteral("<!nHojas!>%1<!/nHojas!>").arg(pronostico_));
    r_.escritor.EscribeEtiqueta(QStringLiteral("<!Orientacion!>H<!/Orientacion!>"));
    r_.escritor.EscribeEtiqueta(QStringLiteral("<!Color!>") + kColorCelesteClaro +
                                QStringLiteral("<!/Color!>"));
    cabecera();
    if (fallo()) return r_;
    declarante();
    if (fallo()) return r_;

    const Filtro filtro = filtroDeclaracion(s_);
    ErrorMotor e;
    QSqlQuery q =
        s_.BaseDatos.consultar(QStringLiteral("SELECT ") + QLatin1String(kColumnasPredio) +
                                   QStringLiteral(" FROM ") + tabla(s_, "F4817DET") + filtro.condicion +
                                   QStringLiteral(" ORDER BY correl_pred"),
                               filtro.valores, &e);
    if (e) {
        r_.error = e;
        return r_;
    }
    bool primero = true;
    int hechos = 0;
    while (q.next()) {
        if (progreso_) progreso_->avanzar(hechos++);
        if (primero) {
            y_ += 540;
            texto(300, y_, kEncabezadoUbicacion, true, 9);
            y_ += 270;
            texto(300, y_,
                  kEncabezadoPredio + (imprimeRepresentante(c_) ? QStringLiteral("  REP.") : QString()), true,
                  9);
            y_ += 270;
            primero = false;
        }
        predio(q);
        if (fallo()) return r_;
    }
    if (primero) return r_; // no property: no headings and no legend
    if (lineas_ >= 18) nuevaHoja();
    leyenda();
    return r_;
}

} // namespace

CasillasReporte CargarCasillas(Sesion& s, ErrorMotor* error) {
    CasillasReporte c;
    const Filtro f = filtroDeclaracion(s);
    ErrorMotor e;
    if (const auto cab = s.BaseDatos.fila(
            QStringLiteral("SELECT * FROM ") + tabla(s, "F4817CAB") + f.condicion, f.valores, &e)) {
        c.tipoDeclarante = texto(*cab, "ind_tip_decl");
        c.condicionDomicilio = texto(*cab, "ind_domic");
        c.representante = texto(*cab, "ind_represent").trimmed();
        c.numeroPredios = cab->value(QStringLiteral("num_pred_decl")).toInt();
    }
    if (!e) {
        if (const auto comp = s.BaseDatos.fila(
                QStringLiteral("SELECT * FROM ") + tabla(s, "F4817COMP") + f.condicion, f.valores, &e)) {
            c.tipoDocConyuge = texto(*comp, "tip_doc_cy");
            c.docConyuge = texto(*comp, "doc_id_cy");
            c.apePatConyuge = texto(*comp, "des_apepat_cy");
            c.apeMatConyuge = texto(*comp, "des_apemat_cy");
            c.nombresConyuge = texto(*comp, "des_nombres_cy");
            const QDate d = QDate::fromString(texto(*comp, "fec_nac_cy").left(10), Qt::ISODate);
            if (d.isValid()) c.fechaNacConyuge = d.toString(QStringLiteral("dd/MM/yyyy"));
        }
    }
    if (error) *error = e;
    return c;
}

QString ListaUsos(const QString& marcas) {
    const QString t = marcas.trimmed();
    QStringList l;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i] == u'1') l << CerosIzquierda(i + 1, 2);
    return l.join(u',');
}

int PronosticoPaginas(int numeroPredios, const QString& tipoDeclarante) {
    const int a = 2 * numeroPredios + (conConyuge(tipoDeclarante) ? 13 : 8);
    return a / kLineasPorHoja + 1 + (a % kLineasPorHoja >= 18 ? 1 : 0);
}

ReporteGenerado ArmarReporteDeclaracion(Sesion& s, const CasillasReporte& casillas, Progreso* progreso) {
    const int pronostico = PronosticoPaginas(casillas.numeroPredios, casillas.tipoDeclarante);
    ListasParametro listas(s.BaseDatos);
    ReporteGenerado r = Generador(s, casillas, pronostico, listas, progreso).generar();
    // The forecast misses when the declared count differs from the rows, or when the exchange-rate
    // block of a declaration with spouse data pushes the legend over: every header would then show
    // a wrong page total ("2/1"). The report is written again with the pages it really has.
    if (r.error.ok() && r.totalPaginas != pronostico)
        r = Generador(s, casillas, r.totalPaginas, listas, progreso).generar();
    return r;
}

bool GeneraReporte(Sesion& s, const CasillasReporte& casillas) {
    const QString titulo = QStringLiteral("Impresión");
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    bool escrito = false;
    ReporteGenerado r;
    {
        Progreso progreso(titulo, QStringLiteral("Generando el reporte..."), casillas.numeroPredios);
        r = ArmarReporteDeclaracion(s, casillas, &progreso);
        s.TotalPaginas = r.totalPaginas;
        // The name comes from the spool register; one that would leave the report folder is not
        // written.
        escrito = NombreReporteSeguro(s.ArchivoReporte) &&
                  r.escritor.guardar(RutaArchivoReporte(s, s.ArchivoReporte));
    }
    QGuiApplication::restoreOverrideCursor();
    if (!escrito) {
        s.msg().error(titulo, QStringLiteral("Error Técnico : ( 75) Error de acceso a la ruta o al archivo"));
        return false;
    }
    if (r.error) {
        anotarErrorMotor(r.error);
        s.msg().error(titulo, QStringLiteral("Error Técnico : (%1) %2")
                                  .arg(r.error.numero >= 0 ? QStringLiteral(" %1").arg(r.error.numero)
                                                           : QString::number(r.error.numero))
                                  .arg(r.error.descripcion));
        return false;
    }
    return true;
}

} // namespace kvt
