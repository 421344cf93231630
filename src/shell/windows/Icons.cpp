/*
 * Icons and pixmaps are drawn in code. DrawnPixmap runs a painter function on a transparent square
 * pixmap, scaled so that the function draws in canvas units whatever the pixel size. DrawnIcon
 * renders the same drawing at six sizes into one QIcon. The remaining functions only supply
 * drawings: the application and probe icons come from shared drawing routines, while the message
 * and tool pictures are drawn here on the default 64-unit canvas.
 */
#include "Icons.h"

#include "shell/IconDrawings.h"

#include <QPainter>
#include <QPainterPath>

namespace qern {

QPixmap DrawnPixmap(const IconDrawing& draw, int size, qreal canvas)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The scale maps canvas units to pixels, so a canvas of 64 drawn at size 16 is scaled by 0.25.
    p.scale(size / canvas, size / canvas);
    draw(p);
    return pixmap;
}

QIcon DrawnIcon(const IconDrawing& draw, qreal canvas)
{
    QIcon result;
    // The drawing is rendered again at each size instead of resizing one pixmap, so each size gets
    // its own antialiased strokes.
    for (int size : {16, 22, 24, 32, 48, 64})
        result.addPixmap(DrawnPixmap(draw, size, canvas));
    return result;
}

namespace {

void glyph(QPainter& p, const QRectF& box, const QString& text, const QColor& colour, int pixelSize)
{
    // The pixel size is in canvas units because the painter is already scaled; the text is centred
    // in the box in both directions.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

} // namespace

QIcon AppIcon() { return DrawnIcon(DrawAppIcon, IconCanvas); }
QIcon OnlineIcon()
{
    return DrawnIcon([](QPainter& p) { DrawProbe(p, true); }, IconCanvas);
}
QIcon OfflineIcon()
{
    return DrawnIcon([](QPainter& p) { DrawProbe(p, false); }, IconCanvas);
}

QPixmap MessageIcon(MessageIconKind kind, int size)
{
    // No canvas is passed, so the default of 64 applies and the coordinates below fill a 64 by 64
    // square at any requested size.
    return DrawnPixmap(
        [kind](QPainter& p) {
            switch (kind) {
            case MessageIconKind::Information:
                DrawDisc(p, QColor(40, 100, 210));
                glyph(p, QRectF(4, 4, 56, 56), QStringLiteral("i"), Qt::white, 38);
                break;
            // The braces are required because this case declares local objects.
            case MessageIconKind::Caution: {
                QPainterPath triangle;
                triangle.moveTo(32, 5);
                triangle.lineTo(60, 57);
                triangle.lineTo(4, 57);
                triangle.closeSubpath();
                p.setPen(QPen(QColor(150, 110, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                // The gradient runs vertically from the apex at y 5 to the base at y 57, light
                // yellow at the top and deeper at the bottom.
                QLinearGradient fill(0, 5, 0, 57);
                fill.setColorAt(0, QColor(255, 230, 110));
                fill.setColorAt(1, QColor(240, 180, 20));
                p.setBrush(fill);
                p.drawPath(triangle);
                // The text box starts lower than the box for the disc glyphs, so the mark sits in
                // the wider lower part of the triangle.
                glyph(p, QRectF(4, 18, 56, 40), QStringLiteral("!"), QColor(60, 40, 0), 34);
                break;
            }
            case MessageIconKind::Important:
                DrawDisc(p, QColor(205, 40, 40));
                glyph(p, QRectF(4, 4, 56, 56), QStringLiteral("!"), Qt::white, 40);
                break;
            }
        },
        size);
}

QIcon ToolIcon(ToolIconKind kind)
{
    return DrawnIcon([kind](QPainter& p) {
        // This pen is shared by most cases; cases that switch pens for details either restore it
        // or draw nothing after the switch.
        const QPen outline(QColor(40, 60, 90), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(outline);
        switch (kind) {
        case ToolIconKind::Measure: {
            p.setBrush(QColor(225, 240, 255));
            p.drawRoundedRect(QRectF(6, 10, 52, 44), 6, 6);
            QPainterPath trace;
            trace.moveTo(10, 36);
            trace.lineTo(22, 36);
            trace.lineTo(28, 20);
            trace.lineTo(34, 46);
            trace.lineTo(40, 30);
            trace.lineTo(54, 30);
            // The trace gets its own red pen and no brush, so the open path is stroked but not
            // filled.
            p.setPen(QPen(QColor(200, 30, 30), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(trace);
            break;
        }
        case ToolIconKind::Recall:
            p.setBrush(QColor(250, 215, 120));
            // The slabs are drawn from the bottom up (y 38, 26, 14), so each higher slab is
            // painted over the top ellipse of the one below it.
            for (int i = 2; i >= 0; --i) {
                const qreal y = 14 + i * 12;
                p.drawRect(QRectF(12, y, 40, 12));
                p.drawEllipse(QRectF(12, y - 6, 40, 12));
            }
            p.drawEllipse(QRectF(12, 8, 40, 12));
            break;
        case ToolIconKind::Reference:
            p.setBrush(QColor(150, 60, 60));
            p.drawRoundedRect(QRectF(12, 6, 40, 52), 4, 4);
            p.setBrush(QColor(250, 245, 230));
            p.drawRect(QRectF(20, 14, 26, 36));
            p.drawLine(QPointF(25, 24), QPointF(41, 24));
            p.drawLine(QPointF(25, 32), QPointF(41, 32));
            p.drawLine(QPointF(25, 40), QPointF(37, 40));
            break;
        case ToolIconKind::TherapySetup:
            p.setBrush(QColor(110, 190, 110));
            p.drawEllipse(QRectF(8, 8, 48, 48));
            p.setPen(QPen(QColor(250, 250, 250), 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(20, 44), QPointF(44, 20));
            p.setBrush(QColor(250, 250, 250));
            p.drawEllipse(QPointF(44, 20), 4, 4);
            break;
        case ToolIconKind::Calibrate:
            p.setBrush(QColor(235, 235, 240));
            // Qt angles here are in sixteenths of a degree: from 0 through 180 degrees this gives
            // the upper half disc.
            p.drawPie(QRectF(6, 10, 52, 52), 0, 180 * 16);
            p.setPen(QPen(QColor(200, 30, 30), 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(32, 36), QPointF(46, 18));
            // The outline pen is restored after the thick needle so that the hub gets the normal
            // border.
            p.setPen(outline);
            p.setBrush(QColor(40, 60, 90));
            p.drawEllipse(QPointF(32, 36), 4, 4);
            break;
        case ToolIconKind::ImportExport:
            p.setBrush(QColor(120, 170, 230));
            // The two polygons are arrows pointing in opposite directions: this one points left
            // and the orange one points right.
            p.drawPolygon(QPolygonF({QPointF(8, 22), QPointF(26, 8), QPointF(26, 16), QPointF(44, 16), QPointF(44, 28),
                                     QPointF(26, 28), QPointF(26, 36)}));
            p.setBrush(QColor(240, 170, 80));
            p.drawPolygon(QPolygonF({QPointF(56, 42), QPointF(38, 28), QPointF(38, 36), QPointF(20, 36),
                                     QPointF(20, 48), QPointF(38, 48), QPointF(38, 56)}));
            break;
        case ToolIconKind::UserLink:
            p.setBrush(QColor(180, 140, 220));
            p.drawRoundedRect(QRectF(8, 14, 48, 36), 8, 8);
            glyph(p, QRectF(8, 14, 48, 36), QStringLiteral("Fn"), Qt::white, 22);
            break;
        case ToolIconKind::Quit:
            p.setPen(QPen(QColor(190, 40, 40), 6, Qt::SolidLine, Qt::RoundCap));
            // The arc starts at 120 degrees and spans 300, leaving a 60-degree gap centred on the
            // top, where the vertical stroke at x 32 passes.
            p.drawArc(QRectF(12, 12, 40, 40), 120 * 16, 300 * 16);
            p.drawLine(QPointF(32, 6), QPointF(32, 30));
            break;
        }
    });
}

} // namespace qern
