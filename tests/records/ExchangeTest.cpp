/*
 * Tests moving protocols and patients between installations through an exchange file named
 * ZeTran.mdb in a target folder. SetUp creates the template ZeSpa_60.mdb in the installation
 * folder, which the export tests rely on. Seed fills the main database, and Export and Import run
 * ExportRecords and ImportRecords on the temporary target folder while recording progress. rows
 * reads whole tables without their MKEY keys, so contents can be compared after import assigns new
 * keys, and SwitchToFreshInstallation makes an empty second installation the open main database.
 * The tests cover round trips, empty groups, renumbering, older layouts, unusable files, failures
 * part way and on a full disk, and the copy-failure texts.
 */
#include "records/RecordFixture.h"

#include "records/Exchange.h"
#include "records/StoreSupport.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace qern;
using qern::test::RecordTest;
using qern::test::TempDataFolder;

namespace {

// Expected at the end of each copy-failure message, as the expected texts below show.
const QString TryAgain = QStringLiteral(" Please try again after resolving the problem.");
// Expected in Skipped when the chosen group has no rows in the exchange file.
const QString ProtocolsEmpty = QStringLiteral("Customized Therapy source database is empty. Import function skipped.");
const QString PatientsEmpty = QStringLiteral("Source Patient database is empty. Import function skipped.");

// Every row of a table, every column but the key, in a stable order: what
// must survive an exchange.
QList<QVariantList> rows(const QString& table, const QString& order)
{
    // Reads whichever database is open as Main, so after SwitchToFreshInstallation it reads the
    // new installation.
    QSqlQuery q(Database(DbRole::Main));
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, order)));
    QList<QVariantList> all;
    while (q.next()) {
        QVariantList row;
        // MKEY is left out because import assigns new keys; the order argument must give a stable
        // order so two reads list their rows alike.
        for (int i = 0; i < q.record().count(); ++i)
            if (q.record().fieldName(i) != QLatin1String("MKEY"))
                row.append(q.value(i));
        all.append(row);
    }
    return all;
}

class Exchange : public RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        // Later tests remove this template, after which export is refused with a message naming
        // it.
        ASSERT_TRUE(CreateDatabaseFile(folder_.File("ZeSpa_60.mdb"), Layout::Main).Ok);
        // Makes the fixture folder the installation folder for the exchange functions.
        appState().InstallFolder = folder_.Path();
        ASSERT_TRUE(target_.isValid());
    }

    // Two patients (one without measurements), three measurements, two
    // protocols with a picture and conditions.
    void Seed()
    {
        // The memo holding CR LF checks that line breaks survive the exchange; P2 gets no
        // measurements.
        AddPatient(QStringLiteral("P1"), QStringLiteral("Anna"), false, Day(1970, 3, 4), Day(2023, 5, 6, 10, 30),
                   QStringLiteral("first\r\nsecond"));
        AddPatient(QStringLiteral("P2"), QStringLiteral("Bert"));
        AddMeasurement(QStringLiteral("P1"), Day(2023, 5, 6, 10, 30), 20);
        AddMeasurement(QStringLiteral("P1"), Day(2022, 1, 2, 9, 15), 30, false);
        // P3 has no patient row, yet its measurement must still be exchanged and renumbered.
        AddMeasurement(QStringLiteral("P3"), Day(2021, 7, 8), 40); // its patient is gone
        // The explicit length of 11 keeps every byte, including those after the embedded zero
        // byte.
        AddProtocol(QStringLiteral("A1"), QByteArray("\x89PNG\r\n\x1a\n\0\1\2", 11), 2);
        AddProtocol(QStringLiteral("B2"), {}, 1);
    }

    void AddProtocol(const QString& number, const QByteArray& picture, int conditions)
    {
        QSqlQuery q(db_);
        q.prepare(QStringLiteral("INSERT INTO ZePro (ProNo, ProName, ProData, ProPict, ProScal, PrtFG, ProFN, "
                                 "ProScrp2, ProPrg4, ProParm3) VALUES (?, ?, ?, ?, 1, 0, ?, ?, ?, ?)"));
        // An empty picture is bound as a null value of byte array type, so ProPict is stored as
        // NULL.
        for (const QVariant& v :
             {QVariant(number), QVariant("Name " + number), QVariant("data of " + number),
              picture.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(picture),
              QVariant("Fn " + number), QVariant("script"), QVariant("/usr/bin/true"), QVariant("--x")})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        // Each condition gets its own subnumber, "sub 1", "sub 2" and so on, so sorting by ProNo
        // and ProSubN gives a stable order.
        for (int k = 1; k <= conditions; ++k) {
            q.prepare(QStringLiteral("INSERT INTO ZePrDt (ProNo, ProSubN, ProNote, ProAnd, ProCond, ProAGL, ProAGH, "
                                     "ProEng, ProFlg, PrtFG) VALUES (?, ?, 'note', 'AND', 'LU>', 18, 65, 1.5, 1, 0)"));
            q.addBindValue(number);
            q.addBindValue(QStringLiteral("sub %1").arg(k));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }

    ExchangeResult Export(ExchangeGroups groups, QList<int>* progress = nullptr)
    {
        // The callback captures the pointer by value; with nullptr the progress values are
        // dropped.
        return ExportRecords(folder_.Path(), target_.path(), groups, [progress](int v) {
            if (progress)
                progress->append(v);
        });
    }
    ExchangeResult Import(ExchangeGroups groups, ImportMode mode, QList<int>* progress = nullptr)
    {
        return ImportRecords(folder_.Path(), target_.path(), groups, mode, [progress](int v) {
            if (progress)
                progress->append(v);
        });
    }

    // A second installation, its empty main database the open one.
    void SwitchToFreshInstallation()
    {
        // The fixture's own handle is released before the connections are closed, so none is still
        // held while closing.
        db_ = QSqlDatabase();
        CloseAllDatabases();
        ASSERT_TRUE(CreateDatabaseFile(other_.File("qern6.mdb"), Layout::Main).Ok);
        ASSERT_TRUE(OpenDatabase(DbRole::Main, other_.File("qern6.mdb"), Layout::Main).Ok);
        db_ = Database(DbRole::Main);
    }

    bool WorkingCopyLeft(const QString& folder) const
    {
        // A working copy is any file whose name starts with ZeTran.mdb.work, hidden files
        // included; tests check none is left behind.
        return !QDir(folder).entryList({QStringLiteral("ZeTran.mdb.work*")}, QDir::Files | QDir::Hidden).isEmpty();
    }

    QString Exchanged() const { return target_.filePath(QStringLiteral("ZeTran.mdb")); }

    QTemporaryDir target_;
    TempDataFolder other_;
    // Both groups selected; several tests pass a single group instead to check the other is left
    // alone.
    const ExchangeGroups both_{.Protocols = true, .Patients = true};
};

TEST_F(Exchange, RoundTripKeepsEveryRecordAndReplaceModeReplaces)
{
    Seed();
    // Snapshots taken before the export, to compare with the fresh installation after a Replace
    // import.
    const auto patients = rows("ZeCust", "CustNo");
    const auto measurements = rows("ZeData", "CustNo, ZeDate");
    const auto protocols = rows("ZePro", "ProNo");
    const auto conditions = rows("ZePrDt", "ProNo, ProSubN");

    QList<int> progress;
    const ExchangeResult exported = Export(both_, &progress);
    ASSERT_TRUE(exported.Ok()) << exported.Message.toStdString();
    EXPECT_EQ(exported.Message, QStringLiteral("Data export successful!!"));
    // Export must report exactly these progress values in this order.
    EXPECT_EQ(progress, (QList<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 2000}));
    EXPECT_FALSE(WorkingCopyLeft(folder_.Path()));
    EXPECT_TRUE(HasExchangeFile(target_.path()));

    SwitchToFreshInstallation();
    // These rows exist only in the new installation, so after Replace each table must equal its
    // snapshot exactly.
    AddPatient(QStringLiteral("OLD"), QStringLiteral("replaced"));
    AddMeasurement(QStringLiteral("OLD"), Day(2020, 1, 1), 10);
    AddProtocol(QStringLiteral("Z9"), {}, 1);
    const ExchangeResult imported = ImportRecords(other_.Path(), target_.path(), both_, ImportMode::Replace);
    ASSERT_TRUE(imported.Ok()) << imported.Message.toStdString();
    EXPECT_EQ(imported.Message, QStringLiteral("Database successfully replaced with imported data!"));
    // Replace mode renumbers nothing, so there is no report.
    EXPECT_TRUE(imported.RenumberedReport.isEmpty());
    EXPECT_FALSE(WorkingCopyLeft(other_.Path()));

    EXPECT_EQ(rows("ZeCust", "CustNo"), patients);
    EXPECT_EQ(rows("ZeData", "CustNo, ZeDate"), measurements);
    EXPECT_EQ(rows("ZePro", "ProNo"), protocols);
    EXPECT_EQ(rows("ZePrDt", "ProNo, ProSubN"), conditions);
    // Read back as the program reads them: values, quality, memo, date.
    const qint64 key = test::MainColumn("SELECT MKEY FROM ZeData WHERE CustNo = 'P1' ORDER BY ZeDate DESC LIMIT 1")
                           .value(0)
                           .toLongLong();
    const Measurement m = StoredRow(key);
    EXPECT_DOUBLE_EQ(m.Raw[24], 44);
    EXPECT_NEAR(m.Quality[3], 90.9, 1e-9);
    EXPECT_EQ(m.Memo, QStringList{QStringLiteral("memo of 20")});
    EXPECT_DOUBLE_EQ(m.DateTime, Day(2023, 5, 6, 10, 30));
}

TEST_F(Exchange, AnEmptySourceGroupIsSkippedAndLeftAlone)
{
    Seed();
    const ExchangeResult exported = Export({.Protocols = false, .Patients = true});
    ASSERT_TRUE(exported.Ok());
    {
        // The exchange file holds no protocol.
        ASSERT_TRUE(OpenDatabase(DbRole::Old, Exchanged(), Layout::Main).Ok);
        EXPECT_EQ(RowCount(DbRole::Old, ZeProTable()), 0);
        EXPECT_EQ(RowCount(DbRole::Old, ZePrDtTable()), 0);
        EXPECT_EQ(RowCount(DbRole::Old, ZeCustTable()), 2);
        CloseDatabase(DbRole::Old);
    }
    const auto protocols = rows("ZePro", "ProNo");
    const auto conditions = rows("ZePrDt", "ProNo, ProSubN");

    // In both modes an import of only the empty group must skip it, import nothing and leave
    // protocols and their conditions untouched.
    for (ImportMode mode : {ImportMode::Add, ImportMode::Replace}) {
        const ExchangeResult only = Import({.Protocols = true, .Patients = false}, mode);
        EXPECT_TRUE(only.Ok());
        EXPECT_EQ(only.Skipped, QStringList{ProtocolsEmpty});
        EXPECT_TRUE(only.Message.isEmpty()) << "nothing was imported";
        EXPECT_EQ(rows("ZePro", "ProNo"), protocols);
        EXPECT_EQ(rows("ZePrDt", "ProNo, ProSubN"), conditions);
    }
    // Replacing both: the patients are replaced, the protocols stay.
    AddPatient(QStringLiteral("NEW"), QStringLiteral("gone after"));
    const ExchangeResult replaced = Import(both_, ImportMode::Replace);
    ASSERT_TRUE(replaced.Ok());
    EXPECT_EQ(replaced.Skipped, QStringList{ProtocolsEmpty});
    EXPECT_EQ(test::MainColumn("SELECT CustNo FROM ZeCust ORDER BY CustNo"), (QStringList{"P1", "P2"}));
    EXPECT_EQ(rows("ZePro", "ProNo"), protocols);
    EXPECT_FALSE(WorkingCopyLeft(folder_.Path()));

    // And the other way round.
    ASSERT_TRUE(Export({.Protocols = true, .Patients = false}).Ok());
    const ExchangeResult patientsOnly = Import(both_, ImportMode::Replace);
    EXPECT_EQ(patientsOnly.Skipped, QStringList{PatientsEmpty});
    EXPECT_EQ(test::MainColumn("SELECT CustNo FROM ZeCust ORDER BY CustNo"), (QStringList{"P1", "P2"}));
    EXPECT_EQ(Count("ZeData"), 3);
}

TEST_F(Exchange, AddModeBringsEveryRowAgainUnderNewNumbers)
{
    Seed();
    ASSERT_TRUE(Export(both_).Ok());
    // Importing into the installation the file came from: every number already exists, so each row
    // arrives under a new number.
    const ExchangeResult first = Import(both_, ImportMode::Add);
    ASSERT_TRUE(first.Ok());
    EXPECT_EQ(first.Message, QStringLiteral("Imported data successfully added!"));
    EXPECT_EQ(first.Counts.Patients, 2);
    EXPECT_EQ(first.Counts.Measurements, 3);
    ASSERT_TRUE(Import(both_, ImportMode::Add).Ok());

    // The first import adds suffix -1 and the second -2, while the originals keep their numbers.
    EXPECT_EQ(test::MainColumn("SELECT CustNo FROM ZeCust ORDER BY CustNo"),
              (QStringList{"P1", "P1-1", "P1-2", "P2", "P2-1", "P2-2"}));
    // Each copy keeps its own measurements, the orphan's number included.
    for (const char* number : {"P1", "P1-1", "P1-2"})
        EXPECT_EQ(Count("ZeData", "CustNo = ?", {QString::fromLatin1(number)}), 2) << number;
    // The orphan P3 is renumbered like a patient that exists, once per import.
    for (const char* number : {"P3", "P3-1", "P3-2"})
        EXPECT_EQ(Count("ZeData", "CustNo = ?", {QString::fromLatin1(number)}), 1) << number;
    EXPECT_EQ(test::MainColumn("SELECT ProNo FROM ZePro ORDER BY ProNo"),
              (QStringList{"A1", "A1-1", "A1-2", "B2", "B2-1", "B2-2"}));
    // Conditions follow their protocol's new number, so A1-2 has the same two conditions as A1.
    EXPECT_EQ(Count("ZePrDt", "ProNo = 'A1-2'"), 2);
    EXPECT_EQ(Count("ZePrDt", "ProNo = 'A1'"), 2);

    // Letter case does not make a number free.
    SwitchToFreshInstallation();
    // Lowercase p1 and a1 clash with P1 and A1, so the imported ones become P1-1 and A1-1.
    AddPatient(QStringLiteral("p1"), QStringLiteral("someone else"));
    AddProtocol(QStringLiteral("a1"), {}, 1);
    const ExchangeResult intoOther = ImportRecords(other_.Path(), target_.path(), both_, ImportMode::Add);
    ASSERT_TRUE(intoOther.Ok());
    // The existing p1 gains no measurements, and a1 keeps only its own single condition.
    EXPECT_EQ(Count("ZeData", "CustNo = 'p1'"), 0);
    EXPECT_EQ(Count("ZePrDt", "ProNo = 'a1'"), 1);
    ASSERT_EQ(intoOther.RenumberedPatients.size(), 1);
    EXPECT_EQ(intoOther.RenumberedPatients[0].To, QStringLiteral("P1-1"));
    ASSERT_EQ(intoOther.RenumberedProtocols.size(), 1);
    EXPECT_EQ(intoOther.RenumberedProtocols[0].To, QStringLiteral("A1-1"));
    EXPECT_TRUE(intoOther.RenumberedReport.contains(QStringLiteral("P1 is now P1-1")));
    EXPECT_TRUE(intoOther.RenumberedReport.contains(QStringLiteral("A1 is now A1-1")));
}

TEST_F(Exchange, AnOlderExchangeFileImportsWithTheLaterColumnsEmpty)
{
    // An exchange file in an older layout is built by hand: fewer patient, protocol and condition
    // columns, and 24 measurement values with no quality columns.
    QStringList ze;
    for (int k = 1; k <= 24; ++k)
        ze.append(QStringLiteral("Ze%1 REAL").arg(k));
    // ProFN and ProScrp1 only of the protocol group: the rest of it stays empty.
    test::ExecOn(Exchanged(),
           {"CREATE TABLE ZeCust (MKEY INTEGER PRIMARY KEY, CustNo TEXT, Name TEXT, Sex INTEGER, DBirth REAL, Addr "
            "TEXT, Tel TEXT, Tel2 TEXT, Tel3 TEXT, EMail TEXT, BType TEXT, Height REAL, Weight REAL, Memo TEXT, "
            "CustCat TEXT, CustFG TEXT, PrtFG INTEGER)",
            "CREATE TABLE ZeData (MKEY INTEGER PRIMARY KEY, CustNo TEXT, ZeDate REAL, ZeVota INTEGER, Memo1 TEXT, "
            "Memo2 TEXT, AutoKey TEXT, " +
                ze.join(", ") + ", PrtFG INTEGER)",
            "CREATE TABLE ZePro (MKEY INTEGER PRIMARY KEY, ProNo TEXT, ProName TEXT, ProData TEXT, ProPict BLOB, "
            "ProScal INTEGER, PrtFG INTEGER, ProFN TEXT, ProScrp1 TEXT, ProPrg1 TEXT)",
            "CREATE TABLE ZePrDt (MKEY INTEGER PRIMARY KEY, ProNo TEXT, ProSubN TEXT, ProNote TEXT, ProAnd TEXT, "
            "ProCond TEXT, ProEng REAL, ProFlg INTEGER, PrtFG INTEGER)",
            "INSERT INTO ZeCust (CustNo, Name, Sex, DBirth) VALUES ('OLD1', 'Old', 1, 25000)",
            "INSERT INTO ZeData (CustNo, ZeDate, Ze1, Ze24) VALUES ('OLD1', 44000.5, 12.5, 99)",
            "INSERT INTO ZePro (ProNo, ProName, ProFN, ProScrp1, ProPrg1) VALUES ('X1', 'Old one', 'F', 'S', 'P')",
            "INSERT INTO ZePrDt (ProNo, ProSubN, ProCond, ProEng, ProFlg) VALUES ('X1', 's', 'LU>', 2, 1)"});

    const ExchangeResult imported = Import(both_, ImportMode::Add);
    ASSERT_TRUE(imported.Ok()) << imported.Message.toStdString();
    // PreMea is not in the old layout, so import fills it from the date of the patient's latest
    // measurement.
    EXPECT_EQ(Count("ZeCust", "CustNo = 'OLD1' AND DBirth = 25000 AND PreMea = 44000.5"), 1)
        << "the latest measurement's date, from the measurements";
    // Columns missing from the old file must arrive as NULL.
    EXPECT_EQ(Count("ZeData", "CustNo = 'OLD1' AND STD IS NULL AND Ze1 = 12.5 AND Ze24 = 99 AND ZeDate = 44000.5"), 1);
    EXPECT_EQ(Count("ZePro", "ProNo = 'X1' AND ProFN = 'F' AND ProScrp1 = 'S' AND ProScrp2 IS NULL AND ProPrg1 IS "
                             "NULL AND ProParm4 IS NULL"),
              1);
    EXPECT_EQ(Count("ZePrDt", "ProNo = 'X1' AND ProAGL IS NULL AND ProAGH IS NULL AND ProEng = 2 AND ProFlg = 1"), 1);
    const qint64 key = test::MainColumn("SELECT MKEY FROM ZeData WHERE CustNo = 'OLD1'").value(0).toLongLong();
    // With no quality columns, the stored quality reads back as 0.
    EXPECT_EQ(StoredRow(key).Quality[1], 0);
}

// A file that is not an exchange file this program can read changes nothing.
TEST_F(Exchange, AnUnusableExchangeFileIsRefusedBeforeAnythingChanges)
{
    Seed();
    ASSERT_TRUE(Export(both_).Ok());
    const QByteArray sound = test::FileBytes(Exchanged());
    QByteArray foreign;
    {
        const QString path = other_.File("foreign.db");
        test::ExecOn(path, {"CREATE TABLE Invoices (Id INTEGER, Amount REAL)", "INSERT INTO Invoices VALUES (1, 2)"});
        foreign = test::FileBytes(path);
    }
    QByteArray damaged = sound;
    // Eight bytes at each 4096-byte boundary after the first are overwritten, so the start of the
    // file stays intact.
    for (qsizetype at = 4096; at < damaged.size(); at += 4096) // every page's header but the first
        for (int i = 0; i < 8; ++i)
            damaged[at + i] = char(0x5a);
    struct Case {
        const char* name;
        QByteArray content;
        const char* says;
    };
    // Each case names the text that the refusal message must contain.
    const Case cases[] = {
        {"garbage", QByteArray(5000, 'x'), "not a database"},
        {"truncated", sound.left(sound.size() / 3), "ZeTran.mdb"},
        {"damaged", damaged, "ZeTran.mdb"},
        {"foreign", foreign, "ZeCust is missing"},
    };
    // Each refused import, in both modes, must leave these bytes of the main database unchanged.
    const QByteArray before = test::FileBytes(folder_.File("qern6.mdb"));
    for (const Case& c : cases) {
        QFile file(Exchanged());
        // The exchange file is replaced by each case's content before both modes are tried.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        for (ImportMode mode : {ImportMode::Add, ImportMode::Replace}) {
            const ExchangeResult result = Import(both_, mode);
            EXPECT_EQ(result.Outcome, ExchangeResult::Status::Refused) << c.name;
            EXPECT_TRUE(result.Message.contains(QLatin1String(c.says)))
                << c.name << ": " << result.Message.toStdString();
            EXPECT_TRUE(result.Message.contains(QStringLiteral("nothing was changed"))) << c.name;
            EXPECT_EQ(test::FileBytes(folder_.File("qern6.mdb")), before) << c.name;
            EXPECT_FALSE(WorkingCopyLeft(folder_.Path())) << c.name;
        }
    }
    // No file at all.
    QFile::remove(Exchanged());
    // With no file at all the copy step fails, so this is reported as a copy failure, not a
    // refusal.
    const ExchangeResult missing = Import(both_, ImportMode::Replace);
    EXPECT_EQ(missing.Outcome, ExchangeResult::Status::CopyFailed);
    EXPECT_EQ(missing.Message, "The source file does not exist!!" + TryAgain);
    EXPECT_EQ(test::FileBytes(folder_.File("qern6.mdb")), before);
}

TEST_F(Exchange, AnImportFailingHalfWayLeavesTheMainDatabaseAsItWas)
{
    Seed();
    ASSERT_TRUE(Export(both_).Ok());
    // The exchange file's last measurement cannot be stored, as on a full disk.
    ASSERT_TRUE(qern::Run(db_, "CREATE TRIGGER full BEFORE INSERT ON ZeData WHEN NEW.CustNo LIKE 'P3%' "
                               "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                    .Ok);
    // In both modes the main file must stay the same byte for byte, with no working copy left.
    const QByteArray before = test::FileBytes(folder_.File("qern6.mdb"));
    for (ImportMode mode : {ImportMode::Add, ImportMode::Replace}) {
        const ExchangeResult result = Import(both_, mode);
        EXPECT_EQ(result.Outcome, ExchangeResult::Status::DatabaseFailed);
        EXPECT_EQ(result.Message, QStringLiteral("database or disk is full. Nothing was imported; the database is "
                                                 "as it was."));
        EXPECT_EQ(test::FileBytes(folder_.File("qern6.mdb")), before);
        EXPECT_FALSE(WorkingCopyLeft(folder_.Path()));
    }
    // The seeded counts confirm that no partly imported rows remain.
    EXPECT_EQ(Count("ZeCust"), 2);
    EXPECT_EQ(Count("ZePro"), 2);
}

TEST_F(Exchange, AnImportOnAFullDiskLeavesTheMainDatabaseAsItWas)
{
    Seed();
    ASSERT_TRUE(Export(both_).Ok());
    // Enough measurements that the main database must grow past the limit.
    const qint64 exchangeSize = QFileInfo(Exchanged()).size();
    // The 400 inserts are committed together in one transaction.
    ASSERT_TRUE(qern::Run(db_, "BEGIN").Ok);
    for (int i = 0; i < 400; ++i)
        AddMeasurement(QStringLiteral("P2"), Day(2020, 1, 1) + i, i);
    ASSERT_TRUE(qern::Run(db_, "COMMIT").Ok);
    // A second export, so the exchange file carries all 403 measurements.
    ASSERT_TRUE(Export(both_).Ok());
    const QByteArray before = test::FileBytes(folder_.File("qern6.mdb"));
    ASSERT_GT(before.size(), exchangeSize);

    // Ignoring SIGXFSZ makes a write past RLIMIT_FSIZE fail with EFBIG instead of ending the
    // process; both the limit and the signal are restored right after the import.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = rlim_t(before.size()) + 1024; // the working copy fits, the doubled database does not
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const ExchangeResult result = Import(both_, ImportMode::Add);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_EQ(result.Outcome, ExchangeResult::Status::DatabaseFailed) << result.Message.toStdString();
    EXPECT_TRUE(result.Message.endsWith(QStringLiteral("Nothing was imported; the database is as it was.")));
    EXPECT_EQ(test::FileBytes(folder_.File("qern6.mdb")), before);
    EXPECT_FALSE(WorkingCopyLeft(folder_.Path()));
    // The 3 seeded measurements plus the 400 added, with none of the imported ones.
    EXPECT_EQ(Count("ZeData"), 403);
}

TEST_F(Exchange, ExportToAReadOnlyFolderReportsItAndLeavesNoWorkingCopy)
{
    // Root ignores folder permissions, so the export would succeed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    Seed();
    // The owner may read and enter the target folder but not write to it.
    ASSERT_TRUE(QFile::setPermissions(target_.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const ExchangeResult result = Export(both_);
    // Write permission is restored before the checks, so the temporary folder can still be
    // removed.
    QFile::setPermissions(target_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(result.Outcome, ExchangeResult::Status::CopyFailed);
    EXPECT_EQ(result.Message, "The drive or file is Read-Only!!" + TryAgain);
    EXPECT_FALSE(WorkingCopyLeft(folder_.Path()));
    // No partial exchange file may be left in the target.
    EXPECT_FALSE(HasExchangeFile(target_.path()));
}

TEST_F(Exchange, AFailedExportKeepsTheExchangeFileThereAndNoWorkingCopy)
{
    Seed();
    // An exchange file already present, which later failed exports must leave unchanged.
    ASSERT_TRUE(Export({.Protocols = true, .Patients = false}).Ok());
    const QByteArray earlier = test::FileBytes(Exchanged());
    // A folder that is not there (a medium pulled out).
    const ExchangeResult gone = ExportRecords(folder_.Path(), target_.filePath(QStringLiteral("pulled")), both_, {});
    EXPECT_EQ(gone.Outcome, ExchangeResult::Status::CopyFailed);
    EXPECT_EQ(gone.Message, QStringLiteral("Data export error!! ErrorCode[%1]\uFF0C").arg(ENOENT) + TryAgain);
    EXPECT_FALSE(WorkingCopyLeft(folder_.Path()));
    // Without the template no exchange file can be made.
    ASSERT_TRUE(QFile::remove(folder_.File("ZeSpa_60.mdb")));
    const ExchangeResult noTemplate = Export(both_);
    EXPECT_EQ(noTemplate.Outcome, ExchangeResult::Status::Refused);
    EXPECT_TRUE(noTemplate.Message.contains(QStringLiteral("ZeSpa_60.mdb")));
    EXPECT_EQ(test::FileBytes(Exchanged()), earlier);
    EXPECT_FALSE(WorkingCopyLeft(folder_.Path()));
}

TEST(ExchangeTexts, CopyFailuresReadAsTheUserKnowsThem)
{
    struct Case {
        int error;
        bool atSource;
        const char* exported;
        const char* imported;
    };
    // Each case pairs an errno with whether it arose at the source; ENOENT gets its own text only
    // at the source, and elsewhere falls to the generic text with the errno, as does ELOOP, which
    // has no text of its own.
    const Case cases[] = {
        {ENOENT, true, "The source file does not exist!!", "The source file does not exist!!"},
        {EACCES, false, "The drive or file is Read-Only!!", "The drive or file is Read-Only!!"},
        {EPERM, false, "The drive or file is Read-Only!!", "The drive or file is Read-Only!!"},
        {EROFS, false, "Drive is write-protected!!", "Drive is write-protected!!"},
        {ENOMEDIUM, true, "Drive is not ready!!", "Drive is not ready!!"},
        {ENXIO, true, "Drive is not ready!!", "Drive is not ready!!"},
        {EIO, true, "Cannot read device or drive format error!!", "Can't read device or drive format error!!"},
        {ENOSPC, false, "Insufficient disk space!!", "Insufficient disk space!!"},
        {EFBIG, false, "Insufficient disk space!!", "Insufficient disk space!!"},
        {ENOENT, false, "Data export error!! ErrorCode[2]\xEF\xBC\x8C", "Data import error!! ErrorCode[2]\xEF\xBC\x8C"},
        {ELOOP, false, "Data export error!! ErrorCode[40]\xEF\xBC\x8C",
         "Data import error!! ErrorCode[40]\xEF\xBC\x8C"},
    };
    for (const Case& c : cases) {
        // Each failure is checked in both directions; among these cases only EIO and the generic
        // error read differently by direction.
        const CopyFailure failure{c.error, c.atSource};
        EXPECT_EQ(CopyFailureText(failure, ExchangeDirection::Export), QString::fromUtf8(c.exported) + TryAgain)
            << c.error;
        EXPECT_EQ(CopyFailureText(failure, ExchangeDirection::Import), QString::fromUtf8(c.imported) + TryAgain)
            << c.error;
    }
}

} // namespace
