#pragma once

#include "Report.h"

#include <QByteArray>

namespace qern {

// The whole report as an A4 PDF at 600 dpi with 5 mm margins, as a printer's
// printable area has them, in memory; empty when it could not be laid out.
QByteArray ReportPdf(const AnalysisReportInput& input, const ReportSources& sources, ReportTrace* trace = nullptr);

} // namespace qern
