// qern-cli export and import: the window's exchange for scripts.

#include "CliRun.h"

#include "shell/DataFolderLock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qern;
using qern::test::cli;
using qern::test::CliRun;

namespace {

// Runs statements on a folder's main database; the first value of the last one.
QVariant sql(const QTemporaryDir& folder, const QStringList& statements)
{
    // Stays invalid unless the last statement returns a row; INSERT statements leave it empty.
    QVariant value;
    {
        // A named connection keeps the default one untouched; the inner block destroys db and q
        // before removeDatabase, which Qt requires so the connection is not still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cli-fixture"));
        db.setDatabaseName(folder.filePath(QStringLiteral("qern6.mdb")));
        // EXPECT, not ASSERT: gtest's fatal assertions can only be used in functions returning
        // void.
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& s : statements)
            EXPECT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
        if (q.next())
            value = q.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cli-fixture"));
    return value;
}

// The suffix the program adds to its error messages; compared in full below.
const QString TryAgain = QStringLiteral(" Please try again after resolving the problem.");

TEST(CliExchange, ExportAndImportForScriptedBackups)
{
    QTemporaryDir practice, other, stick, empty;
    // Both folders get their databases from `db check` before rows are added by SQL.
    ASSERT_EQ(cli({"db", "check", "--data-dir", practice.path()}).status, 0);
    ASSERT_EQ(cli({"db", "check", "--data-dir", other.path()}).status, 0);
    // Rows go straight into the tables, with only the columns the export and import need.
    sql(practice, {"INSERT INTO ZeCust (CustNo, Name) VALUES ('P1', 'Anna')",
                   "INSERT INTO ZeData (CustNo, ZeDate, Ze1) VALUES ('P1', 45000.5, 33.5)"});

    const CliRun exported = cli({"export", "--data-dir", practice.path(), "--to", stick.path(), "--patients"});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    // The counts in the message are 1 patient and 1 measurement, matching the two inserts.
    EXPECT_EQ(exported.out, QStringLiteral("Data export successful!!\n1 patients, 1 measurements, 0 protocols, 0 "
                                           "conditions\n"));
    // ZeTran.mdb in the target folder is the exchange file the import reads back.
    EXPECT_TRUE(QFile::exists(stick.filePath(QStringLiteral("ZeTran.mdb"))));

    const QStringList import{"import", "--data-dir", other.path(), "--from", stick.path(), "--patients"};
    // Without --yes the import only asks: status 2, the question on stderr, and the target stays
    // empty.
    const CliRun unasked = cli(import);
    EXPECT_EQ(unasked.status, 2);
    EXPECT_TRUE(unasked.err.startsWith(QStringLiteral("Imported data will be added to the existing database. "
                                                      "Proceed?\n")));
    EXPECT_EQ(sql(other, {"SELECT COUNT(*) FROM ZeCust"}).toInt(), 0);

    // The first round adds P1; the second finds P1 taken, adds it as P1-1 and says so on stderr.
    for (int round = 1; round <= 2; ++round) {
        const CliRun added = cli(import + QStringList{"--yes"});
        ASSERT_EQ(added.status, 0) << added.err.toStdString();
        EXPECT_TRUE(added.out.startsWith(QStringLiteral("Imported data successfully added!\n")));
        EXPECT_EQ(added.err.contains(QStringLiteral("P1 is now P1-1")), round == 2) << added.err.toStdString();
    }
    // Both copies of the measurement arrive, one under each patient number.
    EXPECT_EQ(sql(other, {"SELECT COUNT(*) FROM ZeData WHERE Ze1 = 33.5 AND CustNo IN ('P1', 'P1-1')"}).toInt(), 2);

    // Replacing leaves the one imported patient; the protocol source is empty, so that part is
    // skipped with a message while the run still succeeds.
    const CliRun replaced = cli(import + QStringList{"--replace", "--yes", "--protocols"});
    ASSERT_EQ(replaced.status, 0) << replaced.err.toStdString();
    EXPECT_TRUE(replaced.out.startsWith(QStringLiteral("Database successfully replaced with imported data!\n")));
    EXPECT_EQ(replaced.err, QStringLiteral("Customized Therapy source database is empty. Import function skipped.\n"));
    EXPECT_EQ(sql(other, {"SELECT COUNT(*) FROM ZeCust"}).toInt(), 1);

    const CliRun missing =
        cli({"import", "--data-dir", other.path(), "--from", empty.path(), "--patients", "--replace", "--yes"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "The source file does not exist!!" + TryAgain + "\n");
    EXPECT_EQ(sql(other, {"SELECT COUNT(*) FROM ZeCust"}).toInt(), 1);

    // Overwrites the exchange file with bytes no database reader accepts.
    QFile garbage(stick.filePath(QStringLiteral("ZeTran.mdb")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    garbage.write("not a database at all");
    garbage.close();
    const CliRun refused = cli(import + QStringList{"--replace", "--yes"});
    // A source that cannot be read is refused before anything changes: the target's count is
    // unchanged.
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("nothing was changed"))) << refused.err.toStdString();
    EXPECT_EQ(sql(other, {"SELECT COUNT(*) FROM ZeCust"}).toInt(), 1);
    // No ZeTran copy is left behind in the target folder after the refusal.
    EXPECT_TRUE(QDir(other.path()).entryList({QStringLiteral("ZeTran*")}).isEmpty());
}

TEST(CliExchange, ArgumentsAndTheLock)
{
    QTemporaryDir practice, stick;
    ASSERT_EQ(cli({"db", "check", "--data-dir", practice.path()}).status, 0);
    // Cases: export with no kind of data, export with no --to, --to without a value, import with
    // no kind of data, and export given --yes; each is a usage error.
    for (const QStringList& args :
         QList<QStringList>{{"export", "--data-dir", practice.path(), "--to", stick.path()},
                            {"export", "--data-dir", practice.path(), "--patients"},
                            {"export", "--data-dir", practice.path(), "--to"},
                            {"import", "--data-dir", practice.path(), "--from", stick.path(), "--yes"},
                            {"export", "--data-dir", practice.path(), "--to", stick.path(), "--patients", "--yes"}}) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("usage: qern-cli"))) << args.join(' ').toStdString();
    }
    // Holding the lock in this process stands for a running program on the folder.
    DataFolderLock program(practice.path());
    ASSERT_TRUE(program.TryLock());
    // The export is refused with status 1, and no exchange file is created.
    const CliRun locked = cli({"export", "--data-dir", practice.path(), "--to", stick.path(), "--protocols"});
    EXPECT_EQ(locked.status, 1);
    EXPECT_EQ(locked.err, QStringLiteral("Q.E.R.N. is already running on this data folder.\n"));
    EXPECT_FALSE(QFile::exists(stick.filePath(QStringLiteral("ZeTran.mdb"))));
}

} // namespace
