#pragma once

#include "ComparisonChart.h"
#include "ReportPrinter.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QPagedPaintDevice;

namespace qern {

// One side of the comparison as the report prints it.
struct ComparedMeasurement {
    QString PatientNumber;
    QString PatientName;
    double DateTime = 0; // day count
    bool HighPotential = false;
    ComparedValues Values;
};

struct ComparisonReportInput {
    ComparedMeasurement Source;
    std::optional<ComparedMeasurement> Comparison; // none until one is loaded
    ComparisonMode Mode = ComparisonMode::Bar;
};

// "Q.E.R.N. Report Comparisons.": the job's name in the printer queue.
QString ComparisonJobTitle();
// The default name of its PDF.
QString ComparisonFileName();

// Lays the comparison out on `device` (not painted on yet): titles, print
// date, the source block, the comparison block when one is loaded, and the
// chart. `chart`, when given, receives the chart as drawn.
void PrintComparisonReport(QPagedPaintDevice& device, const ComparisonReportInput& input,
                           const ReportControl& control = {}, ReportTrace* trace = nullptr,
                           ComparisonDrawing* chart = nullptr);

// The comparison as an A4 PDF in memory, as ReportPdf writes the analysis
// report; empty when it could not be laid out.
QByteArray ComparisonPdf(const ComparisonReportInput& input, ReportTrace* trace = nullptr);

} // namespace qern
