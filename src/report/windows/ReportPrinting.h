#pragma once

#include "analysis/ReportInput.h"
#include "report/ComparisonReport.h"
#include "report/CourseReport.h"
#include "report/Report.h"

class QPrinter;
class QWidget;

namespace qern {

// The printer the report goes to: the system default until "Printer Setup"
// chooses another; the choice holds until the program ends.
QPrinter& PrinterInUse();
// Back to the system default (tests).
void ForgetPrinterChoice();
// A printer is there to print on: a configured one, or a file chosen for it.
bool PrinterReady(const QPrinter& printer);

// What became of one print job.
struct PrintJobOutcome {
    bool Printed = false;   // ended and handed to the printer
    bool Cancelled = false; // "Cancel" was pressed
    ReportTrace Trace;
};

// Prints the report at once on `printer`, with the cancel window shown; no
// printer, or a printer error, is told as an important message.
PrintJobOutcome PrintReportOn(QPrinter& printer, QWidget* parent, const AnalysisReportInput& input,
                              const ReportSources& sources);
// The same for the comparison of two measurements.
PrintJobOutcome PrintComparisonOn(QPrinter& printer, QWidget* parent, const ComparisonReportInput& input);
// "Printer Setup": the system print dialog on the printer in use.
void SetUpReportPrinter(QWidget* parent);
// The report in the print preview, laid out for the printer in use.
void PreviewReport(QWidget* parent, const AnalysisReportInput& input, const ReportSources& sources);
// Asks for a file (the job title in the home folder first) and writes the
// report there as an A4 PDF. Returns the file written, empty otherwise.
QString SaveReportAsPdf(QWidget* parent, const AnalysisReportInput& input, const ReportSources& sources);

void PreviewComparison(QWidget* parent, const ComparisonReportInput& input);
QString SaveComparisonAsPdf(QWidget* parent, const ComparisonReportInput& input);

// The course of a patient, on one page, with the saved print options.
PrintJobOutcome PrintCourseOn(QPrinter& printer, QWidget* parent, const Course& course, const QString& printOptions);
void PreviewCourse(QWidget* parent, const Course& course, const QString& printOptions);
QString SaveCourseAsPdf(QWidget* parent, const Course& course, const QString& printOptions);

} // namespace qern
