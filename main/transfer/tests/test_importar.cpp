#include "Comunes.h"
#include "FamiliaPrueba.h"
#include "FrmImportaDetPredios.h"
#include "Importar.h"
#include "TablasModulo.h"
#include "TextoWin.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <zip.h>

#include <utility>
#include <vector>

using namespace kvt;

namespace {

const QString kRuc = QStringLiteral("20100000001");
const QString kTitulo = QStringLiteral("Importar Declaración ");

// Writes a ZIP archive with the entries given by name and content (names are taken as they are,
// so that a test can build a hostile package).
void escribirZip(const QString& ruta, const std::vector<std::pair<QByteArray, QByteArray>>& entradas) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [nombre, datos] : entradas) {
        zip_source_t* src = zip_source_buffer(z, datos.constData(), static_cast<zip_uint64_t>(datos.size()), 0);
        ASSERT_NE(src, nullptr);
        ASSERT_GE(zip_file_add(z, nombre.constData(), src, ZIP_FL_OVERWRITE), 0) << nombre.constData();
    }
    ASSERT_EQ(zip_close(z), 0);
}

QByteArray lineas(const QStringList& l) {
    return textoWin(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QByteArray nombre(const QString& anio, const char* sufijo) {
    return nombrePaquete(kRuc, anio, QString::fromLatin1(sufijo)).toLatin1();
}

// The four text files of a good package of 2020 (a non-domiciled declarant with a spouse and two
// properties; the second property carries another form number and an empty area).
std::vector<std::pair<QByteArray, QByteArray>> paqueteBueno(const QString& anio = QStringLiteral("2020")) {
    const QString k = QStringLiteral("6|") + kRuc + u'|' + anio + QStringLiteral("|4817|");
    return {
        {nombre(anio, "CAB.TXT"), lineas({k + QStringLiteral("||EMPRESA ÑANDÚ SAC|2|01|2|0|AB12CD|resto")})},
        {nombre(anio, "COM.TXT"),
         lineas({k + QStringLiteral("01|12345678|PÉREZ|ROJAS|ANA|14/02/1970|XY99ZZ|")})},
        {nombre(anio, "DET.TXT"),
         lineas({k + QStringLiteral("1|01|01||01||1|120.50|2010|100|9589|1000|3.5|3500|1|150101|01|CENTRO|01|"
                                    "LIMA|123||||||REF|C1C1C1|"),
                 QStringLiteral("6|") + kRuc + u'|' + anio +
                     QStringLiteral("|9999|2|02|02||02||0||2011|50|9589|2000|3.5|7000|1|150101|||||SN||||||"
                                    "|C2C2C2|")})},
        {nombre(anio, "NDM.TXT"),
         lineas({k + QStringLiteral("9112|01|CALLE 1|01|X123|1980-03-04|ND0001|")})},
    };
}

class Importacion : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(crearTablasModulo(f.sesion.BaseDatos).ok());
        QDir().mkpath(f.sesion.RutaTemporal);
        paquetes = f.carpeta() + QStringLiteral("paquetes/");
        QDir().mkpath(paquetes);
    }
    QString zip(const QString& anio = QStringLiteral("2020")) {
        return paquetes + QString::fromLatin1(nombre(anio, ".ZIP"));
    }
    // A registered declaration of 2020 as the user left it.
    void declaracionAnterior() {
        f.sql(QStringLiteral("INSERT INTO F4817CAB VALUES (6, ?, '2020', '4817', '', '', 'VIEJA', 1, '01', '1', "
                             "'0', 'OLD001')"),
              {kRuc});
        f.sql(QStringLiteral("INSERT INTO F4817DET (tip_doc_d, doc_id_d, periodo, formulario, correl_pred, "
                             "tipo_predio, cnumero) VALUES (6, ?, '2020', '4817', 7, '01', 'OLD007')"),
              {kRuc});
        f.sql(QStringLiteral("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario, Fec_pro, estado, "
                             "cNumero) VALUES (6, ?, '2020', '4817', '01/01/2021', 0, 'CABOLD')"),
              {kRuc});
    }
    void esperarAnteriorIntacta() {
        EXPECT_EQ(f.contar(QStringLiteral("F4817CAB")), 1);
        EXPECT_EQ(f.sesion.BaseDatos.valor(QStringLiteral("SELECT des_nombres FROM F4817CAB")).toString(),
                  QStringLiteral("VIEJA"));
        EXPECT_EQ(f.contar(QStringLiteral("F4817DET")), 1);
        EXPECT_EQ(f.sesion.BaseDatos.valor(QStringLiteral("SELECT correl_pred FROM F4817DET")).toInt(), 7);
        EXPECT_EQ(f.contar(QStringLiteral("F4817COMP")) + f.contar(QStringLiteral("F4817NODOM")), 0);
        EXPECT_EQ(f.sesion.BaseDatos.valor(QStringLiteral("SELECT cNumero || Fec_pro FROM CAB")).toString(),
                  QStringLiteral("CABOLD01/01/2021"));
    }
    QStringList archivosTemporales() const {
        return QDir(f.sesion.RutaTemporal).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    }

    FamiliaPrueba f;
    QString paquetes;
};

TEST_F(Importacion, unPaqueteBuenoReemplazaLaDeclaracionFilaPorFila) {
    declaracionAnterior();
    escribirZip(zip(), paqueteBueno());
    f.mensajes.respuestas = {Respuesta::Si};
    Importador imp(f.sesion, kTitulo);
    ASSERT_TRUE(imp.ImportaPaquete(kRuc, QStringLiteral("2020"), zip())) << f.mensajes.textos().join(u'\n').toStdString();
    ASSERT_EQ(f.mensajes.entradas.size(), 1u);
    EXPECT_EQ(f.mensajes.entradas[0].texto,
              QStringLiteral("Ya existe un formulario registrado para el RUC y ejercicio correspondiente. "
                             "¿Desea sobreescribirlo?"));
    EXPECT_EQ(f.mensajes.entradas[0].icono, Icono::Pregunta);

    auto fila = [&](const QString& sql) {
        const auto r = f.sesion.BaseDatos.fila(sql);
        QStringList v;
        if (r)
            for (int i = 0; i < r->count(); ++i) v << (r->isNull(i) ? QStringLiteral("<null>") : r->value(i).toString());
        return v.join(u'|');
    };
    EXPECT_EQ(fila(QStringLiteral("SELECT * FROM F4817CAB")),
              QStringLiteral("6|20100000001|2020|4817|<null>|<null>|EMPRESA ÑANDÚ SAC|2|01|2|0|AB12CD"));
    EXPECT_EQ(fila(QStringLiteral("SELECT * FROM F4817COMP")),
              QStringLiteral("6|20100000001|2020|4817|01|12345678|PÉREZ|ROJAS|ANA|1970-02-14|XY99ZZ"));
    EXPECT_EQ(fila(QStringLiteral("SELECT * FROM F4817NODOM")),
              QStringLiteral("6|20100000001|2020|4817|9112|01|CALLE 1|01|X123|1980-03-04|ND0001"));
    EXPECT_EQ(f.contar(QStringLiteral("F4817DET")), 2); // the old property 7 is gone
    EXPECT_EQ(fila(QStringLiteral("SELECT * FROM F4817DET WHERE correl_pred = 1")),
              QStringLiteral("6|20100000001|2020|4817|1|01|01|<null>|01|<null>|1|120.50|2010|100|9589|1000|3.5|"
                             "3500|1|150101|01|CENTRO|01|LIMA|123|<null>|<null>|<null>|<null>|<null>|REF|C1C1C1"));
    // Another form number becomes 4817, and the row's control value follows its new key.
    const auto det2 = f.sesion.BaseDatos.fila(QStringLiteral("SELECT * FROM F4817DET WHERE correl_pred = 2"));
    ASSERT_TRUE(det2);
    EXPECT_EQ(det2->value(QStringLiteral("formulario")).toString(), QStringLiteral("4817"));
    EXPECT_TRUE(det2->isNull(QStringLiteral("num_metros_pred")));
    EXPECT_EQ(det2->value(QStringLiteral("cnumero")).toString(), controlFila(*tablaModulo("F4817DET"), *det2));

    const auto cab = f.sesion.BaseDatos.fila(QStringLiteral("SELECT * FROM CAB"));
    ASSERT_TRUE(cab);
    EXPECT_EQ(cab->value(QStringLiteral("Fec_pro")).toString(), QStringLiteral("15/06/2025"));
    EXPECT_EQ(cab->value(QStringLiteral("estado")).toInt(), 9);
    EXPECT_EQ(cab->value(QStringLiteral("cNumero")).toString(), CodigoControl(*cab, 5));
    EXPECT_TRUE(archivosTemporales().isEmpty());
}

TEST_F(Importacion, antesDe2015NoSeLeeElArchivoDeNoDomiciliadosYUnaLineaVaciaTerminaElArchivo) {
    auto p = paqueteBueno(QStringLiteral("2014"));
    p[2].second = lineas({QString::fromLatin1(p[2].second).split(QStringLiteral("\r\n"))[0], QString(),
                          QStringLiteral("basura sin separadores")});
    escribirZip(zip(QStringLiteral("2014")), p);
    Importador imp(f.sesion, kTitulo);
    ASSERT_TRUE(imp.ImportaPaquete(kRuc, QStringLiteral("2014"), zip(QStringLiteral("2014"))))
        << f.mensajes.textos().join(u'\n').toStdString();
    EXPECT_EQ(f.contar(QStringLiteral("F4817DET")), 1);
    EXPECT_EQ(f.contar(QStringLiteral("F4817NODOM")), 0);
    EXPECT_TRUE(f.mensajes.entradas.empty()); // no question: nothing was registered
    EXPECT_TRUE(archivosTemporales().isEmpty());
}

TEST_F(Importacion, unaEntradaConRutaRechazaElPaqueteSinEscribirNada) {
    declaracionAnterior();
    const QString fuera = f.carpeta() + QStringLiteral("fuera.txt");
    const QByteArray absoluto = QFile::encodeName(f.carpeta() + QStringLiteral("absoluto.txt"));
    for (const QByteArray& malo : {QByteArray("../fuera.txt"), QByteArray("../../fuera.txt"), absoluto,
                                   QByteArray("sub\\x.txt"), QByteArray("sub/") + nombre("2020", "CAB.TXT")}) {
        SCOPED_TRACE(malo.constData());
        f.mensajes.limpiar();
        auto p = paqueteBueno();
        p.insert(p.begin() + 1, {malo, QByteArray("X")});
        escribirZip(zip(), p);
        f.mensajes.respuestas = {Respuesta::Si};
        Importador imp(f.sesion, kTitulo);
        EXPECT_FALSE(imp.ImportaPaquete(kRuc, QStringLiteral("2020"), zip()));
        EXPECT_EQ(f.mensajes.ultimo(),
                  QStringLiteral("¡Ha ocurrido un error al descomprimir. Reintente la operación!."));
        EXPECT_EQ(f.mensajes.entradas.back().icono, Icono::Error);
        EXPECT_EQ(f.mensajes.entradas.back().titulo, kTitulo);
        EXPECT_FALSE(QFile::exists(fuera));
        EXPECT_FALSE(QFile::exists(QFile::decodeName(absoluto)));
        EXPECT_TRUE(archivosTemporales().isEmpty()) << archivosTemporales().join(u' ').toStdString();
        esperarAnteriorIntacta();
    }
    // A file that is no ZIP archive at all, or one holding none of the files, is refused alike.
    QFile basura(zip());
    ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
    basura.write("no es un zip");
    basura.close();
    Importador imp(f.sesion, kTitulo);
    f.mensajes.respuestas = {Respuesta::Si};
    EXPECT_FALSE(imp.ImportaPaquete(kRuc, QStringLiteral("2020"), zip()));
    escribirZip(zip(), {{"OTRO.TXT", "x"}});
    f.mensajes.respuestas = {Respuesta::Si};
    EXPECT_FALSE(imp.ImportaPaquete(kRuc, QStringLiteral("2020"), zip()));
    EXPECT_EQ(f.mensajes.ultimo(), QStringLiteral("¡Ha ocurrido un error al descomprimir. Reintente la operación!."));
    esperarAnteriorIntacta();
}

TEST(ExtraerPaquete, soloLasEntradasEsperadasYConTamanoLimitado) {
    QTemporaryDir d;
    const QString z = d.filePath(QStringLiteral("p.zip"));
    const QString destino = d.filePath(QStringLiteral("tmp"));
    escribirZip(z, {{"pra.txt", "uno"}, {"OTRO.TXT", "dos"}});
    EXPECT_EQ(extraerPaquete(z, destino, {QStringLiteral("PRA.TXT")}), 1);
    EXPECT_EQ(QDir(destino).entryList(QDir::Files), QStringList{QStringLiteral("PRA.TXT")});

    escribirZip(z, {{"PRA.TXT", QByteArray(kMaximoArchivoPaquete + 1, 'a')}});
    QString error;
    EXPECT_EQ(extraerPaquete(z, destino + QStringLiteral("2"), {QStringLiteral("PRA.TXT")}, &error), -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QDir(destino + QStringLiteral("2")).exists());
}

TEST_F(Importacion, unArchivoOUnaLineaMalaSeInformaYLaDeclaracionAnteriorQueda) {
    declaracionAnterior();
    const QString k = QStringLiteral("6|") + kRuc + QStringLiteral("|2020|4817|");
    struct Caso {
        const char* nombre;
        int archivo; // index in the package: 0 CAB, 1 COM, 2 DET, 3 NDM
        QByteArray contenido; // empty: the file is left out
        QString mensaje;      // part of the message about it
    };
    const std::vector<Caso> casos{
        {"line short of separators", 2, lineas({k + QStringLiteral("1|01|01|"), QStringLiteral("x")}),
         QStringLiteral("La línea 1 del archivo PR201000000012020DET.TXT")},
        {"second line refused by the database (late failure)", 2,
         lineas({k + QStringLiteral("1|01||||||||||||||||||||||||||X|"),
                 k + QStringLiteral("2|DEMASIADO LARGO||||||||||||||||||||||||||X|")}),
         QStringLiteral("línea 2")},
        {"date that is no date", 1, lineas({k + QStringLiteral("01|1|A|B|C|31/02/1970|X|")}),
         QStringLiteral("línea 1")},
        {"missing file", 3, QByteArray(), QStringLiteral("No se encontró el archivo PR201000000012020NDM.TXT.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        f.mensajes.limpiar();
        auto p = paqueteBueno();
        if (c.contenido.isEmpty())
            p.erase(p.begin() + c.archivo);
        else
            p[c.archivo].second = c.contenido;
        escribirZip(zip(), p);
        f.mensajes.respuestas = {Respuesta::Si};
        Importador imp(f.sesion, kTitulo);
        EXPECT_FALSE(imp.ImportaPaquete(kRuc, QStringLiteral("2020"), zip()));
        ASSERT_GE(f.mensajes.entradas.size(), 3u) << f.mensajes.textos().join(u'\n').toStdString();
        const auto& error = f.mensajes.entradas[1];
        EXPECT_TRUE(error.texto.contains(c.mensaje)) << error.texto.toStdString();
        EXPECT_EQ(error.botones, Botones::Aceptar);
        EXPECT_EQ(f.mensajes.ultimo(),
                  QStringLiteral("No se importó la declaración. La información registrada no ha cambiado."));
        esperarAnteriorIntacta();
        EXPECT_TRUE(archivosTemporales().isEmpty());
    }
}

TEST_F(Importacion, contestarNoDejaTodoComoEstaba) {
    declaracionAnterior();
    escribirZip(zip(), paqueteBueno());
    f.mensajes.respuestas = {Respuesta::No};
    Importador imp(f.sesion, kTitulo);
    EXPECT_FALSE(imp.ImportaPaquete(kRuc, QStringLiteral("2020"), zip()));
    EXPECT_EQ(f.mensajes.entradas.size(), 1u);
    esperarAnteriorIntacta();
    EXPECT_TRUE(archivosTemporales().isEmpty());
}

class Dialogo : public Importacion {
protected:
    void SetUp() override {
        Importacion::SetUp();
        for (const QString& ruc : {kRuc, QStringLiteral("20600000002")})
            f.sql(QStringLiteral("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre) VALUES (6, ?, ?, ?)"),
                  {ruc, f.sesion.UsuarioSistema, QStringLiteral("EMPRESA ") + ruc.right(1)});
        f.sql(QStringLiteral("INSERT INTO CONT (Tip_doc_d, Doc_id_d, Usuario, Nombre) VALUES (1, '12345678', ?, 'DNI')"),
              {f.sesion.UsuarioSistema});
        for (const char* n : {"PR201000000012020.ZIP", "PR201000000012019.ZIP", "PR206000000022020.ZIP",
                              "otro.zip"})
            QFile(paquetes + QString::fromLatin1(n)).open(QIODevice::WriteOnly);
    }
    QStringList archivos(const FrmImportaDetPredios& d) {
        QStringList l;
        for (int i = 0; i < d.flArchivos->count(); ++i) l << d.flArchivos->item(i)->text();
        return l;
    }
};

TEST_F(Dialogo, laListaDeArchivosSigueAlDeclaranteYAlEjercicio) {
    BarradeEstadoKVT barra;
    barra.setNumdoc(QStringLiteral("X"));
    FrmImportaDetPredios d(f.sesion, &barra);
    EXPECT_EQ(d.windowTitle(), kTitulo);
    EXPECT_TRUE(barra.numdoc().isEmpty());
    ASSERT_EQ(d.cmbNumDoc->count(), 2);
    EXPECT_EQ(d.cmbNumDoc->itemText(0), kRuc + QString(11, u' ') + QStringLiteral("EMPRESA 1") + QString(10, u' '));
    EXPECT_EQ(d.cmbNumDoc->currentIndex(), -1);
    d.fijarCarpeta(paquetes);
    EXPECT_EQ(archivos(d), (QStringList{"PR201000000012019.ZIP", "PR201000000012020.ZIP", "PR206000000022020.ZIP"}));
    d.cmbNumDoc->setCurrentIndex(0);
    EXPECT_EQ(archivos(d), (QStringList{"PR201000000012019.ZIP", "PR201000000012020.ZIP"}));
    QTest::keyClicks(d.MkePeriodo, QStringLiteral("20"));
    EXPECT_EQ(d.patron(), QStringLiteral("PR2010000000120__.ZIP"));
    EXPECT_TRUE(archivos(d).isEmpty());
    QTest::keyClicks(d.MkePeriodo, QStringLiteral("2x0"));
    EXPECT_EQ(archivos(d), QStringList{"PR201000000012020.ZIP"});
}

TEST_F(Dialogo, aceptarRevisaCadaDatoEnOrden) {
    FrmImportaDetPredios d(f.sesion);
    d.fijarCarpeta(paquetes);
    struct Caso {
        int declarante;
        QString anio;
        bool elegirArchivo;
        QString mensaje;
    };
    const std::vector<Caso> casos{
        {-1, "2020", true, "Debe seleccionar un número de RUC."},
        {0, "2001", true, "El periodo no puede ser menor a 2002."},
        {0, "2026", true, "El periodo no puede ser mayor a año actual."},
        {0, "20", true, "El periodo no puede ser mayor a año actual."},
        {0, "2018", true, "En el directorio no existen archivos a importar."},
        {0, "2020", false, "Debe seleccionar el archivo a importar."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensaje.toStdString() + " " + c.anio.toStdString());
        f.mensajes.limpiar();
        d.cmbNumDoc->setCurrentIndex(c.declarante);
        d.MkePeriodo->clear();
        QTest::keyClicks(d.MkePeriodo, c.anio);
        d.flArchivos->clearSelection();
        d.flArchivos->setCurrentRow(-1);
        if (c.elegirArchivo && d.flArchivos->count()) d.flArchivos->setCurrentRow(0);
        d.cmdTransferir->click();
        ASSERT_EQ(f.mensajes.entradas.size(), 1u);
        EXPECT_EQ(f.mensajes.ultimo(), c.mensaje);
        EXPECT_EQ(f.mensajes.entradas[0].icono, Icono::Error);
        EXPECT_EQ(f.mensajes.entradas[0].titulo, kTitulo);
        EXPECT_TRUE(d.cmCancelar->isEnabled());
    }
    // A good package through the dialog.
    escribirZip(zip(), paqueteBueno());
    f.mensajes.limpiar();
    d.cmbNumDoc->setCurrentIndex(0);
    d.MkePeriodo->clear();
    QTest::keyClicks(d.MkePeriodo, QStringLiteral("2020"));
    d.flArchivos->setCurrentRow(0);
    d.cmdTransferir->click();
    EXPECT_EQ(f.mensajes.textos(), QStringList{"La importación terminó satisfactoriamente."});
    EXPECT_EQ(f.contar(QStringLiteral("F4817DET")), 2);
    EXPECT_TRUE(d.cmCancelar->isEnabled());
}

} // namespace
