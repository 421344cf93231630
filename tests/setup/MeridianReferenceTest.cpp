/*
 * Tests the numbered meridian reference list and the reading of one meridian's reference page from
 * the reference database. Expected values come from the fixture's Text(column, row), the stored
 * text of a column, and Chart(), the stored chart. A page read reports Found and Error separately,
 * so a missing row and a failing database can be told apart.
 */
#include "ReferenceFixture.h"

#include "setup/MeridianReference.h"

using namespace qern;

namespace {

using MeridianReference = test::ReferenceTest;

TEST(MeridianReferenceList, TwelveEntriesNumberedTwoWide)
{
    // Numbers are right-aligned in two characters, so " 9." and "10." line up. Entry 12 matches
    // ReferenceListEntry(12), which is therefore 1-based.
    const QStringList entries = ReferenceListEntries();
    ASSERT_EQ(entries.size(), 12);
    EXPECT_EQ(entries[0], QStringLiteral(" 1. Lung Meridian of Hand-TaiYin"));
    EXPECT_EQ(entries[8], QStringLiteral(" 9. Kidney Meridian of Foot-ShaoYin"));
    EXPECT_EQ(entries[9], QStringLiteral("10. Bladder Meridian of Foot-TaiYang"));
    EXPECT_EQ(entries[11], ReferenceListEntry(12));
}

TEST_F(MeridianReference, ValuesAndBoxesComeFromTheirColumns)
{
    const MeridianReferencePage page = ReadMeridianReference(4);
    ASSERT_TRUE(page.Found);
    EXPECT_TRUE(page.Error.isEmpty());
    // "Five Elements:" is DtEA4 and comes before "Ten Heavenly Stems:", DtEA3.
    const char* const columns[] = {"DtEA1", "DtEA2", "DtEA4", "DtEA3", "DtEA5", "DtPot1", "DtPot2", "DtPot3"};
    // Values are indexed from 1 to ReferenceValueCount in caption order. The columns array maps
    // each index to its stored column, so the count can be at most eight.
    for (int i = 1; i <= ReferenceValueCount; ++i)
        EXPECT_EQ(page.Values[i], Text(QLatin1String(columns[i - 1]), 4)) << ReferenceValueCaptions()[i].toStdString();
    EXPECT_EQ(ReferenceValueCaptions()[3], QStringLiteral("Five Elements:"));

    // Reads a column of row 4, the row this test reads.
    const auto t = [](const char* column) { return Text(QLatin1String(column), 4); };
    const struct {
        ReferenceBox Box;
        QStringList Paragraphs;
    } boxes[] = {
        {ReferenceBox::AnalysisGeneral, {t("DtMA1")}},
        {ReferenceBox::AnalysisExcess, {t("DtMH1")}},
        {ReferenceBox::AnalysisDeficiency, {t("DtML1")}},
        {ReferenceBox::RyodorakuExcess, {t("DtMH5")}},
        {ReferenceBox::RyodorakuDeficiency, {t("DtML5")}},
        {ReferenceBox::ProtocolsExcess, {t("DtMH3"), QString(), t("DtMH2")}},
        {ReferenceBox::ProtocolsDeficiency, {t("DtML3"), QString(), t("DtML2")}},
        {ReferenceBox::DietGeneral, {t("DtMA3"), QString(), t("DtMH4")}},
        {ReferenceBox::DietDeficiency, {t("DtML4")}},
    };
    // Some boxes join two columns, with an empty paragraph between them.
    for (const auto& b : boxes)
        EXPECT_EQ(page.Box(b.Box), b.Paragraphs) << int(b.Box);
    for (const QStringList& box : page.Boxes)
        EXPECT_FALSE(box.join(QString()).contains(QLatin1String("DtMA2"))) << "the report's text only";
    // Row 4 has no stored chart, and its page's chart is empty.
    EXPECT_TRUE(page.Chart.isEmpty());
}

TEST_F(MeridianReference, AnEmptyColumnIsAnEmptyParagraphAndTheChartIsAsStored)
{
    const MeridianReferencePage two = ReadMeridianReference(2);
    // In row 2 the empty second column still gives an empty paragraph, so the box keeps three
    // entries.
    EXPECT_EQ(two.Box(ReferenceBox::ProtocolsExcess),
              (QStringList{Text(QStringLiteral("DtMH3"), 2), QString(), QString()}));
    EXPECT_EQ(ReadMeridianReference(1).Chart, Chart());
}

TEST_F(MeridianReference, AMissingRowIsNoErrorAClosedDatabaseIs)
{
    // Row 13 does not exist: the page is not found but no error is set.
    const MeridianReferencePage missing = ReadMeridianReference(13);
    EXPECT_FALSE(missing.Found);
    EXPECT_TRUE(missing.Error.isEmpty());
    // With the reference database closed, the read fails and carries an error text.
    CloseDatabase(DbRole::Reference);
    const MeridianReferencePage closed = ReadMeridianReference(1);
    EXPECT_FALSE(closed.Found);
    EXPECT_FALSE(closed.Error.isEmpty());
}

} // namespace
