/*
 * Checks the report's text sections: meridian and overall findings with their reference texts, the
 * low-energy warning, empty sections, notes, custom treatments, wrapping of long texts, section
 * page breaks, and missing data sources. The fixture replaces the reference and protocol sources
 * with lambdas over rows_ and protocolData_, zeroes every class, and lists the same codes in the
 * analysis, dietary and protocol lists. Because every reference field holds its own name, a test
 * can see which field was printed just by looking for that text in the trace. Two tests drive
 * WrapBuffer and ReportPrinter directly on a PDF device.
 */
#include "ReportFixture.h"

#include "report/ReportBlocks.h"
#include "report/WrapBuffer.h"

#include "shell/MeridianModel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <map>

using namespace qern;

namespace {

// Character positions in the options string, used as options[n - 1].
constexpr int Detailed = 1;
constexpr int Ryodoraku = 15;
constexpr int Herbs = 16;

const QString AnalysisHeading =
    QStringLiteral("Analysis of meridian energy  **For Medical Research and Reference Only**");
const QString NotesHeading = QStringLiteral("Symptom description and notes");

// Each reference field of a code holds its own name, e.g. "R2 MH5".
ReferenceTexts RowOf(int code)
{
    // MA is filled for indices 1..3 and MH and ML for 1..5.
    ReferenceTexts t;
    const QString r = QStringLiteral("R") + QString::number(code) + QLatin1Char(' ');
    for (int i = 1; i <= 3; ++i)
        t.MA[i] = r + QStringLiteral("MA") + QString::number(i);
    for (int i = 1; i <= 5; ++i) {
        t.MH[i] = r + QStringLiteral("MH") + QString::number(i);
        t.ML[i] = r + QStringLiteral("ML") + QString::number(i);
    }
    return t;
}

class ReportSections : public test::ReportFixture {
protected:
    // Every text section ticked and colour, the rest cleared.
    static QString Sections() { return With(Cleared(), {5, 6, 7, 11, 14, 31}); }

    ReportSections()
    {
        // Every code up to LastOverallCode gets a row; tests erase or edit rows to change what the
        // source returns.
        for (int code = 1; code <= LastOverallCode; ++code)
            rows_[code] = RowOf(code);
        // A code with no row returns nullopt, so the report prints no reference text for it.
        sources_.Reference = [this](int code) -> std::optional<ReferenceTexts> {
            const auto row = rows_.find(code);
            return row == rows_.end() ? std::nullopt : std::optional(row->second);
        };
        // QMap::value gives an empty string for a key that has no data.
        sources_.ProtocolData = [this](qint64 key) { return protocolData_.value(key); };
        // With all classes at zero, only the classes a test sets change which texts are printed.
        for (int k = 1; k <= PointCount; ++k)
            result_.PointClass[k] = 0;
        result_.EnergyClass = result_.UpDownClass = result_.LeftRightClass = 0;
        result_.YinYangClass = result_.NervousClass = 0;
        List({});
    }

    // The same codes in the analysis, dietary and protocol lists.
    void List(const QList<int>& codes)
    {
        // The texts start with a space, so the printed heading reads "[ 1 ] Entry 2", with the
        // index prefix directly before the space.
        for (FindingList* list : {&findings_.Analysis, &findings_.Dietary, &protocolTab_}) {
            list->Codes = codes;
            list->Texts.clear();
            for (const int code : codes)
                list->Texts.append(QStringLiteral(" Entry ") + QString::number(code));
        }
    }

    // Sets the class of meridian m on each side separately, for example (1, 2) for both high.
    void Classes(int m, int left, int right)
    {
        result_.PointClass[PointOf(m, Side::Left)] = left;
        result_.PointClass[PointOf(m, Side::Right)] = right;
    }

    static QStringList TextsOf(const ReportTrace& trace)
    {
        QStringList texts;
        for (const TracedText& t : trace.Texts)
            texts.append(t.Text);
        return texts;
    }

    std::map<int, ReferenceTexts> rows_;
    QMap<qint64, QString> protocolData_;
};

TEST_F(ReportSections, MeridianTextsFollowBothPointClassesAndTheirOptions)
{
    struct Case {
        int Left, Right;
        QList<int> Options;
        QStringList Printed, Absent;
    };
    // The high and low advice fields of code 2; Absent lists are built from these.
    const QStringList advice = {"R2 MH1", "R2 MH2", "R2 MH3", "R2 MH4", "R2 MH5",
                                "R2 ML1", "R2 ML2", "R2 ML3", "R2 ML4", "R2 ML5"};
    // Returns the advice fields that are not in printed.
    const auto without = [&](const QStringList& printed) {
        QStringList absent = advice;
        for (const QString& t : printed)
            absent.removeAll(t);
        return absent;
    };
    // Across the cases, sides of the same sign print MH1/MH3 or ML1/ML3, MH4 needs Detailed, and
    // the 2 and 5 fields come with the Ryodoraku and Herbs pair. A mixed pair prints only
    // descriptions, with MA1/MA2 needing Detailed and MA3 coming with Ryodoraku and Herbs.
    const QList<Case> cases = {
        // One point high, the other normal: only the descriptions.
        {1, 0, {Detailed, Ryodoraku, Herbs}, {"R2 MA1", "R2 MA2", "R2 MA3"}, advice},
        {1, 0, {Ryodoraku, Herbs}, {"R2 MA3"}, advice + QStringList{"R2 MA1", "R2 MA2"}},
        {-1, 1, {Detailed, Ryodoraku, Herbs}, {"R2 MA1", "R2 MA2"}, advice},
        {1,
         2,
         {Detailed, Ryodoraku, Herbs},
         {"R2 MH1", "R2 MH5", "R2 MH3", "R2 MH2", "R2 MH4"},
         without({"R2 MH1", "R2 MH5", "R2 MH3", "R2 MH2", "R2 MH4"})},
        {1, 1, {Detailed}, {"R2 MH1", "R2 MH3", "R2 MH4"}, without({"R2 MH1", "R2 MH3", "R2 MH4"})},
        {-2,
         -1,
         {Ryodoraku, Herbs},
         {"R2 ML1", "R2 ML5", "R2 ML3", "R2 ML2"},
         without({"R2 ML1", "R2 ML5", "R2 ML3", "R2 ML2"}) + QStringList{"R2 MA1"}},
        {-1, -1, {}, {"R2 ML1", "R2 ML3"}, without({"R2 ML1", "R2 ML3"})},
    };
    // Code 2 sits first in all three lists, so each section heads it "[ 1 ] Entry 2".
    List({2});
    for (const Case& c : cases) {
        Classes(2, c.Left, c.Right);
        QString options = Sections();
        for (const int n : c.Options)
            options[n - 1] = QLatin1Char('1');
        const QStringList texts = TextsOf(Print(options));
        // The name gives only the classes and the number of options, not which options were set.
        const std::string name = "classes " + std::to_string(c.Left) + "/" + std::to_string(c.Right) + " options " +
                                 std::to_string(c.Options.size());
        // Three headings come from the analysis, protocol and dietary sections.
        EXPECT_EQ(texts.count(QStringLiteral("[ 1 ] Entry 2")), 3) << name;
        for (const QString& t : c.Printed)
            EXPECT_TRUE(texts.contains(t)) << name << " lacks " << t.toStdString();
        for (const QString& t : c.Absent)
            EXPECT_FALSE(texts.contains(t)) << name << " has " << t.toStdString();
    }
}

TEST_F(ReportSections, AdviceTitlesAreRedAndBodiesBlackBelowABlueEntryHeading)
{
    // "\r\n" splits an advice field into a title line and a body line.
    rows_[4].MH[1] = QStringLiteral("Excess title\r\nexcess body");
    Classes(4, 1, 1);
    List({4});
    const ReportTrace trace = Print(With(Sections(), {Detailed}));
    const TracedText* heading = Find(trace, QStringLiteral("[ 1 ] Entry 4"));
    const TracedText* title = Find(trace, QStringLiteral("Excess title"));
    const TracedText* body = Find(trace, QStringLiteral("excess body"));
    const TracedText* description = Find(trace, QStringLiteral("R4 MA2"));
    ASSERT_TRUE(heading && title && body && description);
    EXPECT_EQ(heading->Colour, QColor(Qt::blue));
    EXPECT_EQ(title->Colour, QColor(Qt::red));
    EXPECT_EQ(body->Colour, QColor(Qt::black));
    EXPECT_EQ(description->Colour, QColor(Qt::black));
    // Advice titles start at the 20 mm margin, which is 472 pixels.
    EXPECT_EQ(title->X, Mm(20));
    // Heading, a line, the description buffer, then the title and body.
    EXPECT_DOUBLE_EQ(description->Y, heading->Y + 2 * trace.LineHeight);
    EXPECT_GT(title->Y, description->Y);
    // The body is two line heights below its title.
    EXPECT_DOUBLE_EQ(body->Y, title->Y + 2 * trace.LineHeight);
    // R4 MH3 has no line break, so its only line is a title and prints red.
    EXPECT_EQ(Find(trace, QStringLiteral("R4 MH3"))->Colour, QColor(Qt::red));
}

TEST_F(ReportSections, OverallFindingPrintsTheTextOfItsClass)
{
    // Code 14 is an overall finding; its class comes from UpDownClass, not from point classes.
    rows_[14].MH[1] = QStringLiteral("Stress high\r\nmore about it");
    List({14});
    const QString analysisOnly = With(Cleared(), {5});
    struct Case {
        int Class;
        bool Detailed;
        QStringList Printed, Absent;
    };
    const QList<Case> cases = {
        {0, true, {"R14 MA1", "R14 MA2"}, {"R14 ML1", "Stress high"}},
        {2, true, {"R14 MA1", "Stress high", "more about it"}, {"R14 MA2", "R14 ML1"}},
        {-1, true, {"R14 MA1", "R14 ML1"}, {"R14 MA2", "Stress high"}},
        // Simple: the heading and the first line of the text only.
        {2, false, {"Stress high"}, {"R14 MA1", "more about it"}},
        {-1, false, {"R14 ML1"}, {"R14 MA1", "R14 MA2"}},
    };
    for (const Case& c : cases) {
        // Class 0 prints MA1 and MA2, a positive class prints MA1 and the MH1 text, and a negative
        // class prints MA1 and the ML1 text.
        result_.UpDownClass = c.Class;
        const QStringList texts = TextsOf(Print(c.Detailed ? With(analysisOnly, {Detailed}) : analysisOnly));
        const std::string name = "class " + std::to_string(c.Class) + (c.Detailed ? " detailed" : " simple");
        EXPECT_TRUE(texts.contains(QStringLiteral("[ 1 ] Entry 14"))) << name;
        for (const QString& t : c.Printed)
            EXPECT_TRUE(texts.contains(t)) << name << " lacks " << t.toStdString();
        for (const QString& t : c.Absent)
            EXPECT_FALSE(texts.contains(t)) << name << " has " << t.toStdString();
    }
}

TEST_F(ReportSections, LowBodyEnergyWarnsAfterTheDescriptionInBothFormats)
{
    List({13, 14});
    for (const bool detailed : {true, false}) {
        // At -3 the warning prints; at -2 it does not.
        result_.EnergyClass = -3;
        const QString options = detailed ? With(Sections(), {Detailed}) : Sections();
        const ReportTrace trace = Print(options);
        const TracedText* warning = Find(trace, LowEnergyWarning);
        const TracedText* low = Find(trace, QStringLiteral("R13 ML1"));
        ASSERT_TRUE(warning && low) << detailed;
        EXPECT_GT(low->Y, warning->Y);
        EXPECT_EQ(low->Colour, QColor(Qt::red));
        if (detailed) {
            const TracedText* description = Find(trace, QStringLiteral("R13 MA1"));
            ASSERT_NE(description, nullptr);
            // In detailed mode the warning is two lines below the MA1 description.
            EXPECT_DOUBLE_EQ(warning->Y, description->Y + 2 * trace.LineHeight);
        } else {
            // Buffer A holds an empty line before the warning.
            EXPECT_DOUBLE_EQ(warning->Y, Find(trace, QStringLiteral("[ 1 ] Entry 13"))->Y + 3 * trace.LineHeight);
        }
        // Code 13 appears in all three lists, but the warning appears only once.
        EXPECT_EQ(TextsOf(trace).count(LowEnergyWarning), 1);

        result_.EnergyClass = -2;
        EXPECT_EQ(Find(Print(options), LowEnergyWarning), nullptr) << detailed;
    }
}

TEST_F(ReportSections, EmptySectionsPrintTheirHeadingOnly)
{
    const ReportTrace trace = Print(With(Sections(), {Detailed}));
    const QStringList texts = TextsOf(trace);
    // Everything from the analysis heading on is compared as a whole, so no entry line may appear
    // between the headings.
    const qsizetype first = texts.indexOf(AnalysisHeading);
    ASSERT_GE(first, 0);
    EXPECT_EQ(
        texts.mid(first),
        (QStringList{AnalysisHeading, NotesHeading,
                     QStringLiteral("Protocols of points and herbs  **For Medical Research and Reference Only**"),
                     QStringLiteral("Health food and dietary regimen"), QStringLiteral("Customized treatments")}));
    const TracedBlock* notes = Block(trace, QStringLiteral("Symptoms and  Notes"));
    ASSERT_NE(notes, nullptr);
    // An empty notes block spans three line heights.
    EXPECT_DOUBLE_EQ(notes->Bottom, notes->Top + 3 * trace.LineHeight);
    EXPECT_EQ(Find(trace, NotesHeading)->Colour, QColor(Qt::blue));
}

TEST_F(ReportSections, NotesKeepTheirLineBreaks)
{
    // The doubled "\r\n" must leave a blank line, and the trailing one adds nothing below "Sleeps
    // badly".
    notes_ = QStringLiteral("Headache since May\r\n\r\nSleeps badly\r\n");
    const ReportTrace trace = Print(With(Cleared(), {11}));
    const TracedText* first = Find(trace, QStringLiteral("Headache since May"));
    const TracedText* second = Find(trace, QStringLiteral("Sleeps badly"));
    ASSERT_TRUE(first && second);
    // The blank line puts the second line two line heights below the first.
    EXPECT_DOUBLE_EQ(second->Y, first->Y + 2 * trace.LineHeight);
    EXPECT_EQ(first->Y, Find(trace, NotesHeading)->Y + 2 * trace.LineHeight);
    const TracedBlock* block = Block(trace, QStringLiteral("Symptoms and  Notes"));
    EXPECT_DOUBLE_EQ(block->Bottom, second->Y + 2 * trace.LineHeight);
}

// Long texts, each with a word wider than any line, in every buffer: no line
// runs past its width in the printed font, and no character is lost.
TEST_F(ReportSections, LongTextsWrapWithinTheirWidths)
{
    // Sixty short words, then a 300-character word that must be broken mid-word, then " end" to
    // mark the last line.
    QString words;
    for (int i = 0; i < 60; ++i)
        words += QStringLiteral("meridian%1 ").arg(i);
    const QString longWord = QString(300, QLatin1Char('W'));
    const auto text = [&](const QString& tag) {
        return tag + QLatin1Char(' ') + words + longWord + QStringLiteral(" end");
    };
    rows_[3].MA[1] = text(QStringLiteral("AAA"));
    rows_[3].MH[1] = text(QStringLiteral("BBB"));
    protocolData_[7] = text(QStringLiteral("PPP"));
    notes_ = text(QStringLiteral("NNN"));
    protocolNames_ = {QStringLiteral("Own protocol")};
    protocolKeys_ = {7};
    Classes(3, 1, 1);
    List({3});

    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter device(&sink);
    device.setResolution(Dpi);
    QFont notesFont(ReportFontFamily());
    // 11 pixels at 96 dpi scaled to 600 dpi is 68.75 pixels, which lround makes 69.
    notesFont.setPixelSize(std::lround(11.0 * Dpi / 96));
    notesFont.setBold(true);

    // Size 0 sets position 1 twice, which leaves the normal font; 32 selects the small font.
    for (const int size : {0, 32}) {
        const ReportTrace trace = Print(With(Sections(), {Detailed, size > 0 ? size : Detailed}));
        struct Buffer {
            QString Tag;
            double Width;
        };
        // Widths are in 96-dpi units; 700 and 600 become 4375 and 3750 pixels.
        for (const Buffer& b : {Buffer{"AAA", 700}, Buffer{"BBB", 600}, Buffer{"PPP", 600}, Buffer{"NNN", 600}}) {
            QString joined;
            int lines = 0;
            bool in = false;
            for (const TracedText& t : trace.Texts) {
                // Page-number lines can fall between the wrapped lines at a page break, so they
                // are skipped.
                if (t.Text.startsWith(QStringLiteral("Page: ")))
                    continue;
                if (t.Text.startsWith(b.Tag))
                    in = true;
                if (!in)
                    continue;
                // Each line is measured in the font it was traced with.
                QFont font(t.Family);
                font.setPointSizeF(t.Points);
                font.setBold(t.Bold);
                const double width = b.Width / 96 * Dpi;
                EXPECT_LE(QFontMetricsF(font, &device).horizontalAdvance(t.Text), width)
                    << b.Tag.toStdString() << ": " << t.Text.toStdString();
                if (b.Tag == QLatin1String("NNN")) {
                    EXPECT_LE(QFontMetricsF(notesFont, &device).horizontalAdvance(t.Text), width);
                }
                EXPECT_LE(t.X + QFontMetricsF(font, &device).horizontalAdvance(t.Text), trace.PrintWidth);
                joined += t.Text;
                ++lines;
                // Collecting stops at the line that ends the text, which is either " end" at the
                // end of a line or "end" alone.
                if (t.Text.endsWith(QStringLiteral(" end")) || t.Text == QLatin1String("end"))
                    break;
            }
            // More than four lines shows that wrapping happened at all.
            EXPECT_GT(lines, 4) << b.Tag.toStdString();
            // Joined with spaces removed, the lines must equal the source text, so no character
            // was dropped when breaking.
            EXPECT_EQ(joined.remove(QLatin1Char(' ')), text(b.Tag).remove(QLatin1Char(' '))) << b.Tag.toStdString();
        }
    }
}

TEST_F(ReportSections, WrapBufferParagraphs)
{
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter device(&sink);
    device.setResolution(Dpi);
    QFont font(ReportFontFamily());
    font.setPointSize(10);
    // The width fits exactly "aaa bbb", so "ccc" goes onto a line of its own.
    WrapBuffer buffer(QFontMetricsF(font, &device).horizontalAdvance(QStringLiteral("aaa bbb")), {font}, &device);
    buffer.Add(QStringLiteral("aaa bbb ccc"));
    buffer.Add(QString());
    buffer.Add(QStringLiteral("  x\ry\n\nz\r\n"));
    // An empty Add gives an empty line; "\r", "\n" and "\r\n" each break a line; "\n\n" yields an
    // empty line; leading spaces stay; and the trailing "\r\n" adds no line.
    EXPECT_EQ(buffer.Lines(), (QStringList{"aaa bbb", "ccc", "", "  x", "y", "", "z"}));
}

TEST_F(ReportSections, SectionPageBreakPutsTheHeadingAtTenMillimetresWithoutTheOffset)
{
    // Form feed on every page with a 20 mm margin: block pages would start at 35 mm.
    const PrintOptionSet options = ReadPrintOptions(With(Cleared(), {11, 33}));
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setResolution(Dpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    // One painter serves both iterations; each builds its own ReportPrinter and trace.
    QPainter painter(&writer);
    const AnalysisReportInput input = Input(Cleared());
    for (const double fromBottom : {20.0, 32.0}) {
        ReportTrace trace;
        ReportPrinter p(painter, writer, options, {}, &trace);
        // The line is placed 20 mm or 32 mm above the page bottom, in the printer's own pixel
        // units.
        const double line = p.PageHeight() - p.Mm(fromBottom);
        p.SetLine(line);
        PrintNotes(p, input);
        const TracedText* heading = Find(trace, NotesHeading);
        ASSERT_NE(heading, nullptr);
        // At 20 mm the notes heading does not fit, so it moves to page 2 at 10 mm, not at the
        // form-feed page top. The new page number there sits at Y 20, right-aligned 20 pixels
        // inside the print width.
        if (fromBottom == 20) {
            const TracedText* page = Find(trace, QStringLiteral("Page:    2"));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->Y, 20);
            EXPECT_NEAR(page->X + p.TextWidth(page->Text), trace.PrintWidth - 20, 0.01);
            EXPECT_EQ(heading->Page, 2);
            EXPECT_EQ(heading->Y, Mm(10));
        } else {
            EXPECT_EQ(heading->Page, 1);
            // At 32 mm the notes heading fits and goes one line below the set line.
            EXPECT_EQ(heading->Y, line + trace.LineHeight);
        }
    }
}

TEST_F(ReportSections, CustomTreatmentsPrintTrimmedRedNamesAndInDetailedTheirDescription)
{
    // The names are trimmed when printed, as in "[ 1 ]Neck relief", with no space after the index.
    // Key 12 has no data, so its description is empty.
    protocolNames_ = {QStringLiteral("  Neck relief  "), QStringLiteral("Empty one")};
    protocolKeys_ = {11, 12};
    protocolData_[11] = QStringLiteral("Points: LI4\r\nTwice a week");
    const QString applications = With(Cleared(), {7, 31});
    const ReportTrace detailed = Print(With(applications, {Detailed}));
    const TracedText* name = Find(detailed, QStringLiteral("[ 1 ]Neck relief"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Colour, QColor(Qt::red));
    EXPECT_NE(Find(detailed, QStringLiteral("Points: LI4")), nullptr);
    EXPECT_NE(Find(detailed, QStringLiteral("Twice a week")), nullptr);
    // An empty description takes no lines: the next name follows the first's block.
    EXPECT_DOUBLE_EQ(Find(detailed, QStringLiteral("[ 2 ]Empty one"))->Y,
                     Find(detailed, QStringLiteral("Twice a week"))->Y + 2 * detailed.LineHeight);

    // Without Detailed, only the names print.
    const QStringList simple = TextsOf(Print(applications));
    EXPECT_TRUE(simple.contains(QStringLiteral("[ 2 ]Empty one")));
    EXPECT_FALSE(simple.contains(QStringLiteral("Points: LI4")));
}

TEST_F(ReportSections, MissingSourcesPrintHeadingsOnly)
{
    protocolNames_ = {QStringLiteral("Own")};
    protocolKeys_ = {5};
    Classes(2, 1, 1);
    Classes(3, 1, 1);
    List({2, 3});
    // Code 3 then has no row, so entry 3 keeps its heading but prints no texts, and row 2's texts
    // are not reused for it.
    rows_.erase(3);
    const QString all = With(Sections(), {Detailed, Ryodoraku, Herbs});
    const QStringList texts = TextsOf(Print(all));
    for (const char* t : {"[ 2 ] Entry 3", "R2 MH1", "R2 MA3"})
        EXPECT_TRUE(texts.contains(QLatin1String(t))) << t;
    // Row 2's texts are not repeated under entry 3.
    EXPECT_EQ(texts.count(QStringLiteral("R2 MH1")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("R2 MA3")), 1);

    // With default sources, no reference or protocol text is available, yet every entry and
    // protocol heading still prints.
    sources_ = {};
    const QStringList bare = TextsOf(Print(all));
    // Each meridian entry heads the analysis, protocol and dietary sections.
    EXPECT_EQ(bare.count(QStringLiteral("[ 1 ] Entry 2")), 3);
    EXPECT_EQ(bare.count(QStringLiteral("[ 2 ] Entry 3")), 3);
    EXPECT_EQ(bare.count(QStringLiteral("[ 1 ]Own")), 1);
    EXPECT_FALSE(bare.contains(QStringLiteral("R2 MH1")));
}

} // namespace
