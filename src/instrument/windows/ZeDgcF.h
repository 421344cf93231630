/*
 * Declares the calibration window. It privately implements CalibrationDisplay, so only the window
 * itself and the Calibration core it owns call the display overrides. The buttons and menus drive
 * the core, and the core's reports come back through those overrides to fill the labels and
 * panels.
 */
#pragma once

#include "instrument/Calibration.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;
class QGroupBox;

namespace qern {

class TCalibrationPhasePanel;

// "Digital Calibration System": calibrates the probe or electrode channel 1
// against the 200 uA reference load, at normal and high potential. The run
// itself is the Calibration core; this window shows it and keeps the buttons.
class TZeDgcF : public QDialog, private CalibrationDisplay {
    Q_OBJECT
public:
    explicit TZeDgcF(QWidget* parent = nullptr);
    ~TZeDgcF() override;

    // Gives direct access to the owned core.
    Calibration& Run() { return calibration_; }

public Q_SLOTS:
    void StartButtonClick();
    void StopButtonClick();
    void ExitButtonClick();
    // Overridden so that every way of closing passes the running check.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // CalibrationDisplay
    void RunStarted() override;
    void RunEnded() override;
    void ShowProcedure(bool device) override;
    void ShowCalibrationDate(const QString& date) override;
    void ShowFullScale(Phase phase, const QString& text) override;
    void ShowPreviousRange(const RangeValues& values) override;
    void ShowCurrentRange(const std::optional<RangeValues>& values) override;
    void ShowReading(Phase phase, double microamps) override;
    void ClearTrends() override;
    void AddTrendPoint(Phase phase, quint32 elapsedMs, double deviation) override;
    void ShowGauge(Phase phase, int value) override;
    void ShowProgress(Phase phase, int percent) override;
    void ShowVerdict(Phase phase, Verdict verdict) override;
    void ShowLamp(Phase phase, Lamp lamp) override;
    void ShowStatusText(const QString& text) override;
    void ShowCountdown(const QString& text) override;

    void FormShow();
    QGroupBox* BuildInfo();
    QGroupBox* BuildRangePanel();
    void BuildMenus();
    void SetMode(CalibrationMode mode);
    void SetSound(int mode);
    void SetIdleButtons(bool idle);
    TCalibrationPhasePanel* Panel(Phase phase) const;

    // Built in the constructor's initialiser list with this window as its display.
    Calibration calibration_;
    // Set on the first show so that FormShow runs only once.
    bool shown_ = false;

    TCalibrationPhasePanel* NrmPanel;
    TCalibrationPhasePanel* HiPanel;
    QLabel* CalDateText;
    QLabel* SdvLText;
    QLabel* SdvHText;
    QLabel* ModeText;
    QLabel* SoundText;
    QGroupBox* RangePanel;
    QLabel* PreviousRange[4]; // CRG-L, CRG-H, MRG-L, MRG-H
    // Same order as PreviousRange.
    QLabel* CurrentRange[4];
    QLabel* StatusText;
    QLabel* CountdownText;
    QPushButton* StartButton;
    QPushButton* StopButton;
    QToolButton* ModeButton;
    QToolButton* SoundButton;
    QPushButton* ExitButton;
};

} // namespace qern
