/*
 * Turns a stored measurement into what the analysis window shows and the report prints. AnalysedOf
 * gathers the measurement and the patient's sex and birth date, AnalyseAsShown runs the analysis
 * and derives the shown result and its lists, and ReportInputOf bundles that with the print
 * settings and the user protocols. The report input holds references into the ShownAnalysis and
 * the patient.
 */
#include "ReportInput.h"

#include "AnalysisDisplay.h"

namespace qern {

AnalysedMeasurement AnalysedOf(const Measurement& measurement, const Patient& patient)
{
    AnalysedMeasurement analysed;
    analysed.RawValues = measurement.Raw;
    analysed.QualityValues = measurement.Quality;
    analysed.DateTime = measurement.DateTime;
    analysed.HighPotential = measurement.HighPotential;
    analysed.StoredKey = measurement.StoredMeasurementKey;
    analysed.Male = patient.Male;
    analysed.BirthDate = patient.BirthDate;
    return analysed;
}

ShownAnalysis AnalyseAsShown(const AnalysedMeasurement& analysed)
{
    ShownAnalysis shown;
    shown.Analysed = analysed;
    AnalyseMeasurement(shown.Analysed, shown.Result);
    // HighGroup is saved before DisplayedResult may replace it.
    shown.ComputedHighGroup = shown.Result.HighGroup;
    shown.Result = DisplayedResult(shown.Result);
    // Both lists are built from the displayed result, so they match what the window shows.
    shown.Findings = BuildFindingLists(shown.Result);
    shown.ProtocolTab = BuildProtocolTabList(shown.Result);
    return shown;
}

AnalysisReportInput ReportInputOf(const ShownAnalysis& shown, const Patient& patient, const QString& printOptions,
                                  const QList<ProtocolRecord>& userMatched, int selectedUserProtocol,
                                  const QString& notes)
{
    AnalysisReportInput input{shown.Analysed, shown.Result,      patient, printOptions, shown.Findings, shown.ProtocolTab,
                              {},             {},                selectedUserProtocol,  notes};
    input.ComputedHighGroup = shown.ComputedHighGroup;
    // Names and keys are appended together, so index i of each refers to the same protocol.
    for (const ProtocolRecord& p : userMatched) {
        input.UserProtocolNames.append(p.Name);
        input.UserProtocolKeys.append(p.Key);
    }
    return input;
}

} // namespace qern
