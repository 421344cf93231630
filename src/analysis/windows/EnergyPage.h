#pragma once

#include "analysis/Analysis.h"
#include "analysis/AnalysisDisplay.h"
#include "records/MeasurementStore.h"
#include "shell/Measurement.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QProgressBar;
class QTableWidget;
class QToolButton;

namespace qern {

class THistoryGrid;
class TLed;

// The energy report: the patient, the values (or their quality scores), the
// five ratios, the index table, the large figure and the history list.
class TEnergyPage : public QWidget {
    Q_OBJECT
public:
    explicit TEnergyPage(QWidget* parent = nullptr);

    // Shows the values, not their quality scores; `now` gives the patient's age.
    void ShowAnalysis(const Patient& patient, const AnalysedMeasurement& analysed, const AnalysisResult& result,
                      double now);
    // `display` is the integrated-display setting: none, E.C.I. or average.
    void ShowFigure(int display, const AnalysisResult& result);

    void SetHistory(const QList<HistoryRow>& rows);
    void SetHistoryCursor(int row);
    void SetUnfinished(bool unfinished);

Q_SIGNALS:
    // The user chose another large figure.
    void FigureChosen(int display);
    void HistoryPicked(int row);
    // "Course": the course of the patient's stored measurements.
    void CourseClicked();

private:
    void ShowValueGrid();

    // Both views of the value grid, left and right point of each display
    // slot, so that the toggle between them needs no analysis.
    bool qualityView_ = false;
    QList<CellView> valueCells_;
    QList<CellView> qualityCells_;
    double valueAverage_ = 0;
    double qualityAverage_ = 0;

    QLabel* PatientNoText;
    QLabel* PatientNameText;
    QLabel* PatientDobText;
    QLabel* PatientTelText;
    QLabel* PotentialText;
    QLabel* HiPotentialLabel;
    QLabel* GenderText;
    QLabel* PatientAgeText;
    QLabel* MeasurementDateText;
    QLabel* MeasurementTimeText;
    QLabel* MeasurementAgeText;
    QLabel* ValueTitle;
    QToolButton* ValueToggle;
    QLabel* AvgText;
    QTableWidget* ValueGrid;
    QTableWidget* IndexGrid;
    QLabel* FigureCaption;
    QLabel* FigureValue;
    QComboBox* FigureSelector;
    TLed* EnergyLowLed;
    QLabel* GaugeLabel[5];
    QProgressBar* Gauge[5];
    QLabel* RatioText[5];
    QLabel* RatioValue[5];
    QLabel* RangeText[5];
    QLabel* Statement[5];
    THistoryGrid* HistoryGrid;
    QLabel* UnfinishedLabel;
};

} // namespace qern
