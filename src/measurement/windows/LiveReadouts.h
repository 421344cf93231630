#pragma once

#include "measurement/MeasuringRun.h"
#include "shell/Bands.h"

#include <QElapsedTimer>
#include <QWidget>

#include <optional>
#include <utility>

class QLabel;
class QProgressBar;

namespace qern {

class TLed;
class TTrendGraph;

// A read-out of the measurement window: a figure on a dark panel.
QLabel* ReadoutLabel(const QString& name, QWidget* parent, int minimumWidth = 70);

// The live read-outs of the point being measured: progress and remaining
// time, value, compensated value, quality, samples, the status lamp, the
// countdown and the trend graph. Fast read-outs are drawn at most every 20 ms
// (a fast instrument must not wait for the screen); Flush(true) draws what is
// pending at once.
class TLiveReadouts : public QWidget {
    Q_OBJECT
public:
    static constexpr int RefreshMs = 20;

    explicit TLiveReadouts(QWidget* parent = nullptr);

    // Everything back to rest: zeros, "off", no trend.
    void Reset();
    // A point begins: progress 0, no samples, the time it takes.
    void ResetForPoint(double totalSeconds);
    // A run begins: an empty trend with its time labels.
    void StartTrend();
    void ClearTrend();

    void ShowReading(double microamps, double compensated);
    void ShowProgress(int percent, double remainingSeconds);
    void ShowSampleCount(int count);
    void ShowQuality(double quality, Band band);
    void ShowCountdown(const QString& text); // empty hides it
    void AddTrendPoint(quint32 elapsedMs, double deviationMicroamps);
    // The status lamp, blinking at `blinkMs` (0: steady); LampOut() puts it
    // out and keeps its colour.
    void ShowLamp(MeasuringDisplay::Lamp lamp, int blinkMs);
    void LampOut();

    void Flush(bool force);

private:
    struct Pending {
        std::optional<std::pair<double, double>> reading;
        std::optional<std::pair<int, double>> progress;
        std::optional<int> samples;
        std::optional<std::pair<double, Band>> quality;
        std::optional<QString> countdown;
        bool trend = false;
    } pending_;
    QElapsedTimer clock_;

    QProgressBar* ProgressBar1;
    QLabel* RemainingText;
    QLabel* ValueText;
    QProgressBar* ValueBar;
    QLabel* CompensatedText;
    QProgressBar* CompensatedBar;
    QLabel* QualityText;
    QProgressBar* QualityBar;
    QLabel* SampleCountText;
    QLabel* CountdownText;
    TLed* StatusLed;
    TTrendGraph* PaintBox1;
};

} // namespace qern
