/*
 * Draws the program's pictures by hand with QPainter: toolbar icons on a 32-pixel transparent
 * canvas, an 800 by 500 background scene and a square emblem of any size. hoja and casita are
 * shared helpers that draw a folded sheet and a house fitted to the rectangle given. iconoBarra
 * first asks the desktop icon theme for the name nombreTema gives, and falls back to dibujarIcono.
 * A position that neither of them knows gives a null icon.
 */
#include "Dibujos.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace kvt {

namespace {

// Edge of every toolbar canvas; the fixed coordinates in dibujarIcono assume 32 pixels.
constexpr int kLado = 32;

void hoja(QPainter& p, const QRectF& r) {
    const qreal doblez = r.width() * 0.3;
    QPainterPath c;
    c.moveTo(r.topLeft());
    c.lineTo(r.right() - doblez, r.top());
    c.lineTo(r.right(), r.top() + doblez);
    c.lineTo(r.bottomRight());
    c.lineTo(r.bottomLeft());
    c.closeSubpath();
    p.setPen(QPen(QColor(70, 70, 90), 1.2));
    p.setBrush(Qt::white);
    p.drawPath(c);
    p.setBrush(QColor(215, 220, 235));
    QPainterPath esquina;
    esquina.moveTo(r.right() - doblez, r.top());
    esquina.lineTo(r.right() - doblez, r.top() + doblez);
    esquina.lineTo(r.right(), r.top() + doblez);
    esquina.closeSubpath();
    p.drawPath(esquina);
    p.setPen(QPen(QColor(150, 160, 190), 1));
    for (qreal y = r.top() + doblez + 3; y < r.bottom() - 3; y += 4)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

// Draws a roof triangle over the top 45% of the rectangle, a wall 76% wide centred below it, and a
// door in the darkened roof colour, 24% of the wall wide and 60% of its height. A 100-pixel square
// gives a roof 45 high and a wall 76 by 55. Outlines use whatever pen the caller set.
void casita(QPainter& p, const QRectF& r, const QColor& muro, const QColor& techo) {
    const qreal alturaTecho = r.height() * 0.45;
    QPainterPath t;
    t.moveTo(r.left(), r.top() + alturaTecho);
    t.lineTo(r.center().x(), r.top());
    t.lineTo(r.right(), r.top() + alturaTecho);
    t.closeSubpath();
    p.setBrush(techo);
    p.drawPath(t);
    const QRectF cuerpo(r.left() + r.width() * 0.12, r.top() + alturaTecho, r.width() * 0.76,
                        r.height() - alturaTecho);
    p.setBrush(muro);
    p.drawRect(cuerpo);
    p.setBrush(techo.darker(130));
    p.drawRect(QRectF(cuerpo.center().x() - cuerpo.width() * 0.12, cuerpo.bottom() - cuerpo.height() * 0.6,
                      cuerpo.width() * 0.24, cuerpo.height() * 0.6));
}

// Filled transparent, since the contents of a new QPixmap are undefined.
QPixmap lienzo() {
    QPixmap pm(kLado, kLado);
    pm.fill(Qt::transparent);
    return pm;
}

// Positions follow the toolbar's buttons. Any position without a case, such as 8, 10 or 11,
// returns a null pixmap.
QPixmap dibujarIcono(int posicion) {
    QPixmap pm = lienzo();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (posicion) {
    case 1: // Nueva: a blank sheet with a plus
        hoja(p, QRectF(5, 2, 20, 27));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 150, 60));
        p.drawEllipse(QPointF(23, 23), 7.5, 7.5);
        p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(23, 19), QPointF(23, 27));
        p.drawLine(QPointF(19, 23), QPointF(27, 23));
        break;
    case 2: { // Modificar: a sheet and a pencil
        hoja(p, QRectF(3, 2, 20, 27));
        // Moves the origin to the pencil's place and turns it 45 degrees, so the pencil is drawn
        // upright and ends up tilted with its point toward the lower left. The transform is not
        // restored because nothing is drawn after it in this case.
        p.translate(20, 18);
        p.rotate(45);
        p.setPen(QPen(QColor(60, 50, 20), 1));
        p.setBrush(QColor(245, 190, 40));
        p.drawRect(QRectF(-3, -12, 6, 18));
        p.setBrush(QColor(240, 150, 150));
        p.drawRect(QRectF(-3, -15, 6, 3));
        QPainterPath punta;
        punta.moveTo(-3, 6);
        punta.lineTo(3, 6);
        punta.lineTo(0, 11);
        punta.closeSubpath();
        p.setBrush(QColor(235, 215, 170));
        p.drawPath(punta);
        break;
    }
    case 3: // Eliminar: a sheet crossed out
        hoja(p, QRectF(4, 2, 20, 27));
        p.setPen(QPen(QColor(200, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(15, 14), QPointF(28, 27));
        p.drawLine(QPointF(28, 14), QPointF(15, 27));
        break;
    case 4: { // Importar: an arrow into a tray
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(QColor(180, 140, 90));
        QPainterPath bandeja;
        bandeja.moveTo(3, 19);
        bandeja.lineTo(29, 19);
        bandeja.lineTo(27, 29);
        bandeja.lineTo(5, 29);
        bandeja.closeSubpath();
        p.drawPath(bandeja);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 100, 200));
        QPainterPath flecha;
        flecha.moveTo(12, 2);
        flecha.lineTo(20, 2);
        flecha.lineTo(20, 12);
        flecha.lineTo(25, 12);
        flecha.lineTo(16, 22);
        flecha.lineTo(7, 12);
        flecha.lineTo(12, 12);
        flecha.closeSubpath();
        p.drawPath(flecha);
        break;
    }
    case 5: // Copiar: two sheets
        hoja(p, QRectF(3, 2, 17, 22));
        hoja(p, QRectF(12, 8, 17, 22));
        break;
    case 6: // Imprimir: a printer with its sheet
        hoja(p, QRectF(9, 2, 14, 13));
        p.setPen(QPen(QColor(50, 50, 60), 1.2));
        p.setBrush(QColor(150, 155, 170));
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(8, 20, 16, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 200, 60));
        p.drawEllipse(QPointF(25, 16), 1.6, 1.6);
        break;
    case 7: { // Salir: an open door and an arrow
        p.setPen(QPen(QColor(60, 40, 20), 1.2));
        p.setBrush(QColor(120, 80, 40));
        p.drawRect(QRectF(4, 3, 14, 26));
        p.setBrush(QColor(170, 120, 60));
        // This local path hides the helper hoja inside this case; it is the door leaf, drawn as a
        // slanted quadrilateral.
        QPainterPath hoja;
        hoja.moveTo(4, 3);
        hoja.lineTo(12, 6);
        hoja.lineTo(12, 31);
        hoja.lineTo(4, 29);
        hoja.closeSubpath();
        p.drawPath(hoja);
        p.setPen(QPen(QColor(200, 30, 30), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(16, 16), QPointF(29, 16));
        p.drawLine(QPointF(24, 11), QPointF(29, 16));
        p.drawLine(QPointF(24, 21), QPointF(29, 16));
        break;
    }
    case 9: // Ver Declaración Enviada: an envelope with a tick
        p.setPen(QPen(QColor(60, 60, 80), 1.2));
        p.setBrush(QColor(250, 240, 200));
        p.drawRect(QRectF(2, 8, 24, 17));
        p.drawLine(QPointF(2, 8), QPointF(14, 18));
        p.drawLine(QPointF(26, 8), QPointF(14, 18));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 120, 200));
        p.drawEllipse(QPointF(24, 23), 7, 7);
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(20.5, 23), QPointF(23, 26), QPointF(28, 20)}));
        break;
    case 12: { // Ayuda: a question mark in a circle
        QRadialGradient g(QPointF(13, 12), 16);
        g.setColorAt(0, QColor(110, 170, 255));
        g.setColorAt(1, QColor(20, 70, 170));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QRectF(2, 2, 28, 28));
        // The font is asked for by name, and Qt substitutes another where it is missing. The pixel
        // size keeps the glyph fitted to the 32-pixel canvas either way.
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(21);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    // Unknown positions return a null pixmap before anything is returned to iconoBarra.
    default:
        return {};
    }
    return pm;
}

// The desktop icon theme's names of the toolbar's standard actions, by position; button 9 ("Ver
// Declaración Enviada") is this program's own.
const char* nombreTema(int posicion) {
    switch (posicion) {
    case 1:
        return "document-new";
    case 2:
        return "document-edit";
    case 3:
        return "edit-delete";
    case 4:
        return "document-import";
    case 5:
        return "edit-copy";
    case 6:
        return "document-print";
    case 7:
        return "application-exit";
    case 12:
        return "help-contents";
    default:
        return nullptr;
    }
}

} // namespace

QIcon iconoBarra(int posicion) {
    // The standard actions look as in the user's other programs where the desktop's icon theme has
    // them; the drawn images stand in where it has none (no theme, a bare X session).
    if (const char* nombre = nombreTema(posicion); nombre && QIcon::hasThemeIcon(QLatin1String(nombre)))
        return QIcon::fromTheme(QLatin1String(nombre));
    const QPixmap pm = dibujarIcono(posicion);
    // A null pixmap becomes an empty QIcon, so callers can test isNull on the icon.
    return pm.isNull() ? QIcon() : QIcon(pm);
}

// Paints every pixel itself, so no transparent fill is needed. Layers go from back to front: a
// vertical sky gradient, a hill path, four houses, then two centred texts drawn with alpha 60 and
// 110 so they stay faint.
QPixmap fondoPrincipal() {
    const QSize tam(800, 500);
    QPixmap pm(tam);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient cielo(0, 0, 0, tam.height());
    cielo.setColorAt(0, QColor(205, 222, 238));
    cielo.setColorAt(0.65, QColor(236, 240, 244));
    cielo.setColorAt(1, QColor(190, 205, 190));
    p.fillRect(pm.rect(), cielo);

    // Hills and a row of houses along the bottom.
    p.setPen(Qt::NoPen);
    QPainterPath loma;
    loma.moveTo(0, 390);
    loma.cubicTo(200, 330, 420, 420, 800, 350);
    loma.lineTo(800, 500);
    loma.lineTo(0, 500);
    loma.closeSubpath();
    p.setBrush(QColor(150, 180, 150));
    p.drawPath(loma);
    p.setPen(QPen(QColor(90, 90, 100), 1.5));
    const QColor muros[] = {QColor(240, 230, 205), QColor(225, 235, 245), QColor(245, 220, 200),
                            QColor(230, 240, 215)};
    const QColor techos[] = {QColor(170, 70, 60), QColor(80, 100, 150), QColor(150, 90, 50),
                             QColor(110, 120, 80)};
    const int xs[] = {70, 210, 520, 650};
    const int anchos[] = {110, 90, 120, 95};
    // Each house is a square whose side is its width, placed with its bottom at y 420. The first
    // one spans x 70 to 180 and y 310 to 420.
    for (int i = 0; i < 4; ++i)
        casita(p, QRectF(xs[i], 420 - anchos[i], anchos[i], anchos[i]), muros[i], techos[i]);

    // The form's name, faint, in the middle.
    QFont grande(QStringLiteral("DejaVu Sans"));
    grande.setBold(true);
    grande.setPixelSize(120);
    p.setFont(grande);
    p.setPen(QColor(30, 60, 110, 60));
    p.drawText(QRectF(0, 60, tam.width(), 150), Qt::AlignCenter, QStringLiteral("4817"));
    QFont medio(QStringLiteral("DejaVu Sans"));
    medio.setPixelSize(40);
    p.setFont(medio);
    p.setPen(QColor(30, 60, 110, 110));
    p.drawText(QRectF(0, 200, tam.width(), 60), Qt::AlignCenter, QStringLiteral("Vavizor"));
    return pm;
}

// Drawn in a 64-unit design space scaled to `lado`, so every size keeps the same proportions; with
// `lado` 32 every coordinate is halved. The picture is a rounded gradient square, a house, and a
// white line under it.
QPixmap emblema(int lado) {
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(lado / 64.0, lado / 64.0);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(70, 120, 190));
    g.setColorAt(1, QColor(25, 55, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    p.setPen(QPen(QColor(40, 40, 50), 1.5));
    casita(p, QRectF(14, 12, 36, 36), QColor(245, 240, 225), QColor(190, 70, 55));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(12, 53), QPointF(52, 53));
    return pm;
}

} // namespace kvt
