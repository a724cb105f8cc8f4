#include "Importar.h"

#include "Comunes.h"
#include "Progreso.h"
#include "TablasModulo.h"
#include "TextoWin.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <zip.h>

#include <map>
#include <memory>

namespace kvt {

namespace {

const QString kTituloError = QStringLiteral("¡Ha ocurrido un error al descomprimir. Reintente la operación!.");

struct CierreZip {
    void operator()(zip_t* z) const { zip_discard(z); }
};

// Reads one entry, refusing more than `limite` bytes whatever the archive claims.
bool leerEntrada(zip_t* z, zip_uint64_t i, qint64 limite, QByteArray* datos) {
    zip_file_t* f = zip_fopen_index(z, i, 0);
    if (!f) return false;
    datos->clear();
    char buf[65536];
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(f, buf, sizeof buf);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        if (datos->size() + n > limite) {
            ok = false;
            break;
        }
        datos->append(buf, static_cast<qsizetype>(n));
    }
    zip_fclose(f);
    return ok;
}

} // namespace

QString nombrePaquete(const QString& ruc, const QString& anio, const QString& sufijo) {
    return QStringLiteral("PR") + ruc + anio + sufijo;
}

bool nombreEntradaSeguro(const QString& nombre) {
    return !nombre.isEmpty() && !nombre.contains(u'/') && !nombre.contains(u'\\') &&
           !nombre.contains(QStringLiteral("..")) && !nombre.contains(u':') && !nombre.contains(QChar(0));
}

int extraerPaquete(const QString& zip, const QString& carpeta, const QStringList& nombres, QString* error) {
    auto falla = [error](const QString& por) {
        if (error) *error = por;
        return -1;
    };
    int codigo = 0;
    std::unique_ptr<zip_t, CierreZip> z(zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &codigo));
    if (!z) return falla(QStringLiteral("no se pudo leer el archivo comprimido"));
    const zip_int64_t total = zip_get_num_entries(z.get(), 0);
    if (total < 0) return falla(QStringLiteral("no se pudo leer el archivo comprimido"));

    // Every name is checked before anything is written, so that a package with a single bad entry
    // leaves the folder untouched.
    std::map<QString, QByteArray> leidos; // wanted name -> content
    for (zip_int64_t i = 0; i < total; ++i) {
        const char* crudo = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!crudo) return falla(QStringLiteral("entrada ilegible"));
        const QString nombre = QString::fromUtf8(crudo);
        if (!nombreEntradaSeguro(nombre)) return falla(QStringLiteral("nombre de entrada no permitido: ") + nombre);
        QString buscado;
        for (const QString& n : nombres)
            if (n.compare(nombre, Qt::CaseInsensitive) == 0) buscado = n;
        if (buscado.isEmpty() || leidos.count(buscado)) continue;
        QByteArray datos;
        if (!leerEntrada(z.get(), static_cast<zip_uint64_t>(i), kMaximoArchivoPaquete, &datos))
            return falla(QStringLiteral("entrada demasiado grande o dañada: ") + nombre);
        leidos[buscado] = datos;
    }
    if (!QDir().mkpath(carpeta)) return falla(QStringLiteral("no se pudo crear la carpeta temporal"));
    int escritos = 0;
    for (const auto& [nombre, datos] : leidos) {
        QSaveFile f(QDir(carpeta).filePath(nombre));
        if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size() || !f.commit())
            return falla(QStringLiteral("no se pudo escribir ") + nombre);
        ++escritos;
    }
    return escritos;
}

bool cortarCampos(const QString& linea, int n, QStringList* campos) {
    campos->clear();
    qsizetype desde = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype sep = linea.indexOf(u'|', desde);
        if (sep < 0) return false;
        campos->append(linea.mid(desde, sep - desde));
        desde = sep + 1;
    }
    return true;
}

Importador::Importador(Sesion& s, const QString& titulo, QWidget* padre) : s_(s), titulo_(titulo), padre_(padre) {}

bool Importador::PeriodoNoDomValido(const QString& ejercicio) const {
    return ejercicio.trimmed().toInt() >= s_.EjercicioNoDomiciliado;
}

void Importador::errorTabla(const QString& descripcion) {
    if (progreso_) progreso_->cerrar();
    s_.msg().mostrar(QCoreApplication::applicationName(), descripcion, Icono::Ninguno, Botones::Aceptar,
                     Respuesta::Aceptar, padre_);
}

bool Importador::Descomprime(const QString& sArchZip, const QString& ruc, const QString& anio) {
    QStringList nombres;
    for (const char* suf : {"CAB.TXT", "COM.TXT", "DET.TXT", "NDM.TXT"})
        nombres << nombrePaquete(ruc, anio, QString::fromLatin1(suf));
    for (int intento = 0; intento < 2; ++intento)
        if (extraerPaquete(sArchZip, s_.RutaTemporal, nombres) >= 1) return true;
    s_.msg().error(titulo_, kTituloError, padre_);
    return false;
}

bool Importador::ImportaTabla(const QString& tabla, const QString& ruta, const QString& ruc) {
    const TablaModulo* def = tablaModulo(tabla);
    const QString real = s_.BaseDatos.tablaReal(tabla);
    if (!def || real.isEmpty()) {
        errorTabla(QStringLiteral("No existe la tabla ") + tabla + QStringLiteral("."));
        return false;
    }
    const int n = static_cast<int>(def->columnas.size());
    const QString nombreArchivo = QFileInfo(ruta).fileName();

    ErrorMotor e = EjecutarSQL(s_,
                               QStringLiteral("DELETE FROM ") + citar(real) +
                                   QStringLiteral(" WHERE tip_doc_d = 6 AND doc_id_d = ? AND formulario = ? "
                                                  "AND periodo = ?"),
                               {ruc, s_.NumeroFormulario, anio_});
    if (e) return false; // EjecutarSQL has shown it

    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        errorTabla(QStringLiteral("No se encontró el archivo ") + nombreArchivo + QStringLiteral("."));
        return false;
    }
    if (f.size() > kMaximoArchivoPaquete) {
        errorTabla(QStringLiteral("El archivo ") + nombreArchivo + QStringLiteral(" es demasiado grande."));
        return false;
    }
    const QStringList lineas = leerLineasWin(f.readAll());

    QStringList columnas = def->nombresColumnas();
    QString sql = QStringLiteral("INSERT INTO ") + citar(real) + QStringLiteral(" (");
    for (int i = 0; i < n; ++i) sql += (i ? QStringLiteral(", ") : QString()) + citar(columnas[i]);
    sql += QStringLiteral(") VALUES (") + QStringList(QList<QString>(n, QStringLiteral("?"))).join(u',') +
           QStringLiteral(")");
    const int colForm = def->indice(QStringLiteral("formulario"));
    const int colControl = def->tieneControl() ? n - 1 : -1;

    int numero = 0;
    if (progreso_) progreso_->fijarTotal(int(lineas.size()));
    for (const QString& linea : lineas) {
        ++numero;
        if (progreso_) progreso_->avanzar(numero);
        if (linea.isEmpty()) break;
        QStringList campos;
        if (!cortarCampos(linea, n, &campos)) {
            errorTabla(QStringLiteral("La línea %1 del archivo %2 no tiene los %3 campos de la tabla %4.")
                           .arg(numero)
                           .arg(nombreArchivo)
                           .arg(n)
                           .arg(tabla));
            return false;
        }
        QVariantList valores;
        bool otroFormulario = false;
        for (int i = 0; i < n; ++i) {
            const QString& c = campos[i];
            if (c.isEmpty()) {
                valores << QVariant();
                continue;
            }
            if (i == colForm) {
                otroFormulario = c != s_.NumeroFormulario;
                valores << s_.NumeroFormulario;
                continue;
            }
            switch (def->columnas[i].tipo) {
            case TipoColumna::Byte:
            case TipoColumna::Integer: {
                bool ok = false;
                const int v = c.trimmed().toInt(&ok);
                valores << (ok ? QVariant(v) : QVariant(c));
                break;
            }
            case TipoColumna::Fecha: {
                // The engine takes ISO dates; a package may also write them day first.
                const QDate d = QDate::fromString(c.trimmed(), QStringLiteral("dd/MM/yyyy"));
                valores << (d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant(c));
                break;
            }
            case TipoColumna::Texto:
                valores << c;
                break;
            }
        }
        // The package's control value was computed over the form number it carried; once that is
        // replaced the row needs its own.
        if (otroFormulario && colControl >= 0) valores[colControl] = controlFila(*def, valores);
        e = s_.BaseDatos.ejecutar(sql, valores);
        if (e) {
            errorTabla(e.descripcion + QStringLiteral(" (") + nombreArchivo + QStringLiteral(", línea ") +
                       QString::number(numero) + QStringLiteral(")"));
            return false;
        }
    }
    return true;
}

bool Importador::grabarCab(const QString& ruc, const QString& anio) {
    const QString donde = QStringLiteral(" WHERE tip_doc_d = 6 AND doc_id_d = ? AND periodo = ? AND formulario = ?");
    const QVariantList clave{ruc, anio, s_.NumeroFormulario};
    ErrorMotor e;
    const auto fila = s_.BaseDatos.fila(QStringLiteral("SELECT * FROM CAB") + donde, clave, &e);
    if (!e && !fila)
        e = s_.BaseDatos.ejecutar(
            QStringLiteral("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario) VALUES (6, ?, ?, ?)"), clave);
    if (!e)
        e = s_.BaseDatos.ejecutar(QStringLiteral("UPDATE CAB SET Fec_pro = ?, estado = 9") + donde,
                                  QVariantList{s_.hoy().toString(QStringLiteral("dd/MM/yyyy"))} + clave);
    std::optional<QSqlRecord> nueva;
    if (!e) nueva = s_.BaseDatos.fila(QStringLiteral("SELECT * FROM CAB") + donde, clave, &e);
    if (!e && nueva)
        e = s_.BaseDatos.ejecutar(QStringLiteral("UPDATE CAB SET cNumero = ?") + donde,
                                  QVariantList{CodigoControl(*nueva, 5)} + clave);
    if (e) {
        errorTabla(e.descripcion);
        return false;
    }
    return true;
}

bool Importador::ImportaPaquete(const QString& ruc, const QString& anio, const QString& zip) {
    anio_ = anio;
    const QVariant existe = s_.BaseDatos.valor(
        QStringLiteral("SELECT 1 FROM F4817CAB WHERE tip_doc_d = 6 AND doc_id_d = ? AND periodo = ?"), {ruc, anio});
    if (existe.isValid() &&
        !s_.msg().preguntar(titulo_,
                            QStringLiteral("Ya existe un formulario registrado para el RUC y ejercicio "
                                           "correspondiente. ¿Desea sobreescribirlo?"),
                            false, padre_))
        return false;

    if (!Descomprime(zip, ruc, anio)) return false;

    struct Parte {
        const char* tabla;
        const char* sufijo;
    };
    std::vector<Parte> partes{{"F4817CAB", "CAB.TXT"}, {"F4817COMP", "COM.TXT"}, {"F4817DET", "DET.TXT"}};
    if (PeriodoNoDomValido(anio)) partes.push_back({"F4817NODOM", "NDM.TXT"});

    bool ok = true;
    {
        Progreso progreso(titulo_, QStringLiteral("Importando la declaración..."), 0, padre_);
        progreso_ = &progreso;
        BaseDatos::Transaccion t(s_.BaseDatos);
        if (t.error()) {
            errorTabla(t.error().descripcion);
            ok = false;
        }
        for (const Parte& p : partes) {
            if (!ok) break;
            const QString tabla = QString::fromLatin1(p.tabla);
            ok = ImportaTabla(tabla, s_.RutaTemporal + nombrePaquete(ruc, anio, QString::fromLatin1(p.sufijo)), ruc);
        }
        if (ok) ok = grabarCab(ruc, anio);
        if (ok) {
            const ErrorMotor e = t.confirmar();
            if (e) {
                errorTabla(e.descripcion);
                ok = false;
            }
        }
        progreso_ = nullptr;
    }
    // The unpacked files live only for the import, whatever its outcome.
    for (const char* suf : {"CAB.TXT", "COM.TXT", "DET.TXT", "NDM.TXT"})
        QFile::remove(s_.RutaTemporal + nombrePaquete(ruc, anio, QString::fromLatin1(suf)));
    if (!ok)
        s_.msg().error(titulo_,
                       QStringLiteral("No se importó la declaración. La información registrada no ha cambiado."),
                       padre_);
    return ok;
}

} // namespace kvt
