/*
 * Tests of taking over the earlier program's .mdb databases, both when the program starts
 * (RunStartupCheck) and through exchange import (ImportRecords). AccessTakeOver prepares a data
 * folder with the shipped databases but no qern6.mdb, copies a prepared .mdb in under a chosen
 * name and runs the startup check with a recording Display. Each case then checks the counts, rows
 * read from the main database through test::MainColumn, the hash of the dated backup, and, for
 * refused files, that every file of the folder keeps its hash. AccessExchange imports a ZeTran.mdb
 * from a separate temporary folder in add and in replace mode and checks that the source file is
 * only read.
 */
#include "records/RecordFixture.h"
#include "support/TestSupport.h"

#include "records/Connection.h"
#include "records/Exchange.h"
#include "records/PatientStore.h"
#include "records/StartupCheck.h"
#include "shell/AppState.h"

#include "Fixtures.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qern;
using qern::test::TempDataFolder;

namespace {

// The folder comes from the QERN_JET_FIXTURES macro given at build time.
QString fixture(const char* name) { return QDir(QStringLiteral(QERN_JET_FIXTURES)).filePath(QLatin1String(name)); }

// A hex SHA-256 of the whole file, so two equal hashes mean byte-for-byte equal files.
QByteArray sha256(const QString& path)
{
    return QCryptographicHash::hash(test::FileBytes(path), QCryptographicHash::Sha256).toHex();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // A failed ASSERT here returns only from this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

// The backup is named after today's date in yyyyMMdd form.
QString backupName() { return QStringLiteral("qern_%1_BAK.mdb").arg(QDate::currentDate().toString("yyyyMMdd")); }

// Records the progress steps, reports and notes the startup check gives; lamp and text updates are
// ignored.
class Display : public StartupDisplay {
public:
    QList<int> Progress;
    QStringList Reports;
    QStringList Notes;
    void SetLamp(int, Lamp) override {}
    void SetProgress(int percent) override { Progress.append(percent); }
    void SetStatusText(const QString&) override {}
    void SetFirstLabel(const QString&) override {}
    void Note(const QString& text) override { Notes.append(text); }
    void Report(const QString& text) override { Reports.append(text); }
};

class AccessTakeOver : public testing::Test {
protected:
    void SetUp() override
    {
        appState().InstrumentOnline = true;
        test::CreateShippedDatabases(folder_);
        // Without qern6.mdb the folder has no main database of this program, as a folder brought
        // from the earlier program would.
        QFile::remove(File("qern6.mdb")); // a data folder as the earlier program's user brings it
    }
    void TearDown() override { CloseAllDatabases(); }

    QString File(const QString& name) const { return folder_.File(name); }
    void Place(const char* fixtureName, const QString& as) { ASSERT_TRUE(QFile::copy(fixture(fixtureName), File(as))); }
    StartupOutcome Run()
    {
        // Databases are closed first so the files can be replaced or renamed between runs and the
        // check opens them afresh.
        CloseAllDatabases();
        // A fresh Display each run, so reports from an earlier run are not counted again.
        display_ = Display{};
        return RunStartupCheck(folder_.Path(), display_);
    }
    // Every file of the folder with its hash.
    QMap<QString, QByteArray> Hashes() const
    {
        QMap<QString, QByteArray> hashes;
        // Hidden files are included so that a leftover hidden work file would also change the
        // result.
        for (const QString& name : QDir(folder_.Path()).entryList(QDir::Files | QDir::Hidden))
            hashes.insert(name, sha256(folder_.File(name)));
        return hashes;
    }

    TempDataFolder folder_;
    Display display_;
};

// The door into the program: an Access qern.mdb of the earlier program is
// taken over whole, with new keys and recomputed latest dates, kept byte for
// byte as the dated backup, and never taken over twice.
TEST_F(AccessTakeOver, AnAccessQernMdbIsTakenOverOnceAndKeptAsItWas)
{
    Place("main-current.mdb", QStringLiteral("qern.mdb"));
    const QByteArray original = sha256(File("qern.mdb"));

    const StartupOutcome outcome = Run();
    ASSERT_TRUE(outcome.Ok) << display_.Reports.join(" | ").toStdString();
    ASSERT_TRUE(outcome.Transferred) << display_.Reports.join(" | ").toStdString();
    EXPECT_TRUE(display_.Reports.isEmpty()) << display_.Reports.join(" | ").toStdString();
    EXPECT_EQ(outcome.Counts.Patients, 5);
    EXPECT_EQ(outcome.Counts.Measurements, 9);
    EXPECT_EQ(outcome.Counts.Protocols, 2);
    EXPECT_EQ(outcome.Counts.Conditions, 3);
    EXPECT_EQ(outcome.BackupFile, backupName());
    EXPECT_EQ(sha256(File(backupName())), original) << "the Access file is kept byte for byte";
    // The original was renamed to the backup, the working copy is removed, and qern6.mdb is now
    // the new SQLite main database.
    EXPECT_FALSE(QFileInfo::exists(File("qern.mdb")));
    EXPECT_FALSE(QFileInfo::exists(File("qern.mdb.work"))) << "the SQLite working copy is gone";
    EXPECT_TRUE(IsSqliteFile(File("qern6.mdb")));
    // Progress runs from 0 up to 100.
    EXPECT_TRUE(display_.Progress.contains(0));
    EXPECT_EQ(display_.Progress.last(), 100);

    EXPECT_EQ(test::MainColumn("SELECT CustNo FROM ZeCust ORDER BY CustNo"),
              (QStringList{"P0001", "P0002", "P0003", "P0004", "P0006"}));
    // Non-ASCII names and both kinds of quote marks come through unchanged.
    EXPECT_EQ(test::MainColumn("SELECT Name FROM ZeCust WHERE CustNo = 'P0002'"),
              QStringList{QStringLiteral("Ōta Hiroshi 太田")});
    EXPECT_EQ(test::MainColumn("SELECT Name FROM ZeCust WHERE CustNo = 'P0004'"), QStringList{"O'Brien \"Jack\""});
    // New keys: the deleted measurement's key 7 left no gap.
    EXPECT_EQ(test::MainColumn("SELECT MKEY FROM ZeData ORDER BY MKEY"),
              (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_EQ(test::MainColumn("SELECT COUNT(*) FROM ZeData WHERE CustNo = 'P0003'"), QStringList{"2"});
    // Latest measurement dates recomputed, not copied: P0004's file said
    // 2003-04-05, its latest measurement is of 2003-04-06 12:00.
    const auto latest = [](const char* number) { return FindPatient(QLatin1String(number))->LatestMeasurement; };
    EXPECT_EQ(latest("P0004"), 37717.5);
    EXPECT_EQ(latest("P0002"), 37622.0) << "NULL in the file";
    EXPECT_EQ(latest("P0006"), 0.0) << "no measurements";
    const Patient zoe = *FindPatient(QStringLiteral("P0001"));
    EXPECT_EQ(zoe.BirthDate, 27467.0);
    EXPECT_FALSE(zoe.Male);
    // A long memo is carried whole, not cut.
    EXPECT_EQ(test::MainColumn("SELECT length(Memo1) FROM ZeData WHERE AutoKey = 'K-0002'"), QStringList{"4600"});
    QSqlQuery picture(QStringLiteral("SELECT ProPict FROM ZePro WHERE ProNo = 'PR-01'"), Database(DbRole::Main));
    ASSERT_TRUE(picture.next());
    EXPECT_EQ(picture.value(0).toByteArray(), jet::FixturePicture());

    // The next start finds nothing to take over.
    const StartupOutcome again = Run();
    EXPECT_TRUE(again.Ok);
    EXPECT_FALSE(again.Transferred);
    EXPECT_EQ(test::MainColumn("SELECT COUNT(*) FROM ZeCust"), QStringList{"5"});
    // The backup put back: recognised by its hash, renamed, not added again.
    CloseAllDatabases();
    // Put back under its old name, the file is recognised by its hash: nothing is imported again,
    // and the backup it points to still has the original hash.
    ASSERT_TRUE(QFile::rename(File(backupName()), File("qern.mdb")));
    const StartupOutcome putBack = Run();
    EXPECT_FALSE(putBack.Transferred);
    EXPECT_EQ(test::MainColumn("SELECT COUNT(*) FROM ZeData"), QStringList{"9"});
    EXPECT_EQ(sha256(File(putBack.BackupFile)), original);
}

// The older layout, as Access 2000-2003 and Access 97 wrote it: the columns
// it lacks stay empty, so its measurements read back with quality values of 0.
class AccessTakeOverOfOlderLayout : public AccessTakeOver, public testing::WithParamInterface<const char*> {};

TEST_P(AccessTakeOverOfOlderLayout, TheOlderLayoutComesInWithTheLaterColumnsEmpty)
{
    // Placed as qern4.mdb; that name is taken over as well.
    Place(GetParam(), QStringLiteral("qern4.mdb"));
    const StartupOutcome outcome = Run();
    ASSERT_TRUE(outcome.Transferred) << display_.Reports.join(" | ").toStdString();
    EXPECT_EQ(outcome.Counts.Measurements, 9);
    // The columns the older layout lacks stay NULL.
    EXPECT_EQ(test::MainColumn("SELECT COUNT(*) FROM ZeData WHERE STD IS NOT NULL"), QStringList{"0"});
    EXPECT_EQ(test::MainColumn("SELECT COUNT(*) FROM ZePrDt WHERE ProAGL IS NOT NULL OR ProAGH IS NOT NULL"),
              QStringList{"0"});
    EXPECT_EQ(test::MainColumn("SELECT COUNT(*) FROM ZePro WHERE ProFN IS NOT NULL OR ProParm4 IS NOT NULL"),
              QStringList{"0"});
    // A negative energy value and a condition text with a "<" come through intact.
    EXPECT_EQ(test::MainColumn("SELECT COUNT(*) FROM ZePrDt WHERE ProEng = -2.25 AND ProCond = 'Alter < 12'"),
              QStringList{"1"});
    const MeasurementRows rows = PatientMeasurements(QStringLiteral("P0001"));
    ASSERT_EQ(rows.Rows.size(), 3);
    EXPECT_EQ(rows.Rows[0].Quality[1], 0.0);
    // Rows come back newest first, so row 0 is the smallest set.
    EXPECT_EQ(rows.Rows[0].Raw[24], 24.5) << "the newest first: the small set";
}

// Access 2000-2003 and Access 97.
INSTANTIATE_TEST_SUITE_P(Jet4AndJet3, AccessTakeOverOfOlderLayout, testing::Values("main-older.mdb", "main-jet3.mdb"));

// The earlier program's own qern6.mdb copied into the folder is taken over,
// not reported as unreadable; with a qern.mdb waiting as well, the program
// says what to do and changes nothing.
TEST_F(AccessTakeOver, AnAccessQern6IsTakenOverIntoANewMainDatabase)
{
    // A qern6.mdb that is not SQLite is taken over, replaced by a SQLite main database, and kept
    // as the backup with its original hash.
    Place("main-current.mdb", QStringLiteral("qern6.mdb"));
    const QByteArray original = sha256(File("qern6.mdb"));
    const StartupOutcome outcome = Run();
    ASSERT_TRUE(outcome.Ok) << display_.Reports.join(" | ").toStdString();
    EXPECT_TRUE(outcome.Transferred);
    EXPECT_TRUE(IsSqliteFile(File("qern6.mdb")));
    EXPECT_EQ(sha256(File(outcome.BackupFile)), original);
    EXPECT_EQ(test::MainColumn("SELECT COUNT(*) FROM ZeCust"), QStringList{"5"});
}

TEST_F(AccessTakeOver, AnAccessQern6WithAQernMdbWaitingChangesNothing)
{
    Place("main-current.mdb", QStringLiteral("qern6.mdb"));
    Place("main-older.mdb", QStringLiteral("qern.mdb"));
    const QMap<QString, QByteArray> before = Hashes();
    const StartupOutcome outcome = Run();
    // With both files present the check fails, takes the instrument off line, gives the one text
    // AccessMainDatabaseText and changes no file.
    EXPECT_FALSE(outcome.Ok);
    EXPECT_FALSE(appState().InstrumentOnline) << "the program ends after the status check";
    EXPECT_EQ(display_.Reports, QStringList{AccessMainDatabaseText});
    EXPECT_EQ(Hashes(), before);
}

// A cut, damaged or too recent Access file is refused with the reason; every
// file of the folder stays as it was, and the next start tries again.
TEST_F(AccessTakeOver, ADamagedAccessFileIsLeftAsItIsWithTheReason)
{
    const QByteArray sound = test::FileBytes(fixture("main-current.mdb"));
    // Keeps the first 4096-byte page and fills the rest with bytes computed from their index, so
    // the header looks sound and the rest does not.
    QByteArray garbage = sound.left(4096);
    for (qsizetype i = garbage.size(); i < sound.size(); ++i)
        garbage.append(char((i * 2654435761u) >> 13));
    QByteArray lostMaps = sound; // page 1 holds the usage maps: libmdb stops on it
    // Zeros over bytes 4096 to 8191, the second page.
    lostMaps.replace(4096, 4096, QByteArray(4096, '\0'));
    QByteArray later = sound;
    // Replaces the 15 bytes at offset 4 with the later format's name.
    later.replace(4, 15, "Standard ACE DB");
    struct Case {
        const char* name;
        QByteArray content;
        const char* says;
    };
    // Page-boundary cut: size / 8192 * 4096 keeps about half the file, rounded down to whole
    // pages; a file of 40960 bytes keeps 5 * 4096 = 20480.
    const Case cases[] = {
        {"cut inside a page", sound.left(sound.size() - 1000), "cut short"},
        {"cut at a page boundary", sound.left(sound.size() / 8192 * 4096), "damaged"},
        {"an Access header and garbage pages", garbage, "damaged"},
        {"a page the reader stops on", lostMaps, "damaged"},
        {"an Access 2007 file", later, "save it in the Access 2000-2003 format"},
    };
    // A main database with records of its own, which must stay as they are.
    ASSERT_TRUE(Run().Ok);
    CloseAllDatabases();
    test::ExecOn(File("qern6.mdb"), {"INSERT INTO ZeCust (CustNo, Name) VALUES ('OWN', 'Own patient')"});
    for (const Case& c : cases) {
        // The damaged file replaces qern.mdb for each case before the hashes are taken.
        writeFile(File("qern.mdb"), c.content);
        const QMap<QString, QByteArray> before = Hashes();
        const StartupOutcome outcome = Run();
        EXPECT_TRUE(outcome.Ok) << c.name << ": the program goes on with its own database";
        EXPECT_FALSE(outcome.Transferred) << c.name;
        ASSERT_EQ(display_.Reports.size(), 1) << c.name;
        const QString report = display_.Reports[0];
        EXPECT_TRUE(report.startsWith(QStringLiteral("The database qern.mdb of an earlier installation cannot be "
                                                     "taken over: qern.mdb")))
            << c.name << ": " << report.toStdString();
        EXPECT_TRUE(report.contains(QLatin1String(c.says))) << c.name << ": " << report.toStdString();
        EXPECT_TRUE(report.endsWith(QStringLiteral("It was left as it is."))) << c.name;
        // Closed before hashing so the comparison sees the files as they lie on disk.
        CloseAllDatabases();
        EXPECT_EQ(Hashes(), before) << c.name << ": no file changed, none added";
    }
}

class AccessExchange : public test::RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        // A main-layout ZeSpa_60.mdb in the install folder, which the import uses.
        ASSERT_TRUE(CreateDatabaseFile(folder_.File("ZeSpa_60.mdb"), Layout::Main).Ok);
        appState().InstallFolder = folder_.Path();
        ASSERT_TRUE(source_.isValid());
    }
    ExchangeResult Import(ImportMode mode)
    {
        // Imports protocols and patients from source_, a folder apart from the data folder.
        return ImportRecords(folder_.Path(), source_.path(), {.Protocols = true, .Patients = true}, mode);
    }
    // The exchange file lives in source_, so its hash can be checked after the import.
    QString Exchanged() const { return source_.filePath(QStringLiteral("ZeTran.mdb")); }

    QTemporaryDir source_;
};

// An exchange file the earlier program wrote imports like one of this
// program's, in both modes, and leaves no working copy behind.
TEST_F(AccessExchange, AnAccessExchangeFileImportsInAddAndReplaceMode)
{
    ASSERT_TRUE(QFile::copy(fixture("main-current.mdb"), Exchanged()));
    const QByteArray original = sha256(Exchanged());
    // P0001 already exists, so in add mode the imported P0001 and its three measurements come in
    // as P0001-1.
    AddPatient(QStringLiteral("P0001"), QStringLiteral("Already here"));

    const ExchangeResult added = Import(ImportMode::Add);
    ASSERT_TRUE(added.Ok()) << added.Message.toStdString();
    EXPECT_EQ(added.Counts.Patients, 5);
    EXPECT_EQ(added.Counts.Measurements, 9);
    EXPECT_EQ(added.Counts.Protocols, 2);
    EXPECT_EQ(added.Counts.Conditions, 3);
    // One own patient plus five imported: 6.
    EXPECT_EQ(Count("ZeCust"), 6);
    // The number in use came in under a new one, with its measurements.
    EXPECT_EQ(Count("ZeCust", "CustNo = 'P0001' AND Name = 'Already here'"), 1);
    EXPECT_EQ(Count("ZeData", "CustNo = 'P0001'"), 0);
    EXPECT_EQ(Count("ZeData", "CustNo = 'P0001-1'"), 3);
    // Unlike the startup takeover, import keeps PreMea as the file gave it.
    EXPECT_EQ(Count("ZeCust", "CustNo = 'P0004' AND PreMea = 37716.0"), 1) << "PreMea as the file had it";

    // Replace mode drops the own patient and leaves exactly the file's five patients and nine
    // measurements.
    const ExchangeResult replaced = Import(ImportMode::Replace);
    ASSERT_TRUE(replaced.Ok()) << replaced.Message.toStdString();
    EXPECT_EQ(Count("ZeCust"), 5);
    EXPECT_EQ(Count("ZeData"), 9);
    EXPECT_EQ(Count("ZeCust", "Name = 'Already here'"), 0);
    EXPECT_EQ(Count("ZePro", "ProNo = 'PR-01' AND length(ProPict) = ?", {jet::FixturePicture().size()}), 1);
    EXPECT_EQ(sha256(Exchanged()), original) << "the exchange file is only read";
    // No ZeTran.mdb.work file may be left in the data folder.
    EXPECT_TRUE(QDir(folder_.Path()).entryList({QStringLiteral("ZeTran.mdb.work*")}, QDir::Files).isEmpty());
}

TEST_F(AccessExchange, ADamagedAccessExchangeFileChangesNothing)
{
    AddPatient(QStringLiteral("OWN"), QStringLiteral("Own patient"));
    QByteArray damaged = test::FileBytes(fixture("main-current.mdb"));
    // The second page is overwritten with 0x5a bytes.
    damaged.replace(4096, 4096, QByteArray(4096, '\x5a'));
    writeFile(Exchanged(), damaged);
    const QByteArray before = test::FileBytes(folder_.File("qern6.mdb"));
    for (ImportMode mode : {ImportMode::Add, ImportMode::Replace}) {
        const ExchangeResult result = Import(mode);
        // In both modes the import is refused, the message says the file is damaged and nothing
        // changed, qern6.mdb keeps its bytes and no work file remains.
        EXPECT_EQ(result.Outcome, ExchangeResult::Status::Refused);
        EXPECT_TRUE(result.Message.contains(QStringLiteral(": ZeTran.mdb is damaged"))) << result.Message.toStdString();
        EXPECT_TRUE(result.Message.contains(QStringLiteral("nothing was changed"))) << result.Message.toStdString();
        EXPECT_EQ(test::FileBytes(folder_.File("qern6.mdb")), before);
        EXPECT_TRUE(QDir(folder_.Path()).entryList({QStringLiteral("ZeTran.mdb.work*")}, QDir::Files).isEmpty());
    }
}

} // namespace
