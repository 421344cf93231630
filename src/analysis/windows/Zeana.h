#pragma once

#include "analysis/Analysis.h"
#include "analysis/Findings.h"
#include "analysis/PrintOptions.h"
#include "analysis/ProtocolMatching.h"
#include "analysis/ReportInput.h"
#include "records/AnalysisRecords.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QToolButton;

namespace qern {

class TApplicationsPage;
class TFindingPage;
class TLed;
class TNotesPage;
class TPrintPage;
enum class Therapy;
class THistoryModel;
class TChartArea;

// The analysis window: the analysis of the measurement in hand or of a
// complete stored measurement of the patient, on eight pages (energy report,
// charts, findings and advice, the user's protocols, notes, print options).
class TZeany : public QDialog {
    Q_OBJECT
public:
    static constexpr int FormWidth = 992;
    static constexpr int FormHeight = 713;

    explicit TZeany(QWidget* parent = nullptr);
    ~TZeany() override;

    const AnalysedMeasurement& Analysed() const { return analysed_; }
    const AnalysisResult& Result() const { return result_; }
    bool NotesChanged() const { return notesChanged_; }
    bool ReferenceProtocolShown() const { return referenceProtocolShown_; }
    // The options as the print page's controls hold them now.
    PrintOptionSet PrintOptionsFromControls() const;
    // What "Print" hands to the report.
    AnalysisReportInput ReportInput() const;

public Q_SLOTS:
    void done(int result) override;

protected:
    // The report and the printer dialog are not built yet; until then
    // "Print" and "Printer Setup" do nothing.
    virtual void PrintReport(const AnalysisReportInput& input);
    virtual void SetUpPrinter();

    void showEvent(QShowEvent* event) override;

private:
    // Building the pages.
    QWidget* BuildEnergyPage();
    QWidget* BuildChartPage();
    QTableView* BuildHistoryGrid(const QString& name, THistoryModel* model, QWidget* parent);

    // Opening, analysis and closing.
    void FormShow();
    void FormClose();
    void CentreOnMainWindow();
    void LoadHistory();
    void RunAnalysis();
    void ShowValues();
    void ShowValueGrid();
    void ShowFigure();
    void MatchAllProtocols();
    void FirstPicks();

    // History and notes.
    void HistoryPick(int row);
    void SetHistoryCursor(int row);
    void SetUnfinished(bool unfinished);
    bool WriteNotesBack();

    // Pages and the chart.
    void PageChange(int page);
    void PlaceReferenceList();
    void SetTherapyButtonsEnabled(bool enabled);
    void CheckTherapy(Therapy therapy, bool checked);
    void GroupButtonClick(int group);
    void ViewButtonClick(int view);
    void ApplyChartView();
    void DrawChart(class QPainter& painter);
    void ChartAreaClick();
    void RecallButtonClick();
    void PictureMissing(const QString& file);

    // Findings and protocols.
    TFindingPage* FindingPageOf(FindingListKind kind) const;
    const FindingList& FindingListOf(FindingListKind kind) const;
    void ShowFinding(FindingListKind kind, int position);
    void FindingPick(FindingListKind kind, int position);
    void ShowReferenceProtocol(int position);
    void TherapyButtonClick(Therapy therapy);
    void ShowUserProtocol(int position);

    AnalysedMeasurement analysed_;
    AnalysisResult result_;
    FindingLists findings_;
    FindingList protocolTab_;
    QList<ProtocolRecord> userProtocols_;
    QList<ProtocolRecord> referenceProtocols_;
    QList<ProtocolRecord> userMatched_;
    QList<ProtocolRecord> referenceMatched_;
    std::optional<ReferenceProtocolView> referenceShown_;
    QList<HistoryRow> history_;
    int historyCursor_ = -1;
    bool notesChanged_ = false;
    bool referenceProtocolShown_ = false;
    bool qualityView_ = false;
    bool historyGuard_ = false;
    bool pictureReported_ = false;
    bool shown_ = false;
    bool closed_ = false;

    QTabWidget* PageControl1;
    QLabel* StatusPanel1;
    QLabel* StatusPanel2;
    QPushButton* ExitButton;

    // Energy report.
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
    THistoryModel* historyModel_;
    THistoryModel* historyModel2_;
    QTableView* HistoryGrid;
    QLabel* UnfinishedLabel;

    // Charts.
    QPushButton* GroupButton[5];
    QPushButton* ViewButton[3];
    QLabel* ChartTitle;
    TChartArea* ChartArea;
    TLed* ChartEnergyLowLed;
    QLabel* ChartEnergyLowLabel;
    QPushButton* RecallButton;
    QTableView* HistoryGrid2;
    QLabel* UnfinishedLabel2;

    TFindingPage* analysisPage_;
    TFindingPage* protocolsPage_;
    TFindingPage* dietaryPage_;
    QListWidget* ReferenceProtocolList;
    TApplicationsPage* applicationsPage_;
    TNotesPage* notesPage_;
    TPrintPage* printPage_;
};

} // namespace qern
