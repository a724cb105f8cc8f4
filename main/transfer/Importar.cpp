/*
 * Turns a package into the registered declaration of a RUC and year, and holds the line format
 * that the export writes too. A package is a ZIP of pipe-separated text files named "PR" + RUC +
 * year + suffix. ImportaPaquete asks before replacing rows, unpacks the wanted entries into a
 * private temporary folder and checks every file into rows. Then, inside one transaction, it
 * deletes and reinserts each table's rows and stamps the header row. Nothing touches the database
 * until every file has been read and checked. ImportaPaquete sets anio_, progreso_, hechas_ and
 * total_, and the methods it calls depend on them.
 */
#include "Importar.h"

#include "Comunes.h"
#include "Copia.h"
#include "MotivoMotor.h"
#include "Progreso.h"
#include "TablasModulo.h"
#include "TextoWin.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <zip.h>

#include <map>

namespace kvt {

namespace {

using namespace textosImportar;

// Deleter for the archive handle: zip_discard closes it without writing back any change, which
// suits an archive opened read-only.
struct CierreZip {
    void operator()(zip_t* z) const { zip_discard(z); }
};

enum class Lectura { Bien, Grande, Danada };

// Reads one entry, refusing more than `limite` bytes whatever the archive claims.
Lectura leerEntrada(zip_t* z, zip_uint64_t i, qint64 limite, QByteArray* datos) {
    zip_file_t* f = zip_fopen_index(z, i, 0);
    if (!f) return Lectura::Danada;
    datos->clear();
    char buf[65536];
    Lectura r = Lectura::Bien;
    // Reads in 64 KiB chunks and stops before a chunk would pass the limit, so no more than
    // `limite` bytes are ever held; with a 10 MB limit a 2 GB entry stops at about 10 MB. A read
    // error or a size stop wins over any failure reported on close.
    for (;;) {
        const zip_int64_t n = zip_fread(f, buf, sizeof buf);
        if (n < 0) {
            r = Lectura::Danada;
            break;
        }
        if (n == 0) break;
        if (datos->size() + n > limite) {
            r = Lectura::Grande;
            break;
        }
        datos->append(buf, static_cast<qsizetype>(n));
    }
    if (zip_fclose(f) != 0 && r == Lectura::Bien) r = Lectura::Danada; // checksum mismatch
    return r;
}

// Whole megabytes, rounded down: 10,485,760 bytes gives "10 MB", and 15,000,000 gives "14 MB".
QString megas(qint64 bytes) {
    return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MB");
}

// A field's text as a message quotes it: a whole line of rubbish is cut short.
QString cita(const QString& c) {
    // A 50-character field shows as its first 40 characters followed by "…", between « and ».
    return QStringLiteral("«") + (c.size() > 40 ? c.left(40) + QStringLiteral("…") : c) + QStringLiteral("»");
}

} // namespace

// RUC 12345678901, year 2023 and suffix "CAB.TXT" give "PR123456789012023CAB.TXT".
QString nombrePaquete(const QString& ruc, const QString& anio, const QString& sufijo) {
    return QStringLiteral("PR") + ruc + anio + sufijo;
}

// Only a bare file name passes. Empty names, either slash, any ".." (so "a..b" as well), ':' and
// NUL are refused, which keeps every extracted file inside the work folder.
bool nombreEntradaSeguro(const QString& nombre) {
    return !nombre.isEmpty() && !nombre.contains(u'/') && !nombre.contains(u'\\') &&
           !nombre.contains(QStringLiteral("..")) && !nombre.contains(u':') && !nombre.contains(QChar(0));
}

// An empty base means the system temporary folder. Null comes back when the base cannot be created
// or the folder cannot be made. The folder and all it holds are removed when the returned object
// is destroyed.
std::unique_ptr<QTemporaryDir> carpetaPrivada(const QString& base) {
    const QString donde = base.isEmpty() ? QDir::tempPath() : base;
    if (!QDir().mkpath(donde)) return nullptr;
    // mkdtemp: a name nobody else has, created with owner-only rights.
    auto d = std::make_unique<QTemporaryDir>(QDir(donde).filePath(QStringLiteral("importar-XXXXXX")));
    if (!d->isValid()) return nullptr;
    QFile::setPermissions(d->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return d;
}

// Returns the number of files written; 0 when none of `nombres` is in the archive; or -1, with the
// reason in *error when error is not null.
int extraerPaquete(const QString& zip, const QString& carpeta, const QStringList& nombres, QString* error) {
    auto falla = [error](const QString& por) {
        if (error) *error = por;
        return -1;
    };
    const QString paquete = QFileInfo(zip).fileName();
    const QString danado = QStringLiteral("El archivo %1 no es un archivo comprimido o está dañado.").arg(paquete);
    int codigo = 0;
    std::unique_ptr<zip_t, CierreZip> z(zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &codigo));
    // Opening errors map to three messages: the file is missing, the file cannot be read, and
    // anything else is taken as not a ZIP or damaged.
    if (!z && codigo == ZIP_ER_NOENT) return falla(QStringLiteral("No se encontró el archivo %1.").arg(paquete));
    if (!z && (codigo == ZIP_ER_OPEN || codigo == ZIP_ER_READ))
        return falla(QStringLiteral("No se pudo leer el archivo %1.").arg(paquete));
    if (!z) return falla(danado);
    const zip_int64_t total = zip_get_num_entries(z.get(), 0);
    if (total < 0) return falla(danado);

    // Every name is checked before anything is written, so that a package with a single bad entry
    // leaves the folder untouched. Names that differ only in case would land on one file where the
    // package was made, so which of them is meant cannot be known.
    QHash<QString, QString> vistos; // case-folded name -> name as written
    std::map<QString, zip_uint64_t> buscados; // wanted name -> entry
    for (zip_int64_t i = 0; i < total; ++i) {
        const char* crudo = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!crudo) return falla(danado);
        const QString nombre = QString::fromUtf8(crudo);
        if (!nombreEntradaSeguro(nombre))
            return falla(QStringLiteral("El paquete contiene la entrada %1, con una ruta de carpeta; se esperaban "
                                        "solo nombres de archivo.")
                             .arg(cita(nombre)));
        const QString plegado = nombre.toCaseFolded();
        if (const auto otro = vistos.constFind(plegado); otro != vistos.constEnd()) {
            // The same name twice gets its own message; names that differ only in case are both
            // quoted.
            if (*otro == nombre)
                return falla(QStringLiteral("El paquete contiene dos veces la entrada %1.").arg(cita(nombre)));
            return falla(QStringLiteral("El paquete contiene las entradas %1 y %2, cuyos nombres solo se "
                                        "diferencian en mayúsculas y minúsculas.")
                             .arg(cita(*otro), cita(nombre)));
        }
        vistos.insert(plegado, nombre);
        // Matching ignores case, and the entry is kept under the wanted spelling, so "pr…cab.txt"
        // in the archive is written as "PR…CAB.TXT". The case-folded check above leaves at most
        // one entry for each wanted name.
        for (const QString& n : nombres)
            if (n.compare(nombre, Qt::CaseInsensitive) == 0) buscados[n] = static_cast<zip_uint64_t>(i);
    }
    // Every wanted entry is read into memory before the folder is created or written, so a damaged
    // or oversized entry also leaves it untouched; memory stays within kMaximoArchivoPaquete for
    // each wanted name.
    std::map<QString, QByteArray> leidos;
    for (const auto& [nombre, i] : buscados) {
        // The message quotes the entry as the archive spells it, which may differ in case from the
        // wanted name.
        const QString entrada = QString::fromUtf8(zip_get_name(z.get(), i, ZIP_FL_ENC_GUESS));
        QByteArray datos;
        switch (leerEntrada(z.get(), i, kMaximoArchivoPaquete, &datos)) {
        case Lectura::Bien:
            break;
        case Lectura::Grande:
            return falla(QStringLiteral("La entrada %1 del paquete mide más de %2, el máximo aceptado.")
                             .arg(cita(entrada), megas(kMaximoArchivoPaquete)));
        case Lectura::Danada:
            return falla(QStringLiteral("La entrada %1 del paquete está dañada.").arg(cita(entrada)));
        }
        leidos[nombre] = datos;
    }
    if (!QDir().mkpath(carpeta))
        return falla(QStringLiteral("No se pudo crear la carpeta de trabajo %1.").arg(QDir::toNativeSeparators(carpeta)));
    int escritos = 0;
    for (const auto& [nombre, datos] : leidos) {
        // A new file only: whatever already has the name (a file, a link planted there) is left alone
        // and the package refused.
        QFile f(QDir(carpeta).filePath(nombre));
        // A failed open, a short write or a failed flush stops the loop; any files written before
        // it stay in the folder.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(datos) != datos.size() || !f.flush())
            return falla(QStringLiteral("No se pudo escribir el archivo %1 en la carpeta de trabajo %2.")
                             .arg(nombre, QDir::toNativeSeparators(carpeta)));
        ++escritos;
    }
    return escritos;
}

// CAB, COM and DET always come first, in this order, and NDM is added last for a non-domiciled
// declaration; ImportaPaquete reads and imports the tables in this same order.
std::vector<ArchivoPaquete> archivosPaquete(bool noDomiciliado) {
    std::vector<ArchivoPaquete> l{{QStringLiteral("F4817CAB"), QStringLiteral("CAB.TXT")},
                                  {QStringLiteral("F4817COMP"), QStringLiteral("COM.TXT")},
                                  {QStringLiteral("F4817DET"), QStringLiteral("DET.TXT")}};
    if (noDomiciliado) l.push_back({QStringLiteral("F4817NODOM"), QStringLiteral("NDM.TXT")});
    return l;
}

// Takes exactly n fields, each ending at a '|'. Too few separators return false, and anything
// after the n-th one is ignored. With n = 3, "a|b|c|" and "a|b|c|x" both give a, b, c, while
// "a|b|" fails.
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

// Builds one line in the form cortarCampos reads: each column's text followed by '|', with a
// missing or null value as an empty field. A date becomes dd/MM/yyyy (2023-05-07 gives
// 07/05/2023); a value that will not parse as a date is written as its text.
std::optional<QString> lineaPaquete(const TablaModulo& tabla, const QVariantList& valores, int* columna) {
    QString linea;
    for (int i = 0; i < int(tabla.columnas.size()); ++i) {
        const QVariant& v = valores.value(i);
        QString campo;
        if (!v.isNull() && tabla.columnas[size_t(i)].tipo == TipoColumna::Fecha) {
            // SQLite hands the ISO text back, the server a date.
            const QDate dia = v.typeId() == QMetaType::QDate       ? v.toDate()
                              : v.typeId() == QMetaType::QDateTime ? v.toDateTime().date()
                                                                   : QDate::fromString(v.toString().left(10), Qt::ISODate);
            campo = dia.isValid() ? dia.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
        } else if (!v.isNull()) {
            campo = v.toString();
        }
        // A field holding '|' or a line break would shift the fields or split the line when read
        // back, so the row is refused and *columna gets that column's index.
        if (campo.contains(u'|') || campo.contains(u'\r') || campo.contains(u'\n')) {
            if (columna) *columna = i;
            return std::nullopt;
        }
        linea += campo;
        linea += u'|';
    }
    return linea;
}

// Each line ends in CRLF. Windows-1252 is kept only when the reader's own decoding gives back
// exactly the same text. Otherwise UTF-8 with a byte-order mark is written, as for a character
// that has no Windows-1252 code.
QByteArray bytesArchivoPaquete(const QStringList& lineas) {
    QString texto;
    for (const QString& l : lineas) texto += l + QStringLiteral("\r\n");
    const QByteArray win = aWin1252(texto);
    if (desdeUtf8oWin1252(win) == texto) return win;
    return QByteArray("\xEF\xBB\xBF") + texto.toUtf8();
}

// Parses one package file into rows for `tabla`. It returns the first problem as a message naming
// the file, line and field, or nullopt with *filas filled. Reading ends at the first empty line,
// the key columns must match `clave`, and each row's key must be unique within the file.
std::optional<QString> leerArchivoPaquete(const TablaModulo& tabla, const QString& nombreArchivo,
                                          const QByteArray& datos, const ClaveImportacion& clave,
                                          std::vector<QVariantList>* filas) {
    filas->clear();
    const int n = static_cast<int>(tabla.columnas.size());
    const int colTipo = tabla.indice(QStringLiteral("tip_doc_d"));
    const int colNumero = tabla.indice(QStringLiteral("doc_id_d"));
    const int colPeriodo = tabla.indice(QStringLiteral("periodo"));
    const int colForm = tabla.indice(QStringLiteral("formulario"));
    // When the table has a control value it is the last column, and it is the only text column
    // left null when its field is empty.
    const int colControl = tabla.tieneControl() ? n - 1 : -1;
    const QStringList lineas = leerLineasUtf8oWin(datos);
    QHash<QString, int> claves; // a row's key -> its line
    int numero = 0;
    for (const QString& linea : lineas) {
        ++numero;
        if (linea.isEmpty()) break;
        QStringList campos;
        if (!cortarCampos(linea, n, &campos))
            return QStringLiteral("Archivo %1, línea %2: se esperaban %3 campos, cada uno seguido de «|», y tiene %4.")
                .arg(nombreArchivo)
                .arg(numero)
                .arg(n)
                .arg(linea.count(u'|'));
        QVariantList valores;
        valores.reserve(n);
        bool otroFormulario = false;
        for (int i = 0; i < n; ++i) {
            const ColumnaModulo& col = tabla.columnas[static_cast<size_t>(i)];
            const QString& c = campos[i];
            // Built only for a message: a package has tens of thousands of fields.
            auto en = [&] {
                return QStringLiteral("Archivo %1, línea %2, campo %3: ").arg(nombreArchivo).arg(numero).arg(col.nombre);
            };
            auto esperaba = [&](const QString& esperado) {
                return en() + QStringLiteral("se esperaba ") + esperado +
                       (c.isEmpty() ? QStringLiteral(" y está vacío.") : QStringLiteral(" y dice ") + cita(c) + u'.');
            };
            // The declaration's own key: a line of another declarant, year or type would replace
            // rows the user never chose.
            if (i == colTipo) {
                bool ok = false;
                // The type must parse as an integer equal to clave.tipo; spaces around it are
                // allowed, so " 6 " passes for 6.
                const int v = c.trimmed().toInt(&ok);
                if (!ok || v != clave.tipo) return esperaba(QString::number(clave.tipo));
                valores << v;
                continue;
            }
            if (i == colNumero || i == colPeriodo) {
                const QString& esperado = i == colNumero ? clave.numero : clave.periodo;
                // Number and year must match exactly, with no trimming, so " 2023" is refused for
                // 2023.
                if (c != esperado) return esperaba(esperado);
                valores << c;
                continue;
            }
            if (i == colForm) {
                if (c.isEmpty()) return esperaba(clave.formulario);
                // Any non-empty form number is accepted but replaced by the session's, and a
                // difference is remembered for the control value below.
                otroFormulario = c != clave.formulario;
                valores << clave.formulario;
                continue;
            }
            // An empty key field is refused; an empty non-key field becomes "" in a text column
            // and null in any other.
            if (c.isEmpty()) {
                if (i < tabla.columnasClave) return esperaba(QStringLiteral("un valor"));
                valores << (col.tipo == TipoColumna::Texto && i != colControl ? QVariant(QStringLiteral(""))
                                                                             : QVariant());
                continue;
            }
            switch (col.tipo) {
            case TipoColumna::Byte:
            case TipoColumna::Integer: {
                const int minimo = col.tipo == TipoColumna::Byte ? 0 : -32768;
                const int maximo = col.tipo == TipoColumna::Byte ? 255 : 32767;
                bool ok = false;
                // Parsed as 64-bit so that a huge number fails on range rather than as unreadable;
                // "300" in a Byte column is refused with "de 0 a 255".
                const qlonglong v = c.trimmed().toLongLong(&ok);
                if (!ok || v < minimo || v > maximo)
                    return esperaba(QStringLiteral("un número entero de %1 a %2").arg(minimo).arg(maximo));
                valores << static_cast<int>(v);
                break;
            }
            case TipoColumna::Fecha: {
                // The engine keeps ISO dates; a package may also write them day first.
                const QString t = c.trimmed();
                const QDate dia = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
                const QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
                // Day-first dates are stored as ISO ("07/05/2023" becomes "2023-05-07"). ISO text
                // is stored as written, also with a time after a space or 'T', as in "2023-05-07
                // 10:00". "2023-05-07x" is refused.
                if (dia.isValid())
                    valores << dia.toString(Qt::ISODate);
                else if (iso.isValid() && (t.size() == 10 || t.at(10) == u' ' || t.at(10) == u'T'))
                    valores << t;
                else
                    return esperaba(QStringLiteral("una fecha (dd/mm/aaaa)"));
                break;
            }
            case TipoColumna::Texto:
                // The width is counted in QString characters, after decoding, not in bytes of the
                // file.
                if (c.size() > col.ancho)
                    return en() + QStringLiteral("se esperaba un texto de hasta %1 caracteres y tiene %2.")
                                    .arg(col.ancho)
                                    .arg(c.size());
                valores << c;
                break;
            }
        }
        // The key joins the first columnasClave values with the 0x1F separator, so the pairs
        // "1","23" and "12","3" give different keys.
        QString llave;
        for (int i = 0; i < tabla.columnasClave; ++i)
            llave += valores[i].toString() + u'\x1f';
        if (const auto previa = claves.constFind(llave); previa != claves.constEnd()) {
            // With more than four key columns the message names the last one and its repeated
            // value; with four or fewer only the two line numbers are given.
            if (tabla.columnasClave > 4) {
                const QString& col = tabla.columnas[static_cast<size_t>(tabla.columnasClave - 1)].nombre;
                return QStringLiteral("Archivo %1, línea %2, campo %3: el valor %4 ya está en la línea %5; se "
                                      "esperaba uno distinto en cada línea.")
                    .arg(nombreArchivo)
                    .arg(numero)
                    .arg(col, cita(valores[tabla.columnasClave - 1].toString()))
                    .arg(*previa);
            }
            return QStringLiteral("Archivo %1, línea %2: la declaración ya está en la línea %3; se esperaba una "
                                  "sola línea.")
                .arg(nombreArchivo)
                .arg(numero)
                .arg(*previa);
        }
        claves.insert(llave, numero);
        // The package's control value was computed over the form number it carried; once that is
        // replaced the row needs its own.
        if (otroFormulario && colControl >= 0) valores[colControl] = controlFila(tabla, valores);
        filas->push_back(std::move(valores));
    }
    return std::nullopt;
}

Importador::Importador(Sesion& s, const QString& titulo, QWidget* padre) : s_(s), titulo_(titulo), padre_(padre) {}

// Text that is not a number counts as year 0.
bool Importador::PeriodoNoDomValido(const QString& ejercicio) const {
    return ejercicio.trimmed().toInt() >= s_.EjercicioNoDomiciliado;
}

// Closes the progress window first so the message is not left behind it; the message is the first
// line, a newline and the reason.
void Importador::fallo(const QString& primera, const QString& motivo) {
    if (progreso_) progreso_->cerrar();
    s_.msg().error(titulo_, primera + u'\n' + motivo, padre_);
}

bool Importador::Descomprime(const QString& sArchZip, const QString& carpeta, const QString& ruc,
                             const QString& anio) {
    QStringList nombres;
    for (const ArchivoPaquete& a : archivosPaquete()) nombres << nombrePaquete(ruc, anio, a.sufijo);
    QString motivo;
    const int n = extraerPaquete(sArchZip, carpeta, nombres, &motivo);
    // One written file is enough here. A package missing some of the files fails later, when
    // LeeTabla cannot find one of them.
    if (n >= 1) return true;
    if (n == 0)
        motivo = QStringLiteral("El archivo %1 no contiene ninguno de los archivos %2.")
                     .arg(QFileInfo(sArchZip).fileName(), nombres.join(QStringLiteral(", ")));
    fallo(kErrorDescomprimir, motivo);
    return false;
}

// Reads one extracted file, checks its size again, and parses it against the key of document type
// 6, the RUC, anio_ and the session's form number.
std::optional<QString> Importador::LeeTabla(const QString& tabla, const QString& ruta, const QString& ruc,
                                            std::vector<QVariantList>* filas) {
    const TablaModulo* def = tablaModulo(tabla);
    const QString nombre = QFileInfo(ruta).fileName();
    QFile f(ruta);
    if (!f.exists()) return QStringLiteral("No se encontró el archivo %1 en el paquete.").arg(nombre);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("No se pudo leer el archivo %1.").arg(nombre);
    if (f.size() > kMaximoArchivoPaquete)
        return QStringLiteral("El archivo %1 mide más de %2, el máximo aceptado.").arg(nombre, megas(kMaximoArchivoPaquete));
    // anio_ must already have been set by ImportaPaquete.
    if (auto motivo = leerArchivoPaquete(*def, nombre, f.readAll(), {6, ruc, anio_, s_.NumeroFormulario}, filas))
        return motivo;
    // Without its header line the declaration would be left with properties and nobody's name.
    if (filas->empty() && def->nombre == u"F4817CAB")
        return QStringLiteral("El archivo %1 no tiene ninguna línea; se esperaba la cabecera de la declaración.")
            .arg(nombre);
    return std::nullopt;
}

std::optional<QString> Importador::ImportaTabla(const QString& tabla, const QString& nombreArchivo,
                                                const std::vector<QVariantList>& filas, const QString& ruc) {
    const TablaModulo* def = tablaModulo(tabla);
    const QString real = s_.BaseDatos.tablaReal(tabla);
    if (!def || real.isEmpty()) return motivoMotor({kErrTablaNoExiste, tabla});

    // Every existing row of this declarant, form and year goes before the inserts. Both run inside
    // ImportaPaquete's transaction, which is confirmed only when every table and the header
    // succeed.
    ErrorMotor e = s_.BaseDatos.ejecutar(QStringLiteral("DELETE FROM ") + citar(real) +
                                             QStringLiteral(" WHERE tip_doc_d = 6 AND doc_id_d = ? AND formulario = ? "
                                                            "AND periodo = ?"),
                                         {ruc, s_.NumeroFormulario, anio_});
    if (e) return motivoMotor(e);

    const QStringList columnas = def->nombresColumnas();
    QStringList nombres;
    for (const QString& c : columnas) nombres << citar(c);
    // One placeholder per column, in the definition's column order, which is also the order of
    // each row's values.
    const QString sql = QStringLiteral("INSERT INTO ") + citar(real) + QStringLiteral(" (") +
                        nombres.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                        QStringList(columnas.size(), QStringLiteral("?")).join(u',') + u')';
    int linea = 0;
    for (const QVariantList& valores : filas) {
        ++linea;
        if ((e = s_.BaseDatos.ejecutar(sql, valores)))
            return QStringLiteral("Archivo %1, línea %2: ").arg(nombreArchivo).arg(linea) + motivoMotor(e);
        ++hechas_;
        if (progreso_) progreso_->avanzar(int(hechas_));
        // The progress bar moves on every row, but avance only every 256 rows and at the last one:
        // with 600 rows in all it gets 256, 512 and 600.
        if (avance && (hechas_ % 256 == 0 || hechas_ == total_)) avance(hechas_, total_);
    }
    return std::nullopt;
}

// Makes sure CAB has the header row, inserting just its key when missing. It then stamps the row
// with today's date and state 9, reads it back and stores that row's CodigoControl in cNumero. The
// reread comes after the update so that the code covers the new date and state. Each step runs
// only while no error has occurred.
std::optional<QString> Importador::grabarCab(const QString& ruc, const QString& anio) {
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
    if (e) return motivoMotor(e);
    return std::nullopt;
}

bool Importador::ImportaPaquete(const QString& ruc, const QString& anio, const QString& zip) {
    // Set first, because LeeTabla and ImportaTabla read the year from anio_. Declining the
    // overwrite question returns false without any message.
    anio_ = anio;
    // Any row of the declaration counts, not only its F4817CAB row: whatever is there is replaced.
    if (OcupaEjercicio(s_, 6, ruc, anio) && !s_.msg().preguntar(titulo_, kSobreescribir, false, padre_))
        return false;

    Progreso progreso(titulo_, QStringLiteral("Importando la declaración..."), 0, padre_);
    progreso_ = &progreso;
    // Clears progreso_ on every return, since the window it points to is a local that ends with
    // this call.
    struct Soltar {
        Progreso*& p;
        ~Soltar() { p = nullptr; }
    } soltar{progreso_};

    struct Parte {
        ArchivoPaquete archivo;
        std::vector<QVariantList> filas;
    };
    std::vector<Parte> partes;
    // The fourth file is expected only from the non-domiciled year on.
    for (ArchivoPaquete& a : archivosPaquete(PeriodoNoDomValido(anio))) partes.push_back({std::move(a), {}});

    {
        // The unpacked files live only while they are read, in a folder of this import alone, so that
        // nothing left by an earlier import, and nothing planted there, is ever read or written.
        const auto carpeta = carpetaPrivada(s_.RutaTemporal);
        if (!carpeta) {
            fallo(kErrorDescomprimir, QStringLiteral("No se pudo crear una carpeta de trabajo en %1.")
                                          .arg(QDir::toNativeSeparators(s_.RutaTemporal)));
            return false;
        }
        // Descomprime has already shown its own message when it fails.
        if (!Descomprime(zip, carpeta->path(), ruc, anio)) return false;
        for (Parte& p : partes) {
            const QString ruta = carpeta->filePath(nombrePaquete(ruc, anio, p.archivo.sufijo));
            if (const auto motivo = LeeTabla(p.archivo.tabla, ruta, ruc, &p.filas)) {
                fallo(kNoImportada, *motivo);
                return false;
            }
            progreso.avanzar(0);
        }
    }

    // The total counts the rows of all files, so the bar and avance run across the tables as one
    // count.
    hechas_ = 0;
    total_ = 0;
    for (const Parte& p : partes) total_ += static_cast<qint64>(p.filas.size());
    progreso.fijarTotal(int(total_));
    std::optional<QString> motivo;
    {
        // A transaction that fails to start skips every table. After any failure no later step
        // runs and confirmar is never called.
        BaseDatos::Transaccion t(s_.BaseDatos);
        if (t.error()) motivo = motivoMotor(t.error());
        for (const Parte& p : partes)
            if (!motivo)
                motivo = ImportaTabla(p.archivo.tabla, nombrePaquete(ruc, anio, p.archivo.sufijo), p.filas, ruc);
        if (!motivo) motivo = grabarCab(ruc, anio);
        if (!motivo)
            if (const ErrorMotor fin = t.confirmar()) motivo = motivoMotor(fin);
    }
    if (motivo) {
        fallo(kNoImportada, *motivo);
        return false;
    }
    return true;
}

} // namespace kvt
