#pragma once

#include "analysis/Analysis.h"
#include "analysis/Findings.h"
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

} // namespace qern
