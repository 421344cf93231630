/*
 * Runs a calibration, either steering the instrument's gain toward its full-scale counts (Device)
 * or averaging readings in software to find new full-scale counts. Start sends the setup commands
 * and repeats Attempt until it ends Done or Stopped. Each attempt waits for contact, holds it
 * through Settle, runs the normal then the high phase in RunPhase, and ends in Finish. The
 * full-scale targets are shared through the app state: Open, and SetMode in software mode, load
 * them, and Finish writes software results back to the state and to the settings. WaitForContact,
 * Settle and WaitForRemoval pump events and check stopRequested_, so a stop is seen between
 * readings.
 */
#include "Calibration.h"

#include "InstrumentLink.h"
#include "Protocol.h"

#include "shell/AppState.h"
#include "shell/Clock.h"
#include "shell/Messages.h"
#include "shell/ProductTexts.h"
#include "shell/Settings.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace qern {

namespace {

using Phase = CalibrationDisplay::Phase;
using Verdict = CalibrationDisplay::Verdict;
using Lamp = CalibrationDisplay::Lamp;

constexpr double MinDeviation = -30.0; // the trend graphs' floor, uA

void setLamps(const char* first, const char* second)
{
    SendCommand(QString::fromLatin1(first));
    SendCommand(QString::fromLatin1(second));
}

QString counts(int value) { return QString::number(value); }

} // namespace

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.4 gives 2 and 2.6 gives 3.
int RoundHalfEven(double value)
{
    const double down = std::floor(value);
    const double rest = value - down;
    if (rest > 0.5)
        return int(down) + 1;
    if (rest < 0.5)
        return int(down);
    return std::fmod(down, 2.0) == 0 ? int(down) : int(down) + 1;
}

// The gain moves toward the target by a quarter (high) or a sixth (normal) of the gap, rounded
// half-even and kept within 0..255. Example, normal phase: gain 128, target 1000 and reading 970
// give d 30, step 5, gain 133, sent; a reading of 997 gives step 0 and nothing sent.
GainStep NextGain(int gain, int target, int value, bool high)
{
    const int d = target - value;
    const int step = RoundHalfEven(std::abs(d) / (high ? 4.0 : 6.0));
    GainStep next;
    next.Gain = std::clamp(d > 0 ? gain + step : gain - step, 0, 255);
    next.Send = std::abs(d) > (high ? 3 : 4);
    return next;
}

bool Calibration::Device() const { return appState().DeviceCalibration; }
int Calibration::SoundMode() const { return appState().Settings.CalibrationSoundMode; }

// The target count for a phase; readings show value * 200 / FullScale, so a reading at the target
// shows 200.
int Calibration::FullScale(Phase phase) const
{
    const AppState& state = appState();
    return phase == Phase::High ? state.FullScaleHigh : state.FullScaleNormal;
}

void Calibration::ShowFullScaleCounts()
{
    display_.ShowFullScale(Phase::Normal, counts(appState().FullScaleNormal));
    display_.ShowFullScale(Phase::High, counts(appState().FullScaleHigh));
}

// Open always starts in probe mode. With Device the instrument's full scales are used, and its
// range values are kept in previous_ for restoring after a lost contact; otherwise the probe full
// scales come from the settings.
void Calibration::Open()
{
    AppState& state = appState();
    mode_ = CalibrationMode::Probe;
    display_.ShowProcedure(Device());
    display_.ClearTrends();
    if (Device()) {
        state.FullScaleNormal = state.DeviceFullScaleNormal;
        state.FullScaleHigh = state.DeviceFullScaleHigh;
        previous_ = ReadRangeValues();
        display_.ShowPreviousRange(previous_);
        display_.ShowCurrentRange(std::nullopt);
    } else {
        state.FullScaleNormal = state.Settings.ProbeFullScaleNormal;
        state.FullScaleHigh = state.Settings.ProbeFullScaleHigh;
        display_.ShowGauge(Phase::Normal, 0);
        display_.ShowGauge(Phase::High, 0);
    }
    display_.ShowCalibrationDate(state.Settings.CalibrationDate);
    ShowFullScaleCounts();
    for (Phase phase : {Phase::Normal, Phase::High})
        display_.ShowVerdict(phase, Verdict::Off);
}

void Calibration::SetMode(CalibrationMode mode)
{
    mode_ = mode;
    // With Device the mode is only remembered; the full scales stay the instrument's.
    if (Device())
        return;
    AppState& state = appState();
    const Settings& s = state.Settings;
    const bool probe = mode == CalibrationMode::Probe;
    state.FullScaleNormal = probe ? s.ProbeFullScaleNormal : s.ElectrodeFullScaleNormal;
    state.FullScaleHigh = probe ? s.ProbeFullScaleHigh : s.ElectrodeFullScaleHigh;
    ShowFullScaleCounts();
}

void Calibration::Close() { SaveSettings(); }

void Calibration::SaveSettings()
{
    if (const FileResult saved = WriteSettings(); !saved.Ok)
        ShowMessageBox(MessageKind::Important, SettingsProblemText(saved));
}

void Calibration::Start()
{
    // A second Start while running_ is set is ignored, as is any Start while the instrument is off
    // line.
    if (running_)
        return;
    AppState& state = appState();
    if (!state.InstrumentOnline) {
        ShowMessageBox(MessageKind::Important,
                       Product().ProductShortName + QStringLiteral(" is off-line! Please reconnect the device."));
        return;
    }
    running_ = true;
    stopRequested_ = false;
    passed_ = false;
    display_.RunStarted();
    if (Device()) {
        previous_ = ReadRangeValues();
        display_.ShowPreviousRange(previous_);
        display_.ShowCurrentRange(std::nullopt);
    }
    display_.ShowCalibrationDate(state.Settings.CalibrationDate);
    ShowFullScaleCounts();

    SendCommand(QStringLiteral("X0000"));
    if (mode_ == CalibrationMode::Probe) {
        SendCommand(QStringLiteral("N0000"));
        SendCommand(QStringLiteral("K0001"));
    } else {
        SendCommand(QStringLiteral("N00FF"));
        SendCommand(QStringLiteral("K0002"));
        SendCommand(QStringLiteral("I00FF"));
    }

    // A lift during settling (Restart) starts over silently, and a lost contact during a phase
    // starts over after its message; only Done or Stopped end the run.
    Outcome outcome;
    do
        outcome = Attempt();
    while (outcome == Outcome::Restart || outcome == Outcome::ContactLost);
    EndRun(outcome == Outcome::Stopped);
}

Calibration::Outcome Calibration::Attempt()
{
    SendCommand(QStringLiteral("L0000"));
    display_.ClearTrends();
    stopRequested_ = false;
    setLamps("C0000", "F007F");
    for (Phase phase : {Phase::Normal, Phase::High}) {
        display_.ShowReading(phase, 0);
        display_.ShowProgress(phase, 0);
        display_.ShowLamp(phase, Lamp::Off);
        display_.ShowVerdict(phase, Verdict::Off);
    }
    display_.ShowStatusText(mode_ == CalibrationMode::Probe
                                ? QStringLiteral("Please touch the cotton end of the probe with the metal end of the "
                                                 "clamp. The system will automatically start calibration.")
                                : QStringLiteral("Please touch the Electrode on Channel 1 with the metal end of the "
                                                 "clamp. The system will automatically start calibration."));

    const bool contact = WaitForContact();
    display_.ShowStatusText(QStringLiteral("Do not move until calibration is completed!"));
    if (!contact)
        return Outcome::Stopped;

    setLamps("F007F", "C007F");
    if (const Outcome settled = Settle(); settled != Outcome::Done)
        return settled;

    if (SoundMode() == SoundModes::Standard)
        PlaySound(Sound::CalibrationTick);
    setLamps("F0000", "C007F");
    // Both gains restart from StartGain on every attempt, so a restarted attempt does not inherit
    // the previous steering.
    gain_[0] = gain_[1] = StartGain;

    bool normalPassed = false;
    bool highPassed = false;
    display_.ShowLamp(Phase::Normal, Lamp::On);
    if (RunPhase(Phase::Normal, normalPassed) == Outcome::ContactLost) {
        ContactLost();
        return Outcome::ContactLost;
    }
    if (SoundMode() != SoundModes::Mute)
        PlaySound(Sound::CalibrationPhase);
    SendCommand(QStringLiteral("H0000"));
    display_.ShowLamp(Phase::High, Lamp::On);
    // Only software calibration pauses between the phases.
    if (!Device())
        waitMs(HighPhasePauseMs);
    if (RunPhase(Phase::High, highPassed) == Outcome::ContactLost) {
        ContactLost();
        return Outcome::ContactLost;
    }
    // The run passes only when both phases passed.
    Finish(normalPassed && highPassed);
    return Outcome::Done;
}

bool Calibration::WaitForContact()
{
    quint32 lastSweep = clock().ticks();
    // There is no timeout: only contact above ContactCounts or a stop request ends the wait.
    for (;;) {
        pumpEvents();
        if (stopRequested_)
            return false;
        const int reading = ReadSample();
        display_.ShowReading(Phase::Normal, reading * 200.0 / FullScale(Phase::Normal));
        // In software mode the gauges sweep while waiting, moving SweepStep every SweepStepMs and
        // reversing before they would pass 0 or GaugeFull.
        if (!Device() && elapsed(lastSweep, clock().ticks()) >= SweepStepMs) {
            lastSweep = clock().ticks();
            if (sweep_ + sweepDirection_ * SweepStep > GaugeFull || sweep_ + sweepDirection_ * SweepStep < 0)
                sweepDirection_ = -sweepDirection_;
            sweep_ += sweepDirection_ * SweepStep;
            display_.ShowGauge(Phase::Normal, sweep_);
            display_.ShowGauge(Phase::High, sweep_);
        }
        if (reading > ContactCounts)
            return true;
    }
}

// Three steps in which the contact must hold; a lift starts the attempt again
// without a word, since nothing has been measured yet.
Calibration::Outcome Calibration::Settle()
{
    for (int step = 0; step < SettleSteps; ++step) {
        if (SoundMode() != SoundModes::Mute)
            PlaySound(Sound::CalibrationTick);
        const quint32 start = clock().ticks();
        while (elapsed(start, clock().ticks()) < SettleStepMs) {
            pumpEvents();
            if (stopRequested_)
                return Outcome::Stopped;
            // The sum is divided by 2.0, so an odd total keeps its half.
            const double reading = (ReadSample() + ReadSample()) / 2.0;
            display_.ShowReading(Phase::Normal, reading * 200.0 / FullScale(Phase::Normal));
            if (reading <= ContactCounts)
                return Outcome::Restart;
        }
    }
    return stopRequested_ ? Outcome::Stopped : Outcome::Done;
}

Calibration::Outcome Calibration::RunPhase(Phase phase, bool& passed)
{
    const bool high = phase == Phase::High;
    const bool device = Device();
    const int target = FullScale(phase);
    // The device high phase lasts DeviceHighPhaseMs and the software high phase
    // SoftwareHighPhaseMs; the normal phase lasts NormalPhaseMs in either mode.
    const quint32 length = high && device ? DeviceHighPhaseMs : high ? SoftwareHighPhaseMs : NormalPhaseMs;
    int& gain = gain_[high ? 1 : 0];
    bool sendGain = !high; // the high phase measures once before it steers
    qint64 sum = 0;
    int count = 0;
    int value = 0;
    bool first = true;
    quint32 nextTick = TickMs;
    const quint32 start = clock().ticks();
    for (;;) {
        if (device && sendGain)
            SendCommand(GainCommand(gain));
        pumpEvents();
        // Integer average of three samples; the remainder is dropped.
        value = (ReadSample() + ReadSample() + ReadSample()) / 3;
        const quint32 t = elapsed(start, clock().ticks());
        if (t >= nextTick) {
            nextTick += TickMs;
            if (SoundMode() == SoundModes::Standard)
                PlaySound(Sound::CalibrationTick);
        }
        // The first sample is exempt, so a phase is never lost on its opening reading.
        if (!first && value <= ContactLossCounts)
            return Outcome::ContactLost;
        first = false;

        if (device) {
            const double microamps = target > 0 ? value * 200.0 / target : 0.0;
            display_.ShowReading(phase, microamps);
            display_.ShowFullScale(phase, counts(target) + QLatin1Char(':') + counts(value));
            // Trends plot the deviation from 200 uA, floored at MinDeviation: 150 uA gives -50 and
            // is drawn at -30.
            display_.AddTrendPoint(phase, t, std::max(MinDeviation, microamps - 200.0));
            const GainStep next = NextGain(gain, target, value, high);
            gain = next.Gain;
            sendGain = next.Send;
        } else {
            sum += value;
            ++count;
            const double mean = double(sum) / count;
            // Without the instrument's gain, each reading is shown relative to the running mean of
            // the phase: a value 5% above the mean shows 210.
            const double microamps = mean > 0 ? value / mean * 200.0 : 0.0;
            display_.ShowReading(phase, microamps);
            display_.AddTrendPoint(phase, t, std::max(MinDeviation, microamps - 200.0));
            display_.ShowGauge(phase, int(std::min<quint32>(t, GaugeSpanMs) * GaugeFull / GaugeSpanMs));
        }
        display_.ShowProgress(phase, int(std::min<quint32>(t, length) * 100 / length));
        // The device high phase ends at the length; every other phase ends only once past it.
        if (high && device ? t >= length : t > length)
            break;
    }

    if (device) {
        // Device mode passes when the last averaged reading lies within ToleranceCounts of the
        // target.
        passed = std::abs(value - target) <= ToleranceCounts;
    } else {
        // The loop runs at least once, so count is at least 1. The rounded mean becomes the new
        // full scale and passes when it reaches PassCounts.
        result_[high ? 1 : 0] = RoundHalfEven(double(sum) / count);
        passed = result_[high ? 1 : 0] >= PassCounts;
    }
    display_.ShowVerdict(phase, passed ? Verdict::Pass : Verdict::Failure);
    return Outcome::Done;
}

void Calibration::ContactLost()
{
    for (Phase phase : {Phase::Normal, Phase::High})
        display_.ShowLamp(phase, Lamp::Yellow);
    if (SoundMode() != SoundModes::Mute)
        PlaySound(Sound::Failure);
    setLamps("C00FF", "F00FF");
    // Device mode writes back the range values read at Open or Start.
    if (Device())
        WriteRangeValues(previous_);
    display_.ShowStatusText(QStringLiteral("Calibration failure"));
    ShowMessageBox(MessageKind::Caution, ContactErrorText);
}

void Calibration::Finish(bool passed)
{
    AppState& state = appState();
    Settings& settings = state.Settings;
    if (Device())
        display_.ShowCurrentRange(ReadRangeValues());

    // The date is kept as the current locale's short-format text.
    settings.CalibrationDate = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
    display_.ShowCalibrationDate(settings.CalibrationDate);
    // The old:new pair is shown before the app state takes the new counts. The new counts go to
    // the probe or the electrode settings according to the mode.
    if (!Device()) {
        const bool probe = mode_ == CalibrationMode::Probe;
        (probe ? settings.ProbeFullScaleNormal : settings.ElectrodeFullScaleNormal) = result_[0];
        (probe ? settings.ProbeFullScaleHigh : settings.ElectrodeFullScaleHigh) = result_[1];
        display_.ShowFullScale(Phase::Normal, counts(state.FullScaleNormal) + QLatin1Char(':') + counts(result_[0]));
        display_.ShowFullScale(Phase::High, counts(state.FullScaleHigh) + QLatin1Char(':') + counts(result_[1]));
        state.FullScaleNormal = result_[0];
        state.FullScaleHigh = result_[1];
    }
    // Settings are saved whether or not the run passed.
    SaveSettings();

    passed_ = passed;
    if (passed) {
        if (SoundMode() != SoundModes::Mute)
            PlaySound(Sound::Attention);
        display_.ShowStatusText(QStringLiteral("Calibration completed! Remove the probe/electrode now."));
        setLamps("F00FF", "C0000");
    } else {
        if (SoundMode() != SoundModes::Mute)
            PlaySound(Sound::Failure);
        display_.ShowStatusText(QStringLiteral("Low electric conductivity. Please check: 1.NIC Cotton installation "
                                               "and moisture, and 2.salt water density."));
        setLamps("C00FF", "F0000");
    }
    WaitForRemoval();
}

void Calibration::WaitForRemoval()
{
    const quint32 start = clock().ticks();
    // Ends after RemovalWaitMs, or earlier when the reading falls below RemovedCounts or a stop is
    // requested; e is taken afresh after each pass.
    for (quint32 e = 0; e < RemovalWaitMs; e = elapsed(start, clock().ticks())) {
        // A remaining 2300 ms shows "2.3 Sec".
        display_.ShowCountdown(QString::asprintf("%1.1f", (RemovalWaitMs - e) / 1000.0) + QStringLiteral(" Sec"));
        pumpEvents();
        if (stopRequested_ || ReadSample() < RemovedCounts)
            return;
    }
}

void Calibration::EndRun(bool stopped)
{
    SendCommand(QStringLiteral("X0000"));
    for (Phase phase : {Phase::Normal, Phase::High}) {
        // Verdicts are cleared only on a stop, so a finished run keeps its pass or failure marks.
        if (stopped)
            display_.ShowVerdict(phase, Verdict::Off);
        display_.ShowLamp(phase, Lamp::Off);
        display_.ShowProgress(phase, 0);
    }
    display_.ShowStatusText(QString());
    display_.ShowCountdown(QString());
    running_ = false;
    display_.RunEnded();
}

} // namespace qern
