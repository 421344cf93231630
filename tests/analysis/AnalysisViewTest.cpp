/*
 * Tests the parts of the analysis window that work without a screen: the print-option text as read
 * and rebuilt, and the cell, gauge, index-table, chart and notes choices of the value display. It
 * also covers the composition of finding texts from reference columns and the stored records the
 * window reads. The record tests run on AnalysisDataTest, which seeds the three database files.
 * The other tests mostly build AnalysisResult values by hand; only the gauge test runs Analyse.
 */
#include "AnalysisFixture.h"

#include "analysis/AnalysisDisplay.h"
#include "analysis/FindingTexts.h"
#include "analysis/PrintOptions.h"
#include "records/MeasurementStore.h"
#include "records/ProtocolStore.h"
#include "records/ReferenceStore.h"
#include "records/Schema.h"

using namespace qern;
using namespace qern::test;

namespace {

// ---------------------------------------------------------------------------
// Print options

TEST(PrintOptionsText, EachCharacterReadsItsOwnOption)
{
    // Each pair maps a 1-based character position of the option text to the flag it sets;
    // positions not listed are not exercised here.
    const std::pair<int, bool PrintOptionSet::*> positions[] = {
        {1, &PrintOptionSet::DetailedFormat},     {2, &PrintOptionSet::MeridianData},
        {3, &PrintOptionSet::BarDiagram},         {4, &PrintOptionSet::BodyEnergyMental},
        {5, &PrintOptionSet::MeridianAnalysis},   {6, &PrintOptionSet::DietaryAdvice},
        {7, &PrintOptionSet::Applications},       {8, &PrintOptionSet::SlopeDiagram},
        {9, &PrintOptionSet::YinYangDiagram},     {10, &PrintOptionSet::QiBloodDiagram},
        {11, &PrintOptionSet::SymptomsNotes},     {14, &PrintOptionSet::ProtocolPoints},
        {15, &PrintOptionSet::RyodorakuAnalysis}, {16, &PrintOptionSet::ProtocolHerbs},
        {17, &PrintOptionSet::RyodorakuDiagram},  {18, &PrintOptionSet::NervousDiagram},
        {19, &PrintOptionSet::BalanceDiagram},    {26, &PrintOptionSet::EciDiagram},
        {28, &PrintOptionSet::ElementsDiagram},   {31, &PrintOptionSet::Colour},
        {32, &PrintOptionSet::SmallFont},         {33, &PrintOptionSet::FormFeed},
        {34, &PrintOptionSet::FirstPageOnly},     {39, &PrintOptionSet::ReportHeader},
        {40, &PrintOptionSet::PatientData},       {41, &PrintOptionSet::CompensatedValue},
        {42, &PrintOptionSet::DetailedPatient},
    };
    for (const auto& [position, member] : positions) {
        SCOPED_TRACE(position);
        // 42 characters. Index 34 is the unit character, 0 here, and indexes 35 to 37 hold the
        // margin "020", read as 20.
        QString text = QStringLiteral("000000000000000000000000000000000000200000");
        text[position - 1] = QLatin1Char('1');
        const PrintOptionSet options = ReadPrintOptions(text);
        EXPECT_TRUE(options.*member);
        PrintOptionSet only;
        only.*member = true;
        only.MarginMm = 20;
        // Equality with a set that holds only this flag and margin 20 shows that no other flag,
        // and not the inch unit, was switched on.
        EXPECT_EQ(options, only);
        // Rebuilding gives back the same text except the margin, which is written space-padded as
        // " 20" in place of "020".
        EXPECT_EQ(BuildPrintOptions(options), QString(text).replace(35, 3, QStringLiteral(" 20")));
    }
}

TEST(PrintOptionsText, DefaultMarginUnitAndOddTexts)
{
    // The default text is expected to select the inch unit with a 20 mm margin.
    const PrintOptionSet defaults = ReadPrintOptions(DefaultPrintOptions);
    EXPECT_FALSE(defaults.DetailedFormat);
    EXPECT_TRUE(defaults.MeridianData && defaults.BarDiagram && defaults.BodyEnergyMental);
    EXPECT_TRUE(defaults.Colour);
    EXPECT_FALSE(defaults.SmallFont || defaults.FormFeed || defaults.FirstPageOnly);
    EXPECT_EQ(defaults.Unit, MarginUnit::Inch);
    EXPECT_EQ(defaults.MarginMm, 20);
    EXPECT_TRUE(defaults.ReportHeader && defaults.PatientData && defaults.CompensatedValue && defaults.DetailedPatient);

    struct Case {
        QString Text;
        MarginUnit Unit;
        double Margin;
    };
    // The unit comes from index 34 ("1" means inch, anything else cm) and the margin from indexes
    // 35 to 37, with 20 when the margin is absent or not a number. Margins out of range are
    // clamped: "-10" gives 0, while 999 gives 102 in cm and 101.6 in inch, which is 40 steps of
    // 2.54 mm.
    const Case cases[] = {
        {QString(), MarginUnit::Cm, 20},                                              // empty: all off, margin 20
        {QStringLiteral("1111"), MarginUnit::Cm, 20},                                 // short
        {QString(34, QLatin1Char('0')) + QStringLiteral("2x5 "), MarginUnit::Cm, 20}, // "2" is not "1"; "x5" no number
        {QString(34, QLatin1Char('0')) + QStringLiteral("1 5 "), MarginUnit::Inch, 5},
        {QString(34, QLatin1Char('0')) + QStringLiteral("0-10"), MarginUnit::Cm, 0},
        {QString(34, QLatin1Char('0')) + QStringLiteral("0999"), MarginUnit::Cm, 102},
        {QString(34, QLatin1Char('0')) + QStringLiteral("1999"), MarginUnit::Inch, 101.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        const PrintOptionSet options = ReadPrintOptions(c.Text);
        EXPECT_EQ(options.Unit, c.Unit);
        EXPECT_DOUBLE_EQ(options.MarginMm, c.Margin);
        // Whatever was read, the rebuilt text always has the full option length.
        EXPECT_EQ(BuildPrintOptions(options).size(), PrintOptionsLength);
    }
    PrintOptionSet inch;
    inch.Unit = MarginUnit::Inch;
    inch.MarginMm = 101.6;
    // 101.6 mm is written back as "102", so the margin field holds whole millimetres under the
    // inch unit as well.
    EXPECT_EQ(BuildPrintOptions(inch).mid(34, 4), QStringLiteral("1102"));
}

TEST(PrintOptionsMargin, PositionsAndDisplayPerUnit)
{
    // Positions count millimetres in cm and tenths of an inch in inch. 35 mm is 13.78 tenths,
    // rounded to 14; 20 mm is 7.87, rounded to 8; 500 mm is clamped to the maximum of 40. Going
    // back, position 8 gives 8 × 2.54 = 20.32 mm. The display shows centimetres or inches to one
    // decimal, so 20 mm is 0.79 in, shown as 0.8.
    EXPECT_EQ(MarginMaximum(MarginUnit::Cm), 102);
    EXPECT_EQ(MarginMaximum(MarginUnit::Inch), 40);
    EXPECT_EQ(MarginPosition(35, MarginUnit::Cm), 35);
    EXPECT_EQ(MarginPosition(35, MarginUnit::Inch), 14);
    EXPECT_EQ(MarginPosition(20, MarginUnit::Inch), 8);
    EXPECT_EQ(MarginPosition(500, MarginUnit::Inch), 40);
    EXPECT_DOUBLE_EQ(MarginFromPosition(8, MarginUnit::Inch), 20.32);
    EXPECT_DOUBLE_EQ(MarginFromPosition(35, MarginUnit::Cm), 35);
    EXPECT_EQ(MarginDisplay(35, MarginUnit::Cm), QStringLiteral("3.5"));
    EXPECT_EQ(MarginDisplay(25.4, MarginUnit::Inch), QStringLiteral("1.0"));
    EXPECT_EQ(MarginDisplay(20, MarginUnit::Inch), QStringLiteral("0.8"));
}

// ---------------------------------------------------------------------------
// The value display

TEST(AnalysisDisplay, CellColoursFollowClassesAndScores)
{
    // ValueCell takes a value and its class: class 0 is green, ±1 olive and 3 red, and a value of
    // 0 shows no text. QualityCell colours by thresholds at 60 and 80 and shows a negative quality
    // as 0.0.
    const QColor green(53, 210, 45), olive(128, 128, 0), red(255, 0, 0), blue(0, 0, 255);
    EXPECT_EQ(ValueCell(50, 0), (CellView{QStringLiteral("50.0"), green}));
    EXPECT_EQ(ValueCell(60, 1), (CellView{QStringLiteral("60.0"), olive}));
    EXPECT_EQ(ValueCell(30, -1).Colour, olive);
    EXPECT_EQ(ValueCell(90, 3).Colour, red);
    EXPECT_EQ(ValueCell(0, 0).Text, QString());
    EXPECT_EQ(QualityCell(59.9).Colour, red);
    EXPECT_EQ(QualityCell(60).Colour, olive);
    EXPECT_EQ(QualityCell(80).Colour, green);
    EXPECT_EQ(QualityCell(-4).Text, QStringLiteral("0.0"));
    // An index of 9.96 shows as "[10.0]" in blue, like 10.0 itself.
    EXPECT_EQ(IndexCell(10.0), (CellView{QStringLiteral("[10.0]"), blue}));
    EXPECT_EQ(IndexCell(9.96), (CellView{QStringLiteral("[10.0]"), blue}));
    EXPECT_EQ(IndexCell(8.0), (CellView{QStringLiteral("8.0"), green}));
    // The colour is taken from the unrounded value, so 7.96 is olive although its text rounds to
    // 8.0.
    EXPECT_EQ(IndexCell(7.96).Colour, olive) << "shown as \"8.0\", yet below 8.0 (the pie's band too)";
    EXPECT_EQ(IndexCell((7.9 + 8.1) / 2).Colour, green) << "a mean that is 8.0 in decimal";
    EXPECT_EQ(IndexCell(7.0).Colour, olive);
    EXPECT_EQ(IndexCell(6.9).Colour, red);
}

TEST(AnalysisDisplay, GaugeRowsAndTheirColours)
{
    EXPECT_EQ(GaugeColour(0), QColor(0, 128, 0));
    for (int c : {1, -1, 2, -2})
        EXPECT_EQ(GaugeColour(c), QColor(251, 214, 4)) << c;
    EXPECT_EQ(GaugeColour(3), QColor(255, 0, 0));
    EXPECT_EQ(GaugeColour(-3), QColor(255, 0, 0));

    // Points 1 to 6 at 80 and the rest at 50 give uneven averages, so the ratios are not all 1.
    AnalysedMeasurement m;
    m.RawValues.fill(50);
    for (int k = 1; k <= 6; ++k)
        m.RawValues[k] = 80; // the left hand high
    const AnalysisResult r = Analyse(m, Coefficients(1.0));
    // Passing false selects the woman's ranges. Row 0 is body energy, rows 1 to 4 show ratios, and
    // row 4 is the high/low group row with a maximum of 40.
    const QList<GaugeRowView> rows = GaugeRows(r, false);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0].Parts, int(std::nearbyint(r.BodyEnergy)));
    EXPECT_EQ(rows[0].Range, QStringLiteral("(28 - 61)"));
    EXPECT_EQ(rows[1].RatioText, QString::asprintf("Up%6.1f / Down%6.1f =", r.UpAverage, r.DownAverage));
    // Ratio gauges fill ten parts per unit of ratio, so a ratio of 1.23 fills 12 parts.
    EXPECT_EQ(rows[1].Parts, int(std::nearbyint(r.UpAverage / r.DownAverage * 10)));
    EXPECT_EQ(rows[2].Ratio, QString::asprintf("%5.2f", r.LeftAverage / r.RightAverage));
    EXPECT_EQ(rows[4].Maximum, 40);
    EXPECT_EQ(rows[4].RatioText, QString::asprintf("Hi%6.1f / Low%6.1f =", r.HighGroup, r.LowGroup));
    EXPECT_EQ(rows[4].Colour, GaugeColour(r.NervousClass));
    EXPECT_EQ(rows[4].Statement, r.NervousStatement);
    // A gauge never runs past its end.
    AnalysisResult huge = r;
    // Body energy 400 would need 400 parts, and a zero LowGroup leaves the high/low ratio
    // unbounded. Each is cut at its row's maximum, 150 and 40.
    huge.BodyEnergy = 400;
    huge.LowGroup = 0;
    EXPECT_EQ(GaugeRows(huge, true)[0].Parts, 150);
    EXPECT_EQ(GaugeRows(huge, true)[4].Parts, 40);
}

TEST(AnalysisDisplay, IndexTableFollowsTheDisplaySlots)
{
    AnalysisResult r;
    // Point k scores k/10, so point 6 scores 0.6.
    for (int k = 1; k <= PointCount; ++k)
        r.PointScore[k] = k / 10.0;
    r.MeridiansIndex = 1.25; // the mean of the 24 scores, as the analysis gives it
    // Twelve meridian rows plus an Average row. Each row holds the left score, the right score and
    // their mean, and the Average row's mean is MeridiansIndex.
    const QList<IndexRow> rows = IndexTableRows(r);
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows[1].Label, QStringLiteral("LI")); // slot 2: points 6 and 12
    EXPECT_DOUBLE_EQ(rows[1].Scores[0], 0.6);
    EXPECT_DOUBLE_EQ(rows[1].Scores[1], 1.2);
    EXPECT_DOUBLE_EQ(rows[1].Scores[2], 0.9);
    EXPECT_DOUBLE_EQ(rows[12].Scores[2], 1.25);
    EXPECT_EQ(rows[12].Label, QStringLiteral("Average"));
}

TEST(AnalysisDisplay, ChartDispatch)
{
    struct Case {
        int Group;
        int View;
        DiagramKind Kind;
    };
    // Groups and views out of range are expected to fall back. Group 0 gives the same diagram as
    // group 1 for view 2, and view 9 of group 1 and group 7 both give the balance diagram.
    const Case cases[] = {
        {1, 1, DiagramKind::Balance}, {1, 2, DiagramKind::Eci},     {1, 3, DiagramKind::Nervous},
        {2, 1, DiagramKind::Bars},    {2, 2, DiagramKind::Slopes},  {2, 3, DiagramKind::Ryodoraku},
        {3, 2, DiagramKind::YinYang}, {4, 1, DiagramKind::QiBlood}, {5, 3, DiagramKind::Elements},
        {0, 2, DiagramKind::Eci},     {1, 9, DiagramKind::Balance}, {7, 1, DiagramKind::Balance},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartDiagram(c.Group, c.View), c.Kind) << c.Group << "/" << c.View;
    EXPECT_EQ(ChartStatusText(1, 2), QStringLiteral("E.C.I. Pie Diagram"));
    EXPECT_EQ(ChartStatusText(1, 3), QStringLiteral("Autonomic Nervous System Analysis"));
    EXPECT_EQ(ChartViewHints(2)[0], QStringLiteral("Meridian Excess-Deficiency Analysis \u2013 Bar Diagram"));
    EXPECT_TRUE(ChartViewCaptions(3).isEmpty());
}

TEST(AnalysisDisplay, NotesGoToTheShownMeasurement)
{
    // In every case listed, the returned key is the first argument. The flag is set when that key
    // is 0 or equals the second argument.
    EXPECT_EQ(NotesTargetsOf(0, 0), (NotesTargets{true, 0}));
    EXPECT_EQ(NotesTargetsOf(0, 7), (NotesTargets{true, 0}));
    EXPECT_EQ(NotesTargetsOf(7, 7), (NotesTargets{true, 7}));
    EXPECT_EQ(NotesTargetsOf(5, 7), (NotesTargets{false, 5}));
    EXPECT_EQ(NotesTargetsOf(5, 0), (NotesTargets{false, 5}));
}

TEST(AnalysisDisplay, AgesNeedABirthDate)
{
    // An age in years of 365 days, to one decimal, so 30.5 × 365 days after the birth date reads
    // 30.5. A birth date of 0, or a day count as small as 4000, gives no age.
    EXPECT_EQ(AgeText(40000 + 365 * 30.5, 40000), QStringLiteral("30.5"));
    EXPECT_EQ(AgeText(45000, 0), QString());
    EXPECT_EQ(AgeText(45000, 4000), QString());
    const AnalysisResult r;
    // Figure 0 is hidden; 1 and 2 choose which index caption is shown.
    EXPECT_FALSE(IntegratedFigure(0, r).Visible);
    EXPECT_EQ(IntegratedFigure(1, r).Caption, QStringLiteral("Integrated Index"));
    EXPECT_EQ(IntegratedFigure(2, r).Caption, QStringLiteral("Meridians Index"));
}

// ---------------------------------------------------------------------------
// The reference texts of a finding

class FindingDetailTest : public testing::Test {
protected:
    // Each text names its column and code, e.g. MH2-13, so a composed list shows which texts were
    // picked; index 0 of each array is left unset.
    static ReferenceTexts Texts(int code)
    {
        ReferenceTexts t;
        for (int i = 1; i <= 3; ++i)
            t.MA[i] = QStringLiteral("MA%1-%2").arg(i).arg(code);
        for (int i = 1; i <= 5; ++i) {
            t.MH[i] = QStringLiteral("MH%1-%2").arg(i).arg(code);
            t.ML[i] = QStringLiteral("ML%1-%2").arg(i).arg(code);
        }
        return t;
    }
    static AnalysisResult WithPoints(int left, int right)
    {
        AnalysisResult r;
        // Classes are stored by point number; Lung's left and right points are 1 and 7.
        r.PointClass[1] = left; // Lung: points 1 and 7
        r.PointClass[7] = right;
        return r;
    }
};

TEST_F(FindingDetailTest, OverallFindingsByClass)
{
    AnalysisResult r;
    // Codes 13, 14 and 17 read EnergyClass, UpDownClass and NervousClass. Class 0 adds MA2, a
    // negative class ML1 and a positive class MH1, each after MA1 and a blank line.
    const auto primary = [&](int code) {
        return ComposeFinding(FindingListKind::Analysis, code, r, Texts(code)).Primary;
    };
    r.EnergyClass = 0;
    EXPECT_EQ(primary(13), QStringList({"MA1-13", "", "MA2-13"}));
    r.EnergyClass = -2;
    EXPECT_EQ(primary(13), QStringList({"MA1-13", "", "ML1-13"}));
    r.EnergyClass = -3;
    // Only at body-energy class -3 is the low-energy warning appended, after another blank line.
    EXPECT_EQ(primary(13), QStringList({"MA1-13", "", "ML1-13", "", LowEnergyWarning}));
    r.UpDownClass = -3; // the warning belongs to body energy only
    EXPECT_EQ(primary(14), QStringList({"MA1-14", "", "ML1-14"}));
    r.NervousClass = 2;
    EXPECT_EQ(primary(17), QStringList({"MA1-17", "", "MH1-17"}));
    EXPECT_TRUE(ComposeFinding(FindingListKind::Analysis, 17, r, Texts(17)).Secondary.isEmpty());
}

TEST_F(FindingDetailTest, MeridianEntriesInEachList)
{
    const QString lung = QStringLiteral("[Lung Meridian Atypical]");
    // Every analysis list for Lung starts with its label and the MA2 and MA1 texts, each followed
    // by a blank line.
    const QStringList head{lung, "", "MA2-1", "", "MA1-1", ""};
    struct Case {
        int Left;
        int Right;
        QStringList Analysis;
        QStringList Ryodoraku;
        QStringList Dietary;
        QStringList ProtocolTab;
    };
    // When both points are high, every list picks MH texts; when both are low, ML texts. Ryodoraku
    // uses column 5, dietary column 4, and the protocol tab columns 3 and 2. A high point with a
    // low one (2, -1) picks neither, which leaves the heading, the MA3 dietary text and empty
    // lists.
    const Case cases[] = {
        {2, 1, head + QStringList{"MH1-1"}, {"MH5-1"}, {"MA3-1", "", "MH4-1"}, {"MH3-1", "", "MH2-1"}},
        {-1, -3, head + QStringList{"ML1-1"}, {"ML5-1"}, {"MA3-1", "", "ML4-1"}, {"ML3-1", "", "ML2-1"}},
        {2, -1, head, {}, {"MA3-1", ""}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Left * 10 + c.Right);
        const AnalysisResult r = WithPoints(c.Left, c.Right);
        const FindingDetail analysis = ComposeFinding(FindingListKind::Analysis, 1, r, Texts(1));
        EXPECT_EQ(analysis.Primary, c.Analysis);
        EXPECT_EQ(analysis.Secondary, c.Ryodoraku);
        EXPECT_EQ(ComposeFinding(FindingListKind::Dietary, 1, r, Texts(1)).Primary, c.Dietary);
        EXPECT_EQ(ComposeFinding(FindingListKind::ProtocolTab, 1, r, Texts(1)).Primary, c.ProtocolTab);
    }
    // Without reference texts the list holds only the NoReferenceText notice.
    const FindingDetail missing = ComposeFinding(FindingListKind::Dietary, 1, WithPoints(2, 2), std::nullopt);
    EXPECT_EQ(missing.Primary, QStringList{NoReferenceText});
}

// ---------------------------------------------------------------------------
// Records the window reads

class AnalysisRecordsTest : public AnalysisDataTest {};

TEST_F(AnalysisRecordsTest, ReferenceTextsAreDecipheredAndAMissingRowIsNoError)
{
    // The fixture stored the texts enciphered, and the reader is expected to return the plain
    // RefText values.
    ASSERT_TRUE(OpenDatabase(DbRole::Reference, folder_.File(QStringLiteral("qernE.mdb")), Layout::Reference).Ok);
    const ReferenceLookup found = ReadReferenceTexts(5);
    ASSERT_TRUE(found.Texts.has_value());
    EXPECT_EQ(found.Texts->MA[3], QStringLiteral("DtMA3-5"));
    EXPECT_EQ(found.Texts->ML[5], QStringLiteral("DtML5-5"));
    // A code with no row gives no texts and an empty error, so a missing row can be told apart
    // from a failed read.
    const ReferenceLookup missing = ReadReferenceTexts(99);
    EXPECT_FALSE(missing.Texts.has_value());
    EXPECT_TRUE(missing.Error.isEmpty());

    // The whole row, as qern-cli shows it: every column but the key.
    const ReferenceRow row = ReadReferenceRow(5);
    ASSERT_TRUE(row.Columns.has_value());
    // The row holds every column of the table definition except MKEY. DtEA1 comes first, and the
    // last column is flagged as a picture.
    ASSERT_EQ(row.Columns->size(), ZemtdbTable().Columns.size() - 1);
    EXPECT_EQ(row.Columns->first().Name, QStringLiteral("DtEA1"));
    const auto ml5 = std::find_if(row.Columns->begin(), row.Columns->end(),
                                  [](const ReferenceColumn& c) { return c.Name == QLatin1String("DtML5"); });
    ASSERT_NE(ml5, row.Columns->end());
    EXPECT_EQ(ml5->Text, QStringLiteral("DtML5-5")) << "deciphered";
    EXPECT_TRUE(row.Columns->last().IsPicture);
    EXPECT_FALSE(ReadReferenceRow(99).Columns.has_value());
    // With the database closed, the same lookup reports an error instead of a missing row.
    CloseDatabase(DbRole::Reference);
    EXPECT_FALSE(ReadReferenceTexts(5).Error.isEmpty());
}

TEST_F(AnalysisRecordsTest, ProtocolSetsComeInIndexOrderWithTheirRecords)
{
    const auto protocol = [](const char* no, const char* name, const QStringList& conditions) {
        SeedProtocol p;
        p.No = QLatin1String(no);
        p.Name = QLatin1String(name);
        p.Conditions = conditions;
        return p;
    };
    // Inserted in the order B7, a1, C. The expected order a1, B7, C is neither insertion order nor
    // plain character order, in which "B" sorts before "a".
    const SeedProtocol b = protocol("B7", "second", {Condition(1, 1), Condition(2, 2)});
    const SeedProtocol a = protocol("a1", "first", {Condition(3, 1)});
    const SeedProtocol empty = protocol("C", "no records", {});
    const qint64 bKey = SeedUserProtocol(b);
    const qint64 aKey = SeedUserProtocol(a);
    SeedUserProtocol(empty);
    // Another protocol's records share no number.
    Insert(Database(DbRole::Main), QStringLiteral("ZePrDt"), {QStringLiteral("ProNo"), QStringLiteral("ProCond")},
           {QStringLiteral("ZZ"), Condition(4, 1)});
    const ProtocolSet set = LoadProtocolSet(ProtocolSource::User);
    ASSERT_TRUE(set.Error.isEmpty());
    ASSERT_EQ(set.Protocols.size(), 3);
    EXPECT_EQ(set.Protocols[0].Name, QStringLiteral("first"));
    EXPECT_EQ(set.Protocols[0].Key, aKey);
    EXPECT_EQ(set.Protocols[1].Key, bKey);
    ASSERT_EQ(set.Protocols[1].Records.size(), 2);
    EXPECT_EQ(set.Protocols[1].Records[1].ProCond, Condition(2, 2));
    // A protocol without ZePrDt rows still appears, with an empty record list.
    EXPECT_TRUE(set.Protocols[2].Records.isEmpty());

    // The reference set is the protocol database's alone, with its therapy texts.
    SeedProtocol supplied = protocol("R1", "supplied", {Condition(5, 1)});
    supplied.Data = QStringLiteral("about it");
    supplied.Hel[4] = QStringLiteral("massage");
    // Seeded before the read-only connections open, because they cannot write.
    SeedReferenceProtocol(supplied);
    OpenReadOnlyDatabases();
    const ProtocolSet reference = LoadProtocolSet(ProtocolSource::Reference);
    ASSERT_EQ(reference.Protocols.size(), 1);
    EXPECT_EQ(reference.Protocols[0].Name, QStringLiteral("supplied"));
    ASSERT_EQ(reference.Protocols[0].Records.size(), 1);
    const ReferenceProtocolLookup texts = ReadReferenceProtocol(reference.Protocols[0].Key);
    ASSERT_TRUE(texts.Found.has_value());
    EXPECT_EQ(texts.Found->Data, QStringLiteral("about it"));
    EXPECT_EQ(texts.Found->Hel5, QStringLiteral("massage"));
    // Both first rows have key 1: each lookup must read its own database.
    ASSERT_EQ(reference.Protocols[0].Key, bKey);
    const UserProtocolLookup user = ReadUserProtocol(bKey);
    ASSERT_TRUE(user.Found.has_value());
    EXPECT_TRUE(user.Found->Data.isEmpty());
}

TEST_F(AnalysisRecordsTest, HistoryRowsAndTheirMemo)
{
    // Point 12 at -1 makes this measurement incomplete.
    Measurement incomplete = Uniform(50, Day(2024, 2, 1));
    incomplete.Raw[12] = -1;
    const qint64 first = Store(Uniform(50, Day(2024, 1, 1)));
    Store(incomplete);
    // Stored with a lower-case number and a trailing space. The query " P-1" still finds all three
    // rows, so numbers match regardless of case and surrounding spaces.
    Store(Uniform(50, Day(2024, 3, 1)), QStringLiteral("p-1 ")); // the same patient, as typed
    const HistoryRows rows = MeasurementHistory(QStringLiteral(" P-1"));
    ASSERT_EQ(rows.Rows.size(), 3);
    // Rows come newest first: March, then the incomplete February measurement, then January.
    EXPECT_EQ(rows.Rows[0].Date, Day(2024, 3, 1));
    EXPECT_FALSE(rows.Rows[1].Complete);
    EXPECT_TRUE(rows.Rows[2].Complete);
    // An incomplete row's number gets an asterisk in front.
    EXPECT_EQ(HistoryNumber(2, false), QStringLiteral("*2"));
    EXPECT_EQ(HistoryNumber(10, true), QStringLiteral("10"));

    // The memo is written with a CR LF break and read back as separate lines.
    ASSERT_TRUE(WriteMeasurementMemo(first, QStringLiteral("a\r\nb")).Ok);
    const StoredMeasurement read = ReadMeasurement(first);
    ASSERT_TRUE(read.Found.has_value());
    EXPECT_EQ(read.Found->Memo, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    // A key with no row fails to write and is not found when read.
    EXPECT_FALSE(WriteMeasurementMemo(9999, QStringLiteral("x")).Ok);
    EXPECT_FALSE(ReadMeasurement(9999).Found.has_value());
}

} // namespace
