/*
 * Drives the manual meridian-energy entry window TZeManu with real key presses and tool-button
 * clicks, in three modes: a new value for a stored patient, an edit of a stored measurement, and
 * the measurement in hand opened from TZedec. The helpers look the entry grid up by object name
 * and type into a cell the way a user does, so the window's own filtering, normalising and Enter
 * handling run. Where another window opens TZeManu, a WhenModal callback is registered before the
 * opening click and its checks run while the modal window is open. Results are read back from the
 * grid, from ZeData rows through the fixture, and from appState().CurrentMeasurement.
 */
#include "instrument/InstrumentFixture.h"
#include "records/RecordFixture.h"
#include "support/WindowTestSupport.h"

#include "measurement/windows/Zesen.h"
#include "records/windows/MeasurementList.h"
#include "records/windows/PatientList.h"
#include "records/windows/ZeManu.h"
#include "records/windows/Zered.h"

#include "shell/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

using namespace qern;
using qern::test::FindChild;
using qern::test::InstrumentTest;
using qern::test::RecordTest;
using qern::test::ScriptedMessages;
using qern::test::TempDataFolder;
using qern::test::WhenModal;

namespace {

// Sends a real left click to the tool button with that object name, so the button's own clicked
// handling runs rather than a direct call.
void Click(QWidget* window, const char* tool) { QTest::mouseClick(FindChild<QToolButton>(window, tool), Qt::LeftButton); }
// Looks the grid up again on every call, so each helper works on whichever window it is given,
// including a modal one reached through WhenModal.
QTableWidget* Grid(QWidget* window) { return FindChild<QTableWidget>(window, "AdvStringGrid1"); }
// Requires an item at (row, column); a cell without an item would make item() return null.
QString CellText(QWidget* window, int row, int column) { return Grid(window)->item(row, column)->text(); }
// Column goes in x and row in y, so QPoint(1, 2) means column 1 of row 2; every CurrentCell check
// below uses that order.
QPoint CurrentCell(QWidget* window) { return {Grid(window)->currentColumn(), Grid(window)->currentRow()}; }

// Waits for activation so later key clicks reach this window; a failed ASSERT here only leaves the
// helper, not the calling test.
void Show(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Types into a cell as the user does: the first key opens the cell's editor,
// which takes the rest.
void Type(QWidget* window, int row, int column, const QString& keys, bool enter = true)
{
    // Setting the current cell first means the keys land on the chosen cell whatever the cursor
    // did after the previous entry.
    QTableWidget* grid = Grid(window);
    grid->setCurrentCell(row, column);
    // The target is found again before each key because the first key opens an editor on the
    // current index; typing "42" sends '4' to the grid, then '2' and Return to the editor it
    // opened.
    const auto target = [grid]() -> QWidget* {
        QWidget* editor = grid->indexWidget(grid->currentIndex());
        return editor ? editor : grid;
    };
    // Keys are sent as Latin-1 characters, which covers the digits, signs and letters these tests
    // type.
    for (QChar c : keys)
        QTest::keyClick(target(), c.toLatin1());
    // Without Return the typed text is left in the editor and nothing moves the cursor.
    if (enter)
        QTest::keyClick(target(), Qt::Key_Return);
}

// Tests that build TZeManu directly set appState().ManualEntryMode first; the mode decides the
// title, status text and what the grid shows.
class ManualEntryWindow : public RecordTest {};

// Covers filtering, the upper limit, the Enter movement across and between rows, and values that
// are emptied instead of stored.
TEST_F(ManualEntryWindow, TypingIsFilteredNormalisedAndEnterMovesOn)
{
    appState().ManualEntryMode = ManualMode::NewStored;
    TZeManu window;
    Show(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Enter New Meridian Energy Value"));
    EXPECT_EQ(FindChild<QLabel>(&window, "StaticText1")->text(), QStringLiteral("Manual entry of meridian energy values"));
    EXPECT_EQ(CellText(&window, 0, 2), QStringLiteral("LI"));
    // Row 0 holds meridian headers such as LI in column 2, so the cursor starts on the first value
    // cell, column 1 of row 1; "clear" is disabled while every cell is empty.
    EXPECT_EQ(CurrentCell(&window), QPoint(1, 1));
    EXPECT_FALSE(FindChild<QToolButton>(&window, "ToolButton2")->isEnabled());

    // Worked case: 'x' and '+' are dropped, leaving "250", which is limited to 200.0; Enter then
    // moves one column right, and the first value makes "clear" available.
    Type(&window, 1, 1, QStringLiteral("2x5+0"));
    EXPECT_EQ(CellText(&window, 1, 1), QStringLiteral("200.0")) << "x and + are dropped, 250 is limited";
    EXPECT_EQ(CurrentCell(&window), QPoint(2, 1));
    EXPECT_TRUE(FindChild<QToolButton>(&window, "ToolButton2")->isEnabled());

    Type(&window, 1, 12, QStringLiteral("42"));
    // A typed 42 reads back with a leading blank, " 42.0", unlike values loaded from storage such
    // as "31.0" in the edit test below.
    EXPECT_EQ(CellText(&window, 1, 12), QStringLiteral(" 42.0"));
    EXPECT_EQ(CurrentCell(&window), QPoint(1, 2)) << "from the end of row 1 to the start of row 2";

    // Enter at column 12 wraps only from row 1 to row 2; at the end of row 2 there is no further
    // row, so the cursor stays.
    Type(&window, 2, 12, QStringLiteral("9"));
    EXPECT_EQ(CurrentCell(&window), QPoint(12, 2)) << "the end of row 2 stays";

    // Both 0.05 and -3 leave the cell empty, and an empty cell keeps the cursor on it rather than
    // moving on.
    for (const char* emptied : {"0.05", "-3"}) {
        Type(&window, 2, 5, QString::fromLatin1(emptied));
        EXPECT_EQ(CellText(&window, 2, 5), QString()) << emptied;
        EXPECT_EQ(CurrentCell(&window), QPoint(5, 2)) << "an empty cell does not move on";
    }
}

// A lone minus in a value cell is not taken as a number: it raises a caution, stays in the cell,
// and blocks saving.
TEST_F(ManualEntryWindow, ALoneMinusIsRefusedByNameAndNothingIsStored)
{
    const qint64 ann = AddPatient("A-1", "Ann");
    appState().ManualEntryMode = ManualMode::NewStored;
    // The entry carries the patient number, the patient key and a measurement key of 0, as a new
    // value for that patient.
    TZeManu window({QStringLiteral("A-1"), ann, 0});
    Show(window);
    // Messages are scripted only after the window is shown, so the recorded list starts with the
    // one the typing causes.
    ScriptedMessages messages;
    Type(&window, 2, 8, QStringLiteral("-"));
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].Kind, int(MessageKind::Caution));
    // Row 2, column 8 is named "Right ST" in the caution, so the user learns which cell holds the
    // minus.
    EXPECT_TRUE(messages.asked()[0].Text.contains(QStringLiteral("Right ST")))
        << messages.asked()[0].Text.toStdString();
    EXPECT_EQ(CellText(&window, 2, 8), QStringLiteral("-"));
    EXPECT_EQ(CurrentCell(&window), QPoint(8, 2));

    Click(&window, "ToolButton1");
    // Saving with the minus still in place asks a second message and keeps the window open with
    // nothing written to ZeData.
    EXPECT_EQ(messages.asked().size(), 2);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.Saved());
    EXPECT_EQ(CellText(&window, 2, 8), QStringLiteral("-"));
    EXPECT_EQ(Count("ZeData"), 0);
}

// Edit mode loads a stored measurement into the grid, date picker and memo, and "clear" empties
// them only after a Yes.
TEST_F(ManualEntryWindow, EditShowsTheStoredValuesAndClearAsksFirst)
{
    const qint64 ann = AddPatient("A-1", "Ann");
    const qint64 key = AddMeasurement("A-1", Day(2021, 6, 7, 8, 9), 30);
    appState().ManualEntryMode = ManualMode::EditStored;
    // The third value is the key of the stored measurement to edit.
    TZeManu window({QStringLiteral("A-1"), ann, key});
    Show(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Modify Meridian Energy Value"));
    EXPECT_TRUE(FindChild<QLabel>(&window, "StatusBar1")->text().startsWith(QStringLiteral("Modify the original data.")));
    // Left LU is point 1, right LI point 12, left ST point 18, right BL point 22.
    EXPECT_EQ(CellText(&window, 1, 1), QStringLiteral("31.0"));
    // AddMeasurement with base 30 stores 30 + k at point k, so point 1 reads 31.0, point 12 reads
    // 42.0 and point 22 reads 52.0.
    EXPECT_EQ(CellText(&window, 2, 2), QStringLiteral("42.0"));
    EXPECT_EQ(CellText(&window, 1, 8), QStringLiteral("48.0"));
    EXPECT_EQ(CellText(&window, 2, 12), QStringLiteral("52.0"));
    EXPECT_TRUE(FindChild<QCheckBox>(&window, "CheckBox1")->isChecked());
    EXPECT_EQ(FindChild<QDateEdit>(&window, "DateTimePicker1")->date(), QDate(2021, 6, 7));
    EXPECT_EQ(FindChild<QPlainTextEdit>(&window, "Memo1")->toPlainText(), QStringLiteral("memo of 30"));
    QToolButton* clear = FindChild<QToolButton>(&window, "ToolButton2");
    EXPECT_TRUE(clear->isEnabled());

    ScriptedMessages messages;
    // Answers are used in order: the first clear is declined and changes nothing, the second is
    // accepted.
    messages.Answer(false).Answer(true);
    Click(&window, "ToolButton2");
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].Text, QStringLiteral("Are you sure you want to clear this meridian energy data?"));
    EXPECT_EQ(CellText(&window, 1, 1), QStringLiteral("31.0"));
    EXPECT_TRUE(clear->isEnabled());

    // After the accepted clear every value cell is empty, "clear" is disabled again and the date
    // falls back to today.
    Click(&window, "ToolButton2");
    EXPECT_EQ(CellText(&window, 1, 1), QString());
    EXPECT_EQ(CellText(&window, 2, 12), QString());
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_EQ(FindChild<QDateEdit>(&window, "DateTimePicker1")->date(), QDate::currentDate());

    // Exit stores nothing.
    Click(&window, "ToolButton3");
    // Exit after clearing leaves the stored row as it was, so point 1 is still 31.0.
    EXPECT_EQ(StoredRow(key).Raw[1], 31.0);
}

// The recall window opens the real window over itself and follows what it stored.
TEST_F(ManualEntryWindow, NewAndEditValueFromTheRecallWindow)
{
    const qint64 ann = AddPatient("A-1", "Ann");
    const qint64 measured = AddMeasurement("A-1", Day(2020, 1, 1), 30);
    TZered recall;
    Show(recall);
    // Marks the measurement list as last focused, the state in which ToolButton5 offers a new
    // value for the selected patient.
    recall.DBAdvGrid2Enter();

    // Set inside the modal callback, so it records whether the recall window was hidden while the
    // manual window was open.
    bool hidden = false;
    WhenModal<TZeManu>([&](TZeManu& manual) {
        hidden = !recall.isVisible();
        EXPECT_EQ(manual.Mode(), ManualMode::NewStored);
        // Clicking the date check box disables both pickers, so the value is stored without a
        // date; DateTime 0.0 is checked after closing.
        FindChild<QCheckBox>(&manual, "CheckBox1")->click();
        EXPECT_FALSE(FindChild<QDateEdit>(&manual, "DateTimePicker1")->isEnabled());
        EXPECT_FALSE(FindChild<QTimeEdit>(&manual, "DateTimePicker2")->isEnabled());
        Type(&manual, 1, 1, QStringLiteral("77"));
        Click(&manual, "ToolButton1");
    });
    Click(&recall, "ToolButton5");
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(recall.isVisible());
    EXPECT_EQ(recall.LastFocus(), TZered::Focus::Measurements);
    ASSERT_EQ(recall.MeasurementList()->Count(), 2);
    // Without a date it comes last in the newest-first list, its date empty.
    QAbstractItemModel* list = recall.MeasurementList()->Grid()->model();
    EXPECT_EQ(list->index(1, MeasurementDate).data().toString(), QString());
    const qint64 typed = recall.MeasurementList()->Model().KeyAt(1);
    EXPECT_EQ(StoredRow(typed).Raw[1], 77.0);
    EXPECT_EQ(StoredRow(typed).DateTime, 0.0);
    // An undated value does not move the patient's latest date, which stays at the 2020
    // measurement.
    EXPECT_EQ(StoredPatient(ann).LatestMeasurement, Day(2020, 1, 1));

    // Correcting the stored one keeps its quality values; PreMea follows.
    const PointValues quality = StoredRow(measured).Quality;
    // Row 0 is the dated 2020 measurement, since the undated one sorts last in this newest-first
    // list.
    recall.MeasurementList()->PositionOnRow(0);
    WhenModal<TZeManu>([&](TZeManu& manual) {
        EXPECT_EQ(manual.Mode(), ManualMode::EditStored);
        // Moving the date to 2022 later than the stored latest date carries the patient's latest
        // date along to 2022.
        FindChild<QDateEdit>(&manual, "DateTimePicker1")->setDate(QDate(2022, 2, 2));
        Type(&manual, 2, 1, QStringLiteral("12.5"));
        Click(&manual, "ToolButton1");
    });
    Click(&recall, "ToolButton6");
    EXPECT_EQ(StoredRow(measured).Raw[7], 12.5) << "right LU is point 7";
    EXPECT_EQ(StoredRow(measured).Quality[7], quality[7]);
    EXPECT_EQ(FromDayCount(StoredPatient(ann).LatestMeasurement).date(), QDate(2022, 2, 2));
    // Editing updates the row in place: ZeData still holds two rows.
    EXPECT_EQ(Count("ZeData"), 2);
}

// "Manual" of the measurement window works on the measurement in hand.
class ManualFromMeasurementWindow : public InstrumentTest {
protected:
    // Each test attaches the instrument before it runs; folder_ keeps a temporary data folder for
    // the whole test.
    void SetUp() override { Attach(); }
    TempDataFolder folder_;
};

// Opened from TZedec's ManualButton, TZeManu works on appState().CurrentMeasurement instead of a
// stored row and writes its changes back there.
TEST_F(ManualFromMeasurementWindow, SavedValuesAndPotentialShowInTheMeasurementWindow)
{
    // Point 1 set to 20 must appear as "20.0" in row 1, column 1 and survive the edit untouched.
    appState().CurrentMeasurement.Raw[1] = 20;
    appState().CurrentMeasurement.Memo = QStringList{QStringLiteral("note")};
    TZedec window;
    window.show();
    // Handles pending events once so the window is shown, without waiting for it to become active.
    QCoreApplication::processEvents();

    WhenModal<TZeManu>([&](TZeManu& manual) {
        EXPECT_EQ(manual.Mode(), ManualMode::InHand);
        EXPECT_EQ(manual.windowTitle(), QStringLiteral("Enter New Meridian Energy Value"));
        EXPECT_EQ(CellText(&manual, 1, 1), QStringLiteral("20.0"));
        EXPECT_EQ(FindChild<QPlainTextEdit>(&manual, "Memo1")->toPlainText(), QStringLiteral("note"));
        EXPECT_TRUE(FindChild<QDateEdit>(&manual, "DateTimePicker1")->isEnabled());
        // Triggers the menu action named RzMenuButton1_2; the checks after closing show it sets
        // HighPotential and the "Hi Potential" caption in TZedec.
        FindChild<QToolButton>(&manual, "RzMenuButton1")
            ->menu()
            ->findChild<QAction*>(QStringLiteral("RzMenuButton1_2"))
            ->trigger();
        Type(&manual, 1, 7, QStringLiteral("66"));
        Click(&manual, "ToolButton1");
    });
    QTest::mouseClick(FindChild<QPushButton>(&window, "ManualButton"), Qt::LeftButton);

    const Measurement& inHand = appState().CurrentMeasurement;
    // Row 1, column 7 of the manual grid maps to Raw[13], while Raw[1] keeps the 20 it held
    // before.
    EXPECT_EQ(inHand.Raw[13], 66.0) << "left SP is point 13";
    EXPECT_EQ(inHand.Raw[1], 20.0);
    EXPECT_TRUE(inHand.HighPotential);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(FindChild<QToolButton>(&window, "RzMenuButton2")->text(), QStringLiteral("Hi Potential"));
    // The measurement window's own grid shows the new value at the same cell, compared without its
    // padding.
    EXPECT_EQ(Grid(&window)->item(1, 7)->text().trimmed(), QStringLiteral("66"));
}

} // namespace
