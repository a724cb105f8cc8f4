// The declaration form never loses or blanks what is stored: a new declaration never replaces a
// registered one, the declarant's names are his own whoever registered him, the non-domiciled
// tab and its checks follow year and domicile, a failure is told once and data that will not be
// stored blocks nothing, and a declaration opened and saved unchanged stays as it was.
#include "CargarDeclaracion.h"
#include "Comunes.h"
#include "Fixture582.h"
#include "Frm582.h"
#include "GrabarDeclaracion.h"
#include "FrmDetPred.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>

using namespace kvt;

namespace {

// The refusal every path in the new-declaration test must produce for a key already in CAB.
const QString kRegistrada = QStringLiteral("La declaración ya ha sido registrada.");

// Picks the first item that begins with `inicio`, as a click in the list does.
void elige(QComboBox* lista, const QString& inicio) {
    // Unlike Formulario::elegir, a miss is a fatal failure; inside this void helper it only
    // returns from the helper.
    const int i = lista->findText(inicio, Qt::MatchStartsWith);
    ASSERT_GE(i, 0) << inicio.toStdString();
    lista->setCurrentIndex(i);
}

struct Datos582 : Familia582 {
    BarradeEstadoKVT barra;
    std::unique_ptr<Frm582> d;

    explicit Datos582(Motor m = Motor::SQLite) : Familia582(m) {
        if (!sinServidor().isEmpty()) return;
        declarante(1, QStringLiteral("12345678"), QStringLiteral("PRUEBA"), QStringLiteral("PEREZ ROJAS LUIS"), 2,
                   QStringLiteral("PEREZ"), QStringLiteral("ROJAS"), QStringLiteral("LUIS"));
        sesion.mensajes = &mensajes;
    }
    // The previous form is destroyed before the next is built, so two forms never share the
    // session and status bar; a key selects mode 1 and is loaded after construction.
    void abrir(const ClaveDeclaracion* k = nullptr) {
        d.reset();
        sesion.ModoAccion = k ? 1 : 0;
        d = std::make_unique<Frm582>(sesion, Componente{}, &barra);
        if (k) CargarDeclaracion(*d, sesion, *k);
    }
    // The declarant of a new declaration: the year first (it reloads the document types), then
    // type and number.
    void declaranteYEjercicio(const char* periodo, const char* numero = "12345678") {
        d->MkePeriodo->setText(QString::fromLatin1(periodo));
        elige(d->cmbTipDoc, QStringLiteral("01"));
        elige(d->cmbNumDoc, QString::fromLatin1(numero));
    }
    void tipoYDomicilio(const char* tipo, const char* domicilio) {
        elige(d->CmbTipDecl, QString::fromLatin1(tipo));
        elige(d->CmbDomicilio, QString::fromLatin1(domicilio));
    }
    // First column of the first row of the query, as text.
    QString escrito(const char* consulta) {
        return sesion.BaseDatos.valor(QString::fromLatin1(consulta)).toString();
    }
    // Every row of every table, each value with its stored type, rows sorted within a table.
    QStringList todasLasTablas() {
        QStringList tablas = sesion.BaseDatos.tablas();
        tablas.sort();
        QStringList volcado;
        for (const QString& tabla : tablas) {
            QStringList filas;
            // Names are quoted so any table name read from the database can be queried.
            QSqlQuery q = sesion.BaseDatos.consultar(QStringLiteral("SELECT * FROM \"%1\"").arg(tabla));
            while (q.next()) {
                QStringList valores;
                const QSqlRecord r = q.record();
                for (int i = 0; i < r.count(); ++i)
                    valores << (r.isNull(i) ? QStringLiteral("NULL")
                                            : QString::fromLatin1(r.value(i).typeName()) + u':' +
                                                  r.value(i).toString());
                filas << valores.join(u'|');
            }
            filas.sort();
            for (const QString& f : filas)
                volcado << tabla + u'=' + f;
        }
        return volcado;
    }
};

} // namespace

class Frm582DatosMotores : public ::testing::TestWithParam<Motor> {};
KVT_EN_MOTORES(Frm582DatosMotores);

TEST_P(Frm582DatosMotores, unaDeclaracionNuevaNuncaReemplazaALaRegistrada) {
    Datos582 f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    // A registered 2015 header with one property, and the new declaration below uses the same key.
    f.sql(QStringLiteral("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario, estado) "
                         "VALUES (1, '12345678', '2015', '4817', 0)"));
    f.sql(QStringLiteral("INSERT INTO F4817DET (tip_doc_d, doc_id_d, periodo, formulario, correl_pred, cod_pais) "
                         "VALUES (1, '12345678', '2015', '4817', 1, '9589')"));
    f.abrir();
    f.declaranteYEjercicio("2015");
    // Every way the key could be frozen: domicile "2" brings the non-domiciled tab forward, the
    // user clicks that tab, the property list or the spouse's tab.
    const std::vector<std::pair<const char*, std::function<void()>>> caminos = {
        {"domicilio 2", [&] { f.tipoYDomicilio("02", "2"); }},
        {"No Domiciliado", [&] { f.d->SSTab1->setCurrentIndex(3); }},
        {"Detalle de Vavizor", [&] { f.d->SSTab1->setCurrentIndex(1); }},
        {"Información Complementaria", [&] { f.d->SSTab1->setCurrentIndex(2); }},
    };
    // Each path starts from a cleared recorder, so exactly one refusal is expected per path.
    for (const auto& [nombre, camino] : caminos) {
        SCOPED_TRACE(nombre);
        f.mensajes.limpiar();
        camino();
        EXPECT_EQ(f.mensajes.textos(), QStringList{kRegistrada});
        EXPECT_EQ(f.d->SSTab1->currentIndex(), 0);
        // The key stays editable after each refusal, so the user can still correct it.
        for (QWidget* w : std::initializer_list<QWidget*>{f.d->MkePeriodo, f.d->cmbTipDoc, f.d->cmbNumDoc})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    }

    // Even with the key fields frozen (storing a property freezes the year), saving refuses.
    for (QWidget* w : std::initializer_list<QWidget*>{f.d->MkePeriodo, f.d->cmbTipDoc, f.d->cmbNumDoc})
        w->setEnabled(false);
    // Validate and save both refuse while the key is frozen.
    for (QPushButton* b : {f.d->CmdValidar, f.d->CmdGrabar}) {
        f.mensajes.limpiar();
        b->click();
        EXPECT_EQ(f.mensajes.textos(), QStringList{kRegistrada}) << b->objectName().toStdString();
    }
    // The stored property is untouched and no F4817CAB row is written.
    EXPECT_EQ(f.contar(QStringLiteral("F4817DET")), 1);
    EXPECT_EQ(f.contar(QStringLiteral("F4817CAB")), 0);
}

TEST_P(Frm582DatosMotores, elAdministradorVeYGrabaLosNombresDelDeclaranteDeOtroUsuario) {
    Datos582 f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    // With this CLAVES row for PRUEBA, the test expects PRUEBA to pick 44556677, a declarant of
    // user OTRO.
    f.sql(QStringLiteral("INSERT INTO CLAVES (Usuario, Tipo) VALUES ('PRUEBA', '0')"));
    f.declarante(1, QStringLiteral("44556677"), QStringLiteral("OTRO"), QStringLiteral("DIAZ SOTO ANA"), 2,
                 QStringLiteral("DIAZ"), QStringLiteral("SOTO"), QStringLiteral("ANA"));
    const auto nombres = [&f] {
        return QStringList{f.d->txtApePat->text(), f.d->txtApeMat->text(), f.d->txtNombre->text()};
    };
    const QStringList esperados{"DIAZ", "SOTO", "ANA"};
    // The three stored names joined by '/', compared with the declarant's own names.
    const char* guardados = "SELECT des_apellido_p || '/' || des_apellido_m || '/' || des_nombres FROM F4817CAB";

    f.abrir();
    f.declaranteYEjercicio("2014", "44556677");
    EXPECT_EQ(nombres(), esperados);
    EXPECT_EQ(f.barra.razonsocial(), QStringLiteral("DIAZ SOTO, ANA"));
    f.tipoYDomicilio("01", "1");
    f.d->CmdGrabar->click();
    // A new declaration stores the other user's declarant under his own names.
    EXPECT_EQ(f.escrito(guardados), QStringLiteral("DIAZ/SOTO/ANA"));

    const ClaveDeclaracion k{1, QStringLiteral("44556677"), QStringLiteral("2014"), false, {}, {}};
    // Reopened as registered, the names shown and saved again are still his.
    f.abrir(&k);
    EXPECT_EQ(nombres(), esperados);
    f.d->CmdGrabar->click();
    EXPECT_EQ(f.escrito(guardados), QStringLiteral("DIAZ/SOTO/ANA"));
}

TEST_P(Frm582DatosMotores, laDeclaracionDeUnRucDeOchoDigitosSeAbreYSeGrabaBajoSuNumero) {
    Datos582 f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    // Where the RUC's length is exact, the declarant list offers 11-digit RUCs only; his
    // declaration came before.
    f.sql(QStringLiteral("UPDATE PARAM SET Funcion = substr(Funcion, 1, 129) || '1' || substr(Funcion, 131) "
                         "WHERE Numero = '044' AND Argumento = '6'"));
    // After the PARAM change no type-6 declarant is offered, so the 8-digit RUC added below can
    // only be reached through its stored declaration.
    ASSERT_TRUE(ItemsDeclarantes(f.sesion, 6).isEmpty());
    f.declarante(6, QStringLiteral("20100070"), QStringLiteral("PRUEBA"), QStringLiteral("ANTIGUA SA"), 1);
    f.sql(QStringLiteral("INSERT INTO CAB (tip_doc_d, doc_id_d, periodo, Formulario, estado) "
                         "VALUES (6, '20100070', '2014', '4817', 9)"));
    f.sql(QStringLiteral("INSERT INTO F4817CAB (tip_doc_d, doc_id_d, periodo, formulario, des_nombres, ind_tip_decl, "
                         "ind_domic, ind_represent) VALUES (6, '20100070', '2014', '4817', 'ANTIGUA SA', '01', '1', "
                         "'0')"));
    const ClaveDeclaracion k{6, QStringLiteral("20100070"), QStringLiteral("2014"), false, {}, {}};
    f.abrir(&k);
    // The number is shown even though the list would not offer it.
    EXPECT_TRUE(f.d->cmbNumDoc->currentText().startsWith(QStringLiteral("20100070 ")));
    EXPECT_EQ(f.d->txtNombre->text(), QStringLiteral("ANTIGUA SA"));
    f.d->CmdGrabar->click();
    // Saving keeps a single CAB row and writes the names under the 8-digit number.
    EXPECT_EQ(f.contar(QStringLiteral("CAB")), 1);
    EXPECT_EQ(f.escrito("SELECT doc_id_d || '/' || des_nombres FROM F4817CAB"), QStringLiteral("20100070/ANTIGUA SA"));
}

TEST(Frm582Datos, laPestanaNoDomiciliadoSigueAlEjercicioYAlDomicilioElUltimoQueCambie) {
    // Each case gives a sequence of steps and whether tab 3 should end up visible and enabled.
    struct Caso {
        const char* nombre;
        std::function<void(Datos582&)> pasos;
        bool noDomiciliado;
    };
    const std::vector<Caso> casos = {
        {"domicilio antes del ejercicio",
         [](Datos582& f) {
             elige(f.d->CmbDomicilio, QStringLiteral("2"));
             f.declaranteYEjercicio("2015");
             elige(f.d->CmbTipDecl, QStringLiteral("01"));
         },
         true},
        {"2014 corregido a 2015",
         [](Datos582& f) {
             f.declaranteYEjercicio("2014");
             f.tipoYDomicilio("01", "2");
             f.declaranteYEjercicio("2015");
         },
         true},
        {"2015 corregido a 2014",
         [](Datos582& f) {
             f.declaranteYEjercicio("2015");
             elige(f.d->CmbDomicilio, QStringLiteral("2")); // no declarant type yet: back to the header
             f.declaranteYEjercicio("2014");
             elige(f.d->CmbTipDecl, QStringLiteral("01"));
         },
         false},
    };
    // A fresh fixture for each case, so no state carries over between them.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Datos582 f;
        f.abrir();
        caso.pasos(f);
        EXPECT_EQ(f.d->SSTab1->isTabVisible(3), caso.noDomiciliado);
        EXPECT_EQ(f.d->SSTab1->isTabEnabled(3), caso.noDomiciliado);
        f.mensajes.limpiar();
        f.d->CmdGrabar->click();
        if (caso.noDomiciliado) {
            // Its checks run: nothing is stored without the non-domiciled data.
            EXPECT_EQ(f.mensajes.textos(),
                      (QStringList{QStringLiteral("Debe ingresar los datos personales del No Domiciliado."),
                                   QStringLiteral("Debe seleccionar el país de procedencia del No Domiciliado.")}));
            EXPECT_EQ(f.d->SSTab1->currentIndex(), 3);
            EXPECT_EQ(f.contar(QStringLiteral("CAB")), 0);
        } else {
            // Without the tab, saving gives the message MensajeError returns for 152 and writes no
            // non-domiciled row.
            EXPECT_EQ(f.mensajes.textos(), QStringList{MensajeError(f.sesion, 152)});
            EXPECT_EQ(f.contar(QStringLiteral("F4817NODOM")), 0);
        }
    }
}

TEST_P(Frm582DatosMotores, unaFallaSeDiceUnaVezYLoQueNoSeGrabaNoLaBloquea) {
    Datos582 f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    f.abrir();
    f.declaranteYEjercicio("2014");
    f.tipoYDomicilio("02", "1");
    elige(f.d->CmbTipDocCy, QStringLiteral("01"));
    // A three-digit DNI for the spouse.
    f.d->TxtNumDocCy->setText(QStringLiteral("123"));
    const QStringList dni{QStringLiteral("El DNI o LE debe ser de 8 digitos.")};
    for (QPushButton* b : {f.d->CmdValidar, f.d->CmdGrabar}) {
        SCOPED_TRACE(b->objectName().toStdString());
        // Tab 0 is restored each time, so the move to tab 2 is checked for each button.
        f.d->SSTab1->setCurrentIndex(0);
        f.mensajes.limpiar();
        b->click();
        EXPECT_EQ(f.mensajes.textos(), dni);
        // One message, and the spouse tab becomes current.
        EXPECT_EQ(f.d->SSTab1->currentIndex(), 2);
    }
    EXPECT_EQ(f.contar(QStringLiteral("CAB")), 0);

    // A declarant type without spouse: the stale number is not stored and blocks nothing.
    f.d->SSTab1->setCurrentIndex(0);
    // Type 01 takes no spouse, so the stale "123" is not checked, the header is stored and no
    // F4817COMP row is written.
    elige(f.d->CmbTipDecl, QStringLiteral("01"));
    f.mensajes.limpiar();
    f.d->CmdGrabar->click();
    EXPECT_EQ(f.mensajes.textos(), QStringList{MensajeError(f.sesion, 152)});
    EXPECT_EQ(f.contar(QStringLiteral("CAB")), 1);
    EXPECT_EQ(f.contar(QStringLiteral("F4817COMP")), 0);
}

TEST_P(Frm582DatosMotores, elNumeroDeControlDeUnaEnviadaSeMuestraSinBlancos) {
    Datos582 f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    f.sql(QStringLiteral("INSERT INTO HF4817CAB (tip_doc_d, doc_id_d, periodo, formulario, correl, ind_tip_decl, "
                         "ind_domic, ind_represent) VALUES (1, '12345678', '2014', '4817', '001', '01', '1', '0')"));
    f.sesion.EsEnviada = true;
    const ClaveDeclaracion k{1,    QStringLiteral("12345678"), QStringLiteral("2014"),
                             true, QStringLiteral("001"),      QStringLiteral("  00012345 ")};
    f.abrir(&k);
    EXPECT_EQ(f.d->TxtControl->text(), QStringLiteral("00012345"));
}

TEST_P(Frm582DatosMotores, abrirYGrabarSinCambiosDejaCadaTablaComoEstaba) {
    Datos582 f(GetParam());
    KVT_SALTAR_SIN_SERVIDOR(f);
    f.abrir();
    // A 2020 declaration with spouse and non-domiciled data, every field filled.
    f.declaranteYEjercicio("2020");
    elige(f.d->CmbTipDecl, QStringLiteral("02"));
    f.d->OptRepresent[1]->setChecked(true);
    elige(f.d->CmbDomicilio, QStringLiteral("2"));
    // On failure, the recorded texts explain why tab 3 did not come forward.
    ASSERT_EQ(f.d->SSTab1->currentIndex(), 3) << f.mensajes.textos().join(u'|').toStdString();
    elige(f.d->CmbTipDocCy, QStringLiteral("01"));
    f.d->TxtNumDocCy->setText(QStringLiteral("87654321"));
    f.d->txtApellidoPatCy->setText(QStringLiteral("GARCIA"));
    f.d->txtApellidoMatCy->setText(QStringLiteral("LOPEZ"));
    f.d->TxtNombreCy->setText(QStringLiteral("ANA MARIA"));
    f.d->mkeFecNacCy->setText(QStringLiteral("17051980"));
    elige(f.d->cboPais, QStringLiteral("9245"));
    elige(f.d->cbTipDocNoDom, QStringLiteral("01"));
    f.d->txtNumDocNoDom->setText(QStringLiteral("X123"));
    f.d->mebFecNac->setText(QStringLiteral("02011970"));
    elige(f.d->cboTipResid, QStringLiteral("03"));
    f.d->txtDirRedLegal->setText(QStringLiteral("CALLE 5 NRO 10"));
    // A property at home (its row, as packages bring it, carries dollars too) and one abroad.
    const QString columnas = QStringLiteral(
        "INSERT INTO TMPF4817DET (correl_pred, tipo_predio, forma_adq, des_forma_adq, uso_predio, des_uso_predio, "
        "ind_uso_pred, num_metros_pred, anho_adq, porc_part, cod_pais, mto_valor_dol, tipo_cambio, mto_valor_sol, "
        "ind_per_repr, cod_ubigeo, tip_zona, des_zona, tip_via, des_via, numero, kilometro, manzana, interior, "
        "departamento, lote, referencia) VALUES ");
    // Row 1 stores soles 5000.00 although 1000.00 × 3.618 is 3618.00, as row 2 has; the comparison
    // below requires both to come back unchanged.
    f.sql(columnas + QStringLiteral("(1, '01', '01', '', '10000000', '', '0', '90.50', '2010', '100.00', '9589', "
                                    "'1000.00', '3.618', '5000.00', '1', '010101', '', '', '01', 'LOS PINOS', '12', "
                                    "'', '', '', '', '', '')"));
    f.sql(columnas + QStringLiteral("(2, '02', '08', 'CANJE', '01000001', 'TALLER', '1', '75.00', '2005', '50.00', "
                                    "'9245', '1000.00', '3.618', '3618.00', '0', '', '', '', '', '', '', '', '', "
                                    "'', '', '', '')"));
    f.d->refrescarLista();
    f.mensajes.limpiar();
    f.d->CmdGrabar->click();
    // The first save must succeed before the snapshot is taken.
    ASSERT_EQ(f.mensajes.textos(), QStringList{MensajeError(f.sesion, 151)});
    const QStringList antes = f.todasLasTablas();

    // Opened for modification, each property opened and accepted, the declaration saved again.
    const ClaveDeclaracion k{1, QStringLiteral("12345678"), QStringLiteral("2020"), false, {}, {}};
    f.abrir(&k);
    // A real FrmDetPred is built from the form's header and current row and accepted, so each
    // property goes through the dialog's own save.
    f.d->fijarAbridorPredio([&f](Frm582& form) {
        const DatosDeclaracion cab = form.datos();
        const DeclaracionPredio decl{cab.periodo,      cab.codDomicilio(), cab.representante,
                                     !cab.representante, cab.codTipDecl(),   0};
        FrmDetPred predio(f.sesion, decl, form.valoresFilaActual(), &form, form.MkePeriodo);
        const bool guardado = predio.CmdAceptar_Click();
        EXPECT_TRUE(guardado) << f.mensajes.ultimo().toStdString();
        return guardado;
    });
    // Opens and accepts both properties in turn.
    for (int fila : {0, 1}) {
        f.d->GrdDatos->selectRow(fila);
        f.d->CmdOpciones[1]->click();
    }
    f.mensajes.limpiar();
    f.d->CmdGrabar->click();
    EXPECT_EQ(f.mensajes.textos(), QStringList{MensajeError(f.sesion, 151)});
    // Equal dumps mean no value and no stored type changed anywhere.
    EXPECT_EQ(f.todasLasTablas(), antes);

    // Opened again, then changed by another workstation: saving asks first, and No keeps its change.
    f.abrir(&k);
    // Another workstation's change is simulated with direct SQL after the declaration was opened.
    f.sql(QStringLiteral("UPDATE F4817DET SET numero = '99' WHERE correl_pred = 1"));
    f.mensajes.limpiar();
    f.mensajes.respuestas = {Respuesta::No};
    f.d->CmdGrabar->click();
    ASSERT_EQ(f.mensajes.entradas.size(), 1u);
    // The question starts with kTextoCambiadaPorOtro, and answering No keeps the '99' written
    // outside the form.
    EXPECT_TRUE(f.mensajes.entradas[0].texto.startsWith(kTextoCambiadaPorOtro));
    EXPECT_EQ(f.contar(QStringLiteral("F4817DET"), QStringLiteral("numero = '99'")), 1);
}
