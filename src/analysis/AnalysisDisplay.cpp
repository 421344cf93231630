/*
 * Turns an AnalysisResult into what the screens show: page captions and status lines, coloured
 * value, quality and index cells, rows of the index table, the five gauge rows, the integrated
 * figure, chart choices, and the targets for saving notes. The functions keep no state of their
 * own and read only shared band colours and meridian tables. The chart functions first pass group
 * and view through ValidChartGroup and ValidChartView, so values out of range fall back to group
 * 1, view 1.
 */
#include "AnalysisDisplay.h"

#include "shell/Bands.h"
#include "shell/DayCount.h"
#include "shell/MeridianModel.h"

#include <algorithm>
#include <cmath>

namespace qern {

namespace {

// Rounds a gauge value to whole parts between 0 and maximum. Positive infinity fills the gauge,
// while negative infinity and NaN give 0. A ratio of 1.23 times 10 gives 12 of 20 parts.
int parts(double value, int maximum)
{
    if (!std::isfinite(value))
        return value > 0 ? maximum : 0;
    return std::clamp(int(std::nearbyint(value)), 0, maximum);
}

QString pair(const char* first, double a, const char* second, double b)
{
    // Each number is right-aligned in six places, so "Up" with 45.3 and 50.0 reads "Up  45.3 /
    // Down  50.0 =".
    return QLatin1String(first) + QString::asprintf("%6.1f", a) + QLatin1String(second) +
           QString::asprintf("%6.1f", b) + QStringLiteral(" =");
}

} // namespace

QString PageCaption(int page)
{
    static const QStringList captions{QStringLiteral("Energy Report"), QStringLiteral("Charts"),
                                      QStringLiteral("Analysis"),      QStringLiteral("Protocols"),
                                      QStringLiteral("Dietary"),       QStringLiteral("Applications"),
                                      QStringLiteral("Notes"),         QStringLiteral("Print    ")};
    // Pages outside 0..7 get an empty caption from value().
    return captions.value(page);
}

QString PageStatusText(int page)
{
    switch (page) {
    case 0:
        return QStringLiteral("Analysis is gender-sensitive.");
    case 1:
        return QStringLiteral("Average body energy data varies with each individual patient.");
    case 2:
    case 3:
    case 4:
    case 5:
        return QStringLiteral("Select desired diagnosis category.");
    case 6:
        return QStringLiteral("Record patient symptoms and remedial dispositions.");
    case 7:
        return QStringLiteral("Select your preferences before printing.");
    }
    return {};
}

CellView ValueCell(double raw, int pointClass)
{
    // A value of 0 or less shows no text, but it still gets the colour of its class.
    return {raw > 0 ? QString::asprintf("%3.1f", raw) : QString(), BandTextColour(ClassBand(pointClass))};
}

CellView QualityCell(double quality)
{
    // Quality of 0 or less shows as 0.0, while the colour comes from the unclamped value.
    return {QString::asprintf("%3.1f", quality > 0 ? quality : 0.0), BandTextColour(QualityBand(quality))};
}

CellView IndexCell(double score)
{
    const QString text = QString::asprintf("%3.1f", score);
    // The test is on the formatted text, so 9.96 also prints as [10.0] in blue.
    if (text == QLatin1String("10.0"))
        return {QStringLiteral("[10.0]"), DisplayBlue};
    return {text, BandTextColour(ScoreBand(score))};
}

QList<IndexRow> IndexTableRows(const AnalysisResult& result)
{
    QList<IndexRow> rows;
    double left = 0;
    double right = 0;
    // Slot s shows the meridian at DisplayOrder[s]. The last row averages each side over 12 rows,
    // and its middle value is MeridiansIndex, the mean over all 24 points.
    for (int s = 1; s <= MeridianCount; ++s) {
        const SlotPair points = SlotPoints(s);
        const double l = result.PointScore[points.Left];
        const double r = result.PointScore[points.Right];
        rows.append({MeridianTable(DisplayOrder[s]).Code, {l, r, (l + r) / 2}});
        left += l;
        right += r;
    }
    rows.append({QStringLiteral("Average"), {left / 12, right / 12, result.MeridiansIndex}});
    return rows;
}

AnalysisResult DisplayedResult(AnalysisResult result)
{
    // Works on a copy. A HighGroup of 0 is shown as 1.0, which is also used for the high/low ratio
    // in GaugeRows.
    if (result.HighGroup == 0)
        result.HighGroup = 1.0;
    return result;
}

QColor GaugeColour(int cls)
{
    if (cls == 0)
        return GaugeGreen;
    if (cls == 3 || cls == -3)
        return GaugeRed;
    return GaugeAmber;
}

QList<GaugeRowView> GaugeRows(const AnalysisResult& r, bool male)
{
    // The ratios are computed again through Ratio exactly as in Analyse, so the gauges match the
    // classes.
    const double upDown = Ratio(r.UpAverage, r.DownAverage);
    const double leftRight = Ratio(r.LeftAverage, r.RightAverage);
    const double yinYang = Ratio(r.YinAverage, r.YangAverage);
    const double highLow = Ratio(r.HighGroup, r.LowGroup);
    const auto ratioText = [](double value) { return QString::asprintf("%5.2f", value); };
    // Body energy fills 150 parts. The three ratios are multiplied by 10 over 20 parts, so a ratio
    // of 2.0 fills the gauge, and high/low uses 40 parts, so 4.0 fills it.
    return {
        {QStringLiteral("Body Energy:"), parts(r.BodyEnergy, 150), 150, GaugeColour(r.EnergyClass),
         QStringLiteral("Energy Average:"), QString::asprintf("%5.1f", r.BodyEnergy), EnergyRangeText(male),
         r.EnergyStatement},
        {QStringLiteral("Mental state:"), parts(upDown * 10, 20), 20, GaugeColour(r.UpDownClass),
         pair("Up", r.UpAverage, " / Down", r.DownAverage), ratioText(upDown), UpDownRangeText(male),
         r.MentalStatement},
        {QStringLiteral("Musculoskeletal system:"), parts(leftRight * 10, 20), 20, GaugeColour(r.LeftRightClass),
         pair("Left", r.LeftAverage, " / Right", r.RightAverage), ratioText(leftRight), LeftRightRangeText,
         r.SkeletalStatement},
        {QStringLiteral("Metabolism function:"), parts(yinYang * 10, 20), 20, GaugeColour(r.YinYangClass),
         pair("Yin", r.YinAverage, " / Yang", r.YangAverage), ratioText(yinYang), YinYangRangeText,
         r.MetabolismStatement},
        {QStringLiteral("Autonomic nerves balance:"), parts(highLow * 10, 40), 40, GaugeColour(r.NervousClass),
         pair("Hi", r.HighGroup, " / Low", r.LowGroup), ratioText(highLow), NervousRangeText, r.NervousStatement},
    };
}

FigureView IntegratedFigure(int integratedDisplay, const AnalysisResult& result)
{
    // 0 shows no figure, 2 shows the meridians index, and any other value shows the integrated
    // index.
    switch (integratedDisplay) {
    case 0:
        return {};
    case 2:
        return {true, QStringLiteral("Meridians Index"), QString::asprintf("%3.1f", result.MeridiansIndex)};
    default:
        return {true, QStringLiteral("Integrated Index"), QString::asprintf("%3.1f", result.IntegratedIndex)};
    }
}

int ValidChartGroup(int group) { return group >= 1 && group <= ChartGroupCount ? group : 1; }

int ValidChartView(int group, int view)
{
    // Groups without view captions (3 and above) always get view 1.
    if (ChartViewCaptions(group).isEmpty())
        return 1;
    return view >= 1 && view <= MaxChartViews ? view : 1;
}

QStringList ChartViewCaptions(int group)
{
    switch (group) {
    case 1:
        return {QStringLiteral("Balance"), QStringLiteral("E.C.I. Pie"), QStringLiteral("ANS")};
    case 2:
        return {QStringLiteral("Bar"), QStringLiteral("Slope"), QStringLiteral("Ryodoraku")};
    }
    return {};
}

QStringList ChartViewHints(int group)
{
    switch (group) {
    case 1:
        return {QStringLiteral("Diagram of Body Energy Balance"), QStringLiteral("E.C.I. Pie Diagram"),
                QStringLiteral("ANS Analysis")};
    case 2:
        return {QStringLiteral("Meridian Excess-Deficiency Analysis \u2013 Bar Diagram"),
                QStringLiteral("Meridian Excess-Deficiency Analysis \u2013 Slope Diagram"),
                QStringLiteral("Ryodoraku Analysis Diagram")};
    }
    return {};
}

DiagramKind ChartDiagram(int group, int view)
{
    group = ValidChartGroup(group);
    view = ValidChartView(group, view);
    // Group 3 gives YinYang, group 4 gives QiBlood, and every other valid group after 2 gives
    // Elements.
    switch (group) {
    case 1:
        return view == 1 ? DiagramKind::Balance : view == 2 ? DiagramKind::Eci : DiagramKind::Nervous;
    case 2:
        return view == 1 ? DiagramKind::Bars : view == 2 ? DiagramKind::Slopes : DiagramKind::Ryodoraku;
    case 3:
        return DiagramKind::YinYang;
    case 4:
        return DiagramKind::QiBlood;
    default:
        return DiagramKind::Elements;
    }
}

QString ChartStatusText(int group, int view)
{
    group = ValidChartGroup(group);
    view = ValidChartView(group, view);
    switch (group) {
    case 1:
        // Views 1 and 2 reuse their hints, while view 3 gets a longer title.
        return view == 3 ? QStringLiteral("Autonomic Nervous System Analysis") : ChartViewHints(1).value(view - 1);
    case 2:
        return PageStatusText(1);
    case 3:
        return QStringLiteral("This graph compares the Qi-Blood balance between Yin-Zang and Yang-Fu. The smaller "
                              "the gap, the better.");
    case 4:
        return QStringLiteral("This graph compares the Qi-Blood balance of the meridian energy between the right "
                              "side and left side of the body. The smaller the gap, the better");
    default:
        return QStringLiteral("This graph compares the meridian energy of the Five Elements by Yin-Zang and Yang-Fu");
    }
}

NotesTargets NotesTargetsOf(qint64 shownKey, qint64 storedMeasurementKey)
{
    NotesTargets targets;
    // A shown key of 0 counts as the measurement in hand. A negative key becomes a RowKey of 0.
    targets.MeasurementInHand = shownKey == storedMeasurementKey || shownKey == 0;
    targets.RowKey = shownKey > 0 ? shownKey : 0;
    return targets;
}

} // namespace qern
