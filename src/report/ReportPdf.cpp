/*
 * Lays a report out into an A4 PDF held in a memory buffer and hands back its bytes. PdfDocument
 * sets up the writer and runs any layout function; ReportPdf passes it the analysis report.
 */
#include "ReportPdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace qern {

QByteArray PdfDocument(const QString& title, const std::function<void(QPagedPaintDevice&, ReportTrace&)>& layOut,
                       ReportTrace* trace)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    ReportTrace own;
    // Without a caller's trace a local one is used, because the result depends on its Ended flag.
    ReportTrace& t = trace ? *trace : own;
    {
        // The writer lives only in this scope, so it is destroyed before the buffer's bytes are
        // returned.
        QPdfWriter writer(&pdf);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        writer.setTitle(title);
        layOut(writer, t);
    }
    // Empty when the layout did not end its job, for example when painting could not begin.
    return t.Ended ? pdf.data() : QByteArray();
}

QByteArray ReportPdf(const AnalysisReportInput& input, const ReportSources& sources, ReportTrace* trace)
{
    return PdfDocument(
        ReportJobTitle(input.PatientShown.Number),
        [&](QPagedPaintDevice& device, ReportTrace& t) { PrintAnalysisReport(device, input, sources, {}, &t); },
        trace);
}

} // namespace qern
