/*
 * Tests patient lookup, measurement order and the research CSV export against the fixture's test
 * database. Store builds a measurement with predictable raw and quality values and inserts it. Csv
 * exports to a file in the fixture folder and returns its text. ParseCsv splits that text into
 * cells, so each cell can be compared with what EveryPatientWithMeasurements and AnalyseForCourse
 * give for the same records. The last test checks the exported file's mode and that a symbolic
 * link or an unknown patient number is refused.
 */
#include "records/CourseStore.h"
#include "records/RecordFixture.h"

#include "analysis/ResearchCsv.h"
#include "shell/DataFiles.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace qern;

namespace {

// Reads RFC 4180 text back: fields in rows, quotes undone.
QList<QStringList> ParseCsv(const QString& text)
{
    // A doubled quote inside a quoted field yields one quote, and a comma or CR LF outside quotes
    // ends a field or a row; for example "a""b",c followed by CR LF gives the row [a"b, c].
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote may only open a field, so text before it in the same field means the export
            // broke the quoting rule.
            EXPECT_TRUE(field.isEmpty()) << "a quote inside an unquoted field";
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row.append(field);
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            row.append(field);
            field.clear();
            rows.append(row);
            row.clear();
            ++i;
        } else {
            // Line breaks may appear only inside quotes, so a lone LF here means a field holding a
            // line break was left unquoted.
            EXPECT_NE(c, QLatin1Char('\n')) << "a bare line break outside quotes";
            field += c;
        }
    }
    EXPECT_FALSE(quoted);
    // Anything still in field or row means the last row was not closed by CR LF and would be
    // missing from the result.
    EXPECT_TRUE(field.isEmpty() && row.isEmpty()) << "the last row ends in CR LF";
    return rows;
}

class CourseStore : public test::RecordTest {
protected:
    // The point numbered unmeasured (1-based, 0 for none) is stored as 0, which the tests use to
    // make an unfinished measurement; the returned key is 0 when the insert fails.
    qint64 Store(const QString& number, double date, double level, int unmeasured = 0, bool high = false)
    {
        Measurement m;
        m.DateTime = date;
        m.HighPotential = high;
        for (int k = 1; k <= PointCount; ++k) {
            // Each value grows with the point index and is shifted by -3.3 where IsFoot holds and
            // by 2.1 elsewhere; with level 40, a point 1 that is not a foot point reads 40 + 0.4 +
            // 2.1 = 42.5.
            m.Raw[k] = k == unmeasured ? 0 : level + k * 0.4 + (IsFoot(k) ? -3.3 : 2.1);
            // Point 1 gets quality 71.05, and each later point 1.05 more.
            m.Quality[k] = 70 + k * 1.05;
        }
        return InsertMeasurement(number, m).value_or(0);
    }
    // An empty number exports every patient; the export must report no error, and the whole file
    // comes back as UTF-8 text.
    QString Csv(const QString& number = {})
    {
        const QString path = folder_.File("out.csv");
        const CsvExport written = ExportResearchCsv(path, number, BuiltInCoefficients);
        EXPECT_TRUE(written.Error.isEmpty()) << written.Error.toStdString();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
};

TEST_F(CourseStore, APatientsMeasurementsOldestFirstWhateverTheCaseOfTheNumber)
{
    AddPatient("ab-1", "Ann");
    AddPatient("AB-10", "Other");
    // The three measurements are stored under differently cased numbers but must all come back for
    // one patient, while AB-10 must not match even though it starts with AB-1.
    const qint64 late = Store("AB-1", Day(2023, 5, 1), 40);
    const qint64 early = Store("ab-1", Day(2021, 5, 1), 40);
    const qint64 undated = Store("Ab-1", 0, 40);
    Store("AB-10", Day(2022, 1, 1), 40);

    // The surrounding spaces and the upper case check that the lookup trims the number and ignores
    // case.
    const PatientRecords read = PatientWithMeasurements(QStringLiteral(" AB-1 "));
    ASSERT_TRUE(read.Error.isEmpty());
    ASSERT_EQ(read.Records.size(), 1);
    EXPECT_EQ(read.Records[0].ThePatient.Name, QStringLiteral("Ann"));
    QList<qint64> keys;
    for (const Measurement& m : read.Records[0].Measurements)
        keys.append(m.StoredMeasurementKey);
    // The measurement stored with date 0 comes first, ahead of the dated ones in ascending date
    // order.
    EXPECT_EQ(keys, QList<qint64>({undated, early, late}));

    EXPECT_TRUE(PatientWithMeasurements(QStringLiteral("nobody")).Records.isEmpty());

    const PatientRecords all = EveryPatientWithMeasurements();
    ASSERT_EQ(all.Records.size(), 2);
    EXPECT_EQ(all.Records[0].Measurements.size(), 3);
    EXPECT_EQ(all.Records[1].ThePatient.Name, QStringLiteral("Other"));
    EXPECT_EQ(all.Records[1].Measurements.size(), 1);
}

TEST_F(CourseStore, TheTableReadsBackWithEveryValueEqual)
{
    // A comma, quotes, a line break and a non-ASCII letter in one name need every quoting rule and
    // UTF-8 to survive the round trip.
    const QString awkward = QStringLiteral("Müller, Jo \"Jojo\"\nsecond line");
    AddPatient("M-1", awkward, false, Day(1980, 2, 29));
    AddPatient("N-2", "Ned", true);
    Store("M-1", Day(2024, 1, 5, 9, 30), 44.1, 0, true);
    // Point 9 left at 0 makes AnalyseForCourse give no figures, so this row's figure cells must be
    // empty.
    Store("M-1", Day(2024, 2, 5, 16, 5), 51.7, 9); // unfinished
    Store("N-2", Day(2023, 12, 24, 8, 0), 23.3);

    const QList<QStringList> rows = ParseCsv(Csv());
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], ResearchCsvHeader());
    for (const QStringList& row : rows)
        EXPECT_EQ(row.size(), rows[0].size());

    const PatientRecords all = EveryPatientWithMeasurements();
    // Data rows follow the order of EveryPatientWithMeasurements; row 0 is the header.
    int r = 1;
    for (const PatientRecord& record : all.Records)
        for (const Measurement& m : record.Measurements) {
            const QStringList& row = rows[r++];
            EXPECT_EQ(row[0], record.ThePatient.Number);
            EXPECT_EQ(row[1], record.ThePatient.Name);
            EXPECT_EQ(row[2], record.ThePatient.Male ? QStringLiteral("male") : QStringLiteral("female"));
            EXPECT_EQ(row[4], FromDayCount(m.DateTime).toString(Qt::ISODate));
            EXPECT_EQ(row[5], m.HighPotential ? QStringLiteral("HI") : QStringLiteral("NRM"));
            for (int p = 1; p <= PointCount; ++p) {
                // Raw values start at column 6 and quality at column 30, in position order, each
                // mapped to its point by PositionToPoint.
                EXPECT_EQ(row[5 + p].toDouble(), m.Raw[PositionToPoint(p)]) << p;
                EXPECT_EQ(row[29 + p].toDouble(), m.Quality[PositionToPoint(p)]) << p;
            }
            const std::optional<CourseFigures> f = AnalyseForCourse(m, record.ThePatient, BuiltInCoefficients);
            // Figure columns start at index 54; each quantity has a value column followed by a
            // class column, except Eci, which has only its value.
            int column = 54;
            for (CourseQuantity q : CourseQuantities) {
                EXPECT_EQ(row[column++], f ? CsvNumber(f->Value(q)) : QString());
                if (f) {
                    // The text must also parse back to exactly the stored double, so CsvNumber
                    // must lose no precision.
                    EXPECT_EQ(row[column - 1].toDouble(), f->Value(q));
                }
                if (q != CourseQuantity::Eci) {
                    EXPECT_EQ(row[column++], f ? QString::number(f->Class(q)) : QString());
                }
            }
        }
    EXPECT_EQ(rows[1][1], awkward);
    // A leap day checks that the birth date is written exactly as it was entered.
    EXPECT_EQ(rows[1][3], QStringLiteral("1980-02-29"));
    EXPECT_EQ(rows[1][4], QStringLiteral("2024-01-05T09:30:00"));
    EXPECT_TRUE(rows[2][60].isEmpty()) << "no figures for the unfinished one";
    EXPECT_EQ(rows[3][3], QString()) << "no birth date entered";

    // One patient only.
    const QList<QStringList> one = ParseCsv(Csv(QStringLiteral("n-2")));
    // The lowercase number still selects N-2, giving the header plus its one row.
    ASSERT_EQ(one.size(), 2);
    EXPECT_EQ(one[1][0], QStringLiteral("N-2"));
}

TEST_F(CourseStore, TheFileIsPrivateAndNeverWrittenThroughALink)
{
    AddPatient("A-1", "Ann");
    Store("A-1", Day(2024, 1, 1), 40);
    const QString path = folder_.File("private.csv");
    // Under umask 022 a plainly created file would get mode 0644, so 0600 shows the export sets
    // the mode itself; the old mask is restored right after the call.
    const mode_t before = ::umask(022);
    const CsvExport written = ExportResearchCsv(path, {}, BuiltInCoefficients);
    ::umask(before);
    ASSERT_TRUE(written.Error.isEmpty());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A link where the file should go is refused, and what it points at stays.
    const QString target = folder_.File("elsewhere.txt");
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("keep");
    t.close();
    const QString link = folder_.File("link.csv");
    ASSERT_TRUE(QFile::link(target, link));
    const CsvExport refused = ExportResearchCsv(link, {}, BuiltInCoefficients);
    EXPECT_FALSE(refused.Error.isEmpty());
    EXPECT_EQ(test::FileBytes(target), QByteArray("keep"));
    // The export must not write through the link: the target keeps its bytes and the link is still
    // a link.
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    const CsvExport unknown = ExportResearchCsv(folder_.File("x.csv"), QStringLiteral("Z-9"), BuiltInCoefficients);
    EXPECT_EQ(unknown.Error, QStringLiteral("There is no patient numbered Z-9."));
    // An unknown number is reported before any file is created.
    EXPECT_FALSE(QFileInfo::exists(folder_.File("x.csv")));
}

} // namespace
