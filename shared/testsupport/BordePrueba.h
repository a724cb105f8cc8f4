#pragma once
// Whether a framed box shows its border on every side: each edge, midway along it, stands out
// from the box's inside (a plain sunken panel's light edges vanish against a light background).
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QWidget>

namespace kvt {

inline bool bordeCompleto(QWidget* caja) {
    const QImage img = caja->grab().toImage();
    if (img.width() < 8 || img.height() < 8) return false;
    const QColor dentro = img.pixelColor(img.width() / 2, img.height() - 4);
    for (const QPoint p : {QPoint(0, img.height() / 2), QPoint(img.width() - 1, img.height() / 2),
                           QPoint(img.width() / 2, 0), QPoint(img.width() / 2, img.height() - 1)})
        if (qAbs(img.pixelColor(p).lightness() - dentro.lightness()) < 24) return false;
    return true;
}

} // namespace kvt
