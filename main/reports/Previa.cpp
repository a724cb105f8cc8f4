#include "Previa.h"

#include "Reportes.h"
#include "Sesion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace kvt {

RecorridoPaginas::Paso RecorridoPaginas::tomar(const RegistroReporte& r) {
    switch (r.tipo) {
    case TipoRegistro::NumeroHojas:
        nHojas = r.numero;
        nroHoja = 0;
        return Paso::Nada;
    case TipoRegistro::Color:
        fondo = ColorOle(r.color);
        return Paso::Nada;
    default:
        break;
    }
    if (r.esDibujo()) paginasArchivo = qMax(paginasArchivo, r.pagina + 1);
    if (!r.esDibujo() || !rango.incluye(r.pagina)) return Paso::Nada;
    Paso paso = Paso::Dibujo;
    if (r.pagina > nroHoja) {
        // The first page of a range that does not start at page 1 goes onto surface 0.
        if (!(rango.activo && rango.desde >= 2 && nroHoja == 0)) paso = Paso::NuevaSuperficie;
        nroHoja = r.pagina;
    }
    return paso;
}

PaginasPrevia ArmarPaginas(const ContenidoReporte& contenido, const RangoPaginas& rango) {
    PaginasPrevia pp;
    RecorridoPaginas recorrido;
    recorrido.rango = rango;
    for (const RegistroReporte& r : contenido.registros) {
        const auto paso = recorrido.tomar(r);
        if (paso == RecorridoPaginas::Paso::Nada) continue;
        if (paso == RecorridoPaginas::Paso::NuevaSuperficie) pp.superficies.emplace_back();
        pp.superficies.back().push_back(r);
    }
    pp.nHojas = recorrido.nHojas;
    if (recorrido.fondo) pp.fondo = *recorrido.fondo;
    return pp;
}

// ---- Surfaces read as they are asked for ----------------------------------------------------

bool PaginasReporte::abrir(const QString& ruta, const RangoPaginas& rango) {
    recorrido_ = RecorridoPaginas();
    recorrido_.rango = rango;
    inicios_.assign(1, 0);
    paginas_.assign(1, -1);
    indexado_ = 0;
    completo_ = false;
    decodificada_ = -1;
    registros_.clear();
    if (!lector_.abrir(ruta)) {
        completo_ = true;
        return false;
    }
    return true;
}

bool PaginasReporte::leerUna() {
    if (completo_) return false;
    lector_.irA(indexado_);
    QString linea;
    qint64 inicio = 0;
    if (!lector_.siguiente(&linea, &inicio)) {
        completo_ = true;
        return false;
    }
    indexado_ = lector_.posicion();
    if (const auto r = LeerLineaReporte(linea)) {
        const auto paso = recorrido_.tomar(*r);
        if (paso == RecorridoPaginas::Paso::NuevaSuperficie) {
            inicios_.push_back(inicio);
            paginas_.push_back(r->pagina);
        } else if (paso == RecorridoPaginas::Paso::Dibujo && paginas_.back() < 0) {
            paginas_.back() = r->pagina;
        }
    }
    return true;
}

bool PaginasReporte::existe(int n) {
    if (n < 0) return false;
    while (n >= conocidas() && leerUna()) {
    }
    return n < conocidas();
}

bool PaginasReporte::indexar(int ms) {
    QElapsedTimer reloj;
    reloj.start();
    int lineas = 0;
    while (leerUna())
        if (ms >= 0 && ++lineas % 256 == 0 && reloj.elapsed() >= ms) break;
    return completo_;
}

const std::vector<RegistroReporte>& PaginasReporte::superficie(int n) {
    if (n == decodificada_) return registros_;
    registros_.clear();
    decodificada_ = n;
    if (!existe(n)) return registros_;
    // Where the surface ends: the next one's beginning, found by reading on; else the file's end.
    existe(n + 1);
    const qint64 fin = n + 1 < conocidas() ? inicios_[size_t(n) + 1] : -1;
    // Replaying the walk from the surface's beginning keeps exactly its records: every drawing record
    // of the range between this beginning and the next belongs to it.
    lector_.irA(inicios_[size_t(n)]);
    QString linea;
    qint64 inicio = 0;
    while (lector_.siguiente(&linea, &inicio)) {
        if (fin >= 0 && inicio >= fin) break;
        const auto r = LeerLineaReporte(linea);
        if (r && r->esDibujo() && recorrido_.rango.incluye(r->pagina)) registros_.push_back(*r);
    }
    return registros_;
}

QColor PaginasReporte::fondo() const {
    return recorrido_.fondo ? *recorrido_.fondo : PaginasPrevia().fondo;
}

namespace {

QFont fuenteReporte(const RegistroReporte& r, double escala) {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setBold(r.negrita);
    // One point is 20 twips; a pixel size keeps the text the same size on any device resolution.
    f.setPixelSize(qMax(1, qRound(r.tamano * 20 * escala)));
    return f;
}

constexpr int kPasoVertical = 190; // twips between the characters of a vertical text

} // namespace

void DibujarRegistro(QPainter& p, const RegistroReporte& r, double escala) {
    switch (r.tipo) {
    case TipoRegistro::Texto:
    case TipoRegistro::TextoVertical: {
        p.setFont(fuenteReporte(r, escala));
        p.setPen(Qt::black);
        const double ascenso = p.fontMetrics().ascent();
        if (r.tipo == TipoRegistro::Texto) {
            p.drawText(QPointF(r.x * escala, r.y * escala + ascenso), r.texto);
        } else {
            for (qsizetype i = 0; i < r.texto.size(); ++i)
                p.drawText(QPointF(r.x * escala, (r.y + double(i) * kPasoVertical) * escala + ascenso),
                           QString(r.texto[i]));
        }
        break;
    }
    case TipoRegistro::Cuadro: {
        QPen lapiz(Qt::black);
        lapiz.setWidth(0); // the thinnest line the device draws
        p.setPen(lapiz);
        const QPointF a(r.x * escala, r.y * escala), b(r.x2 * escala, r.y2 * escala);
        p.drawLine(QPointF(a.x(), a.y()), QPointF(a.x(), b.y()));
        p.drawLine(QPointF(b.x(), a.y()), QPointF(b.x(), b.y()));
        p.drawLine(QPointF(a.x(), a.y()), QPointF(b.x(), a.y()));
        p.drawLine(QPointF(a.x(), b.y()), QPointF(b.x(), b.y()));
        break;
    }
    default:
        break;
    }
}

void DibujarPagina(QPainter& p, const std::vector<RegistroReporte>& registros, double escala) {
    for (const RegistroReporte& r : registros)
        DibujarRegistro(p, r, escala);
}

QImage ImagenSuperficie(const PaginasPrevia& paginas, int superficie, double dpi) {
    const double escala = dpi / kTwipsPorPulgada;
    QImage img(qRound(kAnchoSuperficie * escala), qRound(kAltoSuperficie * escala), QImage::Format_RGB32);
    img.fill(paginas.fondo);
    if (superficie < 0 || superficie >= int(paginas.superficies.size())) return img;
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    DibujarPagina(p, paginas.superficies[size_t(superficie)], escala);
    return img;
}

QImage ImagenSuperficie(PaginasReporte& paginas, int superficie, double dpi) {
    PaginasPrevia una;
    una.fondo = paginas.fondo();
    una.superficies[0] = paginas.superficie(superficie);
    return ImagenSuperficie(una, paginas.existe(superficie) ? 0 : -1, dpi);
}

bool NombreReporteSeguro(const QString& nombre) {
    return !nombre.trimmed().isEmpty() && !nombre.contains(u'/') && !nombre.contains(QLatin1String("..")) &&
           !nombre.contains(QChar(0));
}

QString ArchivoReporteExistente(const Sesion& s, const QString& nombre) {
    if (!NombreReporteSeguro(nombre)) return {};
    const QString ruta = RutaArchivoReporte(s, nombre);
    return QFileInfo(ruta).isFile() ? ruta : QString();
}

void ImprimirRegistros(QPainter& painter, const ContenidoReporte& contenido, const RangoPaginas& rango,
                       double escala, const std::function<bool()>& nuevaHoja) {
    int ultimaPagina = 0;       // page of the last drawing record read
    bool hojaPendiente = false; // a break stands between what was printed and what comes next
    bool algoImpreso = false;
    for (const RegistroReporte& r : contenido.registros) {
        if (r.tipo == TipoRegistro::NuevaHoja) {
            if (algoImpreso && rango.incluye(ultimaPagina)) hojaPendiente = true;
            continue;
        }
        if (!r.esDibujo()) continue;
        ultimaPagina = r.pagina;
        if (!rango.incluye(r.pagina)) continue;
        if (hojaPendiente) {
            if (!nuevaHoja()) return;
            hojaPendiente = false;
        }
        DibujarRegistro(painter, r, escala);
        algoImpreso = true;
    }
}

bool DibujarEnDispositivo(QPagedPaintDevice& dispositivo, const ContenidoReporte& contenido,
                          const RangoPaginas& rango) {
    if (contenido.orientacion == QLatin1String("H")) dispositivo.setPageOrientation(QPageLayout::Landscape);
    QPainter p;
    if (!p.begin(&dispositivo)) return false;
    const double escala = double(dispositivo.logicalDpiX()) / kTwipsPorPulgada;
    bool fallo = false;
    ImprimirRegistros(p, contenido, rango, escala, [&] {
        fallo = !dispositivo.newPage();
        return !fallo;
    });
    return p.end() && !fallo;
}

namespace {

const QString kTituloImpresion = QStringLiteral("Impresión");
const QString kTituloPdf = QStringLiteral("Guardar PDF");

bool leerReporte(Sesion& s, const QString& nombre, ContenidoReporte* contenido, QWidget* padre) {
    const QString ruta = ArchivoReporteExistente(s, nombre);
    if (ruta.isEmpty() || !LeerArchivoReporte(ruta, contenido)) {
        s.msg().error(QStringLiteral("Error al Imprimir"), QStringLiteral("Archivo Físico del Reporte no Existe"),
                      padre);
        return false;
    }
    return true;
}

bool guardarPdf(Sesion& s, const ContenidoReporte& contenido, const RangoPaginas& rango, QWidget* padre) {
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (carpeta.isEmpty() || !QFileInfo(carpeta).isDir()) carpeta = QDir::homePath();
    QString ruta = s.msg().archivoGuardar(kTituloPdf, QDir(carpeta).filePath(NombrePdfPropuesto(s)),
                                          QStringLiteral("Archivos PDF (*.pdf)"), padre);
    if (ruta.isEmpty()) return false;
    if (QFileInfo(ruta).suffix().isEmpty()) ruta += QStringLiteral(".pdf");
    if (!EscribirPdf(contenido, rango, ruta)) {
        s.msg().error(kTituloPdf, QStringLiteral("No se pudo grabar el archivo %1").arg(QDir::toNativeSeparators(ruta)),
                      padre);
        return false;
    }
    return true;
}

} // namespace

QString NombrePdfPropuesto(const Sesion& s) {
    static const QRegularExpression ajeno(QStringLiteral("[^A-Za-z0-9_-]"));
    auto limpio = [](QString t) { return t.trimmed().replace(ajeno, QStringLiteral("_")); };
    QString n = s.NumeroFormulario.trimmed() + u'_' + limpio(s.NumDocActual) + u'_' + limpio(s.EjercicioActual);
    if (s.EsEnviada && !s.CorrelEnviada.trimmed().isEmpty()) n += u'_' + limpio(s.CorrelEnviada);
    return n + QStringLiteral(".pdf");
}

bool EscribirPdf(const ContenidoReporte& contenido, const RangoPaginas& rango, const QString& ruta) {
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) return false;
    bool bien = false;
    {
        QPdfWriter pdf(&archivo);
        pdf.setCreator(QStringLiteral("rw4817"));
        pdf.setTitle(QFileInfo(ruta).completeBaseName());
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // The margins a printer keeps: the report's twips count from the printable area.
        pdf.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
        bien = DibujarEnDispositivo(pdf, contenido, rango);
    }
    if (!bien || archivo.error() != QFileDevice::NoError) {
        archivo.cancelWriting();
        return false;
    }
    return archivo.commit();
}

bool GuardarReportePdf(Sesion& s, const QString& nombre, const RangoPaginas& rango, QWidget* padre) {
    ContenidoReporte contenido;
    if (!leerReporte(s, nombre, &contenido, padre)) return false;
    return guardarPdf(s, contenido, rango, padre);
}

bool ImprimirReporte(Sesion& s, const QString& nombre, const RangoPaginas& rango, QWidget* padre) {
    ContenidoReporte contenido;
    if (!leerReporte(s, nombre, &contenido, padre)) return false;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            // Nothing to print on at all: the same pages can still leave as a PDF.
            if (s.msg().preguntar(kTituloImpresion,
                                  QStringLiteral("No hay ninguna impresora instalada.\n"
                                                 "¿Desea guardar el reporte como PDF?"),
                                  true, padre))
                return guardarPdf(s, contenido, rango, padre);
            return false;
        }
        s.msg().error(kTituloImpresion, QStringLiteral("No existe una impresora seleccionada.Verifique."), padre);
        return false;
    }
    QPrinter impresora(info, QPrinter::HighResolution);
    impresora.setDocName(nombre);
    const bool bien = DibujarEnDispositivo(impresora, contenido, rango);
    if (!bien || impresora.printerState() == QPrinter::Error || impresora.printerState() == QPrinter::Aborted) {
        s.msg().error(kTituloImpresion, QStringLiteral("La Impresión ha sido Cancelada."), padre);
        return false;
    }
    return true;
}

} // namespace kvt
