/*
 * Draws two blocks of the analysis report. The first is a table of each meridian's measured
 * values, raw and, when the CompensatedValue option is set, compensated, for the left and right
 * sides under a framed row of meridian codes. The second is a summary of the integrated index and
 * five gauge rows. Each block sits between BeginBlock and EndBlock, and the vertical position is
 * read with Line() and moved on with SetLine or LineAdvance. Lines and frames are skipped once the
 * printer reports Cancelled.
 */
#include "ReportBlocks.h"

#include "analysis/AnalysisDisplay.h"
#include "shell/MeridianModel.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qern {

namespace {

const QColor Green(0, 128, 0);
const QColor Maroon(128, 0, 0);
const QColor Orange(233, 122, 22);

// Five characters wide with one decimal, padded on the left: 3.14159 gives "  3.1". This keeps the
// columns of values lined up.
QString value(double v) { return QString::asprintf("%5.1f", v); }

} // namespace

void PrintValuesTable(ReportPrinter& p, const AnalysisReportInput& input)
{
    const AnalysedMeasurement& m = input.Analysed;
    const bool compensated = p.Options().CompensatedValue;
    const double h = p.LineHeight();
    // Floored so the half-line offset is a whole number: h = 45 gives 22.
    const double halfLine = std::floor(h / 2);
    QPainter& painter = p.Painter();
    p.BeginBlock(QStringLiteral("Data of Meridian Measurement"));
    p.SetFont();
    painter.setBackgroundMode(Qt::TransparentMode);

    const double y0 = p.Line();
    const QString potential = QStringLiteral("Measuring potential: ");
    p.Text(p.Mm(20), y0, QStringLiteral("Measuring potential:"));
    // The method text starts right after the label's width measured with a trailing space, so the
    // two read as one line in two colours.
    if (m.HighPotential)
        p.Text(p.Mm(20) + p.TextWidth(potential), y0, QStringLiteral("High potential (extended method)"), Qt::red);
    else
        p.Text(p.Mm(20) + p.TextWidth(potential), y0, QStringLiteral("Normal potential (normal method)"), Green);
    p.Text(p.Mm(173), y0, QStringLiteral("Unit: uA"));
    const double y1 = y0 + h;

    const double left = p.Mm(28);
    const double right = p.Mm(188);
    const double bandTop = y1 + p.Mm(1);
    // The frame starts 1 mm below y1 and ends 1.6 lines below it, so it holds only the row of
    // codes drawn at y1 + halfLine.
    const double bandBottom = y1 + std::round(1.6 * h);
    // Floored so twelve whole columns fit in the 160 mm between left and right. A last sliver may
    // be left over, and the "org."/"cmp." labels start at left + 12 * w rather than at right.
    const double w = std::floor(p.Mm(160) / 12);
    // Flat caps end each line exactly at its endpoints, so the column lines meet the frame without
    // overshooting it.
    const auto pen = [&](double mm) {
        QPen pen(p.Colour(Qt::black), p.Mm(mm));
        pen.setCapStyle(Qt::FlatCap);
        return pen;
    };
    if (!p.Cancelled()) {
        painter.setPen(pen(0.3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(QPointF(left, bandTop), QPointF(right, bandBottom)));
    }

    // Row offsets from y1: left raw, left compensated, right raw, right compensated.
    const double leftRaw = 2 * h;
    const double leftCmp = 3 * h;
    // With compensation the rows are left raw 2h, left cmp 3h, separator 4h + half, right raw 5h,
    // right cmp 6h. Without it they are left raw 2h, separator 3h + half, right raw 4h, and
    // rightCmp is not used.
    const double rightRaw = compensated ? 5 * h : 4 * h;
    const double rightCmp = 6 * h;
    // With compensation each side label sits halfway between its raw and compensated rows, for
    // example at 2h + halfLine for the left side.
    p.Text(p.Mm(20), y1 + (compensated ? 2 * h + halfLine : 2 * h), QStringLiteral("Left"), Green);
    p.Text(p.Mm(20), y1 + (compensated ? 5 * h + halfLine : 4 * h), QStringLiteral("Right"), Green);
    if (!p.Cancelled()) {
        const double separator = y1 + (compensated ? 4 * h : 3 * h) + halfLine;
        painter.setPen(pen(0.3));
        painter.drawLine(QPointF(left, separator), QPointF(right, separator));
    }

    // Centres the text in a column of width w. Text wider than the column is not shifted left; it
    // starts at the column's edge.
    const auto centred = [&](double x, double y, const QString& text, const QColor& colour) {
        p.Text(x + std::max(0.0, std::floor((w - p.TextWidth(text)) / 2)), y, text, colour);
    };
    const auto bracketed = [](double v) { return QLatin1Char('[') + value(v).trimmed() + QLatin1Char(']'); };
    // Column s sits at left + w * (s - 1). Its code comes from DisplayOrder[s], and its left and
    // right values come from the slots that SlotPoints(s) gives.
    for (int s = 1; s <= MeridianCount; ++s) {
        const double x = left + w * (s - 1);
        if (!p.Cancelled()) {
            // The thicker line parts the hand meridians from the foot ones.
            painter.setPen(pen(s == 7 ? 0.4 : 0.2));
            painter.drawLine(QPointF(x, bandTop), QPointF(x, bandBottom));
        }
        const SlotPair points = SlotPoints(s);
        centred(x, y1 + halfLine, MeridianTable(DisplayOrder[s]).Code, Qt::blue);
        centred(x, y1 + leftRaw, value(m.RawValues[points.Left]), Qt::black);
        centred(x, y1 + rightRaw, value(m.RawValues[points.Right]), Qt::black);
        if (compensated) {
            centred(x, y1 + leftCmp, bracketed(input.Result.Values[points.Left]), Maroon);
            centred(x, y1 + rightCmp, bracketed(input.Result.Values[points.Right]), Maroon);
        }
    }

    // The row labels follow the last column.
    const double after = left + 12 * w;
    p.Text(after, y1 + leftRaw, QStringLiteral("org."), Green);
    p.Text(after, y1 + rightRaw, QStringLiteral("org."), Green);
    if (compensated) {
        p.Text(after, y1 + leftCmp, QStringLiteral("cmp."), Qt::red);
        p.Text(after, y1 + rightCmp, QStringLiteral("cmp."), Qt::red);
    }
    // The next block starts 3 mm below the last row: 6h below y1 with compensation, 4h without.
    p.SetLine(y1 + p.Mm(3) + (compensated ? 6 * h : 4 * h));
    p.EndBlock();
}

void PrintIndexSummary(ReportPrinter& p, const AnalysisReportInput& input)
{
    const AnalysisResult& r = input.Result;
    // The loop reads rows[0] to rows[4], so GaugeRows must return at least five rows.
    const QList<GaugeRowView> rows = GaugeRows(r, input.Analysed.Male);
    p.BeginBlock(QStringLiteral("Body Energy and Mental State"));
    p.SetFont();
    p.LineAdvance();

    // Labels are right-aligned to end at Mm(50). The index value is drawn at Mm(108) in the larger
    // Times New Roman font, and the font is reset afterwards.
    p.TextEndingAt(p.Mm(50), p.Line(), QStringLiteral("E.C.I.:"));
    p.SetFont(2, true, QStringLiteral("Times New Roman"));
    p.Text(p.Mm(108), p.Line(), value(r.IntegratedIndex), Orange);
    p.SetFont();
    p.LineAdvance();

    // The display rule made a HighGroup of 0 into 1.0 for the ratio; the
    // text shows the group as computed.
    const double high = input.ComputedHighGroup;
    // For example, high 12.0 and low 8.5 give "Hi  12.0 / Low   8.5 =".
    const QString highLow = QStringLiteral("Hi") + QString::asprintf("%6.1f", high) + QStringLiteral(" / Low") +
                            QString::asprintf("%6.1f", r.LowGroup) + QStringLiteral(" =");
    struct Line {
        QString Label;
        QString RatioText;
    };
    // The first row has no ratio text, so only its gauge value is drawn. Rows two to four take the
    // gauge rows' ratio texts, and the last row shows the high/low text.
    const Line lines[] = {
        {QStringLiteral("Body Energy:"), QString()},
        {QStringLiteral("Ratio of mental state:"), rows[1].RatioText},
        {QStringLiteral("musculoskeletal systems:"), rows[2].RatioText},
        {QStringLiteral("Metabolism function:"), rows[3].RatioText},
        {QStringLiteral("Function of autonomic nerve:"), highLow},
    };
    for (int i = 0; i < 5; ++i) {
        // A cancel stops between rows, and EndBlock still closes the block.
        if (p.Cancelled())
            break;
        const GaugeRowView& row = rows[i];
        p.TextEndingAt(p.Mm(50), p.Line(), lines[i].Label);
        if (!lines[i].RatioText.isEmpty())
            p.Text(p.Mm(63), p.Line(), lines[i].RatioText, Qt::blue);
        // The screen's gauge value is the body energy's "%5.1f" and each
        // ratio's "%5.2f", coloured by class as printed.
        p.Text(p.Mm(108), p.Line(), row.Ratio, row.Colour);
        p.Text(p.Mm(120), p.Line(), row.Range, Qt::blue);
        p.LineAdvance();
        // Each row takes two lines: the values, then its statement indented at Mm(30).
        p.Text(p.Mm(30), p.Line(), row.Statement);
        p.LineAdvance();
    }
    p.EndBlock();
}

} // namespace qern
