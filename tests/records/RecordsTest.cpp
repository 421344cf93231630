/*
 * Tests the record layer against a real database file. It checks the fixed-width STD text and CRLF
 * memo codecs first, then patient and measurement storage through AddPatient, InsertMeasurement,
 * FindPatient and PatientMeasurements. The MainDatabase fixture creates and opens an empty main
 * database for each test and drops its handle before closing all connections. The later tests
 * cover patient-number matching with quotes and letter case, trimming, the not-entered birth date,
 * upkeep of each patient's latest measurement date, and OpenDatabase refusing files that are
 * missing or of another layout.
 */
#include "support/TestSupport.h"

#include "records/Connection.h"
#include "records/MeasurementStore.h"
#include "records/PatientStore.h"
#include "records/Records.h"
#include "shell/DayCount.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace qern;
using qern::test::TempDataFolder;

namespace {

TEST(StdText, RoundTripsAndForgives)
{
    PointValues quality;
    // Quality falls from 98.5 at point 1 to 64.0 at point 24, with a negative value at point 3 and
    // a zero at point 9.
    for (int k = 1; k <= PointCount; ++k)
        quality[k] = 100.0 - k * 1.5;
    quality[3] = -12.25;
    quality[9] = 0;
    const QString text = EncodeStd(quality);
    // Each of the 24 values takes 5 characters, right-aligned with one decimal: 98.5 becomes "
    // 98.5".
    EXPECT_EQ(text.size(), 120);
    EXPECT_EQ(text.left(10), QStringLiteral(" 98.5 97.0"));
    // Only one decimal is kept, so each value comes back within 0.05.
    const PointValues back = DecodeStd(text);
    for (int k = 1; k <= PointCount; ++k)
        EXPECT_NEAR(back[k], quality[k], 0.05 + 1e-9) << k;

    EXPECT_EQ(DecodeStd(QString()), PointValues(0.0)) << "empty: 24 zeros";
    // Bad or missing fields decode to 0 instead of failing, and a comma is read as the decimal
    // point.
    const PointValues partial = DecodeStd(QStringLiteral(" 98.5  abc 97,5"));
    EXPECT_EQ(partial[1], 98.5);
    EXPECT_EQ(partial[2], 0.0) << "not a number";
    EXPECT_EQ(partial[3], 97.5) << "a decimal comma";
    EXPECT_EQ(partial[4], 0.0) << "missing";
}

TEST(MemoText, LinesJoinWithCrLf)
{
    EXPECT_EQ(JoinMemo({"first", "", "third"}), QStringLiteral("first\r\n\r\nthird"));
    EXPECT_EQ(SplitMemo(QStringLiteral("first\r\n\r\nthird")), QStringList({"first", "", "third"}));
    EXPECT_EQ(SplitMemo(QStringLiteral("unix\nlines")), QStringList({"unix", "lines"}));
    // An empty memo gives no lines, not one empty line.
    EXPECT_TRUE(SplitMemo(QString()).isEmpty());
}

class MainDatabase : public testing::Test {
protected:
    void SetUp() override
    {
        // Same set-up as RecordTest: the file is created first because OpenDatabase does not
        // create one.
        ASSERT_TRUE(CreateDatabaseFile(folder_.File("qern6.mdb"), Layout::Main).Ok);
        ASSERT_TRUE(OpenDatabase(DbRole::Main, folder_.File("qern6.mdb"), Layout::Main).Ok);
        db_ = Database(DbRole::Main);
    }
    void TearDown() override
    {
        db_ = QSqlDatabase();
        CloseAllDatabases();
    }

    Patient MakePatient(const QString& number, const QString& name)
    {
        Patient p;
        p.Number = number;
        p.Name = name;
        // A day count far above the not-entered range, so it reads back unchanged.
        p.BirthDate = ToDayCount(QDateTime(QDate(1970, 3, 4), QTime(0, 0)));
        return p;
    }
    qint64 Measure(const QString& number, double date, double value)
    {
        Measurement m;
        m.Raw.fill(value);
        m.DateTime = date;
        m.Quality.fill(97.5);
        m.Memo = QStringList{"line one", "line two"};
        // -1 marks a failed insert, which cannot be confused with a stored key.
        return InsertMeasurement(number, m).value_or(-1);
    }

    TempDataFolder folder_;
    QSqlDatabase db_;
};

TEST_F(MainDatabase, PatientNumbersWithQuotesAndCaseSelectExactlyTheirRows)
{
    // O'Brien-1 is a prefix of O'Brien-10, and both contain a quote.
    for (const char* number : {"O'Brien-1", "O'Brien-10", "AB-7"})
        ASSERT_TRUE(AddPatient(MakePatient(QString::fromLatin1(number), QStringLiteral("x"))).Result.Ok);
    Measure(QStringLiteral("O'Brien-1"), 46000, 40);
    Measure(QStringLiteral("O'Brien-1"), 46010, 50);
    Measure(QStringLiteral("O'Brien-10"), 46005, 60);
    Measure(QStringLiteral("AB-7"), 46001, 70);

    QList<double> dates;
    for (const Measurement& m : PatientMeasurements(QStringLiteral("O'Brien-1")).Rows)
        dates.append(m.DateTime);
    EXPECT_EQ(dates, QList<double>({46010, 46000})) << "only its own rows, newest first";

    // Lookups trim the number and ignore case.
    ASSERT_TRUE(FindPatient(QStringLiteral("  ab-7 ")));
    EXPECT_EQ(FindPatient(QStringLiteral("ab-7"))->Number, QStringLiteral("AB-7"));
    EXPECT_FALSE(PatientMeasurements(QStringLiteral("ab-7")).Rows.isEmpty())
        << "case-insensitive, like the patient lookup";
    // A bare prefix finds no patient, and neither does quoted SQL text.
    EXPECT_FALSE(FindPatient(QStringLiteral("O'Brien")));
    EXPECT_FALSE(FindPatient(QStringLiteral("' OR '1'='1")));
}

TEST_F(MainDatabase, RowsMapToPatientsAndMeasurements)
{
    // Padding on number and name shows that the store trims both.
    Patient p = MakePatient(QStringLiteral("  P-1  "), QStringLiteral(" Mei Lin "));
    p.Male = false;
    p.EMail = QStringLiteral("mei@example.org");
    ASSERT_TRUE(AddPatient(p).Result.Ok);
    const qint64 key = Measure(QStringLiteral("P-1"), 46000.5, 45.25);
    EXPECT_GT(key, 0);

    const Patient back = *FindPatient(QStringLiteral("P-1"));
    EXPECT_EQ(back.Number, QStringLiteral("P-1")) << "stored trimmed";
    EXPECT_EQ(back.Name, QStringLiteral("Mei Lin"));
    EXPECT_FALSE(back.Male);
    EXPECT_EQ(back.BirthDate, p.BirthDate);
    EXPECT_EQ(back.EMail, p.EMail);

    const MeasurementRows rows = PatientMeasurements(QStringLiteral("P-1"));
    ASSERT_FALSE(rows.Rows.isEmpty());
    const Measurement m = rows.Rows[0];
    // StoredMeasurementKey is the MKEY the insert returned.
    EXPECT_EQ(m.StoredMeasurementKey, key);
    EXPECT_EQ(m.DateTime, 46000.5);
    EXPECT_EQ(m.Raw[24], 45.25);
    EXPECT_EQ(m.Quality[7], 97.5);
    EXPECT_EQ(m.Memo, QStringList({"line one", "line two"}));
    // Read straight from ZeData: the owner is stored as the trimmed number.
    QSqlQuery owner(QStringLiteral("SELECT CustNo FROM ZeData WHERE MKEY = %1").arg(key), db_);
    ASSERT_TRUE(owner.next());
    EXPECT_EQ(owner.value(0).toString(), QStringLiteral("P-1"));

    Patient old = MakePatient(QStringLiteral("P-2"), QStringLiteral("Old"));
    old.BirthDate = 3900; // on or before 13 December 1910: not entered
    ASSERT_TRUE(AddPatient(old).Result.Ok);
    // A birth at or below the limit reads back as 0.
    EXPECT_EQ(FindPatient(QStringLiteral("P-2"))->BirthDate, 0.0);
}

TEST_F(MainDatabase, LatestMeasurementDate)
{
    const qint64 a = AddPatient(MakePatient(QStringLiteral("A"), QStringLiteral("a"))).Key;
    ASSERT_NE(AddPatient(MakePatient(QStringLiteral("B"), QStringLiteral("b"))).Key, 0);
    ASSERT_NE(a, 0);
    Measure(QStringLiteral("A"), 46000, 40);
    // Given a date, the update only ever raises the latest date, as the next step shows.
    ASSERT_TRUE(UpdateLatestMeasurement(a, 46000).Ok);
    EXPECT_EQ(FindPatient(QStringLiteral("A"))->LatestMeasurement, 46000);
    ASSERT_TRUE(UpdateLatestMeasurement(a, 45000).Ok);
    EXPECT_EQ(FindPatient(QStringLiteral("A"))->LatestMeasurement, 46000) << "an earlier date does not lower it";
    EXPECT_EQ(FindPatient(QStringLiteral("B"))->LatestMeasurement, 0.0) << "only the patient's own row";

    const qint64 newest = Measure(QStringLiteral("a"), 46100, 40);
    // No patient has number AB; its measurement must not count towards A.
    Measure(QStringLiteral("AB"), 46200, 40); // a number that only begins with A
    // Every latest date is made stale, so the full recompute has to overwrite them all.
    QSqlQuery(QStringLiteral("UPDATE ZeCust SET PreMea = 1"), db_);
    QList<std::pair<int, int>> progress;
    // The callback receives (done, count) once before the first patient and once after each one.
    ASSERT_TRUE(UpdateEveryLatestMeasurement([&](int done, int count) { progress.append({done, count}); }).Ok);
    EXPECT_EQ(FindPatient(QStringLiteral("A"))->LatestMeasurement, 46100) << "letter case ignored";
    EXPECT_EQ(FindPatient(QStringLiteral("B"))->LatestMeasurement, 0.0) << "no measurement";
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 2}}));

    QSqlQuery remove(db_);
    remove.prepare(QStringLiteral("DELETE FROM ZeData WHERE MKEY = ?"));
    remove.addBindValue(newest);
    ASSERT_TRUE(remove.exec());
    // Without a date the latest date is recomputed from the stored rows, so it can fall back to
    // 46000.
    ASSERT_TRUE(UpdateLatestMeasurement(a).Ok);
    EXPECT_EQ(FindPatient(QStringLiteral("A"))->LatestMeasurement, 46000);
}

TEST(DatabaseFiles, OpeningNeverCreatesAndRefusesForeignFiles)
{
    TempDataFolder folder;
    // A missing file is reported, not created, for both roles.
    EXPECT_FALSE(OpenDatabase(DbRole::Reference, folder.File("qernE.mdb"), Layout::Reference).Ok);
    EXPECT_FALSE(QFileInfo::exists(folder.File("qernE.mdb")));
    EXPECT_FALSE(OpenDatabase(DbRole::Main, folder.File("qern6.mdb"), Layout::Main).Ok);
    EXPECT_FALSE(QFileInfo::exists(folder.File("qern6.mdb")));

    QFile access(folder.File("qern6.mdb"));
    ASSERT_TRUE(access.open(QIODevice::WriteOnly));
    // The file exists but was not made by CreateDatabaseFile, so opening must refuse it and name
    // it in the error.
    access.write(QByteArray("\0\1\0\0Standard Jet DB", 19));
    access.close();
    const DbResult refused = OpenDatabase(DbRole::Main, folder.File("qern6.mdb"), Layout::Main);
    EXPECT_FALSE(refused.Ok);
    EXPECT_TRUE(refused.Error.contains(QStringLiteral("qern6.mdb")));

    // A reference database with the wrong tables.
    ASSERT_TRUE(CreateDatabaseFile(folder.File("qernE.mdb"), Layout::Protocol).Ok);
    EXPECT_FALSE(OpenDatabase(DbRole::Reference, folder.File("qernE.mdb"), Layout::Reference).Ok);
    // A failed open leaves the role closed.
    EXPECT_FALSE(DatabaseOpen(DbRole::Reference));
}

} // namespace
