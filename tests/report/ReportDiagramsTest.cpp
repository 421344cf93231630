/*
 * Checks where the diagram blocks of the analysis report land, using the PDF-writing fixture: each
 * diagram's title position, font and frame height, the order and paging of all diagrams together,
 * the move of a block that does not fit onto page 2 under each form-feed setting, and a cancel
 * arriving mid-report. Every test builds an options string from Cleared() and sets characters
 * through With(), then reads positions from the ReportTrace that Print returns. Blocks[0] in a
 * trace is the header, so diagram blocks start at index 1.
 */
#include "ReportFixture.h"

#include "analysis/diagrams/DiagramKinds.h"

using namespace qern;

namespace {

class ReportDiagrams : public test::ReportFixture {
protected:
    // Gathers, in DiagramKinds() order, the first traced text equal to each diagram's title,
    // skipping titles that were not printed.
    static QList<const TracedText*> Titles(const ReportTrace& trace)
    {
        QList<const TracedText*> titles;
        for (const DiagramInfo& info : DiagramKinds())
            if (const TracedText* t = Find(trace, info.Title))
                titles.append(t);
        return titles;
    }
};

// Each diagram's option position in the stored options.
const std::pair<DiagramKind, int> DiagramOptions[] = {
    {DiagramKind::Bars, 3},     {DiagramKind::Slopes, 8},   {DiagramKind::YinYang, 9},
    {DiagramKind::QiBlood, 10}, {DiagramKind::Eci, 26},     {DiagramKind::Ryodoraku, 17},
    {DiagramKind::Nervous, 18}, {DiagramKind::Balance, 19}, {DiagramKind::Elements, 28},
};

TEST_F(ReportDiagrams, TitleCentredOneLineDownAndTheNextBlockBelowTheFrame)
{
    // Each diagram is printed alone, together with option 31, so its block is the only one after
    // the header.
    for (const auto& [kind, position] : DiagramOptions) {
        const DiagramInfo& info = DiagramInfoOf(kind);
        const ReportTrace trace = Print(With(Cleared(), {position, 31}));
        const TracedBlock* block = Block(trace, info.Title);
        ASSERT_NE(block, nullptr) << info.Name.toStdString();
        const TracedText* title = Find(trace, info.Title);
        ASSERT_NE(title, nullptr) << info.Name.toStdString();
        const double h = trace.LineHeight;
        EXPECT_EQ(block->FirstPage, 1);
        // The title sits one line height below the block's top.
        EXPECT_EQ(title->Y, block->Top + h);
        // The title is centred with both halves floored; for example, a print width of 4724 and a
        // title width of 1001 give 2362 - 500 = 1862.
        EXPECT_EQ(title->X, std::floor(trace.PrintWidth / 2) - std::floor(title->Width / 2));
        EXPECT_EQ(title->Colour, QColor(Qt::blue));
        EXPECT_EQ(title->Points, 10);
        EXPECT_EQ(title->Family, ReportFontFamily());
        // The frame is 4 line heights plus 90 mm, which is 2126 pixels at 600 dpi, below the
        // block's top.
        EXPECT_EQ(block->Bottom, block->Top + 4 * h + Mm(90)) << info.Name.toStdString();
    }
}

TEST_F(ReportDiagrams, BlocksFollowEachOtherInTheReportOrder)
{
    // All nine diagram positions plus 31. Report order differs from option order: E.C.I. (26)
    // comes before Ryodoraku (17).
    const ReportTrace trace = Print(With(Cleared(), {3, 8, 9, 10, 17, 18, 19, 26, 28, 31}));
    const QStringList expected{"Meridian Excess-Deficiency Analysis \u2013 Bar Diagram",
                               "Meridian Excess-Deficiency Analysis \u2013 Slope Diagram",
                               "Yin-Yang Balance Analysis \u2013 Chart A",
                               "Qi-Blood Balance Analysis \u2013 Chart A",
                               "E.C.I. Pie Diagram",
                               "Ryodoraku Analysis Diagram",
                               "Autonomic Nervous System Analysis",
                               "Diagram of Body Energy Balance",
                               "Five Elements Analysis With Yin-Zang And Yang-Fu Integrated"};
    // The header is Blocks[0], hence the size of 1 + 9 and the i + 1 index.
    ASSERT_EQ(trace.Blocks.size(), 1 + expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const TracedBlock& b = trace.Blocks[i + 1];
        EXPECT_EQ(b.Name, expected[i]);
        // The frame (ending a line above the block) stays above the page's last 5 mm.
        EXPECT_EQ(b.FirstPage, b.LastPage) << b.Name.toStdString();
        // Mm(287) - Mm(5) is 6780 - 118 = 6662 pixels.
        EXPECT_LE(b.Bottom - trace.LineHeight, Mm(287) - Mm(5)) << b.Name.toStdString();
    }
    EXPECT_EQ(trace.Pages, 5);
    EXPECT_TRUE(trace.Ended);
}

// Three bar-type diagrams after the header: the third does not fit on the
// first page, so its block check begins page 2.
TEST_F(ReportDiagrams, AFailedBlockCheckStartsANewPageAtFifteenMillimetresPlusTheOffset)
{
    struct Case {
        const char* Name;
        QString Options;
        double FirstLine; // the header's measurement-date line
        double PageTop;   // the print line on page 2
    };
    // The three bar-type diagrams (3, 8, 9) plus 31; 33 and 34 then pick the form-feed mode, with
    // 34 set to '0' meaning every page and '1' meaning the first page only.
    const QString diagrams = With(Cleared(), {3, 8, 9, 31});
    const Case cases[] = {
        {"no form feed", diagrams, Mm(10), Mm(15)},
        {"every page", With(With(diagrams, {33}), {34}, QLatin1Char('0')), Mm(10) + Mm(20), Mm(15) + Mm(20)},
        {"first page", With(diagrams, {33, 34}), Mm(10) + Mm(20), Mm(15)},
    };
    for (const Case& c : cases) {
        const ReportTrace trace = Print(c.Options);
        ASSERT_EQ(trace.Blocks.size(), 4) << c.Name;
        EXPECT_EQ(FindStarting(trace, QStringLiteral("Measurement Date: "))->Y, c.FirstLine) << c.Name;
        const TracedBlock& third = trace.Blocks[3];
        EXPECT_EQ(trace.Blocks[2].FirstPage, 1) << c.Name;
        EXPECT_EQ(third.FirstPage, 2) << c.Name;
        const TracedText* title = Find(trace, third.Name);
        ASSERT_NE(title, nullptr) << c.Name;
        EXPECT_EQ(title->Page, 2) << c.Name;
        EXPECT_EQ(title->Y, c.PageTop + trace.LineHeight) << c.Name;
        const TracedText* number = Find(trace, QStringLiteral("Page:    2"));
        ASSERT_NE(number, nullptr) << c.Name;
        // The page-number line is at pixel 40 whatever the form-feed mode.
        EXPECT_EQ(number->Y, 40);
        EXPECT_EQ(number->Colour, QColor(Qt::black));
        // The moved block keeps the same frame height as on page 1, only measured from the new
        // page top.
        EXPECT_EQ(third.Bottom, c.PageTop + 4 * trace.LineHeight + Mm(90)) << c.Name;
    }
}

TEST_F(ReportDiagrams, CancellingAfterTheHeaderPrintsNothingMoreAndEndsNoJob)
{
    const QString options = With(Cleared(), {2, 3, 4, 8, 19, 28, 31, 39});
    const ReportTrace headerOnly = Print(With(Cleared(), {31, 39}));
    const QByteArray headerPdf = pdfBytes_;
    const ReportTrace whole = Print(options);
    const QByteArray wholePdf = pdfBytes_;
    ASSERT_GT(whole.Texts.size(), headerOnly.Texts.size());

    // Pumped at the start, by the header and then by the values table's start.
    int pumps = 0;
    // The ReportControl's first callable runs at each pump and the second is asked whether to
    // cancel, so the cancel is seen at the third pump.
    const ReportTrace trace = Print(options, {[&] { ++pumps; }, [&] { return pumps >= 3; }});
    EXPECT_FALSE(trace.Ended);
    EXPECT_EQ(trace.Pages, 1);
    ASSERT_EQ(trace.Texts.size(), headerOnly.Texts.size());
    for (int i = 0; i < trace.Texts.size(); ++i)
        EXPECT_EQ(trace.Texts[i].Text, headerOnly.Texts[i].Text);
    // No block after the one that saw the cancel was begun.
    EXPECT_EQ(trace.Blocks.size(), 2);
    // Nor were diagrams drawn: the page holds about what the header alone does.
    EXPECT_LT(pdfBytes_.size(), headerPdf.size() + (wholePdf.size() - headerPdf.size()) / 4);
}

} // namespace
