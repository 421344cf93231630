/*
 * Exercises RunStartupCheck on a temporary data folder that SetUp fills with the template main
 * database (ZeSpa_60.mdb), the reference database (qernE.mdb) and the protocol database
 * (qernZE.mdb). Each test first lays out the files a start may find, such as qern6.mdb,
 * qern_60.mdb, qern.mdb or qern4.mdb. It then runs the check with a RecordingDisplay and asserts
 * on the returned StartupOutcome, on file bytes, on row counts, on the open database roles and on
 * appState().InstrumentOnline. The check leaves its databases open under their roles, so TearDown
 * closes them all, and any test that runs the check twice or edits a file afterwards closes them
 * in between.
 */
#include "records/RecordFixture.h"
#include "support/TestSupport.h"

#include "records/Connection.h"
#include "records/MeasurementStore.h"
#include "records/PatientStore.h"
#include "records/Records.h"
#include "records/StartupCheck.h"
#include "shell/AppState.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace qern;
using qern::test::TempDataFolder;

namespace {

// Keeps only the last lamp state, progress, status and label, but appends every Report, so a test
// can count reports and check that nothing was reported twice.
class RecordingDisplay : public StartupDisplay {
public:
    // Keyed by the lamp number the check passes; the fresh-folder test expects lamps 1 to 7 to end
    // Green.
    QMap<int, Lamp> Lamps;
    QString FirstLabel;
    QString Status;
    // A value of -1 means SetProgress was never called; a completed transfer is expected to leave
    // 100 here.
    int LastProgress = -1;
    QStringList Reports;
    void SetLamp(int lamp, Lamp state) override { Lamps[lamp] = state; }
    void SetProgress(int percent) override { LastProgress = percent; }
    void SetStatusText(const QString& text) override { Status = text; }
    void SetFirstLabel(const QString& text) override { FirstLabel = text; }
    void Report(const QString& text) override { Reports.append(text); }
};

// Returns -1 when the query gives no row, for example when the table is missing, so a failed query
// never reads as an empty table; the table name is pasted into the SQL and only constant names are
// passed.
qint64 count(DbRole role, const char* table)
{
    QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)), Database(role));
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Opens with ReadWrite so the file is neither truncated nor recreated: only the bytes from offset
// `at` on are overwritten. A failing ASSERT here returns from this helper only, and gtest still
// records the failure on the test.
void writeBytes(const QString& path, const QByteArray& content, qint64 at = 0)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(at));
    ASSERT_EQ(f.write(content), content.size());
}

// A main database of a few hundred pages, as a damaged file needs them.
void filledMainDatabase(const QString& path)
{
    // The 2000 inserts run between one BEGIN and one COMMIT. CustNo cycles through P0 to P49 (i %
    // 50), ZeDate runs from 40000 to 41999, and every Memo1 is 200 'm' characters, which gives the
    // file its size.
    ASSERT_TRUE(CreateDatabaseFile(path, Layout::Main).Ok);
    QStringList rows{QStringLiteral("BEGIN")};
    for (int i = 0; i < 2000; ++i)
        rows.append(QStringLiteral("INSERT INTO ZeData (CustNo, ZeDate, Memo1) VALUES ('P%1', %2, '%3')")
                        .arg(i % 50)
                        .arg(40000 + i)
                        .arg(QString(200, QLatin1Char('m'))));
    rows.append(QStringLiteral("COMMIT"));
    test::ExecOn(path, rows);
}

// For a run on 2024-06-15 this gives qern_20240615_BAK.mdb; a second backup on the same day is
// expected to carry _2_BAK instead of _BAK.
QString backupName() { return QStringLiteral("qern_%1_BAK.mdb").arg(QDate::currentDate().toString("yyyyMMdd")); }

class StartupCheck : public testing::Test {
protected:
    void SetUp() override
    {
        // Shared application state: the failing tests expect the check to set InstrumentOnline to
        // false, so every test starts from true.
        appState().InstrumentOnline = true;
        ASSERT_TRUE(CreateDatabaseFile(File("ZeSpa_60.mdb"), Layout::Main).Ok);
        ASSERT_TRUE(CreateDatabaseFile(File("qernE.mdb"), Layout::Reference).Ok);
        ASSERT_TRUE(CreateDatabaseFile(File("qernZE.mdb"), Layout::Protocol).Ok);
    }
    // The check's connections stay open after Run; closing them here keeps one test from holding
    // another's files.
    void TearDown() override { CloseAllDatabases(); }

    QString File(const char* name) const { return folder_.File(QLatin1String(name)); }
    bool Exists(const char* name) const { return QFileInfo::exists(File(name)); }

    // An earlier installation's database: three patients (one without
    // measurements), four measurements, one protocol with two conditions.
    // `modern`: with the columns later versions added.
    void OldDatabase(const char* name, bool modern = true)
    {
        // The modern branch uses the current Main layout. The legacy branch builds the four tables
        // by hand without STD, ProAGL, ProAGH or ProFN, the columns the transfer tests expect to
        // arrive empty.
        const QString path = File(name);
        if (modern) {
            ASSERT_TRUE(CreateDatabaseFile(path, Layout::Main).Ok);
        } else {
            QStringList ze;
            // Builds the column list "Ze1 REAL, ..., Ze24 REAL" that is spliced into CREATE TABLE
            // ZeData.
            for (int k = 1; k <= 24; ++k)
                ze.append(QStringLiteral("Ze%1 REAL").arg(k));
            test::ExecOn(path, {
                QStringLiteral("CREATE TABLE ZeCust (MKEY INTEGER PRIMARY KEY, CustNo TEXT, Name TEXT, Sex INTEGER, "
                               "DBirth REAL, Addr TEXT, Tel TEXT, Tel2 TEXT, Tel3 TEXT, EMail TEXT, BType TEXT, "
                               "Height REAL, Weight REAL, Memo TEXT, CustCat TEXT, CustFG TEXT, PrtFG INTEGER, "
                               "PreMea REAL)"),
                QStringLiteral("CREATE TABLE ZeData (MKEY INTEGER PRIMARY KEY, CustNo TEXT, ZeDate REAL, ZeVota "
                               "INTEGER, Memo1 TEXT, Memo2 TEXT, AutoKey TEXT, %1, PrtFG INTEGER)")
                    .arg(ze.join(QStringLiteral(", "))),
                QStringLiteral("CREATE TABLE ZePro (MKEY INTEGER PRIMARY KEY, ProNo TEXT, ProName TEXT, ProData "
                               "TEXT, ProPict BLOB, ProScal INTEGER, PrtFG INTEGER)"),
                QStringLiteral("CREATE TABLE ZePrDt (MKEY INTEGER PRIMARY KEY, ProNo TEXT, ProSubN TEXT, ProNote "
                               "TEXT, ProAnd TEXT, ProCond TEXT, ProEng REAL, ProFlg INTEGER, PrtFG INTEGER)"),
            });
        }
        // 'B''2' is SQL quoting for the number B'2. Ann's DBirth 25000.75 carries a time part,
        // which the transfer is expected to drop. Patient 102 gets no measurement. Conditions 8
        // and 9 both belong to protocol P1.
        QStringList rows{
            QStringLiteral("INSERT INTO ZeCust (MKEY, CustNo, Name, Sex, DBirth, BType, Height) VALUES "
                           "(100, 'A-1', 'Ann', 0, 25000.75, 'O+', 1.62)"),
            QStringLiteral("INSERT INTO ZeCust (MKEY, CustNo, Name, Sex, DBirth) VALUES (101, 'B''2', 'Bo', 1, 0)"),
            QStringLiteral("INSERT INTO ZeCust (MKEY, CustNo, Name, Sex) VALUES (102, 'C-3', 'Cy', 1)"),
            QStringLiteral("INSERT INTO ZePro (MKEY, ProNo, ProName, ProData, ProScal) VALUES (7, 'P1', 'Sleep', "
                           "'Calm evenings', 1)"),
            QStringLiteral("INSERT INTO ZePrDt (MKEY, ProNo, ProSubN, ProCond, ProAnd, ProEng, ProFlg) VALUES "
                           "(8, 'P1', 'weak', '1', '', 0, 0)"),
            QStringLiteral("INSERT INTO ZePrDt (MKEY, ProNo, ProSubN, ProCond, ProAnd, ProEng, ProFlg) VALUES "
                           "(9, 'P1', 'must', '01', '', 12.5, 1)"),
        };
        // Measurement 203 is stored under "a-1", which the transfer is expected to match to A-1
        // without regard to case. A-1's latest date stays 45100.25, the largest of its three
        // dates.
        for (const auto& [key, number, date] : {std::tuple{200, "A-1", 45000.5}, std::tuple{201, "A-1", 45100.25},
                                                 std::tuple{202, "B'2", 44000.0}, std::tuple{203, "a-1", 44500.0}}) {
            // Each chained arg fills the lowest remaining marker: %1 the optional STD column, %2
            // the key, %3 the quote-doubled number, %4 the date with two decimals (45000.5 becomes
            // 45000.50) and %5 the optional encoded STD value, which is read back as quality 95.5.
            rows.append(QStringLiteral("INSERT INTO ZeData (MKEY, CustNo, ZeDate, ZeVota, Memo1, Ze1, Ze24%1) VALUES "
                                       "(%2, '%3', %4, 1, 'memo', 41.5, 52.5%5)")
                            .arg(modern ? QStringLiteral(", STD") : QString())
                            .arg(key)
                            .arg(QString::fromLatin1(number).replace(QLatin1String("'"), QLatin1String("''")))
                            .arg(date, 0, 'f', 2)
                            .arg(modern ? QStringLiteral(", '") + EncodeStd(PointValues(95.5)) + "'" : QString()));
        }
        // Only the modern layout has ProAGL and ProAGH, so only it gets the age range 18 to 65 on
        // both conditions.
        if (modern)
            rows.append(QStringLiteral("UPDATE ZePrDt SET ProAGL = 18, ProAGH = 65"));
        test::ExecOn(path, rows);
    }

    StartupOutcome Run()
    {
        // Uses the fixture's folder and display; tests that need their own folder or options call
        // RunStartupCheck directly.
        const StartupOutcome outcome = RunStartupCheck(folder_.Path(), display_);
        return outcome;
    }

    TempDataFolder folder_;
    RecordingDisplay display_;
};

TEST_F(StartupCheck, FreshFolderGetsTheMainDatabaseAndNoTransfer)
{
    // With no qern6.mdb present the check creates it. The byte comparison with the template shows
    // it is an exact copy, and the empty FirstLabel shows that no transfer banner was shown.
    const StartupOutcome outcome = Run();
    EXPECT_TRUE(outcome.Ok);
    EXPECT_FALSE(outcome.Transferred);
    EXPECT_TRUE(Exists("qern6.mdb"));
    EXPECT_EQ(test::FileBytes(File("qern6.mdb")), test::FileBytes(File("ZeSpa_60.mdb")));
    EXPECT_TRUE(DatabaseOpen(DbRole::Main));
    EXPECT_TRUE(DatabaseOpen(DbRole::Reference));
    EXPECT_TRUE(DatabaseOpen(DbRole::Protocol));
    for (int lamp = 1; lamp <= 7; ++lamp)
        EXPECT_EQ(display_.Lamps.value(lamp), StartupDisplay::Lamp::Green) << lamp;
    EXPECT_TRUE(display_.FirstLabel.isEmpty());
    EXPECT_TRUE(appState().InstrumentOnline);
}

TEST_F(StartupCheck, NewVersionOverAnOldOneTakesOverEveryRow)
{
    // qern6.mdb holds the user's old rows and qern_60.mdb a new, empty main database. The expected
    // result is that every row is copied over, qern_60.mdb and qern.mdb no longer exist, and a
    // dated backup is left.
    OldDatabase("qern6.mdb");
    ASSERT_TRUE(CreateDatabaseFile(File("qern_60.mdb"), Layout::Main).Ok);
    const StartupOutcome outcome = Run();

    ASSERT_TRUE(outcome.Ok);
    EXPECT_TRUE(outcome.Transferred);
    EXPECT_EQ(outcome.Counts.Patients, 3);
    EXPECT_EQ(outcome.Counts.Measurements, 4);
    EXPECT_EQ(outcome.Counts.Protocols, 1);
    EXPECT_EQ(outcome.Counts.Conditions, 2);
    EXPECT_FALSE(Exists("qern_60.mdb"));
    EXPECT_FALSE(Exists("qern.mdb"));
    EXPECT_EQ(outcome.BackupFile, backupName());
    EXPECT_TRUE(QFileInfo::exists(folder_.File(backupName())));
    EXPECT_EQ(display_.FirstLabel, QStringLiteral("DBT Prog:"));
    EXPECT_EQ(display_.Status, QStringLiteral("Q.E.R.N. database is being transferred. Please wait.."));
    EXPECT_EQ(display_.LastProgress, 100);

    QSqlDatabase db = Database(DbRole::Main);
    const Patient ann = *FindPatient(QStringLiteral("A-1"));
    // Truncating 25000.75 gives 25000.0.
    EXPECT_EQ(ann.BirthDate, 25000.0) << "the birth date without its time";
    EXPECT_EQ(ann.LatestMeasurement, 45100.25) << "recomputed, the case-blind a-1 included";
    EXPECT_EQ(FindPatient(QStringLiteral("C-3"))->LatestMeasurement, 0.0) << "no measurements";
    EXPECT_EQ(FindPatient(QStringLiteral("B'2"))->LatestMeasurement, 44000.0);
    QSqlQuery carried(QStringLiteral("SELECT BType, Height, MKEY FROM ZeCust WHERE CustNo = 'A-1'"), db);
    ASSERT_TRUE(carried.next());
    EXPECT_EQ(carried.value(0).toString(), QStringLiteral("O+"));
    EXPECT_EQ(carried.value(1).toDouble(), 1.62);
    // The old keys start at 100, so a key below 100 shows the rows were inserted with fresh keys
    // rather than copied keys.
    EXPECT_LT(carried.value(2).toLongLong(), 100) << "new keys";

    const MeasurementRows rows = PatientMeasurements(QStringLiteral("A-1"));
    ASSERT_FALSE(rows.Rows.isEmpty());
    const Measurement m = rows.Rows[0];
    // Quality comes from the old STD column (95.5), Raw[24] from the old Ze24 column (52.5).
    EXPECT_EQ(m.Quality[1], 95.5);
    EXPECT_EQ(m.Raw[24], 52.5);
    EXPECT_TRUE(m.HighPotential);
    QSqlQuery condition(QStringLiteral("SELECT ProAGL, ProAGH, ProEng, ProFlg FROM ZePrDt WHERE ProSubN = 'must'"), db);
    ASSERT_TRUE(condition.next());
    EXPECT_EQ(condition.value(0).toInt(), 18);
    EXPECT_EQ(condition.value(2).toDouble(), 12.5);
    EXPECT_EQ(condition.value(3).toInt(), 1);
}

TEST_F(StartupCheck, OlderLayoutTransfersWithTheNewColumnsEmpty)
{
    // The legacy layout under the name qern4.mdb is still expected to be found; 3 patients, 4
    // measurements, 1 protocol and 2 conditions give a Total of 10.
    OldDatabase("qern4.mdb", false);
    const StartupOutcome outcome = Run();
    ASSERT_TRUE(outcome.Transferred);
    EXPECT_EQ(outcome.Counts.Total(), 10);
    QSqlDatabase db = Database(DbRole::Main);
    const MeasurementRows rows = PatientMeasurements(QStringLiteral("B'2"));
    ASSERT_FALSE(rows.Rows.isEmpty());
    // The legacy table has no STD column, so every quality is expected to be 0.
    EXPECT_EQ(rows.Rows[0].Quality, PointValues(0.0)) << "no STD: qualities 0";
    QSqlQuery condition(QStringLiteral("SELECT ProAGL, ProAGH, ProFlg FROM ZePrDt WHERE ProSubN = 'must'"), db);
    ASSERT_TRUE(condition.next());
    EXPECT_TRUE(condition.value(0).isNull());
    EXPECT_TRUE(condition.value(1).isNull());
    EXPECT_EQ(condition.value(2).toInt(), 1) << "the columns after the group still copied";
    QSqlQuery protocol(QStringLiteral("SELECT ProFN, ProName FROM ZePro"), db);
    ASSERT_TRUE(protocol.next());
    EXPECT_TRUE(protocol.value(0).isNull());
    EXPECT_EQ(protocol.value(1).toString(), QStringLiteral("Sleep"));
}

TEST_F(StartupCheck, TwoTakeOversOnOneDayKeepBothBackups)
{
    // A backup with today's name already exists; the transfer must neither overwrite nor append to
    // it.
    QFile earlier(folder_.File(backupName()));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier backup of today");
    earlier.close();
    OldDatabase("qern.mdb");
    const QByteArray old = test::FileBytes(File("qern.mdb"));
    const StartupOutcome outcome = Run();
    ASSERT_TRUE(outcome.Transferred);
    EXPECT_EQ(test::FileBytes(folder_.File(backupName())), "an earlier backup of today");
    EXPECT_EQ(outcome.BackupFile, backupName().replace(QStringLiteral("_BAK"), QStringLiteral("_2_BAK")));
    EXPECT_EQ(test::FileBytes(folder_.File(outcome.BackupFile)), old);
}

// The moment that used to lose records: the rows committed, the old file not
// yet renamed (or a backup put back by hand). The next start only renames it.
TEST_F(StartupCheck, AFileTakenOverIsNeverTakenOverAgain)
{
    // The first run takes the old file over and renames it to today's backup name.
    OldDatabase("qern.mdb");
    ASSERT_TRUE(Run().Transferred);
    // Closing first lets the second run open the files again as it would at a real start.
    CloseAllDatabases();
    // Putting the backup back under qern.mdb makes the already-taken-over file appear again.
    ASSERT_TRUE(QFile::copy(folder_.File(backupName()), File("qern.mdb")));

    const StartupOutcome again = Run();
    EXPECT_TRUE(again.Ok);
    EXPECT_FALSE(again.Transferred);
    // Counts equal to one transfer (3, 4, 1) show that the rows were not inserted a second time.
    EXPECT_EQ(count(DbRole::Main, "ZeCust"), 3);
    EXPECT_EQ(count(DbRole::Main, "ZeData"), 4);
    EXPECT_EQ(count(DbRole::Main, "ZePro"), 1);
    EXPECT_FALSE(Exists("qern.mdb"));
    // The file is only renamed, and because the first backup already uses today's name it gets the
    // _2_ suffix.
    EXPECT_EQ(again.BackupFile, backupName().replace(QStringLiteral("_BAK"), QStringLiteral("_2_BAK")));
    ASSERT_EQ(display_.Reports.size(), 1);
    EXPECT_TRUE(display_.Reports[0].contains(QStringLiteral("already"))) << display_.Reports[0].toStdString();
    EXPECT_TRUE(display_.Reports[0].contains(again.BackupFile));
}

// "a-1" here is somebody else than "A-1" of the old installation: the incoming
// patient and every measurement of its number take a new number together.
TEST_F(StartupCheck, PatientNumbersInUseAreNeverMerged)
{
    // The new main database already holds a different patient "a-1" (Zed) with one measurement,
    // which clashes case-blind with the old "A-1".
    ASSERT_TRUE(CreateDatabaseFile(File("qern6.mdb"), Layout::Main).Ok);
    test::ExecOn(File("qern6.mdb"),
           {QStringLiteral("INSERT INTO ZeCust (CustNo, Name, Sex, PreMea) VALUES ('a-1', 'Zed', 1, 46000)"),
            QStringLiteral("INSERT INTO ZeData (CustNo, ZeDate, ZeVota) VALUES ('a-1', 46000, 0)")});
    OldDatabase("qern.mdb");
    const StartupOutcome outcome = Run();
    ASSERT_TRUE(outcome.Transferred);

    // Exactly one renumbering is expected: the incoming A-1 becomes A-1-1, and the existing a-1
    // keeps its number.
    ASSERT_EQ(outcome.Counts.Renumbered.size(), 1);
    EXPECT_EQ(outcome.Counts.Renumbered[0].From, QStringLiteral("A-1"));
    EXPECT_EQ(outcome.Counts.Renumbered[0].To, QStringLiteral("A-1-1"));
    ASSERT_EQ(display_.Reports.size(), 1);
    EXPECT_TRUE(display_.Reports[0].contains(QStringLiteral("A-1 is now A-1-1")));

    const Patient zed = *FindPatient(QStringLiteral("a-1"));
    EXPECT_EQ(zed.Name, QStringLiteral("Zed"));
    EXPECT_EQ(zed.LatestMeasurement, 46000.0);
    EXPECT_EQ(PatientMeasurements(QStringLiteral("a-1")).Rows.size(), 1);
    const Patient ann = *FindPatient(QStringLiteral("A-1-1"));
    EXPECT_EQ(ann.Name, QStringLiteral("Ann"));
    EXPECT_EQ(ann.LatestMeasurement, 45100.25);
    // A-1-1 takes both A-1 measurements and the old "a-1" one, 3 in all, while Zed keeps only its
    // own.
    EXPECT_EQ(PatientMeasurements(QStringLiteral("A-1-1")).Rows.size(), 3) << "its a-1 measurement with it";
    EXPECT_EQ(count(DbRole::Main, "ZeCust"), 4);
}

// A transfer that fails part way (the old protocol table lacks a column the
// copy needs) keeps nothing, leaves qern.mdb where it was, and a later start
// takes it over exactly once.
TEST_F(StartupCheck, FailedTransferKeepsNothingAndCanBeRepeated)
{
    OldDatabase("qern.mdb");
    // Renaming ProName makes the copy fail when it reaches the protocols, after the patients were
    // already copied.
    test::ExecOn(File("qern.mdb"), {QStringLiteral("ALTER TABLE ZePro RENAME COLUMN ProName TO Title")});
    const QByteArray old = test::FileBytes(File("qern.mdb"));
    const StartupOutcome failed = Run();
    EXPECT_TRUE(failed.Ok) << "the main database is fine: the program goes on";
    EXPECT_FALSE(failed.Transferred);
    ASSERT_EQ(display_.Reports.size(), 1);
    EXPECT_TRUE(display_.Reports[0].contains(QStringLiteral("ProName")));
    // Zero patients show that the rows copied before the failure were rolled back.
    EXPECT_EQ(count(DbRole::Main, "ZeCust"), 0) << "the patients copied before the failure are gone";
    EXPECT_EQ(count(DbRole::Main, "ZeData"), 0);
    EXPECT_EQ(test::FileBytes(File("qern.mdb")), old);
    EXPECT_FALSE(QFileInfo::exists(folder_.File(backupName())));

    // Closes the connections before the old file is edited again and the check rerun.
    CloseAllDatabases();
    test::ExecOn(File("qern.mdb"), {QStringLiteral("ALTER TABLE ZePro RENAME COLUMN Title TO ProName")});
    ASSERT_TRUE(Run().Transferred);
    EXPECT_EQ(count(DbRole::Main, "ZeCust"), 3);
    EXPECT_EQ(count(DbRole::Main, "ZeData"), 4);
}

TEST_F(StartupCheck, MissingTemplateEndsTheProgram)
{
    // With the template gone there is nothing to create a main database from.
    QFile::remove(File("ZeSpa_60.mdb"));
    OldDatabase("qern.mdb");
    const StartupOutcome outcome = Run();
    EXPECT_FALSE(outcome.Ok);
    EXPECT_FALSE(appState().InstrumentOnline);
    ASSERT_EQ(display_.Reports.size(), 2);
    // Two reports are expected, in order: the not-installed text, then the start-up error naming
    // qern6.mdb.
    EXPECT_EQ(display_.Reports[0], NotInstalledText);
    EXPECT_EQ(display_.Reports[1], StartupErrorText + QStringLiteral("\r\n\r\nqern6.mdb does not exist"))
        << "without the template there is no main database either";
    EXPECT_TRUE(Exists("qern.mdb")) << "no transfer";
    EXPECT_FALSE(outcome.Transferred);
}

TEST_F(StartupCheck, UnreadableMainDatabaseIsReportedAndNeverOverwritten)
{
    QFile main(File("qern6.mdb"));
    ASSERT_TRUE(main.open(QIODevice::WriteOnly));
    // Fills 4096 bytes of a single repeated value, which is not a database the check can open.
    main.write(QByteArray(4096, '\x5a'));
    main.close();
    const QByteArray before = test::FileBytes(File("qern6.mdb"));
    const StartupOutcome outcome = Run();
    EXPECT_FALSE(outcome.Ok);
    EXPECT_FALSE(appState().InstrumentOnline);
    ASSERT_EQ(display_.Reports.size(), 1);
    EXPECT_TRUE(display_.Reports[0].startsWith(StartupErrorText));
    EXPECT_TRUE(display_.Reports[0].contains(QStringLiteral("qern6.mdb")));
    EXPECT_EQ(test::FileBytes(File("qern6.mdb")), before);
}

TEST_F(StartupCheck, OldFileOfAnotherFormatIsLeftUntouched)
{
    QFile access(File("qern.mdb"));
    ASSERT_TRUE(access.open(QIODevice::WriteOnly));
    // The file does not begin with the SQLite header, so it is a database of another format.
    access.write(QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(2000, '\1'));
    access.close();
    const QByteArray before = test::FileBytes(File("qern.mdb"));
    const StartupOutcome outcome = Run();
    // Ok stays true because the main database is sound; only the transfer is skipped, with one
    // report.
    EXPECT_TRUE(outcome.Ok);
    EXPECT_FALSE(outcome.Transferred);
    ASSERT_EQ(display_.Reports.size(), 1);
    EXPECT_TRUE(display_.Reports[0].contains(QStringLiteral("left as it is")));
    EXPECT_EQ(test::FileBytes(File("qern.mdb")), before);
}

// A main database that is damaged or cannot be written is a start-up error,
// found before anything is written, and the file stays byte for byte.
TEST_F(StartupCheck, DamagedOrReadOnlyMainDatabaseIsReportedAndLeftAsItIs)
{
    // Name labels the case in SCOPED_TRACE, Damage spoils the folder or the main file, and Said is
    // a word the single report must contain.
    struct Case {
        const char* Name;
        std::function<void(const QString& folder, const QString& main)> Damage;
        const char* Said;
    };
    // The page case overwrites 4096 bytes with 0xff at offset 40 * 4096, inside the filled
    // database. The torn case cuts the file to a third of its size. The two read-only cases remove
    // write permission from the file or from the folder.
    const Case cases[] = {
        {"a page of garbage",
         [](const QString&, const QString& main) { writeBytes(main, QByteArray(4096, '\xff'), 40 * 4096); }, "damaged"},
        {"a torn copy", [](const QString&, const QString& main) { QFile::resize(main, QFileInfo(main).size() / 3); },
         "damaged"},
        {"a read-only file",
         [](const QString&, const QString& main) { QFile::setPermissions(main, QFileDevice::ReadOwner); }, "read-only"},
        {"a read-only folder",
         [](const QString& folder, const QString&) {
             // Read and execute only: files in the folder can still be read, but nothing can be
             // created or renamed there.
             QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         "read-only"},
    };
    // Each case resets the display, the instrument flag and the connections, and works in a fresh
    // TempDataFolder so no damage carries over to the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        CloseAllDatabases();
        display_ = {};
        appState().InstrumentOnline = true;
        TempDataFolder folder;
        for (const char* name : {"ZeSpa_60.mdb", "qernE.mdb", "qernZE.mdb"})
            ASSERT_TRUE(QFile::copy(File(name), folder.File(QLatin1String(name))));
        const QString main = folder.File(QStringLiteral("qern6.mdb"));
        filledMainDatabase(main);
        // OldDatabase always writes into the fixture folder, so the file is built there and then
        // moved into the case folder.
        OldDatabase("qern.mdb");
        ASSERT_TRUE(QFile::rename(File("qern.mdb"), folder.File(QStringLiteral("qern.mdb"))));
        c.Damage(folder.Path(), main);
        // Taken after the damage, so the final comparison shows the check itself wrote nothing.
        const QByteArray before = test::FileBytes(main);

        const StartupOutcome outcome = RunStartupCheck(folder.Path(), display_);
        EXPECT_FALSE(outcome.Ok);
        EXPECT_FALSE(outcome.Transferred);
        EXPECT_FALSE(appState().InstrumentOnline);
        ASSERT_EQ(display_.Reports.size(), 1);
        EXPECT_TRUE(display_.Reports[0].contains(QLatin1String(c.Said))) << display_.Reports[0].toStdString();
        EXPECT_TRUE(display_.Reports[0].contains(QStringLiteral("qern6.mdb")));
        CloseAllDatabases();
        // Write permission is restored only after the connections are closed, so the bytes can be
        // compared and the temporary folder can be removed.
        QFile::setPermissions(folder.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(test::FileBytes(main), before);
        EXPECT_TRUE(QFileInfo::exists(folder.File(QStringLiteral("qern.mdb")))) << "not taken over";
        // A leftover "-journal" file would mean the check had started a write on the database.
        EXPECT_TRUE(QDir(folder.Path()).entryList({QStringLiteral("*-journal")}).isEmpty());
    }
}

// The full check also compares every index with its table, which the quick
// one leaves out.
TEST_F(StartupCheck, FullCheckFindsAnIndexThatDisagreesWithItsTable)
{
    filledMainDatabase(File("qern6.mdb"));
    // With writable_schema the stored definition of ZeDataByPatient is replaced by one on (ZeDate,
    // CustNo), so the index's existing entries no longer match what its definition says.
    test::ExecOn(File("qern6.mdb"), {QStringLiteral("PRAGMA writable_schema = ON"),
                               QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE INDEX ZeDataByPatient ON "
                                              "ZeData (ZeDate, CustNo)' WHERE name = 'ZeDataByPatient'")});
    // The quick check still passes; only the full check compares the index with the table.
    EXPECT_TRUE(CheckDatabaseFile(File("qern6.mdb"), Layout::Main, Integrity::Quick).Ok);
    const DbResult full = CheckDatabaseFile(File("qern6.mdb"), Layout::Main, Integrity::Full);
    EXPECT_FALSE(full.Ok);
    EXPECT_TRUE(full.Error.contains(QStringLiteral("damaged"))) << full.Error.toStdString();
}

TEST_F(StartupCheck, AnUnsoundNewDatabaseLeavesTheMainOneInPlace)
{
    OldDatabase("qern6.mdb");
    QFile garbage(File("qern_60.mdb"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The SQLite header followed by 8000 junk bytes makes a file that looks like a database but is
    // not sound.
    garbage.write(QByteArray("SQLite format 3\0", 16) + QByteArray(8000, '\x33'));
    garbage.close();
    const QByteArray fresh = test::FileBytes(File("qern_60.mdb"));

    const StartupOutcome outcome = Run();
    EXPECT_TRUE(outcome.Ok);
    EXPECT_FALSE(outcome.Transferred);
    // The user's three patients stay in qern6.mdb, and qern_60.mdb keeps its exact bytes.
    EXPECT_EQ(count(DbRole::Main, "ZeCust"), 3) << "the user's database still in use";
    EXPECT_EQ(test::FileBytes(File("qern_60.mdb")), fresh);
    EXPECT_FALSE(Exists("qern.mdb"));
    ASSERT_EQ(display_.Reports.size(), 1);
    EXPECT_TRUE(display_.Reports[0].contains(QStringLiteral("qern_60.mdb"))) << display_.Reports[0].toStdString();
}

// The reference and protocol databases hold nothing of the user's: a damaged
// one is put aside and the shipped copy takes its place.
TEST_F(StartupCheck, DamagedSuppliedDatabasesAreReplacedByTheShippedCopies)
{
    QTemporaryDir share;
    // The share folder holds sound copies of the reference and protocol databases for the check to
    // restore from.
    ASSERT_TRUE(CreateDatabaseFile(share.filePath(QStringLiteral("qernE.mdb")), Layout::Reference).Ok);
    ASSERT_TRUE(CreateDatabaseFile(share.filePath(QStringLiteral("qernZE.mdb")), Layout::Protocol).Ok);
    // Cutting qernE.mdb to 1000 bytes damages it, while an earlier .damaged file already occupies
    // the first aside name.
    QFile::resize(File("qernE.mdb"), 1000);
    const QByteArray damaged = test::FileBytes(File("qernE.mdb"));
    QFile aside(File("qernE.mdb.damaged"));
    ASSERT_TRUE(aside.open(QIODevice::WriteOnly));
    aside.write("put aside at an earlier start");
    aside.close();

    // ShareFolder is the only option set, through a designated initializer; the Run helper passes
    // no share folder.
    StartupOutcome outcome = RunStartupCheck(folder_.Path(), display_, {.ShareFolder = share.path()});
    ASSERT_TRUE(outcome.Ok);
    EXPECT_EQ(outcome.Restored, QStringList{QStringLiteral("qernE.mdb")});
    EXPECT_TRUE(DatabaseOpen(DbRole::Reference));
    EXPECT_EQ(test::FileBytes(File("qernE.mdb")), test::FileBytes(share.filePath(QStringLiteral("qernE.mdb"))));
    EXPECT_EQ(test::FileBytes(File("qernE.mdb.damaged")), "put aside at an earlier start");
    // The earlier .damaged file is kept, and the new damaged copy is put aside under the next free
    // name, .damaged.2.
    EXPECT_EQ(test::FileBytes(File("qernE.mdb.damaged.2")), damaged);
    ASSERT_EQ(display_.Reports.size(), 1);
    EXPECT_TRUE(display_.Reports[0].contains(QStringLiteral("qernE.mdb.damaged.2")));

    CloseAllDatabases();
    // This time the protocol database is damaged and Run passes no share folder, so nothing can
    // replace it.
    QFile::resize(File("qernZE.mdb"), 1000);
    outcome = Run();
    EXPECT_FALSE(outcome.Ok) << "without the shipped copies a damaged one is a start-up error";
}

TEST_F(StartupCheck, SymbolicLinksAreNeverFollowed)
{
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("records.mdb"));
    filledMainDatabase(target);
    const QByteArray before = test::FileBytes(target);
    // qern6.mdb is a link to a filled database elsewhere; the check must refuse it and leave both
    // the link and its target unchanged.
    ASSERT_TRUE(QFile::link(target, File("qern6.mdb")));
    OldDatabase("qern.mdb");

    const StartupOutcome outcome = Run();
    EXPECT_FALSE(outcome.Ok);
    ASSERT_EQ(display_.Reports.size(), 1);
    EXPECT_TRUE(display_.Reports[0].contains(QStringLiteral("symbolic link"))) << display_.Reports[0].toStdString();
    EXPECT_EQ(test::FileBytes(target), before);
    EXPECT_TRUE(QFileInfo(File("qern6.mdb")).isSymLink());

    // A waiting old database that is a link is left too.
    CloseAllDatabases();
    display_ = {};
    appState().InstrumentOnline = true;
    // Removing the main link lets the check create a fresh qern6.mdb from the template; the old
    // database is moved away and reached only through a link named qern.mdb.
    QFile::remove(File("qern6.mdb"));
    QFile::rename(File("qern.mdb"), elsewhere.filePath(QStringLiteral("old.mdb")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("old.mdb")), File("qern.mdb")));
    const StartupOutcome second = Run();
    EXPECT_TRUE(second.Ok);
    EXPECT_FALSE(second.Transferred);
    EXPECT_TRUE(QFileInfo(File("qern.mdb")).isSymLink());
    // No rows are taken over, so the main database stays empty.
    EXPECT_EQ(count(DbRole::Main, "ZeCust"), 0);
}

TEST_F(StartupCheck, DatabasesItCreatesArePrivate)
{
    // Under umask 022 a new file would normally get 0644, so 0600 shows the check sets the mode
    // itself. The mask is restored before any assertion can end the test.
    const mode_t previous = ::umask(022);
    const StartupOutcome outcome = Run();
    ::umask(previous);
    ASSERT_TRUE(outcome.Ok);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(File("qern6.mdb")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "readable by nobody else";
}

TEST_F(StartupCheck, MovesNeverReplaceAFile)
{
    // qern6.mdb holds old data, qern_60.mdb is a new database and qern.mdb is already taken by a
    // broken file, so every rename the check could make would land on an existing name.
    OldDatabase("qern6.mdb");
    ASSERT_TRUE(CreateDatabaseFile(File("qern_60.mdb"), Layout::Main).Ok);
    QFile waiting(File("qern.mdb"));
    ASSERT_TRUE(waiting.open(QIODevice::WriteOnly));
    waiting.write("SQLite format 3"); // a broken file already waiting
    waiting.close();
    const QByteArray main = test::FileBytes(File("qern6.mdb"));
    // Only the file contents are checked afterwards, so the outcome is ignored.
    Run();
    EXPECT_EQ(test::FileBytes(File("qern6.mdb")), main) << "qern.mdb exists: qern6.mdb stays";
    EXPECT_TRUE(Exists("qern_60.mdb")) << "qern6.mdb exists: qern_60.mdb stays";
}

} // namespace
