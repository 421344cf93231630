/*
 * Runs the analysis dialog. The constructor builds eight tab pages, one reference-protocol list
 * shared by the finding pages, two status panels and an Exit button, then connects each page's
 * signals to the window's handlers. On the first show the window centres itself, loads both
 * protocol sets and the patient's history, restores the last page and chart view, and runs the
 * analysis that feeds every page. Picking a history row first stores changed notes, then reads and
 * analyses that stored measurement. Closing, however it happens, stores the page, the print
 * options, the settings and the notes once. The patient, the measurement in hand, the chart
 * choices and the settings are shared through appState().
 */
#include "Zeana.h"

#include "ApplicationsPage.h"
#include "ChartPage.h"
#include "EnergyPage.h"
#include "FindingPage.h"
#include "NotesPage.h"
#include "PageParts.h"
#include "PrintPage.h"
#include "analysis/AnalysisDisplay.h"
#include "records/Records.h"
#include "records/windows/ZeCourse.h"
#include "report/StoredReportSources.h"
#include "report/windows/ReportPrinting.h"
#include "shell/AppState.h"
#include "shell/DataFiles.h"
#include "shell/DataFolder.h"
#include "shell/DayCount.h"
#include "shell/Messages.h"
#include "shell/Settings.h"
#include "shell/windows/Modal.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace qern {

using namespace page_parts;

// ---------------------------------------------------------------------------
// Construction

TZeany::TZeany(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Zeany"));
    setWindowTitle(QStringLiteral("Data Analysis"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    // The window cannot be resized, so PlaceReferenceList's overlay geometry does not have to
    // follow size changes.
    setFixedSize(FormWidth, FormHeight);

    PageControl1 = Named(new QTabWidget(this), QStringLiteral("PageControl1"));
    energyPage_ = new TEnergyPage;
    // The order of these addTab calls fixes the tab indices. PageChange and ApplyChartView compare
    // those indices with ChartPage, and FormShow restores the saved AnalysisPage by them.
    PageControl1->addTab(energyPage_, PageCaption(EnergyPage));
    chartPage_ = new TChartPage;
    PageControl1->addTab(chartPage_, PageCaption(ChartPage));
    analysisPage_ = new TFindingPage(FindingListKind::Analysis);
    PageControl1->addTab(analysisPage_, PageCaption(AnalysisPage));
    protocolsPage_ = new TFindingPage(FindingListKind::ProtocolTab);
    PageControl1->addTab(protocolsPage_, PageCaption(ProtocolsPage));
    dietaryPage_ = new TFindingPage(FindingListKind::Dietary);
    PageControl1->addTab(dietaryPage_, PageCaption(DietaryPage));
    applicationsPage_ = new TApplicationsPage;
    PageControl1->addTab(applicationsPage_, PageCaption(ApplicationsPage));
    notesPage_ = new TNotesPage;
    PageControl1->addTab(notesPage_, PageCaption(NotesPage));
    printPage_ = new TPrintPage;
    PageControl1->addTab(printPage_, PageCaption(PrintPage));
    // Names the sheets by 1-based position: the chart page at index 1 becomes TabSheet2.
    for (int page = 0; page < AnalysisPageCount; ++page)
        PageControl1->widget(page)->setObjectName(QStringLiteral("TabSheet%1").arg(page + 1));

    // One list serves the three finding pages: it lies over the place the
    // page shown keeps for it, so that its pick is the same on all three.
    ReferenceProtocolList = EntryList(QStringLiteral("ReferenceProtocolList"), this);
    // Stays hidden until PlaceReferenceList lays it over a finding page that shows reference
    // protocols.
    ReferenceProtocolList->hide();
    connect(ReferenceProtocolList, &QListWidget::itemSelectionChanged, this, [this] {
        const int row = ReferenceProtocolList->currentRow();
        // itemSelectionChanged also fires when the selection is cleared. Only a current row that
        // is still selected shows a protocol, so clearing the list or its selection shows nothing.
        if (row >= 0 && ReferenceProtocolList->item(row)->isSelected())
            ShowReferenceProtocol(row);
    });

    StatusPanel1 = Named(new QLabel(this), QStringLiteral("StatusPanel1"));
    // The right panel keeps its fixed text. Only StatusPanel1 changes with the page and the chart
    // view.
    StatusPanel2 = Named(new QLabel(RightStatusText, this), QStringLiteral("StatusPanel2"));
    for (QLabel* panel : {StatusPanel1, StatusPanel2}) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setFixedHeight(24);
        panel->setContentsMargins(4, 0, 4, 0);
    }
    StatusPanel2->setStyleSheet(QStringLiteral("QLabel { color: #8b0000; }"));
    ExitButton = Button(QStringLiteral("ExitButton"), QStringLiteral("Exit"), this);
    ExitButton->setMinimumWidth(90);
    // reject goes through done(), so Exit also runs FormClose.
    connect(ExitButton, &QPushButton::clicked, this, &TZeany::reject);

    // The chart texts are long: they get the whole width, on one line.
    auto* bottom = new QGridLayout;
    bottom->setSpacing(4);
    // Row 0 holds StatusPanel1 across both columns. Row 1 holds StatusPanel2 and the Exit button,
    // and the stretch on column 0 pushes the button to the right.
    bottom->addWidget(StatusPanel1, 0, 0, 1, 2);
    bottom->addWidget(StatusPanel2, 1, 0);
    bottom->addWidget(ExitButton, 1, 1);
    bottom->setColumnStretch(0, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    // Stretch 1 gives all spare height to the tab widget.
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);

    ConnectPages();
    // Connected only after every tab exists, so the tab changes made while building do not reach
    // PageChange. Its first real call comes from FormShow.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TZeany::PageChange);
}

TZeany::~TZeany() = default;

void TZeany::ConnectPages()
{
    connect(energyPage_, &TEnergyPage::FigureChosen, this, &TZeany::FigureChoice);
    connect(energyPage_, &TEnergyPage::HistoryPicked, this, &TZeany::HistoryPick);
    connect(energyPage_, &TEnergyPage::CourseClicked, this, &TZeany::CourseClick);

    connect(chartPage_, &TChartPage::GroupClicked, this, &TZeany::GroupButtonClick);
    connect(chartPage_, &TChartPage::ViewClicked, this, &TZeany::ViewButtonClick);
    // Both pages' history lists lead here. SetHistoryCursor then moves the cursor on both, so the
    // two lists show the same row.
    connect(chartPage_, &TChartPage::HistoryPicked, this, &TZeany::HistoryPick);
    connect(chartPage_, &TChartPage::PictureMissing, this, &TZeany::PictureMissing);

    for (TFindingPage* page : {analysisPage_, protocolsPage_, dietaryPage_}) {
        const FindingListKind kind = page->Kind();
        // The kind is captured by value, so each page's lambda tells FindingPick which of the
        // three lists was picked.
        connect(page, &TFindingPage::Picked, this, [this, kind](int position) { FindingPick(kind, position); });
        connect(page, &TFindingPage::TherapyClicked, this, &TZeany::TherapyButtonClick);
        // Text pasted from any finding page or from the applications page goes to the end of the
        // notes.
        connect(page, &TFindingPage::Paste, notesPage_, &TNotesPage::Append);
    }

    connect(applicationsPage_, &TApplicationsPage::Picked, this, &TZeany::ShowUserProtocol);
    connect(applicationsPage_, &TApplicationsPage::Paste, notesPage_, &TNotesPage::Append);

    // Any edit marks the notes for writing back at the next history pick or at closing.
    connect(notesPage_, &TNotesPage::Edited, this, [this] { notesChanged_ = true; });

    // The report input is built at click time, from the print controls as they are then.
    // PrintReport is virtual and receives it.
    connect(printPage_, &TPrintPage::PrintClicked, this, [this] { PrintReport(ReportInput()); });
    connect(printPage_, &TPrintPage::PrinterSetupClicked, this, &TZeany::SetUpPrinter);
    connect(printPage_, &TPrintPage::PreviewClicked, this, &TZeany::PreviewReport);
    connect(printPage_, &TPrintPage::SavePdfClicked, this, &TZeany::SaveAsPdf);
}

// ---------------------------------------------------------------------------
// Opening and closing

void TZeany::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs at every show, for example after a minimise. shown_ keeps the centring and
    // the loading to the first one.
    if (shown_)
        return;
    shown_ = true;
    CentreOnMainWindow();
    FormShow();
}

void TZeany::CentreOnMainWindow()
{
    const QWidget* main = nullptr;
    // The last visible QMainWindow in the top-level list wins.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            main = w;
    // With no main window visible, the parent's window is used; failing that, the screen's
    // available area.
    if (!main && parentWidget())
        main = parentWidget()->window();
    QRect area;
    if (main)
        area = main->frameGeometry();
    else if (const QScreen* s = screen())
        area = s->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void TZeany::FormShow()
{
    AppState& state = appState();
    const Measurement& inHand = state.CurrentMeasurement;

    // The window opens on the measurement in hand, stored or not.
    analysis_.Analysed = AnalysedOf(inHand, state.CurrentPatient);
    // The measurement in hand is shown even when unsaved: its memo fills the notes.
    notesPage_->SetNotes(inHand.Memo);

    // These per-measurement flags start clear, so no notes are written and the therapy buttons
    // stay off until something changes.
    notesChanged_ = false;
    referenceProtocolShown_ = false;
    chartPage_->HideHistory();
    // The protocol sets are read once: every analysis of this window matches against them.
    const ProtocolSet user = LoadProtocolSet(ProtocolSource::User);
    // A load error is reported, and the window still opens with whatever protocols the set
    // carries.
    if (!user.Error.isEmpty())
        ShowMessageBox(MessageKind::Important, user.Error);
    userProtocols_ = user.Protocols;
    const ProtocolSet reference = LoadProtocolSet(ProtocolSource::Reference);
    if (!reference.Error.isEmpty())
        ShowMessageBox(MessageKind::Important, reference.Error);
    referenceProtocols_ = reference.Protocols;

    // Must follow the setting of Analysed: LoadHistory places the cursor on the row whose key
    // matches its StoredKey.
    LoadHistory();

    // The page and the chart view of the last time.
    const int page = std::clamp(state.AnalysisPage, 0, AnalysisPageCount - 1);
    state.ChartGroup = ValidChartGroup(state.ChartGroup);
    // Chart groups are numbered from 1. Each group's remembered view is checked, not only the
    // current group's.
    for (int g = 1; g <= ChartGroupCount; ++g)
        state.ChartView[g] = ValidChartView(g, state.ChartView[g]);
    // While the chart page is not current this only sets the view; PageChange below writes the
    // status text.
    ApplyChartView();
    {
        // Called below in any case: also when the page is the one shown already.
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(page);
    }
    PageChange(page);

    // Runs after PageChange, which switched the therapy buttons off because
    // referenceProtocolShown_ is false. RunAnalysis then fills the lists and makes the first
    // picks.
    RunAnalysis();

    printPage_->Load(ReadPrintOptions(state.Settings.PrintOptions));
}

void TZeany::done(int result)
{
    // closed_ makes the closing writes run once. shown_ skips them for a window that never loaded
    // its state, so it cannot overwrite the settings with defaults.
    if (shown_ && !closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

void TZeany::FormClose()
{
    AppState& state = appState();
    state.AnalysisPage = PageControl1->currentIndex();
    state.Settings.PrintOptions = BuildPrintOptions(PrintOptionsFromControls());
    // A failed settings write is reported and does not stop the closing.
    if (const FileResult saved = WriteSettings(); !saved.Ok)
        ShowMessageBox(MessageKind::Important, SettingsProblemText(saved));
    // A failed notes write shows its message, and the window still closes.
    if (notesChanged_)
        WriteNotesBack();
}

void TZeany::LoadHistory()
{
    // A blank patient number gives an empty history without reading the store.
    const QString number = appState().CurrentPatient.Number.trimmed();
    history_.clear();
    if (!number.isEmpty()) {
        const HistoryRows rows = MeasurementHistory(number);
        // On error the rows the read returned are still used.
        if (!rows.Error.isEmpty())
            ShowMessageBox(MessageKind::Important, rows.Error);
        history_ = rows.Rows;
    }
    energyPage_->SetHistory(history_);
    chartPage_->SetHistory(history_);

    int row = -1;
    // Only a stored measurement (key above 0) gets a cursor. If StoredKey 17 sits at row 3, the
    // cursor goes to 3; with no match it stays -1.
    if (analysis_.Analysed.StoredKey > 0)
        for (int i = 0; i < history_.size(); ++i)
            if (history_[i].Key == analysis_.Analysed.StoredKey)
                row = i;
    SetHistoryCursor(row);
}

// ---------------------------------------------------------------------------
// The analysis

void TZeany::RunAnalysis()
{
    // Every page and the report show the result as displayed, not as computed.
    analysis_ = AnalyseAsShown(analysis_.Analysed);
    const AppState& state = appState();
    energyPage_->ShowAnalysis(state.CurrentPatient, analysis_.Analysed, analysis_.Result, ToDayCount(QDateTime::currentDateTime()));
    energyPage_->ShowFigure(state.Settings.IntegratedDisplay, analysis_.Result);
    chartPage_->ShowAnalysis(analysis_.Result, analysis_.Analysed.Male, PictureFolder(state.InstallFolder));

    // The finding lists are filled before FirstPicks, which reads their codes from analysis_.
    analysisPage_->SetEntries(analysis_.Findings.Analysis.Texts);
    dietaryPage_->SetEntries(analysis_.Findings.Dietary.Texts);
    protocolsPage_->SetEntries(analysis_.ProtocolTab.Texts);
    // Matching depends on the new Result, so it runs after the analysis.
    MatchAllProtocols();
    FirstPicks();
}

// ---------------------------------------------------------------------------
// History and notes

void TZeany::SetHistoryCursor(int row)
{
    energyPage_->SetHistoryCursor(row);
    chartPage_->SetHistoryCursor(row);
    // Kept in the window as well, so HistoryPick can move both pages back to the previous row.
    historyCursor_ = row;
}

void TZeany::SetUnfinished(bool unfinished)
{
    energyPage_->SetUnfinished(unfinished);
    chartPage_->SetUnfinished(unfinished);
}

void TZeany::CourseClick()
{
    TZeCourse course(appState().CurrentPatient.Number, this);
    RunModal(course);
}

void TZeany::HistoryPick(int row)
{
    // Rows outside the history are ignored.
    if (row < 0 || row >= history_.size())
        return;
    const int previous = historyCursor_;
    // The notes belong to the measurement shown, whatever row is picked next;
    // when they cannot be stored the list stays where it was.
    if (notesChanged_ && !WriteNotesBack()) {
        SetHistoryCursor(previous);
        return;
    }
    SetHistoryCursor(row);
    const HistoryRow& picked = history_[row];
    // An incomplete row only moves the cursor and marks the pages. The previous analysis and its
    // notes stay in place.
    if (!picked.Complete) {
        SetUnfinished(true);
        return;
    }
    const StoredMeasurement stored = ReadMeasurement(picked.Key);
    // Both a read error and a missing row put the cursor back, so the list never points at a
    // measurement that is not shown.
    if (!stored.Error.isEmpty() || !stored.Found) {
        ShowMessageBox(MessageKind::Important, stored.Error.isEmpty()
                                                   ? QStringLiteral("The stored measurement no longer exists.")
                                                   : stored.Error);
        SetHistoryCursor(previous);
        return;
    }
    SetUnfinished(false);
    const Measurement& m = *stored.Found;
    analysis_.Analysed = AnalysedOf(m, appState().CurrentPatient);
    notesPage_->SetNotes(m.Memo);
    notesChanged_ = false;
    // A new measurement starts in finding mode, with its own notes as stored.
    referenceProtocolShown_ = false;
    RunAnalysis();
}

bool TZeany::WriteNotesBack()
{
    // Cleared first, so that success leaves it clear; the failure path sets it again.
    notesChanged_ = false;
    const QString text = notesPage_->Text();
    Measurement& inHand = appState().CurrentMeasurement;
    // NotesTargetsOf decides from the shown measurement's key and the in-hand measurement's stored
    // key whether the memo in hand is updated and which stored row, if any, gets the text.
    const NotesTargets targets = NotesTargetsOf(analysis_.Analysed.StoredKey, inHand.StoredMeasurementKey);
    if (targets.MeasurementInHand)
        inHand.Memo = SplitMemo(text);
    if (targets.RowKey > 0) {
        // The stored text goes through SplitMemo and then JoinMemo, so it has the same lines as
        // the memo in hand.
        const DbResult written = WriteMeasurementMemo(targets.RowKey, JoinMemo(SplitMemo(text)));
        if (!written.Ok) {
            // Kept as changed: the next move or the closing tries again.
            notesChanged_ = true;
            ShowMessageBox(MessageKind::Important, QStringLiteral("The notes could not be stored: ") + written.Error);
            return false;
        }
    }
    // Also true when there was no stored row to write.
    return true;
}

// ---------------------------------------------------------------------------
// Pages and the chart

void TZeany::PageChange(int page)
{
    // The chart page's status names its group and that group's view. Every other page gets its own
    // text.
    StatusPanel1->setText(page == ChartPage
                              ? ChartStatusText(appState().ChartGroup, appState().ChartView[appState().ChartGroup])
                              : PageStatusText(page));
    // Called on every page change, so the shared list follows the page or hides.
    PlaceReferenceList();
    chartPage_->HideHistory();
    // The buttons come back on when returning to a finding page while a reference protocol still
    // fills the details.
    SetTherapyButtonsEnabled(referenceProtocolShown_);
}

void TZeany::GroupButtonClick(int group)
{
    // Stored as given. ApplyChartView checks it when showing, and FormShow checks it again at the
    // next opening.
    appState().ChartGroup = group;
    ApplyChartView();
}

void TZeany::ViewButtonClick(int view)
{
    AppState& state = appState();
    // Stored under the current group, so each group remembers its own view.
    state.ChartView[state.ChartGroup] = view;
    ApplyChartView();
}

void TZeany::ApplyChartView()
{
    const AppState& state = appState();
    const int group = ValidChartGroup(state.ChartGroup);
    const int view = ValidChartView(group, state.ChartView[group]);
    chartPage_->ShowView(group, view);
    // Off the chart page the status is left alone; PageChange writes it on arrival.
    if (PageControl1->currentIndex() == ChartPage)
        StatusPanel1->setText(ChartStatusText(group, view));
}

void TZeany::FigureChoice(int display)
{
    // Stored in the settings, so the next analysis and the next opening draw the same figure.
    appState().Settings.IntegratedDisplay = display;
    energyPage_->ShowFigure(display, analysis_.Result);
}

void TZeany::PictureMissing(const QString& file)
{
    // Once per window: the chart is repainted often.
    if (pictureReported_)
        return;
    pictureReported_ = true;
    // A link or device in its place was not even opened: say so.
    const QString reason = UnusableFileReason(file);
    // Deferred to the event loop, so the message box does not open inside the chart's signal. file
    // and reason are captured by value.
    QTimer::singleShot(0, this, [file, reason] {
        ShowMessageBox(
            MessageKind::Caution,
            QStringLiteral("The picture file %1 cannot be read; the diagram is drawn without it.").arg(file) +
                (reason.isEmpty() ? QString() : QStringLiteral(" ") + reason));
    });
}

// ---------------------------------------------------------------------------
// Printing

PrintOptionSet TZeany::PrintOptionsFromControls() const { return printPage_->Options(); }

AnalysisReportInput TZeany::ReportInput() const
{
    // The report gets the notes as typed, saved or not, and the applications page's current row
    // into userMatched_.
    return ReportInputOf(analysis_, appState().CurrentPatient, BuildPrintOptions(PrintOptionsFromControls()),
                         userMatched_, applicationsPage_->CurrentRow(), notesPage_->Text());
}

void TZeany::PrintReport(const AnalysisReportInput& input)
{
    PrintReportOn(PrinterInUse(), this, input, StoredReportSources(appState().InstallFolder));
}

void TZeany::SetUpPrinter() { SetUpReportPrinter(this); }

void TZeany::PreviewReport()
{
    // Qualified, because inside the class the bare name would find this member and not the report
    // function.
    qern::PreviewReport(this, ReportInput(), StoredReportSources(appState().InstallFolder));
}

void TZeany::SaveAsPdf() { SaveReportAsPdf(this, ReportInput(), StoredReportSources(appState().InstallFolder)); }

} // namespace qern
