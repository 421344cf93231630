/*
 * Exercises the command-line `db check` and `db inspect` commands against Access (Jet 4) fixture
 * files and a SQLite file. Each test runs the tool through `cli` and reads its status and its
 * output and error text. File hashes show which files the commands leave untouched. `check` copies
 * an Access file into a temporary folder first, so the fixture itself is never the file taken
 * over.
 */
#include "CliRun.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using qern::test::cli;
using qern::test::CliRun;

namespace {

// Fixture names resolve inside the folder given at build time by QERN_JET_FIXTURES, so the tests
// do not depend on the working directory.
QString fixture(const char* name) { return QDir(QStringLiteral(QERN_JET_FIXTURES)).filePath(QLatin1String(name)); }

// A SHA-256 digest of the whole file lets a test prove two files are byte for byte identical.
QByteArray hashOf(const QString& path)
{
    QFile file(path);
    // A failed open is recorded but does not stop the test; the digest is then taken of empty
    // contents.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// The check names the Access file it found and what its take-over did.
TEST(CliAccess, CheckReportsTheTakeOverOfAnAccessFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(fixture("main-current.mdb"), QDir(folder.path()).filePath("qern.mdb")));
    const CliRun r = cli({"db", "check", "--data-dir", folder.path()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The backup name carries today's date as eight digits in year-month-day order, so it is built
    // the same way here.
    const QString backup = QStringLiteral("qern_%1_BAK.mdb").arg(QDate::currentDate().toString("yyyyMMdd"));
    // Each expected line is matched with its trailing newline, so text that only begins a longer
    // line does not count.
    for (const QString& line :
         {QStringLiteral("qern.mdb is an Access 2000-2003 (Jet 4) database; reading it"),
          QStringLiteral("qern.mdb read: 19 rows"), QStringLiteral("ZeCust: 5 rows transferred"),
          QStringLiteral("ZeData: 9 rows transferred"), QStringLiteral("ZePro: 2 rows transferred"),
          QStringLiteral("ZePrDt: 3 rows transferred"), QStringLiteral("qern.mdb kept as ") + backup,
          QStringLiteral("Transferred 5 patients, 9 measurements, 2 protocols, 3 conditions")})
        EXPECT_TRUE(r.out.contains(line + QLatin1Char('\n'))) << line.toStdString() << "\n" << r.out.toStdString();
    // The kept backup must equal the fixture, which shows the take-over renamed the Access file
    // without changing it.
    EXPECT_EQ(hashOf(QDir(folder.path()).filePath(backup)), hashOf(fixture("main-current.mdb")));
}

// inspect lists any Access or SQLite file and changes none; damage and
// files of another kind fail with the reason.
TEST(CliAccess, InspectListsTablesColumnsAndRowsWithoutChangingTheFile)
{
    // The hash is taken before inspecting so the comparison at the end shows inspect wrote
    // nothing.
    const QByteArray before = hashOf(fixture("main-older.mdb"));
    const CliRun older = cli({"db", "inspect", fixture("main-older.mdb")});
    ASSERT_EQ(older.status, 0) << older.err.toStdString();
    EXPECT_TRUE(older.out.startsWith(QStringLiteral("main-older.mdb: Access 2000-2003 (Jet 4)\nZeCust: 5 rows\n"
                                                    "  MKEY long integer\n  CustNo text(15)\n  Name text(50)\n"
                                                    "  Sex yes/no\n  DBirth date/time\n")))
        << older.out.toStdString();
    EXPECT_TRUE(older.out.contains(QStringLiteral("\nZeData: 9 rows\n")));
    EXPECT_TRUE(older.out.contains(QStringLiteral("  ProPict OLE object\n")));
    EXPECT_FALSE(older.out.contains(QStringLiteral("  STD "))) << "the older layout has none";
    EXPECT_FALSE(older.out.contains(QStringLiteral("MSys"))) << "no system tables";
    EXPECT_EQ(hashOf(fixture("main-older.mdb")), before);

    QTemporaryDir folder;
    // A check on an empty folder creates a new SQLite database, which inspect then reports with
    // zero rows.
    ASSERT_EQ(cli({"db", "check", "--data-dir", folder.path()}).status, 0);
    const CliRun sqlite = cli({"db", "inspect", QDir(folder.path()).filePath("qern6.mdb")});
    ASSERT_EQ(sqlite.status, 0) << sqlite.err.toStdString();
    EXPECT_TRUE(sqlite.out.startsWith(QStringLiteral("qern6.mdb: SQLite 3\nZeCust: 0 rows\n  MKEY integer\n")))
        << sqlite.out.toStdString();

    QFile sound(fixture("main-current.mdb"));
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
    QByteArray damaged = sound.readAll();
    // Zeroing the 4096 bytes from offset 4096 leaves the file size unchanged, so inspect must
    // report it as damaged rather than as another kind of file.
    damaged.replace(4096, 4096, QByteArray(4096, '\0')); // the usage maps
    const QString damagedPath = QDir(folder.path()).filePath("old.mdb");
    QFile out(damagedPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(damaged);
    out.close();
    const CliRun refused = cli({"db", "inspect", damagedPath});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("old.mdb is damaged"))) << refused.err.toStdString();

    const CliRun text = cli({"db", "inspect", QDir(folder.path()).filePath("Data/ChartLegend.png")});
    EXPECT_EQ(text.status, 1);
    // The error names only the file's base name, not its folder.
    EXPECT_EQ(text.err, QStringLiteral("ChartLegend.png is neither an Access nor a SQLite database\n"));
}
