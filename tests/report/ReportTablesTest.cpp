/*
 * Checks the layout of the printed report's values table and summary block by printing through the
 * fixture and inspecting the resulting ReportTrace of drawn texts and blocks. Each test builds a
 * selection with With(Cleared(), ...), prints it, finds texts by their exact string and compares
 * their positions with a grid. That grid comes from the trace's line height, a table origin at 28
 * mm and twelve columns sharing 160 mm. Some tests first change the fixture's analysed_, patient_
 * or result_ state, calling Analyse() where the result must be recomputed from changed inputs.
 * Positions are compared exactly, so the expected values use the same floor rounding as the
 * printed ones.
 */
#include "ReportFixture.h"

using namespace qern;

namespace {

// Fixture adding the two report selections these tests print and a helper that returns every match
// of a text.
class ReportTables : public test::ReportFixture {
protected:
    // Values table in colour, with or without its compensated rows.
    static QString Table(bool compensated)
    {
        // The two variants differ only by the entry 41, so comparing their prints isolates what
        // that entry adds.
        return compensated ? With(Cleared(), {2, 31, 41}) : With(Cleared(), {2, 31});
    }
    // Summary selection, printed by the tests of the body energy block.
    static QString Summary() { return With(Cleared(), {4, 31}); }

    // Unlike Find, which yields one text, this returns every text equal to text in the order the
    // trace holds them, so callers can index [0] and [1]. An empty list means no match.
    static QList<TracedText> All(const ReportTrace& trace, const QString& text)
    {
        QList<TracedText> found;
        for (const TracedText& t : trace.Texts)
            if (t.Text == text)
                found.append(t);
        return found;
    }
};

// Colours shared by the potential test and the class colour test.
const QColor Green(0, 128, 0);
const QColor Amber(251, 214, 4);

TEST_F(ReportTables, ValuesTableWithCompensatedRows)
{
    const ReportTrace trace = Print(Table(true));
    const double h = trace.LineHeight;
    const TracedText* potential = Find(trace, QStringLiteral("Measuring potential:"));
    ASSERT_NE(potential, nullptr);
    // y1 is one line below the "Measuring potential:" label and is the top of the table's heading
    // band. Every row below is an offset of y1.
    const double y1 = potential->Y + h;
    // Column width is floored, for example a 160 mm span of 1890 units would give w = floor(157.5)
    // = 157.
    const double w = std::floor(Mm(160) / 12);

    // Codes in display order, one per column, centred, blue, in the heading band.
    const QStringList codes{"LU", "LI", "PC", "TE", "HT", "SI", "SP", "ST", "LR", "GB", "KI", "BL"};
    for (int s = 0; s < 12; ++s) {
        const TracedText* code = Find(trace, codes[s]);
        ASSERT_NE(code, nullptr) << codes[s].toStdString();
        EXPECT_EQ(code->Colour, QColor(Qt::blue));
        // Codes sit half a line, floored, below the top of the band.
        EXPECT_EQ(code->Y, y1 + std::floor(h / 2));
        // Centring adds half the leftover column width, floored: with w = 157 and a code 40 wide,
        // the offset is floor(58.5) = 58.
        EXPECT_EQ(code->X, Mm(28) + s * w + std::floor((w - code->Width) / 2)) << codes[s].toStdString();
    }

    // Slot 2 (LI): left point 6 raw 58, right point 12 raw 55.
    const double x2 = Mm(28) + w;
    // Collects the texts exactly on row y1 + row whose X lies in the second column, [x2, x2 + w).
    // The rows tested are 2h and 5h for the original values and 3h and 6h for the compensated
    // ones.
    const auto at = [&](double row) {
        QList<TracedText> cells;
        for (const TracedText& t : trace.Texts)
            if (t.Y == y1 + row && t.X >= x2 && t.X < x2 + w)
                cells.append(t);
        return cells;
    };
    ASSERT_EQ(at(2 * h).size(), 1);
    // The raw value keeps the leading blank of its %5.1f format.
    EXPECT_EQ(at(2 * h)[0].Text, QStringLiteral(" 58.0"));
    EXPECT_EQ(at(2 * h)[0].Colour, QColor(Qt::black));
    ASSERT_EQ(at(3 * h).size(), 1);
    EXPECT_EQ(at(3 * h)[0].Text,
              QLatin1Char('[') + QString::asprintf("%5.1f", result_.Values[6]).trimmed() + QLatin1Char(']'));
    // Guards against the bracketed row passing just by repeating the raw value.
    EXPECT_NE(result_.Values[6], 58);
    EXPECT_EQ(at(3 * h)[0].Colour, QColor(128, 0, 0));
    ASSERT_EQ(at(5 * h).size(), 1);
    EXPECT_EQ(at(5 * h)[0].Text, QStringLiteral(" 55.0"));
    ASSERT_EQ(at(6 * h).size(), 1);
    EXPECT_EQ(at(6 * h)[0].Text,
              QLatin1Char('[') + QString::asprintf("%5.1f", result_.Values[12]).trimmed() + QLatin1Char(']'));

    // Each row label appears once per side, so there are exactly two of each.
    const QList<TracedText> org = All(trace, QStringLiteral("org."));
    const QList<TracedText> cmp = All(trace, QStringLiteral("cmp."));
    ASSERT_EQ(org.size(), 2);
    ASSERT_EQ(cmp.size(), 2);
    // The row labels sit just right of the twelfth column.
    EXPECT_EQ(org[0].X, Mm(28) + 12 * w);
    EXPECT_EQ(org[0].Y, y1 + 2 * h);
    EXPECT_EQ(org[1].Y, y1 + 5 * h);
    EXPECT_EQ(cmp[1].Y, y1 + 6 * h);
    EXPECT_EQ(cmp[0].Colour, QColor(Qt::red));
    // Side labels are centred between their org. and cmp. rows, half a line (floored) below the
    // org. row.
    EXPECT_EQ(Find(trace, QStringLiteral("Left"))->Y, y1 + 2 * h + std::floor(h / 2));
    EXPECT_EQ(Find(trace, QStringLiteral("Right"))->Y, y1 + 5 * h + std::floor(h / 2));
    EXPECT_EQ(Find(trace, QStringLiteral("Unit: uA"))->X, Mm(173));
    // The table block ends 3 mm below its sixth row.
    EXPECT_EQ(Block(trace, QStringLiteral("Data of Meridian Measurement"))->Bottom, y1 + Mm(3) + 6 * h);
}

TEST_F(ReportTables, ClearingCompensatedValueDropsItsRowsAndTwoLines)
{
    const ReportTrace with = Print(Table(true));
    const ReportTrace without = Print(Table(false));
    const TracedBlock* a = Block(with, QStringLiteral("Data of Meridian Measurement"));
    const TracedBlock* b = Block(without, QStringLiteral("Data of Meridian Measurement"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Top, b->Top);
    // Dropping the compensated rows keeps the block's top and shortens it by exactly two lines.
    EXPECT_DOUBLE_EQ((a->Bottom - a->Top) - (b->Bottom - b->Top), 2 * with.LineHeight);

    const double h = without.LineHeight;
    const double y1 = Find(without, QStringLiteral("Measuring potential:"))->Y + h;
    // With no compensated rows, no text anywhere in the report starts with a bracket.
    EXPECT_TRUE(All(without, QStringLiteral("cmp.")).isEmpty());
    for (const TracedText& t : without.Texts)
        EXPECT_FALSE(t.Text.startsWith(QLatin1Char('['))) << t.Text.toStdString();
    // The right org. row moves up from 5h to 4h, and each side label now sits on its own row with
    // no half-line offset.
    EXPECT_EQ(All(without, QStringLiteral("org."))[1].Y, y1 + 4 * h);
    EXPECT_EQ(Find(without, QStringLiteral("Left"))->Y, y1 + 2 * h);
    EXPECT_EQ(Find(without, QStringLiteral("Right"))->Y, y1 + 4 * h);
}

TEST_F(ReportTables, PotentialTextAndColour)
{
    struct Case {
        bool High;
        const char* Text;
        QColor Colour;
    };
    // One print per potential mode. The potential text shares the label's baseline and starts
    // after the label's right end.
    for (const Case& c : {Case{false, "Normal potential (normal method)", Green},
                          Case{true, "High potential (extended method)", QColor(Qt::red)}}) {
        analysed_.HighPotential = c.High;
        const ReportTrace trace = Print(Table(false));
        const TracedText* label = Find(trace, QStringLiteral("Measuring potential:"));
        const TracedText* text = Find(trace, QLatin1String(c.Text));
        ASSERT_NE(text, nullptr) << c.Text;
        EXPECT_EQ(text->Colour, c.Colour);
        EXPECT_EQ(text->Y, label->Y);
        EXPECT_GT(text->X, label->X + label->Width);
    }
}

TEST_F(ReportTables, UnmeasuredPointPrintsZeroInBothRows)
{
    // Zeroes one raw value and recomputes result_ so that both printed rows come from it.
    analysed_.RawValues[1] = 0;
    Analyse();
    const ReportTrace trace = Print(Table(true));
    const double y1 = Find(trace, QStringLiteral("Measuring potential:"))->Y + trace.LineHeight;
    const auto inFirstColumn = [&](const QString& text, double row) {
        for (const TracedText& t : trace.Texts)
            if (t.Text == text && t.Y == y1 + row && t.X < Mm(28) + std::floor(Mm(160) / 12))
                return true;
        return false;
    };
    EXPECT_TRUE(inFirstColumn(QStringLiteral("  0.0"), 2 * trace.LineHeight));
    // The bracketed form trims the "  0.0" of the format to "0.0".
    EXPECT_TRUE(inFirstColumn(QStringLiteral("[0.0]"), 3 * trace.LineHeight));
}

TEST_F(ReportTables, SummaryLinesOfAMalePatient)
{
    const ReportTrace trace = Print(Summary());
    const double h = trace.LineHeight;
    const TracedBlock* block = Block(trace, QStringLiteral("Body Energy and Mental State"));
    ASSERT_NE(block, nullptr);

    const TracedText* eciLabel = Find(trace, QStringLiteral("E.C.I.:"));
    ASSERT_NE(eciLabel, nullptr);
    // The E.C.I. line is the first line of the block, one line below its top.
    EXPECT_EQ(eciLabel->Y, block->Top + h);
    // Found by its %5.1f text, the value is printed at 108 mm in bold 12-point Times New Roman, in
    // orange.
    const TracedText* eci = Find(trace, QString::asprintf("%5.1f", result_.IntegratedIndex));
    ASSERT_NE(eci, nullptr);
    EXPECT_EQ(eci->X, Mm(108));
    EXPECT_EQ(eci->Y, eciLabel->Y);
    EXPECT_EQ(eci->Colour, QColor(233, 122, 22));
    EXPECT_EQ(eci->Family, QStringLiteral("Times New Roman"));
    EXPECT_TRUE(eci->Bold);
    EXPECT_EQ(eci->Points, 12);

    // Each index line, then its statement one line lower; labels end at 50 mm.
    const char* labels[] = {"E.C.I.:",
                            "Body Energy:",
                            "Ratio of mental state:",
                            "musculoskeletal systems:",
                            "Metabolism function:",
                            "Function of autonomic nerve:"};
    // Five statements for labels 1 to 5, because E.C.I. has none. The loop therefore reads
    // statements[i - 1].
    const QString statements[] = {result_.EnergyStatement, result_.MentalStatement, result_.SkeletalStatement,
                                  result_.MetabolismStatement, result_.NervousStatement};
    for (int i = 0; i < 6; ++i) {
        const TracedText* label = Find(trace, QLatin1String(labels[i]));
        ASSERT_NE(label, nullptr) << labels[i];
        EXPECT_NEAR(label->X + label->Width, Mm(50), 0.01) << labels[i];
        // E.C.I. is at offset 0 and label i at (2i - 1) lines: Body Energy at h, Ratio at 3h, and
        // so on to the autonomic nerve at 9h. Its statement at 10h leaves the block bottom at 11h.
        EXPECT_EQ(label->Y, eciLabel->Y + (i == 0 ? 0 : (2 * i - 1) * h)) << labels[i];
        EXPECT_EQ(label->Family, ReportFontFamily());
        EXPECT_FALSE(label->Bold);
        if (i > 0) {
            const TracedText* statement = Find(trace, statements[i - 1]);
            ASSERT_NE(statement, nullptr) << labels[i];
            EXPECT_EQ(statement->X, Mm(30));
            EXPECT_EQ(statement->Y, label->Y + h);
        }
    }
    // The Up/Down line is one text, found by its prefix and rebuilt from the averages in %6.1f.
    const TracedText* upDown = FindStarting(trace, QStringLiteral("Up"));
    ASSERT_NE(upDown, nullptr);
    EXPECT_EQ(upDown->Text, QStringLiteral("Up") + QString::asprintf("%6.1f", result_.UpAverage) +
                                QStringLiteral(" / Down") + QString::asprintf("%6.1f", result_.DownAverage) +
                                QStringLiteral(" ="));
    EXPECT_EQ(upDown->X, Mm(63));
    EXPECT_EQ(upDown->Colour, QColor(Qt::blue));
    // The ratio printed at 108 mm is Up over Down in %5.2f.
    const TracedText* ratio = Find(trace, QString::asprintf("%5.2f", result_.UpAverage / result_.DownAverage));
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(ratio->X, Mm(108));
    // These are the reference ranges the male patient's summary is expected to show, each in blue
    // at 120 mm.
    for (const char* range : {"(30 - 64)", "(0.88-1.19)", "(0.88-1.14)", "(0.82-1.24)", "(1.0-1.5)"}) {
        const TracedText* t = Find(trace, QLatin1String(range));
        ASSERT_NE(t, nullptr) << range;
        EXPECT_EQ(t->X, Mm(120));
        EXPECT_EQ(t->Colour, QColor(Qt::blue));
    }
    EXPECT_EQ(block->Bottom, eciLabel->Y + 11 * h);
}

TEST_F(ReportTables, FemaleRangesInTheSummary)
{
    // Both the analysed input and the patient are made female, and the result is recomputed before
    // printing.
    analysed_.Male = false;
    patient_.Male = false;
    Analyse();
    const ReportTrace trace = Print(Summary());
    // The female ranges replace the male ones rather than appearing beside them.
    EXPECT_NE(Find(trace, QStringLiteral("(28 - 61)")), nullptr);
    EXPECT_NE(Find(trace, QStringLiteral("(0.78-1.09)")), nullptr);
    EXPECT_EQ(Find(trace, QStringLiteral("(30 - 64)")), nullptr);
    EXPECT_EQ(Find(trace, QStringLiteral("(0.88-1.19)")), nullptr);
}

TEST_F(ReportTables, SummaryValueColourFollowsTheClass)
{
    // Class 0 is green, ±1 and ±2 amber, ±3 red. The sign never changes the colour.
    const std::pair<int, QColor> cases[] = {{0, Green},  {1, Amber},           {-1, Amber},          {2, Amber},
                                            {-2, Amber}, {3, QColor(Qt::red)}, {-3, QColor(Qt::red)}};
    for (const auto& [cls, colour] : cases) {
        // Only result_ changes, with no Analyse, so the colour is decided at print time from the
        // class.
        result_.EnergyClass = cls;
        const ReportTrace trace = Print(Summary());
        const TracedText* energy = Find(trace, QString::asprintf("%5.1f", result_.BodyEnergy));
        ASSERT_NE(energy, nullptr);
        EXPECT_EQ(energy->Colour, colour) << cls;
    }
}

TEST_F(ReportTables, HighGroupZeroPrintsZeroButDividesOne)
{
    AnalysisResult computed = result_;
    computed.HighGroup = 0;
    computed.LowGroup = 50;
    // The displayed result is derived from a computed result whose high group is zero, and the
    // fixture's computedHighGroup_ is set to match.
    result_ = DisplayedResult(computed);
    computedHighGroup_ = 0;
    const ReportTrace trace = Print(Summary());
    // The printed line still shows the high group as 0.0.
    EXPECT_NE(Find(trace, QStringLiteral("Hi   0.0 / Low  50.0 =")), nullptr);
    // The ratio " 0.02" is 1 / 50, in %5.2f, rather than 0 / 50.
    const TracedText* ratio = Find(trace, QStringLiteral(" 0.02"));
    ASSERT_NE(ratio, nullptr);
    // The high/low ratio shares the line of the autonomic nerve label.
    EXPECT_EQ(ratio->Y, Find(trace, QStringLiteral("Function of autonomic nerve:"))->Y);
}

TEST_F(ReportTables, MonochromePrintsEveryTextInGreyNoLighterThan112)
{
    // Turns on high potential, whose text is red in colour output, so that a coloured text would
    // be printed if the greys were not applied.
    analysed_.HighPotential = true;
    // This selection lacks 31, which both Table and Summary include. It holds both the table and
    // the summary entries.
    const ReportTrace trace = Print(With(Cleared(), {2, 4, 39, 40, 41}));
    // These two asserts ensure the loop covers texts from both the table and the summary.
    ASSERT_NE(Find(trace, QStringLiteral("cmp.")), nullptr);
    ASSERT_NE(Find(trace, QStringLiteral("E.C.I.:")), nullptr);
    for (const TracedText& t : trace.Texts) {
        // A grey has equal channels, and 112 is the lightest grey allowed.
        EXPECT_EQ(t.Colour.red(), t.Colour.green()) << t.Text.toStdString();
        EXPECT_EQ(t.Colour.green(), t.Colour.blue()) << t.Text.toStdString();
        EXPECT_LE(t.Colour.red(), 112) << t.Text.toStdString();
    }
}

} // namespace
