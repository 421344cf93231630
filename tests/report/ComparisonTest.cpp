/*
 * Tests how a comparison chart is laid out and how the comparison report prints. LayOutComparison
 * builds a ComparisonDrawing from a geometry, a source and an optional comparison. Of(role, panel)
 * returns the items of one role: panel 0 holds the source and panel 1 the comparison. The report
 * tests print to an in-memory A4 PDF at 600 dpi. They then read the recorded trace of texts,
 * blocks and pages, and the chart that was drawn.
 */
#include "support/TestSupport.h"

#include "report/ComparisonChart.h"
#include "report/ComparisonReport.h"
#include "shell/AppState.h"
#include "shell/DayCount.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace qern::test {
namespace {

using Role = ChartItem::Role;

// Points run from 1 to PointCount, so every point gets the same compensated value and index 0 is
// left alone.
ComparedValues Flat(double energy, double compensated)
{
    ComparedValues v;
    v.Energy = energy;
    for (int p = 1; p <= PointCount; ++p)
        v.Compensated[p] = compensated;
    return v;
}

// Screen geometry is 830 by 600 with the default font.
ComparisonGeometry Screen() { return ComparisonGeometry::Screen(830, 600, QFont()); }

TEST(ComparisonBands, ColourFollowsTheBandsOfTheMeasurementsOwnEnergy)
{
    // At energy 10 the upper bands start at 11.5·f ≈ 7.62 and 21·f ≈ 13.91, and the lower ones at
    // −10.5·f and −20·f. Each band includes its own boundary, which the cases probe from 1e-9 on
    // either side.
    const ComparisonBands b = BandsOf(10); // f = 0.6625
    EXPECT_DOUBLE_EQ(b.Factor, 0.6625);
    const double f = b.Factor;
    const struct {
        double d;
        QColor colour;
    } cases[] = {
        {0, ColorNormal},
        {11.5 * f - 1e-9, ColorNormal},
        {11.5 * f, ColorTolerable},
        {21 * f - 1e-9, ColorTolerable},
        {21 * f, ColorPoor},
        {-10.5 * f + 1e-9, ColorNormal},
        {-10.5 * f, ColorTolerable},
        {-20 * f + 1e-9, ColorTolerable},
        {-20 * f, ColorPoor},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviationColour(c.d, b), c.colour) << c.d;
    // Of another energy the same deviation may be normal.
    EXPECT_EQ(DeviationColour(21 * f, BandsOf(60)), ColorTolerable);
}

TEST(ComparisonChart, EnergyIsTheMeanOfTheRawValuesNotOfTheCompensated)
{
    Measurement m;
    for (int p = 1; p <= PointCount; ++p)
        m.Raw[p] = p; // mean 12.5
    const ComparedValues v = CompareValues(m);
    EXPECT_DOUBLE_EQ(v.Energy, 12.5);
    EXPECT_DOUBLE_EQ(v.Compensated[1], Compensate(1, 1));
    EXPECT_NE(v.Compensated[1], 1.0); // compensated, not copied
}

TEST(ComparisonChart, WithoutAComparisonTheLowerPanelIsOnlyItsFrame)
{
    for (ComparisonMode mode : {ComparisonMode::Bar, ComparisonMode::Line}) {
        // With no comparison, panel 1 still gets its frame: one energy line, one axis, 18 ticks
        // and 11 slots.
        const ComparisonDrawing d = LayOutComparison(Screen(), Flat(50, 60), std::nullopt, mode);
        for (Role role : {Role::EnergyLabel, Role::BandLine, Role::BandLabel, Role::Bar, Role::Square, Role::Joint})
            EXPECT_TRUE(d.Of(role, 1).isEmpty()) << int(role);
        EXPECT_EQ(d.Of(Role::EnergyLine, 1).size(), 1);
        EXPECT_EQ(d.Of(Role::Axis, 1).size(), 1);
        EXPECT_EQ(d.Of(Role::Tick, 1).size(), 18);
        EXPECT_EQ(d.Of(Role::Slot, 1).size(), 11);
        // The source panel is drawn whole.
        EXPECT_EQ(d.Of(mode == ComparisonMode::Bar ? Role::Bar : Role::Square, 0).size(), PointCount);
        EXPECT_EQ(d.Of(Role::BandLine, 0).size(), 4);
    }
}

TEST(ComparisonChart, ZeroEnergyScalesOneUnitToHalfThePanelAndClipsEveryBar)
{
    const ComparisonGeometry g = Screen();
    ComparedValues source = Flat(0, 0);
    for (int p = 1; p <= PointCount; ++p)
        source.Compensated[p] = p % 2 ? 30 : -30;
    source.Compensated[SlotPoints(3).Left] = 0.5; // k = 5
    const ComparisonDrawing d = LayOutComparison(g, source, std::nullopt, ComparisonMode::Bar);

    const double top = g.Top[0], bottom = g.Bottom[0], ph = bottom - top;
    // The panel's middle is rounded to a whole unit, so the expected bar top uses the same
    // rounding: 0.5 units sit a quarter of the panel above it.
    const double mid = std::round(top + ph / 2);
    ASSERT_EQ(d.Of(Role::EnergyLabel, 0).size(), 1);
    EXPECT_EQ(d.Of(Role::EnergyLabel, 0)[0].Text, QStringLiteral("0.0"));
    // Every band lies far beyond the panel at that scale.
    EXPECT_TRUE(d.Of(Role::BandLine, 0).isEmpty());
    const QList<ChartItem> bars = d.Of(Role::Bar, 0);
    ASSERT_EQ(bars.size(), PointCount);
    for (int k = 1; k <= PointCount; ++k) {
        const QRectF bar = bars[k - 1].Box;
        EXPECT_GE(bar.top(), top) << k;
        EXPECT_LE(bar.bottom(), bottom) << k;
        if (k == 5)
            EXPECT_DOUBLE_EQ(bar.top(), mid - 0.5 * ph / 2);
        else
            EXPECT_TRUE(bar.top() == top || bar.bottom() == bottom) << k;
    }
}

TEST(ComparisonChart, BeyondTheOuterBandReachesThePanelEdgeAndNoFurther)
{
    const ComparisonGeometry g = Screen();
    ComparedValues comparison = Flat(50, 50);
    const int high = SlotPoints(1).Left;  // k = 1
    const int low = SlotPoints(12).Right; // k = 24
    // Values of 400 and −300 lie well beyond the outer bands at energy 50. They must stop exactly
    // at the top and bottom edges and take the poor colour.
    comparison.Compensated[high] = 400;
    comparison.Compensated[low] = -300;
    const double top = g.Top[1], bottom = g.Bottom[1], ph = bottom - top;
    const double mid = std::round(top + ph / 2);
    const ComparisonBands bands = BandsOf(50);

    for (ComparisonMode mode : {ComparisonMode::Bar, ComparisonMode::Line}) {
        // The source energy of 40 is different on purpose, so the test can show that the bands on
        // panel 1 come from the comparison's energy of 50.
        const ComparisonDrawing d = LayOutComparison(g, Flat(40, 40), comparison, mode);
        const Role role = mode == ComparisonMode::Bar ? Role::Bar : Role::Square;
        const QList<ChartItem> marks = d.Of(role, 1);
        ASSERT_EQ(marks.size(), PointCount);
        const auto y = [&](const ChartItem& item, bool up) {
            // Line mode places a square's centre on the value, while bar mode reaches to the top
            // edge going up or to the bottom edge going down.
            return mode == ComparisonMode::Line ? item.Box.center().y() : up ? item.Box.top() : item.Box.bottom();
        };
        EXPECT_DOUBLE_EQ(y(marks[0], true), top);
        EXPECT_DOUBLE_EQ(y(marks[23], false), bottom);
        EXPECT_EQ(marks[0].Fill, ColorPoor);
        EXPECT_EQ(marks[23].Fill, ColorPoor);
        EXPECT_EQ(marks[1].Fill, ColorNormal);

        // The bands of the comparison's own energy, labelled with their values.
        const double scale = (ph / 2) / 50;
        QList<double> lines;
        QStringList labels;
        for (const ChartItem& l : d.Of(Role::BandLine, 1))
            lines.append(l.Line.y1());
        for (const ChartItem& l : d.Of(Role::BandLabel, 1))
            labels.append(l.Text);
        // Band lines come in the order outer upper, outer lower, inner upper, inner lower. Their
        // labels are the energy plus or minus each band, formatted as %3.1f.
        EXPECT_EQ(lines, (QList<double>{mid - bands.Upper2 * scale, mid + bands.Lower2 * scale,
                                        mid - bands.Upper1 * scale, mid + bands.Lower1 * scale}));
        EXPECT_EQ(labels, (QStringList{QString::asprintf("%3.1f", 50 + bands.Upper2),
                                       QString::asprintf("%3.1f", 50 - bands.Lower2),
                                       QString::asprintf("%3.1f", 50 + bands.Upper1),
                                       QString::asprintf("%3.1f", 50 - bands.Lower1)}));
    }
}

// Printed on an A4 PDF at 600 dpi, traced.
class ComparisonReportTest : public testing::Test {
protected:
    // Sets the report titles in the shared application settings and fills in a source measurement;
    // the comparison is left empty.
    ComparisonReportTest()
    {
        appState().Settings.ReportTitle2 = QStringLiteral("Meridian Practice");
        appState().Settings.ReportTitle3 = QStringLiteral("1 Main Street");
        input_.Source.PatientNumber = QStringLiteral("P-7");
        input_.Source.PatientName = QStringLiteral("Ada Lind");
        input_.Source.DateTime = ToDayCount(QDateTime(QDate(2026, 3, 14), QTime(10, 30, 15)));
        input_.Source.Values = Flat(50, 55);
    }

    void Print()
    {
        // The PDF goes into a buffer in memory, and trace_ and chart_ receive what the report
        // recorded and drew.
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter writer(&pdf);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        PrintComparisonReport(writer, input_, {}, &trace_, &chart_);
    }
    QStringList Texts() const
    {
        QStringList texts;
        for (const TracedText& t : trace_.Texts)
            texts.append(t.Text);
        return texts;
    }
    QStringList Blocks() const
    {
        QStringList names;
        for (const TracedBlock& b : trace_.Blocks)
            names.append(b.Name);
        return names;
    }

    ComparisonReportInput input_;
    ReportTrace trace_;
    ComparisonDrawing chart_;
};

TEST_F(ComparisonReportTest, WithoutAComparisonThereIsNoSecondDataBlock)
{
    Print();
    EXPECT_TRUE(trace_.Ended);
    // A source with no comparison fits on one page, and its measurement date appears exactly once.
    EXPECT_EQ(trace_.Pages, 1);
    EXPECT_EQ(Blocks(),
              (QStringList{QStringLiteral("Header"), QStringLiteral("1. Source data"), QStringLiteral("Chart")}));
    const QStringList texts = Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Q.E.R.N. Report Comparisons")));
    EXPECT_EQ(texts.count(QStringLiteral("Measurement Date:  ") + ShortDate(input_.Source.DateTime)), 1);
    EXPECT_FALSE(texts.contains(QStringLiteral("2. Comparison data")));
    EXPECT_TRUE(chart_.Of(Role::Bar, 1).isEmpty());
    EXPECT_EQ(chart_.Of(Role::Bar, 0).size(), PointCount);
}

TEST_F(ComparisonReportTest, AComparisonAddsItsBlockAndMovesTheChartDown)
{
    Print();
    // The top of the source axis is recorded with no comparison, so the test can measure how far
    // the comparison block pushes the chart down.
    const double chartTopAlone = chart_.Of(Role::Axis, 0)[0].Line.y1();

    ComparedMeasurement c = input_.Source;
    c.PatientNumber = QStringLiteral("Q-9");
    // A high-potential comparison must produce an "HI" text printed in red.
    c.HighPotential = true;
    c.Values = Flat(42.34, 40);
    input_.Comparison = c;
    input_.Mode = ComparisonMode::Line;
    Print();

    EXPECT_EQ(Blocks(), (QStringList{QStringLiteral("Header"), QStringLiteral("1. Source data"),
                                     QStringLiteral("2. Comparison data"), QStringLiteral("Chart")}));
    const QStringList texts = Texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("No:  Q-9")));
    // An energy of 42.34 is printed with one decimal as 42.3.
    EXPECT_TRUE(texts.contains(QStringLiteral("Energy:  42.3")));
    const auto hi = std::find_if(trace_.Texts.begin(), trace_.Texts.end(),
                                 [](const TracedText& t) { return t.Text == QStringLiteral("HI"); });
    ASSERT_NE(hi, trace_.Texts.end());
    EXPECT_EQ(hi->Colour, QColor(Qt::red));
    EXPECT_EQ(chart_.Of(Role::Square, 1).size(), PointCount);
    // The second block takes 6 mm, 3 mm and three lines more.
    const double mm = 600 / 25.4;
    const double moved = chart_.Of(Role::Axis, 0)[0].Line.y1() - chartTopAlone;
    EXPECT_NEAR(moved, 9 * mm + 3 * trace_.LineHeight, 3);
    // The lower panel ends 160 mm below the chart's origin, on the page.
    EXPECT_LT(chart_.Of(Role::Axis, 1)[0].Line.y2(), 297 * mm);
}

} // namespace
} // namespace qern::test
