/*
 * Checks the report's page frame and header: the minimal one-page output, the title and patient
 * lines with their fallbacks for blank titles and unknown birth dates, monochrome colours, the
 * small font, the cap on page width, job and file names, and cancelling before anything prints.
 */
#include "ReportFixture.h"

#include "shell/ProductTexts.h"

using namespace qern;

namespace {

class ReportLayout : public test::ReportFixture {};

TEST_F(ReportLayout, EveryOptionClearedGivesOnePageWithTheDateLinesAndTheSeparator)
{
    // With every option cleared, only three texts are expected: the printed line with the page
    // number, the measurement date and the product version line.
    const ReportTrace trace = Print(Cleared());
    EXPECT_EQ(trace.Pages, 1);
    EXPECT_TRUE(trace.Ended);
    ASSERT_EQ(trace.Texts.size(), 3);
    EXPECT_TRUE(trace.Texts[0].Text.endsWith(QStringLiteral(" Printed.  Page:    1")));
    // Y is in pixels: the print line is at pixel 40 and the date at 10 mm, which is 236.
    EXPECT_EQ(trace.Texts[0].Y, 40);
    EXPECT_TRUE(trace.Texts[1].Text.startsWith(QStringLiteral("Measurement Date: ")));
    EXPECT_EQ(trace.Texts[1].Y, Mm(10));
    EXPECT_EQ(trace.Texts[2].Text, Product().ProductTitle + QStringLiteral(" Version: 6"));
    EXPECT_EQ(trace.Texts[2].X, Mm(20));
    const TracedBlock* header = Block(trace, QStringLiteral("Header"));
    ASSERT_NE(header, nullptr);
    // The header ends 3 mm plus half a line (floored) below the date line.
    EXPECT_EQ(header->Bottom, Mm(10) + trace.LineHeight + Mm(3) + std::floor(trace.LineHeight / 2));
    EXPECT_FALSE(pdfBytes_.isEmpty());
}

TEST_F(ReportLayout, HeaderTitlesAndThePatientBlock)
{
    const QString options = With(Cleared(), {39, 40, 42, 31});
    const ReportTrace trace = Print(options);
    const TracedText* title = Find(trace, QStringLiteral("Practice Report"));
    ASSERT_NE(title, nullptr);
    // The first title replaces nothing above it: it sits on the 10 mm line at 14 points.
    EXPECT_EQ(title->Y, Mm(10));
    EXPECT_EQ(title->Points, 14);
    for (const char* text : {"Meridian Practice", "No:  P-7", "Male"})
        ASSERT_NE(Find(trace, QLatin1String(text)), nullptr) << text;
    EXPECT_EQ(Find(trace, QStringLiteral("Meridian Practice"))->Colour, QColor(Qt::blue));
    EXPECT_EQ(Find(trace, QStringLiteral("No:  P-7"))->X, Mm(20));
    EXPECT_NE(Find(trace, QStringLiteral("Name:  Ada Lind")), nullptr);
    EXPECT_EQ(Find(trace, QStringLiteral("Male"))->Colour, QColor(Qt::green));
    // The age is measured from 1970-05-01 to 2026-03-14, about 55.87 years, which shows as 55.9.
    EXPECT_NE(Find(trace, QStringLiteral("M.Age:  55.9")), nullptr);

    // A whitespace-only title falls back to the default report title, and a zero birth date prints
    // as N.A.
    appState().Settings.ReportTitle1 = QStringLiteral("   ");
    patient_.BirthDate = 0;
    const ReportTrace defaults = Print(options);
    EXPECT_NE(Find(defaults, QStringLiteral("Q.E.R.N. Analysis Data Report")), nullptr);
    EXPECT_NE(Find(defaults, QStringLiteral("D.O.B:  N.A.")), nullptr);
    EXPECT_NE(Find(defaults, QStringLiteral("M.Age:  N.A.")), nullptr);
}

TEST_F(ReportLayout, MonochromePrintsBothSexesInOneGreyNoLighterThan112)
{
    // Option 31 is left clear, which gives the monochrome print.
    const QString options = With(Cleared(), {39, 40, 42});
    const ReportTrace male = Print(options);
    patient_.Male = false;
    const ReportTrace female = Print(options);
    ASSERT_NE(Find(male, QStringLiteral("Male")), nullptr);
    ASSERT_NE(Find(female, QStringLiteral("Female")), nullptr);
    EXPECT_EQ(Find(male, QStringLiteral("Male"))->Colour, Find(female, QStringLiteral("Female"))->Colour);
    for (const ReportTrace* trace : {&male, &female})
        for (const TracedText& t : trace->Texts)
            EXPECT_LE(std::max({t.Colour.red(), t.Colour.green(), t.Colour.blue()}), 112) << t.Text.toStdString();
}

TEST_F(ReportLayout, SmallFontShrinksTheLineHeight)
{
    const ReportTrace normal = Print(Cleared());
    const ReportTrace small = Print(With(Cleared(), {32}));
    EXPECT_LT(small.LineHeight, normal.LineHeight);
    EXPECT_EQ(small.Texts[1].Points, 8);
    EXPECT_EQ(normal.Texts[1].Points, 10);
}

TEST_F(ReportLayout, APageWiderThanEightInchesIsLaidOutWithinEightInches)
{
    const ReportTrace wide = Print(With(Cleared(), {39}), {}, 300);
    // A 300 mm page is capped at 8 inches, which is 4800 pixels at 600 dpi.
    EXPECT_EQ(wide.PrintWidth, 8 * Dpi);
    for (const TracedText& t : wide.Texts)
        EXPECT_LE(t.X, 8 * Dpi) << t.Text.toStdString();
}

TEST_F(ReportLayout, JobTitleIsTheTrimmedPatientNumber)
{
    EXPECT_EQ(ReportJobTitle(QStringLiteral("  P-7 ")), QStringLiteral("QERN Analysis Report_P-7"));
    // The patient number is trimmed and '/' becomes '-'; an empty number drops the underscore
    // suffix.
    EXPECT_EQ(ReportFileName(QStringLiteral(" A/7 ")), QStringLiteral("QERN Analysis Report_A-7.pdf"));
    EXPECT_EQ(ReportFileName(QString()), QStringLiteral("QERN Analysis Report.pdf"));
}

TEST_F(ReportLayout, CancelledAtTheStartPrintsNothingAndEndsNoJob)
{
    // The cancel predicate answers true on its first call, so not even the header is drawn,
    // although one page still exists.
    const ReportTrace trace = Print(QStringLiteral("111111111100011111100000010100111 20111111"),
                                    {{}, [] { return true; }});
    EXPECT_TRUE(trace.Texts.isEmpty());
    EXPECT_FALSE(trace.Ended);
    EXPECT_EQ(trace.Pages, 1);
}

} // namespace
