/*
 * Moves a declarant from its old RUC (d.ruc) to a new one (d.ruc11) in the same database.
 * MigrarRuc checks for a duplicate, zips a copy of the database, and opens a transaction in which
 * it checks again. Inside the transaction it inserts the new CONT row and prepares its tax rows.
 * Migracion then copies each catalogued declarant table's rows under the new RUC, rewriting
 * related RUCs and recomputing control values, and deletes the old rows before the commit.
 * FORM_MIGRADOS, when present, records each stage. Further helpers turn engine error numbers into
 * coded messages read from the ERROR table.
 */
#include "Migracion.h"

#include "Comunes.h"
#include "TablasModulo.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlField>
#include <QTemporaryDir>
#include <vector>
#include <zip.h>

namespace kvt {

namespace {

// Returned by MapearRucEps when a value has no mapping and is not the declarant's own old RUC.
const QString kNoExiste = QStringLiteral("NO_EXISTE");

// One packing of the file (a copy, never the open database) into the archive; false when any step
// of the kit fails.
bool empaquetar(const QString& rutaBase, const QString& archivo) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) return false;
    // Offset 0 with length -1 reads the whole file.
    zip_source_t* fuente = zip_source_file(za, QFile::encodeName(rutaBase).constData(), 0, -1);
    if (!fuente) {
        zip_discard(za);
        return false;
    }
    const QByteArray nombre = QFileInfo(rutaBase).fileName().toUtf8();
    const zip_int64_t i = zip_file_add(za, nombre.constData(), fuente, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (i < 0) {
        // Only a source that zip_file_add refused is freed here; once added, the archive owns it.
        zip_source_free(fuente);
        zip_discard(za);
        return false;
    }
    // Deflate at level 2.
    if (zip_set_file_compression(za, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 2) != 0) {
        zip_discard(za);
        return false;
    }
    // The archive is written beside its final name and only then takes it, so a failed run leaves
    // any earlier archive of the day as it was.
    if (zip_close(za) != 0) {
        zip_discard(za);
        return false;
    }
    return true;
}

struct FilaCatalogo {
    QString tabla; // positions 1 to 15, trimmed
    // True when position 16 of the text is "R"; only these tables are migrated.
    bool declarante = false;
    QString claves; // positions 25 to 26
};

// Reads the catalogue text rows in Argumento order, which is the order migrarTablas copies tables
// in. A failure lands in e, which the caller checks before using the rows.
std::vector<FilaCatalogo> leerCatalogo(BaseDatos& bd, ErrorMotor& e) {
    std::vector<FilaCatalogo> filas;
    QSqlQuery q = bd.consultar(
        QStringLiteral("SELECT Funcion FROM PARAM WHERE Numero = '996' ORDER BY Argumento"), {}, &e);
    while (q.next()) {
        const QString f = q.value(0).toString();
        filas.push_back({f.left(15).trimmed(), f.mid(15, 1) == QLatin1String("R"), f.mid(24, 2)});
    }
    return filas;
}

// For each column of the table, whether a Null of the old rows is copied as the empty text, as the
// old engine copied every Null. Only a text column whose rules take "" gets it: a date or a number
// stays Null, and so does the module's control value, which may be Null but never "". Otherwise a
// declaration stored without a birth date could not be moved at all.
std::vector<bool> vaciosComoTexto(BaseDatos& bd, const QString& real, int columnas) {
    std::vector<bool> texto;
    const TablaModulo* modulo = tablaModulo(real);
    // The module's description is used only when its column count equals the table's real count;
    // otherwise the engine's own column types decide.
    if (modulo && int(modulo->columnas.size()) == columnas) {
        for (const ColumnaModulo& c : modulo->columnas)
            texto.push_back(c.tipo == TipoColumna::Texto &&
                            c.nombre.compare(QLatin1String("cnumero"), Qt::CaseInsensitive) != 0);
        return texto;
    }
    QSqlQuery q = bd.consultar(consultaTiposColumnas(bd.motor()), {real});
    while (q.next())
        texto.push_back(tipoTexto(bd.motor(), q.value(1).toString()));
    // Padding with false, or trimming, keeps exactly one entry per column, since copiarFilasRuc
    // indexes this vector by column.
    texto.resize(size_t(columnas), false);
    return texto;
}

// The state of one migration while its statements run.
class Migracion {
public:
    Migracion(Sesion& s, const Componente& c, const QString& anterior, const QString& nuevo)
        : s_(s), bd_(s.BaseDatos), c_(c), anterior_(anterior), nuevo_(nuevo) {}

    // Counts the ASEG rows whose regime was moved to the regime without a provider; MigrarRuc
    // reports it after a commit.
    int trabajadores = 0;

    ErrorMotor migrarTablas(const ProgresoMigracion& progreso) {
        ErrorMotor e;
        const std::vector<FilaCatalogo> catalogo = leerCatalogo(bd_, e);
        if (e) return e;
        // Progress runs over every catalogue row, but only declarant rows advance it; the last
        // call jumps to the full count. Example: 5 rows of which 3 are declarant rows report 0, 1,
        // 2, 3, then 5.
        const int maximo = static_cast<int>(catalogo.size());
        int valor = 0;
        if (maximo > 0 && progreso) progreso(0, maximo);
        // A table listed twice (in any case) is copied once: a second copy would collide with the
        // first, or double the rows of a table without a key.
        QSet<QString> copiadas;
        for (const FilaCatalogo& f : catalogo) {
            if (!f.declarante) continue;
            // A declarant row with blank keys copies nothing but still advances the progress, as
            // does a table with no real name.
            if (!f.claves.trimmed().isEmpty()) {
                const QString real = bd_.tablaReal(f.tabla);
                if (!real.isEmpty() && !copiadas.contains(real.toUpper())) {
                    copiadas.insert(real.toUpper());
                    // Keys that are not a number give 0, which skips the control recalculation.
                    if ((e = copiarFilasRuc(f.tabla, real, f.claves.trimmed().toInt()))) return e;
                }
            }
            valor = qMin(valor + 1, maximo);
            if (progreso) progreso(valor, maximo);
        }
        if (maximo > 0 && progreso) progreso(maximo, maximo);
        return {};
    }

    // Every table of the catalogue with declarant rows loses the rows under the old RUC, the
    // register itself included.
    ErrorMotor borrarAnteriores() { return BorrarDeclaranteDeTablas(bd_, 6, anterior_); }

private:
    ErrorMotor copiarFilasRuc(const QString& nombre, const QString& real, int n) {
        ErrorMotor e;
        std::vector<QSqlRecord> filas;
        {
            // All rows are read before any insert, so the query on the table is finished before
            // rows are added to that same table.
            QSqlQuery q = bd_.consultar(
                QStringLiteral("SELECT * FROM %1 WHERE TIP_DOC_D = 6 AND DOC_ID_D = ?").arg(citar(real)),
                {anterior_}, &e);
            while (q.next())
                filas.push_back(q.record());
            if (e) return e;
        }
        const QString tabla = nombre.toUpper();
        // Column types are looked up once per table, from the first row's column count, and only
        // when there are rows.
        const std::vector<bool> vacioTexto =
            filas.empty() ? std::vector<bool>{} : vaciosComoTexto(bd_, real, filas.front().count());
        for (QSqlRecord& fila : filas) {
            const int ultima = fila.count() - 1;
            QVariantList valores;
            for (int i = 0; i <= ultima; ++i) {
                QVariant v = fila.value(i);
                if (v.isNull() && vacioTexto[size_t(i)]) v = QStringLiteral("");
                valores << v;
            }
            // The copy keeps every value except the second column, which takes the new RUC.
            valores[1] = nuevo_;

            if (nombre == QLatin1String("ASEG") && ultima >= 21) {
                QString o = MapearRucEps(s_, anterior_, nuevo_,
                                         fila.isNull(21) ? QString() : fila.value(21).toString());
                // A value of "64" in column 15 forces the no-provider path, whatever the mapping
                // gave.
                if (fila.value(15).toString().trimmed() == QLatin1String("64")) o = kNoExiste;
                if (o == kNoExiste) {
                    // Without a valid provider the worker passes to the regime without one.
                    bool esNumero = false;
                    const int regimen = fila.value(14).toString().trimmed().toInt(&esNumero);
                    // Regimes 10, 12 and 14 move to the next number and 18 moves to 19; for
                    // example, "12" becomes "13", stored as text when the column held text and as
                    // a number otherwise.
                    if (esNumero && (regimen == 10 || regimen == 12 || regimen == 14 || regimen == 18)) {
                        const int nuevo = regimen == 18 ? 19 : regimen + 1;
                        valores[14] = fila.value(14).typeId() == QMetaType::QString
                                          ? QVariant(QString::number(nuevo))
                                          : QVariant(nuevo);
                        ++trabajadores;
                    }
                    valores[21] = QStringLiteral("");
                } else {
                    valores[21] = o;
                }
            } else if (nombre == QLatin1String("EPS") && ultima >= 2) {
                const QString m = MapearRucEps(s_, anterior_, nuevo_, fila.value(2).toString());
                // An EPS row with no mapping is not copied, so the table gets no row for it under
                // the new RUC.
                if (m == kNoExiste) continue;
                valores[2] = m;
            } else if ((nombre == QLatin1String("CENTROS_RIESGO") ||
                        tabla == QLatin1String("CORREL_TASAS")) &&
                       ultima >= 2) {
                const QString viejo = fila.value(2).toString();
                // Column 2 becomes the new RUC when it held the old one; otherwise "20" plus the
                // old value goes through Ruc8a11.
                const QString convertido =
                    viejo == anterior_ ? nuevo_ : c_.Ruc8a11(QStringLiteral("20") + viejo);
                valores[2] = convertido;
                // Only rows of CUENTA and HCUENTA already copied under the new RUC can match this
                // update.
                if (tabla == QLatin1String("CORREL_TASAS") && (e = actualizarCuenta(viejo, convertido)))
                    return e;
            }

            // One placeholder per column, so the insert relies on the table's column order, which
            // the copied record matches.
            QStringList marcas;
            for (int i = 0; i <= ultima; ++i)
                marcas << QStringLiteral("?");
            e = bd_.ejecutar(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(citar(real), marcas.join(u',')),
                             valores);
            if (e) return e;
        }
        // Control values are recomputed after all inserts, over every row under the new RUC in the
        // table.
        if (n != 0) return recalcularControl(real, n);
        return {};
    }

    // The control column is the last one; each row is found again by its rowid.
    ErrorMotor recalcular(const QString& tabla, const QString& condicion, const QVariantList& valores, int n,
                          const std::function<void(QSqlRecord&)>& cambiar = {}) {
        ErrorMotor e;
        std::vector<std::pair<QVariant, QSqlRecord>> filas;
        {
            QSqlQuery q = bd_.consultar(
                QStringLiteral("SELECT *, rowid FROM %1 WHERE %2").arg(citar(tabla), condicion), valores, &e);
            while (q.next()) {
                QSqlRecord r = q.record();
                // The appended rowid is taken off the record, so that the control column is again
                // the record's last field and CodigoControl sees only the table's own columns.
                const QVariant id = r.value(r.count() - 1);
                r.remove(r.count() - 1);
                filas.emplace_back(id, r);
            }
            if (e) return e;
        }
        for (auto& [id, r] : filas) {
            // With cambiar set, i_valor is changed before the control code is computed, and both
            // are written in one UPDATE.
            if (cambiar) cambiar(r);
            const QString control = citar(r.fieldName(r.count() - 1));
            const QString codigo = CodigoControl(r, n);
            e = cambiar
                    ? bd_.ejecutar(QStringLiteral("UPDATE %1 SET i_valor = ?, %2 = ? WHERE rowid = ?")
                                       .arg(citar(tabla), control),
                                   {r.value(QStringLiteral("i_valor")), codigo, id})
                    : bd_.ejecutar(
                          QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(citar(tabla), control),
                          {codigo, id});
            if (e) return e;
        }
        return {};
    }

    ErrorMotor recalcularControl(const QString& tabla, int n) {
        return recalcular(tabla, QStringLiteral("TIP_DOC_D = 6 AND DOC_ID_D = ?"), {nuevo_}, n);
    }

    // The declarant's own accounts keep pointing at the related company under its new RUC.
    ErrorMotor actualizarCuenta(const QString& viejo, const QString& nuevo) {
        for (const auto& [tabla, n] :
             {std::pair{QStringLiteral("CUENTA"), 7}, {QStringLiteral("HCUENTA"), 8}}) {
            const QString real = bd_.tablaReal(tabla);
            if (real.isEmpty()) continue;
            // Finds the rows of the new RUC on form '0748', column 6, that still point at the old
            // value, replaces it, and recomputes their control code with 7 for CUENTA and 8 for
            // HCUENTA.
            ErrorMotor e = recalcular(
                real,
                QStringLiteral("tip_doc_d = 6 AND doc_id_d = ? AND Formulario = '0748' AND Columna = 6 "
                               "AND i_valor = ?"),
                {nuevo_, viejo}, n,
                [&nuevo](QSqlRecord& r) { r.setValue(QStringLiteral("i_valor"), nuevo); });
            if (e) return e;
        }
        return {};
    }

    Sesion& s_;
    BaseDatos& bd_;
    const Componente& c_;
    QString anterior_, nuevo_;
};

QString textoCodificado(Sesion& s, const QString& codigo) {
    const std::optional<QSqlRecord> r =
        s.BaseDatos.fila(QStringLiteral("SELECT DescError FROM ERROR WHERE CodError = ?"), {codigo});
    // A missing code yields a fixed text whose '|' MostrarMensaje turns into a line break.
    if (!r)
        return QStringLiteral("*** ERROR. No se encontro código para Mensaje. *** | *** Verifique la tabla "
                              "t99gphlp *** ");
    QString t = r->value(0).toString();
    if (t.isEmpty()) return QStringLiteral("*** Mensaje sin contenido ***");
    return t;
}

} // namespace

// The path is concatenated directly, so rutaSistema must end with a separator. The name carries
// the day, so a second run on the same day replaces that day's archive (ZIP_TRUNCATE).
QString ArchivoCopiaSeguridad(const QString& rutaSistema, const QDate& fecha) {
    return rutaSistema + QStringLiteral("ZENTAKVT_") + fecha.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".ZIP");
}

bool CopiaSeguridad(BaseDatos& bd, const QString& archivo) {
    const QString nombre = QFileInfo(bd.ruta()).fileName();
    if (!bd.abierta() || nombre.isEmpty()) return false;
    // The copy waits beside the archive, on the family's disk, in a folder of its own.
    QTemporaryDir carpeta(QFileInfo(archivo).absolutePath() + QStringLiteral("/.kvt-copia-XXXXXX"));
    // The temporary folder and the copy inside it are removed when carpeta goes out of scope, on
    // every path.
    if (!carpeta.isValid()) return false;
    const QString copia = carpeta.filePath(nombre);
    bool copiada = false;
    // Up to three attempts to copy, then up to three to pack; only a packed archive returns true.
    for (int intento = 0; intento < 3 && !copiada; ++intento)
        copiada = bd.copiarA(copia).ok();
    if (!copiada) return false;
    for (int intento = 0; intento < 3; ++intento)
        if (empaquetar(copia, archivo)) return true;
    return false;
}

QString MapearRucEps(Sesion& s, const QString& rucAnterior, const QString& rucNuevo, const QString& viejo) {
    // A blank value maps to an empty text, not to kNoExiste.
    if (viejo.trimmed().isEmpty()) return {};
    const QVariant f = s.BaseDatos.valor(
        QStringLiteral("SELECT Funcion FROM PARAM WHERE Numero = '901' AND Argumento = ?"), {viejo});
    // A PARAM row for the old value wins: its first 11 characters, trimmed.
    if (f.isValid()) return f.toString().left(11).trimmed();
    return viejo == rucAnterior ? rucNuevo : kNoExiste;
}

MensajeMostrado MostrarMensaje(Sesion& s, const QString& tipo, const QString& codigo) {
    QString texto = textoCodificado(s, codigo);
    // Each '|'-separated part is trimmed and put on its own line, and two more line breaks follow
    // the text.
    if (texto.contains(u'|')) {
        QStringList partes = texto.split(u'|');
        for (QString& p : partes)
            p = p.trimmed();
        texto = partes.join(QStringLiteral(" \r\n"));
    }
    texto += QStringLiteral("\r\n\n");
    // "ME" gives an information message; any other type gives an error.
    if (tipo == QLatin1String("ME")) return {QStringLiteral(" Mensaje "), texto, Icono::Informacion};
    return {QStringLiteral(" Error "), texto, Icono::Error};
}

MensajeMostrado MensajeErrorMigracion(Sesion& s, const ErrorMotor& e) {
    // Every error goes to anotarErrorMotor first; numbers without a code of their own show the
    // technical text as information.
    anotarErrorMotor(e);
    switch (e.numero) {
    case 3020:
    case 3167:
        return MostrarMensaje(s, QStringLiteral("ER"), QStringLiteral("0555"));
    case 3022:
        return MostrarMensaje(s, QStringLiteral("ER"), QStringLiteral("0564"));
    case 3186:
        return MostrarMensaje(s, QStringLiteral("ER"), QStringLiteral("0553"));
    case 3197:
        return MostrarMensaje(s, QStringLiteral("ER"), QStringLiteral("0554"));
    case 3260:
        return MostrarMensaje(s, QStringLiteral("ER"), QStringLiteral("0552"));
    default:
        return {QStringLiteral("Mensaje"), TextoErrorTecnico(e), Icono::Informacion};
    }
}

ResultadoMigracion MigrarRuc(Sesion& s, const Componente& c, const DatosDeclarante& d,
                             const ProgresoMigracion& progreso) {
    ResultadoMigracion r;
    BaseDatos& bd = s.BaseDatos;
    const QString anterior = d.ruc.trimmed();
    const QString nuevo = d.ruc11.trimmed();
    // Every engine failure after the backup leaves through fallo, which returns before the commit.
    auto fallo = [&r](const ErrorMotor& e) {
        r.estado = ResultadoMigracion::ErrorMotorDatos;
        r.error = e;
        return r;
    };

    auto duplicado = [&] {
        r.estado = ResultadoMigracion::Duplicado;
        return r;
    };
    if (ExisteDeclarante(s, kTipoRuc, nuevo)) return duplicado();
    // The copy is one consistent state of the database, taken by the engine under its read lock;
    // the write lock comes after it, so other programs wait for the migration's writes only.
    if (!CopiaSeguridad(bd, ArchivoCopiaSeguridad(s.RutaSistema, s.hoy()))) {
        r.estado = ResultadoMigracion::ErrorCopiaSeguridad;
        return r;
    }
    // Everything below is written inside this transaction, and only t.confirmar() commits it.
    BaseDatos::Transaccion t(bd);
    if (t.error()) return fallo(t.error());
    // Another program may have registered the new RUC since the first look.
    if (ExisteDeclarante(s, kTipoRuc, nuevo)) return duplicado();

    ErrorMotor e;
    // A business name is stored with empty person fields and type 1; a person gets the name built
    // by NombrePersona and type 2.
    if (d.razonSocial)
        e = bd.ejecutar(
            QStringLiteral("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Apellido_p, "
                           "Apellido_m, Nombre_1, Tipo_ingreso) VALUES (6, ?, ?, ?, '', '', '', 1)"),
            {nuevo, comoTexto(s.UsuarioSistema), d.razon.trimmed()});
    else
        e = bd.ejecutar(QStringLiteral("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre, Apellido_p, "
                                       "Apellido_m, Nombre_1, Tipo_ingreso) VALUES (6, ?, ?, ?, ?, ?, ?, 2)"),
                        {nuevo, comoTexto(s.UsuarioSistema),
                         NombrePersona(d.apellidoP, d.apellidoM, d.nombres), comoTexto(d.apellidoP),
                         comoTexto(d.apellidoM), comoTexto(d.nombres)});
    if (e) return fallo(e);
    if ((e = PrepararTributosNuevos(s, nuevo))) return fallo(e);

    const QString migrados = bd.tablaReal(QStringLiteral("FORM_MIGRADOS"));
    // Does nothing when FORM_MIGRADOS is missing; otherwise it moves the pair's row through '0'
    // inserted, '1' after the copy, and '2' after the delete.
    auto estado = [&](const char* valor) {
        return migrados.isEmpty()
                   ? ErrorMotor{}
                   : bd.ejecutar(QStringLiteral("UPDATE %1 SET estado = ? WHERE ruc11 = ? AND ruc08 = ?")
                                     .arg(citar(migrados)),
                                 {QString::fromLatin1(valor), nuevo, anterior});
    };
    if (!migrados.isEmpty() &&
        (e = bd.ejecutar(
             QStringLiteral("INSERT INTO %1 (ruc11, ruc08, estado) VALUES (?, ?, '0')").arg(citar(migrados)),
             {nuevo, anterior})))
        return fallo(e);

    // The copy must come before borrarAnteriores, which deletes the rows being copied.
    Migracion m(s, c, anterior, nuevo);
    if ((e = m.migrarTablas(progreso))) return fallo(e);
    if ((e = estado("1"))) return fallo(e);
    if ((e = m.borrarAnteriores())) return fallo(e);
    if ((e = estado("2"))) return fallo(e);
    if ((e = t.confirmar())) return fallo(e);
    // The worker count is reported only after the commit succeeds.
    r.trabajadoresCambiados = m.trabajadores;
    return r;
}

} // namespace kvt
