/*
 * Drives the meridian energy comparison window, and the Compare button that opens it, through real
 * widgets found by object name. The first fixture stores three patients, with two dated readings
 * for patient 200 and none for 300. It makes patient 200 the one in hand, with a fresh
 * high-potential measurement in the shared application state. Each test builds and shows a TZeComp
 * and checks that it reflects that state. Comparisons are loaded by double-clicking the
 * measurement grid, and the checks read label texts, list positions, the report input and the last
 * chart drawing. The second fixture opens the window modally from TZedec on the simulated
 * instrument.
 */
#include "instrument/InstrumentFixture.h"
#include "records/RecordFixture.h"
#include "support/WindowTestSupport.h"

#include "measurement/windows/Zesen.h"
#include "records/PatientListLogic.h"
#include "records/windows/MeasurementList.h"
#include "records/windows/PatientList.h"
#include "records/windows/ZeComp.h"
#include "shell/DayCount.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace qern;
using qern::test::ScriptedMessages;
using qern::test::WhenModal;

namespace {

using Role = ChartItem::Role;

// Every test starts with the same patients and a current measurement for patient 200, so expected
// texts can be fixed strings.
class CompareWindow : public qern::test::RecordTest {
protected:
    void SetUp() override
    {
        RecordTest::SetUp();
        AddPatient(QStringLiteral("100"), QStringLiteral("Ann Other"));
        AddPatient(QStringLiteral("200"), QStringLiteral("Bo Lind"));
        // Patient 300 has no measurements, so positioning the list on it leaves the measurement
        // grid empty.
        AddPatient(QStringLiteral("300"), QStringLiteral("No Values"));
        AddMeasurement(QStringLiteral("100"), Day(2025, 1, 5), 10);
        AddMeasurement(QStringLiteral("200"), Day(2025, 2, 1, 9, 15), 30);
        // Two readings for patient 200, so its measurement list has two rows.
        AddMeasurement(QStringLiteral("200"), Day(2025, 3, 1, 16, 40), 45.3);
        AppState& state = appState();
        state.CurrentPatient.Number = QStringLiteral("200");
        state.CurrentPatient.Name = QStringLiteral("Bo Lind");
        // Point p gets 40 + p % 5, so the values cycle 41, 42, 43, 44, 40. Point 3, for example,
        // is 43, which the opening test checks after compensation.
        for (int p = 1; p <= PointCount; ++p)
            state.CurrentMeasurement.Raw[p] = 40 + p % 5;
        state.CurrentMeasurement.DateTime = Day(2025, 4, 2, 11, 5);
        // Shown as "HI" in the SourcePotential label.
        state.CurrentMeasurement.HighPotential = true;
    }

    // Returns the label's text by object name. A missing label fails the test but yields an empty
    // string, so the remaining checks still run.
    static QString Field(TZeComp& w, const char* name)
    {
        QLabel* label = w.findChild<QLabel*>(QLatin1String(name));
        EXPECT_TRUE(label) << name;
        return label ? label->text() : QString();
    }
    static void Show(TZeComp& w)
    {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
    }
    // Sends press, release, double click and release at the centre of the row's column 1 cell, the
    // same sequence a real double click produces. The double-click event alone would arrive
    // without its preceding press.
    static void DoubleClickRow(QTableView* grid, int row)
    {
        const QPoint point = grid->visualRect(grid->model()->index(row, 1)).center();
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, point);
    }
};

TEST_F(CompareWindow, OpensOnTheSourceAndThePatientInHand)
{
    TZeComp w;
    Show(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Meridian Energy Comparison"));
    EXPECT_EQ(Field(w, "SourceNumber"), QStringLiteral("200"));
    EXPECT_EQ(Field(w, "SourceEnergy"), QString::asprintf("%3.1f", MeanOfValues(appState().CurrentMeasurement)));
    EXPECT_EQ(Field(w, "SourcePotential"), QStringLiteral("HI"));
    EXPECT_EQ(Field(w, "SourceDate"), ShortDate(Day(2025, 4, 2, 11, 5)));
    for (const char* f : {"ComparisonNumber", "ComparisonName", "ComparisonEnergy", "ComparisonPotential",
                          "ComparisonDate", "ComparisonTime"})
        EXPECT_TRUE(Field(w, f).isEmpty()) << f;
    EXPECT_EQ(Field(w, "StatusBar1"), QStringLiteral("Double click Measurement Value Record to load comparison data."));
    // The patient list opens positioned on the patient in hand, and its measurement list holds
    // that patient's two rows.
    ASSERT_TRUE(w.PatientList()->CurrentPatient());
    EXPECT_EQ(w.PatientList()->CurrentPatient()->Number, QStringLiteral("200"));
    EXPECT_EQ(w.MeasurementList()->Count(), 2);
    EXPECT_TRUE(w.PatientList()->Grid()->hasFocus());
    // Raw point 3 is 40 + 3 % 5 = 43, so opening the window must already have compensated the
    // current measurement.
    EXPECT_DOUBLE_EQ(appState().CurrentMeasurement.Compensated[3], Compensate(3, 43));
    // Panel 1 holds the comparison, so it has no bars until a row is loaded.
    EXPECT_TRUE(w.LastDrawing().Of(Role::Bar, 1).isEmpty());
}

TEST_F(CompareWindow, DoubleClickLoadsTheRowWithTheListsEnergy)
{
    TZeComp w;
    Show(w);
    QTableView* grid = w.MeasurementList()->Grid();
    DoubleClickRow(grid, 1); // the older of patient 200
    QCoreApplication::processEvents();
    // The label must match the grid's own text for that row exactly, not a separately formatted
    // number.
    const QString listed = grid->model()->index(1, MeasurementEnergy).data().toString();
    EXPECT_EQ(Field(w, "ComparisonEnergy"), listed);
    EXPECT_EQ(listed, QStringLiteral("42.5")); // 30 + the mean of 1..24
    EXPECT_EQ(Field(w, "ComparisonNumber"), QStringLiteral("200"));
    EXPECT_EQ(Field(w, "ComparisonName"), QStringLiteral("Bo Lind"));
    EXPECT_EQ(Field(w, "ComparisonPotential"), QStringLiteral("NRM"));
    EXPECT_EQ(Field(w, "ComparisonDate"), ShortDate(Day(2025, 2, 1, 9, 15)));
    EXPECT_EQ(Field(w, "ComparisonTime"), LongTime(Day(2025, 2, 1, 9, 15)));
    EXPECT_EQ(w.LastDrawing().Of(Role::Bar, 1).size(), PointCount);
    // Loading a row also fills the comparison used for the report, with the same energy as the
    // list.
    ASSERT_TRUE(w.ReportInput().Comparison);
    EXPECT_DOUBLE_EQ(w.ReportInput().Comparison->Values.Energy, 42.5);
}

TEST_F(CompareWindow, AnotherPatientsEmptyListLoadsNothing)
{
    TZeComp w;
    Show(w);
    w.PatientList()->PositionOnNumber(QStringLiteral("300"));
    EXPECT_EQ(w.MeasurementList()->Count(), 0);
    // There is no row to click, so the signal is emitted directly. The window must ignore row 0 of
    // an empty list and leave both the label and the report input unset.
    Q_EMIT w.MeasurementList()->RowDoubleClicked(0);
    EXPECT_TRUE(Field(w, "ComparisonEnergy").isEmpty());
    EXPECT_FALSE(w.ReportInput().Comparison);
}

TEST_F(CompareWindow, BarAndLineRedrawBothPanels)
{
    TZeComp w;
    Show(w);
    // A comparison is loaded first so both panels have data to redraw.
    DoubleClickRow(w.MeasurementList()->Grid(), 0);
    QToolButton* bar = w.findChild<QToolButton*>(QStringLiteral("ToolButton1"));
    QToolButton* line = w.findChild<QToolButton*>(QStringLiteral("ToolButton2"));
    EXPECT_TRUE(bar->isChecked());
    EXPECT_FALSE(line->isChecked());

    QTest::mouseClick(line, Qt::LeftButton);
    EXPECT_EQ(w.Mode(), ComparisonMode::Line);
    EXPECT_FALSE(bar->isChecked());
    EXPECT_TRUE(line->isChecked());
    for (int panel : {0, 1}) {
        EXPECT_TRUE(w.LastDrawing().Of(Role::Bar, panel).isEmpty()) << panel;
        EXPECT_EQ(w.LastDrawing().Of(Role::Square, panel).size(), PointCount) << panel;
        // Line mode draws a square at each point and a joint between each neighbouring pair, hence
        // one joint fewer than points.
        EXPECT_EQ(w.LastDrawing().Of(Role::Joint, panel).size(), PointCount - 1) << panel;
    }
    // Pressing the button that is down keeps it down.
    QTest::mouseClick(line, Qt::LeftButton);
    EXPECT_TRUE(line->isChecked());

    QTest::mouseClick(bar, Qt::LeftButton);
    EXPECT_TRUE(bar->isChecked());
    EXPECT_FALSE(line->isChecked());
    for (int panel : {0, 1})
        EXPECT_EQ(w.LastDrawing().Of(Role::Bar, panel).size(), PointCount) << panel;
}

// "Compare" of the measurement window, on the simulated instrument.
class CompareButton : public qern::test::InstrumentTest {
protected:
    // Starts from fresh databases in the temporary folder and attaches the simulated instrument
    // before the measurement window exists.
    void SetUp() override
    {
        qern::test::OpenFreshDatabases(folder_);
        Attach();
        for (int p = 1; p <= PointCount; ++p)
            appState().CurrentMeasurement.Raw[p] = 50;
        window_ = std::make_unique<TZedec>();
        window_->show();
        QCoreApplication::processEvents();
    }
    void Click()
    {
        QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("CompareButton")), Qt::LeftButton);
    }

    qern::test::TempDataFolder folder_;
    std::unique_ptr<TZedec> window_;
};

TEST_F(CompareButton, OpensTheComparisonWithTheMeasurementWindowHidden)
{
    bool opened = false;
    // WhenModal runs this callback while the comparison window is modal. The measurement window
    // must be hidden meanwhile, and ToolButton5 closes the comparison so that Click returns and
    // the measurement window shows again.
    WhenModal<TZeComp>([&](TZeComp& comparison) {
        opened = true;
        EXPECT_FALSE(window_->isVisible());
        EXPECT_EQ(comparison.findChild<QLabel*>(QStringLiteral("SourceEnergy"))->text(), QStringLiteral("50.0"));
        comparison.findChild<QToolButton*>(QStringLiteral("ToolButton5"))->click();
    });
    Click();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(CompareButton, OffLineSaysSoAndOpensNothing)
{
    // Once unplugged, the click must report a single message and never open the comparison. The
    // callback rejects any window that opens anyway, so the test cannot block.
    sim_->Unplug();
    Settle();
    bool opened = false;
    WhenModal<TZeComp>([&](TZeComp& comparison) {
        opened = true;
        comparison.reject();
    });
    ScriptedMessages messages;
    Click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].Kind, 6);
    EXPECT_EQ(messages.asked()[0].Text, QStringLiteral("Q.E.R.N. is off-line! Please reconnect the device."));
}

} // namespace
