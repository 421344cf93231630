/*
 * Checks the reader of Access (Jet) files and the copy it feeds. It checks that every column type
 * and every live row comes back as stored, and that a file's format is told by its first bytes. It
 * checks that damaged files are refused with a reason that names the file, and that
 * CopyJetDatabase builds a SQLite copy with the same columns as the Access tables. The helpers
 * open a fixture, collect all rows through ReadRows' callback, and find a cell by its column name
 * in the table's column list, so the tests compare by name, not by position. The damage and copy
 * tests work in a temporary folder and check that the source file's bytes stay unchanged.
 */
#include "records/RecordFixture.h"

#include "records/JetCopy.h"
#include "records/JetDatabase.h"

#include "Fixtures.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace qern;

namespace {

// QERN_JET_FIXTURES is the fixture folder given at build time; the name is joined to it as a file
// path.
QString fixture(const char* name) { return QDir(QStringLiteral(QERN_JET_FIXTURES)).filePath(QLatin1String(name)); }

// Every live row of a table, as the reader gives it.
QList<QVariantList> readAll(JetDatabase& db, const QString& table)
{
    // The rows read before a failure are still returned, so a test that fails here still compares
    // what was read.
    QList<QVariantList> rows;
    QString error;
    EXPECT_TRUE(db.ReadRows(
        table,
        [&rows](const QVariantList& values) {
            rows.append(values);
            // The callback returns true after every row, so this callback never asks the reader to
            // stop early.
            return true;
        },
        &error))
        << error.toStdString();
    return rows;
}

// The value of a column by name in a row of a table.
QVariant cell(const JetDatabase& db, const QString& table, const QVariantList& row, const QString& column)
{
    // A missing table leaves t null, the loop does not run, and the call falls through to the
    // failure below.
    const JetTable* t = db.Table(table);
    for (int i = 0; t && i < t->Columns.size(); ++i)
        if (t->Columns[i].Name == column)
            return row.value(i);
    // The QVariant returned here is null, so the caller's null check also flags the missing
    // column.
    ADD_FAILURE() << "no column " << column.toStdString();
    return {};
}

std::unique_ptr<JetDatabase> open(const QString& path)
{
    QString error;
    auto db = JetDatabase::Open(path, &error);
    // This is only an expectation, so each test still needs its own ASSERT_TRUE before it uses the
    // pointer.
    EXPECT_TRUE(db) << error.toStdString();
    return db;
}

// What a null QVariant of a type is not: a value.
const QVariant Null;

} // namespace

// Each Jet type comes out as the records layer takes it: numbers as numbers
// (16 and 32 bits signed, currency to 1/10000), yes/no as bool, a date as its
// day count with the time as fraction, text and memo as text, OLE as bytes.
TEST(JetDatabase, EveryTypeReadsAsItWasStored)
{
    // The fixture holds one table, alltypes, with one column of each type, and five rows that
    // cover zeros, limits, Unicode text, NULLs and long values.
    const auto db = open(fixture("types.mdb"));
    ASSERT_TRUE(db);
    EXPECT_EQ(db->Format(), DatabaseFormat::Jet4);
    const JetTable* table = db->Table(QStringLiteral("alltypes")); // found without regard to case
    ASSERT_TRUE(table);
    QList<JetType> types;
    for (const JetColumn& c : table->Columns)
        types.append(c.Type);
    // The type list is in column order; the value switch below takes each column's type from this
    // list.
    EXPECT_EQ(types, (QList<JetType>{JetType::Boolean, JetType::Byte, JetType::Integer, JetType::Long,
                                     JetType::Currency, JetType::Single, JetType::Double, JetType::DateTime,
                                     JetType::Text, JetType::Ole, JetType::Memo}));

    // Worked example: 37716.75 is day 37716 plus 0.75 of a day, which is 18:00. The currency value
    // 1234567.8901 uses all four places of 1/10000. The fourth row is NULL in every column except
    // the yes/no column, which reads as false. The long binary and long memo values come from the
    // jet helpers, so their bytes need not be typed out here.
    const QList<QVariantList> expected{
        {true, 0, 0, 0, 0.0, 0.0, 0.0, 0.0, QString(), QByteArray(), QString()},
        {false, 255, 32767, 2147483647, 1234567.8901, 3.5, 123456.789012, 37716.75, QStringLiteral("Größe ± 5 %"),
         QByteArray("\x00\x01\x02\xff", 4), QStringLiteral("short memo")},
        {true, 1, -32768, -2147483648LL, -42.5, -1.25, -0.001, 2.75, QStringLiteral("Ωμέγα 太田"),
         jet::LongBinary(6000, 7), jet::LongMemo(5000)},
        {false, Null, Null, Null, Null, Null, Null, Null, Null, Null, Null},
        {false, 128, -1, 100000, 0.0001, double(0.001f), 1.7976931348623157e308, 37716.75,
         QString(50, QLatin1Char('x')), jet::LongBinary(3000, 11), jet::LongMemo(1500)},
    };
    const QList<QVariantList> rows = readAll(*db, table->Name);
    ASSERT_EQ(rows.size(), expected.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < expected[r].size(); ++c) {
            const QVariant& want = expected[r][c];
            const QVariant& got = rows[r][c];
            const std::string where = "row " + std::to_string(r + 1) + ", " + table->Columns[c].Name.toStdString();
            // NULL-ness is compared first, and a NULL is expected to have no value, so the value
            // check is skipped for it.
            EXPECT_EQ(got.isNull(), want.isNull()) << where;
            if (want.isNull())
                continue;
            // Whole numbers are compared as long long, so 255 from a Byte and -2147483648 from a
            // Long match whatever integer type the QVariant holds. The default branch covers
            // Currency, Single, Double and DateTime, which must all come back as double.
            switch (types[c]) {
            case JetType::Boolean:
                EXPECT_EQ(got.typeId(), QMetaType::Bool) << where;
                EXPECT_EQ(got.toBool(), want.toBool()) << where;
                break;
            case JetType::Byte:
            case JetType::Integer:
            case JetType::Long:
                EXPECT_EQ(got.toLongLong(), want.toLongLong()) << where;
                break;
            case JetType::Ole:
                EXPECT_EQ(got.typeId(), QMetaType::QByteArray) << where;
                EXPECT_EQ(got.toByteArray(), want.toByteArray()) << where;
                break;
            case JetType::Text:
            case JetType::Memo:
                EXPECT_EQ(got.typeId(), QMetaType::QString) << where;
                EXPECT_EQ(got.toString(), want.toString()) << where;
                break;
            default:
                EXPECT_EQ(got.typeId(), QMetaType::Double) << where;
                EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble()) << where;
            }
        }
}

// The main database's layout: deleted rows stay out, NULL and an empty text
// are told apart, and the values a take-over depends on come out exactly.
TEST(JetDatabase, TheMainLayoutReadsCellForCell)
{
    // The fixture has the main application's four tables, with deleted rows, NULLs, empty texts
    // and long values among the live rows.
    const auto db = open(fixture("main-current.mdb"));
    ASSERT_TRUE(db);
    QStringList tables;
    for (const JetTable& t : db->Tables())
        tables.append(t.Name);
    // The order of the user tables is checked as well as which tables there are.
    EXPECT_EQ(tables, (QStringList{"ZeCust", "ZeData", "ZePro", "ZePrDt"})) << "the system tables are not listed";

    const QList<QVariantList> patients = readAll(*db, QStringLiteral("ZeCust"));
    const QList<QVariantList> measurements = readAll(*db, QStringLiteral("ZeData"));
    const QList<QVariantList> protocols = readAll(*db, QStringLiteral("ZePro"));
    const QList<QVariantList> conditions = readAll(*db, QStringLiteral("ZePrDt"));
    QStringList numbers;
    for (const QVariantList& row : patients)
        numbers.append(cell(*db, "ZeCust", row, "CustNo").toString());
    // Only live rows are listed, so there is a gap where P0005 would be.
    EXPECT_EQ(numbers, (QStringList{"P0001", "P0002", "P0003", "P0004", "P0006"})) << "P0005 was deleted";
    ASSERT_EQ(measurements.size(), 9) << "one of ten was deleted";
    ASSERT_EQ(protocols.size(), 2);
    ASSERT_EQ(conditions.size(), 3);

    // row is a reference into the row lists above, which outlive the loop.
    struct Case {
        const char* table;
        const QVariantList& row;
        const char* column;
        QVariant expected;
    };
    // DBirth 0.0 is a stored zero day count, which must stay apart from the NULL in the fifth
    // patient. Yes/no values are compared through toString, as "true" and "false".
    const Case cases[] = {
        {"ZeCust", patients[0], "Name", QStringLiteral("Zoë Müller")},
        {"ZeCust", patients[1], "Name", QStringLiteral("Ōta Hiroshi 太田")},
        {"ZeCust", patients[2], "Name", QStringLiteral("Ивана Петрова")},
        {"ZeCust", patients[3], "Name", QStringLiteral("O'Brien \"Jack\"")},
        {"ZeCust", patients[0], "Sex", false},
        {"ZeCust", patients[1], "Sex", true},
        {"ZeCust", patients[0], "DBirth", 27467.0},
        {"ZeCust", patients[1], "DBirth", 0.0},
        {"ZeCust", patients[4], "DBirth", Null},
        {"ZeCust", patients[0], "PreMea", 37716.60434027778},
        {"ZeCust", patients[0], "Tel2", QString()}, // an empty text, not NULL
        {"ZeCust", patients[0], "Tel3", Null},
        {"ZeCust", patients[0], "Height", 168.5},
        {"ZeCust", patients[2], "Memo", QStringLiteral("Erstbefund unauffällig.\r\nKontrolle in 3 Monaten.")},
        {"ZeData", measurements[0], "ZeDate", 37716.60434027778},
        {"ZeData", measurements[3], "ZeDate", 37621.99998842592},
        {"ZeData", measurements[0], "ZeVota", true},
        {"ZeData", measurements[1], "Memo1", jet::LongMemo(4600)},
        {"ZeData", measurements[0], "Ze24", 125.0},
        {"ZeData", measurements[1], "Ze4", 44.25},
        {"ZeData", measurements[2], "STD", Null},
        {"ZeData", measurements[6], "ZeDate", 37803.33688657408},
        {"ZeData", measurements[6], "Memo1", QStringLiteral("Zeile 1\r\nZeile 2\r\nZeile 3")},
        {"ZePro", protocols[0], "ProPict", jet::FixturePicture()},
        {"ZePro", protocols[1], "ProPict", Null},
        {"ZePro", protocols[0], "ProScal", true},
        {"ZePrDt", conditions[1], "ProAGH", 32767},
        {"ZePrDt", conditions[2], "ProAGL", -1},
        {"ZePrDt", conditions[2], "ProEng", -2.25},
    };
    for (const Case& c : cases) {
        const QVariant got = cell(*db, c.table, c.row, c.column);
        const std::string where = std::string(c.table) + "." + c.column;
        // A NULL mismatch stops the test, so a missing column does not also show up as a wrong
        // value.
        ASSERT_EQ(got.isNull(), c.expected.isNull()) << where;
        if (c.expected.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(got.toDouble(), c.expected.toDouble()) << where;
        else if (c.expected.typeId() == QMetaType::QByteArray)
            EXPECT_EQ(got.toByteArray(), c.expected.toByteArray()) << where << ": the picture's bytes unchanged";
        else
            EXPECT_EQ(got.toString(), c.expected.toString()) << where;
    }
    // This checks the fixture helper itself, so the 4600-character memo case above really compares
    // 4600 characters.
    EXPECT_EQ(jet::LongMemo(4600).size(), 4600);
    // The fifth measurement holds a memo that is empty but not NULL; an empty string and NULL must
    // stay distinct.
    EXPECT_TRUE(cell(*db, "ZeData", measurements[4], "Memo1").toString().isEmpty());
    EXPECT_FALSE(cell(*db, "ZeData", measurements[4], "Memo1").isNull());
}

// Access 97 keeps text in the database's code page, not in UTF-16; its long
// values sit on pages half the size.
TEST(JetDatabase, AnAccess97FileReadsToo)
{
    // It is the same main layout, written by Access 97, with the same live row counts as the Jet 4
    // file.
    const auto db = open(fixture("main-jet3.mdb"));
    ASSERT_TRUE(db);
    EXPECT_EQ(db->Format(), DatabaseFormat::Jet3);
    const QList<QVariantList> patients = readAll(*db, QStringLiteral("ZeCust"));
    const QList<QVariantList> measurements = readAll(*db, QStringLiteral("ZeData"));
    const QList<QVariantList> protocols = readAll(*db, QStringLiteral("ZePro"));
    ASSERT_EQ(patients.size(), 5);
    ASSERT_EQ(measurements.size(), 9);
    ASSERT_EQ(protocols.size(), 2);
    EXPECT_EQ(cell(*db, "ZeCust", patients[0], "Name").toString(), QStringLiteral("Zoë Müller"));
    EXPECT_EQ(cell(*db, "ZeCust", patients[3], "Name").toString(), QStringLiteral("O'Brien \"Jack\""));
    // Where Windows-1252 is not Latin-1.
    EXPECT_EQ(cell(*db, "ZeCust", patients[1], "Memo").toString(),
              QStringLiteral("Rechnung 120 € – „bezahlt“ … Œuvre ™"));
    // The exact EXPECT_EQ on doubles holds because the day counts are read, not computed.
    EXPECT_EQ(cell(*db, "ZeCust", patients[0], "DBirth").toDouble(), 27467.0);
    EXPECT_EQ(cell(*db, "ZeData", measurements[0], "ZeDate").toDouble(), 37716.60434027778);
    EXPECT_EQ(cell(*db, "ZeData", measurements[1], "Memo1").toString(), jet::LongMemo(4600));
    EXPECT_EQ(cell(*db, "ZePro", protocols[0], "ProPict").toByteArray(), jet::FixturePicture());
    // Columns[2] of ZeCust has a declared size of 50.
    EXPECT_EQ(db->Table(QStringLiteral("ZeCust"))->Columns[2].Size, 50) << "text sizes in characters";
}

// The name says nothing: a SQLite file called .mdb and an Access file called
// anything are what their first bytes make them.
TEST(JetDatabase, TheFormatIsToldByTheFirstBytes)
{
    // Each file's name deliberately points to a different format than its content.
    test::TempDataFolder folder;
    const QString access = folder.File("patients.db");
    ASSERT_TRUE(QFile::copy(fixture("main-older.mdb"), access));
    const QString sqlite = folder.File("qern.mdb");
    ASSERT_TRUE(CreateDatabaseFile(sqlite, Layout::Main).Ok);
    const QString text = folder.File("ZeTran.mdb");
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    // The text says the Jet signature words but is still a plain text file, so it must come out as
    // Other.
    t.write("Standard Jet DB, says this text file\n");
    t.close();
    QByteArray ace = test::FileBytes(fixture("main-older.mdb"));
    // The replacement has 15 characters over 15 bytes at offset 4, so only the signature changes
    // and the rest of the file stays a valid Jet 4 image.
    ace.replace(4, 15, "Standard ACE DB");
    const QString later = folder.File("later.accdb");
    QFile l(later);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    l.write(ace);
    l.close();

    EXPECT_EQ(DatabaseFormatOf(access), DatabaseFormat::Jet4);
    EXPECT_EQ(DatabaseFormatOf(sqlite), DatabaseFormat::Sqlite);
    EXPECT_EQ(DatabaseFormatOf(text), DatabaseFormat::Other);
    EXPECT_EQ(DatabaseFormatOf(later), DatabaseFormat::Ace);
    // A path that does not exist is Missing, not Other.
    EXPECT_EQ(DatabaseFormatOf(folder.File("none.mdb")), DatabaseFormat::Missing);
    QString error;
    // Open refuses both the later Access format and SQLite, each with its own message; error is
    // reused, so each call must write its own text.
    EXPECT_FALSE(JetDatabase::Open(later, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("after 2003"))) << error.toStdString();
    EXPECT_FALSE(JetDatabase::Open(sqlite, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not an Access database"))) << error.toStdString();
}

// Damage is found and named, never read past: a cut file, a file whose pages
// after the header are garbage, a table whose data page is gone, a long value
// whose page holds something else. Nothing is written then, not even a part.
TEST(JetDatabase, DamagedFilesAreRefusedWithTheReason)
{
    // All damage is made from one sound file, so each case differs from a readable file only by
    // its one kind of damage.
    const QByteArray sound = test::FileBytes(fixture("main-current.mdb"));
    constexpr qsizetype Page = 4096;
    // The file must be made of whole 4096-byte pages; the page arithmetic below depends on this.
    ASSERT_EQ(sound.size() % Page, 0);
    // The first page, the header, is kept and every later byte comes from a fixed formula. The
    // garbage is therefore the same on every run.
    QByteArray garbage = sound.left(Page);
    for (qsizetype i = Page; i < sound.size(); ++i)
        garbage.append(char((i * 7919) >> 3));
    // The long-value page that holds the start of the 4600-character memo.
    const QString memoStart = jet::LongMemo(40);
    // These are the raw UTF-16 bytes of the memo's first 40 characters, so the search below finds
    // where the memo text is stored in the file.
    const QByteArray utf16(reinterpret_cast<const char*>(memoStart.utf16()), memoStart.size() * 2);
    const qsizetype memoAt = sound.indexOf(utf16);
    ASSERT_GT(memoAt, 0);
    // Worked example: rounding down to a page start gives, for a match at 20500, 20500 - 20500 %
    // 4096 = 20480, the start of page 5.
    const qsizetype longValues = memoAt - memoAt % Page;
    // This confirms that the page found is a long-value page before it is zeroed.
    ASSERT_EQ(sound.mid(longValues + 4, 4), "LVAL");
    QByteArray lostLongValue = sound;
    lostLongValue.replace(longValues, Page, QByteArray(Page, '\0'));
    // Every data page that is not a long-value page: rows and usage maps
    // gone, which libmdb itself does not survive.
    QByteArray lostRows = sound;
    // Pages that begin with 0x01 are treated here as data pages; long-value pages are left whole,
    // so only row and map pages are lost.
    for (qsizetype at = Page; at < sound.size(); at += Page)
        if (sound[at] == 0x01 && sound.mid(at + 4, 4) != "LVAL")
            lostRows.replace(at, Page, QByteArray(Page, '\0'));

    struct Case {
        const char* name;
        QByteArray content;
        const char* says;
    };
    // A cut inside a page and a file with only the header must say "cut short"; a cut exactly at a
    // page boundary leaves whole pages, so it must say "damaged".
    const Case cases[] = {
        {"cut inside a page", sound.left(sound.size() / 2 + 100), "cut short"},
        {"cut at a page boundary", sound.left(6 * Page), "damaged"},
        {"garbage after the header", garbage, "damaged"},
        {"a long value's page zeroed", lostLongValue, "long value"},
        {"a data page zeroed", lostRows, "damaged"},
        {"only the header", sound.left(Page), "cut short"},
    };
    test::TempDataFolder folder;
    for (const Case& c : cases) {
        // The same path is rewritten for every case; Truncate drops the longer content of an
        // earlier case.
        const QString path = folder.File("qern.mdb");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        const QString staged = folder.File("qern.mdb.work");
        const DbResult copied = CopyJetDatabase(path, staged, Layout::Main);
        EXPECT_FALSE(copied.Ok) << c.name;
        EXPECT_TRUE(copied.Error.contains(QLatin1String(c.says))) << c.name << ": " << copied.Error.toStdString();
        // The message starts with the file's name, so the user knows which file is damaged.
        EXPECT_TRUE(copied.Error.startsWith(QStringLiteral("qern.mdb"))) << c.name << ": the file is named";
        // A failed copy must leave no staged file behind.
        EXPECT_FALSE(QFileInfo::exists(staged)) << c.name << ": no half copy";
        EXPECT_EQ(test::FileBytes(path), c.content) << c.name << ": the file is only read";
    }
}

// The copy keeps the older layout older: the columns a later version added
// are not there, so the transfer leaves them empty as for any older file.
TEST(JetDatabase, TheSqliteCopyHasTheColumnsTheAccessTablesHave)
{
    // The same checks run on the current and the older layout, into the same staged path.
    test::TempDataFolder folder;
    for (const char* name : {"main-current.mdb", "main-older.mdb"}) {
        const QString staged = folder.File("copy.sqlite");
        // The copy from the previous pass is removed so that each pass starts with no file.
        QFile::remove(staged);
        QList<std::pair<qint64, qint64>> steps;
        JetCopyCounts counts;
        // The callback records every (done, total) pair the copy reports; counts receives the rows
        // per table.
        const DbResult copied = CopyJetDatabase(
            fixture(name), staged, Layout::Main,
            [&steps](qint64 done, qint64 total) {
                steps.append({done, total});
            },
            &counts);
        ASSERT_TRUE(copied.Ok) << copied.Error.toStdString();
        EXPECT_EQ(counts.Rows,
                  (QList<QPair<QString, qint64>>{{"ZeCust", 5}, {"ZeData", 9}, {"ZePro", 2}, {"ZePrDt", 3}}))
            << name;
        ASSERT_FALSE(steps.isEmpty());
        // Worked example: 19 is the sum of the row counts, 5 + 9 + 2 + 3.
        EXPECT_EQ(steps.last(), (std::pair<qint64, qint64>{19, 19})) << name << ": the progress ends at the total";

        // The named connection "copy" is added in each pass and removed at the end of the pass.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
        db.setDatabaseName(staged);
        ASSERT_TRUE(db.open());
        const bool older = QByteArray(name) == "main-older.mdb";
        for (const char* column : {"ZeCust.PreMea", "ZeData.STD", "ZePro.ProFN", "ZePro.ProParm4", "ZePrDt.ProAGL"}) {
            const QStringList parts = QString::fromLatin1(column).split(QLatin1Char('.'));
            // Each of these five columns must be in the copy only for the current layout.
            EXPECT_EQ(db.record(parts[0]).indexOf(parts[1]) >= 0, !older) << name << " " << column;
        }
        QSqlQuery q(db);
        // The first patient by key has Sex stored as 0 for false and the day count 27467.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT Sex, DBirth, Name FROM ZeCust ORDER BY MKEY")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
        EXPECT_EQ(q.value(1).toDouble(), 27467.0);
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("Zoë Müller"));
        // The picture's length in the copy must equal the fixture picture's size, so the bytes of
        // the OLE value reach SQLite whole.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT length(ProPict) FROM ZePro WHERE ProNo = 'PR-01'")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), jet::FixturePicture().size());
        // The query and the database handle are released before removeDatabase, so that Qt does
        // not remove a connection still in use.
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("copy"));
    }
}
