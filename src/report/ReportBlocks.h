#pragma once

// The blocks of the report, each printed at the print line of `printer` and
// leaving it where the next block starts.

#include "Report.h"
#include "ReportPrinter.h"

#include "analysis/diagrams/DiagramKinds.h"

namespace qern {

// The header (print date, titles, measurement date, product line) and the
// patient block, as every report of a patient begins.
// `title` in large letters, then the user's second and third title lines.
void PrintTitleLines(ReportPrinter& printer, const QString& title);
void PrintReportHeader(ReportPrinter& printer, double measuredAt);
void PrintPatientBlock(ReportPrinter& printer, const Patient& patient, double measuredAt);

// The values table ("Data of Meridian Measurement") and the summary of
// indices ("Body Energy and Mental State").
void PrintValuesTable(ReportPrinter& printer, const AnalysisReportInput& input);
void PrintIndexSummary(ReportPrinter& printer, const AnalysisReportInput& input);

// One printed diagram: block check, title, the diagram in its frame.
void PrintDiagramBlock(ReportPrinter& printer, DiagramKind kind, const AnalysisReportInput& input,
                       const ReportSources& sources);

// The five text sections.
void PrintMeridianAnalysis(ReportPrinter& printer, const AnalysisReportInput& input, const ReportSources& sources);
void PrintNotes(ReportPrinter& printer, const AnalysisReportInput& input);
void PrintProtocolAdvice(ReportPrinter& printer, const AnalysisReportInput& input, const ReportSources& sources);
void PrintDietaryAdvice(ReportPrinter& printer, const AnalysisReportInput& input, const ReportSources& sources);
void PrintCustomTreatments(ReportPrinter& printer, const AnalysisReportInput& input, const ReportSources& sources);

} // namespace qern
