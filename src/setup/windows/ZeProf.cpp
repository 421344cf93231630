/*
 * A modal manager for protocols and their condition records. An upper grid lists the protocols and
 * a lower grid lists the conditions of the selected protocol, while side panels show that
 * protocol's description, picture and function keys next to the selected condition's fields. Two
 * modes are held in inquire_. In inquire mode the grids are live, and a change of selection runs
 * from ProtocolChanged through ShowProtocol and ReadConditions to ShowCondition. In edit mode,
 * entered through StartEditing, the grids are disabled and only "OK", which saves the condition
 * and the protocol together, or "Abort" ends it. lastGrid_ records which grid the user last
 * entered and drives both the highlighting and, through ButtonsFor, the nine toolbar buttons.
 * Protocols themselves are added and revised in the separate TZeProM dialog, after which the
 * protocol list is read again.
 */
#include "ZeProf.h"

#include "ConditionPanels.h"
#include "ProtocolPicture.h"
#include "SetupParts.h"
#include "ZeProM.h"

#include "instrument/Protocol.h"
#include "records/windows/DatabaseError.h"
#include "records/windows/ListLook.h"
#include "shell/LaunchExternal.h"
#include "shell/Messages.h"
#include "shell/windows/Modal.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qern {

using namespace setup_parts;

namespace {

// The grid the user is in: title row and index column in light orange.
void MarkGrid(QTableWidget* grid, bool focused)
{
    // The header is coloured through a style sheet but the index cells are coloured one by one, so
    // the call must follow every refill of the grid for new rows to take the colour; ReadProtocols
    // and ReadConditions do this.
    const QString background = focused ? QStringLiteral("rgb(255, 176, 128)") : QStringLiteral("palette(button)");
    grid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: %1; border: none; border-right: 1px solid #a0a0a0;"
                       " border-bottom: 1px solid #a0a0a0; padding: 3px 4px; }")
            .arg(background));
    // The focus flag is also kept as a dynamic property on the grid itself.
    grid->setProperty("qernFocused", focused);
    // The index column is the grid's own indicator.
    for (int row = 0; row < grid->rowCount(); ++row)
        if (QTableWidgetItem* index = grid->item(row, 0))
            index->setBackground(focused ? QColor(255, 176, 128) : grid->palette().button().color());
}

QTableWidget* RecordGrid(const QString& name, const QStringList& titles, QWidget* parent)
{
    auto* grid = new QTableWidget(0, int(titles.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(titles);
    SetUpRecordGrid(grid);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

void SetRow(QTableWidget* grid, int row, const QStringList& texts)
{
    for (int column = 0; column < texts.size(); ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        // Cells can be selected but not edited; the grids only serve to pick a row.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        if (column == 0)
            item->setTextAlignment(Qt::AlignCenter);
        grid->setItem(row, column, item);
    }
}

// The row that takes a deleted row's place: the next one, or the one before
// when the last goes.
template <typename Rows>
qint64 NeighbourKey(const Rows& rows, int row)
{
    // The rows passed in still include the deleted row, because the argument is evaluated before
    // the reread replaces the list. With 5 rows, deleting row 1 returns rows[2].Key and deleting
    // row 4 returns rows[3].Key; deleting the only row returns 0, which selects the first row.
    if (row + 1 < rows.size())
        return rows[row + 1].Key;
    return row > 0 ? rows[row - 1].Key : 0;
}

QLabel* ValueLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(120);
    label->setStyleSheet(QStringLiteral("QLabel { background: white; padding: 2px 4px; }"));
    return label;
}

} // namespace

TZeProf::TZeProf(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZeProf"));
    setWindowTitle(QStringLiteral("Customized Therapy"));
    setModal(true);

    // Each entry ties a button pointer to its caption, hint, icon and slot, so one loop creates
    // the buttons as ToolButton1 to ToolButton9 in order and connects them.
    struct Tool {
        QToolButton** button;
        const char* caption;
        const char* hint;
        RecordIcon icon;
        void (TZeProf::*click)();
    };
    const Tool tools[] = {
        {&ToolButton1, "Add PTC", "Add new protocol", RecordIcon::NewProtocol, &TZeProf::ToolButton1Click},
        {&ToolButton2, "Edit PTC", "Edit selected protocol", RecordIcon::EditProtocol, &TZeProf::ToolButton2Click},
        {&ToolButton3, "Delete PTC", "Delete selected protocol", RecordIcon::DeleteProtocol,
         &TZeProf::ToolButton3Click},
        {&ToolButton4, "Add CND", "Add new condition", RecordIcon::NewCondition, &TZeProf::ToolButton4Click},
        {&ToolButton5, "Edit CND", "Edit selected condition", RecordIcon::EditCondition, &TZeProf::ToolButton5Click},
        {&ToolButton6, "Delete CND", "Delete selected condition", RecordIcon::DeleteCondition,
         &TZeProf::ToolButton6Click},
        {&ToolButton7, "OK", "Confirm addition/change", RecordIcon::Confirm, &TZeProf::ToolButton7Click},
        {&ToolButton8, "Abort", "Abort action", RecordIcon::Abort, &TZeProf::ToolButton8Click},
        {&ToolButton9, "Exit", "Exit this menu", RecordIcon::Exit, &TZeProf::ToolButton9Click},
    };
    QToolBar* toolbar = RecordToolBar(this, {});
    int number = 1;
    for (const Tool& t : tools) {
        *t.button = RecordToolButton(QStringLiteral("ToolButton%1").arg(number++), QLatin1String(t.caption),
                                     QLatin1String(t.hint), t.icon, this);
        toolbar->addWidget(*t.button);
        connect(*t.button, &QToolButton::clicked, this, t.click);
        // Separators after buttons 3, 6 and 8 split the toolbar into protocol, condition,
        // confirm/abort and exit groups.
        if (t.button == &ToolButton3 || t.button == &ToolButton6 || t.button == &ToolButton8)
            toolbar->addSeparator();
    }

    ProtocolGrid =
        RecordGrid(QStringLiteral("ProtocolGrid"),
                   {QStringLiteral("Index"), QStringLiteral("Protocol No."), QStringLiteral("Protocol Name")}, this);
    ProtocolGrid->setColumnWidth(0, 52);
    ProtocolGrid->setColumnWidth(1, 110);
    ConditionGrid = RecordGrid(QStringLiteral("ConditionGrid"),
                               {QStringLiteral("Index"), QStringLiteral("MUST"), QStringLiteral("Condition Name"),
                                QStringLiteral("Description")},
                               this);
    ConditionGrid->setColumnWidth(0, 52);
    ConditionGrid->setColumnWidth(1, 48);
    ConditionGrid->setColumnWidth(2, 150);
    // The filter catches FocusIn on either grid so that lastGrid_ follows the user.
    for (QTableWidget* grid : {ProtocolGrid, ConditionGrid})
        grid->installEventFilter(this);
    connect(ProtocolGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        // Only a change of row reloads the protocol; moving between columns of the same row does
        // nothing.
        if (row != previous)
            ProtocolChanged();
    });
    connect(ConditionGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        // In edit mode a row change does not overwrite the fields being edited.
        if (row != previous && inquire_)
            ShowCondition();
    });

    Counter = new QLabel(this);
    Counter->setObjectName(QStringLiteral("Counter"));
    Counter->setStyleSheet(QStringLiteral("QLabel { font-family: monospace; }"));
    auto* total = new QHBoxLayout;
    total->addWidget(Caption(QStringLiteral("Total Records:"), this));
    total->addWidget(Counter);
    total->addStretch();

    auto* grids = new QVBoxLayout;
    grids->addWidget(ProtocolGrid, 3);
    grids->addWidget(ConditionGrid, 2);
    grids->addLayout(total);
    auto* gridsBox = new QWidget(this);
    gridsBox->setFixedWidth(420);
    grids->setContentsMargins(0, 0, 0, 0);
    gridsBox->setLayout(grids);

    // The protocol's number and name, and the condition record's own texts.
    auto* data = new QGroupBox(QStringLiteral(" Protocol Data "), this);
    data->setObjectName(QStringLiteral("ProtocolData"));
    ProtocolNumber = ValueLabel(QStringLiteral("ProtocolNumber"), data);
    ProtocolName = ValueLabel(QStringLiteral("ProtocolName"), data);
    ConditionName = LengthEdit(QStringLiteral("ConditionName"), ConditionNameLength, data);
    ConditionNote = LengthEdit(QStringLiteral("ConditionNote"), ConditionNoteLength, data);
    MustCheck = new QCheckBox(QStringLiteral("MUST"), data);
    MustCheck->setObjectName(QStringLiteral("MustCheck"));
    auto* dataGrid = new QGridLayout(data);
    dataGrid->addWidget(new QLabel(QStringLiteral("PTC No:"), data), 0, 0);
    dataGrid->addWidget(ProtocolNumber, 0, 1);
    dataGrid->addWidget(new QLabel(QStringLiteral("PTC Name:"), data), 0, 2);
    dataGrid->addWidget(ProtocolName, 0, 3, 1, 2);
    dataGrid->addWidget(new QLabel(QStringLiteral("Condition Name:"), data), 1, 0);
    dataGrid->addWidget(ConditionName, 1, 1, 1, 3);
    dataGrid->addWidget(MustCheck, 1, 4);
    dataGrid->addWidget(new QLabel(QStringLiteral("Description:"), data), 2, 0);
    dataGrid->addWidget(ConditionNote, 2, 1, 1, 4);
    dataGrid->setColumnStretch(3, 1);

    Panels = new TConditionPanels(this);
    auto* conditionSide = new QVBoxLayout;
    conditionSide->addWidget(data);
    conditionSide->addWidget(Panels, 1);

    // The protocol's description, picture and function keys.
    TherapyMemo = new QPlainTextEdit(this);
    TherapyMemo->setObjectName(QStringLiteral("TherapyMemo"));
    TherapyMemo->setTabChangesFocus(true);
    Picture = new TProtocolPicture(QStringLiteral("PictureFrame"), this);
    Picture->setMinimumSize(280, 220);
    PictureEdit = SmallButton(QStringLiteral("PictureEdit"), QStringLiteral("Edit"), this);
    PictureEdit->setToolTip(QStringLiteral("Load a picture file"));
    PictureClear = SmallButton(QStringLiteral("PictureClear"), QStringLiteral("X"), this);
    PictureClear->setToolTip(QStringLiteral("Clear The Picture"));
    PictureClear->setFixedWidth(32);
    ScaledCheck = new QCheckBox(QStringLiteral("1 : 1"), this);
    ScaledCheck->setObjectName(QStringLiteral("ScaledCheck"));
    ScaledCheck->setToolTip(QStringLiteral("Scaled  1 : 1"));
    connect(PictureEdit, &QPushButton::clicked, Picture, &TProtocolPicture::ChooseFile);
    connect(PictureClear, &QPushButton::clicked, this, [this] { Picture->SetPicture({}); });
    connect(ScaledCheck, &QCheckBox::toggled, Picture, &TProtocolPicture::SetNaturalSize);
    auto* pictureHead = new QHBoxLayout;
    pictureHead->addWidget(Caption(QStringLiteral("Picture"), this));
    pictureHead->addStretch();
    pictureHead->addWidget(PictureEdit);
    pictureHead->addWidget(PictureClear);
    pictureHead->addWidget(ScaledCheck);

    auto* keys = new QHBoxLayout;
    keys->addWidget(Caption(QStringLiteral("Function Key:"), this));
    for (int k = 1; k <= 4; ++k) {
        QPushButton* key = SmallButton(QStringLiteral("FunctionKey%1").arg(k), QStringLiteral("F%1").arg(k), this);
        key->setFixedWidth(52);
        connect(key, &QPushButton::clicked, this, [this, k] { FunctionKeyClick(k); });
        FunctionKey[k - 1] = key;
        keys->addWidget(key);
    }
    keys->addStretch();

    auto* protocolSide = new QVBoxLayout;
    protocolSide->addWidget(Caption(QStringLiteral("Therapy Description"), this));
    protocolSide->addWidget(TherapyMemo, 1);
    protocolSide->addLayout(pictureHead);
    protocolSide->addWidget(Picture, 1);
    protocolSide->addLayout(keys);
    auto* protocolBox = new QWidget(this);
    protocolBox->setFixedWidth(320);
    protocolSide->setContentsMargins(0, 0, 0, 0);
    protocolBox->setLayout(protocolSide);

    auto* body = new QHBoxLayout;
    body->addWidget(gridsBox);
    body->addLayout(conditionSide, 1);
    body->addWidget(protocolBox);

    StatusBar1 = RecordStatusBar(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);
    resize(1380, 760);
}

void TZeProf::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shown again after the protocol editor: the grids are read anew there.
    if (shown_)
        return;
    // The first showing loads everything through FormShow; later showings after the protocol
    // editor skip it.
    shown_ = true;
    FormShow();
}

void TZeProf::FormShow()
{
    inquire_ = true;
    // lastGrid_ is set before ReadProtocols so that its MarkGrid call highlights the protocol
    // grid.
    lastGrid_ = ManagerGrid::Protocols;
    // With key 0 no row normally matches, so the first protocol is selected.
    ReadProtocols(0);
    BackToInquire(InquireModeText);
    EnterGrid(ManagerGrid::Protocols);
    ProtocolGrid->setFocus();
}

bool TZeProf::eventFilter(QObject* watched, QEvent* event)
{
    // The filter returns the base result, so focus itself proceeds normally after the grid switch.
    if (event->type() == QEvent::FocusIn) {
        if (watched == ProtocolGrid)
            EnterGrid(ManagerGrid::Protocols);
        else if (watched == ConditionGrid)
            EnterGrid(ManagerGrid::Conditions);
    }
    return QDialog::eventFilter(watched, event);
}

void TZeProf::reject()
{
    // A condition record being edited ends with "OK" or "Abort", not by closing.
    if (!inquire_)
        return;
    // Escape and the "Exit" button both reach this point, so the early return above keeps the
    // dialog open during editing.
    QDialog::reject();
}

qint64 TZeProf::CurrentProtocolKey() const
{
    const int row = ProtocolGrid->currentRow();
    // A missing or out-of-range row yields 0, which callers treat as no protocol.
    return row >= 0 && row < protocols_.size() ? protocols_[row].Key : 0;
}

const UserConditionRow* TZeProf::CurrentCondition() const
{
    const int row = ConditionGrid->currentRow();
    // The pointer points into conditions_ and becomes stale once ReadConditions replaces the list,
    // so callers use it before any reread.
    return row >= 0 && row < conditions_.size() ? &conditions_[row] : nullptr;
}

void TZeProf::ReadProtocols(qint64 key)
{
    // An error is reported, but the returned list, possibly empty, still replaces protocols_.
    const UserProtocolList list = ListUserProtocols();
    if (!list.Error.isEmpty())
        ShowMessageBox(MessageKind::Important, list.Error);
    protocols_ = list.Protocols;
    int current = 0;
    {
        // Signals are blocked so that setRowCount and setCurrentCell do not trigger
        // ProtocolChanged while the grid is being filled; it is called once explicitly at the end.
        const QSignalBlocker block(ProtocolGrid);
        ProtocolGrid->setRowCount(int(protocols_.size()));
        for (int row = 0; row < protocols_.size(); ++row) {
            const UserProtocolRow& p = protocols_[row];
            SetRow(ProtocolGrid, row, {QString::number(row + 1), p.Number, p.Name});
            // If no row has the key, current stays 0 and the first row is selected.
            if (p.Key == key)
                current = row;
        }
        // An empty list leaves no current row, so CurrentProtocolKey returns 0 and ProtocolChanged
        // blanks the protocol side.
        if (!protocols_.isEmpty())
            ProtocolGrid->setCurrentCell(current, 1);
    }
    MarkGrid(ProtocolGrid, lastGrid_ == ManagerGrid::Protocols);
    ProtocolChanged();
}

void TZeProf::ReadConditions(qint64 key)
{
    // Clearing first means the grid ends up empty when no protocol is loaded.
    conditions_.clear();
    if (protocol_) {
        // Conditions are looked up by the protocol's number rather than by its key.
        const UserConditionList list = ListConditions(protocol_->Number);
        if (!list.Error.isEmpty())
            ShowMessageBox(MessageKind::Important, list.Error);
        conditions_ = list.Conditions;
    }
    int current = 0;
    {
        const QSignalBlocker block(ConditionGrid);
        ConditionGrid->setRowCount(int(conditions_.size()));
        for (int row = 0; row < conditions_.size(); ++row) {
            const ConditionRecord& c = conditions_[row].Record;
            SetRow(ConditionGrid, row,
                   {QString::number(row + 1), c.ProFlg ? QStringLiteral("X") : QString(), c.ProSubN, c.ProNote});
            // SetRow centres only column 0, so the MUST mark is centred here.
            ConditionGrid->item(row, 1)->setTextAlignment(Qt::AlignCenter);
            if (conditions_[row].Key == key)
                current = row;
        }
        if (!conditions_.isEmpty())
            ConditionGrid->setCurrentCell(current, 2);
    }
    MarkGrid(ConditionGrid, lastGrid_ == ManagerGrid::Conditions);
    // After a refill, the selected condition is shown and the total is recounted.
    ShowCondition();
    UpdateCounter();
}

void TZeProf::ProtocolChanged()
{
    // Resetting first means a failed or empty lookup leaves no protocol, and the actions that
    // check protocol_ then do nothing.
    protocol_.reset();
    if (const qint64 key = CurrentProtocolKey()) {
        const UserProtocolLookup lookup = ReadUserProtocol(key);
        if (!lookup.Error.isEmpty())
            ShowMessageBox(MessageKind::Important, lookup.Error);
        protocol_ = lookup.Found;
    }
    ShowProtocol();
    // The conditions are reread with key 0, so the first condition of the new protocol is
    // selected.
    ReadConditions(0);
    UpdateButtons();
}

void TZeProf::ShowProtocol()
{
    // With no protocol loaded, a default UserProtocol blanks every field.
    const UserProtocol p = protocol_.value_or(UserProtocol{});
    ProtocolNumber->setText(p.Number);
    ProtocolName->setText(p.Name);
    TherapyMemo->setPlainText(p.Data);
    {
        // Signals are blocked so the toggled connection does not resize the old picture; the size
        // is applied once explicitly after the new picture is set.
        const QSignalBlocker block(ScaledCheck);
        ScaledCheck->setChecked(p.NaturalSize);
    }
    Picture->SetPicture(p.Picture);
    Picture->SetNaturalSize(p.NaturalSize);
    for (int k = 1; k <= 4; ++k) {
        FunctionKey[k - 1]->setEnabled(p.KeyEnabled[k]);
        FunctionKey[k - 1]->setToolTip(p.Hint[k]);
    }
}

void TZeProf::ShowCondition()
{
    const UserConditionRow* current = CurrentCondition();
    // With no selected condition, an empty record is converted, so the panels and fields are
    // blanked.
    const ConditionEdit edit = EditCondition(current ? current->Record : ConditionRecord{});
    Panels->Show(edit);
    ConditionName->setText(edit.ProSubN);
    ConditionNote->setText(edit.ProNote);
    MustCheck->setChecked(edit.Must);
}

void TZeProf::EnterGrid(ManagerGrid grid)
{
    // The grid and its highlighting are recorded even in edit mode, but the display and buttons
    // refresh only in inquire mode.
    lastGrid_ = grid;
    MarkGrid(ProtocolGrid, grid == ManagerGrid::Protocols);
    MarkGrid(ConditionGrid, grid == ManagerGrid::Conditions);
    if (!inquire_)
        return;
    ShowCondition();
    if (grid == ManagerGrid::Protocols)
        ShowProtocol();
    UpdateButtons();
}

void TZeProf::UpdateButtons()
{
    // ButtonsFor receives the editing flag, the active grid and both row counts, and decides all
    // nine buttons from them.
    const ManagerButtons b = ButtonsFor({!inquire_, lastGrid_, int(protocols_.size()), int(conditions_.size())});
    ToolButton1->setEnabled(b.AddProtocol);
    ToolButton2->setEnabled(b.EditProtocol);
    ToolButton3->setEnabled(b.DeleteProtocol);
    ToolButton4->setEnabled(b.AddCondition);
    ToolButton5->setEnabled(b.EditCondition);
    ToolButton6->setEnabled(b.DeleteCondition);
    ToolButton7->setEnabled(b.Ok);
    ToolButton8->setEnabled(b.Abort);
    ToolButton9->setEnabled(b.Exit);
}

void TZeProf::UpdateCounter() { Counter->setText(TotalRecordsText(int(protocols_.size()), int(conditions_.size()))); }

void TZeProf::StartEditing(qint64 conditionKey)
{
    editingKey_ = conditionKey;
    // A condition key of 0 means a new condition and selects the append status text; any other key
    // selects the edit status text.
    SetEditing(true, conditionKey == 0 ? AppendModeText : EditModeText);
    ConditionName->setFocus();
}

void TZeProf::BackToInquire(const QString& status)
{
    // Clearing the key keeps a later "OK" from writing to a stale condition.
    editingKey_ = 0;
    SetEditing(false, status);
}

void TZeProf::SetEditing(bool editing, const QString& status)
{
    inquire_ = !editing;
    ProtocolGrid->setEnabled(!editing);
    ConditionGrid->setEnabled(!editing);
    // Back to the grid the user came from, before the focused field is
    // disabled and the focus would wander to whichever grid comes first.
    if (!editing)
        (lastGrid_ == ManagerGrid::Conditions ? ConditionGrid : ProtocolGrid)->setFocus();
    // While editing, the condition fields become editable, and so do the protocol's description
    // and picture controls, which "OK" saves together with the condition.
    Panels->SetEditable(editing);
    for (QWidget* w : std::initializer_list<QWidget*>{PictureEdit, PictureClear, ScaledCheck, MustCheck})
        w->setEnabled(editing);
    for (QLineEdit* edit : {ConditionName, ConditionNote})
        edit->setReadOnly(!editing);
    TherapyMemo->setReadOnly(!editing);
    StatusBar1->setText(status);
    UpdateButtons();
}

// ---------------------------------------------------------------------------
// The protocols

void TZeProf::OpenEditor(bool add)
{
    const qint64 current = CurrentProtocolKey();
    // Adding needs no selected protocol, but revising does.
    if (!add && current == 0)
        return;
    qint64 located = current;
    // This dialog is hidden while the editor runs; shown_ stops the later show() from running
    // FormShow again.
    hide();
    {
        // The editor is scoped so that it is destroyed before the list is reread.
        TZeProM editor(add ? 0 : current, this);
        RunModal(editor);
        // A revision keeps the current row; an add that was saved moves to the new protocol, and
        // an add that was abandoned stays on the previous row.
        if (add && editor.SavedKey() != 0)
            located = editor.SavedKey();
    }
    show();
    activateWindow();
    // The list is reread so that changes made in the editor appear.
    ReadProtocols(located);
    UpdateButtons();
    ProtocolGrid->setFocus();
}

void TZeProf::ToolButton1Click() { OpenEditor(true); }

void TZeProf::ToolButton2Click() { OpenEditor(false); }

void TZeProf::ToolButton3Click()
{
    const qint64 key = CurrentProtocolKey();
    // The loaded protocol_ is needed as well, for the name shown in the question.
    if (key == 0 || !protocol_)
        return;
    PlaySound(Sound::Attention);
    StatusBar1->setText(DeleteModeText);
    // The row is captured before the list is reread.
    const int row = ProtocolGrid->currentRow();
    if (ShowMessageBox(MessageKind::CautionQuestion, DeleteProtocolQuestion(protocol_->Name))) {
        const DbResult deleted = DeleteUserProtocol(key);
        ShowDatabaseError(deleted);
        // On success the neighbouring row is selected; on failure the same key is reselected, so
        // the row stays in place.
        ReadProtocols(deleted.Ok ? NeighbourKey(protocols_, row) : key);
    }
    StatusBar1->setText(InquireModeText);
    UpdateButtons();
}

// ---------------------------------------------------------------------------
// The condition records

void TZeProf::ToolButton4Click()
{
    if (!protocol_)
        return;
    StartEditing(0);
    // The panels are shown with an empty record; ShowCondition would show the selected condition
    // instead.
    Panels->Show(EditCondition(ConditionRecord{}));
    ConditionName->clear();
    ConditionNote->clear();
    MustCheck->setChecked(false);
}

void TZeProf::ToolButton5Click()
{
    const UserConditionRow* current = CurrentCondition();
    if (!protocol_ || !current)
        return;
    StartEditing(current->Key);
}

void TZeProf::ToolButton6Click()
{
    const UserConditionRow* current = CurrentCondition();
    // Deleting a condition needs only a selected condition, not a loaded protocol.
    if (!current)
        return;
    // The key is copied because current points into conditions_, which ReadConditions replaces.
    const qint64 key = current->Key;
    PlaySound(Sound::Attention);
    StatusBar1->setText(DeleteModeText);
    const int row = ConditionGrid->currentRow();
    if (ShowMessageBox(MessageKind::CautionQuestion, DeleteConditionQuestion(current->Record.ProSubN))) {
        const DbResult deleted = DeleteCondition(key);
        ShowDatabaseError(deleted);
        ReadConditions(deleted.Ok ? NeighbourKey(conditions_, row) : key);
    }
    StatusBar1->setText(InquireModeText);
    UpdateButtons();
}

void TZeProf::ToolButton7Click()
{
    // This acts only in edit mode and with a protocol loaded.
    if (inquire_ || !protocol_)
        return;
    ConditionEdit edit = Panels->Read();
    edit.ProSubN = ConditionName->text();
    edit.ProNote = ConditionNote->text();
    edit.Must = MustCheck->isChecked();
    // A copy of the loaded protocol gets only the description, picture and 1:1 flag from the
    // screen; its number, name and keys stay as loaded.
    UserProtocol protocol = *protocol_;
    protocol.Data = TherapyMemo->toPlainText();
    protocol.Picture = Picture->Picture();
    protocol.NaturalSize = ScaledCheck->isChecked();
    const ProtocolWrite written =
        SaveConditionWithProtocol(CurrentProtocolKey(), protocol, editingKey_, EncodeCondition(edit));
    if (!written.Result.Ok) {
        // Still in its mode: "Abort" discards what the user typed.
        ShowDatabaseError(written.Result);
        return;
    }
    // protocol_ is updated only after a successful write, so "Abort" after a failure restores the
    // earlier values.
    protocol_ = protocol;
    BackToInquire(InquireModeAfterOkText);
    // The conditions are reread so that the saved condition is selected.
    ReadConditions(written.Key);
    UpdateButtons();
}

void TZeProf::ToolButton8Click()
{
    if (inquire_)
        return;
    // Leaving edit mode first, then showing the protocol and condition again from protocol_ and
    // the selected row, discards what was typed.
    BackToInquire(InquireModeText);
    ShowProtocol();
    ShowCondition();
}

void TZeProf::ToolButton9Click() { reject(); }

// ---------------------------------------------------------------------------
// Picture and function keys

void TZeProf::FunctionKeyClick(int k)
{
    // A key acts only when a protocol is loaded and that key is enabled for it.
    if (!protocol_ || !protocol_->KeyEnabled[k])
        return;
    // The program and its parameter are trimmed of surrounding spaces before launching.
    LaunchExternal(protocol_->Program[k].trimmed(), protocol_->Parameter[k].trimmed());
}

} // namespace qern
