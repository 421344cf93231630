#include "ReportBlocks.h"

namespace qern {

// Being written: the printed diagrams.
void PrintDiagramBlock(ReportPrinter&, DiagramKind, const AnalysisReportInput&, const ReportSources&) {}

} // namespace qern
