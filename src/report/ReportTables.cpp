#include "ReportBlocks.h"

namespace qern {

// Being written: the values table and the summary of indices.
void PrintValuesTable(ReportPrinter&, const AnalysisReportInput&) {}
void PrintIndexSummary(ReportPrinter&, const AnalysisReportInput&) {}

} // namespace qern
