#pragma once

#include "Registers.h"

#include <QString>

#include <optional>

namespace qern {

// Which input is calibrated: the hand-held probe or electrode channel 1. Each
// keeps its own full-scale counts in the settings (lines 1-2 and 3-4).
enum class CalibrationMode { Probe, Electrode };

// Nearest whole number, halves to the even one (the gain steps depend on it:
// 2.5 is 2, 3.5 is 4).
int RoundHalfEven(double value);

// One pass of device calibration: the gain after a reading `value` against
// the `target`, and whether the next pass sends it. The normal phase steps by
// a sixth of the deviation and resends above 4 counts, the high phase by a
// quarter and above 3.
struct GainStep {
    int Gain = 0;
    bool Send = false;
};
GainStep NextGain(int gain, int target, int value, bool high);

// What the calibration run shows. The calibration window implements it; tests
// record it.
class CalibrationDisplay {
public:
    enum class Phase { Normal, High };
    enum class Verdict { Off, Pass, Failure };
    enum class Lamp { Off, On, Yellow };

    virtual ~CalibrationDisplay() = default;

    // Start, Exit and the mode menu disabled, Stop enabled; and back.
    virtual void RunStarted() = 0;
    virtual void RunEnded() = 0;

    // Device calibration shows the range panel and no gauges; software
    // calibration the gauges and no panel.
    virtual void ShowProcedure(bool device) = 0;
    virtual void ShowCalibrationDate(const QString& date) = 0;
    // SDV-L (normal) or SDV-H (high): the full-scale count, or two counts
    // joined by ":" (target and reading, or previous and new).
    virtual void ShowFullScale(Phase phase, const QString& text) = 0;
    virtual void ShowPreviousRange(const RangeValues& values) = 0;
    virtual void ShowCurrentRange(const std::optional<RangeValues>& values) = 0; // nullopt: empty

    virtual void ShowReading(Phase phase, double microamps) = 0;
    virtual void ClearTrends() = 0;
    // A point of a phase's trend: uA off 200 uA, at ms into the phase.
    virtual void AddTrendPoint(Phase phase, quint32 elapsedMs, double deviation) = 0;
    virtual void ShowGauge(Phase phase, int value) = 0; // 0..3000
    virtual void ShowProgress(Phase phase, int percent) = 0;
    virtual void ShowVerdict(Phase phase, Verdict verdict) = 0;
    virtual void ShowLamp(Phase phase, Lamp lamp) = 0;
    virtual void ShowStatusText(const QString& text) = 0;
    virtual void ShowCountdown(const QString& text) = 0;
};

// Calibration against the 200 uA reference load. Software calibration measures
// the reference at both potentials and keeps the averages as the full-scale
// counts of the mode; device calibration steers the instrument's gain until the
// reference reads the instrument's own full-scale counts. Like the measuring
// run it is one loop that lets the interface work through the event pump.
class Calibration {
public:
    static constexpr int ContactCounts = 1000;
    static constexpr int ContactLossCounts = 1500;
    static constexpr int RemovedCounts = 1001; // the removal wait ends below this
    static constexpr int SettleSteps = 3;
    static constexpr quint32 SettleStepMs = 600;
    static constexpr quint32 NormalPhaseMs = 1600;       // more than this
    static constexpr quint32 DeviceHighPhaseMs = 1500;   // at least this
    static constexpr quint32 SoftwareHighPhaseMs = 1600; // more than this
    static constexpr quint32 TickMs = 300;
    static constexpr quint32 HighPhasePauseMs = 100; // software calibration only
    static constexpr quint32 RemovalWaitMs = 5000;
    static constexpr quint32 SweepStepMs = 50;
    static constexpr int SweepStep = 200;
    static constexpr int GaugeFull = 3000;
    static constexpr quint32 GaugeSpanMs = 1500;
    static constexpr int PassCounts = 2800;
    static constexpr int ToleranceCounts = 30;
    static constexpr int StartGain = 20;

    static inline const QString ContactErrorText = QStringLiteral("Calibration error! Please try again.");

    explicit Calibration(CalibrationDisplay& display) : display_(display) {}

    // The window opens: probe mode, the full-scale counts in force, the date,
    // the range values of a device-calibrating instrument.
    void Open();
    // The mode menu. Without device calibration the mode's full-scale counts
    // come into force and are shown.
    void SetMode(CalibrationMode mode);
    CalibrationMode Mode() const { return mode_; }

    // Runs from the Start button until the removal wait ends or a stop.
    void Start();
    void RequestStop() { stopRequested_ = true; }
    bool Running() const { return running_; }

    // The window closes: the settings are written (a failure is reported).
    void Close();

    // Of the last run: whether it passed, and the software results.
    bool Passed() const { return passed_; }
    int ResultNormal() const { return result_[0]; }
    int ResultHigh() const { return result_[1]; }

private:
    using Phase = CalibrationDisplay::Phase;
    enum class Outcome { Done, ContactLost, Restart, Stopped };

    Outcome Attempt();
    bool WaitForContact();
    Outcome Settle();
    Outcome RunPhase(Phase phase, bool& passed);
    void ContactLost();
    void Finish(bool passed);
    void WaitForRemoval();
    void EndRun(bool stopped);
    void ShowFullScaleCounts();
    void SaveSettings();
    bool Device() const;
    int SoundMode() const;
    int FullScale(Phase phase) const;

    CalibrationDisplay& display_;
    CalibrationMode mode_ = CalibrationMode::Probe;
    bool running_ = false;
    bool stopRequested_ = false;
    bool passed_ = false;
    RangeValues previous_;
    int gain_[2] = {StartGain, StartGain};
    int result_[2] = {0, 0};
    // The gauges' waiting sweep.
    int sweep_ = 0;
    int sweepDirection_ = 1;
};

} // namespace qern
