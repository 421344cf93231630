#pragma once

#include "analysis/Analysis.h"
#include "analysis/Findings.h"
#include "analysis/ProtocolMatching.h"
#include "shell/Measurement.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qern {

// What the report is printed from: the analysis shown in the analysis window,
// its lists and notes, and the print options as the print page holds them.
struct AnalysisReportInput {
    const AnalysedMeasurement& Analysed;
    const AnalysisResult& Result;
    const Patient& PatientShown;    // CurrentPatient
    QString PrintOptions;           // the 42-character form, from the print page's controls
    const FindingLists& Findings;   // the "Analysis" and "Dietary" lists
    const FindingList& ProtocolTab; // the "Protocols" list
    QStringList UserProtocolNames;  // the "Applications" list
    QList<qint64> UserProtocolKeys; // their ZePro MKEY, same order
    int SelectedUserProtocol = -1;  // -1: none
    QString Notes;
    // HighGroup as computed, before the display rule turned a 0 into 1.0:
    // the printed summary shows it after "Hi".
    double ComputedHighGroup = 0;
};

// A measurement and its patient in the form the analysis reads.
AnalysedMeasurement AnalysedOf(const Measurement& measurement, const Patient& patient);

// The analysis as the analysis window shows it and the report prints it: the
// result after the display rule, HighGroup as computed before it, and the
// lists built from the shown result.
struct ShownAnalysis {
    AnalysedMeasurement Analysed; // with its compensated values
    AnalysisResult Result;
    double ComputedHighGroup = 0;
    FindingLists Findings;
    FindingList ProtocolTab;
};
ShownAnalysis AnalyseAsShown(const AnalysedMeasurement& analysed);

// The report's input from a shown analysis; it refers to `shown` and
// `patient`, which must outlive it.
AnalysisReportInput ReportInputOf(const ShownAnalysis& shown, const Patient& patient, const QString& printOptions,
                                  const QList<ProtocolRecord>& userMatched, int selectedUserProtocol,
                                  const QString& notes);

} // namespace qern
