#include "Aplicacion.h"

#include <QApplication>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>

namespace kvt {

namespace {

// A style's standard image, read from its files only when it is first drawn or measured.
class IconoAlUsarlo : public QIconEngine {
public:
    IconoAlUsarlo(QPointer<QStyle> estilo, QStyle::StandardPixmap cual) : estilo_(estilo), cual_(cual) {}
    void paint(QPainter* p, const QRect& r, QIcon::Mode m, QIcon::State s) override {
        icono().paint(p, r, Qt::AlignCenter, m, s);
    }
    QPixmap pixmap(const QSize& t, QIcon::Mode m, QIcon::State s) override { return icono().pixmap(t, m, s); }
    QPixmap scaledPixmap(const QSize& t, QIcon::Mode m, QIcon::State s, qreal escala) override {
        return icono().pixmap(t, escala, m, s);
    }
    QSize actualSize(const QSize& t, QIcon::Mode m, QIcon::State s) override { return icono().actualSize(t, m, s); }
    QList<QSize> availableSizes(QIcon::Mode m, QIcon::State s) override { return icono().availableSizes(m, s); }
    QIconEngine* clone() const override { return new IconoAlUsarlo(*this); }
    QString key() const override { return QStringLiteral("IconoAlUsarlo"); }
    bool isNull() override { return false; } // asked before any drawing: the style's arrow is always there

private:
    const QIcon& icono() {
        if (!leido_) {
            leido_ = true;
            if (estilo_) icono_ = estilo_->standardIcon(cual_);
        }
        return icono_;
    }
    QPointer<QStyle> estilo_;
    QStyle::StandardPixmap cual_;
    bool leido_ = false;
    QIcon icono_;
};

// The application's style, drawing exactly as the platform's. Only the arrow of a menu bar or
// toolbar too narrow for its entries is read when it is first shown, not when the bar is built:
// the standard style reads its image files at once, and that first image read loads every image
// format Qt has (plugins and the libraries behind them), before the main window can be painted,
// for an arrow that a window of the family's size never shows.
class EstiloFamilia : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap cual, const QStyleOption* opcion, const QWidget* widget) const override {
        if (cual == SP_ToolBarHorizontalExtensionButton || cual == SP_ToolBarVerticalExtensionButton)
            return QIcon(new IconoAlUsarlo(QPointer<QStyle>(baseStyle()), cual));
        return QProxyStyle::standardIcon(cual, opcion, widget);
    }
};

} // namespace

std::unique_ptr<QCoreApplication> crearAplicacionSinVentana(int& argc, char** argv) {
    const bool pantalla = !qEnvironmentVariableIsEmpty("DISPLAY") ||
                          !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                          !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    if (pantalla) return std::make_unique<QApplication>(argc, argv);
    return std::make_unique<QCoreApplication>(argc, argv);
}

void prepararAplicacion(const QString& nombre) {
    QCoreApplication::setOrganizationName(QStringLiteral("KVT"));
    QCoreApplication::setApplicationName(nombre);
    QCoreApplication::setApplicationVersion(QStringLiteral(KVT_VERSION));
    if (QCoreApplication::arguments().contains(QStringLiteral("--version"))) {
        std::printf("%s %s\n", qPrintable(nombre), KVT_VERSION);
        std::exit(0);
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setStyle(new EstiloFamilia);
    // Qt's own windows (the file chooser, the context menu of a text field) speak Spanish like ours;
    // without the translation package installed they stay in English.
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}

} // namespace kvt
