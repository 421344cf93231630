/*
 * Draws the excess–deficiency diagram in two forms that share one class. The bar form has one bar
 * per point; the slope form has, for each meridian slot, two markers joined by a dotted line. A
 * point's deviation becomes a height against the body-energy axis at y0, and its class picks a
 * state fill. A nonzero side class adds an arrow pointing left or right over its slot. Draw runs
 * the layers in a fixed order, so arrows, limit lines, labels and the legend lie over the marks.
 * Coordinates are relative to the frame, which Draw's translate sets up; on paper, some labels sit
 * outside it.
 */
#include "ClassColour.h"
#include "Diagrams.h"
#include "DiagramText.h"

#include "shell/MeridianModel.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qern {

namespace {

using diagram_text::PixelTextWidth;
using diagram_text::RoundedPixelTextAt;

const QColor Black(0, 0, 0);
const QColor Navy(0, 0, 128);
const QColor Grey(128, 128, 128);
const QColor Red(255, 0, 0);
const QColor Olive(128, 128, 0);
const QColor DarkGreen(0, 128, 0);
const QColor Blue(0, 0, 255);
const QColor Yellow(255, 238, 0);

enum class Marks { Bars, Slopes };

// Normalises the corners, so a bar may run up or down from the axis.
QRectF Box(double x1, double y1, double x2, double y2)
{
    return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
}

class ExcessDeficiency {
public:
    ExcessDeficiency(QPainter& painter, const QRectF& frame, const DiagramInput& input, const DiagramStyle& style,
                     Marks marks)
        : p_(painter), r_(input.Result), style_(style), paper_(style.IsPaper()), marks_(marks)
    {
        W = frame.width();
        H = frame.height();
        // On paper the plot fills the frame; its side labels lie left of it.
        X0 = Off(50, 0);
        P = W - X0;
        // The horizontal axis, which stands for the body energy, sits at half the frame's height,
        // rounded down.
        y0 = std::floor(H / 2);
    }

    void Draw()
    {
        Axes();
        Grid();
        if (marks_ == Marks::Bars)
            Bars();
        else
            Slopes();
        Arrows();
        LimitLines();
        Ticks();
        ColumnLabels();
        Legend();
    }

private:
    QPainter& p_;
    const AnalysisResult& r_;
    const DiagramStyle& style_;
    bool paper_;
    Marks marks_;
    // W and H are the frame's size, X0 the plot's left edge, P the plot's width, and y0 the axis
    // height.
    double W, H, X0, P, y0;

    double Off(double px, double mm) const { return style_.Offset(px, mm); }
    // Pen widths: a screen pixel is a tenth of a millimetre on paper.
    double Width(double px) const { return paper_ ? style_.Mm(0.1 * px) : px; }

    // The plot has 12 columns, each P / 12 wide, and the centre lies half a column in. Example:
    // with P = 600 and X0 = 50, slot 1 is centred at 75.
    double ColumnCentre(int s) const { return RoundEven(P / 12 * (s - 1) + P / 24 + X0); }
    // The height of a deviation: y0 stands for the body energy and y0 pixels
    // for as many microamperes. A body energy of 0 (never in a complete
    // measurement) sends every deviation off the scale instead of dividing by 0.
    double Position(double deviation) const
    {
        if (r_.BodyEnergy != 0)
            return RoundEven(y0 - y0 * deviation / r_.BodyEnergy);
        if (deviation == 0)
            return y0;
        return deviation > 0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    // A point's level, held inside the frame.
    double Level(double deviation) const
    {
        const double y = Position(deviation);
        // A level closer to the top than 5 pixels, negative infinity included, is held at 5 (2 mm
        // for slopes on paper). A level below the frame is held at H less 5 pixels or 1 mm.
        if (y < 5)
            return marks_ == Marks::Slopes ? Off(5, 2) : 5;
        if (y > H)
            return H - Off(5, 1);
        return y;
    }

    void Line(double x1, double y1, double x2, double y2)
    {
        // Both endpoints are rounded to whole pixels.
        p_.drawLine(QPointF(RoundEven(x1), RoundEven(y1)), QPointF(RoundEven(x2), RoundEven(y2)));
    }
    // A filled rectangle; hatches print on white.
    void FilledRect(const QRectF& rect, const QPen& pen, const QBrush& brush)
    {
        p_.setPen(pen);
        p_.setBrush(brush);
        if (paper_)
            style_.PrepareFill(p_);
        p_.drawRect(rect);
        // The background mode and brush are reset, so later lines and text are not drawn with
        // them.
        p_.setBackgroundMode(Qt::TransparentMode);
        p_.setBrush(Qt::NoBrush);
    }
    void SetText(const QColor& colour)
    {
        p_.setFont(style_.Font(8));
        p_.setPen(style_.Pen(colour));
    }
    // Paper writes the labels of the value scale right-aligned left of the frame.
    void SideLabel(double lineY, const QString& text)
    {
        if (paper_)
            RoundedPixelTextAt(p_, -style_.Mm(3) - PixelTextWidth(p_, text), lineY - style_.Mm(2), text);
        else
            RoundedPixelTextAt(p_, 10, lineY - 8, text);
    }

    void Axes()
    {
        p_.setPen(style_.Pen(Black, paper_ ? style_.Mm(0.3) : 3));
        Line(X0, 0, X0, H);
        // On paper, the axis runs 2 mm past the plot's right edge.
        Line(X0, y0, X0 + P + (paper_ ? style_.Mm(2) : 0), y0);
        SetText(Navy);
        SideLabel(y0, QString::asprintf("%5.1f", r_.BodyEnergy));
    }

    void Grid()
    {
        // The separator, column borders and centre lines start at different heights. The bars'
        // centre lines start at the axis and the slopes' higher up. Paper moves each top higher.
        double separatorTop = std::floor(H / 8);
        double gridTop = std::floor(H / 6);
        double centreTop = marks_ == Marks::Bars ? y0 : std::floor(H / 6);
        if (paper_ && marks_ == Marks::Bars) {
            separatorTop = H - 9 * std::floor(H / 10);
        } else if (paper_) {
            separatorTop = std::floor(H / 16);
            gridTop = std::floor(H / 14);
            centreTop = std::floor(H / 12);
        }
        p_.setPen(style_.Pen(Black, Width(2)));
        // The thick separator at P / 2 divides the hand columns from the foot columns.
        Line(std::floor(P / 2) + X0, H, std::floor(P / 2) + X0, separatorTop);
        const QPen navy = style_.Pen(Navy, Width(1), Qt::DotLine);
        const QPen grey = style_.Pen(Grey, Width(1), Qt::DotLine);
        for (int t = 1; t <= 12; ++t) {
            // Border 6 coincides with the separator and is skipped. Border 12 is the plot's right
            // edge.
            if (t != 6) {
                p_.setPen(navy);
                Line(P / 12 * t + X0, gridTop, P / 12 * t + X0, H);
            }
            p_.setPen(grey);
            Line(ColumnCentre(t), centreTop, ColumnCentre(t), H - H / 10);
        }
    }

    // The state fills are hatched in monochrome in both diagrams, the bars'
    // too: solid, the three state colours would print as one grey.
    QBrush StateFill(int pointClass) const { return style_.StateBrush(ClassColour(pointClass)); }

    int PointOfBar(int b) const
    {
        // Bars alternate between left and right points: bar 1 is slot 1's left point, bar 2 slot
        // 1's right, bar 3 slot 2's left.
        const SlotPair slot = SlotPoints((b + 1) / 2);
        return b % 2 == 1 ? slot.Left : slot.Right;
    }

    void Bars()
    {
        // Example: at 600 dpi, 1 mm is 24 pixels, giving a 4-pixel outline.
        const QPen outline = style_.Pen(Black, paper_ ? std::floor(style_.Mm(1) / 5) : 1);
        for (int b = 1; b <= PointCount; ++b) {
            const int k = PointOfBar(b);
            // Bar b is P / 24 wide and runs from the axis to the point's level: upward for a
            // positive deviation, downward for a negative one.
            const QRectF bar = Box(RoundEven(P / 24 * (b - 1) + X0), y0, RoundEven(P / 24 * b + X0),
                                   Level(r_.Deviation[k]));
            FilledRect(bar, outline, StateFill(r_.PointClass[k]));
        }
    }

    void Slopes()
    {
        const QPen outline = style_.Pen(Black, paper_ ? style_.Mm(0.2) : 1);
        const double lineWidth = paper_ ? style_.Mm(0.3) : 2;
        const double inset = Off(2, 0.3);
        const double endInset = Off(1, 0.3);
        const double halfHeight = Off(5, 0.6);
        for (int s = 1; s <= MeridianCount; ++s) {
            const SlotPair slot = SlotPoints(s);
            const double yl = Level(r_.Deviation[slot.Left]);
            const double yr = Level(r_.Deviation[slot.Right]);
            // Blue when the right point's deviation is higher, red otherwise, including when the
            // two are equal.
            const QColor colour = r_.Deviation[slot.Right] > r_.Deviation[slot.Left] ? Blue : Red;
            p_.setPen(style_.Pen(colour, lineWidth, Qt::DotLine));
            // The line joins the centres of the slot's two half-columns, 2s - 1 and 2s.
            Line(P / 24 * (2 * s - 2) + P / 48 + X0, yl, P / 24 * (2 * s - 1) + P / 48 + X0, yr);
            const auto marker = [&](int position, double y, int point) {
                // A marker spans its half-column less the two insets, and 2 × halfHeight centred
                // on the level.
                const double left = P / 24 * (position - 1);
                FilledRect(Box(RoundEven(left + inset + X0), y - halfHeight, RoundEven(left + P / 24 - endInset + X0),
                               y + halfHeight),
                           outline, StateFill(r_.PointClass[point]));
            };
            marker(2 * s - 1, yl, slot.Left);
            marker(2 * s, yr, slot.Right);
        }
    }

    void Arrows()
    {
        const double beside = Off(1, 0.1);
        const double shaftWidth = Off(4, 0.5);
        const double top = Off(22, 1);
        const double shaftBottom = Off(40, 4);
        const double headBottom = Off(38, 4);
        const double tip = Off(13, 2.5);
        const double tipY = Off(30, 2.5);
        p_.setPen(Qt::NoPen);
        for (int s = 1; s <= MeridianCount; ++s) {
            const int sideClass = r_.SideClass[DisplayOrder[s]];
            // A side class of 0 draws no arrow.
            if (sideClass == 0)
                continue;
            // The printed bar diagram fills its arrows yellow and red.
            const bool printedBars = paper_ && marks_ == Marks::Bars;
            // A class magnitude of 1 gives the tolerable colour, and anything larger gives the
            // poor colour.
            const QColor colour = std::abs(sideClass) == 1 ? (printedBars ? Yellow : ColorTolerable)
                                                           : (printedBars ? Red : ColorPoor);
            p_.setBrush(style_.Fill(colour));
            // A negative class (the right point higher) points left.
            const double sign = sideClass < 0 ? -1 : 1;
            const double xc = ColumnCentre(s);
            // With sign 1, the shaft lies left of the column centre and the head runs from just
            // right of it out to the tip, so the arrow points right. Sign -1 mirrors both.
            p_.drawRect(Box(RoundEven(xc - sign * beside), top, RoundEven(xc - sign * (beside + shaftWidth)),
                            shaftBottom));
            const QPolygonF head{QPointF(RoundEven(xc + sign * tip), tipY), QPointF(RoundEven(xc + sign * beside), top),
                                 QPointF(RoundEven(xc + sign * beside), headBottom)};
            p_.drawPolygon(head);
        }
        p_.setBrush(Qt::NoBrush);
    }

    void LimitLines()
    {
        struct Limit {
            double Deviation;
            QColor Colour;
        };
        // Lower limits are negated into deviations below the axis. Each label shows body energy
        // plus deviation: with a body energy of 50 and an upper limit of 10, it reads " 60.0".
        const Limit limits[] = {{r_.UpperLimit2, Red},
                                {-r_.LowerLimit2, Red},
                                {r_.UpperLimit1, Olive},
                                {-r_.LowerLimit1, Olive}};
        // Example: floor(24 / 7) gives 3 pixels at 600 dpi.
        const double width = paper_ ? std::floor(style_.Mm(1) / 7) : 1;
        for (const Limit& limit : limits) {
            const double y = Position(limit.Deviation);
            // Paper leaves out a line outside the frame, and its label.
            if (!std::isfinite(y) || (paper_ && (y < 0 || y > H)))
                continue;
            p_.setPen(style_.Pen(limit.Colour, width, Qt::DotLine));
            Line(X0, y, X0 + P, y);
            SetText(limit.Colour);
            SideLabel(y, QString::asprintf("%5.1f", r_.BodyEnergy + limit.Deviation));
        }
    }

    void Ticks()
    {
        p_.setPen(style_.Pen(Black, Width(1)));
        const double length = paper_ ? style_.Mm(2) : std::floor(P / 80);
        // Eighteen ticks at twentieths of the height. k = 10, the middle, falls on the axis line
        // and is skipped.
        for (int k = 1; k <= 18; ++k) {
            if (k == 10)
                continue;
            const double y = RoundEven(H / 20 * k);
            Line(X0, y, X0 + length, y);
        }
    }

    // Centred on column s; a label wider than its column (a wide font on
    // paper) is scaled down so that neighbours do not run together.
    void Centred(int s, double y, const QString& text)
    {
        const QFont font = p_.font();
        const double room = P / 12 - Off(2, 1.5);
        const int width = PixelTextWidth(p_, text);
        // Only fonts sized in points are shrunk. Example: a room of 50 and a width of 60 at 8
        // points gives 6.67 points.
        if (width > room && font.pointSizeF() > 0) {
            QFont fitted = font;
            fitted.setPointSizeF(font.pointSizeF() * room / width);
            p_.setFont(fitted);
        }
        // The width is measured again in the shrunken font, so the text is centred at its drawn
        // width. The caller's font is restored afterwards.
        RoundedPixelTextAt(p_, ColumnCentre(s) - PixelTextWidth(p_, text) / 2, y, text);
        p_.setFont(font);
    }

    void ColumnLabels()
    {
        const double codeY = H - Off(46, 7);
        const double elementY = H - Off(30, 3);
        for (int s = 1; s <= MeridianCount; ++s) {
            const MeridianInfo& meridian = MeridianTable(DisplayOrder[s]);
            SetText(DarkGreen);
            Centred(s, codeY, meridian.Code);
            SetText(Blue);
            Centred(s, elementY, meridian.Element);
        }
        SetText(Red);
        // The side markers go under the first column of each half, and "Hand" and "Foot" under
        // columns 4 and 10. On paper, this row lies 2 mm below the frame.
        const double y = paper_ ? H + style_.Mm(2) : H - 15;
        const QString sides = paper_ ? QStringLiteral("L   R") : QStringLiteral("L    R");
        Centred(1, y, sides);
        Centred(7, y, sides);
        Centred(4, y, QStringLiteral("Hand"));
        Centred(10, y, QStringLiteral("Foot"));
    }

    void Legend()
    {
        const QColor states[] = {ColorNormal, ColorTolerable, ColorPoor};
        const QString labels[] = {QStringLiteral("Normal"), QStringLiteral("Tolerable"), QStringLiteral("Poor")};
        const bool bars = marks_ == Marks::Bars;
        const QPen outline = style_.Pen(Black, paper_ ? std::floor(style_.Mm(1) / 6) : 1);
        for (int i = 0; i < 3; ++i) {
            QRectF box;
            QPointF label;
            if (paper_) {
                // Above the frame, one line high.
                const double mark = RoundEven(W * (14 + 4 * i) / 24);
                const double top = -style_.LineHeight();
                const double side = style_.Mm(bars ? 5 : 3);
                box = Box(mark, top, mark + side, top + style_.Mm(bars ? 4 : 3));
                label = bars ? QPointF(mark + style_.Mm(8), top) : QPointF(mark + style_.Mm(5), top - style_.Mm(1));
            } else {
                // On screen, the swatches sit at half-columns 15, 18 and 21 of 24.
                const double left = RoundEven(P / 24 * (15 + 3 * i) + X0);
                box = bars ? Box(left + 2, 0, left + 25, 20) : Box(left + 10, 5, left + 23, 17);
                label = QPointF(left + 32, 4);
            }
            // The swatches use StateBrush with the three state colours, the same fills as the
            // marks, hatched in monochrome.
            FilledRect(box, outline, style_.StateBrush(states[i]));
            SetText(paper_ ? Black : Blue);
            RoundedPixelTextAt(p_, label.x(), label.y(), labels[i]);
        }
    }
};

void Draw(QPainter& painter, const QRectF& frame, const DiagramInput& input, const DiagramStyle& style, Marks marks)
{
    painter.save();
    // Translated so the class can draw from (0, 0). The save and restore undo the translation and
    // the pen and font changes for the caller.
    painter.translate(frame.topLeft());
    ExcessDeficiency(painter, frame, input, style, marks).Draw();
    painter.restore();
}

} // namespace

void DrawExcessDeficiencyBars(QPainter& painter, const QRectF& frame, const DiagramInput& input,
                              const DiagramStyle& style)
{
    Draw(painter, frame, input, style, Marks::Bars);
}

void DrawExcessDeficiencySlopes(QPainter& painter, const QRectF& frame, const DiagramInput& input,
                                const DiagramStyle& style)
{
    Draw(painter, frame, input, style, Marks::Slopes);
}

} // namespace qern
