#pragma once

#include "instrument/Calibration.h"

#include <QFrame>

class QLabel;
class QProgressBar;

namespace qern {

class TCalibrationGauge;
class TCalibrationTrend;
class TLed;

// Everything the calibration window shows of one phase (normal "NRM" or high
// "HI"): its lamp, the reading, pass or failure, the trend, the gauge and the
// progress. Child object names start with the phase's prefix ("Nrm", "Hi").
class TCalibrationPhasePanel : public QFrame {
    Q_OBJECT
public:
    using Verdict = CalibrationDisplay::Verdict;
    using Lamp = CalibrationDisplay::Lamp;

    TCalibrationPhasePanel(const QString& prefix, const QString& title, QWidget* parent = nullptr);

    void ShowReading(double microamps);
    void ShowVerdict(Verdict verdict);
    void ShowLamp(Lamp lamp);
    void ShowProgress(int percent);
    void ShowGauge(int value);
    void SetGaugeVisible(bool visible);

    TCalibrationTrend* Trend() const { return trend_; }

private:
    QLabel* reading_;
    QLabel* verdict_;
    TLed* lamp_;
    TCalibrationTrend* trend_;
    TCalibrationGauge* gauge_;
    QProgressBar* progress_;
};

} // namespace qern
