/*
 * Draws an eight-sector pie of group averages into `frame`, with a body-energy ring, a central
 * disc holding the high/low ratio, and a side legend. Each sector's radius scales its group
 * average so that the highest group reaches the full radius. That sector is coloured highest, the
 * lowest group's sector lowest, and all others normal. The sector names of the high and low groups
 * are collected during the sector loop and reused in the legend. `DiagramStyle` supplies every
 * pen, brush, font and offset, so one routine serves both screen and paper. All painter changes
 * are undone on return.
 */
#include "Diagrams.h"
#include "DiagramText.h"
#include "PieGeometry.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace qern {

namespace {

using namespace diagram_text;
using namespace pie_geometry;

// One pie slot: `Group` indexes `GroupAverage`, and `Label` is the name printed at the slot.
struct Sector {
    int Group;
    const char* Label;
};

// Array order is the drawing order: entry i-1 is drawn as sector i, so the group indices are
// deliberately not ascending.
constexpr std::array<Sector, 8> Sectors{{{3, "Tri.Yin-RH"},
                                         {4, "Tri.Yang-RH"},
                                         {7, "Tri.Yin-RF"},
                                         {8, "Tri.Yang-RF"},
                                         {6, "Tri.Yang-LF"},
                                         {5, "Tri.Yin-LF"},
                                         {2, "Tri.Yang-LH"},
                                         {1, "Tri.Yin-LH"}}};

const QColor Navy(0, 0, 128);
const QColor Blue(0, 0, 255);
const QColor Silver(192, 192, 192);

// Class 0 gives green, 1 or 2 give amber, and any other value, including negative ones, gives red.
QColor RatioColour(int nervousClass)
{
    if (nervousClass == 0)
        return QColor(0, 128, 0);
    if (nervousClass == 1 || nervousClass == 2)
        return QColor(251, 214, 4);
    return QColor(255, 0, 0);
}

// Monochrome paper keeps the three kinds of group apart by hatching.
QBrush GroupBrush(const DiagramStyle& style, const QColor& colour)
{
    if (!style.Monochrome())
        return style.Fill(colour);
    // Colours are matched exactly, so any colour other than `ColorHighest` or `ColorLowest` gets
    // the forward-diagonal hatch.
    const Qt::BrushStyle hatch = colour == ColorHighest  ? Qt::DiagCrossPattern
                                 : colour == ColorLowest ? Qt::BDiagPattern
                                                         : Qt::FDiagPattern;
    return style.Hatch(colour, hatch);
}

} // namespace

void DrawNervousDiagram(QPainter& painter, const QRectF& frame, const DiagramInput& input, const DiagramStyle& style)
{
    const AnalysisResult& r = input.Result;
    const double w = frame.width();
    const double h = frame.height();
    const bool paper = style.IsPaper();

    // Everything below draws in frame-local coordinates; the matching restore is the last
    // statement.
    painter.save();
    painter.translate(frame.topLeft());
    painter.setFont(style.Font(8));

    const PieFrame pie = pie_geometry::PieFrameOf(w, h, style);
    // The result as shown (DisplayedResult): HighGroup is never 0.
    const double high = r.HighGroup;
    // Maps a value to a radius fraction with an offset of 3/14 of `high`, so `high` maps to 1 and
    // 0 maps to 3/17. For example, with high = 40, v = 20 gives 28.57 / 48.57 ≈ 0.59. Values below
    // -3·high/14 are clamped to 0.
    const auto radius = [&](double v) { return std::max(0.0, (v + 3 * high / 14) / (high + 3 * high / 14)); };

    QString highLabel;
    QString lowLabel;
    for (int i = 1; i <= 8; ++i) {
        const Sector& sector = Sectors[static_cast<std::size_t>(i - 1)];
        const QString label = QString::fromLatin1(sector.Label);
        const double v = r.GroupAverage[sector.Group];
        QColor colour = ColorNormal;
        // Matching uses exact equality, checking high before low. If several groups tie, all get
        // the colour and the label keeps the last one in loop order. If no average equals
        // HighGroup or LowGroup exactly, the label stays empty.
        if (v == r.HighGroup) {
            colour = ColorHighest;
            highLabel = label;
        } else if (v == r.LowGroup) {
            colour = ColorLowest;
            lowLabel = label;
        }
        // Each sector spans 45 degrees, so i = 1 covers 90–135 and i = 8 covers 405–450.
        const double from = 45 + 45 * i;
        const double to = 90 + 45 * i;

        DrawSector(painter, pie, style, radius(v), from, to, style.Pen(colour, style.Offset(1, 0.1)),
                   GroupBrush(style, colour), style.Pen(OutlineGrey, style.Offset(2, 0.2)));

        // This is the mid-angle of the sector, truncated: for i = 1, it is 112 rather than 112.5.
        const double d = 67 + 45 * i;
        painter.setPen(style.Pen(Navy));
        SectorLabel(painter, pie, style, d,
                    i <= 4 ? LabelFrom(pie, d) : LabelTowards(pie, d, TextWidth(painter, label)), label);

        painter.setPen(style.Pen(Qt::black));
        SectorValue(painter, pie, d, QString::asprintf("%3.1f", v));
    }

    // The rings are drawn as outlines only, so they do not cover the sectors.
    painter.setBrush(Qt::NoBrush);
    painter.save();
    // The body energy (of the raw values) may exceed every group: the ring stays in the frame.
    painter.setClipRect(QRectF(0, 0, w, h), Qt::IntersectClip);
    painter.setPen(style.Pen(Qt::red, style.Offset(1, 0.2), Qt::DotLine));
    painter.drawEllipse(pie.Box(radius(r.BodyEnergy)));
    painter.restore();
    painter.setPen(style.Pen(EllipseGrey, style.Offset(3, 0.4)));
    painter.drawEllipse(pie.Full());

    // In monochrome the disc would print in the same grey as an amber ratio, so it stays white.
    painter.setPen(paper ? style.Pen(Silver, style.Mm(0.2)) : style.Pen(OutlineGrey));
    painter.setBrush(DiscBrush(style));
    // The central disc is drawn after the sectors, so it covers their inner parts up to radius
    // 3/14.
    painter.drawEllipse(pie.Box(3.0 / 14));

    // For example, HighGroup 40 and LowGroup 25 give "1.60"; a zero low group shows "-" instead of
    // dividing.
    const QString ratio =
        r.LowGroup != 0 ? QString::asprintf("%1.2f", high / r.LowGroup) : QStringLiteral("-");
    // The paper pie is small against the report font: half the size keeps the ratio inside the disc.
    QFont ratioFont = style.Font(paper ? 11.5 : 23, true);
    // The family is overridden after `style.Font`, so the ratio is always set in Times New Roman.
    ratioFont.setFamily(QStringLiteral("Times New Roman"));
    painter.setFont(ratioFont);
    painter.setPen(style.Pen(RatioColour(r.NervousClass)));
    TextAt(painter, RoundEven(pie.Cx - TextWidth(painter, ratio) / 2), pie.Cy - style.Offset(20, 4), ratio);

    painter.setFont(style.Font(8));
    painter.setPen(style.Pen(Qt::black));
    const QString average = QStringLiteral("Avg: ") + QString::asprintf("%3.1f", r.BodyEnergy);
    TextAt(painter, RoundEven(pie.Cx - TextWidth(painter, average) / 2), pie.Cy + style.Offset(25, 2), average);

    // The legend column sits w/12 from the right edge on paper and w/8 on screen: for example, w =
    // 800 on screen gives x = 700.
    const double sideX = RoundEven(paper ? w - w / 12 : w - w / 8);
    const double sideY = RoundEven(h - h / 5);
    const double step = style.Offset(20, 5);
    const QStringList side = {
        QStringLiteral("Average: ") + QString::asprintf("%3.1f", r.BodyEnergy),
        (paper ? QStringLiteral("Max: ") : QStringLiteral("Hi: ")) + highLabel + QLatin1Char(' ') +
            QString::asprintf("%3.1f", r.HighGroup),
        (paper ? QStringLiteral("Min: ") : QStringLiteral("Low: ")) + lowLabel + QLatin1Char(' ') +
            QString::asprintf("%3.1f", r.LowGroup),
        QStringLiteral("Value: ") + ratio + (paper ? QStringLiteral(" (1~1.5)") : QStringLiteral("  (1~1.5)")),
    };
    painter.setPen(style.Pen(Blue));
    for (qsizetype n = 0; n < side.size(); ++n)
        TextAt(painter, sideX, sideY + step * double(n), side[n]);

    painter.restore();
}

} // namespace qern
