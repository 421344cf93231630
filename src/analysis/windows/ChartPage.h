#pragma once

#include "analysis/Analysis.h"
#include "records/MeasurementStore.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace qern {

class TChartArea;
class THistoryGrid;
class TLed;

// The charts page: five groups of diagrams, up to three views each, and a
// copy of the history list that "Recall Analysis Data" lays over the chart.
class TChartPage : public QWidget {
    Q_OBJECT
public:
    explicit TChartPage(QWidget* parent = nullptr);

    void ShowAnalysis(const AnalysisResult& result, bool male, const QString& pictureFolder);
    // Checks the group's and view's buttons and shows that diagram.
    void ShowView(int group, int view);

    void SetHistory(const QList<HistoryRow>& rows);
    void SetHistoryCursor(int row);
    void SetUnfinished(bool unfinished);
    void HideHistory();

Q_SIGNALS:
    void GroupClicked(int group);
    void ViewClicked(int view);
    void HistoryPicked(int row);
    void PictureMissing(const QString& file);

private:
    void RecallClick();

    QPushButton* GroupButton[5];
    QPushButton* ViewButton[3];
    QLabel* ChartTitle;
    TChartArea* ChartArea;
    TLed* ChartEnergyLowLed;
    QLabel* ChartEnergyLowLabel;
    QPushButton* RecallButton;
    THistoryGrid* HistoryGrid2;
    QLabel* UnfinishedLabel2;
};

} // namespace qern
