/*
 * A three-level place picker whose department, province and district combo boxes are filled from
 * the PARAM table through the session's database. Each list is filtered by the code chosen in the
 * level above. Every item carries its code as item data, and an empty first item means no choice.
 * The cargando_ flag mutes the change handlers while lists are refilled or a code is set. Each
 * user change refills the lower lists and emits cambioUbigeo, which also updates the code label.
 */
#include "UbigeoKVT.h"

#include "Comunes.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace kvt {

UbigeoKVT::UbigeoKVT(Sesion& s, QWidget* padre) : QWidget(padre), s_(s) {
    setObjectName(QStringLiteral("UbigeoKVT"));
    cboDepartamento = new QComboBox(this);
    cboProvincia = new QComboBox(this);
    cboDistrito = new QComboBox(this);
    cboDepartamento->setObjectName(QStringLiteral("cboDepartamento"));
    cboProvincia->setObjectName(QStringLiteral("cboProvincia"));
    cboDistrito->setObjectName(QStringLiteral("cboDistrito"));
    auto* capa = new QFormLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    struct Fila {
        const char* texto;
        QComboBox* lista;
    };
    for (const Fila& f : {Fila{"&Departamento :", cboDepartamento}, Fila{"&Provincia :", cboProvincia},
                          Fila{"D&istrito :", cboDistrito}}) {
        auto* etiqueta = new QLabel(QString::fromUtf8(f.texto), this);
        etiqueta->setBuddy(f.lista);
        // The accessible name is the caption without its mnemonic ampersand.
        f.lista->setAccessibleName(QString::fromUtf8(f.texto).remove(u'&'));
        f.lista->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        f.lista->setMinimumContentsLength(20);
        capa->addRow(etiqueta, f.lista);
    }
    lblUbigeo = new QLabel(this);
    lblUbigeo->setObjectName(QStringLiteral("lblUbigeo"));
    lblUbigeo->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    lblUbigeo->setWordWrap(true);
    // Two text lines high, so a wrapped description fits without resizing the form.
    lblUbigeo->setMinimumHeight(lblUbigeo->fontMetrics().height() * 2 + 6);
    lblUbigeo->setAccessibleName(QStringLiteral("Ubigeo"));
    capa->addRow(new QLabel(QStringLiteral("Ubigeo :"), this), lblUbigeo);
    // Connected before anything emits, so the label also follows setCodigoubigeo. It shows the
    // code and, for a six-digit code, two spaces and its description, e.g. '150102
    // MONTEVERDE-RIOCLARO-ALAMEDA'.
    connect(this, &UbigeoKVT::cambioUbigeo, this, [this] {
        const QString c = codigoubigeo();
        lblUbigeo->setText(c.size() == 6 ? c + QStringLiteral("  ") + descripcionubigeo() : c);
    });
    setTabOrder(cboDepartamento, cboProvincia);
    setTabOrder(cboProvincia, cboDistrito);

    // Departments load at once. Province and district start with only their empty item, so both
    // are disabled.
    llenar(cboDepartamento, "030", 2, 26, {});
    llenar(cboProvincia, "031", 4, 26, QString());
    llenar(cboDistrito, "001", 6, 31, QString());

    connect(cboDepartamento, &QComboBox::currentIndexChanged, this, [this] {
        if (cargando_) return;
        // A new department refills the provinces under its code and clears the districts, since
        // the province choice is back to empty.
        llenar(cboProvincia, "031", 4, 26, codigoDe(cboDepartamento));
        llenar(cboDistrito, "001", 6, 31, QString());
        emit cambioUbigeo();
    });
    connect(cboProvincia, &QComboBox::currentIndexChanged, this, [this] {
        if (cargando_) return;
        llenar(cboDistrito, "001", 6, 31, codigoDe(cboProvincia));
        emit cambioUbigeo();
    });
    connect(cboDistrito, &QComboBox::currentIndexChanged, this, [this] {
        if (!cargando_) emit cambioUbigeo();
    });
}

void UbigeoKVT::llenar(QComboBox* lista, const char* numero, int longitud, int largoNombre,
                       const QString& prefijo) {
    // The previous flag is restored at the end, so a call made while setCodigoubigeo holds the
    // flag leaves it set.
    const bool antes = cargando_;
    cargando_ = true;
    lista->clear();
    lista->addItem(QString(), QString());
    // Without a chosen parent (an empty prefix below the departments) the list stays empty.
    if (longitud == 2 || !prefijo.isEmpty()) {
        // Names are cut to `largoNombre` characters and sorted by name, then code. The length test
        // keeps only codes of this level, and the prefix test keeps children of the chosen parent:
        // prefix '15' gives provinces 1501 and 1502. coalesce covers a prefix bound as null.
        QSqlQuery q = s_.BaseDatos.consultar(
            QStringLiteral("SELECT trim(Argumento), trim(substr(Funcion, 1, ?)) FROM PARAM "
                           "WHERE Numero = ? AND length(trim(Argumento)) = ? "
                           "AND substr(trim(Argumento), 1, ?) = coalesce(?, '') ORDER BY 2, 1"),
            {largoNombre, QString::fromLatin1(numero), longitud, prefijo.size(), prefijo});
        while (q.next())
            lista->addItem(q.value(1).toString(), q.value(0).toString());
    }
    // A list holding only its empty item is disabled.
    lista->setEnabled(lista->count() > 1);
    cargando_ = antes;
}

QString UbigeoKVT::codigoDe(const QComboBox* lista) {
    return lista->currentData().toString();
}

void UbigeoKVT::seleccionar(QComboBox* lista, const QString& codigo) {
    // An empty or unknown code selects the empty first item.
    const int i = codigo.isEmpty() ? 0 : lista->findData(codigo);
    lista->setCurrentIndex(i < 0 ? 0 : i);
}

QString UbigeoKVT::codigoubigeo() const {
    // Returns the first non-empty code from the most precise level upward, e.g. '1502' when a
    // province but no district is chosen.
    for (const QComboBox* lista : {cboDistrito, cboProvincia, cboDepartamento}) {
        const QString c = codigoDe(lista);
        if (!c.isEmpty()) return c;
    }
    return {};
}

void UbigeoKVT::setCodigoubigeo(const QString& codigo) {
    const QString c = codigo.trimmed();
    // Handlers stay muted while the three levels are set in order, each list refilled under the
    // parent just chosen, and one cambioUbigeo is emitted at the end. For '150199': department 15
    // and province 1501 are selected, there is no district 150199, so the code reads '1501'.
    cargando_ = true;
    // A code shorter than two characters clears the department.
    seleccionar(cboDepartamento, c.left(2).size() == 2 ? c.left(2) : QString());
    const QString dep = codigoDe(cboDepartamento);
    llenar(cboProvincia, "031", 4, 26, dep);
    seleccionar(cboProvincia, !dep.isEmpty() && c.size() >= 4 ? c.left(4) : QString());
    const QString pro = codigoDe(cboProvincia);
    llenar(cboDistrito, "001", 6, 31, pro);
    seleccionar(cboDistrito, !pro.isEmpty() && c.size() >= 6 ? c.left(6) : QString());
    cargando_ = false;
    emit cambioUbigeo();
}

QString UbigeoKVT::descripcionubigeo() const {
    const QString c = codigoDe(cboDistrito);
    // Gives a description only for a full six-digit code; otherwise it returns empty.
    return c.size() == 6 ? DescripcionUbigeo(s_, c) : QString();
}

} // namespace kvt
