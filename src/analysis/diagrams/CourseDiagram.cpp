/*
 * Draws a patient's course as a grid of small line charts, one panel for each quantity in
 * CourseQuantities. DrawCourse cuts the frame into two columns and three rows and calls drawPanel
 * for each panel. drawPanel builds one Scale for values and one for dates, then paints the band,
 * grid, frame, date ticks, polyline, shaped marks and a ringed label on the latest point, and
 * records what it placed in a CoursePanelDrawing. Lengths go through DiagramStyle::Offset and
 * colours through the style, so the same code serves screen pixels and printed millimetres.
 */
#include "CourseDiagram.h"

#include "ClassColour.h"
#include "DiagramText.h"

#include "shell/DayCount.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace qern {

namespace {

using diagram_text::TextAt;
using diagram_text::TextWidth;

// Translucent, so that the monochrome rule's grey stays light.
const QColor BandColour{120, 160, 210, 90};
const QColor GridColour{0, 0, 0, 38};
const QColor LineColour{110, 110, 110};
const QColor TitleColour{18, 50, 90};

// A tick step of 1, 2 or 5 times a power of ten, about `span` / 4.
double niceStep(double span)
{
    // Example: a span of 37 gives raw 9.25 and power 1. Since 9.25 exceeds 1, 2 and 5, the step is
    // 10. A span of 12 gives raw 3 and a step of 5.
    const double raw = span / 4;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (raw <= m * power)
            return m * power;
    return 10 * power;
}

QString tickText(double value, double step)
{
    // Shows as many decimals as the step needs: 0.2 gives ceil(0.699) = 1 and 0.05 gives 2, capped
    // at 3. The 1e-9 keeps a step of 0.1, whose -log10 can come out a hair above 1, at one decimal
    // instead of two.
    const int decimals = step >= 1 ? 0 : std::min(3, int(std::ceil(-std::log10(step) - 1e-9)));
    return QString::number(value, 'f', decimals);
}

void mark(QPainter& painter, const QPointF& at, double r, int cls)
{
    // The band picks the shape, so the class can still be read when the colour prints as grey: a
    // circle for Good, a triangle for Fair, a square for Poor.
    switch (ClassBand(cls)) {
    case Band::Good:
        painter.drawEllipse(at, r, r);
        return;
    case Band::Fair: {
        // A triangle pointing the way of the deviation.
        const double s = cls < 0 ? -1 : 1;
        painter.drawPolygon(QPolygonF{QPointF(at.x(), at.y() - s * r * 1.25),
                                      QPointF(at.x() - r * 1.15, at.y() + s * r * 0.8),
                                      QPointF(at.x() + r * 1.15, at.y() + s * r * 0.8)});
        return;
    }
    case Band::Poor:
        // A square with side 1.9 r, centred on the point.
        painter.drawRect(QRectF(at.x() - r * 0.95, at.y() - r * 0.95, r * 1.9, r * 1.9));
        return;
    }
}

// Maps a value linearly from [From, To] onto the pixels [Low, High]. High may be less than Low, as
// on the vertical axis, where larger values go up. When From equals To, every value lands in the
// middle instead of dividing by zero.
struct Scale {
    double From = 0;
    double To = 1;
    double Low = 0;  // pixel of From
    double High = 1; // pixel of To
    double operator()(double v) const
    {
        return To == From ? (Low + High) / 2 : Low + (v - From) / (To - From) * (High - Low);
    }
};

void drawPanel(QPainter& painter, const QRectF& box, const Course& course, CourseQuantity q, const DiagramStyle& style,
               CoursePanelDrawing& out)
{
    const auto u = [&](double px, double mm) { return style.Offset(px, mm); };
    const NormalRange range = NormalRangeOf(q, course.ThePatient.Male);
    const QList<CoursePoint>& points = course.Points;

    // Title and range.
    painter.setFont(style.Font(9, true));
    painter.setPen(style.Colour(TitleColour));
    const QString title = QuantityTitle(q);
    TextAt(painter, box.left(), box.top(), title);
    const double titleHeight = painter.fontMetrics().height();
    const double titleWidth = TextWidth(painter, title);
    painter.setFont(style.Font(8));
    painter.setPen(style.Colour(LineColour));
    TextAt(painter, box.left() + titleWidth + u(8, 2.5), box.top() + u(1, 0.3), QStringLiteral("normal ") + range.Text);
    const double labelHeight = painter.fontMetrics().height();

    const QRectF plot(box.left() + u(44, 13), box.top() + titleHeight + u(6, 2), box.width() - u(52, 15),
                      box.height() - titleHeight - u(6, 2) - labelHeight - u(8, 2.5));
    out.Quantity = q;
    out.Plot = plot;

    // Vertical scale: the values and the band, a little room around.
    double lo = range.Low;
    double hi = range.High;
    for (const CoursePoint& p : points) {
        lo = std::min(lo, p.Figures.Value(q));
        hi = std::max(hi, p.Figures.Value(q));
    }
    // Example: a range of 40 to 60 with values from 35 to 70 is padded by 2.8 to 32.2..72.8. The
    // span 40.6 gives a step of 20, so the scale snaps outward to 20..80, with ticks at 20, 40, 60
    // and 80.
    const double pad = (hi - lo) * 0.08;
    lo -= pad;
    hi += pad;
    const double step = niceStep(hi - lo);
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
    const Scale y{lo, hi, plot.bottom(), plot.top()};

    // Horizontal scale: the dates, a little room at both ends.
    double first = points.isEmpty() ? 0 : points.constFirst().DateTime;
    double last = points.isEmpty() ? 0 : points.constLast().DateTime;
    // At least one day on each side. A single measurement, where first equals last, therefore sits
    // in the middle of a two-day span. The first and last points set the date range.
    const double dayPad = std::max(1.0, (last - first) * 0.05);
    const Scale x{first - dayPad, last + dayPad, plot.left(), plot.right()};

    // Band, grid and frame.
    out.NormalBand = QRectF(QPointF(plot.left(), y(range.High)), QPointF(plot.right(), y(range.Low))).intersected(plot);
    painter.fillRect(out.NormalBand, style.Fill(BandColour));
    painter.setFont(style.Font(7.5));
    // Half a step of slack, so rounding in the repeated additions does not drop the top grid line.
    for (double v = lo; v <= hi + step / 2; v += step) {
        const double py = y(v);
        painter.setPen(style.Pen(GridColour, u(1, 0.15)));
        painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        painter.setPen(style.Colour(Qt::black));
        const QString text = tickText(v, step);
        TextAt(painter, plot.left() - u(5, 1.5) - TextWidth(painter, text),
               py - painter.fontMetrics().ascent() / 2.0 - 1, text);
    }
    painter.setPen(style.Pen(LineColour, u(1, 0.25)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);

    // Without points, only the band, grid and frame are drawn. Plot and NormalBand are recorded,
    // but Marks stays empty.
    if (points.isEmpty()) {
        painter.setPen(style.Colour(LineColour));
        const QString none = QStringLiteral("No complete measurement");
        TextAt(painter, plot.center().x() - TextWidth(painter, none) / 2, plot.center().y() - labelHeight / 2, none);
        return;
    }

    // Date ticks: both ends and, with room, evenly between.
    const int ticks = last - first < 1 ? 1 : std::clamp(int(plot.width() / u(110, 24)), 2, 5);
    painter.setFont(style.Font(7.5));
    double lastRight = -1e9;
    for (int i = 0; i < ticks; ++i) {
        const double day = ticks == 1 ? first : first + (last - first) * i / (ticks - 1);
        const double px = x(day);
        painter.setPen(style.Pen(LineColour, u(1, 0.25)));
        painter.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + u(4, 1.2)));
        const QString text = ShortDate(day);
        const double w = TextWidth(painter, text);
        // The label is held inside the panel box. A label that would come within the gap of the
        // previous one is skipped, but its tick stays.
        const double left = std::clamp(px - w / 2, box.left(), box.right() - w);
        if (left < lastRight + u(6, 2))
            continue;
        painter.setPen(style.Colour(Qt::black));
        TextAt(painter, left, plot.bottom() + u(5, 1.5), text);
        lastRight = left + w;
    }

    // The course itself.
    QPolygonF line;
    for (const CoursePoint& p : points)
        line.append(QPointF(x(p.DateTime), y(p.Figures.Value(q))));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(style.Pen(LineColour, u(1.5, 0.35)));
    painter.drawPolyline(line);

    const double r = u(4.5, 1.1);
    for (int i = 0; i < points.size(); ++i) {
        const int cls = points[i].Figures.Class(q);
        // The last point counts as the latest and is drawn 1.35 times larger.
        const bool latest = i == points.size() - 1;
        const QColor colour = CourseMarkColour(cls);
        // The recorded colour is the class colour before the style's colour rule.
        out.Marks.append({line[i], colour, cls, latest});
        painter.setPen(style.Pen(Qt::black, u(1, 0.25)));
        painter.setBrush(style.Fill(colour));
        mark(painter, line[i], latest ? r * 1.35 : r, cls);
    }

    // The latest: ringed, with its figure.
    const QPointF at = line.constLast();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(style.Pen(TitleColour, u(1.5, 0.35)));
    painter.drawEllipse(at, r * 2.4, r * 2.4);
    painter.setFont(style.Font(8.5, true));
    const QString value = QuantityText(q, points.constLast().Figures.Value(q));
    const double w = TextWidth(painter, value);
    // The value goes right of the ring when it fits inside the plot, otherwise to its left.
    const double tx = at.x() + r * 2.8 + w <= plot.right() ? at.x() + r * 2.8 : at.x() - r * 2.8 - w;
    const double fh = painter.fontMetrics().height();
    // Placed above the ring, but held between the plot's top and bottom.
    const double ty = std::clamp(at.y() - r * 2.4 - fh, plot.top() + 1, plot.bottom() - fh - 1);
    painter.setPen(style.Colour(TitleColour));
    TextAt(painter, tx, ty, value);
    // Switched off again, so the next panel's grid and frame are drawn without antialiasing.
    painter.setRenderHint(QPainter::Antialiasing, false);
}

} // namespace

QColor CourseMarkColour(int cls) { return ClassColour(cls); }

void DrawCourse(QPainter& painter, const QRectF& frame, const Course& course, const DiagramStyle& style,
                CourseDrawing* drawing)
{
    painter.save();
    const double gapX = style.Offset(26, 8);
    const double gapY = style.Offset(14, 5);
    // The two columns share the width less one gap. The three rows share the height less two gaps.
    const double w = (frame.width() - gapX) / 2;
    const double h = (frame.height() - 2 * gapY) / 3;
    CourseDrawing own;
    // When the caller wants no drawing record, results go to a local and are dropped, so drawPanel
    // has a single path.
    CourseDrawing& out = drawing ? *drawing : own;
    out.Panels.clear();
    for (int i = 0; i < CourseQuantityCount; ++i) {
        // Panel i goes to column i % 2 and row i / 2. For example, i = 3 lands in the right column
        // of the second row.
        const QRectF box(frame.left() + (i % 2) * (w + gapX), frame.top() + (i / 2) * (h + gapY), w, h);
        CoursePanelDrawing panel;
        drawPanel(painter, box, course, CourseQuantities[i], style, panel);
        out.Panels.append(panel);
    }
    painter.restore();
}

} // namespace qern
