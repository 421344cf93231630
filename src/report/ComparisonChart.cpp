/*
 * Lays out the two-panel comparison chart as a flat list of ChartItems and paints that list.
 * LayOutComparison runs Layout::Panel for the source (panel 0) and the comparison (panel 1). Each
 * panel gets its frame, energy line, band lines, ticks, slot lines, one mark per point and the
 * meridian captions. ComparisonGeometry::Screen and ::Paper supply positions and pen widths; Paper
 * also makes text opaque. PaintComparison draws the items in list order, so later items paint over
 * earlier ones, and ComparisonDrawing::Of filters the list by role and panel.
 */
#include "ComparisonChart.h"

#include "records/PatientListLogic.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qern {

namespace {

const QColor Navy{0, 0, 128};
const QColor Olive{128, 128, 0};
const QColor Silver{0xC0, 0xC0, 0xC0};
const QColor Grey{0x80, 0x80, 0x80};
const QColor CodeGreen{0, 128, 0};

// One decimal place, at least three characters wide: 45.27 becomes "45.3".
QString figure(double value) { return QString::asprintf("%3.1f", value); }

// Holds the geometry and the drawing by reference; panel_ stamps the panel on every item it
// appends.
class Layout {
public:
    Layout(const ComparisonGeometry& g, ComparisonDrawing& d) : g_(g), d_(d) {}

    void Panel(int panel, const ComparedValues* values, ComparisonMode mode);

private:
    // A new item of this panel, appended.
    ChartItem& add(ChartItem::Kind kind, ChartItem::Role role)
    {
        ChartItem& item = d_.Items.emplace_back();
        item.kind = kind;
        item.role = role;
        item.Panel = panel_;
        return item;
    }
    void line(ChartItem::Role role, QLineF at, const QColor& colour, double width, Qt::PenStyle style = Qt::SolidLine)
    {
        ChartItem& item = add(ChartItem::Kind::Line, role);
        item.Line = at;
        item.Colour = colour;
        item.Width = width;
        item.Style = style;
    }
    void text(ChartItem::Role role, QPointF at, bool centred, const QString& text, const QColor& colour)
    {
        ChartItem& item = add(ChartItem::Kind::Text, role);
        item.At = at;
        item.Centred = centred;
        item.Text = text;
        item.Colour = colour;
    }
    void box(ChartItem::Role role, QRectF at, const QColor& fill)
    {
        ChartItem& item = add(ChartItem::Kind::Box, role);
        // Normalising gives a bar that rises from the energy line a positive height: a bar from y
        // 100 up to y 60 becomes a box with top 60 and height 40.
        item.Box = at.normalized();
        item.Colour = Qt::black;
        item.Fill = fill;
        item.Width = g_.OutlinePen;
    }

    const ComparisonGeometry& g_;
    ComparisonDrawing& d_;
    int panel_ = -1;
};

void Layout::Panel(int panel, const ComparedValues* values, ComparisonMode mode)
{
    panel_ = panel;
    const double x0 = g_.X0;
    const double w = g_.Width;
    const double top = g_.Top[panel];
    const double bottom = g_.Bottom[panel];
    const double ph = bottom - top;
    // The panel's middle, rounded. With top 5 and bottom 275, ph is 270 and mid is 140.
    const double mid = std::round(top + ph / 2);

    line(ChartItem::Role::Axis, {x0, top, x0, bottom}, Qt::black, g_.AxisPen);
    // The divider stands at half the width and stops a twentieth of the panel below its top.
    const double divider = std::floor(w / 2) + x0;
    line(ChartItem::Role::Divider, {divider, bottom, divider, top + ph / 20}, Qt::black, g_.DividerPen);
    text(ChartItem::Role::Title, {x0 + std::round(w / 2), std::round(top) - g_.TitleAbove}, true,
         panel == 0 ? QStringLiteral("1. Source data") : QStringLiteral("2. Comparison data"), Qt::blue);
    if (panel == 0) {
        // The separator is stamped -1 so it belongs to neither panel; panel_ is restored right
        // after.
        panel_ = -1;
        line(ChartItem::Role::Separator, g_.Separator, Silver, g_.SeparatorPen);
        panel_ = panel;
    }

    // Without values the energy is 0, and only the frame, the energy line, the ticks, the slots
    // and the captions are laid out.
    const double u = values ? values->Energy : 0;
    const ComparisonBands bands = BandsOf(u);
    const double energyLine = std::round(ph / 2 + top);
    line(ChartItem::Role::EnergyLine, {x0, energyLine, x0 + w, energyLine}, Qt::black, g_.EnergyPen);

    // A zero energy would make the scale infinite.
    const double scale = (ph / 2) / (u == 0 ? 1 : u);
    const auto yOf = [&](double d) { return mid - d * scale; };
    if (values) {
        text(ChartItem::Role::EnergyLabel, {g_.LabelX, energyLine - g_.LabelAbove}, false, figure(u), Navy);
        const struct {
            double d;
            QColor colour;
        } limits[] = {{bands.Upper2, Qt::red}, {-bands.Lower2, Qt::red}, {bands.Upper1, Olive}, {-bands.Lower1, Olive}};
        for (const auto& l : limits) {
            const double y = yOf(l.d);
            // A limit line that would fall outside the panel is skipped together with its label.
            // At energy 10 the factor is 0.6625 and Upper2 is 13.9, which is more than the
            // half-height of 10, so it lands above top and is dropped.
            if ((l.d >= 0 && y < top) || (l.d < 0 && y > bottom))
                continue;
            line(ChartItem::Role::BandLine, {x0, y, x0 + w, y}, l.colour, g_.BandPen, Qt::DotLine);
            // The label shows the absolute value. At energy 50 the factor is 1.0, so the Upper2
            // label reads "71.0" and the Lower2 label reads "30.0".
            text(ChartItem::Role::BandLabel, {g_.LabelX, y - g_.LabelAbove}, false, figure(u + l.d), l.colour);
        }
    }

    // Ticks sit at each twentieth of the height, skipping the tenth, where the energy line runs.
    const double tick = std::floor(w / 80);
    for (int i = 1; i <= 19; ++i) {
        if (i == 10)
            continue;
        const double y = std::round(ph / 20 * i + top);
        line(ChartItem::Role::Tick, {x0, y, x0 + tick, y}, Qt::black, g_.TickPen);
    }
    // Eleven slot lines at the twelfths, skipping the sixth, which is the middle where the divider
    // stands.
    for (int i = 1; i <= 12; ++i) {
        if (i == 6)
            continue;
        const double x = std::round(w / 12 * i) + x0;
        line(ChartItem::Role::Slot, {x, bottom, x, top + ph / 15}, Grey, g_.SlotPen, Qt::DotLine);
    }

    if (values) {
        QPointF previous;
        for (int k = 1; k <= PointCount; ++k) {
            // Marks come in pairs per slot: k 1 and 2 use slot 1, k 3 and 4 use slot 2. Odd k
            // takes the left point and even k the right.
            const SlotPair pair = SlotPoints((k + 1) / 2);
            const int point = k % 2 == 1 ? pair.Left : pair.Right;
            const double d = values->Compensated[point] - u;
            // Only the position is clamped into the panel; the colour still comes from the
            // unclamped deviation.
            const double y = std::clamp(yOf(d), top, bottom);
            const QColor fill = DeviationColour(d, bands);
            if (mode == ComparisonMode::Bar) {
                // Bar k fills the k-th twenty-fourth of the width, from the energy line to the
                // value.
                const double left = std::round(w / 24 * (k - 1)) + x0;
                const double right = std::round(w / 24 * k + x0);
                box(ChartItem::Role::Bar, QRectF(QPointF(left, energyLine), QPointF(right, y)), fill);
            } else {
                // Each square is centred in its twenty-fourth; from the second one on, a dotted
                // joint links it to the previous square.
                const QPointF centre(x0 + std::round(w / 24 * (k - 1) + w / 48), y);
                if (k > 1)
                    line(ChartItem::Role::Joint, {previous, centre}, Qt::black, g_.OutlinePen, Qt::DotLine);
                const double half = g_.Square / 2;
                box(ChartItem::Role::Square, QRectF(centre - QPointF(half, half), QSizeF(g_.Square, g_.Square)), fill);
                previous = centre;
            }
        }
    }

    // The centre of slot s is at (s - 0.5) twelfths of the width, so slot 1 sits at w/24.
    const auto slotCentre = [&](int slot) { return x0 + std::round(w / 12 * (slot - 0.5)); };
    for (int i = 1; i <= MeridianCount; ++i) {
        // DisplayOrder maps a slot position to the meridian shown there.
        const MeridianInfo& m = MeridianTable(DisplayOrder[i]);
        text(ChartItem::Role::Code, {slotCentre(i), bottom - g_.CodeAbove}, true, m.Code, CodeGreen);
        text(ChartItem::Role::Element, {slotCentre(i), bottom - g_.ElementAbove}, true, m.Element, Qt::blue);
    }
    // Left/right markers are centred over slots 1 and 7, "Hand" over slot 4 and "Foot" over slot
    // 10, all below the panel.
    const std::pair<int, const char*> legends[] = {{1, "L    R"}, {7, "L    R"}, {4, "Hand"}, {10, "Foot"}};
    for (const auto& [slot, legend] : legends)
        text(ChartItem::Role::Legend, {slotCentre(slot), bottom + g_.LegendBelow}, true, QLatin1String(legend),
             Qt::red);
}

} // namespace

ComparedValues CompareValues(const Measurement& measurement)
{
    ComparedValues v;
    v.Energy = MeanOfValues(measurement);
    for (int p = 1; p <= PointCount; ++p)
        v.Compensated[p] = Compensate(p, measurement.Raw[p]);
    return v;
}

ComparisonBands BandsOf(double energy)
{
    ComparisonBands b;
    // The factor grows linearly with energy: 0.6625 at energy 10, 1.0 at 50 and 1.3375 at 90.
    b.Factor = (energy - 10) * 0.0084375 + 0.6625;
    b.Upper2 = 21 * b.Factor;
    b.Upper1 = 11.5 * b.Factor;
    b.Lower1 = 10.5 * b.Factor;
    b.Lower2 = 20 * b.Factor;
    return b;
}

QColor DeviationColour(double deviation, const ComparisonBands& bands)
{
    // A zero deviation counts as upward. Every test uses >=, so a value exactly on a limit takes
    // the worse colour: with factor 1, +11.5 is tolerable, -10.5 is tolerable and -10.4 is normal.
    if (deviation >= 0) {
        if (deviation >= bands.Upper2)
            return ColorPoor;
        return deviation >= bands.Upper1 ? ColorTolerable : ColorNormal;
    }
    const double below = -deviation;
    if (below >= bands.Lower2)
        return ColorPoor;
    return below >= bands.Lower1 ? ColorTolerable : ColorNormal;
}

ComparisonGeometry ComparisonGeometry::Screen(double width, double height, const QFont& font)
{
    ComparisonGeometry g;
    // With a height of 600, panel 0 spans 5 to 275, panel 1 spans 310 to 570, and the separator
    // runs across the full width at y 306.
    g.X0 = 30;
    g.Width = width - 30;
    g.Top[0] = 5;
    g.Bottom[0] = height / 2 - 25;
    g.Top[1] = height / 2 + 10;
    g.Bottom[1] = height - 30;
    const double y = std::round(height / 2) + 6;
    g.Separator = QLineF(0, y, width, y);
    g.Font = font;
    return g;
}

ComparisonGeometry ComparisonGeometry::Paper(double originY, double dpi, const QFont& font)
{
    // Converts millimetres to printer pixels, rounded: at 300 dpi, mm(30) is 354.
    const auto mm = [dpi](double v) { return std::round(v * dpi / 25.4); };
    // Hairlines stay visible at any resolution.
    const auto pen = [&](double v) { return std::max(1.0, mm(v)); };
    ComparisonGeometry g;
    g.X0 = mm(30);
    g.Width = mm(150);
    g.Top[0] = originY + mm(2);
    g.Bottom[0] = originY + mm(68);
    g.Top[1] = originY + mm(90);
    g.Bottom[1] = originY + mm(160);
    // On paper the separator lies 12 mm below panel 0 and spans only the plot's width.
    const double y = g.Bottom[0] + mm(12);
    g.Separator = QLineF(g.X0, y, g.X0 + g.Width, y);
    g.AxisPen = g.SeparatorPen = pen(0.4);
    g.DividerPen = g.EnergyPen = pen(0.3);
    g.SlotPen = pen(0.2);
    g.BandPen = g.TickPen = g.OutlinePen = pen(0.1);
    g.TitleAbove = mm(7);
    g.LabelX = g.X0 - mm(10);
    g.LabelAbove = mm(2.5);
    g.Square = mm(2);
    g.CodeAbove = mm(7);
    g.ElementAbove = mm(3);
    g.LegendBelow = mm(2);
    g.Font = font;
    g.OpaqueText = true;
    return g;
}

QList<ChartItem> ComparisonDrawing::Of(ChartItem::Role role, int panel) const
{
    QList<ChartItem> found;
    // Matching items are copied in drawing order.
    for (const ChartItem& item : Items)
        if (item.role == role && item.Panel == panel)
            found.append(item);
    return found;
}

ComparisonDrawing LayOutComparison(const ComparisonGeometry& geometry, const ComparedValues& source,
                                   const std::optional<ComparedValues>& comparison, ComparisonMode mode)
{
    ComparisonDrawing drawing;
    Layout layout(geometry, drawing);
    layout.Panel(0, &source, mode);
    // No comparison means a null pointer, so panel 1 gets only its frame.
    layout.Panel(1, comparison ? &*comparison : nullptr, mode);
    return drawing;
}

void PaintComparison(QPainter& painter, const ComparisonGeometry& geometry, const ComparisonDrawing& drawing)
{
    painter.save();
    painter.setFont(geometry.Font);
    painter.setBackground(Qt::white);
    // Metrics are taken for the painter's device, so centring on a printer is measured in printer
    // pixels.
    const QFontMetricsF metrics(geometry.Font, painter.device());
    for (const ChartItem& item : drawing.Items) {
        // Only text goes on white: dotted lines keep their gaps.
        const bool opaque = geometry.OpaqueText && item.kind == ChartItem::Kind::Text;
        painter.setBackgroundMode(opaque ? Qt::OpaqueMode : Qt::TransparentMode);
        switch (item.kind) {
        case ChartItem::Kind::Line:
            painter.setPen(QPen(item.Colour, item.Width, item.Style));
            painter.drawLine(item.Line);
            break;
        case ChartItem::Kind::Box:
            painter.setPen(QPen(item.Colour, item.Width));
            painter.setBrush(item.Fill);
            painter.drawRect(item.Box);
            painter.setBrush(Qt::NoBrush);
            break;
        case ChartItem::Kind::Text: {
            // A centred text is shifted left by half its advance; At is the text's top, so the
            // ascent is added to reach the baseline.
            const double x = item.Centred ? item.At.x() - metrics.horizontalAdvance(item.Text) / 2 : item.At.x();
            painter.setPen(item.Colour);
            painter.drawText(QPointF(x, item.At.y() + metrics.ascent()), item.Text);
            break;
        }
        }
    }
    painter.restore();
}

} // namespace qern
