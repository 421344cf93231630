/*
 * Prints one diagram block: a block check that may start a new page, the title centred one line
 * below the print line, then the diagram in a frame starting three lines down. The print line then
 * moves to one line below the frame.
 */
#include "ReportBlocks.h"

#include <QPainter>

namespace qern {

void PrintDiagramBlock(ReportPrinter& p, DiagramKind kind, const AnalysisReportInput& input,
                       const ReportSources& sources)
{
    const DiagramInfo& info = DiagramInfoOf(kind);
    p.BlockCheck();
    // Begun after the check: a block that moved to a new page starts there.
    p.BeginBlock(info.Title);
    const double y = p.Line();
    const double h = p.LineHeight();
    p.SetFont();
    p.TextCentred(y + h, info.Title, Qt::blue);
    if (!p.Cancelled()) {
        QPainter& painter = p.Painter();
        // Left edge and width come from the diagram's own info; every diagram has the same height.
        const QRectF frame(p.Mm(info.PaperLeftMm), y + 3 * h, p.Mm(info.PaperWidthMm), p.Mm(PaperHeightMm));
        // Saving and restoring keep the diagram's pen, brush and font changes out of the rest of
        // the report.
        painter.save();
        DrawDiagram(kind, painter, frame, DiagramInput{input.Result, input.Analysed.Male, sources.PictureFolder, {}},
                    p.Style());
        painter.restore();
        p.SetFont();
    }
    // Moved even when cancelled, so the print line stays consistent with an uncancelled layout.
    p.SetLine(y + 4 * h + p.Mm(PaperHeightMm));
    p.EndBlock();
}

} // namespace qern
