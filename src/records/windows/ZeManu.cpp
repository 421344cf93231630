/*
 * Shows a modal dialog for typing one measurement's meridian energy values by hand, together with
 * its date, time, potential and notes, and saves them through SaveManualEntry. The grid has a
 * header row of meridian codes and a left and a right row of values, with one column per display
 * slot. A grid cell maps to a stored point through PositionOfSlot and PositionToPoint. Typing is
 * checked at two points: the delegate's filter on an open cell editor and the dialog's filter on
 * the grid itself. Each cell's text is normalised when Enter is pressed, when an arrow key is
 * pressed, when the current cell changes and when focus leaves the grid. Saving commits any open
 * editor, converts every cell, and stops at the first cell that cannot be read.
 */
#include "ZeManu.h"

#include "DatabaseError.h"
#include "ListLook.h"
#include "records/MeasurementStore.h"

#include "shell/AppState.h"
#include "shell/DayCount.h"
#include "shell/Messages.h"
#include "shell/windows/Icons.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qern {

namespace {

// Rows 1 and 2 hold the left and right values; row 0 holds the meridian codes and column 0 holds
// the side labels.
constexpr int ValueRows[] = {1, 2};

// Row 1 gives Left and every other row gives Right, so only call it with a value row.
Side sideOfRow(int row) { return row == 1 ? Side::Left : Side::Right; }
int rowOfSide(Side side) { return side == Side::Left ? 1 : 2; }
bool isValueCell(int row, int column) { return row >= 1 && row <= 2 && column >= 1 && column <= MeridianCount; }
// The column is a display slot, not a point index. The slot and side are turned into a position,
// then into the index used in PointValues.
int pointOfCell(int row, int column) { return PositionToPoint(PositionOfSlot(column, sideOfRow(row))); }

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Backspace and Enter come as control characters; keys without text
// (arrows, Tab) are no typing at all.
bool dropsTyping(const QKeyEvent* key)
{
    const QString text = key->text();
    if (text.isEmpty() || key->key() == Qt::Key_Backspace || isEnter(key->key()) || key->key() == Qt::Key_Tab ||
        key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Escape)
        return false;
    // One character that is not accepted swallows the whole key press. Keys that are let through
    // reach the grid or the editor unchanged.
    for (QChar c : text)
        if (!AcceptedCellCharacter(c))
            return true;
    return false;
}

// Draws a red disc with "H" for high potential or a green disc with "N" for normal. The same icon
// is used on the menu entries and on the button.
QIcon potentialIcon(bool high)
{
    return DrawnIcon([high](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(60, 60, 60), 3));
        p.setBrush(high ? QColor(210, 30, 30) : QColor(40, 160, 60));
        p.drawEllipse(QRectF(6, 6, 52, 52));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(34);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(6, 6, 52, 52), Qt::AlignCenter, high ? QStringLiteral("H") : QStringLiteral("N"));
    });
}

} // namespace

// The editor of a value cell: it drops what may not be typed and hands
// Enter to the window, which normalises the cell and moves on.
class ManualValueDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the window, so Qt deletes it together with the dialog.
    explicit ManualValueDelegate(TZeManu* window) : QStyledItemDelegate(window), window_(window) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setAlignment(Qt::AlignCenter);
        // Only the most recently created editor is remembered. QPointer becomes null once Qt
        // deletes that editor, so OpenEditor returns null when no cell is being edited.
        editor_ = editor;
        return editor;
    }

    QLineEdit* OpenEditor() const { return editor_; }

protected:
    // QStyledItemDelegate installs itself as the event filter of its editors, so keys typed into
    // an open cell arrive here and never reach the grid's own filter.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (dropsTyping(key))
                return true;
            if (isEnter(key->key())) {
                // The text is committed first so that GridEnter normalises what was just typed.
                // Returning true keeps the delegate's default Enter handling from closing the
                // editor a second time.
                window_->CommitEditor();
                window_->GridEnter();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    TZeManu* window_;
    mutable QPointer<QLineEdit> editor_;
};

TZeManu::TZeManu(const ManualEntryTarget& target, QWidget* parent)
    : QDialog(parent), mode_(appState().ManualEntryMode), target_(target)
{
    setObjectName(QStringLiteral("ZeManu"));
    setModal(true);

    ToolButton1 = RecordToolButton(QStringLiteral("ToolButton1"), QStringLiteral("    Save    "),
                                   QStringLiteral("Save entered values and exit"), RecordIcon::Save, this);
    ToolButton2 = RecordToolButton(QStringLiteral("ToolButton2"), QStringLiteral("Clear"),
                                   QStringLiteral("Clear table values"), RecordIcon::DeleteValue, this);
    ToolButton3 = RecordToolButton(QStringLiteral("ToolButton3"), QStringLiteral("    Exit    "),
                                   QStringLiteral("Abort and exit this menu"), RecordIcon::Exit, this);
    QToolBar* toolbar = RecordToolBar(this, {ToolButton1, ToolButton2, ToolButton3});
    connect(ToolButton1, &QToolButton::clicked, this, &TZeManu::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TZeManu::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TZeManu::ToolButton3Click);

    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setStyleSheet(QStringLiteral("QLabel { font-size: 14pt; font-weight: bold; color: #1f3f7f; }"));

    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    connect(CheckBox1, &QCheckBox::clicked, this, &TZeManu::CheckBox1Click);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setMinimumWidth(130);
    DateTimePicker2 = new QTimeEdit(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    DateTimePicker2->setMinimumWidth(130);

    RzMenuButton1 = new QToolButton(this);
    RzMenuButton1->setObjectName(QStringLiteral("RzMenuButton1"));
    RzMenuButton1->setText(QStringLiteral("Potential  "));
    RzMenuButton1->setToolTip(QStringLiteral(" Measuring potential  "));
    RzMenuButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    RzMenuButton1->setPopupMode(QToolButton::InstantPopup);
    RzMenuButton1->setMenu(new QMenu(RzMenuButton1));
    const QStringList potentials{QStringLiteral("NRM"), QStringLiteral("HI")};
    for (int i = 0; i < potentials.size(); ++i) {
        // Entry 1 is "HI", so only that entry sets high potential. The index is captured by value
        // for each lambda.
        QAction* action = RzMenuButton1->menu()->addAction(potentialIcon(i == 1), potentials[i]);
        action->setObjectName(QStringLiteral("RzMenuButton1_%1").arg(i + 1));
        connect(action, &QAction::triggered, this, [this, i] { SetPotential(i == 1); });
    }

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    Memo1->setMaximumHeight(90);

    // There are three rows (codes, left, right) and one column per meridian plus the label column.
    AdvStringGrid1 = new QTableWidget(3, MeridianCount + 1, this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->horizontalHeader()->hide();
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed makes a typed key open an editor. The dialog's filter on the grid sees that
    // key first and can drop it before any editor opens.
    AdvStringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                    QAbstractItemView::EditKeyPressed);
    AdvStringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AdvStringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    delegate_ = new ManualValueDelegate(this);
    AdvStringGrid1->setItemDelegate(delegate_);
    QFont bold = AdvStringGrid1->font();
    bold.setBold(true);
    for (int r = 0; r < 3; ++r) {
        AdvStringGrid1->setRowHeight(r, 26);
        for (int c = 0; c <= MeridianCount; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            // Label and header cells are only enabled, neither selectable nor editable, and are
            // drawn bold on grey.
            if (!isValueCell(r, c)) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setFont(bold);
                item->setBackground(QColor(228, 232, 240));
            }
            AdvStringGrid1->setItem(r, c, item);
        }
    }
    for (int c = 0; c <= MeridianCount; ++c)
        AdvStringGrid1->setColumnWidth(c, c == 0 ? 56 : 54);
    for (int slot = 1; slot <= MeridianCount; ++slot)
        AdvStringGrid1->item(0, slot)->setText(MeridianTable(DisplayOrder[slot]).Code);
    AdvStringGrid1->item(1, 0)->setText(QStringLiteral("Left"));
    AdvStringGrid1->item(2, 0)->setText(QStringLiteral("Right"));
    // The fixed size is a 56-pixel label column plus twelve 54-pixel columns by three 26-pixel
    // rows, plus the frame on both sides. Scroll bars are off, so the grid shows exactly this
    // area.
    AdvStringGrid1->setFixedSize(56 + 12 * 54 + 2 * AdvStringGrid1->frameWidth(),
                                 3 * 26 + 2 * AdvStringGrid1->frameWidth());
    // The dialog filters the grid's key and focus events; see eventFilter.
    AdvStringGrid1->installEventFilter(this);
    connect(AdvStringGrid1, &QTableWidget::currentCellChanged, this, &TZeManu::CurrentCellChanged);

    StatusBar1 = RecordStatusBar(this);

    auto* when = new QGridLayout;
    when->addWidget(new QLabel(QStringLiteral("Measurement Date:"), this), 0, 0);
    when->addWidget(DateTimePicker1, 0, 1);
    when->addWidget(CheckBox1, 0, 2);
    when->addWidget(new QLabel(QStringLiteral("Measurement Time:"), this), 1, 0);
    when->addWidget(DateTimePicker2, 1, 1);
    when->addWidget(RzMenuButton1, 0, 4, 2, 1, Qt::AlignVCenter);
    when->setColumnStretch(3, 1);

    auto* valuesLabel = new QLabel(QStringLiteral("Meridian Energy Values"), this);
    valuesLabel->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    // "Hand" over the six hand columns, "Foot" over the six foot columns.
    auto* limbs = new QHBoxLayout;
    limbs->setSpacing(0);
    limbs->addSpacing(56);
    for (const QString& limb : {QStringLiteral("Hand"), QStringLiteral("Foot")}) {
        auto* label = new QLabel(limb, this);
        label->setAlignment(Qt::AlignCenter);
        // Each label spans six 54-pixel value columns, placed after a 56-pixel spacer that lines
        // up with the label column.
        label->setFixedWidth(6 * 54);
        label->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; background: #c9d6ea; }"));
        limbs->addWidget(label);
    }
    limbs->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(StaticText1);
    layout->addLayout(when);
    layout->addWidget(new QLabel(QStringLiteral("Patient symptoms and notes"), this));
    layout->addWidget(Memo1);
    layout->addWidget(valuesLabel);
    layout->addLayout(limbs);
    layout->addWidget(AdvStringGrid1);
    layout->addStretch();
    layout->addWidget(StatusBar1);

    FormShow();
}

void TZeManu::FormShow()
{
    ManualValues start;
    const QDateTime now = QDateTime::currentDateTime();
    // There are three cases. EditStored reads the record by its key, InHand copies the measurement
    // held in the application state, and any other mode starts from default values with the
    // current time.
    const bool stored = mode_ == ManualMode::EditStored;
    setWindowTitle(stored ? QStringLiteral("Modify Meridian Energy Value")
                          : QStringLiteral("Enter New Meridian Energy Value"));
    StaticText1->setText(stored ? QStringLiteral("Modify meridian energy values")
                                : QStringLiteral("Manual entry of meridian energy values"));
    StatusBar1->setText(stored ? QStringLiteral("Modify the original data. Please input value between 0.1 - 200.0. "
                                                "Value outside of the range will be invalid.")
                               : QStringLiteral("Add new meridian energy data. Please input value between 0.1 - "
                                                "200.0. Value outside of the range will be invalid."));
    if (mode_ == ManualMode::EditStored) {
        const StoredMeasurement row = ReadMeasurement(target_.MeasurementKey);
        ShowDatabaseError(row.Error.isEmpty() ? DbResult{} : DbResult::Failure(row.Error));
        // If no row was found, a default Measurement is shown, after any read error has been
        // reported.
        const Measurement m = row.Found.value_or(Measurement{});
        start.Values = m.Raw;
        start.HighPotential = m.HighPotential;
        Memo1->setPlainText(m.Memo.join(QLatin1Char('\n')));
        // A day count below NotEnteredDays means no date was entered. A stored record without a
        // date shows the current time with the date box cleared, while InHand always ticks the
        // box.
        if (m.DateTime >= NotEnteredDays)
            SetPickers(true, FromDayCount(m.DateTime));
        else
            SetPickers(false, now);
    } else if (mode_ == ManualMode::InHand) {
        const Measurement& m = appState().CurrentMeasurement;
        start.Values = m.Raw;
        start.HighPotential = m.HighPotential;
        Memo1->setPlainText(m.Memo.join(QLatin1Char('\n')));
        SetPickers(true, m.DateTime >= NotEnteredDays ? FromDayCount(m.DateTime) : now);
    } else {
        SetPickers(true, now);
    }
    FillGrid(start.Values);
    SetPotential(start.HighPotential);
    // Clear is enabled only if at least one starting value is non-zero.
    bool any = false;
    for (double v : start.Values)
        any = any || v != 0;
    ToolButton2->setEnabled(any);
    AdvStringGrid1->setCurrentCell(1, 1);
    AdvStringGrid1->setFocus();
}

void TZeManu::FillGrid(const PointValues& values)
{
    for (int slot = 1; slot <= MeridianCount; ++slot)
        for (int row : ValueRows)
            AdvStringGrid1->item(row, slot)->setText(ValueCellText(values[pointOfCell(row, slot)]));
}

void TZeManu::SetPotential(bool high)
{
    highPotential_ = high;
    RzMenuButton1->setIcon(potentialIcon(high));
}

void TZeManu::SetPickers(bool on, const QDateTime& shown)
{
    CheckBox1->setChecked(on);
    DateTimePicker1->setDate(shown.date());
    DateTimePicker2->setTime(shown.time());
    // setChecked does not emit clicked, so the pickers' enabled state is updated by calling the
    // slot directly.
    CheckBox1Click();
}

void TZeManu::CheckBox1Click()
{
    DateTimePicker1->setEnabled(CheckBox1->isChecked());
    DateTimePicker2->setEnabled(CheckBox1->isChecked());
}

// ---------------------------------------------------------------------------
// The grid

bool TZeManu::NormaliseAt(int row, int column)
{
    // Label cells always count as readable, so they never block a move or a save.
    if (!isValueCell(row, column))
        return true;
    QTableWidgetItem* item = AdvStringGrid1->item(row, column);
    const NormalisedCell cell = NormaliseCell(item->text(), CellName(column, sideOfRow(row)));
    if (!cell.Ok) {
        // The guard keeps a second caution from appearing while the first is open. The message box
        // takes focus, and the FocusOut handling checks the same flag before normalising again.
        if (!normalising_) {
            normalising_ = true;
            ShowMessageBox(MessageKind::Caution, cell.Error);
            normalising_ = false;
        }
        return false;
    }
    // The normalised text replaces what was typed. An empty result is accepted but does not enable
    // Clear.
    item->setText(cell.Text);
    if (!cell.Text.isEmpty())
        ToolButton2->setEnabled(true);
    return true;
}

bool TZeManu::NormaliseAll()
{
    // The scan runs slot by slot, left before right, and stops at the first unreadable cell, so
    // only that cell's caution is shown.
    for (int slot = 1; slot <= MeridianCount; ++slot)
        for (int row : ValueRows)
            if (!NormaliseAt(row, slot))
                return false;
    return true;
}

void TZeManu::CommitEditor()
{
    // Emitting the delegate's signals makes the view write the editor's text into the item and
    // close the editor, so item texts include unfinished typing.
    if (QLineEdit* editor = delegate_->OpenEditor()) {
        Q_EMIT delegate_->commitData(editor);
        Q_EMIT delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TZeManu::GridEnter()
{
    const int row = AdvStringGrid1->currentRow();
    const int column = AdvStringGrid1->currentColumn();
    // Enter does not move from a label cell, from a cell that fails to normalise, or from a cell
    // that is empty after normalising.
    if (!NormaliseAt(row, column) || !isValueCell(row, column) || AdvStringGrid1->item(row, column)->text().isEmpty())
        return;
    // Enter moves along the left row and wraps from its last column to right column 1. In the
    // right row it moves right and stays on the last column. For example, with twelve meridians,
    // Enter at (1, 12) goes to (2, 1) and Enter at (2, 12) stays at (2, 12).
    if (row == 1)
        AdvStringGrid1->setCurrentCell(column == MeridianCount ? 2 : 1, column == MeridianCount ? 1 : column + 1);
    else
        AdvStringGrid1->setCurrentCell(2, std::min(column + 1, MeridianCount));
}

// The cell just left keeps what it shows only in its normalised form.
void TZeManu::CurrentCellChanged(int row, int column, int previousRow, int previousColumn)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
    // Qt passes -1 when there was no previous cell. The result is ignored, so an unreadable cell
    // keeps its text but the move is not undone.
    if (previousRow >= 0 && previousColumn >= 0)
        NormaliseAt(previousRow, previousColumn);
}

bool TZeManu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == AdvStringGrid1) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // These keys arrive only while no editor is open, and unaccepted typing is dropped
            // before AnyKeyPressed can open one.
            if (dropsTyping(key))
                return true;
            if (isEnter(key->key())) {
                GridEnter();
                return true;
            }
            switch (key->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down:
                // An unreadable text keeps the selection where it is.
                return !NormaliseAt(AdvStringGrid1->currentRow(), AdvStringGrid1->currentColumn());
            default:
                break;
            }
        } else if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Into the cell editor, a menu or a message is not leaving the grid.
            const bool left = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
                              !AdvStringGrid1->isAncestorOf(QApplication::focusWidget());
            // The check for an open caution stops each cell's message from repeating while focus
            // changes.
            if (left && !normalising_)
                NormaliseAll();
        }
    }
    // All other events, and keys not handled above, go through the normal dialog filtering.
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Toolbar

void TZeManu::ToolButton1Click()
{
    // The editor is committed first so that the cell being typed in is included in the values read
    // below.
    CommitEditor();
    ManualValues entry;
    for (int slot = 1; slot <= MeridianCount; ++slot)
        for (Side side : {Side::Left, Side::Right}) {
            const int row = rowOfSide(side);
            const QString text = AdvStringGrid1->item(row, slot)->text();
            const std::optional<double> value = StoredCellValue(text);
            // An unreadable cell becomes current and is named in a caution, and nothing is saved.
            // Cells earlier in slot order have already been converted but are discarded.
            if (!value) {
                AdvStringGrid1->setCurrentCell(row, slot);
                ShowMessageBox(MessageKind::Caution, NotANumberMessage(text, CellName(slot, side)));
                return;
            }
            entry.Values[pointOfCell(row, slot)] = *value;
        }
    entry.DateTime = ManualDateTime(CheckBox1->isChecked(), DateTimePicker1->date(), DateTimePicker2->time());
    entry.HighPotential = highPotential_;
    entry.Memo = Memo1->toPlainText();
    // If the save fails, the error is shown and the dialog stays open with everything entered
    // still in place.
    const DbResult result = SaveManualEntry(mode_, target_, entry);
    if (!result.Ok) {
        ShowDatabaseError(result);
        return;
    }
    // saved_ is set before accept so that it is already true when the dialog closes.
    saved_ = true;
    accept();
}

void TZeManu::ToolButton2Click()
{
    // Declining the question leaves the grid and every other field unchanged.
    if (!ShowMessageBox(MessageKind::InformationQuestion,
                        QStringLiteral("Are you sure you want to clear this meridian energy data?")))
        return;
    CommitEditor();
    // All values become zero and are shown through ValueCellText. The clear also resets potential
    // to normal and the date and time to now with the box ticked. The notes are left as they are.
    FillGrid(PointValues(0.0));
    AdvStringGrid1->setCurrentCell(1, 1);
    ToolButton2->setEnabled(false);
    AdvStringGrid1->setFocus();
    SetPotential(false);
    SetPickers(true, QDateTime::currentDateTime());
}

// Exit closes the dialog through reject without saving anything.
void TZeManu::ToolButton3Click() { reject(); }

} // namespace qern
