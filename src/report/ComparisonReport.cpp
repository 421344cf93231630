/*
 * Prints the comparison report. It has a header with title lines, the print date and a rule, then
 * a data block for the source and, when one is loaded, for the comparison. Last comes the chart,
 * laid out by LayOutComparison with paper geometry placed just below the current line. Each block
 * is skipped once p.Cancelled() is true. ComparisonPdf runs the same printing into a PDF through
 * PdfDocument.
 */
#include "ComparisonReport.h"

#include "ReportBlocks.h"
#include "ReportPdf.h"

#include "shell/DayCount.h"

#include <QDateTime>
#include <QPagedPaintDevice>
#include <QPainter>

namespace qern {

namespace {

const QColor PotentialGreen{0, 128, 0};

// The "HI"/"NRM" value starts where the measured width of the "Potential:" label ends, so it can
// take its own colour.
void printData(ReportPrinter& p, const QString& title, const ComparedMeasurement& m)
{
    p.BeginBlock(title);
    p.SetFont();
    p.Text(p.Mm(10), p.Line(), title, Qt::blue);
    p.AddToLine(p.Mm(3) + p.LineHeight());
    p.Text(p.Mm(10), p.Line(), QStringLiteral("No:  ") + m.PatientNumber);
    p.Text(p.Mm(60), p.Line(), QStringLiteral("Name:  ") + m.PatientName);
    p.Text(p.Mm(115), p.Line(), QStringLiteral("Energy:  ") + QString::asprintf("%3.1f", m.Values.Energy));
    const QString potential = QStringLiteral("Potential:  ");
    p.Text(p.Mm(160), p.Line(), potential);
    p.Text(p.Mm(160) + p.TextWidth(potential), p.Line(), m.HighPotential ? QStringLiteral("HI") : QStringLiteral("NRM"),
           m.HighPotential ? QColor(Qt::red) : PotentialGreen);
    p.AddToLine(p.LineHeight());
    p.Text(p.Mm(10), p.Line(), QStringLiteral("Measurement Date:  ") + MeasuredDate(m.DateTime));
    p.Text(p.Mm(115), p.Line(), QStringLiteral("Measurement Time:  ") + MeasuredTime(m.DateTime));
    p.EndBlock();
}

} // namespace

QString ComparisonJobTitle() { return QStringLiteral("Q.E.R.N. Report Comparisons."); }

QString ComparisonFileName() { return QStringLiteral("Q.E.R.N. Report Comparisons.pdf"); }

void PrintComparisonReport(QPagedPaintDevice& device, const ComparisonReportInput& input, const ReportControl& control,
                           ReportTrace* trace, ComparisonDrawing* chart)
{
    PrintOptionSet options;
    // Colour is always on, whatever print options exist elsewhere.
    options.Colour = true;
    QPainter painter;
    // If the painter cannot begin on the device, nothing is printed.
    if (!BeginReport(painter, device))
        return;
    ReportPrinter p(painter, device, options, control, trace);
    p.Pump();

    p.BeginBlock(QStringLiteral("Header"));
    PrintTitleLines(p, QStringLiteral("Q.E.R.N. Report Comparisons"));
    p.AddToLine(p.Mm(3));
    p.SetFont();
    const double now = ToDayCount(QDateTime::currentDateTime());
    p.Text(p.Mm(10), p.Line(), QStringLiteral("Print date: ") + ShortDate(now) + QStringLiteral(", ") + LongTime(now));
    p.AddToLine(p.LineHeight());
    if (!p.Cancelled()) {
        // The rule is drawn with the painter directly, so it gets its own cancel check.
        painter.setPen(QPen(Qt::black, p.Mm(0.4)));
        painter.drawLine(QPointF(p.Mm(3), p.Line()), QPointF(p.PrintWidth() - p.Mm(2), p.Line()));
    }
    p.AddToLine(p.LineHeight());
    p.EndBlock();

    if (!p.Cancelled())
        printData(p, QStringLiteral("1. Source data"), input.Source);
    if (input.Comparison && !p.Cancelled()) {
        p.AddToLine(p.Mm(6) + p.LineHeight());
        printData(p, QStringLiteral("2. Comparison data"), *input.Comparison);
    }
    p.AddToLine(p.Mm(10) + p.LineHeight());
    if (!p.Cancelled()) {
        p.BeginBlock(QStringLiteral("Chart"));
        // At 10 points the elements of neighbouring slots run into each other.
        p.SetFont(-2);
        // The smaller font is set before the geometry is built, so the chart carries it; the chart
        // starts one line below the current line.
        const ComparisonGeometry geometry = ComparisonGeometry::Paper(p.Line() + p.LineHeight(), p.Dpi(), p.Font());
        const ComparisonDrawing drawing = LayOutComparison(
            geometry, input.Source.Values,
            input.Comparison ? std::optional<ComparedValues>(input.Comparison->Values) : std::nullopt, input.Mode);
        PaintComparison(painter, geometry, drawing);
        if (chart)
            *chart = drawing;
        // The next line goes to the bottom of panel 1, which is laid out even when there is no
        // comparison.
        p.SetLine(geometry.Bottom[1]);
        p.EndBlock();
    }
    p.Finish();
}

QByteArray ComparisonPdf(const ComparisonReportInput& input, ReportTrace* trace)
{
    // Printing for a PDF uses a default ReportControl.
    return PdfDocument(
        ComparisonJobTitle(),
        [&](QPagedPaintDevice& device, ReportTrace& t) { PrintComparisonReport(device, input, {}, &t); }, trace);
}

} // namespace qern
