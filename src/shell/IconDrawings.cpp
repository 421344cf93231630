/*
 * Paints the program's icons with a QPainter on the 64-unit canvas. DrawDisc lays the shaded round
 * base, DrawProbe paints over it, and DrawAppIcon is the on-line probe. Each call leaves the
 * painter's pen and brush changed.
 */
#include "IconDrawings.h"

#include <QPainter>

namespace qern {

void DrawDisc(QPainter& p, const QColor& colour)
{
    // The highlight is centred above and left of the disc's centre (32, 32), so the disc looks lit
    // from the top left.
    QRadialGradient fill(QPointF(24, 22), 40);
    fill.setColorAt(0, colour.lighter(150));
    fill.setColorAt(1, colour.darker(115));
    p.setPen(QPen(colour.darker(160), 2.5));
    p.setBrush(fill);
    p.drawEllipse(QRectF(4, 4, 56, 56));
}

void DrawProbe(QPainter& p, bool online)
{
    const QColor body = online ? QColor(40, 150, 70) : QColor(120, 120, 120);
    DrawDisc(p, body);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 18), QPointF(38, 40));
    p.setBrush(online ? QColor(255, 235, 90) : QColor(200, 200, 200));
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(QPointF(42, 45), 6, 6);
    // Off line, a red bar is struck diagonally across the whole drawing.
    if (!online) {
        p.setPen(QPen(QColor(210, 30, 30), 6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 16), QPointF(48, 48));
    }
}

void DrawAppIcon(QPainter& p) { DrawProbe(p, true); }

} // namespace qern
