#pragma once

#include "Report.h"

#include <QByteArray>

#include <functional>

class QPagedPaintDevice;

namespace qern {

// A document laid out by `layOut` as an A4 PDF at 600 dpi with 5 mm margins,
// as a printer's printable area has them, in memory; empty when the layout
// did not end its job.
QByteArray PdfDocument(const QString& title, const std::function<void(QPagedPaintDevice&, ReportTrace&)>& layOut,
                       ReportTrace* trace = nullptr);

// The whole analysis report as such a PDF.
QByteArray ReportPdf(const AnalysisReportInput& input, const ReportSources& sources, ReportTrace* trace = nullptr);

} // namespace qern
