#include "ReportBlocks.h"

namespace qern {

// Being written: the five text sections.
void PrintMeridianAnalysis(ReportPrinter&, const AnalysisReportInput&, const ReportSources&) {}
void PrintNotes(ReportPrinter&, const AnalysisReportInput&) {}
void PrintProtocolAdvice(ReportPrinter&, const AnalysisReportInput&, const ReportSources&) {}
void PrintDietaryAdvice(ReportPrinter&, const AnalysisReportInput&, const ReportSources&) {}
void PrintCustomTreatments(ReportPrinter&, const AnalysisReportInput&, const ReportSources&) {}

} // namespace qern
