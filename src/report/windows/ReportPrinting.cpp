/*
 * Keeps one QPrinter for the whole process and sends the analysis, comparison and course reports
 * to three outputs. A print job on a given printer shows the cancel window, a preview runs on the
 * printer in use, and a PDF goes to a file the user picks. printJob checks that the printer is
 * ready, shows TZeAbort, and hands the layout a ReportControl that pumps events and reports
 * cancellation. The outcome is printed only if the trace ended without a printer error. savePdf
 * asks for a path, lays out the bytes, and writes them through QSaveFile.
 */
#include "ReportPrinting.h"

#include "ZeAbort.h"
#include "report/ComparisonReport.h"
#include "report/ReportPdf.h"
#include "shell/Messages.h"
#include "shell/windows/Modal.h"
#include "shell/windows/FileDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <functional>
#include <memory>

namespace qern {

namespace {

const QString NoPrinterText =
    QStringLiteral("No printer is set up on this computer, so the report cannot be printed. Choose a printer in "
                   "\"Printer Setup\", or keep the report as a file with \"Save as PDF...\".");
const QString PrinterErrorText =
    QStringLiteral("The report could not be printed: the printer reported an error. Check the printer and try "
                   "again, or keep the report as a file with \"Save as PDF...\".");

// The function-local static is empty until PrinterInUse first creates the printer.
std::unique_ptr<QPrinter>& printerSlot()
{
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

} // namespace

QPrinter& PrinterInUse()
{
    std::unique_ptr<QPrinter>& printer = printerSlot();
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Gone before the application: a printer outliving it has no plugin left.
        qAddPostRoutine([] { printerSlot().reset(); });
    }
    return *printer;
}

// The next PrinterInUse call then builds a new high-resolution printer, losing any setup choice.
void ForgetPrinterChoice() { printerSlot().reset(); }

bool PrinterReady(const QPrinter& printer)
{
    // PDF output is ready once it has a file name. A real printer must be valid, and the system
    // must know at least one printer name.
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return printer.isValid() &&
           (!QPrinterInfo::availablePrinterNames().isEmpty() || !QPrinterInfo::defaultPrinterName().isEmpty());
}

namespace {

// One job on `printer` with the cancel window shown: `layOut` puts the
// document on the printer.
PrintJobOutcome printJob(QPrinter& printer, QWidget* parent, const QString& title,
                         const std::function<void(const ReportControl&, ReportTrace&)>& layOut)
{
    PrintJobOutcome outcome;
    // With no printer, the message is shown and the outcome stays neither printed nor cancelled.
    if (!PrinterReady(printer)) {
        ShowMessageBox(MessageKind::Important, NoPrinterText);
        return outcome;
    }
    printer.setDocName(title);
    // The cancel callback captures outcome and printer by reference. Both outlive the dialog,
    // which lives only for this call.
    TZeAbort abort(
        [&] {
            outcome.Cancelled = true;
            printer.abort();
        },
        parent);
    abort.show();
    // Lets the cancel window paint before the layout takes over the event loop.
    QCoreApplication::processEvents();
    // The layout gets an event pump and a query for outcome.Cancelled, which a press of "Cancel"
    // turns true.
    const ReportControl control{[] { QCoreApplication::processEvents(); }, [&] { return outcome.Cancelled; }};
    layOut(control, outcome.Trace);
    // Clears the title from the shared printer so later jobs do not inherit it.
    printer.setDocName(QString());
    abort.hide();
    // A cancelled job is never reported as a printer error.
    outcome.Printed = outcome.Trace.Ended && printer.printerState() != QPrinter::Error;
    if (!outcome.Cancelled && !outcome.Printed)
        ShowMessageBox(MessageKind::Important, PrinterErrorText);
    return outcome;
}

void preview(QWidget* parent, const QString& title, const std::function<void(QPrinter&)>& layOut)
{
    QPrinter& printer = PrinterInUse();
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("ReportPreview"));
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    dialog.resize(900, 760);
    // The preview emits paintRequested whenever it needs redrawing, for example after a page setup
    // change, and each time the report is laid out again on the target.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter* target) { layOut(*target); });
    RunModal(dialog);
    printer.setDocName(QString());
}

QString savePdf(QWidget* parent, const QString& fileName, const std::function<QByteArray()>& layOut)
{
    const QString suggested = QDir::home().filePath(fileName);
    QString path = ChooseSaveFile(parent, QStringLiteral("Save as PDF"), suggested, QStringLiteral("PDF (*.pdf)"));
    // An empty path means the file dialog was dismissed; nothing is written and no message is
    // shown.
    if (path.isEmpty())
        return {};
    // "report" becomes "report.pdf", while "Report.PDF" is kept as it is.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    const QByteArray pdf = layOut();
    QSaveFile file(path);
    // Empty layout bytes are checked first, so the message names layout failure rather than a file
    // error. QSaveFile replaces the target only on commit.
    if (pdf.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        ShowMessageBox(MessageKind::Important,
                       QStringLiteral("The report could not be saved as %1: %2. Choose another folder or name.")
                           .arg(QDir::toNativeSeparators(path),
                                pdf.isEmpty() ? QStringLiteral("it could not be laid out") : file.errorString()));
        return {};
    }
    return path;
}

} // namespace

PrintJobOutcome PrintReportOn(QPrinter& printer, QWidget* parent, const AnalysisReportInput& input,
                              const ReportSources& sources)
{
    // The job title comes from the shown patient's number.
    return printJob(printer, parent, ReportJobTitle(input.PatientShown.Number),
                    [&](const ReportControl& control, ReportTrace& trace) {
                        PrintAnalysisReport(printer, input, sources, control, &trace);
                    });
}

PrintJobOutcome PrintComparisonOn(QPrinter& printer, QWidget* parent, const ComparisonReportInput& input)
{
    return printJob(printer, parent, ComparisonJobTitle(), [&](const ReportControl& control, ReportTrace& trace) {
        PrintComparisonReport(printer, input, control, &trace);
    });
}

void SetUpReportPrinter(QWidget* parent)
{
    // The dialog edits the shared printer, so its choice applies to every later preview and job.
    QPrintDialog dialog(&PrinterInUse(), parent);
    dialog.setWindowTitle(QStringLiteral("Printer Setup"));
    // The report is always printed whole.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    RunModal(dialog);
}

void PreviewReport(QWidget* parent, const AnalysisReportInput& input, const ReportSources& sources)
{
    preview(parent, ReportJobTitle(input.PatientShown.Number),
            [&](QPrinter& target) { PrintAnalysisReport(target, input, sources); });
}

void PreviewComparison(QWidget* parent, const ComparisonReportInput& input)
{
    preview(parent, ComparisonJobTitle(), [&](QPrinter& target) { PrintComparisonReport(target, input); });
}

QString SaveReportAsPdf(QWidget* parent, const AnalysisReportInput& input, const ReportSources& sources)
{
    // The PDF is laid out only after a path has been chosen.
    return savePdf(parent, ReportFileName(input.PatientShown.Number), [&] { return ReportPdf(input, sources); });
}

QString SaveComparisonAsPdf(QWidget* parent, const ComparisonReportInput& input)
{
    return savePdf(parent, ComparisonFileName(), [&] { return ComparisonPdf(input); });
}

PrintJobOutcome PrintCourseOn(QPrinter& printer, QWidget* parent, const Course& course, const QString& printOptions)
{
    return printJob(printer, parent, CourseJobTitle(course.ThePatient.Number),
                    [&](const ReportControl& control, ReportTrace& trace) {
                        PrintCourseReport(printer, course, printOptions, control, &trace);
                    });
}

void PreviewCourse(QWidget* parent, const Course& course, const QString& printOptions)
{
    preview(parent, CourseJobTitle(course.ThePatient.Number),
            [&](QPrinter& target) { PrintCourseReport(target, course, printOptions); });
}

QString SaveCourseAsPdf(QWidget* parent, const Course& course, const QString& printOptions)
{
    return savePdf(parent, CourseFileName(course.ThePatient.Number), [&] { return CoursePdf(course, printOptions); });
}

} // namespace qern
