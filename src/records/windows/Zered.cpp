/*
 * Builds and runs the records dialog: a toolbar, the patient list above the selected patient's
 * measurements, an optional two-row detail grid and an optional memo panel. On first show,
 * FormShow opens the patient list and moves it to the current patient, if that number can be
 * found. A patient selection change rereads the measurements; a measurement selection change
 * refills the detail grid and the memos. focus_ records which list last got the focus; it decides
 * which buttons are enabled and whether the two delete actions act at all. Each editor runs
 * modally, then the lists are moved back by key and reread; Recall copies the chosen patient and
 * measurement into appState() and accepts the dialog.
 */
#include "Zered.h"

#include "ListLook.h"
#include "MeasurementList.h"
#include "PatientList.h"
#include "DatabaseError.h"
#include "records/MeasurementStore.h"
#include "records/PatientStore.h"
#include "records/Records.h"
#include "ZeEdit.h"
#include "ZeCourse.h"
#include "ZeManu.h"

#include "instrument/Protocol.h"
#include "shell/AppState.h"
#include "shell/DayCount.h"
#include "shell/MeridianModel.h"
#include "shell/Messages.h"
#include "shell/windows/Modal.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qern {

namespace {

// Pixel width of each detail-grid column. SetDetailWidths uses the narrower width while the
// 250-pixel memo panel is visible and the wider one while it is hidden.
constexpr int DetailWidthWithMemo = 57;
constexpr int DetailWidthWithoutMemo = 75;

// Memos are only displayed here, never edited, so every memo box is read-only; the object name
// lets the box be found by name.
QPlainTextEdit* memoBox(const QString& name, QWidget* parent)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    return memo;
}

// Bold section heading placed above each memo box in the memo panel.
QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; color: #12325a; }"));
    return label;
}

} // namespace

TZered::TZered(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Zered"));
    setWindowTitle(QStringLiteral("Load Patient and Measurement Record"));
    setModal(true);

    // button is a reference to a member pointer, so the loop below fills ToolButton1 to
    // ToolButton10 directly. Each entry also carries the caption, hint, icon and click slot for
    // that button.
    struct Tool {
        QToolButton*& button;
        const char* caption;
        const char* hint;
        RecordIcon icon;
        void (TZered::*click)();
    };
    const Tool tools[] = {
        {ToolButton1, "Recall", "Recall energy data", RecordIcon::Recall, &TZered::ToolButton1Click},
        {ToolButton2, "New Pat.", "Add new patient record", RecordIcon::NewPatient, &TZered::ToolButton2Click},
        {ToolButton3, "Edit Pat.", "Edit Patient Record", RecordIcon::EditPatient, &TZered::ToolButton3Click},
        {ToolButton4, "Delete Pat.", "Delete Patient Record", RecordIcon::DeletePatient, &TZered::ToolButton4Click},
        {ToolButton5, "New Value", "Manually enter new meridian energy values", RecordIcon::NewValue,
         &TZered::ToolButton5Click},
        {ToolButton6, "Edit Value", "Edit measurement record", RecordIcon::EditValue, &TZered::ToolButton6Click},
        {ToolButton7, "Delete Value", "Delete measurement record", RecordIcon::DeleteValue, &TZered::ToolButton7Click},
        {ToolButton8, "Display Mode", "Display detailed Value", RecordIcon::Display, &TZered::ToolButton8Click},
        {ToolButton9, "MEMO", "Display Memo Field", RecordIcon::Memo, &TZered::ToolButton9Click},
        {ToolButton10, "Exit", "Exit read data menu", RecordIcon::Exit, &TZered::ToolButton10Click},
    };
    QToolBar* toolbar = RecordToolBar(this, {});
    // Object names come from table order ("ToolButton1" for the first entry, and so on), so they
    // match the members only while the entries stay in member order.
    int number = 1;
    for (const Tool& t : tools) {
        t.button = RecordToolButton(QStringLiteral("ToolButton%1").arg(number++), QLatin1String(t.caption),
                                    QLatin1String(t.hint), t.icon, this);
        connect(t.button, &QToolButton::clicked, this, t.click);
        // An expanding spacer goes in just before Exit, so Exit is pushed to the right end of the
        // toolbar.
        if (t.button == ToolButton10) {
            auto* spacer = new QWidget(toolbar);
            spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            toolbar->addWidget(spacer);
        }
        toolbar->addWidget(t.button);
        // Separators after Recall, Delete Pat. and Delete Value split the buttons into recall,
        // patient and measurement groups.
        if (t.button == ToolButton1 || t.button == ToolButton4 || t.button == ToolButton7)
            toolbar->addSeparator();
    }
    // The course and the research table, before the spacer that keeps Exit right.
    CourseButton = RecordToolButton(QStringLiteral("CourseButton"), QStringLiteral("Course"),
                                    QStringLiteral("Course of the patient's measurements"), RecordIcon::Display, this);
    connect(CourseButton, &QToolButton::clicked, this, &TZered::CourseButtonClick);
    ExportCsvButton =
        RecordToolButton(QStringLiteral("ExportCsvButton"), QStringLiteral("Export CSV..."),
                         QStringLiteral("Export measurements as a table for research"), RecordIcon::Save, this);
    auto* csvMenu = new QMenu(ExportCsvButton);
    // Both menu entries go to ExportCsvClick; the flag chooses between the selected patient and
    // all patients.
    csvMenu->addAction(QStringLiteral("Selected Patient..."), this, [this] { ExportCsvClick(false); })
        ->setObjectName(QStringLiteral("ExportSelectedAction"));
    csvMenu->addAction(QStringLiteral("All Patients..."), this, [this] { ExportCsvClick(true); })
        ->setObjectName(QStringLiteral("ExportAllAction"));
    ExportCsvButton->setMenu(csvMenu);
    // InstantPopup makes a click open the menu at once, because the button has no action of its
    // own.
    ExportCsvButton->setPopupMode(QToolButton::InstantPopup);
    // After the loop the last toolbar action is Exit and the one before it is the spacer. This
    // index therefore holds only while nothing is added after Exit.
    QAction* spacerAction = toolbar->actions().at(toolbar->actions().size() - 2);
    toolbar->insertWidget(spacerAction, CourseButton);
    toolbar->insertWidget(spacerAction, ExportCsvButton);

    patients_ = new TPatientList(this);
    TotalRecords = new QLabel(this);
    TotalRecords->setObjectName(QStringLiteral("TotalRecords"));
    // The count label sits in the patient list's search row rather than in the status bar.
    patients_->SearchRow()->addWidget(TotalRecords);
    measurements_ = new TMeasurementList(this);

    // Detail grid: row 0 is "Left" and row 1 is "Right", with one column per meridian. It has no
    // editing, selection or focus, so the keyboard stays in the two lists.
    AdvStringGrid1 = new QTableWidget(2, MeridianCount, this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    AdvStringGrid1->setFocusPolicy(Qt::NoFocus);
    AdvStringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(24);
    // Fixed height of two 24-pixel rows plus 30 pixels for the header, so the grid never scrolls.
    AdvStringGrid1->setFixedHeight(2 * 24 + 30);
    AdvStringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AdvStringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AdvStringGrid1->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: #b8c4d4; }"));
    // Every cell gets its item now, so FillDetailGrid can call item(row, column)->setText without
    // a null check.
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < MeridianCount; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            AdvStringGrid1->setItem(r, c, item);
        }
    // Hidden at start; ToolButton8 toggles it, and FillDetailGrid does nothing while it is hidden.
    AdvStringGrid1->hide();

    MemoPanel = new QWidget(this);
    MemoPanel->setObjectName(QStringLiteral("MemoPanel"));
    MemoPanel->setFixedWidth(250);
    DBMemo1 = memoBox(QStringLiteral("DBMemo1"), MemoPanel);
    DBMemo2 = memoBox(QStringLiteral("DBMemo2"), MemoPanel);
    auto* memoLayout = new QVBoxLayout(MemoPanel);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    memoLayout->addWidget(caption(QStringLiteral("Patient memo"), MemoPanel));
    memoLayout->addWidget(DBMemo1, 1);
    memoLayout->addWidget(caption(QStringLiteral("Measurement memo"), MemoPanel));
    memoLayout->addWidget(DBMemo2, 1);

    StatusBar1 = RecordStatusBar(this);

    auto* lower = new QWidget(this);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->addWidget(measurements_, 1);
    lowerLayout->addWidget(AdvStringGrid1);
    auto* lists = new QSplitter(Qt::Vertical, this);
    lists->setChildrenCollapsible(false);
    lists->addWidget(patients_);
    lists->addWidget(lower);
    // The patient list gets three parts of the splitter height and the measurements with the
    // detail grid get two.
    lists->setStretchFactor(0, 3);
    lists->setStretchFactor(1, 2);

    auto* body = new QHBoxLayout;
    body->addWidget(lists, 1);
    body->addWidget(MemoPanel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);

    connect(patients_, &TPatientList::FocusEntered, this, &TZered::PatientsFocused);
    connect(measurements_, &TMeasurementList::FocusEntered, this, &TZered::MeasurementsFocused);
    connect(patients_, &TPatientList::SelectionChanged, this, &TZered::DBAdvGrid1SelectionChanged);
    connect(measurements_, &TMeasurementList::SelectionChanged, this, &TZered::DBAdvGrid2SelectionChanged);
    // Double-clicking a patient opens the patient editor; double-clicking a measurement recalls
    // it.
    connect(patients_, &TPatientList::RowDoubleClicked, this, &TZered::ToolButton3Click);
    connect(measurements_, &TMeasurementList::RowDoubleClicked, this, &TZered::DBAdvGrid2DblClick);
    resize(1180, 760);
}

// FormShow runs on the first show only. OpenManualEntry hides and shows this dialog again, and
// without opened_ that second show would clear the search and reposition the lists.
void TZered::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!opened_) {
        opened_ = true;
        FormShow();
    }
}

void TZered::FormShow()
{
    // The patient and measurement buttons start disabled; DBAdvGrid1Enter at the end enables the
    // ones the patient focus allows.
    for (QToolButton* b : {ToolButton1, ToolButton2, ToolButton3, ToolButton4, ToolButton5, ToolButton6, ToolButton7})
        b->setEnabled(false);
    SetMode(QStringLiteral("[Inquire mode]"));
    patients_->ClearSearchText();
    patients_->Open();
    // The header slots are 1-based; DisplayOrder[slot] picks the meridian whose code heads column
    // slot - 1.
    for (int slot = 1; slot <= MeridianCount; ++slot)
        AdvStringGrid1->setHorizontalHeaderItem(slot - 1, new QTableWidgetItem(MeridianTable(DisplayOrder[slot]).Code));
    AdvStringGrid1->setVerticalHeaderLabels({QStringLiteral("Left"), QStringLiteral("Right")});
    AdvStringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SetDetailWidths();
    // Moves to the first patient whose number starts with the current patient's trimmed number, or
    // to row 0 when none does.
    if (!patients_->PositionOnNumberPrefix(appState().CurrentPatient.Number.trimmed(), false))
        patients_->PositionOnRow(0, false);
    ReadMeasurements();
    DBAdvGrid1Enter();
}

void TZered::SetMode(const QString& mode) { StatusBar1->setText(mode); }

// ---------------------------------------------------------------------------
// Focus and selection

void TZered::DBAdvGrid1Enter()
{
    // Calls PatientsFocused directly, so the buttons are set even when no focus-in signal follows,
    // for example when the grid already has the focus.
    patients_->Grid()->setFocus();
    PatientsFocused();
}

void TZered::DBAdvGrid2Enter()
{
    measurements_->Grid()->setFocus();
    MeasurementsFocused();
}

// Patient focus: all measurement actions are off. Edit Pat. and Delete Pat. need at least one
// patient, and New Pat. is always on. The gradient marks the active list.
void TZered::PatientsFocused()
{
    focus_ = Focus::Patients;
    for (QToolButton* b : {ToolButton1, ToolButton6, ToolButton7, ToolButton5})
        b->setEnabled(false);
    const bool any = patients_->Count() > 0;
    ToolButton3->setEnabled(any);
    ToolButton4->setEnabled(any);
    ToolButton2->setEnabled(true);
    patients_->SetFocusGradient(true);
    measurements_->SetFocusGradient(false);
}

// Measurement focus: Recall, Edit Value and Delete Value need a measurement, while New Value needs
// only a patient. The patient buttons are off; Display, MEMO and Exit are left as they are.
void TZered::MeasurementsFocused()
{
    focus_ = Focus::Measurements;
    const bool any = measurements_->Count() > 0;
    for (QToolButton* b : {ToolButton1, ToolButton6, ToolButton7})
        b->setEnabled(any);
    ToolButton5->setEnabled(patients_->Count() > 0);
    for (QToolButton* b : {ToolButton3, ToolButton4, ToolButton2})
        b->setEnabled(false);
    measurements_->SetFocusGradient(true);
    patients_->SetFocusGradient(false);
}

void TZered::DBAdvGrid1SelectionChanged() { ReadMeasurements(); }

void TZered::DBAdvGrid2SelectionChanged()
{
    FillDetailGrid();
    ShowMemos();
}

void TZered::ReadMeasurements()
{
    measurements_->Read(patients_->CurrentPatient());
    ShowCounts();
    FillDetailGrid();
    ShowMemos();
}

void TZered::ShowCounts()
{
    CourseButton->setEnabled(patients_->Count() > 0);
    // The patient count is used as CountText returns it, while the measurement count is trimmed
    // inside the brackets.
    TotalRecords->setText(QStringLiteral("Total Records:") + CountText(patients_->Count()) + QStringLiteral("  -  [ ") +
                          CountText(measurements_->Count()).trimmed() + QStringLiteral(" ]"));
}

void TZered::FillDetailGrid()
{
    // Nothing is filled while the grid is hidden; ToolButton8 refills it when the grid is shown.
    if (AdvStringGrid1->isHidden())
        return;
    const std::optional<Measurement> m = measurements_->CurrentMeasurement();
    for (int p = 1; p <= PointCount; ++p) {
        // Maps display position p to a cell. Positions 1–6 go to row 0, columns 1–6; 7–12 to row
        // 1, columns 1–6; 13–18 to row 0, columns 7–12; 19–24 to row 1, columns 7–12. Example: p =
        // 15 gives column 9 in row 0, and p = 20 gives column 8 in row 1.
        const int column = p <= 6 ? p : p <= 12 ? p - 6 : p <= 18 ? p - 6 : p - 12;
        const int row = (p <= 6 || (p >= 13 && p <= 18)) ? 0 : 1;
        // The value comes from Raw at PositionToPoint(p). A zero value, or no current measurement,
        // leaves the cell empty; otherwise "%3.1f" prints one decimal, as in 42.0.
        const double value = m ? m->Raw[PositionToPoint(p)] : 0.0;
        AdvStringGrid1->item(row, column - 1)->setText(value != 0 ? QString::asprintf("%3.1f", value) : QString());
    }
}

void TZered::ShowMemos()
{
    const std::optional<Patient> p = patients_->CurrentPatient();
    // The patient memo goes through SplitMemo before its lines are joined; the measurement memo is
    // already a list of lines.
    DBMemo1->setPlainText(p ? SplitMemo(p->Memo).join(QLatin1Char('\n')) : QString());
    const std::optional<Measurement> m = measurements_->CurrentMeasurement();
    DBMemo2->setPlainText(m ? m->Memo.join(QLatin1Char('\n')) : QString());
}

// ---------------------------------------------------------------------------
// Recall

void TZered::ToolButton1Click()
{
    // The toolbar Recall clears RecallFromMain first, so RecallMeasurement asks no question. A
    // double-click keeps the flag and asks when it is set.
    appState().RecallFromMain = false;
    RecallMeasurement();
}

void TZered::DBAdvGrid2DblClick() { RecallMeasurement(); }

void TZered::RecallMeasurement()
{
    AppState& state = appState();
    const bool any = measurements_->Count() > 0;
    // With RecallFromMain set, answering yes clears the flag and the recall goes on; answering no
    // keeps the flag, and the check below returns.
    if (state.RecallFromMain && any &&
        ShowMessageBox(MessageKind::InformationQuestion,
                       QStringLiteral("Are you sure you want to recall this measurement data\uFF1F")))
        state.RecallFromMain = false;
    if (state.RecallFromMain || !any)
        return;
    const std::optional<Patient> patient = patients_->CurrentPatient();
    std::optional<Measurement> measurement = measurements_->CurrentMeasurement();
    if (!patient || !measurement)
        return;
    state.CurrentPatient = *patient;
    // Compensated values are rebuilt from Raw for points 1 to PointCount before the measurement
    // becomes the one in hand.
    for (int k = 1; k <= PointCount; ++k)
        measurement->Compensated[k] = Compensate(k, measurement->Raw[k]);
    state.CurrentMeasurement = *measurement; // its StoredMeasurementKey is the row's MKEY
    state.ResetAnalysisView();
    // The analysis view and the measured-point count are reset, then accept() closes the dialog
    // with Accepted.
    state.PointsMeasured = 0;
    accept();
}

// ---------------------------------------------------------------------------
// Patients

void TZered::ToolButton3Click()
{
    const qint64 key = patients_->CurrentKey();
    // A key of 0 means the list is on no patient.
    if (key == 0)
        return;
    appState().PatientEditorMode = EditorMode::EditFromRecall;
    SetMode(QStringLiteral("[Edit Mode]"));
    {
        // The editor is scoped so it is destroyed before the list is reread.
        TZeEdit editor(key, this);
        editor.exec();
    }
    SetMode(QStringLiteral("[Inquire mode]"));
    DBAdvGrid1Enter();
    // The edited row is followed, under its new number when it changed.
    patients_->Reread();
    patients_->PositionOnKey(key, false);
    ReadMeasurements();
}

void TZered::ToolButton2Click()
{
    AppState& state = appState();
    state.PatientEditorMode = EditorMode::NewFromRecall;
    SetMode(QStringLiteral("[Append Mode]"));
    // If no patient is created, the list returns to the row it was on before, without a reread.
    const qint64 remembered = patients_->CurrentKey();
    qint64 created = 0;
    {
        TZeEdit editor(0, this);
        editor.exec();
        created = editor.SavedKey();
    }
    SetMode(QStringLiteral("[Inquire mode]"));
    // Both the global flag and a non-zero saved key are needed before the list is reread and moved
    // to the new patient.
    if (state.NewPatientCreated && created != 0) {
        patients_->Reread();
        patients_->PositionOnKey(created, false);
        ReadMeasurements();
    } else if (remembered != 0) {
        patients_->PositionOnKey(remembered, false);
    }
    DBAdvGrid1Enter();
}

void TZered::ToolButton4Click()
{
    PlaySound(Sound::Attention);
    // Deleting acts only while the patient list has the focus and holds rows; otherwise only the
    // counts are refreshed.
    if (focus_ == Focus::Patients && patients_->Count() > 0) {
        DBAdvGrid1Enter();
        const int row = patients_->CurrentRow();
        const std::optional<Patient> patient = patients_->CurrentPatient();
        if (row >= 0 && patient) {
            SetMode(QStringLiteral("[Delete Mode]"));
            if (ShowMessageBox(MessageKind::CautionQuestion,
                               QStringLiteral("Are you sure you want to delete this patient record, including all "
                                              "the measurements? [ ") +
                                   patient->Name.trimmed() + QStringLiteral(" ]"))) {
                const qint64 key = patients_->CurrentKey();
                // The list then stands on the patient that followed, or on the
                // new last one.
                const qint64 next = patients_->Model().KeyAt(row + 1 < patients_->Count() ? row + 1 : row - 1);
                const DbResult result = DeletePatientWithMeasurements(key, patient->Number);
                ShowDatabaseError(result);
                patients_->Reread();
                // On failure the list goes back to the patient that could not be deleted.
                patients_->PositionOnKey(result.Ok ? next : key, false);
                ReadMeasurements();
            }
            SetMode(QStringLiteral("[Inquire mode]"));
            PatientsFocused(); // the buttons follow what is left
        }
    }
    ShowCounts();
}

// ---------------------------------------------------------------------------
// Measurements

void TZered::ToolButton5Click() { OpenManualEntry(ManualMode::NewStored); }
void TZered::ToolButton6Click() { OpenManualEntry(ManualMode::EditStored); }

void TZered::OpenManualEntry(ManualMode mode)
{
    AppState& state = appState();
    // The mode is stored in the app state before the patient check, so it changes even when no
    // editor opens.
    state.ManualEntryMode = mode;
    const qint64 patientKey = patients_->CurrentKey();
    const std::optional<Patient> patient = patients_->CurrentPatient();
    if (!patient)
        return;
    ManualEntryTarget target;
    target.PatientNumber = patient->Number.trimmed();
    target.PatientKey = patientKey;
    // Only EditStored names a stored measurement; a new measurement gets key 0.
    target.MeasurementKey = mode == ManualMode::EditStored ? measurements_->CurrentKey() : 0;
    // This dialog is hidden while the manual entry runs and shown again afterwards; opened_ stops
    // that show from running FormShow again.
    hide();
    {
        TZeManu manual(target, this);
        RunModal(manual);
    }
    show();
    patients_->PositionOnKey(patientKey, false);
    measurements_->Read(patients_->CurrentPatient());
    // After the editor closes, the patient's latest-measurement data is updated and the patient
    // rows are refreshed, but only when the patient still has measurements.
    if (measurements_->Count() > 0) {
        ShowDatabaseError(UpdateLatestMeasurement(patientKey));
        patients_->Model().RefreshRows();
    }
    ShowCounts();
    FillDetailGrid();
    ShowMemos();
    DBAdvGrid2Enter();
}

void TZered::ToolButton7Click()
{
    PlaySound(Sound::Attention);
    const std::optional<Patient> patient = patients_->CurrentPatient();
    if (!patient) {
        ShowCounts();
        return;
    }
    // deleted stays 0 unless a measurement was found and the deletion was confirmed.
    qint64 deleted = 0;
    if (focus_ == Focus::Measurements && measurements_->Count() > 0) {
        DBAdvGrid2Enter();
        const std::optional<Measurement> m = measurements_->CurrentMeasurement();
        SetMode(QStringLiteral("[Delete Mode]"));
        const QString when = m && DateEntered(m->DateTime) ? DateTimeText(m->DateTime) : QString();
        if (m && ShowMessageBox(MessageKind::CautionQuestion,
                                QStringLiteral("Are you sure you want to delete this measurement data? [ ") + when +
                                    QStringLiteral(" ]")))
            deleted = m->StoredMeasurementKey;
        SetMode(QStringLiteral("[Inquire mode]"));
    }
    // PreMea follows the measurements that remain, whatever the answer.
    ShowDatabaseError(DeleteMeasurement(deleted, patients_->CurrentKey()));
    // The measurement list is reread only when a measurement was actually deleted.
    if (deleted != 0)
        measurements_->Reread();
    if (focus_ == Focus::Measurements)
        MeasurementsFocused(); // the buttons follow what is left
    patients_->Model().RefreshRows();
    FillDetailGrid();
    ShowMemos();
    ShowCounts();
}

// ---------------------------------------------------------------------------
// View

void TZered::ToolButton8Click()
{
    // Toggles the detail grid and refills it, since FillDetailGrid skips the grid while it is
    // hidden.
    AdvStringGrid1->setVisible(AdvStringGrid1->isHidden());
    FillDetailGrid();
}

void TZered::ToolButton9Click()
{
    // Toggling the memo panel changes the room left, so the detail columns are resized to match.
    MemoPanel->setVisible(MemoPanel->isHidden());
    SetDetailWidths();
}

void TZered::SetDetailWidths()
{
    const int width = MemoPanel->isHidden() ? DetailWidthWithoutMemo : DetailWidthWithMemo;
    for (int c = 0; c < MeridianCount; ++c)
        AdvStringGrid1->horizontalHeader()->resizeSection(c, width);
}

void TZered::ToolButton10Click() { reject(); }

void TZered::CourseButtonClick()
{
    const std::optional<Patient> patient = patients_->CurrentPatient();
    if (!patient)
        return;
    // The course window is given the selected patient's number, not its key.
    TZeCourse course(patient->Number, this);
    RunModal(course);
}

void TZered::ExportCsvClick(bool allPatients)
{
    const std::optional<Patient> patient = patients_->CurrentPatient();
    if (!allPatients && !patient)
        return;
    // An empty patient number asks for the table of all patients.
    ExportResearchTable(this, allPatients ? QString() : patient->Number);
}

} // namespace qern
