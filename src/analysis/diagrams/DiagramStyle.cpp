/*
 * Implements the switch between screen and paper drawing. The two factories fill the style's
 * fields, and the pen, brush, hatch and font helpers read them, so a diagram asks the style for
 * colours and sizes instead of testing the target itself. The file also holds the angle helpers
 * that turn the diagrams' clockwise, left-based directions into Qt's sixteenth-degree angles.
 */
#include "DiagramStyle.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace qern {

namespace {
constexpr double Pi = 3.14159265358979323846;
}

DiagramStyle DiagramStyle::Screen()
{
    DiagramStyle style;
    // Screen leaves paper_ off and dpi_ at 96. Only the font is set.
    style.font_ = QFont(QStringLiteral("Tahoma"));
    style.font_.setPointSizeF(8);
    return style;
}

DiagramStyle DiagramStyle::Paper(double dpi, bool monochrome, double lineHeight, const QFont& font)
{
    DiagramStyle style;
    style.paper_ = true;
    style.monochrome_ = monochrome;
    style.dpi_ = dpi;
    style.lineHeight_ = lineHeight;
    style.font_ = font;
    return style;
}

// Example: 1 mm at 600 dpi is 23.6 pixels, rounded to 24.
double DiagramStyle::Mm(double mm) const { return std::round(mm * dpi_ / 25.4); }

QColor DiagramStyle::Colour(const QColor& colour) const
{
    if (!monochrome_)
        return colour;
    // The cap at 112 turns even white into a mid grey: (255 + 255 + 255) / 3 = 255, which becomes
    // 112. Alpha is kept.
    const int g = std::min(112, (colour.red() + colour.green() + colour.blue()) / 3);
    return QColor(g, g, g, colour.alpha());
}

QPen DiagramStyle::Pen(const QColor& colour, double width, Qt::PenStyle style) const
{
    QPen pen(Colour(colour), width, style);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QBrush DiagramStyle::StateBrush(const QColor& stateColour) const
{
    if (!monochrome_)
        return QBrush(stateColour);
    static const QColor normal(145, 255, 113);
    static const QColor tolerable(254, 249, 141);
    // Colours are matched by exact RGB value. A colour equal to neither literal gets the forward
    // diagonal.
    const Qt::BrushStyle hatch = stateColour == normal      ? Qt::DiagCrossPattern
                                 : stateColour == tolerable ? Qt::BDiagPattern
                                                            : Qt::FDiagPattern;
    return Hatch(stateColour, hatch);
}

QBrush DiagramStyle::Hatch(const QColor& colour, Qt::BrushStyle pattern) const
{
    QBrush brush(Colour(colour), pattern);
    if (!paper_ || dpi_ <= 200)
        return brush;
    // A hatch cell is 8 device pixels: at printer resolution a grey blur, and
    // the PDF engine ignores a brush's transform. So paper gets the hatch
    // drawn larger into a tile, its lines about a millimetre apart.
    const int scale = int(std::lround(dpi_ / 200.0));
    QImage tile(8 * scale, 8 * scale, QImage::Format_RGB32);
    // The white fill becomes the paper between the hatch lines.
    tile.fill(Qt::white);
    // The scaled brush paints the enlarged pattern into the image. The brush returned is the image
    // itself, so no brush transform reaches the PDF engine.
    brush.setTransform(QTransform::fromScale(scale, scale));
    QPainter painter(&tile);
    painter.fillRect(tile.rect(), brush);
    painter.end();
    return QBrush(tile);
}

QBrush DiagramStyle::Fill(const QColor& colour) const { return QBrush(Colour(colour)); }

void DiagramStyle::PrepareFill(QPainter& painter) const
{
    // In opaque mode, the gaps of a pattern brush are painted in the background colour, here
    // white.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
}

QFont DiagramStyle::Font(double points, bool bold) const
{
    QFont font = font_;
    // A font sized in pixels reports no point size, so its pixel size is scaled instead, never
    // below 1. Example: the 8-point screen face at points = 14 becomes 14 points.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * points / 8.0);
    else
        font.setPixelSize(std::max(1, int(std::round(font.pixelSize() * points / 8.0))));
    font.setBold(bold);
    return font;
}

// std::nearbyint follows the current rounding mode, which is to-nearest-even by default: 2.5 gives
// 2 and 3.5 gives 4.
double RoundEven(double value) { return std::nearbyint(value); }

QPointF DirectionPoint(const QPointF& centre, double rx, double ry, double degrees)
{
    const double a = degrees * Pi / 180.0;
    return {centre.x() - std::cos(a) * rx, centre.y() - std::sin(a) * ry};
}

// Direction 0 (left) is Qt's 180 degrees, 2880. Direction 90 (top) is Qt's 90 degrees, 1440.
int QtAngle16(double direction) { return int(std::lround((180.0 - direction) * 16)); }

// Negated because the diagrams' directions grow clockwise and Qt's grow counter-clockwise.
int QtSweep16(double degrees) { return int(std::lround(-degrees * 16)); }

void DrawDirectionPie(QPainter& painter, const QRectF& box, double from, double to)
{
    // Starts at `from` and sweeps `to - from` degrees clockwise.
    painter.drawPie(box, QtAngle16(from), QtSweep16(to - from));
}

void DrawDirectionArc(QPainter& painter, const QRectF& box, double from, double to)
{
    painter.drawArc(box, QtAngle16(from), QtSweep16(to - from));
}

} // namespace qern
