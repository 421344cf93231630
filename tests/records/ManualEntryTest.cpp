/*
 * Checks manual entry of measurement values. It covers how typed cell text is normalised, refused
 * or turned into a stored value, which characters a cell accepts, and the date and time taken from
 * the pickers. It also covers SaveManualEntry in its three modes: a new stored row, an edit of a
 * stored row, and the measurement in hand. The save tests run on RecordTest's database and check
 * the ZeData rows, the patient's latest measurement (PreMea) and the app state that a save resets.
 */
#include "records/RecordFixture.h"

#include "records/ManualEntry.h"

using namespace qern;
using qern::test::RecordTest;

namespace {

// Values above 200 become 200.0, and every result has one decimal, right-aligned to five
// characters (" 25.0", "  7.5"). Values below 0.1, negatives and empty text all give an empty cell
// and are still Ok.
TEST(ManualCells, NormalisationEmptiesLimitsAndFormats)
{
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"250", "200.0"}, {"200.04", "200.0"}, {"25", " 25.0"}, {" 7.5 ", "  7.5"}, {".5", "  0.5"},
        {"0.1", "  0.1"}, {"0.09", ""},        {"0.05", ""},    {"-3", ""},         {"", ""},
    };
    for (const auto& c : cases) {
        // The second argument is the cell's name, which here is only used in error texts.
        const NormalisedCell cell = NormaliseCell(QString::fromLatin1(c.typed), QStringLiteral("Left LU"));
        EXPECT_TRUE(cell.Ok) << c.typed;
        EXPECT_EQ(cell.Text, QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST(ManualCells, TextsThatAreNoNumberAreRefusedNamingTheCell)
{
    const QString name = CellName(12, Side::Right);
    EXPECT_EQ(name, QStringLiteral("Right BL"));
    // Every text here is refused, including "inf" and "1e3".
    for (const char* typed : {"-", "1.2.3", "--1", "1-", ".", "inf", "1e3"}) {
        const NormalisedCell cell = NormaliseCell(QString::fromLatin1(typed), name);
        EXPECT_FALSE(cell.Ok) << typed;
        EXPECT_EQ(cell.Text, QString::fromLatin1(typed)) << "kept as typed";
        EXPECT_TRUE(cell.Error.contains(QStringLiteral("Right BL"))) << cell.Error.toStdString();
        EXPECT_TRUE(cell.Error.contains(QString::fromLatin1(typed))) << cell.Error.toStdString();
        // A refused text also has no stored value.
        EXPECT_FALSE(StoredCellValue(QString::fromLatin1(typed))) << typed;
    }
}

TEST(ManualCells, SavedValuesAndTyping)
{
    // An empty cell and a negative value store 0; 250 stores as 200, the same limit as in display;
    // a leading blank is ignored.
    EXPECT_EQ(StoredCellValue(QString()), 0.0);
    EXPECT_EQ(StoredCellValue(QStringLiteral("-3")), 0.0);
    EXPECT_EQ(StoredCellValue(QStringLiteral("250")), 200.0);
    EXPECT_EQ(StoredCellValue(QStringLiteral(" 12.5")), 12.5);

    // Zero shows as an empty cell, other values as one rounded decimal without the padding
    // NormaliseCell adds: 7.24 gives 7.2, 123.45 gives 123.5.
    EXPECT_EQ(ValueCellText(0), QString());
    EXPECT_EQ(ValueCellText(7.24), QStringLiteral("7.2"));
    EXPECT_EQ(ValueCellText(123.45), QStringLiteral("123.5"));

    for (QChar c : QStringLiteral("0123456789.-"))
        EXPECT_TRUE(AcceptedCellCharacter(c)) << c.toLatin1();
    for (QChar c : QStringLiteral("a+,e "))
        EXPECT_FALSE(AcceptedCellCharacter(c)) << c.toLatin1();
}

TEST(ManualCells, DateTimeHasWholeSecondsAndIsZeroWithThePickersOff)
{
    const QDate date(2023, 4, 5);
    // The 999 milliseconds are dropped, not rounded up to the next second.
    const double at = ManualDateTime(true, date, QTime(10, 20, 30, 999));
    EXPECT_EQ(FromDayCount(at), QDateTime(date, QTime(10, 20, 30)));
    EXPECT_EQ(ManualDateTime(false, date, QTime(10, 20, 30)), 0.0);
}

class ManualSave : public RecordTest {
protected:
    // Point k gets base + k for k from 1 to PointCount; with base 20, point 1 is 21 and point 24
    // is 44.
    static ManualValues Entry(double date, double base)
    {
        ManualValues entry;
        for (int k = 1; k <= PointCount; ++k)
            entry.Values[k] = base + k;
        entry.DateTime = date;
        entry.HighPotential = true;
        entry.Memo = QStringLiteral("first\nsecond");
        return entry;
    }
};

TEST_F(ManualSave, NewValueAppendsWithoutQualityAndRaisesPreMea)
{
    const qint64 ann = AddPatient("A-1", "Ann", true, 0, Day(2020, 1, 1));
    const ManualEntryTarget target{QStringLiteral("A-1"), ann, 0};
    // A non-zero page is set so the test can see the save reset it.
    appState().AnalysisPage = 3;

    // The new row is dated 2023-03-03 09:15, later than the patient's stored date, so PreMea rises
    // to it.
    ASSERT_TRUE(SaveManualEntry(ManualMode::NewStored, target, Entry(Day(2023, 3, 3, 9, 15), 10)).Ok);
    EXPECT_EQ(StoredPatient(ann).LatestMeasurement, Day(2023, 3, 3, 9, 15));
    EXPECT_EQ(appState().AnalysisPage, 0);

    // Without a date: stored as 0, and PreMea stays with the later one.
    ASSERT_TRUE(SaveManualEntry(ManualMode::NewStored, target, Entry(0, 20)).Ok);
    EXPECT_EQ(StoredPatient(ann).LatestMeasurement, Day(2023, 3, 3, 9, 15));

    const MeasurementRows rows = PatientMeasurements(QStringLiteral("A-1"));
    ASSERT_EQ(rows.Rows.size(), 2);
    const Measurement& undated = rows.Rows.last();
    EXPECT_EQ(undated.DateTime, 0.0);
    EXPECT_EQ(undated.Raw[1], 21.0);
    EXPECT_EQ(undated.Raw[24], 44.0);
    EXPECT_TRUE(undated.HighPotential);
    EXPECT_EQ(undated.Memo, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    // Both new rows must have no quality: STD is NULL or empty.
    EXPECT_EQ(Count("ZeData", "STD IS NULL OR STD = ''"), 2);
}

TEST_F(ManualSave, EditValueKeepsItsRowAndQualityAndPreMeaFollows)
{
    const qint64 ann = AddPatient("A-1", "Ann");
    const qint64 older = AddMeasurement("A-1", Day(2020, 1, 1), 30);
    const qint64 newer = AddMeasurement("A-1", Day(2022, 1, 1), 40);
    ASSERT_TRUE(UpdateLatestMeasurement(ann).Ok);
    // Quality is read before the edit so the test can show the edit keeps it.
    const PointValues quality = StoredRow(newer).Quality;

    // Moving the newest measurement back in time lowers PreMea.
    ASSERT_TRUE(
        SaveManualEntry(ManualMode::EditStored, {QStringLiteral("A-1"), ann, newer}, Entry(Day(2019, 6, 6), 5)).Ok);
    const StoredMeasurement row = ReadMeasurement(newer);
    ASSERT_TRUE(row.Found);
    EXPECT_EQ(row.PatientNumber, QStringLiteral("A-1"));
    // With base 5, point 3 is 5 + 3 = 8.
    EXPECT_EQ(row.Found->Raw[3], 8.0);
    EXPECT_EQ(row.Found->DateTime, Day(2019, 6, 6));
    for (int k = 1; k <= PointCount; ++k)
        EXPECT_EQ(row.Found->Quality[k], quality[k]) << k;
    EXPECT_EQ(Count("ZeData"), 2);
    EXPECT_EQ(StoredRow(older).Raw[1], 31.0);
    // PreMea now follows the remaining later row, 2020, not the edited row's new 2019 date.
    EXPECT_EQ(StoredPatient(ann).LatestMeasurement, Day(2020, 1, 1));

    // A key with no row fails, and the patient's PreMea stays as it was.
    EXPECT_FALSE(SaveManualEntry(ManualMode::EditStored, {QStringLiteral("A-1"), ann, newer + 100}, Entry(0, 1)).Ok);
    EXPECT_EQ(StoredPatient(ann).LatestMeasurement, Day(2020, 1, 1)) << "nothing written";
}

TEST_F(ManualSave, ManualChangesTheMeasurementInHandOnly)
{
    // The quality and stored key set here show what an in-hand save keeps.
    Measurement& inHand = appState().CurrentMeasurement;
    inHand.Quality[2] = 88;
    inHand.StoredMeasurementKey = 7;
    appState().ChartGroup = 2;
    ASSERT_TRUE(SaveManualEntry(ManualMode::InHand, {}, Entry(Day(2024, 2, 2), 50)).Ok);
    // With base 50, point 2 is 52; the compensated value is derived from it by Compensate.
    EXPECT_EQ(inHand.Raw[2], 52.0);
    EXPECT_DOUBLE_EQ(inHand.Compensated[2], Compensate(2, 52.0));
    EXPECT_EQ(inHand.Quality[2], 88.0);
    EXPECT_TRUE(inHand.HighPotential);
    EXPECT_EQ(inHand.DateTime, Day(2024, 2, 2));
    EXPECT_EQ(inHand.Memo.size(), 2);
    // The save sets the chart group to 1 and writes no ZeData row.
    EXPECT_EQ(appState().ChartGroup, 1);
    EXPECT_EQ(Count("ZeData"), 0);
}

} // namespace
