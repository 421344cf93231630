#pragma once

#include "analysis/Analysis.h"
#include "analysis/Findings.h"
#include "analysis/PrintOptions.h"
#include "analysis/ProtocolMatching.h"
#include "analysis/ReportInput.h"
#include "records/MeasurementStore.h"
#include "records/ProtocolStore.h"

#include <QDialog>

#include <optional>

class QLabel;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace qern {

class TApplicationsPage;
class TChartPage;
class TEnergyPage;
class TFindingPage;
class TNotesPage;
class TPrintPage;
enum class Therapy;

// The analysis window: the analysis of the measurement in hand or of a
// complete stored measurement of the patient, on eight pages (energy report,
// charts, findings and advice, the user's protocols, notes, print options).
// Each page shows what it is given; the window holds the analysis, runs it,
// and keeps the pages in step.
class TZeany : public QDialog {
    Q_OBJECT
public:
    static constexpr int FormWidth = 992;
    static constexpr int FormHeight = 713;

    explicit TZeany(QWidget* parent = nullptr);
    ~TZeany() override;

    const AnalysedMeasurement& Analysed() const { return analysis_.Analysed; }
    const AnalysisResult& Result() const { return analysis_.Result; }
    bool NotesChanged() const { return notesChanged_; }
    bool ReferenceProtocolShown() const { return referenceProtocolShown_; }
    // The options as the print page's controls hold them now.
    PrintOptionSet PrintOptionsFromControls() const;
    // What "Print" hands to the report.
    AnalysisReportInput ReportInput() const;

public Q_SLOTS:
    void done(int result) override;

protected:
    // "Print": at once, on the printer in use. Virtual so that a test can
    // see what the report is handed.
    virtual void PrintReport(const AnalysisReportInput& input);
    void SetUpPrinter();
    void PreviewReport();
    void SaveAsPdf();

    void showEvent(QShowEvent* event) override;

private:
    void ConnectPages();

    // Opening, analysis and closing.
    void FormShow();
    void FormClose();
    void CentreOnMainWindow();
    void LoadHistory();
    void RunAnalysis();

    // History and notes.
    void HistoryPick(int row);
    void CourseClick();
    void SetHistoryCursor(int row);
    void SetUnfinished(bool unfinished);
    bool WriteNotesBack();

    // Pages and the chart.
    void PageChange(int page);
    void GroupButtonClick(int group);
    void ViewButtonClick(int view);
    void ApplyChartView();
    void FigureChoice(int display);
    void PictureMissing(const QString& file);

    // Findings and protocols (ZeanaFindings.cpp).
    void MatchAllProtocols();
    void FirstPicks();
    void PlaceReferenceList();
    void SetTherapyButtonsEnabled(bool enabled);
    void CheckTherapy(Therapy therapy, bool checked);
    TFindingPage* FindingPageOf(FindingListKind kind) const;
    const FindingList& FindingListOf(FindingListKind kind) const;
    void ShowFinding(FindingListKind kind, int position);
    void FindingPick(FindingListKind kind, int position);
    void ShowReferenceProtocol(int position);
    void TherapyButtonClick(Therapy therapy);
    void ShowUserProtocol(int position);

    // The measurement shown, its analysis and lists.
    ShownAnalysis analysis_;
    QList<ProtocolRecord> userProtocols_;
    QList<ProtocolRecord> referenceProtocols_;
    QList<ProtocolRecord> userMatched_;
    QList<ProtocolRecord> referenceMatched_;
    std::optional<ReferenceProtocolView> referenceShown_;
    QList<HistoryRow> history_;
    int historyCursor_ = -1;
    // The notes differ from what was stored of the measurement shown.
    bool notesChanged_ = false;
    // A reference protocol, not a finding, fills the detail areas: only
    // then do the therapy buttons work.
    bool referenceProtocolShown_ = false;
    // A missing diagram picture is told once per window, not at every paint.
    bool pictureReported_ = false;
    // The opening runs at the first show, the closing once however the
    // window is closed.
    bool shown_ = false;
    bool closed_ = false;

    QTabWidget* PageControl1;
    TEnergyPage* energyPage_;
    TChartPage* chartPage_;
    TFindingPage* analysisPage_;
    TFindingPage* protocolsPage_;
    TFindingPage* dietaryPage_;
    TApplicationsPage* applicationsPage_;
    TNotesPage* notesPage_;
    TPrintPage* printPage_;
    QListWidget* ReferenceProtocolList;
    QLabel* StatusPanel1;
    QLabel* StatusPanel2;
    QPushButton* ExitButton;
};

} // namespace qern
