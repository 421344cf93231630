/*
 * Keeps the program's single AppState, created on first use in a function-local static and
 * replaced whole by resetAppState. The reset helpers return the analysis view, the measurement
 * values or the current records to their starting values.
 */
#include "AppState.h"

#include <memory>

namespace qern {

AppState::AppState() : Settings(DefaultSettings()) {}

void AppState::ResetAnalysisView()
{
    AnalysisPage = 0;
    ChartGroup = 1;
    ChartView.fill(1);
}

void AppState::ClearMeasurementValues()
{
    Measurement& m = CurrentMeasurement;
    m.StoredMeasurementKey = 0;
    m.Memo.clear();
    m.Raw.fill(0);
    m.Compensated.fill(0);
    m.Quality.fill(0);
    m.DateTime = 0;
    PointsMeasured = 0;
    ResetAnalysisView();
}

void AppState::ResetCurrentRecords()
{
    CurrentPatient = Patient{};
    CurrentMeasurement = Measurement{};
    PointsMeasured = 0;
}

namespace {
std::unique_ptr<AppState>& instance()
{
    static std::unique_ptr<AppState> state = std::make_unique<AppState>();
    return state;
}
} // namespace

AppState& appState() { return *instance(); }

// The old state is destroyed here, so a reference taken from appState() before the reset must not
// be used after it.
void resetAppState() { instance() = std::make_unique<AppState>(); }

} // namespace qern
