/*
 * Test double for MeasuringDisplay that turns most display calls into short event texts in Events
 * and keeps the fast read-outs (trend points, last quality, last progress, reading count) as
 * fields. Every noted event and every progress update is handed to OnEvent when it is set, so a
 * test can act synchronously at that exact moment of a run. Progress goes only to OnEvent and
 * never into Events.
 */
#pragma once

#include "measurement/MeasuringRun.h"

#include <QStringList>

#include <functional>

namespace qern::test {

// Records what the measuring run shows: the events as short texts, the fast
// read-outs as they were last set. `OnEvent` lets a test act at a moment of
// the run (press Stop, click a cell, disturb the probe).
class RecordingDisplay : public MeasuringDisplay {
public:
    // Texts in call order; Count compares whole texts, so "guide 3" and "guide 30" are counted
    // apart.
    QStringList Events;
    std::function<void(const QString& event)> OnEvent;
    QList<std::pair<quint32, double>> Trend;
    std::pair<double, Band> LastQuality{0.0, Band::Good};
    int LastProgress = 0;
    int Readings = 0;

    int Count(const QString& event) const { return int(Events.count(event)); }

    void ValuesView(bool toggleEnabled) override { Note(QStringLiteral("values view %1").arg(toggleEnabled)); }
    void ValuesCleared() override { Note(QStringLiteral("cleared")); }
    void RunStarted() override { Note(QStringLiteral("started")); }
    void RunEnded(bool all, bool measured) override { Note(QStringLiteral("ended all=%1 measured=%2").arg(all).arg(measured)); }
    void ShowPointGuide(int position) override { Note(QStringLiteral("guide %1").arg(position)); }
    void ShowAverage(double) override {}
    void ShowStatusText(const QString& text) override { Note(QStringLiteral("status ") + text); }
    void ShowStatusLamp(Lamp, int) override {}
    void ResetLiveDisplays(double) override { Note(QStringLiteral("ready")); }
    void ShowReading(double, double) override { ++Readings; }
    // Progress is fired but not noted, so Count never sees it; percent 40 reaches OnEvent as
    // "progress 40" and leaves Events unchanged.
    void ShowProgress(int percent, double) override
    {
        LastProgress = percent;
        Fire(QStringLiteral("progress %1").arg(percent));
    }
    void ShowSampleCount(int) override {}
    void ShowQuality(double quality, Band band) override { LastQuality = {quality, band}; }
    void ClearTrend() override
    {
        Trend.clear();
        Note(QStringLiteral("trend cleared"));
    }
    void AddTrendPoint(quint32 ms, double deviation) override { Trend.append({ms, deviation}); }
    void ShowPointResult(int position) override { Note(QStringLiteral("result %1").arg(position)); }
    void ShowCountdown(const QString& text) override
    {
        // Only this exact text is noted: "0.1 Sec" or "0 Sec" record nothing.
        if (text == QLatin1String("0.0 Sec"))
            Note(QStringLiteral("timed out"));
    }
    void SetGridEnabled(bool enabled) override { Note(QStringLiteral("grid %1").arg(enabled)); }

private:
    // The event is appended before OnEvent runs, so a handler that reads Events or calls Count
    // already sees the event that triggered it.
    void Note(const QString& event)
    {
        Events.append(event);
        Fire(event);
    }
    void Fire(const QString& event)
    {
        if (OnEvent)
            OnEvent(event);
    }
};

} // namespace qern::test
