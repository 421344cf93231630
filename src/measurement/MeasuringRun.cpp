/*
 * Drives a measuring run on the caller's thread, from Start through each position to EndRun. Start
 * checks that the instrument is on line, picks the full-scale values, asks about clearing and high
 * potential, sends the setup commands and then calls MeasurePoint for each position until
 * PointCount or a stop. MeasurePoint waits for contact, samples for TotalMs and hands the mean of
 * the last half second and the ring's deviation to FinishPoint, which stores the point and waits
 * for the probe's removal. Stop and grid clicks change stopRequested_ and position_ only inside
 * pumpEvents, which the contact and removal waits call.
 */
#include "MeasuringRun.h"

#include "instrument/InstrumentLink.h"
#include "instrument/Protocol.h"
#include "shell/AppState.h"
#include "shell/Clock.h"
#include "shell/DayCount.h"
#include "shell/MeridianModel.h"
#include "shell/ProductTexts.h"
#include "shell/Settings.h"
#include "shell/Messages.h"

#include <QDateTime>

#include <cmath>

namespace qern {

namespace {

// Appended to the product's short name in the message Start shows when the instrument is off line.
const QString OffLineText = QStringLiteral(" is off-line! Please reconnect the device.");

// Sends two lamp commands, the green one first, each string passed as it stands.
void setLamps(const char* green, const char* red)
{
    SendCommand(QString::fromLatin1(green));
    SendCommand(QString::fromLatin1(red));
}

// Mean of two more samples, taken to confirm a reading.
double confirmingMean() { return (ReadSample() + ReadSample()) / 2.0; }

} // namespace

// Every one of the 20 slots counts, including slots still holding the contact value the ring was
// filled with. For example, ten slots of 100 and ten of 102 give a mean of 101, a mean of squares
// of 10202, and a deviation of 1.
double RingDeviation(const OneBased<double, 20>& ring)
{
    double sum = 0;
    double squares = 0;
    for (double x : ring) {
        sum += x;
        squares += x * x;
    }
    const double mean = sum / 20.0;
    return std::sqrt(std::max(0.0, squares / 20.0 - mean * mean));
}

// Zero marks an unmeasured point, so raw values of 0, 40 and 60 give (40 + 60) / 2 = 50.
double MeasuringRun::RunningAverage()
{
    const Measurement& m = appState().CurrentMeasurement;
    double sum = 0;
    int count = 0;
    for (double raw : m.Raw)
        if (raw != 0) {
            sum += raw;
            ++count;
        }
    return count ? sum / count : 0.0;
}

// Sensitivity is read on every call, so a changed setting takes effect at the next comparison;
// countsPerMicroamp_ is the value Start set for this run, or 20 before any run.
double MeasuringRun::ContactThreshold() const { return appState().Settings.Sensitivity * countsPerMicroamp_; }

// Accepted only while a point waits for contact or is sampled. Start's loop then carries on from
// the position after the selected one once that point finishes.
bool MeasuringRun::SelectPosition(int position)
{
    if (!gridClicksAllowed_ || position < 1 || position > PointCount)
        return false;
    position_ = position;
    display_.ShowPointGuide(position_);
    return true;
}

void MeasuringRun::Start()
{
    AppState& state = appState();
    Settings& settings = state.Settings;
    // Returns before anything is changed, so the settings and the display stay as they were.
    if (!state.InstrumentOnline) {
        ShowMessageBox(MessageKind::Important, Product().ProductShortName + OffLineText);
        return;
    }

    display_.ValuesView(false);
    // These three settings are forced in the shared settings and are not restored by EndRun.
    settings.InputChannel = 0;
    settings.AutoAdvance = 1;
    settings.CustomTiming = 0;

    // The full-scale values come from the device's own calibration when it has one, otherwise from
    // the probe settings.
    if (state.DeviceCalibration) {
        state.FullScaleNormal = state.DeviceFullScaleNormal;
        state.FullScaleHigh = state.DeviceFullScaleHigh;
    } else {
        state.FullScaleNormal = settings.ProbeFullScaleNormal;
        state.FullScaleHigh = settings.ProbeFullScaleHigh;
    }

    Measurement& m = state.CurrentMeasurement;
    // A stored measurement (key above 0) is offered for clearing; if declined, the run overwrites
    // only the points it measures.
    if (m.StoredMeasurementKey > 0) {
        PlaySound(Sound::Attention);
        if (ShowMessageBox(MessageKind::InformationQuestion,
                           QStringLiteral("Do you want to clear the values first?"))) {
            state.ClearMeasurementValues();
            measuredSomething_ = false;
            display_.ValuesCleared();
        }
    }

    if (m.HighPotential) {
        PlaySound(Sound::Caution);
        if (!ShowMessageBox(MessageKind::ImportantQuestion,
                            QStringLiteral("You have selected High Potential Measurement. Please confirm!"))) {
            // Nothing was started: the view toggle disabled above comes back.
            display_.ValuesView(true);
            return;
        }
    }

    running_ = true;
    stopRequested_ = false;
    position_ = 1;
    display_.RunStarted();

    SendCommand(QStringLiteral("X0000"));
    SendCommand(m.HighPotential ? QStringLiteral("H0000") : QStringLiteral("L0000"));
    // The full scale at the run's potential spans 200 uA. A full scale of 4000 counts gives 20
    // counts per uA, and a sensitivity of 2 then gives a contact threshold of 40 counts.
    countsPerMicroamp_ = (m.HighPotential ? state.FullScaleHigh : state.FullScaleNormal) / 200.0;
    SendCommand(QStringLiteral("I0000"));
    SendCommand(QStringLiteral("K0001"));

    // A stop during a removal time-out ends the loop here, before the next position.
    while (!stopRequested_ && position_ <= PointCount) {
        display_.ShowPointGuide(position_);
        if (MeasurePoint() == PointResult::Stopped)
            break;
        ++position_;
    }
    // Reached after the last position, after a stop or after a stopped point, so each started run
    // ends here once.
    EndRun();
}

// Repeats for the same position until a value is stored or the run stops. A lost contact, or a
// point with no samples in its last half second, goes back to waiting for contact.
MeasuringRun::PointResult MeasuringRun::MeasurePoint()
{
    for (;;) {
        // Ready for contact.
        display_.ShowAverage(RunningAverage());
        gridClicksAllowed_ = true;
        display_.ShowStatusText(QStringLiteral("Begin measurement with the measurement point shown in the graph. "
                                               "Or choose your own starting point."));
        display_.ResetLiveDisplays(TotalMs / 1000.0);
        setLamps("F007F", "C0000");
        display_.ShowStatusLamp(MeasuringDisplay::Lamp::Green, 200);

        // Wait for contact: two confirming samples, strictly above the threshold.
        double reading = 0;
        bool contact = false;
        // Each pass pumps events first so that Stop and grid clicks are seen, then shows the
        // previous reading (0 on the first pass). One sample above the threshold is confirmed by
        // the mean of two more, and that mean becomes the contact value.
        for (;;) {
            pumpEvents();
            if (stopRequested_)
                break;
            display_.ShowReading(reading / countsPerMicroamp_,
                                 Compensate(PositionToPoint(position_), reading / countsPerMicroamp_));
            reading = ReadSample();
            if (reading > ContactThreshold()) {
                reading = confirmingMean();
                if (reading > ContactThreshold()) {
                    contact = true;
                    break;
                }
            }
        }

        // Contact (or stop): the ring starts full of the contact value.
        OneBased<double, RingSize> ring(reading);
        // The baseline is the contact value until samples replace it; trend points are deviations
        // from it.
        double baseline = reading;
        setLamps("C007F", "F0000");
        display_.ClearTrend();
        display_.ShowQuality(0.0, Band::Good);

        // A stop during the contact wait still sends the lamp commands above before returning.
        if (stopRequested_ || !contact) {
            gridClicksAllowed_ = false;
            return PointResult::Stopped;
        }

        // Sampling starts: the red lamp, the countdown, the clock.
        const Settings& settings = appState().Settings;
        display_.ShowStatusLamp(MeasuringDisplay::Lamp::Red, 0);
        // With 2500 ms and steps of 625 ms the countdown starts at 4 and ticks at about 0, 625,
        // 1250, 1875 and 2500 ms; the fifth tick takes it below 0 and ends the sampling.
        int countdown = int(TotalMs / CountdownStepMs);
        if (settings.SoundMode == SoundModes::Single)
            PlaySound(Sound::PointStart);
        display_.ShowStatusText(QStringLiteral("Keep the probe stable while taking measurements."));
        const quint32 start = clock().ticks();

        // Measuring loop.
        double sum = 0;
        int count = 0;
        int slot = 0;
        double sigma = 0;
        bool lost = false;
        for (;;) {
            double s = ReadSample();
            // A single low sample is read again. Two in a row at or below the threshold count as
            // lost contact, and the point starts over.
            if (s <= ContactThreshold()) {
                s = ReadSample();
                if (s <= ContactThreshold()) {
                    lost = true;
                    break;
                }
            }
            const quint32 t = elapsed(start, clock().ticks());
            if (countdown * CountdownStepMs + t >= TotalMs) {
                --countdown;
                if (appState().Settings.SoundMode == SoundModes::Standard)
                    PlaySound(Sound::Tick);
                if (countdown < 0) {
                    display_.ShowProgress(100, 0.0);
                    break;
                }
            }
            // A sample at 150 ms replaces the baseline and one at 250 ms averages with it. From
            // 300 ms on, each sample adds a trend point of (sample - baseline) in uA.
            if (t <= 200)
                baseline = s;
            else if (t < 300)
                baseline = (s + baseline) / 2;
            else
                display_.AddTrendPoint(t, (s - baseline) / countsPerMicroamp_);

            // Only samples with t from 2000 ms on count; a t past 2500 counts as 0 ms remaining.
            if (TotalMs - std::min(t, TotalMs) <= AverageMs) {
                sum += s;
                ++count;
                display_.ShowSampleCount(count);
            }

            // slot cycles through 1..20 and overwrites the oldest sample, so sigma covers the
            // latest 20 samples, with the contact value filling the rest at first.
            slot = slot % RingSize + 1;
            ring[slot] = s;
            sigma = RingDeviation(ring);

            const double value = s / countsPerMicroamp_;
            // Progress is t / 25, so 2500 ms gives 100 percent; the remaining seconds stop at 0.
            display_.ShowProgress(int(std::min(t, TotalMs) / 25), (TotalMs - std::min(t, TotalMs)) / 1000.0);
            display_.ShowReading(value, Compensate(PositionToPoint(position_), value));
            display_.ShowQuality(100.0 - sigma, QualityBand(100.0 - sigma));
        }

        if (lost) {
            display_.ClearTrend();
            display_.ShowQuality(0.0, Band::Good);
            continue;
        }
        // A point whose last half second got no sample (exchanges slower than
        // 500 ms) has no value: it is measured again rather than divided by 0.
        if (count == 0) {
            display_.ClearTrend();
            continue;
        }

        // Clicks end before FinishPoint, which stores under position_ and waits for removal, so
        // the position cannot change under it.
        gridClicksAllowed_ = false;
        // sum is in counts: 25 samples totalling 25000 counts at 20 counts per uA give 50 uA.
        FinishPoint(sum / count / countsPerMicroamp_, sigma);
        return PointResult::Done;
    }
}

void MeasuringRun::FinishPoint(double value, double sigma)
{
    AppState& state = appState();
    const int soundMode = state.Settings.SoundMode;
    // The last position gets its own sounds; any other sound mode plays none.
    if (position_ == PointCount) {
        if (soundMode == SoundModes::Standard) {
            PlaySound(Sound::LastPointFinished);
        } else if (soundMode == SoundModes::Single) {
            PlaySound(Sound::Tick);
            PlaySound(Sound::PointFinished);
        }
    } else if (soundMode == SoundModes::Standard) {
        PlaySound(Sound::PointFinished);
    } else if (soundMode == SoundModes::Single) {
        PlaySound(Sound::Tick);
    }

    // Raw, Compensated and Quality are indexed by point, not by display position.
    const int point = PositionToPoint(position_);
    Measurement& m = state.CurrentMeasurement;
    m.Raw[point] = value;
    m.Compensated[point] = Compensate(point, value);
    m.Quality[point] = 100.0 - sigma;

    // Each finished point adds 1, so measuring the same position twice adds 2.
    state.PointsMeasured += 1;
    measuredSomething_ = true;
    m.DateTime = ToDayCount(QDateTime::currentDateTime());
    display_.ShowPointResult(position_);
    // At once, not only when the next point begins: after the last point
    // there is none, and "Avg:" would leave out that point's value.
    display_.ShowAverage(RunningAverage());
    display_.ShowStatusText(QStringLiteral("Measurement complete. Proceed to the next point."));

    // The lamp commands follow the band of the stored quality, 100 - sigma.
    switch (QualityBand(m.Quality[point])) {
    case Band::Good:
        setLamps("F00FF", "C0000");
        break;
    case Band::Fair:
        setLamps("F00FF", "C00FF");
        break;
    case Band::Poor:
        setLamps("F0000", "C00FF");
        break;
    }
    display_.ShowStatusLamp(MeasuringDisplay::Lamp::Green, 0);
    state.ResetAnalysisView();

    // Blocks until removal or time-out; declining to continue there stops the run.
    WaitForRemoval();
    display_.ShowCountdown(QString());
}

void MeasuringRun::WaitForRemoval()
{
    const quint32 start = clock().ticks();
    // Shows the remaining time with one decimal. A sample strictly below the threshold, confirmed
    // by a mean of two more below it, counts as removal.
    for (quint32 e = 0; e < RemovalTimeoutMs; e = elapsed(start, clock().ticks())) {
        display_.ShowCountdown(QString::asprintf("%1.1f", (RemovalTimeoutMs - e) / 1000.0) + QStringLiteral(" Sec"));
        pumpEvents();
        if (ReadSample() < ContactThreshold() && confirmingMean() < ContactThreshold())
            return;
    }
    // A time-out on the last position returns without a question.
    if (position_ == PointCount)
        return;
    PlaySound(Sound::Failure);
    display_.ShowCountdown(QStringLiteral("0.0 Sec"));
    if (!ShowMessageBox(MessageKind::ImportantQuestion,
                        QStringLiteral("Time out! Do you wish to continue measurements?"))) {
        display_.SetGridEnabled(false);
        // Start's loop sees this before the next position, and EndRun follows.
        stopRequested_ = true;
    }
}

void MeasuringRun::EndRun()
{
    gridClicksAllowed_ = false;
    SendCommand(QStringLiteral("X0000"));
    running_ = false;
    bool all = true;
    // all is true only if every raw value is non-zero, counting points kept from an earlier run of
    // the same measurement.
    for (double raw : appState().CurrentMeasurement.Raw)
        all = all && raw != 0;
    display_.RunEnded(all, measuredSomething_);
}

} // namespace qern
