/*
 * Exercises the record windows against a test database: the save window TZesvdt, which appends the
 * measurement in hand to a chosen patient; the patient editor TZeEdit; the recall window TZered;
 * and the patient list TPatientList that the save and recall windows share. The RecordWindows
 * fixture clicks tool buttons, grid rows and headers through real mouse events and loads
 * appState().CurrentMeasurement as a run leaves it. Dialogs opened from a window are handled by a
 * WhenModal callback registered before the opening click, and ScriptedMessages records each
 * question and supplies answers in order. Several tests add SQLite triggers that abort one step to
 * show a change with several steps is undone as a whole, and RecordSounds checks which instrument
 * command came just before each question.
 */
#include "instrument/InstrumentFixture.h"
#include "records/RecordFixture.h"
#include "records/PatientListLogic.h"
#include "records/Records.h"
#include "support/WindowTestSupport.h"


#include "records/windows/ListLook.h"
#include "records/windows/MeasurementList.h"
#include "records/windows/PatientList.h"
#include "records/windows/ZeEdit.h"
#include "records/windows/Zered.h"
#include "records/windows/Zesvdt.h"
#include "shell/Messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace qern;
using qern::test::FindChild;
using qern::test::RecordTest;
using qern::test::ScriptedMessages;
using qern::test::WhenModal;

namespace {

// The question the save window asks after a new patient has been created in it; a Yes saves to
// that patient and closes the window.
const QString SaveQuestion = QStringLiteral("Do you want to save the measurement data to this patient?");
// The question the recall window asks before recalling when it was opened from the main window.
const QString RecallQuestion = QStringLiteral("Are you sure you want to recall this measurement data\uFF1F");

class RecordWindows : public RecordTest {
protected:
    // Looks a tool button up by its object name; every window here names its buttons ToolButton1,
    // ToolButton2 and so on.
    static QToolButton* Tool(QWidget* window, const char* name) { return FindChild<QToolButton>(window, name); }
    static void Click(QWidget* window, const char* tool) { QTest::mouseClick(Tool(window, tool), Qt::LeftButton); }

    // Waits for activation so mouse and key events reach the window; a failed ASSERT only leaves
    // this helper.
    static void Show(QWidget& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Scrolls first because visualRect of a row outside the view lies outside the viewport; column
    // 1 is used by default, the patient number.
    static QPoint RowPoint(QTableView* grid, int row, int column = 1)
    {
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        return grid->visualRect(index).center();
    }
    static void ClickRow(QTableView* grid, int row)
    {
        // Clicks go to the viewport, where an item view receives its mouse events, not to the view
        // itself.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, RowPoint(grid, row));
    }
    // As the system delivers it: press, release, double-click, release.
    static void DoubleClickRow(QTableView* grid, int row)
    {
        // Sending only mouseDClick would skip the first press and release, so both the
        // single-click and the double-click handling see the sequence real input produces.
        const QPoint point = RowPoint(grid, row);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, point);
    }
    // The click lands in the middle of the section: a section at viewport x 100 and 80 wide is
    // clicked at x 140, half the header's height down.
    static void ClickHeader(QTableView* grid, int column)
    {
        QHeaderView* header = grid->horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
    }
    // An empty string when the list has no current patient, so tests can tell "none chosen" from a
    // number.
    static QString CurrentNumber(TPatientList* list)
    {
        const std::optional<Patient> p = list->CurrentPatient();
        return p ? p->Number : QString();
    }

    // The measurement in hand, as a run leaves it.
    static void MeasurementInHand(double date)
    {
        // Starts from a default Measurement so nothing from an earlier test or pass, such as
        // StoredMeasurementKey, carries over.
        Measurement& m = appState().CurrentMeasurement;
        m = Measurement{};
        m.DateTime = date;
        // Every point gets distinct values: point 2 holds Raw 42 and Quality 81, point 10 holds
        // Raw 50 and Quality 85.
        for (int k = 1; k <= PointCount; ++k) {
            m.Raw[k] = 40 + k;
            m.Quality[k] = 80 + k * 0.5;
        }
        m.Memo = QStringList{"first line", "second line"};
        m.HighPotential = true;
    }
    // Reads the stored patient's latest measurement date from the database, not from any window.
    double LatestOf(qint64 patientKey) { return StoredPatient(patientKey).LatestMeasurement; }
};

// ---------------------------------------------------------------------------
// Saving

using SaveWindow = RecordWindows;

// Each save appends a new ZeData row, even for the same measurement, and leaves the key of that
// row in the measurement in hand.
TEST_F(SaveWindow, SavingAlwaysAppendsAndKeepsTheNewKey)
{
    // AddPatient takes number, name, male, birth date and latest date, as the checks in these
    // tests read them back.
    const qint64 ann = AddPatient("P-1", "Ann", false, Day(1970, 1, 2), Day(2020, 1, 1));
    AddPatient("P-2", "Bert");
    // Given in lower case, the number still finds "P-1", which the window then chooses and makes
    // savable.
    appState().CurrentPatient.Number = QStringLiteral("p-1");
    MeasurementInHand(Day(2021, 5, 6, 9, 30));

    QList<qint64> keys;
    // A fresh window per pass saves the same measurement in hand, so the two rows differ only in
    // their keys.
    for (int i = 0; i < 2; ++i) {
        TZesvdt window;
        Show(window);
        EXPECT_EQ(CurrentNumber(window.PatientList()), QStringLiteral("P-1")) << "found without regard to case";
        EXPECT_TRUE(Tool(&window, "ToolButton2")->isEnabled());
        EXPECT_EQ(FindChild<QLabel>(&window, "TotalRecords")->text(), QStringLiteral("Total Records:     2"));
        EXPECT_EQ(FindChild<QLabel>(&window, "StatusBar1")->text(),
                  QStringLiteral("Please select patient, or create a new record, to save measurement data."));
        Click(&window, "ToolButton2");
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_FALSE(window.isVisible());
        keys.append(appState().CurrentMeasurement.StoredMeasurementKey);
    }
    EXPECT_EQ(Count("ZeData"), 2);
    EXPECT_NE(keys[0], keys[1]);
    // The key kept after the second save is the largest MKEY, the row that save appended.
    QSqlQuery last(QStringLiteral("SELECT MAX(MKEY) FROM ZeData"), db_);
    ASSERT_TRUE(last.next());
    EXPECT_EQ(keys[1], last.value(0).toLongLong()) << "the key of the second row";

    // Ordered by MKEY, the first row is the one the first save wrote; its values must equal the
    // measurement in hand.
    QSqlQuery row(QStringLiteral("SELECT * FROM ZeData ORDER BY MKEY LIMIT 1"), db_);
    ASSERT_TRUE(row.next());
    const Measurement stored = StoredRow(row.value("MKEY").toLongLong());
    const Measurement& inHand = appState().CurrentMeasurement;
    EXPECT_EQ(stored.Raw, inHand.Raw);
    EXPECT_EQ(stored.DateTime, inHand.DateTime);
    EXPECT_TRUE(stored.HighPotential);
    // Memo lines are stored joined by CR LF in the Memo1 column, and the quality values are stored
    // in STD in the form EncodeStd gives.
    EXPECT_EQ(row.value("Memo1").toString(), QStringLiteral("first line\r\nsecond line"));
    EXPECT_EQ(row.value("STD").toString(), EncodeStd(inHand.Quality));
    // The patient's latest date of 2020 is raised to the later measurement date.
    EXPECT_EQ(LatestOf(ann), Day(2021, 5, 6, 9, 30));
}

TEST_F(SaveWindow, TelephoneNumbersShowWhole)
{
    AddPatient("P-1", "Bartholomew Fitzgera"); // telephone "tel Bartholomew Fitzgera"
    TZesvdt window;
    Show(window);
    QTableView* grid = window.PatientList()->Grid();
    const QString tel = grid->model()->index(0, PatientTel).data().toString();
    ASSERT_EQ(tel, QStringLiteral("tel Bartholomew Fitzgera"));
    // The telephone column must be wider than the text's pixel advance, so the whole number shows
    // without being elided.
    EXPECT_GT(grid->columnWidth(PatientTel), grid->fontMetrics().horizontalAdvance(tel));
}

// Saving sets the patient's latest date only when the measurement is later, or when the patient
// has none yet.
TEST_F(SaveWindow, TheLatestDateOnlyRises)
{
    struct Case {
        double latest, measured, expected;
    };
    // Worked cases: latest 2020 with an earlier 2019 measurement stays 2020; an equal date stays;
    // a later 2021 date replaces it; a latest of 0 takes even the earlier date.
    const double earlier = Day(2019, 1, 1), same = Day(2020, 1, 1, 10, 0), later = Day(2021, 1, 1);
    for (const Case c :
         {Case{same, earlier, same}, Case{same, same, same}, Case{same, later, later}, Case{0, earlier, earlier}}) {
        // Patients are removed each pass so "A" can be added again without a clash.
        QSqlQuery(QStringLiteral("DELETE FROM ZeCust"), db_);
        const qint64 key = AddPatient("A", "Ann", true, 0, c.latest);
        appState().CurrentPatient.Number = QStringLiteral("A");
        MeasurementInHand(c.measured);
        TZesvdt window;
        Show(window);
        Click(&window, "ToolButton2");
        // On failure the inputs of the case are printed next to the actual date.
        EXPECT_EQ(LatestOf(key), c.expected) << c.latest << " " << c.measured;
    }
}

// Without a current patient number nothing is chosen for the user, and saving does nothing until a
// row is picked.
TEST_F(SaveWindow, FirstSaveWaitsForAChosenPatient)
{
    AddPatient("P-1", "Ann", false, Day(1970, 1, 2));
    const qint64 bert = AddPatient("P-2", "Bert", true, Day(1980, 3, 4));
    // Before any row is chosen the selection panel shows the current patient's sex, here Female.
    appState().CurrentPatient.Male = false;
    MeasurementInHand(Day(2021, 1, 1));

    TZesvdt window;
    Show(window);
    EXPECT_FALSE(Tool(&window, "ToolButton2")->isEnabled());
    EXPECT_EQ(window.PatientList()->CurrentRow(), -1) << "nothing is chosen for the user";
    EXPECT_TRUE(FindChild<QLabel>(&window, "SelectionNumber")->text().isEmpty());
    EXPECT_EQ(FindChild<QLabel>(&window, "SelectionSex")->text(), QStringLiteral("Female"));
    // Clicking the disabled save button writes nothing.
    Click(&window, "ToolButton2");
    EXPECT_EQ(Count("ZeData"), 0);

    // Row 1 is Bert; choosing it fills every selection label and enables saving.
    ClickRow(window.PatientList()->Grid(), 1);
    EXPECT_TRUE(Tool(&window, "ToolButton2")->isEnabled());
    EXPECT_EQ(FindChild<QLabel>(&window, "SelectionNumber")->text(), QStringLiteral("P-2"));
    EXPECT_EQ(FindChild<QLabel>(&window, "SelectionName")->text(), QStringLiteral("Bert"));
    EXPECT_EQ(FindChild<QLabel>(&window, "SelectionSex")->text(), QStringLiteral("Male"));
    EXPECT_EQ(FindChild<QLabel>(&window, "SelectionBirth")->text(), ShortDate(Day(1980, 3, 4)));
    Click(&window, "ToolButton2");
    EXPECT_EQ(Count("ZeData", "CustNo = ?", {"P-2"}), 1);
    // Saving copies the chosen patient's fields into appState().CurrentPatient and raises Bert's
    // latest date to the measurement date.
    EXPECT_EQ(appState().CurrentPatient.Name, QStringLiteral("Bert"));
    EXPECT_EQ(appState().CurrentPatient.BirthDate, Day(1980, 3, 4));
    EXPECT_EQ(LatestOf(bert), Day(2021, 1, 1));
}

// A patient created from the save window becomes the chosen row; the save question decides whether
// the measurement is stored at once.
TEST_F(SaveWindow, ANewPatientIsAskedForAndThenSelected)
{
    AddPatient("P-1", "Ann");
    MeasurementInHand(Day(2021, 1, 1));
    for (const bool yes : {false, true}) {
        ScriptedMessages messages;
        messages.Answer(yes);
        TZesvdt window;
        Show(window);
        EXPECT_FALSE(Tool(&window, "ToolButton2")->isEnabled());
        // The Yes pass types a number padded with blanks, to show it is stored trimmed.
        const QString number = yes ? QStringLiteral("  N-2 ") : QStringLiteral("N-1");
        WhenModal<TZeEdit>([&](TZeEdit& editor) {
            EXPECT_EQ(editor.windowTitle(), QStringLiteral("Add New Patient"));
            EXPECT_EQ(appState().PatientEditorMode, EditorMode::NewFromSave);
            FindChild<QLineEdit>(&editor, "Edit1")->setText(number);
            FindChild<QLineEdit>(&editor, "Edit2")->setText(QStringLiteral("New ") + number.trimmed());
            Click(&editor, "ToolButton1");
        });
        // ToolButton1 opens the editor; the callback above fills it and saves the new patient.
        Click(&window, "ToolButton1");
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_EQ(messages.asked()[0].Kind, 1);
        EXPECT_EQ(messages.asked()[0].Text, SaveQuestion);
        // On No the window stays open with N-1 chosen; on Yes it saves and closes. The total
        // counts Ann plus each new patient: 2, then 3.
        EXPECT_EQ(window.isVisible(), !yes);
        EXPECT_EQ(FindChild<QLabel>(&window, "TotalRecords")->text(),
                  QStringLiteral("Total Records:     %1").arg(yes ? 3 : 2));
        if (!yes) {
            EXPECT_EQ(Count("ZeData"), 0) << "nothing saved until the user saves";
            EXPECT_TRUE(Tool(&window, "ToolButton2")->isEnabled());
            EXPECT_EQ(CurrentNumber(window.PatientList()), QStringLiteral("N-1"));
            EXPECT_EQ(FindChild<QLabel>(&window, "SelectionName")->text(), QStringLiteral("New N-1"));
        }
    }
    EXPECT_EQ(Count("ZeData", "CustNo = ?", {"N-2"}), 1);
    EXPECT_EQ(Count("ZeCust", "CustNo = ?", {"N-2"}), 1) << "stored trimmed";
    EXPECT_EQ(appState().CurrentPatient.Number, QStringLiteral("N-2"));
}

// Neither an aborted new patient nor Exit writes anything or changes the current patient or
// measurement in hand.
TEST_F(SaveWindow, ExitAndAnAbortedNewPatientSaveNothing)
{
    AddPatient("P-1", "Ann");
    appState().CurrentPatient.Number = QStringLiteral("P-9");
    appState().CurrentPatient.Name = QStringLiteral("Someone");
    MeasurementInHand(Day(2021, 1, 1));
    // A key already in the measurement in hand, which must still be 77 after the window closes.
    appState().CurrentMeasurement.StoredMeasurementKey = 77;
    {
        TZesvdt window;
        Show(window);
        WhenModal<TZeEdit>([&](TZeEdit& editor) {
            FindChild<QLineEdit>(&editor, "Edit1")->setText(QStringLiteral("N-1"));
            // ToolButton2 in the editor aborts, so no patient is created and the save button stays
            // disabled.
            Click(&editor, "ToolButton2");
        });
        Click(&window, "ToolButton1");
        EXPECT_FALSE(appState().NewPatientCreated);
        EXPECT_FALSE(Tool(&window, "ToolButton2")->isEnabled()) << "still no patient chosen";
        ClickRow(window.PatientList()->Grid(), 0);
        // Even with a row chosen, Exit rejects the window without saving.
        Click(&window, "ToolButton3");
        EXPECT_EQ(window.result(), QDialog::Rejected);
    }
    EXPECT_EQ(Count("ZeData"), 0);
    EXPECT_EQ(Count("ZeCust"), 1);
    EXPECT_EQ(appState().CurrentPatient.Number, QStringLiteral("P-9"));
    EXPECT_EQ(appState().CurrentPatient.Name, QStringLiteral("Someone"));
    EXPECT_EQ(appState().CurrentMeasurement.StoredMeasurementKey, 77);
    EXPECT_EQ(appState().SaveSelection.Number, QStringLiteral(" "));
}

// A double-click on a patient row asks the save question; No keeps the window open, Yes saves to
// that row and closes.
TEST_F(SaveWindow, DoubleClickAsksFirstAndSavesToThatRow)
{
    AddPatient("P-1", "Ann");
    AddPatient("P-2", "Bert");
    appState().CurrentPatient.Number = QStringLiteral("P-1");
    MeasurementInHand(Day(2021, 1, 1));
    ScriptedMessages messages;
    messages.Answer(false).Answer(true);
    TZesvdt window;
    Show(window);
    DoubleClickRow(window.PatientList()->Grid(), 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Count("ZeData"), 0);
    DoubleClickRow(window.PatientList()->Grid(), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(messages.asked().size(), 2);
    // The measurement goes to the double-clicked P-2, not to the P-1 that was preselected, and
    // Bert becomes the current patient.
    EXPECT_EQ(Count("ZeData", "CustNo = ?", {"P-2"}), 1);
    EXPECT_EQ(appState().CurrentPatient.Name, QStringLiteral("Bert"));
}

// Appending the row and raising the latest date are done together: when the update is refused, the
// appended row is gone too.
TEST_F(SaveWindow, ARefusedUpdateUndoesTheAppendedRow)
{
    const qint64 ann = AddPatient("P-1", "Ann", true, 0, Day(2000, 1, 1));
    // The trigger aborts every UPDATE on ZeCust, so raising the patient's latest date fails after
    // the append.
    QSqlQuery(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ZeCust BEGIN SELECT RAISE(ABORT, "
                             "'latest date refused'); END"),
              db_);
    appState().CurrentPatient.Number = QStringLiteral("P-1");
    MeasurementInHand(Day(2021, 1, 1));
    ScriptedMessages messages;
    TZesvdt window;
    Show(window);
    Click(&window, "ToolButton2");
    ASSERT_EQ(messages.asked().size(), 1);
    // The error is shown as one message containing the trigger's text, and the window stays open
    // for another try.
    EXPECT_EQ(messages.asked()[0].Kind, 6);
    EXPECT_TRUE(messages.asked()[0].Text.contains(QStringLiteral("latest date refused")));
    EXPECT_TRUE(window.isVisible()) << "the window stays open";
    EXPECT_EQ(Count("ZeData"), 0) << "the append and the update are one";
    // The key of the undone row is not kept: StoredMeasurementKey is 0 again and the latest date
    // stays at 2000.
    EXPECT_EQ(appState().CurrentMeasurement.StoredMeasurementKey, 0);
    EXPECT_EQ(LatestOf(ann), Day(2000, 1, 1));
}

// ---------------------------------------------------------------------------
// The patient editor

using PatientEditor = RecordWindows;

// A number taken by another patient is refused even when it differs in case and blanks, and the
// message names that patient.
TEST_F(PatientEditor, ATakenNumberIsRefusedWithTheOtherPatientsName)
{
    const qint64 ann = AddPatient("A-1", "Ann");
    AddPatient("B-2", "  Bert  ");
    AddMeasurement("A-1", Day(2020, 1, 1), 30);
    ScriptedMessages messages;
    appState().PatientEditorMode = EditorMode::EditFromRecall;
    TZeEdit editor(ann);
    Show(editor);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Edit Patient Record"));
    // " b-2 " matches "B-2" once trimmed and compared without regard to case.
    FindChild<QLineEdit>(&editor, "Edit1")->setText(QStringLiteral(" b-2 "));
    FindChild<QLineEdit>(&editor, "Edit2")->setText(QStringLiteral("Changed"));
    Click(&editor, "ToolButton1");
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].Kind, 5);
    EXPECT_EQ(messages.asked()[0].Text, QStringLiteral("atient number is already taken and is named\r\n [ Bert ] ! "
                                                       "\r\nPlease input a new number."));
    // After the refusal the number field goes back to the stored "A-1", and neither the number nor
    // the changed name is written.
    EXPECT_EQ(FindChild<QLineEdit>(&editor, "Edit1")->text(), QStringLiteral("A-1")) << "No: restored";
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(StoredPatient(ann).Number, QStringLiteral("A-1"));
    EXPECT_EQ(StoredPatient(ann).Name, QStringLiteral("Ann"));
    EXPECT_EQ(Count("ZeData", "CustNo = ?", {"A-1"}), 1);

    // Changing only the letter case of one's own number is no clash.
    FindChild<QLineEdit>(&editor, "Edit1")->setText(QStringLiteral("a-1"));
    Click(&editor, "ToolButton1");
    EXPECT_EQ(messages.asked().size(), 1);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(StoredPatient(ann).Number, QStringLiteral("a-1"));
    // COLLATE BINARY makes the comparison case-sensitive, so the count shows the measurement row
    // now carries "a-1" exactly.
    EXPECT_EQ(Count("ZeData", "CustNo = ? COLLATE BINARY", {"a-1"}), 1) << "the measurement follows";
}

// A new patient needs a non-blank number that no one else has; every text field is stored trimmed.
TEST_F(PatientEditor, NewPatientsAreTrimmedAndUnique)
{
    AddPatient("A-1", "Ann");
    appState().CurrentPatient.Male = false;
    ScriptedMessages messages;
    appState().PatientEditorMode = EditorMode::NewFromRecall;
    TZeEdit editor(0);
    Show(editor);
    EXPECT_EQ(FindChild<QLabel>(&editor, "StatusBar1")->text(), QStringLiteral("Number and gender are required."));
    // RadioButton2 is checked because the current patient is female (Male false), and saving stays
    // disabled while the number is empty or blank.
    EXPECT_TRUE(FindChild<QRadioButton>(&editor, "RadioButton2")->isChecked()) << "the sex of the current patient";
    EXPECT_FALSE(Tool(&editor, "ToolButton1")->isEnabled());
    FindChild<QLineEdit>(&editor, "Edit1")->setText(QStringLiteral("   "));
    EXPECT_FALSE(Tool(&editor, "ToolButton1")->isEnabled()) << "blanks are no number";
    // " a-1" trims to "a-1", which clashes with Ann's "A-1" regardless of case, so no row is
    // added.
    FindChild<QLineEdit>(&editor, "Edit1")->setText(QStringLiteral(" a-1"));
    Click(&editor, "ToolButton1");
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_TRUE(messages.asked()[0].Text.contains(QStringLiteral(" [ Ann ] ! ")));
    EXPECT_EQ(Count("ZeCust"), 1);

    FindChild<QLineEdit>(&editor, "Edit1")->setText(QStringLiteral("  C-3  "));
    FindChild<QLineEdit>(&editor, "Edit2")->setText(QStringLiteral(" Cleo "));
    FindChild<QLineEdit>(&editor, "Edit7")->setText(QStringLiteral(" cleo@example.org "));
    FindChild<QPlainTextEdit>(&editor, "Memo1")->setPlainText(QStringLiteral("line 1\nline 2"));
    Click(&editor, "ToolButton1");
    EXPECT_TRUE(appState().NewPatientCreated);
    const Patient cleo = StoredPatient(editor.SavedKey());
    EXPECT_EQ(cleo.Number, QStringLiteral("C-3"));
    EXPECT_EQ(cleo.Name, QStringLiteral("Cleo"));
    EXPECT_EQ(cleo.EMail, QStringLiteral("cleo@example.org"));
    EXPECT_FALSE(cleo.Male);
    // The memo's line breaks are stored as CR LF, while birth date and latest date are 0.0 when
    // none was given.
    EXPECT_EQ(cleo.Memo, QStringLiteral("line 1\r\nline 2"));
    EXPECT_EQ(cleo.BirthDate, 0.0);
    EXPECT_EQ(cleo.LatestMeasurement, 0.0);
}

// Edit fields stop at their length limit, and the status bar names the limit instead of cutting
// text silently.
TEST_F(PatientEditor, AFieldFullToItsLimitSaysSoInsteadOfCuttingUnseen)
{
    appState().PatientEditorMode = EditorMode::NewFromRecall;
    TZeEdit editor(0);
    Show(editor);
    auto* name = FindChild<QLineEdit>(&editor, "Edit2");
    auto* status = FindChild<QLabel>(&editor, "StatusBar1");
    name->setFocus();
    // Twenty-one characters are typed; the twenty-first is refused, and the status text gives the
    // limit of 20.
    QTest::keyClicks(name, QStringLiteral("Bartholomew Fitzgeral"));
    EXPECT_EQ(name->text(), QStringLiteral("Bartholomew Fitzgera")) << "typing stops at 20";
    EXPECT_EQ(status->text(), QStringLiteral("The name holds at most 20 characters."));

    auto* phone = FindChild<QLineEdit>(&editor, "Edit4");
    phone->clear();
    phone->insert(QString(31, QLatin1Char('5'))); // as a paste does
    // Inserting 31 characters at once keeps 30 and the status text gives the telephone limit.
    EXPECT_EQ(phone->text().size(), 30);
    EXPECT_EQ(status->text(), QStringLiteral("The telephone number holds at most 30 characters."));
}

// Enter moves from number to name to the birth date, and Enter on an unchanged date takes the
// birth date away again.
TEST_F(PatientEditor, EnterThroughTheBirthDate)
{
    for (const bool changeDate : {false, true}) {
        appState().PatientEditorMode = EditorMode::NewFromRecall;
        TZeEdit editor(0);
        Show(editor);
        auto* number = FindChild<QLineEdit>(&editor, "Edit1");
        auto* name = FindChild<QLineEdit>(&editor, "Edit2");
        auto* check = FindChild<QCheckBox>(&editor, "CheckBox1");
        auto* picker = FindChild<QDateEdit>(&editor, "DateTimePicker1");
        EXPECT_FALSE(check->isChecked());
        EXPECT_FALSE(picker->isEnabled());
        number->setFocus();
        // Each pass uses its own number so the second save does not clash with the first.
        QTest::keyClicks(number, changeDate ? QStringLiteral("D-2") : QStringLiteral("D-1"));
        QTest::keyClick(number, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), name);
        // Enter in the name checks the birth-date box, enables the picker and moves the focus onto
        // it.
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_TRUE(check->isChecked());
        EXPECT_TRUE(picker->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), picker);
        if (changeDate)
            picker->setDate(QDate(1975, 6, 7));
        QTest::keyClick(picker, Qt::Key_Return);
        // With the date left unchanged Enter unchecks the box and disables the picker; with a
        // changed date both stay on.
        EXPECT_EQ(check->isChecked(), changeDate);
        EXPECT_EQ(picker->isEnabled(), changeDate);
        EXPECT_NE(QApplication::focusWidget(), picker) << "Enter moves on";
        Click(&editor, "ToolButton1");
        // The unchanged pass stores no birth date (0.0); the changed pass stores 7 June 1975.
        EXPECT_EQ(StoredPatient(editor.SavedKey()).BirthDate, changeDate ? Day(1975, 6, 7) : 0.0);
    }
}

// Exit discards edits; saving writes the memo with the record and stores no birth date when the
// box is cleared.
TEST_F(PatientEditor, ExitDiscardsWhatWasTyped)
{
    const qint64 ann = AddPatient("A-1", "Ann", false, Day(1960, 2, 3), 0, QStringLiteral("old\r\nnotes"));
    appState().PatientEditorMode = EditorMode::EditFromRecall;
    {
        TZeEdit editor(ann);
        Show(editor);
        // The stored CR LF shows as a plain line break in the memo, and a stored birth date checks
        // the box and sets the picker.
        EXPECT_EQ(FindChild<QPlainTextEdit>(&editor, "Memo1")->toPlainText(), QStringLiteral("old\nnotes"));
        EXPECT_TRUE(FindChild<QCheckBox>(&editor, "CheckBox1")->isChecked());
        EXPECT_EQ(FindChild<QDateEdit>(&editor, "DateTimePicker1")->date(), QDate(1960, 2, 3));
        EXPECT_TRUE(FindChild<QRadioButton>(&editor, "RadioButton2")->isChecked());
        FindChild<QPlainTextEdit>(&editor, "Memo1")->setPlainText(QStringLiteral("typed"));
        FindChild<QLineEdit>(&editor, "Edit2")->setText(QStringLiteral("Other"));
        Click(&editor, "ToolButton2");
        EXPECT_EQ(editor.result(), QDialog::Rejected);
    }
    EXPECT_EQ(StoredPatient(ann).Memo, QStringLiteral("old\r\nnotes"));
    EXPECT_EQ(StoredPatient(ann).Name, QStringLiteral("Ann"));

    TZeEdit editor(ann);
    Show(editor);
    FindChild<QPlainTextEdit>(&editor, "Memo1")->setPlainText(QStringLiteral("new\nnotes"));
    // Clearing the box means the 1960 birth date is not kept when saving.
    FindChild<QCheckBox>(&editor, "CheckBox1")->click();
    Click(&editor, "ToolButton1");
    EXPECT_EQ(StoredPatient(ann).Memo, QStringLiteral("new\r\nnotes")) << "the memo is written with the record";
    EXPECT_EQ(StoredPatient(ann).BirthDate, 0.0) << "a cleared check box: no birth date";
}

// Renumbering a patient moves its measurements in the same transaction: if moving them fails, the
// patient keeps its number.
TEST_F(PatientEditor, RenumberingIsOneTransaction)
{
    const qint64 ann = AddPatient("A-1", "Ann");
    AddMeasurement("A-1", Day(2020, 1, 1), 30);
    // The trigger aborts every UPDATE on ZeData, so moving the measurement to the new number
    // fails.
    QSqlQuery(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ZeData BEGIN SELECT RAISE(ABORT, "
                             "'moving refused'); END"),
              db_);
    ScriptedMessages messages;
    appState().PatientEditorMode = EditorMode::EditFromRecall;
    TZeEdit editor(ann);
    Show(editor);
    FindChild<QLineEdit>(&editor, "Edit1")->setText(QStringLiteral("Z-9"));
    Click(&editor, "ToolButton1");
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_TRUE(messages.asked()[0].Text.contains(QStringLiteral("moving refused")));
    // The editor stays open after the error message so the user can change the input.
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(StoredPatient(ann).Number, QStringLiteral("A-1")) << "the patient keeps its number";
    EXPECT_EQ(Count("ZeData", "CustNo = ?", {"A-1"}), 1);
}

// ---------------------------------------------------------------------------
// Recall

using RecallWindow = RecordWindows;

// Which recall buttons are enabled depends on whether the patient list or the measurement list had
// the focus last, and on what is selected.
TEST_F(RecallWindow, ButtonsFollowTheFocus)
{
    AddPatient("A-1", "Ann");
    AddPatient("B-2", "Bert");
    AddPatient("C-3", "Cleo");
    AddMeasurement("B-2", Day(2020, 1, 1), 30);
    AddMeasurement("B-2", Day(2021, 1, 1), 40);
    // "b" is not a whole number; the first number beginning with it, ignoring case, is chosen.
    appState().CurrentPatient.Number = QStringLiteral("b");
    TZered window;
    Show(window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Load Patient and Measurement Record"));
    EXPECT_EQ(CurrentNumber(window.PatientList()), QStringLiteral("B-2")) << "the first number beginning with it";
    EXPECT_EQ(window.MeasurementList()->Count(), 2);
    EXPECT_EQ(FindChild<QLabel>(&window, "TotalRecords")->text(), QStringLiteral("Total Records:     3  -  [ 2 ]"));

    // Reads ToolButton1 to ToolButton10 in order, so index 0 is ToolButton1.
    const auto enabled = [&] {
        QList<bool> states;
        for (int i = 1; i <= 10; ++i)
            states.append(Tool(&window, QStringLiteral("ToolButton%1").arg(i).toLatin1().constData())->isEnabled());
        return states;
    };
    EXPECT_EQ(window.LastFocus(), TZered::Focus::Patients);
    // Patients focused: ToolButton1 and ToolButton5 to ToolButton7 are off, ToolButton2 to
    // ToolButton4 on; ToolButton8 to ToolButton10 are on in every state.
    EXPECT_EQ(enabled(), QList<bool>({false, true, true, true, false, false, false, true, true, true}));
    EXPECT_EQ(HeaderGradientOf(window.PatientList()->Grid()), FocusedHeaderGradient());
    EXPECT_EQ(HeaderGradientOf(window.MeasurementList()->Grid()), UnfocusedHeaderGradient());
    EXPECT_EQ(FocusedHeaderGradient().From, QColor(0xFF, 0x9F, 0x35));

    ClickRow(window.MeasurementList()->Grid(), 1);
    EXPECT_EQ(window.LastFocus(), TZered::Focus::Measurements);
    // Measurements focused, the two groups swap: ToolButton1 and ToolButton5 to ToolButton7 on,
    // ToolButton2 to ToolButton4 off; the header gradient follows the focus.
    EXPECT_EQ(enabled(), QList<bool>({true, false, false, false, true, true, true, true, true, true}));
    EXPECT_EQ(HeaderGradientOf(window.PatientList()->Grid()), UnfocusedHeaderGradient());
    EXPECT_EQ(HeaderGradientOf(window.MeasurementList()->Grid()), FocusedHeaderGradient());

    // A patient without measurements: nothing to recall, edit or delete.
    ClickRow(window.PatientList()->Grid(), 2);
    EXPECT_EQ(FindChild<QLabel>(&window, "TotalRecords")->text(), QStringLiteral("Total Records:     3  -  [ 0 ]"));
    window.DBAdvGrid2Enter();
    // With no measurements only ToolButton5, a new value, stays on among the first seven.
    EXPECT_EQ(enabled(), QList<bool>({false, false, false, false, true, false, false, true, true, true}));
}

// With an empty database only adding a patient and the view buttons are on, and the handlers
// called directly do nothing.
TEST_F(RecallWindow, WithNoPatientsOnlyAddingAndTheViewsAreOffered)
{
    TZered window;
    Show(window);
    QList<bool> states;
    for (int i = 1; i <= 10; ++i)
        states.append(Tool(&window, QStringLiteral("ToolButton%1").arg(i).toLatin1().constData())->isEnabled());
    EXPECT_EQ(states, QList<bool>({false, true, false, false, false, false, false, true, true, true}));
    window.DBAdvGrid2Enter();
    EXPECT_FALSE(Tool(&window, "ToolButton5")->isEnabled()) << "no patient for a new value";
    window.ToolButton4Click(); // nothing to delete, nothing asked
    window.ToolButton7Click();
    window.ToolButton1Click();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(FindChild<QLabel>(&window, "TotalRecords")->text(), QStringLiteral("Total Records:     0  -  [ 0 ]"));
}

// Opened from the main window, recalling asks first; Yes loads patient and measurement and resets
// the analysis and chart state.
TEST_F(RecallWindow, FromTheMainWindowItAsksFirst)
{
    AddPatient("A-1", "Ann", false, Day(1960, 1, 1));
    // The last argument false leaves the row without quality values, which the recall turns into
    // all zeros.
    const qint64 key = AddMeasurement("A-1", Day(2020, 1, 1), 30, false);
    MeasurementInHand(Day(2022, 2, 2));
    const Measurement before = appState().CurrentMeasurement;
    AppState& state = appState();
    state.RecallFromMain = true;
    state.AnalysisPage = 3;
    state.ChartGroup = 2;
    state.ChartView[4] = 3;
    state.PointsMeasured = 20;

    ScriptedMessages messages;
    messages.Answer(false).Answer(true);
    TZered window;
    Show(window);
    DoubleClickRow(window.MeasurementList()->Grid(), 0);
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].Kind, 1);
    EXPECT_EQ(messages.asked()[0].Text, RecallQuestion);
    EXPECT_TRUE(window.isVisible());
    // After No the measurement in hand, the current patient and the analysis page are untouched,
    // and RecallFromMain is still set.
    EXPECT_EQ(state.CurrentMeasurement.DateTime, before.DateTime) << "NO changes nothing";
    EXPECT_TRUE(state.CurrentPatient.Number.isEmpty());
    EXPECT_EQ(state.AnalysisPage, 3);
    EXPECT_TRUE(state.RecallFromMain);

    DoubleClickRow(window.MeasurementList()->Grid(), 0);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(state.RecallFromMain);
    EXPECT_EQ(state.CurrentPatient.Number, QStringLiteral("A-1"));
    EXPECT_FALSE(state.CurrentPatient.Male);
    EXPECT_EQ(state.CurrentMeasurement.StoredMeasurementKey, key);
    EXPECT_EQ(state.CurrentMeasurement.DateTime, Day(2020, 1, 1));
    // Point 24 holds 30 + 24 = 54 from AddMeasurement's base of 30.
    EXPECT_EQ(state.CurrentMeasurement.Raw[24], 54.0);
    EXPECT_EQ(state.CurrentMeasurement.Quality, PointValues(0.0)) << "empty STD: quality 0";
    EXPECT_EQ(state.CurrentMeasurement.Memo, QStringList({"memo of 30"}));
    EXPECT_FALSE(state.CurrentMeasurement.HighPotential);
    // Yes resets AnalysisPage to 0, ChartGroup to 1, every ChartView entry to 1 and PointsMeasured
    // to 0, and clears RecallFromMain.
    EXPECT_EQ(state.AnalysisPage, 0);
    EXPECT_EQ(state.ChartGroup, 1);
    EXPECT_TRUE((state.ChartView == OneBased<int, 5>(1)));
    EXPECT_EQ(state.PointsMeasured, 0);
}

// Opened from the measurement window, a double-click or ToolButton1 recalls the newest measurement
// without a question.
TEST_F(RecallWindow, FromTheMeasurementWindowItRecallsAtOnce)
{
    AddPatient("A-1", "Ann");
    AddMeasurement("A-1", Day(2020, 1, 1), 30);
    const qint64 newer = AddMeasurement("A-1", Day(2021, 1, 1), 35);
    for (const bool button : {false, true}) {
        appState().RecallFromMain = button; // "Recall" clears it itself
        TZered window;
        Show(window);
        if (button) {
            // ToolButton1 is reached with the measurement list marked focused; row 0 is the
            // newest, 2021 measurement in both passes.
            window.DBAdvGrid2Enter();
            Click(&window, "ToolButton1");
        } else {
            DoubleClickRow(window.MeasurementList()->Grid(), 0);
        }
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(appState().CurrentMeasurement.StoredMeasurementKey, newer);
        EXPECT_EQ(appState().CurrentMeasurement.Quality[2], 90.6) << "from STD";
    }
}

// Deleting a patient asks, removes its measurements too, and moves the list to the following
// patient, or the one before when it was last.
TEST_F(RecallWindow, DeletingAPatientTakesItsMeasurementsAndMovesOn)
{
    AddPatient("A-1", "Ann");
    AddPatient("B-2", "Bert");
    AddPatient("C-3", "Cleo");
    AddMeasurement("A-1", Day(2020, 1, 1), 30);
    AddMeasurement("B-2", Day(2020, 1, 1), 30);
    AddMeasurement("B-2", Day(2021, 1, 1), 30);
    appState().CurrentPatient.Number = QStringLiteral("B-2");
    ScriptedMessages messages;
    // Answers: No to the first delete, Yes to the next two; a fourth delete must not be asked at
    // all.
    messages.Answer(false).Answer(true).Answer(true);
    TZered window;
    Show(window);

    Click(&window, "ToolButton4");
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].Kind, 2);
    EXPECT_EQ(messages.asked()[0].Text, QStringLiteral("Are you sure you want to delete this patient record, "
                                                       "including all the measurements? [ Bert ]"));
    EXPECT_EQ(Count("ZeCust"), 3) << "NO deletes nothing";

    Click(&window, "ToolButton4");
    // Only Bert's measurements go; Ann's single row stays.
    EXPECT_EQ(Count("ZeCust"), 2);
    EXPECT_EQ(Count("ZeData", "CustNo = ?", {"B-2"}), 0);
    EXPECT_EQ(Count("ZeData", "CustNo = ?", {"A-1"}), 1);
    EXPECT_EQ(CurrentNumber(window.PatientList()), QStringLiteral("C-3")) << "the patient that followed";
    EXPECT_EQ(FindChild<QLabel>(&window, "TotalRecords")->text(), QStringLiteral("Total Records:     2  -  [ 0 ]"));

    Click(&window, "ToolButton4"); // the last one: the list stands on the one before
    EXPECT_EQ(CurrentNumber(window.PatientList()), QStringLiteral("A-1"));
    EXPECT_EQ(window.MeasurementList()->Count(), 1);

    // Only while the patient list had the focus last.
    window.DBAdvGrid2Enter();
    window.ToolButton4Click();
    EXPECT_EQ(messages.asked().size(), 3);
    EXPECT_EQ(Count("ZeCust"), 1);
}

// Removing the patient and its measurements is one transaction: a refused patient delete also
// keeps the measurements.
TEST_F(RecallWindow, DeletingAPatientIsOneTransaction)
{
    AddPatient("A-1", "Ann");
    AddMeasurement("A-1", Day(2020, 1, 1), 30);
    // The trigger aborts every DELETE on ZeCust, so the patient delete fails after the
    // measurements' delete.
    QSqlQuery(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON ZeCust BEGIN SELECT RAISE(ABORT, "
                             "'deleting refused'); END"),
              db_);
    ScriptedMessages messages;
    messages.Answer(true);
    TZered window;
    Show(window);
    Click(&window, "ToolButton4");
    // The second message is the error after the Yes, and the lists still show the patient and its
    // measurement.
    ASSERT_EQ(messages.asked().size(), 2);
    EXPECT_EQ(messages.asked()[1].Kind, 6);
    EXPECT_TRUE(messages.asked()[1].Text.contains(QStringLiteral("deleting refused")));
    EXPECT_EQ(Count("ZeData"), 1) << "the measurements are still there";
    EXPECT_EQ(CurrentNumber(window.PatientList()), QStringLiteral("A-1"));
    EXPECT_EQ(window.MeasurementList()->Count(), 1);
}

// Deleting measurements sets the patient's latest date from the newest remaining one, and to 0
// when none remain.
TEST_F(RecallWindow, DeletingMeasurementsSetsTheLatestDate)
{
    const qint64 ann = AddPatient("A-1", "Ann", true, 0, 12345);
    AddMeasurement("A-1", Day(2020, 1, 1), 30);
    AddMeasurement("A-1", Day(2021, 1, 1), 40);
    ScriptedMessages messages;
    messages.Answer(false).Answer(true).Answer(true);
    TZered window;
    Show(window);
    // Row 0 of the newest-first list is the 2021 measurement.
    ClickRow(window.MeasurementList()->Grid(), 0);

    Click(&window, "ToolButton7");
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].Kind, 2);
    EXPECT_TRUE(messages.asked()[0].Text.startsWith(QStringLiteral("Are you sure you want to delete this measurement "
                                                                   "data? [ ")));
    EXPECT_EQ(Count("ZeData"), 2);
    // The latest date is taken from the list before the question, so it is written even when the
    // answer is No.
    EXPECT_EQ(LatestOf(ann), Day(2021, 1, 1)) << "set from the list even after NO";

    Click(&window, "ToolButton7"); // the newest
    EXPECT_EQ(Count("ZeData"), 1);
    EXPECT_EQ(LatestOf(ann), Day(2020, 1, 1));
    EXPECT_EQ(FindChild<QLabel>(&window, "TotalRecords")->text(), QStringLiteral("Total Records:     1  -  [ 1 ]"));

    Click(&window, "ToolButton7"); // the last
    EXPECT_EQ(Count("ZeData"), 0);
    // With no measurement left the latest date is 0.0, its list cell is blank, and recall and
    // delete are disabled.
    EXPECT_EQ(LatestOf(ann), 0.0);
    TPatientList* list = window.PatientList();
    EXPECT_TRUE(list->Model().data(list->Model().index(list->CurrentRow(), PatientLatest)).toString().isEmpty());
    EXPECT_FALSE(Tool(&window, "ToolButton7")->isEnabled()) << "nothing left to delete";
    EXPECT_FALSE(Tool(&window, "ToolButton1")->isEnabled());
}

// After editing or adding a patient the recall list is re-read and stays on that patient; an
// aborted add returns to the row it left.
TEST_F(RecallWindow, EditingAndAddingPatientsFollowTheRow)
{
    const qint64 ann = AddPatient("A-1", "Ann");
    AddPatient("B-2", "Bert");
    AddMeasurement("A-1", Day(2020, 1, 1), 30);
    AddMeasurement("A-1", Day(2021, 1, 1), 40);
    AddMeasurement("B-2", Day(2021, 1, 1), 40);
    TZered window;
    Show(window);
    ASSERT_EQ(CurrentNumber(window.PatientList()), QStringLiteral("A-1"));

    // Renumbering through "Edit Pat.": the measurements move, the list follows.
    WhenModal<TZeEdit>([&](TZeEdit& editor) {
        EXPECT_EQ(appState().PatientEditorMode, EditorMode::EditFromRecall);
        EXPECT_EQ(FindChild<QLabel>(&window, "StatusBar1")->text(), QStringLiteral("[Edit Mode]"));
        // The number is stored trimmed as "Z-9", and both of Ann's measurements move to it while
        // Bert's stays.
        FindChild<QLineEdit>(&editor, "Edit1")->setText(QStringLiteral("  Z-9 "));
        Click(&editor, "ToolButton1");
    });
    Click(&window, "ToolButton3");
    EXPECT_EQ(StoredPatient(ann).Number, QStringLiteral("Z-9"));
    EXPECT_EQ(Count("ZeData", "CustNo = ? COLLATE BINARY", {"Z-9"}), 2);
    EXPECT_EQ(Count("ZeData", "CustNo = ?", {"A-1"}), 0);
    EXPECT_EQ(Count("ZeData", "CustNo = ?", {"B-2"}), 1);
    EXPECT_EQ(CurrentNumber(window.PatientList()), QStringLiteral("Z-9"));
    // Re-read in number order, "Z-9" now follows "B-2", so the same patient is at row 1.
    EXPECT_EQ(window.PatientList()->CurrentRow(), 1) << "re-read in its order";
    EXPECT_EQ(window.MeasurementList()->Count(), 2);
    EXPECT_EQ(FindChild<QLabel>(&window, "StatusBar1")->text(), QStringLiteral("[Inquire mode]"));

    // A double-click on a patient edits it too; "Exit" changes nothing.
    WhenModal<TZeEdit>([&](TZeEdit& editor) {
        EXPECT_EQ(FindChild<QLineEdit>(&editor, "Edit1")->text(), QStringLiteral("B-2"));
        Click(&editor, "ToolButton2");
    });
    // Row 0 is B-2 after the renumbering; the double-click opens the editor on it, and Exit leaves
    // it chosen.
    DoubleClickRow(window.PatientList()->Grid(), 0);
    EXPECT_EQ(CurrentNumber(window.PatientList()), QStringLiteral("B-2"));

    // "New Pat.": the new patient is selected with its (no) measurements.
    WhenModal<TZeEdit>([&](TZeEdit& editor) {
        EXPECT_EQ(appState().PatientEditorMode, EditorMode::NewFromRecall);
        FindChild<QLineEdit>(&editor, "Edit1")->setText(QStringLiteral("C-3"));
        Click(&editor, "ToolButton1");
    });
    // ToolButton2 adds a patient; C-3 is chosen with an empty measurement list and the total
    // becomes 3.
    Click(&window, "ToolButton2");
    EXPECT_EQ(CurrentNumber(window.PatientList()), QStringLiteral("C-3"));
    EXPECT_EQ(window.MeasurementList()->Count(), 0);
    EXPECT_EQ(FindChild<QLabel>(&window, "TotalRecords")->text(), QStringLiteral("Total Records:     3  -  [ 0 ]"));

    // Aborted: back on the row it was on.
    ClickRow(window.PatientList()->Grid(), 0);
    WhenModal<TZeEdit>([&](TZeEdit& editor) { Click(&editor, "ToolButton2"); });
    Click(&window, "ToolButton2");
    EXPECT_EQ(CurrentNumber(window.PatientList()), QStringLiteral("B-2"));
    EXPECT_EQ(Count("ZeCust"), 3);
}

// ToolButton8 toggles a detail grid of the chosen measurement by side and meridian, ToolButton9
// toggles the memo panel, and both memos show the stored text.
TEST_F(RecallWindow, DetailGridAndMemos)
{
    AddPatient("A-1", "Ann", true, 0, 0, QStringLiteral("allergic\r\nto nuts"));
    AddMeasurement("A-1", Day(2020, 1, 1), 30);
    // Setting Ze12 to 0 shows that a zero value is shown as an empty cell.
    QSqlQuery(QStringLiteral("UPDATE ZeData SET Ze12 = 0"), db_);
    TZered window;
    Show(window);
    auto* grid = FindChild<QTableWidget>(&window, "AdvStringGrid1");
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(FindChild<QPlainTextEdit>(&window, "DBMemo1")->toPlainText(), QStringLiteral("allergic\nto nuts"));
    EXPECT_EQ(FindChild<QPlainTextEdit>(&window, "DBMemo2")->toPlainText(), QStringLiteral("memo of 30"));

    Click(&window, "ToolButton8");
    ASSERT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("LI"));
    EXPECT_EQ(grid->verticalHeaderItem(1)->text(), QStringLiteral("Right"));
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("31.0")) << "left LU: point 1";
    EXPECT_EQ(grid->item(1, 1)->text(), QString()) << "right LI: point 12, no value";
    EXPECT_EQ(grid->item(0, 6)->text(), QStringLiteral("43.0")) << "left SP: point 13";
    EXPECT_EQ(grid->item(1, 11)->text(), QStringLiteral("52.0")) << "right BL: point 22";
    // The first column is 57 pixels wide with the memo panel shown; hiding the panel widens it to
    // 75, and showing it again restores 57.
    EXPECT_EQ(grid->columnWidth(0), 57);

    Click(&window, "ToolButton9");
    EXPECT_FALSE(FindChild(&window, "MemoPanel")->isVisible());
    EXPECT_EQ(grid->columnWidth(0), 75);
    Click(&window, "ToolButton9");
    EXPECT_EQ(grid->columnWidth(0), 57);
    Click(&window, "ToolButton8");
    EXPECT_FALSE(grid->isVisible());
}

// Patient numbers containing an apostrophe work in finding, saving, searching, renumbering and
// deleting.
TEST_F(RecallWindow, PatientNumbersWithQuotesWorkEverywhere)
{
    const qint64 neil = AddPatient("O'Neil", "Neil");
    AddPatient("O'Neil-2", "Other");
    AddMeasurement("O'Neil", Day(2020, 1, 1), 30);
    AddMeasurement("O'Neil-2", Day(2020, 1, 1), 30);
    // Lower case "o'neil" still finds "O'Neil", not "O'Neil-2", when the save window opens.
    appState().CurrentPatient.Number = QStringLiteral("o'neil");
    {
        MeasurementInHand(Day(2021, 1, 1));
        TZesvdt save;
        Show(save);
        EXPECT_EQ(CurrentNumber(save.PatientList()), QStringLiteral("O'Neil"));
        Click(&save, "ToolButton2");
        EXPECT_EQ(Count("ZeData", "CustNo = ?", {"O'Neil"}), 2);
    }
    ScriptedMessages messages;
    messages.Answer(true);
    TZered window;
    Show(window);
    EXPECT_EQ(window.MeasurementList()->Count(), 2);
    // The prefix "O'Neil-" skips "O'Neil" and finds "O'Neil-2", whose single measurement is then
    // listed.
    window.PatientList()->SearchBox()->setText(QStringLiteral("O'Neil-"));
    window.PatientList()->Search();
    EXPECT_EQ(CurrentNumber(window.PatientList()), QStringLiteral("O'Neil-2"));
    EXPECT_EQ(window.MeasurementList()->Count(), 1);
    ClickRow(window.PatientList()->Grid(), 0);
    WhenModal<TZeEdit>([&](TZeEdit& editor) {
        FindChild<QLineEdit>(&editor, "Edit1")->setText(QStringLiteral("O'Brien"));
        Click(&editor, "ToolButton1");
    });
    Click(&window, "ToolButton3");
    // Renaming moves both of O'Neil's measurements, the original and the one just saved, to
    // "O'Brien".
    EXPECT_EQ(Count("ZeData", "CustNo = ?", {"O'Brien"}), 2);
    EXPECT_EQ(Count("ZeData", "CustNo = ?", {"O'Neil-2"}), 1);
    window.DBAdvGrid2Enter();
    // With the measurement list focused, ToolButton7 deletes the newest 2021 row after the Yes,
    // leaving 2020 as the latest date.
    Click(&window, "ToolButton7");
    EXPECT_EQ(Count("ZeData", "CustNo = ?", {"O'Brien"}), 1);
    EXPECT_EQ(LatestOf(neil), Day(2020, 1, 1));
}

// ---------------------------------------------------------------------------
// The shared list: order, search

using PatientListWindows = RecordWindows;

// The sort order lives in appState().PatientSortKey: the column number, negative for descending,
// shared by every window opening the list.
TEST_F(PatientListWindows, TheOrderIsSharedAndFollowsEachClick)
{
    AddPatient("A-1", "Zoe");
    AddPatient("B-2", "Ann");
    AddPatient("C-3", "Max");
    {
        TZered window;
        Show(window);
        QTableView* grid = window.PatientList()->Grid();
        // Clicking the sorted "Patient No" column turns the order around: key -1, descending, and
        // A-1 stays chosen, now the last of three rows.
        ClickHeader(grid, 1);
        EXPECT_EQ(appState().PatientSortKey, -1);
        EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        EXPECT_EQ(CurrentNumber(window.PatientList()), QStringLiteral("A-1")) << "stays on its patient";
        EXPECT_EQ(window.PatientList()->CurrentRow(), 2);
        // Column 0 sorts by column 1 and starts ascending, giving key 1 and the indicator on
        // section 1.
        ClickHeader(grid, 0); // "Index" sorts like "Patient No"
        EXPECT_EQ(appState().PatientSortKey, 1);
        EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), 1);
        EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        ClickHeader(grid, 1);
        // Switching to column 2 keeps the descending direction just set: key -2 means column 2,
        // descending.
        ClickHeader(grid, 2); // the direction stays
        EXPECT_EQ(appState().PatientSortKey, -2);
    }
    TZesvdt window;
    Show(window);
    TPatientList* list = window.PatientList();
    EXPECT_EQ(list->Grid()->horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(list->Grid()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // The save window opens in the shared order, names descending: Zoe first, Ann last.
    EXPECT_EQ(list->Model().data(list->Model().index(0, PatientName)).toString(), QStringLiteral("Zoe"));
    EXPECT_EQ(list->Model().data(list->Model().index(2, PatientName)).toString(), QStringLiteral("Ann"));
}

// Search moves to the first match in the list's current order, for the sorted column only.
TEST_F(PatientListWindows, SearchFindsInListOrder)
{
    AddPatient("12", "Ann");
    AddPatient("123", "Bert");
    AddPatient("5", "Cleo", true, Day(1971, 2, 3));
    // Key -1 sorts numbers descending as text: "5", "123", "12".
    appState().PatientSortKey = -1;
    appState().CurrentPatient.Number = QStringLiteral("5");
    TZesvdt window;
    Show(window);
    TPatientList* list = window.PatientList();
    auto* box = FindChild<QLineEdit>(&window, "SearchEdit");
    auto* button = FindChild<QPushButton>(&window, "SearchButton");
    EXPECT_FALSE(button->isEnabled());
    box->setText(QStringLiteral("12"));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(list->SearchState(), SearchIndicator::Ready);
    QTest::keyClick(box, Qt::Key_Return);
    // "12" matches both 123 and 12; 123 comes first in this order, and the focus stays in the
    // search box.
    EXPECT_EQ(CurrentNumber(list), QStringLiteral("123")) << "123 comes before 12 in a descending list";
    EXPECT_EQ(list->SearchState(), SearchIndicator::Found);
    EXPECT_EQ(FindChild<QLabel>(&window, "SelectionNumber")->text(), QStringLiteral("123"));
    EXPECT_EQ(QApplication::focusWidget(), box);

    box->setText(QStringLiteral("9"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(list->SearchState(), SearchIndicator::NotFound);
    // A failed search shows NotFound and keeps the chosen patient.
    EXPECT_EQ(CurrentNumber(list), QStringLiteral("123")) << "the selection stays";

    // By birth date: the hint shows an example; text that is no date fails quietly.
    ClickHeader(list->Grid(), 4);
    auto* hint = FindChild<QLabel>(&window, "SearchHint");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(hint->text().startsWith(QStringLiteral("Example: ")));
    box->setText(QStringLiteral("no date"));
    list->Search();
    EXPECT_EQ(list->SearchState(), SearchIndicator::NotFound);
    box->setText(ShortDate(Day(1971, 2, 3)));
    list->Search();
    EXPECT_EQ(CurrentNumber(list), QStringLiteral("5"));

    // By gender: no search.
    ClickHeader(list->Grid(), 3);
    EXPECT_FALSE(box->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(list->SearchState(), SearchIndicator::NotPossible);
    EXPECT_FALSE(hint->isVisible());
    ClickHeader(list->Grid(), 7);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_NE(box->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));
}

} // namespace

// ---------------------------------------------------------------------------
// The instrument beeps before a deletion question and a refused number.

class RecordSounds : public RecordWindows {
protected:
    void SetUp() override
    {
        // The base fixture's database and state are set up before the simulator is plugged in.
        RecordWindows::SetUp();
        SimulationOptions options;
        // Automatic patient handling is off in the simulator for these tests.
        options.AutomaticPatient = false;
        test::PlugInSimulator(sim_, link_, options);
        // Each question notes whether sound 1 was played just before it.
        setMessageHandler([this](MessageKind, const QString& text) {
            // Records the first 20 characters of each question with " +" when the simulator's
            // command log ends in "S8863", else " -", then clears the log so each question sees
            // only the commands sent since the one before.
            beeped_.append(text.left(20) + (sim_->Commands().endsWith(QStringLiteral("S8863")) ? " +" : " -"));
            sim_->ClearLog();
            // Every question is answered with false.
            return false;
        });
    }
    void TearDown() override
    {
        // The link is released before the simulator and both before the base fixture is torn down.
        link_.reset();
        sim_.reset();
        RecordWindows::TearDown();
    }

    qern::test::VirtualTime time_;
    std::unique_ptr<SimulatedInstrument> sim_;
    std::unique_ptr<InstrumentLink> link_;
    // One entry per question, in the order they were asked.
    QStringList beeped_;
};

// The command comes before both delete questions and before the refused-number message.
TEST_F(RecordSounds, SoundOneComesFirst)
{
    AddPatient("A-1", "Ann");
    AddPatient("B-2", "Bert");
    AddMeasurement("A-1", Day(2020, 1, 1), 30);
    TZered window;
    Show(window);
    Click(&window, "ToolButton4");
    // Marks the measurement list as focused so ToolButton7 asks to delete Ann's measurement.
    window.DBAdvGrid2Enter();
    Click(&window, "ToolButton7");
    WhenModal<TZeEdit>([&](TZeEdit& editor) {
        FindChild<QLineEdit>(&editor, "Edit1")->setText(QStringLiteral("B-2"));
        // B-2 is taken, so saving is refused with a message; ToolButton2 then closes the editor.
        Click(&editor, "ToolButton1");
        Click(&editor, "ToolButton2");
    });
    // Marks the patient list as focused again so ToolButton3 opens the editor.
    window.DBAdvGrid1Enter();
    Click(&window, "ToolButton3");
    EXPECT_EQ(beeped_, QStringList({"Are you sure you wan +", "Are you sure you wan +", "atient number is alr +"}));
}
