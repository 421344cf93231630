/*
 * A modal dialog that stores the measurement in hand in a patient's record. The user either picks
 * a row in the patient list or creates a new patient with the editor. The chosen patient's
 * identity is kept in the shared appState().SaveSelection, and the matching list key in
 * selectionKey_; the bottom panel shows that selection. Each list event that finds a row runs
 * TakeSelectionFromList and then ShowSelection, so the selection, the key and the panel change
 * together. SaveAndClose writes the measurement under selectionKey_. Exit instead sets
 * SaveSelection.Number to a single space before closing.
 */
#include "Zesvdt.h"

#include "ListLook.h"
#include "PatientList.h"
#include "DatabaseError.h"
#include "records/MeasurementStore.h"
#include "records/PatientListLogic.h"
#include "records/PatientStore.h"
#include "ZeEdit.h"

#include "instrument/Protocol.h"
#include "shell/AppState.h"
#include "shell/DayCount.h"
#include "shell/Messages.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qern {

namespace {

// Asked after a double-click and after a new patient is saved; a yes answer leads straight to
// SaveAndClose.
const QString SaveQuestion = QStringLiteral("Do you want to save the measurement data to this patient?");

// The label is parented to `parent`, so Qt deletes it with the dialog. The minimum width keeps a
// column from collapsing while its value is blank.
QLabel* selectionField(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumWidth(140);
    label->setStyleSheet(QStringLiteral("QLabel { color: #12325a; font-weight: bold; }"));
    return label;
}

// Only the identity and contact fields are copied; any other member of `to` keeps its value.
void copyPatientFields(Patient& to, const Patient& from)
{
    to.Number = from.Number;
    to.Name = from.Name;
    to.Male = from.Male;
    to.BirthDate = from.BirthDate;
    to.Address = from.Address;
    to.Telephone = from.Telephone;
    to.Mobile = from.Mobile;
    to.Fax = from.Fax;
    to.EMail = from.EMail;
}

} // namespace

TZesvdt::TZesvdt(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Zesvdt"));
    setWindowTitle(QStringLiteral("Save Meridian Energy Values"));
    setModal(true);

    ToolButton1 = RecordToolButton(QStringLiteral("ToolButton1"), QStringLiteral("New patient"),
                                   QStringLiteral("Add new patient record"), RecordIcon::NewPatient, this);
    ToolButton2 = RecordToolButton(QStringLiteral("ToolButton2"), QStringLiteral("Save Value"),
                                   QStringLiteral("Save measurement data and exit"), RecordIcon::Save, this);
    ToolButton3 = RecordToolButton(QStringLiteral("ToolButton3"), QStringLiteral("Exit"),
                                   QStringLiteral("Abort and exit"), RecordIcon::Exit, this);
    QToolBar* toolbar = RecordToolBar(this, {ToolButton1, ToolButton2, ToolButton3});
    connect(ToolButton1, &QToolButton::clicked, this, &TZesvdt::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TZesvdt::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TZesvdt::ToolButton3Click);

    list_ = new TPatientList(this);
    TotalRecords = new QLabel(this);
    TotalRecords->setObjectName(QStringLiteral("TotalRecords"));
    list_->SearchRow()->addWidget(TotalRecords);
    connect(list_, &TPatientList::SelectionChanged, this, &TZesvdt::DBAdvGrid1SelectionChanged);
    connect(list_, &TPatientList::RowDoubleClicked, this, &TZesvdt::DBAdvGrid1DblClick);
    connect(list_, &TPatientList::Searched, this, &TZesvdt::Searched);
    connect(list_, &TPatientList::FocusEntered, this, [this] { list_->SetFocusGradient(true); });
    // A telephone number is no use cut short: whenever the list is filled,
    // its column grows to the longest one.
    QTableView* grid = list_->Grid();
    // The width at construction is a floor. If contents need 140 px and the starting width is 90,
    // the column becomes 140; if contents need only 60, it stays at 90.
    const int telWidth = grid->columnWidth(PatientTel);
    const auto fitTelephones = [grid, telWidth] {
        grid->resizeColumnToContents(PatientTel);
        grid->setColumnWidth(PatientTel, std::max(telWidth, grid->columnWidth(PatientTel)));
    };
    // These three signals cover a full reload, a re-sort and rows appended to the model.
    connect(grid->model(), &QAbstractItemModel::modelReset, this, fitTelephones);
    connect(grid->model(), &QAbstractItemModel::layoutChanged, this, fitTelephones);
    connect(grid->model(), &QAbstractItemModel::rowsInserted, this, fitTelephones);

    SelectionNumber = selectionField(QStringLiteral("SelectionNumber"), this);
    SelectionName = selectionField(QStringLiteral("SelectionName"), this);
    SelectionSex = selectionField(QStringLiteral("SelectionSex"), this);
    SelectionBirth = selectionField(QStringLiteral("SelectionBirth"), this);
    auto* panel = new QGroupBox(QStringLiteral("Save in the record of the following patient"), this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QGridLayout(panel);
    panelLayout->addWidget(new QLabel(QStringLiteral("Number:"), panel), 0, 0);
    panelLayout->addWidget(SelectionNumber, 0, 1);
    panelLayout->addWidget(new QLabel(QStringLiteral("Name:"), panel), 0, 2);
    panelLayout->addWidget(SelectionName, 0, 3);
    panelLayout->addWidget(new QLabel(QStringLiteral("Sex:"), panel), 1, 0);
    panelLayout->addWidget(SelectionSex, 1, 1);
    panelLayout->addWidget(new QLabel(QStringLiteral("B.O.D:"), panel), 1, 2);
    panelLayout->addWidget(SelectionBirth, 1, 3);
    panelLayout->setColumnStretch(3, 1);

    StatusBar1 = RecordStatusBar(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(list_, 1);
    layout->addWidget(panel);
    layout->addWidget(StatusBar1);
    resize(1000, 620);
}

void TZesvdt::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only, so hiding and showing the dialog again keeps the
    // selection already made.
    if (!opened_) {
        opened_ = true;
        FormShow();
    }
}

void TZesvdt::FormShow()
{
    AppState& state = appState();
    // SaveSelection lives in the shared application state; both branches below overwrite it.
    Patient& selection = appState().SaveSelection;
    list_->ClearSearchText();
    ToolButton2->setEnabled(!state.CurrentPatient.Number.trimmed().isEmpty());
    list_->Open();
    StatusBar1->setText(QStringLiteral("Please select patient, or create a new record, to save measurement data."));
    ShowCount();
    const QString number = state.CurrentPatient.Number.trimmed();
    // The current patient is preselected only when it has a number and the list can move onto that
    // number.
    if (!number.isEmpty() && list_->PositionOnNumber(number, false)) {
        list_->Grid()->setFocus();
        list_->SetFocusGradient(true);
        ToolButton2->setEnabled(true);
        // Here the whole Patient is copied, not only the fields copyPatientFields handles.
        selection = state.CurrentPatient;
        selectionKey_ = list_->CurrentKey();
    } else {
        // Nothing is chosen for the user: the first click on any row chooses.
        list_->ClearPosition();
        list_->SearchBox()->setFocus();
        ToolButton2->setEnabled(false);
        // The sex is carried over, so the panel still reads "Male" or "Female" while every other
        // field is blank.
        const bool male = state.CurrentPatient.Male;
        selection = Patient{};
        selection.Male = male;
        // A key of 0 pairs with the empty Number; SaveAndClose refuses to save in that state.
        selectionKey_ = 0;
    }
    ShowSelection();
}

void TZesvdt::ShowCount() { TotalRecords->setText(QStringLiteral("Total Records:") + CountText(list_->Count())); }

void TZesvdt::ShowSelection()
{
    const Patient& selection = appState().SaveSelection;
    SelectionNumber->setText(selection.Number);
    SelectionName->setText(selection.Name);
    // An unset birth date shows blank rather than as a formatted date.
    SelectionBirth->setText(DateEntered(selection.BirthDate) ? ShortDate(selection.BirthDate) : QString());
    SelectionSex->setText(selection.Male ? QStringLiteral("Male") : QStringLiteral("Female"));
}

void TZesvdt::TakeSelectionFromList()
{
    // With no current row the previous selection and key stay as they were.
    const std::optional<Patient> row = list_->CurrentPatient();
    if (!row)
        return;
    copyPatientFields(appState().SaveSelection, *row);
    selectionKey_ = list_->CurrentKey();
}

void TZesvdt::DBAdvGrid1SelectionChanged()
{
    // A change that leaves no current row (for example after ClearPosition) keeps the panel and
    // the Save button as they are.
    if (list_->CurrentRow() < 0)
        return;
    ToolButton2->setEnabled(true);
    TakeSelectionFromList();
    ShowSelection();
}

void TZesvdt::Searched()
{
    // When a search leaves the list on a row, that row becomes the selection at once.
    TakeSelectionFromList();
    ShowSelection();
}

void TZesvdt::DBAdvGrid1DblClick(int row)
{
    // The measurement goes to the patient that was double-clicked.
    if (row != list_->CurrentRow())
        list_->PositionOnRow(row);
    TakeSelectionFromList();
    ShowSelection();
    // The question is asked only if the list really ended up on a row.
    if (list_->CurrentRow() < 0)
        return;
    if (ShowMessageBox(MessageKind::InformationQuestion, SaveQuestion))
        SaveAndClose();
}

void TZesvdt::ToolButton2Click() { SaveAndClose(); }

void TZesvdt::SaveAndClose()
{
    AppState& state = appState();
    const Patient& selection = appState().SaveSelection;
    // A blank or whitespace-only number never saves; this includes the single space that reject
    // writes.
    if (selection.Number.trimmed().isEmpty())
        return;
    // This copy happens before the save, so CurrentPatient holds the chosen patient even when the
    // save then fails.
    copyPatientFields(state.CurrentPatient, selection);
    const SavedMeasurement saved =
        SaveMeasurement(selectionKey_, state.CurrentPatient.Number, state.CurrentMeasurement);
    if (!saved.Result.Ok) {
        ShowDatabaseError(saved.Result);
        return;
    }
    // The stored key is recorded only after a successful save.
    state.CurrentMeasurement.StoredMeasurementKey = saved.Key;
    accept();
}

void TZesvdt::ToolButton3Click() { reject(); }

void TZesvdt::reject()
{
    // Trimmed, the single space is empty, so it reads as "nothing chosen" to the check in
    // SaveAndClose.
    appState().SaveSelection.Number = QStringLiteral(" ");
    QDialog::reject();
}

void TZesvdt::ToolButton1Click()
{
    AppState& state = appState();
    // The mode must be set before the editor is built and run.
    state.PatientEditorMode = EditorMode::NewFromSave;
    // The current row is remembered so the list can return to it if no patient is created.
    const qint64 remembered = list_->CurrentKey();
    qint64 created = 0;
    {
        TZeEdit editor(0, this);
        editor.exec();
        created = editor.SavedKey();
    }
    // The flag and a non-zero saved key must both be present before the new patient counts as
    // created.
    if (state.NewPatientCreated && created != 0) {
        ToolButton2->setEnabled(true);
        if (const std::optional<Patient> p = PatientByKey(created))
            copyPatientFields(appState().SaveSelection, *p);
        selectionKey_ = created;
        ShowSelection();
        PlaySound(Sound::Attention);
        // The list is reread first so the new row exists before it is positioned on and counted.
        list_->Reread();
        list_->PositionOnKey(created, false);
        ShowCount();
        list_->Grid()->setFocus();
        if (ShowMessageBox(MessageKind::InformationQuestion, SaveQuestion))
            SaveAndClose();
        return;
    }
    // Otherwise the Save button and focus depend on whether a selection with a number was already
    // there.
    if (remembered != 0)
        list_->PositionOnKey(remembered, false);
    if (!appState().SaveSelection.Number.trimmed().isEmpty()) {
        ToolButton2->setEnabled(true);
        list_->Grid()->setFocus();
    } else {
        ToolButton2->setEnabled(false);
        list_->SearchBox()->setFocus();
    }
}

} // namespace qern
