#pragma once

#include "Measurement.h"
#include "MeridianModel.h"
#include "ProductTexts.h"
#include "Settings.h"

#include <QString>

namespace qern {

// How the patient editor was opened (PatientEditorMode).
enum class EditorMode {
    None = 0,
    EditFromRecall = 1, // "Edit Pat." or a double-click in the recall window
    NewFromRecall = 2,  // "New Pat." of the recall window
    NewFromSave = 3,    // "New patient" of the save window
};

// How the manual entry window was opened (ManualEntryMode).
enum class ManualMode {
    None = 0,
    EditStored = 1, // "Edit Value" of the recall window: the stored measurement
    NewStored = 2,  // "New Value" of the recall window: a new stored measurement
    InHand = 3,     // "Manual" of the measurement window: CurrentMeasurement
};

// The process-wide state every window reads, under the names the whole program
// uses. There is one instance (appState()); tests start each case from a
// fresh one (resetAppState()).
struct AppState {
    AppState();

    QString InstallFolder; // data folder, with a trailing "/"
    bool InstrumentOnline = false;
    bool FirstActivation = true;
    bool SampleWarningShowing = false; // the probe-fault warning is up

    qern::Settings Settings;
    Coefficients MeridianCoefficients = BuiltInCoefficients;

    Patient CurrentPatient;
    Measurement CurrentMeasurement;
    int PointsMeasured = 0;

    int FullScaleNormal = 4000;
    int FullScaleHigh = 4000;

    // The instrument held now: its USB string descriptor 3, whether it keeps its
    // own full-scale calibration, and what its registers said at arrival.
    QString HardwareVersion;
    bool DeviceCalibration = false;
    QString InstrumentIdentity;
    int DeviceFullScaleNormal = 4060;
    int DeviceFullScaleHigh = 4060;

    // How a window was opened.
    bool RecallFromMain = false;
    EditorMode PatientEditorMode = EditorMode::None;
    bool NewPatientCreated = false;
    ManualMode ManualEntryMode = ManualMode::None;

    int PatientSortKey = 1;
    // The patient the save window saves to, kept from one opening to the next.
    Patient SaveSelection;

    // View state of the analysis window.
    int AnalysisPage = 0;
    int ChartGroup = 1;
    OneBased<int, 5> ChartView = OneBased<int, 5>(1);
    bool BarStatusColouring = true;

    // The analysis window opens again on its first page and first charts.
    void ResetAnalysisView();
    // The values of the measurement in hand go (raw, compensated and quality
    // values, measured-at, memo, stored key, PointsMeasured), and the analysis
    // view with them; its potential and the patient in hand stay.
    void ClearMeasurementValues();
    // No patient and no measurement in hand, as at the start of the program.
    void ResetCurrentRecords();
};

AppState& appState();
void resetAppState();

} // namespace qern
