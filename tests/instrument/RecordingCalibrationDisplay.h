/*
 * A test double for CalibrationDisplay. Run start and end, the procedure, lamps turning on and
 * status texts go into Events through Note, which then calls OnEvent so a test can act at that
 * moment. The other callbacks keep only the last value per phase, append trend points or count
 * readings; progress and countdown are dropped. The per-phase arrays have two entries each and are
 * indexed by int(phase).
 */
#pragma once

#include "instrument/Calibration.h"

#include <QStringList>

#include <functional>

namespace qern::test {

// Records what the calibration run shows: the events as short texts, the last
// state of every display. `OnEvent` lets a test act at a moment of the run.
class RecordingCalibrationDisplay : public CalibrationDisplay {
public:
    QStringList Events;
    std::function<void(const QString& event)> OnEvent;
    // Verdicts stay Off until a verdict is shown for that phase.
    Verdict Verdicts[2] = {Verdict::Off, Verdict::Off};
    QString FullScale[2];
    QString Date;
    std::optional<RangeValues> Previous;
    std::optional<RangeValues> Current;
    // Deviations only, in order; the time of each point is dropped.
    QList<double> Trend[2];
    int Gauge[2] = {0, 0};
    int Readings = 0;
    bool Running = false;

    int Count(const QString& event) const { return int(Events.count(event)); }
    // Status events carry a 7-character "status " prefix, which is removed here.
    QStringList Statuses() const
    {
        QStringList texts;
        for (const QString& e : Events)
            if (e.startsWith(QLatin1String("status ")))
                texts.append(e.mid(7));
        return texts;
    }

    void RunStarted() override
    {
        Running = true;
        Note(QStringLiteral("started"));
    }
    void RunEnded() override
    {
        Running = false;
        Note(QStringLiteral("ended"));
    }
    void ShowProcedure(bool device) override { Note(device ? QStringLiteral("device") : QStringLiteral("software")); }
    void ShowCalibrationDate(const QString& date) override { Date = date; }
    void ShowFullScale(Phase phase, const QString& text) override { FullScale[int(phase)] = text; }
    void ShowPreviousRange(const RangeValues& values) override { Previous = values; }
    void ShowCurrentRange(const std::optional<RangeValues>& values) override { Current = values; }
    void ShowReading(Phase, double) override { ++Readings; }
    void ClearTrends() override
    {
        Trend[0].clear();
        Trend[1].clear();
    }
    void AddTrendPoint(Phase phase, quint32, double deviation) override { Trend[int(phase)].append(deviation); }
    void ShowGauge(Phase phase, int value) override { Gauge[int(phase)] = value; }
    void ShowProgress(Phase, int) override {}
    void ShowVerdict(Phase phase, Verdict verdict) override { Verdicts[int(phase)] = verdict; }
    void ShowLamp(Phase phase, Lamp lamp) override
    {
        // Lamps turning off are not recorded.
        if (lamp == Lamp::On)
            Note(phase == Phase::Normal ? QStringLiteral("normal phase") : QStringLiteral("high phase"));
    }
    void ShowStatusText(const QString& text) override { Note(QStringLiteral("status ") + text); }
    void ShowCountdown(const QString&) override {}

private:
    // The event is appended before OnEvent runs, so the callback already sees it in Events.
    void Note(const QString& event)
    {
        Events.append(event);
        if (OnEvent)
            OnEvent(event);
    }
};

} // namespace qern::test
