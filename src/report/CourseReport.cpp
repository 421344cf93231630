/*
 * Prints a one-page course report for a patient. After the header and the patient block come a
 * titled chart drawn by DrawCourse, a table of the latest CourseReportRows measurements with
 * band-coloured figures, and a closing note. The chart gets the page height left after room is
 * reserved for the table and the note, clamped between 60 and 165 mm. CourseJobTitle and
 * CourseFileName build names from the patient number, and CoursePdf runs the same printing into a
 * PDF.
 */
#include "CourseReport.h"

#include "ReportBlocks.h"
#include "ReportPdf.h"

#include "shell/Bands.h"
#include "shell/DayCount.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace qern {

namespace {

const QColor HeadingBlue{18, 50, 90};

void printTable(ReportPrinter& p, const Course& course)
{
    p.BeginBlock(QStringLiteral("Course Table"));
    const QList<CoursePoint>& points = course.Points;
    // With five more points than CourseReportRows, the first five are skipped; numbering uses i +
    // 1, so the table starts at 6.
    const int first = std::max(0, int(points.size()) - CourseReportRows);
    // Columns: number, date, time, then the six figures right-aligned.
    const double numberX = p.Mm(12);
    const double dateX = p.Mm(24);
    const double timeX = p.Mm(52);
    // These are right edges; TextEndingAt right-aligns each figure against them.
    const double figureRight[CourseQuantityCount] = {p.Mm(90), p.Mm(110), p.Mm(132), p.Mm(154), p.Mm(176), p.Mm(196)};
    p.SetFont(0, true);
    p.Text(numberX, p.Line(), QStringLiteral("No"), HeadingBlue);
    p.Text(dateX, p.Line(), QStringLiteral("Meas. Date"), HeadingBlue);
    p.Text(timeX, p.Line(), QStringLiteral("Time"), HeadingBlue);
    for (int i = 0; i < CourseQuantityCount; ++i)
        p.TextEndingAt(figureRight[i], p.Line(), QuantityHeading(CourseQuantities[i]), HeadingBlue);
    p.AddToLine(p.LineHeight());
    if (!p.Cancelled()) {
        // The rule's pen is never thinner than one pixel.
        p.Painter().setPen(QPen(p.Colour(Qt::black), std::max(1.0, p.Mm(0.2))));
        p.Painter().drawLine(QPointF(p.Mm(10), p.Line()), QPointF(p.Mm(198), p.Line()));
    }
    p.AddToLine(p.Mm(1));
    p.SetFont();
    for (int i = first; i < points.size(); ++i) {
        const CoursePoint& point = points[i];
        p.Text(numberX, p.Line(), QString::number(i + 1));
        p.Text(dateX, p.Line(), MeasuredDate(point.DateTime));
        p.Text(timeX, p.Line(), MeasuredTime(point.DateTime));
        for (int c = 0; c < CourseQuantityCount; ++c) {
            const CourseQuantity q = CourseQuantities[c];
            // Each figure is coloured by the band its class falls into.
            p.TextEndingAt(figureRight[c], p.Line(), QuantityText(q, point.Figures.Value(q)),
                           BandTextColour(ClassBand(point.Figures.Class(q))));
        }
        p.AddToLine(p.LineHeight());
    }
    p.EndBlock();
}

} // namespace

QString CourseJobTitle(const QString& patientNumber)
{
    return QStringLiteral("QERN Course Report_") + patientNumber.trimmed();
}

QString CourseFileName(const QString& patientNumber)
{
    QString number = patientNumber.trimmed();
    // Path separators, colons and control characters become '-': "12/3" gives "QERN Course
    // Report_12-3.pdf". An empty number gives the plain default name.
    for (QChar& c : number)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
            c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    return number.isEmpty() ? QStringLiteral("QERN Course Report.pdf")
                            : CourseJobTitle(number) + QStringLiteral(".pdf");
}

void PrintCourseReport(QPagedPaintDevice& device, const Course& course, const QString& printOptions,
                       const ReportControl& control, ReportTrace* trace, CourseDrawing* drawing)
{
    PrintOptionSet o = ReadPrintOptions(printOptions);
    // One page: no margin before the header, the patient always named.
    o.FormFeed = false;
    o.PatientData = true;
    QPainter painter;
    if (!BeginReport(painter, device))
        return;
    ReportPrinter p(painter, device, o, control, trace);
    p.Pump();

    // The date of the latest point, or 0 when there are none, goes to both the header and the
    // patient block.
    const double latest = course.Points.isEmpty() ? 0 : course.Points.constLast().DateTime;
    PrintReportHeader(p, latest);
    if (!p.Cancelled())
        PrintPatientBlock(p, course.ThePatient, latest);

    if (!p.Cancelled()) {
        p.BeginBlock(QStringLiteral("Course Chart"));
        p.SetFont(2, true);
        QString title = QStringLiteral("Course of Measurements");
        // With 3 points the title reads "Course of Measurements:  3 measurements, <first date> to
        // <latest date>"; with 1 point there is no "s".
        if (!course.Points.isEmpty())
            title += QStringLiteral(":  %1 measurement%2, %3 to %4")
                         .arg(course.Points.size())
                         .arg(course.Points.size() == 1 ? QString() : QStringLiteral("s"),
                              MeasuredDate(course.Points.constFirst().DateTime), MeasuredDate(latest));
        p.Text(p.Mm(10), p.Line(), title, HeadingBlue);
        p.AddToLine(p.LineHeight() + p.Mm(3));
        p.SetFont();
        // The chart takes what the table and the note leave of the page.
        const int rows = std::min<int>(int(course.Points.size()), CourseReportRows);
        // One line more than the rows, for the heading.
        const double tableHeight = (rows + 1) * p.LineHeight() + p.Mm(1);
        const double noteHeight = 2 * p.LineHeight() + p.Mm(4);
        // The space left on the page, clamped: a 200 mm gap gives 165 mm, and a 40 mm gap still
        // gives 60 mm.
        const double chartHeight =
            std::clamp(p.PageHeight() - p.Mm(8) - p.Line() - tableHeight - noteHeight - p.Mm(6), p.Mm(60), p.Mm(165));
        const QRectF frame(p.Mm(10), p.Line(), p.Mm(188), chartHeight);
        DrawCourse(painter, frame, course, p.Style(), drawing);
        p.AddToLine(chartHeight + p.Mm(6));
        p.EndBlock();
    }
    if (!p.Cancelled() && !course.Points.isEmpty())
        printTable(p, course);
    if (!p.Cancelled()) {
        p.BeginBlock(QStringLiteral("Course Note"));
        p.AddToLine(p.Mm(2));
        QStringList notes;
        // Notes are joined with ".  " and a final '.' is added; with no notes nothing is printed,
        // but the line still advances.
        if (course.Points.size() > CourseReportRows)
            notes.append(QStringLiteral("The table shows the latest %1 of %2 measurements.")
                             .arg(CourseReportRows)
                             .arg(course.Points.size()));
        if (const QString left = LeftOutNote(course); !left.isEmpty())
            notes.append(left);
        if (!notes.isEmpty())
            p.Text(p.Mm(10), p.Line(), notes.join(QStringLiteral(".  ")) + QLatin1Char('.'), Qt::darkGray);
        p.AddToLine(p.LineHeight());
        p.EndBlock();
    }
    p.Finish();
}

QByteArray CoursePdf(const Course& course, const QString& printOptions, ReportTrace* trace)
{
    return PdfDocument(
        CourseJobTitle(course.ThePatient.Number),
        [&](QPagedPaintDevice& device, ReportTrace& t) { PrintCourseReport(device, course, printOptions, {}, &t); },
        trace);
}

} // namespace qern
