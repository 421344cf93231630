/*
 * Draws the Energetic Composite Index: a pie of twelve sectors, one per display slot, beside a
 * table of left and right point scores and their averages. A slot's score is the mean of its two
 * points. That score sets the value handed to DrawSector and the sector's fill band, and in the
 * table each score is coloured by its own band. On paper, the table's columns and top row are
 * measured from the real font instead of fixed screen pixels, so that the table clears the pie's
 * labels and stays inside the frame.
 */
#include "Diagrams.h"
#include "DiagramText.h"
#include "PieGeometry.h"

#include "shell/Bands.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qern {

namespace {

using diagram_text::PixelTextAt;
using diagram_text::PixelTextWidth;
using pie_geometry::DiscBrush;
using pie_geometry::DrawSector;
using pie_geometry::EllipseGrey;
using pie_geometry::OutlineGrey;
using pie_geometry::PieFrame;
using pie_geometry::PieFrameIn;

constexpr double Pi = 3.14159265358979323846;

const QColor Black(0, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Navy(0, 0, 128);
const QColor Maroon(128, 0, 0);
const QColor PaperPoorFill(255, 111, 114);

QColor FillColour(double score, const DiagramStyle& style)
{
    const Band band = ScoreBand(score);
    // On paper, a poor score fills with PaperPoorFill instead of the band colour.
    return band == Band::Poor && style.IsPaper() ? PaperPoorFill : BandFillColour(band);
}

void CentredText(QPainter& painter, double centreX, double top, const QString& text)
{
    // Rounded so the text starts on a whole pixel.
    PixelTextAt(painter, RoundEven(centreX - PixelTextWidth(painter, text) / 2.0), top, text);
}

QString Score(double value) { return QString::asprintf("%2.1f", value); }

} // namespace

void DrawEciPie(QPainter& painter, const QRectF& frame, const DiagramInput& input, const DiagramStyle& style)
{
    const AnalysisResult& r = input.Result;
    const bool paper = style.IsPaper();
    // Width and height in whole pixels. After the translate below, coordinates are relative to the
    // frame's top-left corner.
    const double W = std::round(frame.width());
    const double H = std::round(frame.height());
    // Paper: the screen's fixed pixels become 0.2 mm, the scale of the
    // conversions listed for the other diagrams.
    const auto offset = [&](double screenPx) { return style.Offset(screenPx, screenPx * 0.2); };

    const double T = offset(30);
    // The pie's centre and radii come from PieFrameIn, and every sector, label and the centre disc
    // are placed from them.
    const PieFrame pie = PieFrameIn(RoundEven(W / 14), T, RoundEven(W / 14 * 8.3), H - T);
    const double rx = pie.Rx;
    const double ry = pie.Ry;
    const double cx = pie.Cx;
    const double cy = pie.Cy;

    const double labelLift = offset(5);
    // The middle direction of slot s. Slot 1 gets 105 degrees, the middle of its sector from 90 to
    // 120. This uses the same convention as DirectionPoint.
    const auto direction = [](int s) { return (75 + 30 * s) * Pi / 180; };
    // Top-left corner of the code label of slot s, `tw` its width.
    const auto codeLabel = [&](int s, double tw) {
        const double d = direction(s);
        // Both branches come to the anchor at 1.1 radii minus tw / 2 times |cos d|, because cos d
        // is negative for slots 1 to 6 and positive for slots 7 to 12. Beside the pie's sides the
        // label is centred on the anchor; near the top and bottom it starts there.
        const double x = s <= 6 ? cx - (1.1 * rx - tw / 2) * std::cos(d) : cx - (tw / 2 + 1.1 * rx) * std::cos(d);
        return QPointF(RoundEven(x), RoundEven(cy - std::sin(d) * 1.1 * ry - labelLift));
    };

    // The table: column c centred at XI + TW / 7 * c.
    const QFont font = style.Font(8);
    const QFont bold = style.Font(8, true);
    const QFont largest = style.Font(14, true);
    // Screen layout: XI is the table's left edge, TW its width, and column c is centred at XI + TW
    // / 7 * c. The paper branch replaces these values.
    const double XI = RoundEven(W - W / 3 - offset(50));
    const double TW = W - XI - 80;
    double origin = XI;
    double pitch = TW / 7;
    double ruleLeft = RoundEven(XI + TW / 7) - 5;
    double ruleRight = XI + TW + 15;
    double YI = RoundEven(H - H / 3);
    if (paper) {
        // The print font is about twice as large against the frame as the
        // screen's: the row labels start at XI but right of the pie's labels,
        // the columns are spaced by the widest score and spread up to the
        // frame's right edge (a wide font may need more), and the table is
        // lifted so that its last row ends inside the frame.
        const QFontMetrics metrics(font, painter.device());
        double pieRight = 0;
        for (int s = 1; s <= 12; ++s) {
            // pieRight ends up as the rightmost edge of any code label, so the rules start clear
            // of the pie.
            const double tw = metrics.horizontalAdvance(MeridianTable(DisplayOrder[s]).Code);
            pieRight = std::max(pieRight, codeLabel(s, tw).x() + tw);
        }
        const double labelWidth = metrics.horizontalAdvance(QStringLiteral("Right"));
        const double scoreWidth = QFontMetrics(bold, painter.device()).horizontalAdvance(QStringLiteral("10.0"));
        ruleLeft = std::max(XI, pieRight + style.Mm(1.5));
        // The centre of column 2, the first score column. It lies right of the wider row label
        // "Right", a 1.5 mm gap and half a score.
        const double second = ruleLeft + labelWidth + style.Mm(1.5) + scoreWidth / 2;
        const QFontMetrics largestMetrics(largest, painter.device());
        const double lastHalf = std::max<double>(scoreWidth, largestMetrics.horizontalAdvance(QStringLiteral("10.0"))) / 2;
        // Columns 2 to 7 lie five pitches apart. The pitch spreads them until column 7's widest
        // text ends 1 mm inside the frame, but never packs scores closer than their width plus 0.6
        // mm.
        pitch = std::max(scoreWidth + style.Mm(0.6), (W - style.Mm(1) - lastHalf - second) / 5);
        // Shifted back two pitches, so that column(2) falls on second.
        origin = second - 2 * pitch;
        ruleRight = origin + 7 * pitch + lastHalf + style.Mm(1);
        // Lifted so that the Average row at row(160), plus the largest font's height, ends inside
        // the frame.
        YI = std::min(YI, H - offset(160) - largestMetrics.height());
    }
    const auto column = [&](double c) { return RoundEven(origin + pitch * c); };
    const auto row = [&](double screenPx) { return YI + offset(screenPx); };

    const auto slotScore = [&](int s) {
        const SlotPair points = SlotPoints(s);
        return (r.PointScore[points.Left] + r.PointScore[points.Right]) / 2;
    };

    painter.save();
    painter.translate(frame.topLeft());
    painter.setFont(font);
    for (int s = 1; s <= 12; ++s) {
        const double m = slotScore(s);
        // Maps the score linearly for DrawSector: -4 gives 0, 10 gives 1, and 3 gives 0.5.
        const double k = (m + 4) / 14;
        const QColor fill = FillColour(m, style);
        // The light outline keeps its colour on paper, in monochrome too.
        DrawSector(painter, pie, style, k, 60 + 30 * s, 90 + 30 * s, style.Pen(fill), style.StateBrush(fill),
                   QPen(OutlineGrey, 2));

        const double d = direction(s);
        painter.setPen(style.Pen(Black));
        const QString& code = MeridianTable(DisplayOrder[s]).Code;
        const QPointF codeAt = codeLabel(s, PixelTextWidth(painter, code));
        PixelTextAt(painter, codeAt.x(), codeAt.y(), code);
        // The slot's score is written halfway along its middle direction.
        const QString score = QString::asprintf("%3.1f", m);
        PixelTextAt(painter, RoundEven(cx - std::cos(d) * rx / 2 - PixelTextWidth(painter, score) / 2.0),
                    RoundEven(cy - std::sin(d) * ry / 2 - labelLift), score);
    }

    painter.setPen(style.Pen(EllipseGrey, style.Offset(3, 0.5)));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(pie.Full());

    // The inner save keeps PrepareFill's opaque background away from the text drawn after the
    // disc.
    painter.save();
    style.PrepareFill(painter);
    painter.setPen(style.Pen(OutlineGrey));
    // In monochrome the pale fill would print as the darkest grey allowed and
    // swallow the index: the disc stays paper white there.
    painter.setBrush(DiscBrush(style));
    // A disc of 3/14 of the radii, centred on the pie, behind the integrated index.
    painter.drawEllipse(QRectF(QPointF(RoundEven(cx - rx * 3 / 14), RoundEven(cy - ry * 3 / 14)),
                               QPointF(RoundEven(cx + rx * 3 / 14), RoundEven(cy + ry * 3 / 14))));
    painter.restore();

    QFont indexFont = style.Font(23, true);
    // setFamilies replaces the style's families, so the index uses Times New Roman at the scaled
    // size in both modes.
    indexFont.setFamilies({QStringLiteral("Times New Roman")});
    painter.setFont(indexFont);
    painter.setPen(style.Pen(Blue));
    CentredText(painter, cx, cy, QString::asprintf("%3.1f", r.IntegratedIndex));
    painter.setFont(style.Font(10));
    painter.setPen(style.Pen(Black));
    // 20 screen pixels or 5 mm above the index. Paper uses the shorter label.
    CentredText(painter, cx, cy - style.Offset(20, 5),
                paper ? QStringLiteral("Int.Index") : QStringLiteral("Integrated Index"));

    painter.setFont(font);
    painter.setPen(style.Pen(Blue));
    // The heading is centred halfway between columns 4 and 5.
    CentredText(painter, origin + pitch * 4.5, row(-40), QStringLiteral("Energetic Composite Index"));

    // Thick rules above the hand rows and below the foot rows, and a thin rule between them. Row
    // offsets are screen pixels, 0.2 mm each on paper.
    painter.setPen(style.Pen(Black, style.Offset(2, 0.2)));
    painter.drawLine(QPointF(ruleLeft, row(-20)), QPointF(ruleRight, row(-20)));
    painter.drawLine(QPointF(ruleLeft, row(130)), QPointF(ruleRight, row(130)));
    painter.setPen(style.Pen(Black, style.Offset(1, 0.1)));
    painter.drawLine(QPointF(ruleLeft, row(50)), QPointF(ruleRight, row(50)));

    painter.setPen(style.Pen(Maroon));
    // The hand rows' labels go at rows 10 and 30, the foot rows' at rows 80 and 100.
    PixelTextAt(painter, ruleLeft, row(10), QStringLiteral("Left"));
    PixelTextAt(painter, ruleLeft, row(30), QStringLiteral("Right"));
    PixelTextAt(painter, ruleLeft, row(80), QStringLiteral("Left"));
    PixelTextAt(painter, ruleLeft, row(100), QStringLiteral("Right"));

    double leftSum = 0;
    double rightSum = 0;
    for (int s = 1; s <= 12; ++s) {
        const bool hand = s <= 6;
        // Hand slots 1 to 6 and foot slots 7 to 12 both fill columns 2 to 7. For example, slot 7
        // goes to column 2.
        const double x = column(hand ? s + 1 : s - 5);
        const double top = hand ? 0 : 70; // the foot rows lie 70 pixels lower
        painter.setFont(font);
        painter.setPen(style.Pen(Navy));
        CentredText(painter, x, row(top - 10), MeridianTable(DisplayOrder[s]).Code);
        const SlotPair points = SlotPoints(s);
        const double left = r.PointScore[points.Left];
        const double right = r.PointScore[points.Right];
        leftSum += left;
        rightSum += right;
        painter.setFont(bold);
        painter.setPen(style.Pen(BandTextColour(ScoreBand(left))));
        CentredText(painter, x, row(top + 10), Score(left));
        painter.setPen(style.Pen(BandTextColour(ScoreBand(right))));
        CentredText(painter, x, row(top + 30), Score(right));
    }

    painter.setFont(font);
    painter.setPen(style.Pen(Blue));
    CentredText(painter, column(4), row(140), QStringLiteral("Left"));
    CentredText(painter, column(5), row(140), QStringLiteral("Right"));
    CentredText(painter, column(7), row(140), QStringLiteral("AVG."));
    painter.setFont(bold);
    painter.setPen(style.Pen(Navy));
    PixelTextAt(painter, ruleLeft, row(160), QStringLiteral("Average"));
    // Each side's mean is taken over its twelve points, and the overall mean over all 24.
    const double leftMean = leftSum / 12;
    const double rightMean = rightSum / 12;
    const double mean = (leftSum + rightSum) / 24;
    painter.setPen(style.Pen(BandTextColour(ScoreBand(leftMean))));
    CentredText(painter, column(4), row(160), Score(leftMean));
    painter.setPen(style.Pen(BandTextColour(ScoreBand(rightMean))));
    CentredText(painter, column(5), row(160), Score(rightMean));
    // The overall average uses the 14-point bold font that the paper layout measured for column 7.
    painter.setFont(largest);
    painter.setPen(style.Pen(BandTextColour(ScoreBand(mean))));
    CentredText(painter, column(7), row(160), Score(mean));

    painter.restore();
}

} // namespace qern
