#include "ReportPdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

namespace qern {

QByteArray ReportPdf(const AnalysisReportInput& input, const ReportSources& sources, ReportTrace* trace)
{
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    ReportTrace own;
    ReportTrace& t = trace ? *trace : own;
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        writer.setTitle(ReportJobTitle(input.PatientShown.Number));
        PrintAnalysisReport(writer, input, sources, {}, &t);
    }
    return t.Ended ? pdf.data() : QByteArray();
}

} // namespace qern
