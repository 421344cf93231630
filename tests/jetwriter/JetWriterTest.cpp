/*
 * Tests the Jet database writer by reading what it writes back through libmdb. A Writer is filled
 * with tables, live rows and deleted rows, then either written to a file or built into bytes.
 * expectReadsAsWritten checks the table list, column names, row counts and every cell against the
 * writer's own LiveRows, and expectCell decides per column type whether text, raw bytes or both
 * must match. Other tests pin the committed fixtures to the generated bytes, check Jet 3 format
 * details and code-page text, and push long values, one-byte row offsets, wide tables and bulk
 * files across their storage boundaries. They also require that a refused write leaves an existing
 * file untouched.
 */
#include "MdbRead.h"

#include "Fixtures.h"
#include "JetWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace qern;
using namespace qern::jet;
using qern::test::MdbCell;
using qern::test::MdbTable;

namespace {

// Yields an empty array when the file cannot be opened, so a comparison fails instead of the test
// stopping.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

template <typename T>
T fromRaw(const QByteArray& raw)
{
    // A size mismatch leaves the zero value, which then fails the comparison rather than reading
    // past the data.
    T v{};
    if (raw.size() == int(sizeof(T)))
        std::memcpy(&v, raw.constData(), sizeof(T)); // the file is little-endian, as is every host we build on
    return v;
}

QString dateText(double days)
{
    // Dates are days since 1899-12-30 in UTC, rounded to the second: 1.5 gives 129600 seconds,
    // which is 1899-12-31 12:00:00.
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return epoch.addSecs(std::llround(days * 86400.0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// What the import reads for a written value, by the column's type.
void expectCell(const ColumnDef& column, const QVariant& v, const MdbCell& cell)
{
    SCOPED_TRACE(column.Name.toStdString());
    // Booleans come first because a null one is expected as "0" through toBool, so the null check
    // below must not catch them.
    if (column.ColumnType == Type::Boolean) {
        EXPECT_EQ(cell.Text, v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        return;
    }
    if (v.isNull()) {
        EXPECT_TRUE(cell.Empty) << cell.Text.left(40).toStdString();
        return;
    }
    const bool textual = column.ColumnType == Type::Text || column.ColumnType == Type::Memo;
    // An empty text is checked by its text alone; whether it reads back as empty or absent is not
    // tested.
    if (textual && v.toString().isEmpty()) {
        EXPECT_EQ(cell.Text, QString());
        return;
    }
    // ASSERT returns from this function only, so the caller goes on to the next cell.
    ASSERT_FALSE(cell.Empty);
    switch (column.ColumnType) {
    case Type::Byte:
    case Type::Integer:
    case Type::Long:
        // Integer types compare as numbers, so the formatting of the read text does not matter.
        EXPECT_EQ(cell.Text.toLongLong(), v.toLongLong());
        break;
    case Type::Currency:
        // Currency text carries four decimals: 12.5 is expected as "12.5000".
        EXPECT_EQ(cell.Text, QString::number(v.toDouble(), 'f', 4));
        break;
    case Type::Single:
        // Floating values compare the stored bits exactly, not the read text, so rounding in
        // formatting cannot hide a difference.
        EXPECT_EQ(fromRaw<float>(cell.Raw), float(v.toDouble()));
        break;
    case Type::Double:
        EXPECT_EQ(fromRaw<double>(cell.Raw), v.toDouble());
        break;
    case Type::DateTime:
        EXPECT_EQ(fromRaw<double>(cell.Raw), v.toDouble());
        EXPECT_EQ(cell.Text, dateText(v.toDouble()));
        break;
    case Type::Text:
    case Type::Memo:
        EXPECT_EQ(cell.Text, v.toString());
        break;
    case Type::Ole:
        EXPECT_EQ(cell.Raw, v.toByteArray());
        break;
    // Already handled above; listed so the switch covers every type.
    case Type::Boolean:
        break;
    }
}

// Every table of the file holds, through libmdb, exactly the live rows written.
void expectReadsAsWritten(const QString& path, const Writer& writer)
{
    QString error;
    QStringList expectedNames;
    // Table names are expected in the order the tables were added.
    for (const TableDef& t : writer.Tables())
        expectedNames.append(t.Name);
    EXPECT_EQ(test::MdbTables(path, &error), expectedNames) << error.toStdString();
    for (const TableDef& t : writer.Tables()) {
        SCOPED_TRACE(t.Name.toStdString());
        MdbTable read;
        ASSERT_TRUE(test::MdbReadTable(path, t.Name, &read, &error)) << error.toStdString();
        QStringList names;
        for (const ColumnDef& c : t.Columns)
            names.append(c.Name);
        EXPECT_EQ(read.Columns, names);
        const QList<QVariantList> live = writer.LiveRows(t.Name);
        // Both the row count libmdb declares and the rows it returns must equal the live rows, so
        // deleted rows may appear in neither.
        EXPECT_EQ(read.DeclaredRows, live.size());
        ASSERT_EQ(read.Rows.size(), live.size());
        for (int r = 0; r < live.size(); ++r) {
            SCOPED_TRACE("row " + std::to_string(r + 1));
            for (int c = 0; c < t.Columns.size(); ++c)
                expectCell(t.Columns[c], live[r][c], read.Rows[r][c]);
            // HasFailure covers the whole test, so a failure in an earlier table also ends the
            // checks here.
            if (testing::Test::HasFailure())
                return; // one broken row says enough
        }
    }
}

// Writes a scratch file and reads it back through libmdb, as above.
void expectRoundTrip(const Writer& writer, const char* name)
{
    // The directory and the scratch file in it are removed when this function returns.
    QTemporaryDir dir;
    QString error;
    const QString path = dir.filePath(QLatin1String(name));
    ASSERT_TRUE(writer.Write(path, &error)) << error.toStdString();
    expectReadsAsWritten(path, writer);
}

TEST(JetWriter, CommittedFixturesAreTheGeneratedOnes)
{
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.FileName.toStdString());
        QByteArray built;
        QString error;
        // Each fixture is built in memory from its definition and compared byte for byte with the
        // committed file of the same name.
        ASSERT_TRUE(f.Make().Build(&built, &error)) << error.toStdString();
        const QByteArray committed = readFile(QStringLiteral(QERN_JET_FIXTURES "/") + f.FileName);
        EXPECT_TRUE(built == committed) << "regenerate with: qern-jetgen fixtures tests/fixtures/jet ("
                                        << committed.size() << " bytes committed, " << built.size() << " built)";
    }
}

TEST(JetWriter, LibmdbReadsEveryLiveFixtureRowAsWritten)
{
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.FileName.toStdString());
        // The committed files, not fresh builds, are read here, so they must also match their
        // definitions row by row.
        expectReadsAsWritten(QStringLiteral(QERN_JET_FIXTURES "/") + f.FileName, f.Make());
    }
}

TEST(JetWriter, DeletedFixtureRowsAreInTheFileButNotRead)
{
    // Jet 4 as compressed text, Jet 3 in its code page: one byte a character either way.
    const std::pair<const char*, QByteArray> files[] = {
        {"main-current.mdb", QByteArray("\xff\xfeGel\xf6scht Gustav")},
        {"main-jet3.mdb", QByteArray("Gel\xf6scht Gustav")},
    };
    for (const auto& [name, stored] : files) {
        SCOPED_TRACE(name);
        const QString path = QStringLiteral(QERN_JET_FIXTURES "/") + QLatin1String(name);
        // The deleted row's text must still be present as stored bytes, while the second-column
        // values read from ZeCust skip P0005.
        EXPECT_TRUE(readFile(path).contains(stored));
        QString error;
        MdbTable patients;
        ASSERT_TRUE(test::MdbReadTable(path, QStringLiteral("ZeCust"), &patients, &error)) << error.toStdString();
        QStringList numbers;
        for (const QList<MdbCell>& row : patients.Rows)
            numbers.append(row[1].Text);
        EXPECT_EQ(numbers, QStringList({"P0001", "P0002", "P0003", "P0004", "P0006"}));
    }
}

// What makes the file Jet 3 to a reader: the version byte, 2 kB pages, and
// text as single bytes of code page 1252, where it differs from Latin-1 too.
TEST(JetWriter, Jet3FixtureIsJet3WithCodePageText)
{
    const QByteArray file = readFile(QStringLiteral(QERN_JET_FIXTURES "/main-jet3.mdb"));
    ASSERT_GT(file.size(), 2048);
    // The version byte sits at offset 0x14 and is expected to be 0 for Jet 3.
    EXPECT_EQ(file[0x14], '\0');
    EXPECT_EQ(file.size() % 2048, 0);
    EXPECT_EQ(file.mid(2048, 2), QByteArray("\x01\x01", 2));       // page 1: the usage map rows
    EXPECT_EQ(file.mid(2 * 2048, 4), QByteArray("\x02\x01VC", 4)); // page 2: the catalog's definition
    // These byte strings are the stored code page 1252 text; the reads below expect the same rows
    // as Unicode.
    EXPECT_TRUE(file.contains(QByteArray("Zo\xeb M\xfcller")));
    EXPECT_TRUE(file.contains(QByteArray("120 \x80 \x96 \x84"
                                         "bezahlt\x93 \x85 \x8cuvre \x99")));
    // The two bytes that start Jet 4 compressed text in main-current.mdb must not occur anywhere
    // in the Jet 3 file.
    EXPECT_FALSE(file.contains(QByteArray("\xff\xfe")));

    QString error;
    MdbTable patients;
    ASSERT_TRUE(test::MdbReadTable(QStringLiteral(QERN_JET_FIXTURES "/main-jet3.mdb"), QStringLiteral("ZeCust"),
                                   &patients, &error))
        << error.toStdString();
    ASSERT_EQ(patients.Rows.size(), 5);
    EXPECT_EQ(patients.Rows[0][2].Text, QStringLiteral("Zoë Müller"));
    EXPECT_EQ(patients.Rows[1][13].Text, QStringLiteral("Rechnung 120 € – „bezahlt“ … Œuvre ™"));
}

TEST(JetWriter, FixtureProtocolPictureIsAPng)
{
    const QImage picture = QImage::fromData(FixturePicture(), "PNG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(64, 48));
    // One pixel pins the content: at (32, 24) green is 40 + 24 × 4 = 136, with red 200 and blue
    // 40.
    EXPECT_EQ(picture.pixel(32, 24), qRgb(200, 40 + 24 * 4, 40));
    EXPECT_GT(FixturePicture().size(), 4096);
}

// Memo and OLE values on each side of every boundary of their storage: inline
// in the row, one long-value page, a chain of them. A long-value row holds the
// page less its header and one row offset; a chained one 4 bytes less.
TEST(JetWriter, LongValuesRoundTripAcrossPageBoundaries)
{
    // The fourth field marks Id as the autonumber, so rows pass a null for it.
    const TableDef table{QStringLiteral("Long"),
                         {{QStringLiteral("Id"), Type::Long, 0, true},
                          {QStringLiteral("Note"), Type::Memo},
                          {QStringLiteral("Blob"), Type::Ole}}};
    struct Case {
        Version FileVersion;
        std::vector<int> Sizes;
        QChar Wide; // a character of two bytes in Jet 4; in Jet 3 one of 1252's own
    };
    // Each list brackets the same kinds of boundary. Jet 3's sizes near 2032 and 4064 sit about
    // half as high as Jet 4's near 4076 and 8152, following its 2 kB page.
    const Case cases[] = {
        {Version::Jet4, {0, 1, 63, 64, 65, 4075, 4076, 4077, 4080, 4081, 8152, 8153, 8156, 20000}, QChar(0x416)},
        {Version::Jet3, {0, 1, 63, 64, 65, 2031, 2032, 2033, 2035, 2036, 2037, 4064, 4065, 4068, 20000}, QChar(0x20ac)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.FileVersion == Version::Jet3 ? "Jet 3" : "Jet 4");
        Writer w(c.FileVersion);
        w.AddTable(table);
        // The character count is chosen so the wide text takes about `bytes` bytes: 63 bytes in
        // Jet 4 gives 31 two-byte characters, which is 62 bytes.
        const int perCharacter = c.FileVersion == Version::Jet3 ? 1 : 2;
        for (const int bytes : c.Sizes) {
            // Jet 4 compresses Latin text up to 1024 characters; Jet 3 stores it as it is.
            const QString wide = QString(bytes / perCharacter, c.Wide);
            const QString latin = LongMemo(bytes);
            w.AddRow(table.Name, {QVariant(), wide, LongBinary(bytes, quint32(bytes))});
            w.AddRow(table.Name, {QVariant(), latin, QByteArray(bytes, 'o')});
            // Each size adds two live rows and one deleted row, so the file also carries deleted
            // long values that must not be read.
            w.AddDeletedRow(table.Name, {QVariant(), latin, LongBinary(bytes, 1)});
        }
        // A final all-null row checks that nulls in long-value columns still read as empty.
        w.AddRow(table.Name, {QVariant(), QVariant(), QVariant()});
        expectRoundTrip(w, "long.mdb");
    }
}

// Jet 3 row offsets are single bytes: rows whose columns and end lie on each
// side of every 256-byte step, with NULL and empty values between, and rows
// whose offset table alone pushes them over a step.
TEST(JetWriter, Jet3RowsReadAcrossTheirOneByteOffsets)
{
    const TableDef table{QStringLiteral("Steps"),
                         {{QStringLiteral("Id"), Type::Long, 0, true},
                          {QStringLiteral("A"), Type::Text, 255},
                          {QStringLiteral("B"), Type::Text, 255},
                          {QStringLiteral("Flag"), Type::Boolean},
                          {QStringLiteral("C"), Type::Text, 255},
                          {QStringLiteral("D"), Type::Text, 255},
                          {QStringLiteral("Note"), Type::Memo}}};
    Writer w(Version::Jet3);
    w.AddTable(table);
    // 255 copies of U+00E9, one byte each in code page 1252, fill a column to its limit.
    const QString full(255, QChar(0xe9));
    for (int a = 225; a <= 255; ++a) {
        const QString first = QString(a, QChar('a'));
        // Each first-column length from 225 to 255 is combined with zero to three full columns, B
        // then C then D, moving the row end over successive 256-byte steps. For example, a = 240
        // with two filled columns carries 750 bytes of text.
        for (int filled = 0; filled <= 3; ++filled) {
            // B stays null unless filled, C holds an empty string, D is null, and Flag alternates
            // with the parity of a.
            QVariantList row{QVariant(),
                             first,
                             QVariant(),
                             a % 2 == 0,
                             QStringLiteral(""),
                             QVariant(),
                             QStringLiteral("n%1").arg(a)};
            for (int k = 0; k < filled; ++k)
                row[k == 0 ? 2 : k == 1 ? 4 : 5] = full;
            w.AddRow(table.Name, row);
        }
    }
    expectRoundTrip(w, "steps.mdb");
}

// A definition over several pages; more small rows than one page may hold;
// a table with only deleted rows; autonumbers given and continued.
TEST(JetWriter, WideTablesManyRowsAndAutonumbers)
{
    for (const Version version : {Version::Jet4, Version::Jet3}) {
        SCOPED_TRACE(version == Version::Jet3 ? "Jet 3" : "Jet 4");
        TableDef wide{QStringLiteral("Wide"), {}};
        // Every third column is Double and the rest are Text of 10 characters; generated texts
        // such as "r2c149" fit.
        for (int i = 0; i < 150; ++i)
            wide.Columns.append({QStringLiteral("Column_with_a_long_descriptive_name_%1").arg(i),
                                 i % 3 == 0 ? Type::Double : Type::Text, 10});
        const TableDef tiny{QStringLiteral("Tiny"), {{QStringLiteral("N"), Type::Byte}}};
        const TableDef gone{QStringLiteral("Gone"), {{QStringLiteral("Id"), Type::Long, 0, true}}};
        const TableDef numbered{QStringLiteral("Numbered"),
                                {{QStringLiteral("Id"), Type::Long, 0, true}, {QStringLiteral("Name"), Type::Text, 5}}};
        Writer w(version);
        for (const TableDef& t : {wide, tiny, gone, numbered})
            w.AddTable(t);
        for (int r = 0; r < 3; ++r) {
            QVariantList values;
            for (int i = 0; i < 150; ++i)
                values.append(i % 3 == 0 ? QVariant(i * 1.5 + r) : QVariant(QStringLiteral("r%1c%2").arg(r).arg(i)));
            w.AddRow(wide.Name, values);
        }
        // The values wrap at 256 to stay within a Byte column.
        for (int r = 0; r < 700; ++r)
            w.AddRow(tiny.Name, {r % 256});
        w.AddDeletedRow(gone.Name, {QVariant()});
        w.AddRow(numbered.Name, {QVariant(), QStringLiteral("a")});
        w.AddRow(numbered.Name, {10, QStringLiteral("b")});
        w.AddRow(numbered.Name, {QVariant(), QStringLiteral("c")});
        expectRoundTrip(w, "wide.mdb");
        // The autonumber carries on from the given value: after the given 10, the null third row
        // gets 11.
        EXPECT_EQ(w.LiveRows(numbered.Name).last().first().toInt(), 11);
    }
}

TEST(JetWriter, BulkDatabaseReadsCompletely)
{
    for (const MainLayout layout : {MainLayout::Current, MainLayout::Older}) {
        // Bulk is checked to hold 2000 ZeCust and 20000 ZeData rows in either main-table layout.
        const Writer w = Bulk(2000, 20000, layout);
        QTemporaryDir dir;
        QString error;
        const QString path = dir.filePath(QStringLiteral("bulk.mdb"));
        ASSERT_TRUE(w.Write(path, &error)) << error.toStdString();
        // Past what one inline usage map reaches: the tables' pages are listed on map pages.
        EXPECT_GT(QFileInfo(path).size(), 512 * 4096);
        EXPECT_EQ(w.LiveRows(QStringLiteral("ZeCust")).size(), 2000);
        EXPECT_EQ(w.LiveRows(QStringLiteral("ZeData")).size(), 20000);
        expectReadsAsWritten(path, w);
    }
}

// A file a refused write must leave as it was.
const QByteArray EarlierContents("earlier contents");
// Creates kept.mdb holding EarlierContents. The QFile closes when the function returns, so the
// contents are written before any write is tried.
QString keptFile(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("kept.mdb"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(EarlierContents);
    return path;
}

TEST(JetWriter, RejectsWhatDoesNotFitAndLeavesTheFileAlone)
{
    const TableDef t{QStringLiteral("T"),
                     {{QStringLiteral("B"), Type::Byte},
                      {QStringLiteral("I"), Type::Integer},
                      {QStringLiteral("S"), Type::Text, 3}}};
    struct Case {
        const char* Name;
        std::function<void(Writer&)> Fill;
        const char* Error;
    };
    // These errors surface from Write, not from AddRow or AddTable; each case's fragment must
    // appear in the message.
    const Case cases[] = {
        {"text too long",
         [&](Writer& w) {
             w.AddRow(t.Name, {1, 1, QStringLiteral("abcd")});
         },
         "4 characters"},
        {"byte out of range",
         [&](Writer& w) {
             // A Byte column holds 0 to 255, so 256 is one past it; -32769 is one below the 16-bit
             // Integer range.
             w.AddRow(t.Name, {256, 1, QVariant()});
         },
         "256 does not fit"},
        {"integer out of range",
         [&](Writer& w) {
             w.AddRow(t.Name, {1, -32769, QVariant()});
         },
         "does not fit"},
        {"number in a text column",
         [&](Writer& w) {
             w.AddRow(t.Name, {1, 1, 5});
         },
         "not a text"},
        {"too few values",
         [&](Writer& w) {
             w.AddRow(t.Name, {1, 1});
         },
         "2 values for 3 columns"},
        {"unknown table", [&](Writer& w) { w.AddRow(QStringLiteral("Nope"), {1}); }, "Nope: no such table"},
        {"table twice", [&](Writer& w) { w.AddTable(t); }, "a name of its own"},
        {"system table name",
         [&](Writer& w) {
             w.AddTable({QStringLiteral("msysobjects"), t.Columns});
         },
         "a name of its own"},
        {"autonumber text",
         [&](Writer& w) {
             w.AddTable({QStringLiteral("A"), {{QStringLiteral("Id"), Type::Text, 5, true}}});
         },
         "only a Long column"},
        {"text of 256",
         [&](Writer& w) {
             w.AddTable({QStringLiteral("A"), {{QStringLiteral("X"), Type::Text, 256}}});
         },
         "1 to 255 characters"},
        {"row longer than a page",
         [&](Writer& w) {
             TableDef big{QStringLiteral("Big"), {}};
             for (int i = 0; i < 10; ++i)
                 big.Columns.append({QStringLiteral("T%1").arg(i), Type::Text, 255});
             w.AddTable(big);
             // 10 columns of 255 characters of U+0416, at two bytes each in Jet 4, make 5100 bytes
             // of text for one row.
             w.AddRow(big.Name, QVariantList(10, QString(255, QChar(0x416))));
         },
         "longer than a page holds"},
    };
    // One kept file serves every case, and each refused write must leave its bytes unchanged.
    QTemporaryDir dir;
    const QString path = keptFile(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Writer w;
        w.AddTable(t);
        c.Fill(w);
        QString error;
        EXPECT_FALSE(w.Write(path, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.Error))) << error.toStdString();
        EXPECT_EQ(readFile(path), EarlierContents);
    }
    // No scratch or partial file may be left beside the kept one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.mdb")});
}


// Jet 3 refuses what code page 1252 lacks, where Jet 4 takes it; and what is
// too long for Jet 3's smaller page or single-byte text.
TEST(JetWriter, Jet3RefusesWhatItsCodePageLacks)
{
    const TableDef t{QStringLiteral("T"), {{QStringLiteral("S"), Type::Text, 3}, {QStringLiteral("M"), Type::Memo}}};
    struct Case {
        const char* Name;
        std::function<void(Writer&)> Fill;
        const char* Error;
        bool Jet4Takes;
    };
    // Jet 3 messages name the table, the row counted from 1, the column, the character and its
    // code point.
    const Case cases[] = {
        {"Japanese text",
         [&](Writer& w) {
             w.AddRow(t.Name, {QStringLiteral("太田"), QVariant()});
         },
         "T row 1, S: '太' (U+592A) is not in code page 1252", true},
        {"Cyrillic memo, later row",
         [&](Writer& w) {
             w.AddRow(t.Name, {QStringLiteral("€"), QStringLiteral("ok")});
             w.AddRow(t.Name, {QVariant(), QStringLiteral("Кратко")});
         },
         "T row 2, M: 'К' (U+041A) is not in code page 1252", true},
        {"a control character 1252 leaves out",
         [&](Writer& w) {
             // U+0081 is one of the code points that code page 1252 leaves undefined.
             w.AddRow(t.Name, {QString(QChar(0x81)), QVariant()});
         },
         "(U+0081) is not in code page", true},
        {"table name",
         [&](Writer& w) {
             w.AddTable({QStringLiteral("Ωmega"), t.Columns});
         },
         "Ωmega: 'Ω' (U+03A9) is not in code page 1252", true},
        {"column name",
         [&](Writer& w) {
             w.AddTable({QStringLiteral("U"), {{QStringLiteral("Größe∑"), Type::Long}}});
         },
         "U.Größe∑: '∑' (U+2211) is not in code page 1252", true},
        {"text too long",
         [&](Writer& w) {
             // Four characters exceed the 3 allowed in either version, so Jet 4 refuses this too.
             w.AddRow(t.Name, {QStringLiteral("äöüß"), QVariant()});
         },
         "4 characters where 3 fit", false},
        {"row longer than a 2 kB page",
         [&](Writer& w) {
             TableDef big{QStringLiteral("Big"), {}};
             for (int i = 0; i < 9; ++i)
                 big.Columns.append({QStringLiteral("T%1").arg(i), Type::Text, 255});
             w.AddTable(big);
             // Nine columns of 255 single-byte characters make 2295 bytes. That is over a Jet 3 2
             // kB page but within what Jet 4 takes.
             w.AddRow(big.Name, QVariantList(9, QString(255, QLatin1Char('x'))));
         },
         "longer than a page holds", true},
        {"255 variable columns",
         [&](Writer& w) {
             TableDef many{QStringLiteral("Many"), {}};
             for (int i = 0; i < 255; ++i)
                 many.Columns.append({QStringLiteral("T%1").arg(i), Type::Text, 1});
             w.AddTable(many);
         },
         "at most 254", true},
    };
    QTemporaryDir dir;
    const QString path = keptFile(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Writer jet3(Version::Jet3);
        jet3.AddTable(t);
        c.Fill(jet3);
        QString error;
        EXPECT_FALSE(jet3.Write(path, &error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.Error))) << error.toStdString();
        EXPECT_EQ(readFile(path), EarlierContents);

        // The same cases are built in memory with a default Writer, which must accept exactly
        // those marked Jet4Takes.
        Writer jet4;
        jet4.AddTable(t);
        c.Fill(jet4);
        QByteArray built;
        EXPECT_EQ(jet4.Build(&built, &error), c.Jet4Takes) << error.toStdString();
    }
}

} // namespace
