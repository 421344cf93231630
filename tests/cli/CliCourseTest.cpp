/*
 * Tests the `course` and `export-csv` commands of the built command-line program against a data
 * folder that the fixture fills through the record stores. SetUp creates the folder with `db
 * check` and opens its main database in-process. It then adds two patients and thirteen
 * measurements, computes the expected course with BuildCourse from the stored records, and closes
 * every database before the child process runs. Each test runs the program through cli() and
 * compares its JSON, PDF/PNG or CSV output with that expected course, so the program and the
 * course computation must agree figure for figure.
 */
#include "CliRun.h"

#include "analysis/Course.h"
#include "analysis/ResearchCsv.h"
#include "records/CourseStore.h"
#include "records/Database.h"
#include "records/MeasurementStore.h"
#include "records/PatientStore.h"
#include "shell/DayCount.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qern;
using qern::test::cli;
using qern::test::CliRun;

namespace {

// Turns a calendar day into the day count the stores use, at a fixed quarter past the hour (11:15
// unless an hour is given); e.g. Day(2023, 1, 3) is 3 January 2023, 11:15.
double Day(int year, int month, int day, int hour = 11)
{
    return ToDayCount(QDateTime(QDate(year, month, day), QTime(hour, 15)));
}

// A data folder as the program leaves it, with two patients: twelve visits of
// one (the fifth unfinished), one of the other.
class CliCourse : public testing::Test {
protected:
    void SetUp() override
    {
        // `db check` creates the folder's databases first; the in-process open below needs
        // qern6.mdb to exist already.
        ASSERT_EQ(cli({"db", "check", "--data-dir", folder_.path()}).status, 0);
        ASSERT_TRUE(OpenDatabase(DbRole::Main, folder_.filePath(QStringLiteral("qern6.mdb")), Layout::Main).Ok);
        Patient p;
        p.Number = QStringLiteral("R-12");
        // The comma, the embedded quotes and the newline make CsvParsesBackInPython check that
        // quoting survives Python's strict csv reader.
        p.Name = QStringLiteral("Rosa, \"Ro\"\nBianchi");
        p.Male = false;
        // JsonListsTheFiguresOfTheWindow expects this date back as "1968-08-08" and the sex as
        // "female".
        p.BirthDate = Day(1968, 8, 8);
        ASSERT_TRUE(AddPatient(p).Result.Ok);
        Patient q;
        // The second patient gets only a number and a name; its one measurement is the last CSV
        // row.
        q.Number = QStringLiteral("S-1");
        q.Name = QStringLiteral("Sam");
        ASSERT_TRUE(AddPatient(q).Result.Ok);
        for (int visit = 0; visit < 12; ++visit) {
            Measurement m;
            // One visit per month through 2023, on day 3 + visit % 5; e.g. visit 6 falls on 4 July
            // and visit 11 on 4 December.
            m.DateTime = Day(2023, 1 + visit, 3 + visit % 5);
            for (int k = 1; k <= PointCount; ++k) {
                // Foot points start below the others and climb faster. Visit 0, foot point: 24 +
                // (-1.5 * 12) / 3 = 18. Visit 11, foot point: 24 + 34.1 - 0.5 = 57.6. Other points
                // add 0.8 * k / 3, e.g. about 0.27 for k = 1.
                m.Raw[k] = 24 + visit * 3.1 + (IsFoot(k) ? -1.5 * (12 - visit) : 0.8 * k) / 3;
                // Qualities cycle through 75..94 as k + visit runs through its residues mod 20.
                m.Quality[k] = 75 + (k + visit) % 20;
            }
            // A zero raw value makes the fifth visit unfinished: the JSON then reports Unfinished
            // 1 and eleven measurements, and its CSV row has empty figures.
            if (visit == 4)
                m.Raw[3] = 0;
            // has_value() is the only success check; the inserted id is not needed here.
            ASSERT_TRUE(InsertMeasurement(QStringLiteral("R-12"), m).has_value());
        }
        Measurement s;
        s.DateTime = Day(2024, 1, 1);
        for (int k = 1; k <= PointCount; ++k)
            s.Raw[k] = 55.5;
        ASSERT_TRUE(InsertMeasurement(QStringLiteral("S-1"), s).has_value());
        // Reads the patient back through the store, so expected_ is built from exactly what the
        // program will also read.
        const PatientRecords read = PatientWithMeasurements(QStringLiteral("R-12"));
        ASSERT_EQ(read.Records.size(), 1);
        // What the course window computes from the same records.
        expected_ = BuildCourse(read.Records[0], BuiltInCoefficients);
        // No connection stays open in this process while the child program opens the same files.
        CloseAllDatabases();
    }

    // The folder and everything in it is removed when the fixture is destroyed.
    QTemporaryDir folder_;
    Course expected_;
};

// JSON key names indexed by course quantity; the loop below reads Keys[q] for every q <
// CourseQuantityCount, so the list must cover each quantity in that order.
const char* const Keys[] = {"BodyEnergy", "IntegratedIndex", "UpDown", "LeftRight", "YinYang", "HighLow"};

TEST_F(CliCourse, JsonListsTheFiguresOfTheWindow)
{
    // The patient is asked for as "r-12" while the output names "R-12", so the lookup ignores
    // case.
    const CliRun r = cli({"course", "--data-dir", folder_.path(), "--patient", "r-12", "--json"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    EXPECT_EQ(json["Patient"]["Number"].toString(), QStringLiteral("R-12"));
    EXPECT_EQ(json["Patient"]["Sex"].toString(), QStringLiteral("female"));
    EXPECT_EQ(json["Patient"]["BirthDate"].toString(), QStringLiteral("1968-08-08"));
    EXPECT_EQ(json["Unfinished"].toInt(), 1);
    EXPECT_EQ(json["Note"].toString(), QStringLiteral("1 unfinished measurement left out"));
    // The normal range of body energy is given as a two-element array, lower then upper.
    EXPECT_EQ(json["NormalRanges"]["BodyEnergy"].toArray(), QJsonArray({28, 62}));

    const QJsonArray measurements = json["Measurements"].toArray();
    // 11 is twelve visits less the unfinished one; the course skips it too, so JSON entries and
    // course points line up index for index.
    ASSERT_EQ(measurements.size(), 11);
    ASSERT_EQ(expected_.Points.size(), 11);
    for (int i = 0; i < measurements.size(); ++i) {
        const QJsonObject m = measurements[i].toObject();
        const CoursePoint& p = expected_.Points[i];
        EXPECT_EQ(m["Key"].toInteger(), p.Key);
        // Measurement times are written as ISO date-times of the stored day count.
        EXPECT_EQ(m["MeasuredAt"].toString(), FromDayCount(p.DateTime).toString(Qt::ISODate));
        for (int q = 0; q < CourseQuantityCount; ++q) {
            // Exact equality: the JSON must carry the doubles at full precision, not rounded for
            // display.
            EXPECT_EQ(m[Keys[q]].toDouble(), p.Figures.Values[q]) << i << Keys[q];
            // Each figure's class sits under the figure's key plus "Class", e.g.
            // "BodyEnergyClass".
            EXPECT_EQ(m[QString::fromLatin1(Keys[q]) + "Class"].toInt(), p.Figures.Classes[q]) << i << Keys[q];
        }
    }
}

TEST_F(CliCourse, PdfAndPngGoWhereAsked)
{
    // The file's extension alone picks the format; the first bytes are checked against the PDF and
    // PNG signatures.
    for (const char* name : {"course.pdf", "course.png"}) {
        const QString out = folder_.filePath(QLatin1String(name));
        const CliRun r = cli({"course", "--data-dir", folder_.path(), "--patient", "R-12", "--out", out});
        ASSERT_EQ(r.status, 0) << name << r.err.toStdString();
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(f.read(4) == (QByteArray(name).endsWith("pdf") ? QByteArray("%PDF") : QByteArray("\x89PNG")));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0);
        // Only the owner may read and write the written file (mode 0600), whatever the umask.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }

    // An unknown patient is an input error: status 2 and one stderr line naming the number asked
    // for.
    const CliRun unknown = cli({"course", "--data-dir", folder_.path(), "--patient", "NOBODY", "--json"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, QStringLiteral("qern-cli course: there is no patient numbered NOBODY\n"));
    // Each of these argument lists ends with status 2.
    for (const QStringList& bad : {QStringList{"course", "--data-dir", folder_.path()},
                                   QStringList{"course", "--patient", "R-12", "--out", "x.txt"},
                                   QStringList{"course", "--patient", "R-12", "--json", "--out", "x.pdf"},
                                   QStringList{"export-csv", "--data-dir", folder_.path()}})
        EXPECT_EQ(cli(bad).status, 2) << bad.join(' ').toStdString();
}

TEST_F(CliCourse, CsvParsesBackInPython)
{
    const QString out = folder_.filePath(QStringLiteral("all.csv"));
    const CliRun r = cli({"export-csv", "--data-dir", folder_.path(), "--out", out});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // 13 counts every stored measurement, the unfinished one included: twelve of R-12 and one of
    // S-1.
    EXPECT_EQ(r.out, QStringLiteral("13 measurements of 2 patients written to %1\n").arg(out));

    const CliRun one = cli({"export-csv", "--data-dir", folder_.path(), "--patient", "S-1", "--out",
                            folder_.filePath(QStringLiteral("one.csv"))});
    ASSERT_EQ(one.status, 0) << one.err.toStdString();
    // With a single measurement and patient the message uses the singular.
    EXPECT_TRUE(one.out.startsWith(QStringLiteral("1 measurement of 1 patient written to"))) << one.out.toStdString();

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // The CSV checks below need Python; without it the test is skipped, not failed.
    if (python.isEmpty())
        GTEST_SKIP() << "no python3 to read the file back";
    // The csv module reads it; the reader's view goes back as JSON.
    QProcess reader;
    // strict=True makes the csv reader raise on malformed quoting, which turns into a non-zero
    // exit code checked below.
    reader.start(python, {QStringLiteral("-c"),
                          QStringLiteral("import csv, json, sys\n"
                                         "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                         "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                          out});
    ASSERT_TRUE(reader.waitForFinished(30000));
    ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    // 14 rows: the header and all 13 measurements.
    ASSERT_EQ(rows.size(), 14);
    QStringList header;
    for (const QJsonValue& v : rows[0].toArray())
        header.append(v.toString());
    EXPECT_EQ(header, ResearchCsvHeader());
    const QJsonArray first = rows[1].toArray();
    EXPECT_EQ(first[0].toString(), QStringLiteral("R-12"));
    EXPECT_EQ(first[1].toString(), QStringLiteral("Rosa, \"Ro\"\nBianchi"));
    // Column 4 is the measurement time, in the same ISO form as the course.
    EXPECT_EQ(first[4].toString(), FromDayCount(expected_.Points[0].DateTime).toString(Qt::ISODate));
    // The figures, full precision, as the course has them.
    for (int i = 0; i < 4; ++i) {
        const QJsonArray row = rows[1 + i].toArray();
        // Only the first four rows are compared: they come before the unfinished visit, so CSV row
        // 1 + i and course point i are the same measurement there.
        EXPECT_EQ(row[54].toString().toDouble(), expected_.Points[i].Figures.Value(CourseQuantity::BodyEnergy)) << i;
        EXPECT_EQ(row[56].toString().toDouble(), expected_.Points[i].Figures.Value(CourseQuantity::Eci)) << i;
        EXPECT_EQ(row[57].toString().toDouble(), expected_.Points[i].Figures.Value(CourseQuantity::MentalState)) << i;
        EXPECT_EQ(row[58].toString().toInt(), expected_.Points[i].Figures.Class(CourseQuantity::MentalState)) << i;
    }
    // Row 5 is the unfinished fifth visit: it is listed, but its body-energy cell is empty.
    EXPECT_EQ(rows[5].toArray()[54].toString(), QString()) << "the unfinished fifth visit";
    EXPECT_EQ(rows[13].toArray()[0].toString(), QStringLiteral("S-1"));
}

} // namespace
