// qern-cli course --data-dir D --patient NO [--json | --out FILE.pdf|.png]:
// the course of a patient's measurements as the course window shows it.
// qern-cli export-csv --data-dir D [--patient NO] --out FILE.csv: the research
// table. Both only read the data folder; the file goes where the user said,
// owner-only.

#include "Cli.h"
#include "JsonOut.h"

#include "analysis/Course.h"
#include "analysis/diagrams/CourseDiagram.h"
#include "records/CourseStore.h"
#include "records/Database.h"
#include "report/CourseReport.h"
#include "shell/AppState.h"
#include "shell/DataFiles.h"
#include "shell/DataFolder.h"
#include "shell/DayCount.h"
#include "shell/Settings.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace qern::cli {

namespace {

// The folder's settings (the coefficients in force, the print options) and
// its main database, as the program would have them.
bool openFolder(const QString& command, const QString& folder, Streams io)
{
    // Fills the shared application state that the later calls read: the folder, its settings and
    // the coefficients derived from them. It also opens the main database, which the callers close
    // with CloseAllDatabases after reading.
    AppState& state = appState();
    state.InstallFolder = folder;
    Settings settings;
    const QString settingsPath = folder + SettingsFileName;
    // A missing settings file is not an error, and default Settings are used. A file that exists
    // but cannot be read stops the command.
    if (QFileInfo::exists(settingsPath)) {
        if (const FileResult read = ReadSettingsFile(settingsPath, settings); !read.Ok) {
            io.err << "qern-cli " << command << ": " << read.Error << "\n";
            return false;
        }
    }
    state.Settings = settings;
    // The coefficients in force come from the folder's mode and user factors through the same
    // SelectCoefficients that AnalysisInput uses for stdin.
    state.MeridianCoefficients = SelectCoefficients(settings.CompensationMode, settings.UserCoefficients);
    if (const DbResult opened = OpenDatabase(DbRole::Main, folder + DatabaseFileName(DbRole::Main), Layout::Main);
        !opened.Ok) {
        io.err << "qern-cli " << command << ": " << opened.Error << "\n";
        return false;
    }
    return true;
}

QString quantityKey(CourseQuantity q)
{
    // Autonomic breaks out to the final return, so "HighLow" also covers any value outside the
    // listed cases.
    switch (q) {
    case CourseQuantity::BodyEnergy:
        return QStringLiteral("BodyEnergy");
    case CourseQuantity::Eci:
        return QStringLiteral("IntegratedIndex");
    case CourseQuantity::MentalState:
        return QStringLiteral("UpDown");
    case CourseQuantity::Musculoskeletal:
        return QStringLiteral("LeftRight");
    case CourseQuantity::Metabolism:
        return QStringLiteral("YinYang");
    case CourseQuantity::Autonomic:
        break;
    }
    return QStringLiteral("HighLow");
}

QString isoDateTime(double day) { return FromDayCount(day).toString(Qt::ISODate); }

// Writes the JSON by hand: texts go through JsonText and figures through JsonNumber. The object
// holds the patient, a [low, high] normal range per quantity for the patient's sex, one object per
// measurement, and the counts and note of left-out measurements.
void printJson(const Course& course, QTextStream& out)
{
    const Patient& p = course.ThePatient;
    out << "{\"Patient\": {\"Number\": " << JsonText(p.Number.trimmed()) << ", \"Name\": " << JsonText(p.Name)
        << ", \"Sex\": " << (p.Male ? "\"male\"" : "\"female\"") << ", \"BirthDate\": "
        << (DateEntered(p.BirthDate) ? JsonText(FromDayCount(p.BirthDate).date().toString(Qt::ISODate))
                                     : QStringLiteral("null"))
        << "},\n \"NormalRanges\": {";
    // An index loop rather than a range-for, so the first entry gets no leading comma.
    for (int i = 0; i < CourseQuantityCount; ++i) {
        const CourseQuantity q = CourseQuantities[i];
        const NormalRange r = NormalRangeOf(q, p.Male);
        out << (i ? ", " : "") << JsonText(quantityKey(q)) << ": [" << JsonNumber(r.Low) << ", " << JsonNumber(r.High)
            << "]";
    }
    out << "},\n \"Measurements\": [";
    for (int m = 0; m < course.Points.size(); ++m) {
        const CoursePoint& point = course.Points[m];
        out << (m ? ",\n  " : "\n  ") << "{\"Key\": " << point.Key
            << ", \"MeasuredAt\": " << JsonText(isoDateTime(point.DateTime));
        // Each quantity gives two keys, the figure and its class, for example "BodyEnergy" and
        // "BodyEnergyClass".
        for (CourseQuantity q : CourseQuantities)
            out << ", " << JsonText(quantityKey(q)) << ": " << JsonNumber(point.Figures.Value(q)) << ", "
                << JsonText(quantityKey(q) + QStringLiteral("Class")) << ": " << point.Figures.Class(q);
        out << "}";
    }
    out << "],\n \"Unfinished\": " << course.Unfinished << ", \"Undated\": " << course.Undated
        << ", \"Note\": " << JsonText(LeftOutNote(course)) << "}\n";
}

void printText(const Course& course, QTextStream& out)
{
    const Patient& p = course.ThePatient;
    out << "Course of " << p.Number.trimmed() << " " << p.Name << " (" << (p.Male ? "male" : "female") << ")\n";
    // A negative field width left-aligns: -19 pads "Measured at" to the 19 characters of a
    // yyyy-MM-ddTHH:mm:ss time, so the headings line up with the rows. The width 11 right-aligns
    // each figure column.
    out << QStringLiteral("%1  ").arg(QStringLiteral("Measured at"), -19);
    for (CourseQuantity q : CourseQuantities)
        out << QStringLiteral("%1").arg(QuantityHeading(q), 11);
    out << "\n";
    for (const CoursePoint& point : course.Points) {
        out << QStringLiteral("%1").arg(isoDateTime(point.DateTime), -19) << "  ";
        for (CourseQuantity q : CourseQuantities) {
            // The class beside a figure outside the normal range.
            const int cls = point.Figures.Class(q);
            const QString text =
                QuantityText(q, point.Figures.Value(q)) + (cls == 0 ? QString() : QString::asprintf("(%+d)", cls));
            out << QStringLiteral("%1").arg(text, 11);
        }
        out << "\n";
    }
    if (const QString note = LeftOutNote(course); !note.isEmpty())
        out << note << "\n";
}

// The chart's screen form as a PNG, or the one-page report as a PDF.
QByteArray courseFile(const Course& course, bool png)
{
    if (!png)
        return CoursePdf(course, appState().Settings.PrintOptions);
    // The chart has a fixed 1160×640 size and is drawn in the rectangle 14,10 to 1146,632, leaving
    // margins on every side.
    QImage image(1160, 640, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        DrawCourse(painter, QRectF(14, 10, 1160 - 28, 640 - 18), course, DiagramStyle::Screen());
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A failed PNG encoding gives an empty array, which RunCourse reports as a layout failure, the
    // same as an empty PDF.
    return image.save(&buffer, "PNG") ? buffer.data() : QByteArray();
}

} // namespace

int RunCourse(const QStringList& arguments, Streams io)
{
    // The options are taken in a fixed order: the folder, the two values, then the flag. Whatever
    // is left over is an unknown option.
    QStringList args = arguments;
    QString folder;
    if (!TakeDataDir(args, folder))
        return Usage(io, QStringLiteral("--data-dir needs a folder"));
    QString number;
    QString out;
    if (!TakeValue(args, QStringLiteral("--patient"), number) || !TakeValue(args, QStringLiteral("--out"), out))
        return Usage(io, QStringLiteral("course: an option lacks its value"));
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    if (!args.isEmpty())
        return Usage(io, QStringLiteral("unknown course option '%1'").arg(args.first()));
    if (number.trimmed().isEmpty())
        return Usage(io, QStringLiteral("course needs --patient NO"));
    // The suffix test applies only when --out was given and ignores case, so "Chart.PDF" passes.
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (!out.isEmpty() && suffix != QLatin1String("pdf") && suffix != QLatin1String("png"))
        return Usage(io, QStringLiteral("--out needs a file ending in .pdf or .png"));
    if (json && !out.isEmpty())
        return Usage(io, QStringLiteral("course takes --json or --out, not both"));

    if (!openFolder(QStringLiteral("course"), folder, io))
        return ExitFailure;
    // The databases are closed right after the read and before any output, so everything below
    // works only from the returned records.
    const PatientRecords read = PatientWithMeasurements(number);
    CloseAllDatabases();
    if (!read.Error.isEmpty()) {
        io.err << "qern-cli course: " << read.Error << "\n";
        return ExitFailure;
    }
    // An unknown patient number exits with the usage status, not the failure status.
    if (read.Records.isEmpty()) {
        io.err << "qern-cli course: there is no patient numbered " << number.trimmed() << "\n";
        return ExitUsage;
    }
    // Only the first record returned is charted.
    const Course course = BuildCourse(read.Records.constFirst(), appState().MeridianCoefficients);
    // Without --out, the course goes to stdout as JSON or as a text table.
    if (out.isEmpty()) {
        if (json)
            printJson(course, io.out);
        else
            printText(course, io.out);
        return ExitOk;
    }
    const QByteArray data = courseFile(course, suffix == QLatin1String("png"));
    if (data.isEmpty()) {
        io.err << "qern-cli course: the course could not be laid out\n";
        return ExitFailure;
    }
    if (const QString error = WriteDataFile(out, data); !error.isEmpty()) {
        io.err << "qern-cli course: " << error << "\n";
        return ExitFailure;
    }
    return ExitOk;
}

int RunExportCsv(const QStringList& arguments, Streams io)
{
    QStringList args = arguments;
    QString folder;
    if (!TakeDataDir(args, folder))
        return Usage(io, QStringLiteral("--data-dir needs a folder"));
    QString number;
    QString out;
    if (!TakeValue(args, QStringLiteral("--patient"), number) || !TakeValue(args, QStringLiteral("--out"), out))
        return Usage(io, QStringLiteral("export-csv: an option lacks its value"));
    if (!args.isEmpty())
        return Usage(io, QStringLiteral("unknown export-csv option '%1'").arg(args.first()));
    if (out.isEmpty())
        return Usage(io, QStringLiteral("export-csv needs --out FILE.csv"));
    // TakeValue leaves `number` untouched when the option is absent, so the original arguments are
    // searched to tell a given but blank number such as "--patient ' '" from no option, in which
    // case the empty number is passed on.
    if (arguments.contains(QStringLiteral("--patient")) && number.trimmed().isEmpty())
        return Usage(io, QStringLiteral("--patient needs a patient number"));

    if (!openFolder(QStringLiteral("export-csv"), folder, io))
        return ExitFailure;
    // The export runs with the folder's coefficients in force.
    const CsvExport written = ExportResearchCsv(out, number, appState().MeridianCoefficients);
    CloseAllDatabases();
    if (!written.Error.isEmpty()) {
        io.err << "qern-cli export-csv: " << written.Error << "\n";
        return ExitFailure;
    }
    // The counts come from the export's own result, and the wording follows them: 1 gives
    // "measurement", 3 gives "measurements".
    io.out << written.Measurements << (written.Measurements == 1 ? " measurement of " : " measurements of ")
           << written.Patients << (written.Patients == 1 ? " patient" : " patients") << " written to "
           << QDir::toNativeSeparators(out) << "\n";
    return ExitOk;
}

} // namespace qern::cli
