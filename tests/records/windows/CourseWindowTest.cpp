/*
 * Tests the course window, which plots a patient's complete measurements in date order, together
 * with the recall window's course button and its CSV export actions. The fixture stores
 * measurements with a chosen date and level, optionally left unfinished. Its default file chooser
 * fails any test that asks a file question it did not script. Tests that save or export install
 * their own chooser that returns a scripted path, and ScriptedMessages records each message shown
 * so texts and counts can be checked. Printing is redirected to a PDF file through the shared
 * printer, which is reset afterwards.
 */
#include "records/RecordFixture.h"
#include "support/WindowTestSupport.h"

#include "analysis/ResearchCsv.h"
#include "records/windows/PatientList.h"
#include "records/windows/ZeCourse.h"
#include "records/windows/Zered.h"
#include "report/windows/ReportPrinting.h"
#include "shell/Messages.h"
#include "shell/windows/FileDialogs.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace qern;
using qern::test::ScriptedMessages;
using qern::test::WhenModal;

namespace {

class CourseWindow : public test::RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        // Any file dialog a test did not expect fails that test instead of waiting for input.
        setFileChooser([](const FileQuestion& q) -> QString {
            ADD_FAILURE() << "unexpected file question " << q.Caption.toStdString();
            return {};
        });
    }

    // Stores one measurement and returns what InsertMeasurement yields, or 0 when it yields
    // nothing. A point's raw value is level plus (k % 4) × 1.5, then 2 lower or higher depending
    // on IsFoot(k). For level 30 and k = 2 that is 33 ± 2.
    qint64 Visit(const QString& number, double date, double level, bool complete = true)
    {
        Measurement m;
        m.DateTime = date;
        for (int k = 1; k <= PointCount; ++k) {
            m.Raw[k] = level + (k % 4) * 1.5 + (IsFoot(k) ? -2 : 2);
            m.Quality[k] = 88;
        }
        // Zeroing this single point is what makes the window count the measurement as unfinished,
        // as the note texts in the tests expect.
        if (!complete)
            m.Raw[11] = 0;
        return InsertMeasurement(number, m).value_or(0);
    }

    // Three complete measurements, stored out of order, and one unfinished.
    void ThreeAndOneUnfinished()
    {
        AddPatient("C-1", "Carla", false, Day(1975, 3, 3));
        AddPatient("D-2", "Dan");
        // Carla gets four measurements and Dan one. Carla's complete ones have levels 30
        // (January), 40 (February) and 50 (March), so energy rises with date whatever the
        // insertion order.
        Visit("C-1", Day(2024, 3, 1), 50);
        Visit("C-1", Day(2024, 1, 1), 30);
        Visit("C-1", Day(2024, 4, 1), 45, false);
        Visit("C-1", Day(2024, 2, 1), 40);
        Visit("D-2", Day(2024, 2, 1), 60);
    }

    // Waits for the window to become active, not merely exposed, before any clicks are sent.
    static void Show(QWidget& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST_F(CourseWindow, ThreePointsPerPanelInDateOrderAndTheUnfinishedOneCounted)
{
    ThreeAndOneUnfinished();
    // The number is given in lowercase yet still finds C-1's measurements, as the three points
    // checked below require.
    TZeCourse window(QStringLiteral("c-1"));
    Show(window);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Course of Measurements"));
    const CourseDrawing& drawing = window.Drawing();
    ASSERT_EQ(drawing.Panels.size(), CourseQuantityCount);
    for (const CoursePanelDrawing& panel : drawing.Panels) {
        // Three marks per panel: the unfinished April visit is left out, and the March mark, the
        // last, is flagged Latest.
        ASSERT_EQ(panel.Marks.size(), 3);
        EXPECT_LT(panel.Marks[0].At.x(), panel.Marks[1].At.x());
        EXPECT_LT(panel.Marks[1].At.x(), panel.Marks[2].At.x());
        EXPECT_TRUE(panel.Marks[2].Latest);
    }
    const QList<CoursePoint>& points = window.CourseShown().Points;
    ASSERT_EQ(points.size(), 3);
    // January's level 30 is below February's 40, so the first point's energy must be lower.
    EXPECT_LT(points[0].Figures.Value(CourseQuantity::BodyEnergy), points[1].Figures.Value(CourseQuantity::BodyEnergy));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("NoteLabel"))->text(),
              QStringLiteral("1 unfinished measurement left out"));
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("NoteLabel"))->isVisible());

    // The table: dates oldest first and the figures as the panels have them.
    auto* grid = window.findChild<QTableWidget*>(QStringLiteral("CourseGrid"));
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(0, 1)->text(), MeasuredDate(Day(2024, 1, 1)));
    EXPECT_EQ(grid->item(2, 1)->text(), MeasuredDate(Day(2024, 3, 1)));
    EXPECT_EQ(grid->item(2, 3)->text(),
              QuantityText(CourseQuantity::BodyEnergy, points[2].Figures.Value(CourseQuantity::BodyEnergy)));
    // A woman's band: her energy range in the heading.
    EXPECT_TRUE(grid->horizontalHeaderItem(3)->text().contains(QStringLiteral("(28 - 61)")));
}

TEST_F(CourseWindow, TheRecallWindowOpensItForTheSelectedPatient)
{
    ThreeAndOneUnfinished();
    // Dan is the selected patient, so the course opened from the recall window must be his, with
    // his single measurement.
    appState().CurrentPatient.Number = QStringLiteral("D-2");
    TZered recall;
    Show(recall);
    auto* course = recall.findChild<QToolButton*>(QStringLiteral("CourseButton"));
    ASSERT_TRUE(course);
    EXPECT_TRUE(course->isEnabled());
    QString shown;
    int points = -1;
    // Runs while the course window is modal, records what it shows and closes it so the click
    // returns.
    WhenModal<TZeCourse>([&](TZeCourse& window) {
        shown = window.CourseShown().ThePatient.Name;
        points = int(window.CourseShown().Points.size());
        window.ExitButtonClick();
    });
    QTest::mouseClick(course, Qt::LeftButton);
    EXPECT_EQ(shown, QStringLiteral("Dan"));
    EXPECT_EQ(points, 1);
    EXPECT_TRUE(recall.isVisible());
}

TEST_F(CourseWindow, ExportCsvOfTheSelectedPatientOrOfAll)
{
    ThreeAndOneUnfinished();
    appState().CurrentPatient.Number = QStringLiteral("C-1");
    TZered recall;
    Show(recall);
    QTemporaryDir out;
    QList<FileQuestion> questions;
    QString answer;
    // Records every file question and answers with whatever path the current step has set.
    setFileChooser([&](const FileQuestion& q) {
        questions.append(q);
        return answer;
    });
    const auto exportWith = [&](const char* action, const QString& file) {
        answer = file;
        auto* a = recall.findChild<QAction*>(QLatin1String(action));
        ASSERT_TRUE(a) << action;
        a->trigger();
    };
    // Counts CRLF line ends, which is the header plus one row per exported measurement.
    const auto rows = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(f.readAll()).count(QStringLiteral("\r\n"));
    };

    {
        ScriptedMessages messages;
        // The answer has no suffix, and the file is then read as carla.csv, so the export adds
        // ".csv".
        exportWith("ExportSelectedAction", out.filePath(QStringLiteral("carla")));
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions[0].Save);
        EXPECT_EQ(questions[0].Start, QDir::home().filePath(QStringLiteral("QERN measurements_C-1.csv")));
        EXPECT_EQ(rows(out.filePath(QStringLiteral("carla.csv"))), 1 + 4) << "the unfinished one too";
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_TRUE(messages.asked()[0].Text.startsWith(QStringLiteral("4 measurements of 1 patient exported to")));
    }
    {
        ScriptedMessages messages;
        exportWith("ExportAllAction", out.filePath(QStringLiteral("all.csv")));
        EXPECT_EQ(questions[1].Start, QDir::home().filePath(QStringLiteral("QERN measurements.csv")));
        // All patients: Carla's four and Dan's one, plus the header.
        EXPECT_EQ(rows(out.filePath(QStringLiteral("all.csv"))), 1 + 5);
    }
    {
        // Cancelled: nothing written, nothing said.
        ScriptedMessages messages;
        exportWith("ExportAllAction", QString());
        EXPECT_TRUE(messages.asked().isEmpty());
    }
    {
        // A folder that is not there: said, not hidden.
        ScriptedMessages messages;
        // Writing into a folder that does not exist must fail with a message rather than silently.
        exportWith("ExportAllAction", out.filePath(QStringLiteral("missing/all.csv")));
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_EQ(messages.asked()[0].Kind, int(MessageKind::Important));
        EXPECT_TRUE(messages.asked()[0].Text.startsWith(QStringLiteral("The measurements could not be exported")));
    }
}

TEST_F(CourseWindow, PrintsAndSavesTheCourseAsPdf)
{
    ThreeAndOneUnfinished();
    TZeCourse window(QStringLiteral("C-1"));
    Show(window);
    QTemporaryDir out;
    QString suggested;
    setFileChooser([&](const FileQuestion& q) {
        suggested = q.Start;
        return out.filePath(QStringLiteral("course"));
    });
    ScriptedMessages messages;
    // The chooser answers "course" without a suffix, and the PDF is then found as course.pdf.
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("SavePdfButton")), Qt::LeftButton);
    // The suggested file name carries the patient number and starts in the home folder.
    EXPECT_EQ(suggested, QDir::home().filePath(QStringLiteral("QERN Course Report_C-1.pdf")));
    QFile pdf(out.filePath(QStringLiteral("course.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF"));
    EXPECT_TRUE(messages.asked().isEmpty());

    // Printing goes to the printer in use, here a file.
    QPrinter& printer = PrinterInUse();
    // Printing to a PDF file lets the test check the output size without a real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath(QStringLiteral("printed.pdf")));
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("PrintButton")), Qt::LeftButton);
    EXPECT_GT(QFileInfo(out.filePath(QStringLiteral("printed.pdf"))).size(), 1000);
    EXPECT_TRUE(messages.asked().isEmpty());
    // Resets the shared printer so later tests do not print into this temporary file.
    ForgetPrinterChoice();
}

TEST_F(CourseWindow, APatientWithoutCompleteMeasurementsPrintsNothing)
{
    AddPatient("E-5", "Eve");
    Visit("E-5", Day(2024, 1, 1), 40, false);
    // With date 0 this visit is the one counted as without a date in the note.
    Visit("E-5", 0, 40);
    TZeCourse window(QStringLiteral("E-5"));
    Show(window);
    EXPECT_TRUE(window.CourseShown().Points.isEmpty());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("NoteLabel"))->text(),
              QStringLiteral("1 unfinished measurement left out; 1 measurement without a date left out"));
    // With no points to show, every printing and saving button stays disabled.
    for (const char* name : {"PrintButton", "PreviewButton", "SavePdfButton"})
        EXPECT_FALSE(window.findChild<QToolButton*>(QLatin1String(name))->isEnabled()) << name;
}

} // namespace
