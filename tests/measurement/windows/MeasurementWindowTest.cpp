/*
 * Widget tests of the measurement window TZedec, run against the simulated instrument sim_ that
 * InstrumentTest provides. A started run does not return from the Start click until it ends, so
 * tests queue zero-interval timers (WhenWaiting, StopAtPosition) or WhenModal handlers before
 * clicking, and those callbacks act from inside the run's own event processing. The
 * MeasurementWindow fixture opens the window, finds widgets by object name and clicks them; its
 * cases cover enabled states by how many values are present, grid texts and quality colours,
 * stopping early, the average, pictures, the analysis counter, the offline path and the settings
 * written at closing. MeasureEntry reaches the same window from the main form.
 */
#include "instrument/InstrumentFixture.h"
#include "support/WindowTestSupport.h"

#include "analysis/windows/Zeana.h"
#include "instrument/Registers.h"
#include "measurement/windows/TrendGraph.h"
#include "measurement/windows/Zesen.h"
#include "records/windows/ZeComp.h"
#include "records/windows/ZeManu.h"
#include "records/windows/Zered.h"
#include "records/windows/Zesvdt.h"
#include "records/MeasurementStore.h"
#include "records/PatientStore.h"
#include "shell/DayCount.h"
#include "shell/AppState.h"
#include "shell/DataFolder.h"
#include "shell/Settings.h"
#include "shell/windows/Ze2main.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>

using namespace qern;
using qern::test::InstrumentTest;
using qern::test::ScriptedMessages;
using qern::test::TempDataFolder;
using qern::test::WhenModal;

namespace {

class MeasurementWindow : public InstrumentTest {
protected:
    void SetUp() override
    {
        // Each test starts from sensitivity 1.0, so the value written at closing depends only on
        // what the test itself chose.
        Attach();
        appState().Settings.Sensitivity = 1.0;
    }

    TZedec& Open()
    {
        // Assigning a new window destroys any earlier one, so a loop that calls Open per case gets
        // a window built from the measurement as it stands at that moment.
        window_ = std::make_unique<TZedec>();
        window_->show();
        // Lets the show and the first layout take place before widgets are queried.
        QCoreApplication::processEvents();
        return *window_;
    }

    template <typename T = QWidget>
    T* Find(const char* name)
    {
        return window_->findChild<T*>(QLatin1String(name));
    }
    QPushButton* Button(const char* name) { return Find<QPushButton>(name); }
    QTableWidgetItem* Cell(int slot, Side side)
    {
        // Row 1 of the grid holds the left side and row 2 the right, the column is the slot; row 0
        // holds the headers such as "LI".
        return Find<QTableWidget>("AdvStringGrid1")->item(side == Side::Left ? 1 : 2, slot);
    }
    void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
    void Choose(const char* menuButton, int item)
    {
        // Menu actions are found by the object name "<button>_<item>": Choose("RzMenuButton2", 2)
        // triggers the action named "RzMenuButton2_2".
        Find<QToolButton>(menuButton)
            ->menu()
            ->findChild<QAction*>(QStringLiteral("%1_%2").arg(QLatin1String(menuButton)).arg(item))
            ->trigger();
    }

    // Runs `action` once, as soon as the run waits for contact at its first point.
    void WhenWaiting(std::function<void()> action)
    {
        // A zero-interval timer fires on each pass of the event loop the run spins; replacing
        // waiter_ destroys any earlier waiter.
        waiter_ = std::make_unique<QTimer>();
        QObject::connect(waiter_.get(), &QTimer::timeout, [this, action] {
            if (window_->Run().GridClicksAllowed()) {
                // Stopped before the action runs, so the action runs once even if it spins the
                // event loop itself.
                waiter_->stop();
                action();
            }
        });
        waiter_->start(0);
    }

    // Presses Stop once the run has reached `position`.
    void StopAtPosition(int position)
    {
        // The timer is never stopped; once Stop has ended the run, Running turns false and the
        // lambda clicks no more.
        stopper_ = std::make_unique<QTimer>();
        QObject::connect(stopper_.get(), &QTimer::timeout, [this, position] {
            if (window_->Run().Running() && window_->Run().CurrentPosition() >= position)
                Click("StopButton");
        });
        stopper_->start(0);
    }

    TempDataFolder folder_;
    std::unique_ptr<QTimer> stopper_;
    std::unique_ptr<QTimer> waiter_;
    std::unique_ptr<TZedec> window_;
};

TEST_F(MeasurementWindow, OpeningEnablesByTheValuesPresent)
{
    struct Case {
        int measured;
        bool analyze, save;
    };
    // 24 values enable Analyze and Compare as well as Save and Clear; 23 values enable only Save
    // and Clear; no value enables none of them.
    for (const Case c : {Case{24, true, true}, Case{23, false, true}, Case{0, false, false}}) {
        Measurement& m = appState().CurrentMeasurement;
        for (int p = 1; p <= PointCount; ++p)
            m.Raw[p] = p <= c.measured ? 40.0 + p : 0.0;
        Open();
        EXPECT_EQ(Button("AnalyzeButton")->isEnabled(), c.analyze) << c.measured;
        EXPECT_EQ(Button("CompareButton")->isEnabled(), c.analyze) << c.measured;
        EXPECT_EQ(Button("SaveButton")->isEnabled(), c.save) << c.measured;
        EXPECT_EQ(Button("ClearButton")->isEnabled(), c.save) << c.measured;
        // Before any run Start is on, Stop is off and the grid takes no clicks, whatever the
        // values.
        EXPECT_TRUE(Button("StartButton")->isEnabled());
        EXPECT_FALSE(Button("StopButton")->isEnabled());
        EXPECT_FALSE(Find("AdvStringGrid1")->isEnabled());
        EXPECT_EQ(Find<QLabel>("StaticText25")->text(), QStringLiteral("Meridian Energy Values"));
    }
    // The last case: 24 empty cells, no average.
    EXPECT_TRUE(Cell(1, Side::Left)->text().isEmpty());
    EXPECT_TRUE(Find<QLabel>("AvgText")->text().isEmpty());
}

TEST_F(MeasurementWindow, GridViewsTextsAndColours)
{
    Measurement& m = appState().CurrentMeasurement;
    m.Raw[1] = 52.4; // slot 1 left
    m.Quality[1] = -5;
    m.Raw[12] = 61.0; // slot 2 right (LI)
    m.Quality[12] = 70;
    m.Raw[24] = 33.6; // slot 8 right (ST)
    m.Quality[24] = 95.24;
    m.Quality[2] = 88; // no value: no quality shown
    Open();

    // The values view rounds to whole numbers: 52.4 shows "52" and 33.6 shows "34".
    EXPECT_EQ(Cell(1, Side::Left)->text(), QStringLiteral("52"));
    EXPECT_EQ(Cell(2, Side::Right)->text(), QStringLiteral("61"));
    EXPECT_EQ(Cell(8, Side::Right)->text(), QStringLiteral("34"));
    EXPECT_EQ(Cell(3, Side::Left)->text(), QString());
    // The average of the three values: (52.4 + 61.0 + 33.6) / 3 = 147.0 / 3 = 49.0.
    EXPECT_EQ(Find<QLabel>("AvgText")->text(), QStringLiteral("49.0"));
    EXPECT_EQ(Find<QTableWidget>("AdvStringGrid1")->item(0, 2)->text(), QStringLiteral("LI"));

    // Switches the grid to the quality view.
    QTest::mouseClick(Find<QToolButton>("RzToolButton1"), Qt::LeftButton);
    EXPECT_EQ(Find<QLabel>("StaticText25")->text(), QStringLiteral("Data Quality Score"));
    // Quality -5 is shown as 0.0, in red.
    EXPECT_EQ(Cell(1, Side::Left)->text(), QStringLiteral("0.0"));
    EXPECT_EQ(Cell(1, Side::Left)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(Cell(2, Side::Right)->text(), QStringLiteral("70.0"));
    EXPECT_EQ(Cell(2, Side::Right)->foreground().color(), QColor(128, 128, 0));
    EXPECT_EQ(Cell(8, Side::Right)->text(), QStringLiteral("95.2"));
    EXPECT_EQ(Cell(8, Side::Right)->foreground().color(), QColor(53, 210, 45));
    EXPECT_EQ(Cell(3, Side::Left)->text(), QString()) << "no value, no quality";
    EXPECT_EQ(Find<QLabel>("AvgText")->text(), QStringLiteral("55.1")) << "(0 + 70 + 95.24) / 3";
}

// Ten scripted touches and Stop pressed once position 11 is reached leave exactly ten values: too
// few for Analyze and Compare, enough for Save and Clear.
TEST_F(MeasurementWindow, StoppingAfterTenPointsLeavesAnalyzeOffAndSaveOn)
{
    QList<int> touches;
    for (int i = 0; i < 10; ++i)
        touches.append(600 + 40 * i);
    sim_->ScriptPatient(touches);
    Open();
    // The stopper is queued before Start, since the Start click does not return until the run
    // ends.
    StopAtPosition(11);
    Click("StartButton");

    int measured = 0;
    for (double raw : appState().CurrentMeasurement.Raw)
        measured += raw != 0;
    EXPECT_EQ(measured, 10);
    EXPECT_FALSE(Button("AnalyzeButton")->isEnabled());
    EXPECT_FALSE(Button("CompareButton")->isEnabled());
    EXPECT_TRUE(Button("SaveButton")->isEnabled());
    EXPECT_TRUE(Button("ClearButton")->isEnabled());
    EXPECT_TRUE(Button("StartButton")->isEnabled());
    EXPECT_FALSE(Button("StopButton")->isEnabled());
    EXPECT_EQ(Cell(1, Side::Left)->text(), QStringLiteral("30"));
    EXPECT_EQ(Cell(2, Side::Left)->text(), QStringLiteral("32")) << "LI, the second position";
    EXPECT_FALSE(Find<QLabel>("MeasurementDateText")->text().isEmpty());
    // After the run the live read-outs are reset: value 0.0, remaining time "off" and an empty
    // location.
    EXPECT_EQ(Find<QLabel>("ValueText")->text(), QStringLiteral("0.0"));
    EXPECT_EQ(Find<QLabel>("RemainingText")->text(), QStringLiteral("off"));
    EXPECT_TRUE(Find<QLabel>("LocationText")->text().isEmpty());
}

TEST_F(MeasurementWindow, AverageCountsTheLastPointAsSoonAsItIsMeasured)
{
    QList<int> touches;
    for (int i = 0; i < PointCount; ++i)
        touches.append(500 + 60 * i); // the last point well above the others
    sim_->ScriptPatient(touches);
    Open();
    Click("StartButton");

    const Measurement& m = appState().CurrentMeasurement;
    double sum = 0;
    for (int p = 1; p <= PointCount; ++p) {
        ASSERT_GT(m.Raw[p], 0) << p;
        sum += m.Raw[p];
    }
    // Compared in the same "%3.1f" form the label uses.
    EXPECT_EQ(Find<QLabel>("AvgText")->text(), QString::asprintf("%3.1f", sum / PointCount));
}

TEST_F(MeasurementWindow, DuringARunOnlyStopWorksAndClicksChooseThePoint)
{
    sim_->ScriptPatient({700});
    Open();
    QList<bool> enabledDuring;
    QString location;
    WhenWaiting([&] {
        // Order of the collected states: nine buttons, then RzMenuButton2, then RzMenuButton1;
        // only Stop and RzMenuButton1 are expected to be on.
        for (const char* b : {"StartButton", "AnalyzeButton", "SaveButton", "RecallButton", "ManualButton",
                              "CompareButton", "ClearButton", "QuitButton", "StopButton"})
            enabledDuring.append(Button(b)->isEnabled());
        enabledDuring.append(Find("RzMenuButton2")->isEnabled());
        enabledDuring.append(Find("RzMenuButton1")->isEnabled());
        // A click on the right-hand BL cell: position 24, the right foot.
        auto* grid = Find<QTableWidget>("AdvStringGrid1");
        // Column 12 of row 2 is slot 12 on the right, position 24; the click moves the run there,
        // so the single scripted touch lands at that position.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(2, 12)).center());
        location = Find<QLabel>("LocationText")->text();
        // Neither a close nor Escape may end the window while it is running; the window is still
        // visible once the run is over.
        window_->close(); // refused while running
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(window_.get(), &escape);
    });
    Click("StartButton");
    EXPECT_EQ(enabledDuring, QList<bool>({false, false, false, false, false, false, false, false, true, false, true}));
    EXPECT_EQ(location, QStringLiteral("Right Foot"));
    EXPECT_TRUE(window_->isVisible());
    // The one touch gives 35.0 at the point of position 24, shown in the grid as "35".
    EXPECT_DOUBLE_EQ(appState().CurrentMeasurement.Raw[PositionToPoint(24)], 35.0);
    EXPECT_EQ(Cell(12, Side::Right)->text(), QStringLiteral("35"));
}

TEST_F(MeasurementWindow, PictureStyleChangeShowsThePointBeingMeasured)
{
    // Outline pictures whose colour says which point they show.
    QDir().mkpath(PictureFolder(folder_.Path()));
    // Point 6 gets a red picture and point 2 a blue one, so the colour at the centre tells which
    // picture is on screen.
    for (int point : {2, 6}) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(point == 6 ? Qt::red : Qt::blue);
        ASSERT_TRUE(image.save(PictureFolder(folder_.Path()) + QStringLiteral("GLh%1.bmp").arg(point), "BMP"));
    }
    sim_->ScriptPatient({700});
    Open();
    QColor shown;
    WhenWaiting([&] {
        // Position 1 is measured; move to position 2 (point 6), then switch style.
        window_->Run().SelectPosition(2);
        // Choosing style 2 must reload the picture of the selected position, point 6, in the new
        // style, and store the style in the settings.
        Choose("RzMenuButton3", 2);
        const QPixmap picture = Find<QLabel>("Image1")->pixmap();
        shown = picture.toImage().pixelColor(picture.width() / 2, picture.height() / 2);
        Click("StopButton");
    });
    Click("StartButton");
    EXPECT_EQ(shown, QColor(Qt::red));
    EXPECT_EQ(appState().Settings.PictureStyle, 2);
    EXPECT_EQ(Find<QToolButton>("RzMenuButton3")->text(), QStringLiteral("Outline"));
}

TEST_F(MeasurementWindow, MissingPictureShowsAFrameNotACrash)
{
    // No pictures are created in this test's folder; Image1 still gets a non-null pixmap, and the
    // texts for the first position are set as usual.
    Open();
    WhenWaiting([&] {
        EXPECT_FALSE(Find<QLabel>("Image1")->pixmap().isNull());
        EXPECT_EQ(Find<QLabel>("MeridianNameText")->text(), QStringLiteral("Lung Meridian of Hand-TaiYin"));
        EXPECT_EQ(Find<QLabel>("PointNameText")->text(), QStringLiteral("TaiYuan  LU9"));
        EXPECT_EQ(Find<QLabel>("PictureLabel2")->text(), QStringLiteral("Lung Meridian(LU)"));
        EXPECT_EQ(Find<QLabel>("LocationText")->text(), QStringLiteral("Left Hand"));
        Click("StopButton");
    });
    Click("StartButton");
}

TEST_F(MeasurementWindow, AnalyzeIncrementsTheCounterOnceForTwelveNewPoints)
{
    qern::test::OpenFreshDatabases(folder_);
    int analyses = 0;
    bool hiddenDuring = false;
    // Each call registers a handler for the next TZeany that opens, so every Analyze click needs
    // its own call first.
    const auto analyse = [&] {
        WhenModal<TZeany>([&](TZeany& analysis) {
            ++analyses;
            // The measurement window is hidden while the analysis is open and must be visible
            // again after it closes.
            hiddenDuring = !window_->isVisible();
            analysis.close();
        });
    };
    sim_->SetRegister(0x08, 0x05);
    for (int p = 1; p <= PointCount; ++p)
        appState().CurrentMeasurement.Raw[p] = 50;
    // Twelve new points are enough for one increment of the counter.
    appState().PointsMeasured = 12;
    Open();

    analyse();
    Click("AnalyzeButton");
    EXPECT_EQ(analyses, 1);
    EXPECT_TRUE(hiddenDuring);
    EXPECT_TRUE(window_->isVisible());
    // Analysis resets PointsMeasured to 0, so a second click without new points leaves the counter
    // at 6.
    EXPECT_EQ(ReadMeasurementCounter(), 6u);
    EXPECT_EQ(appState().PointsMeasured, 0);

    analyse();
    Click("AnalyzeButton");
    EXPECT_EQ(analyses, 2);
    EXPECT_EQ(ReadMeasurementCounter(), 6u) << "no new points, no increment";

    appState().PointsMeasured = 11;
    analyse();
    Click("AnalyzeButton");
    EXPECT_EQ(analyses, 3);
    EXPECT_EQ(ReadMeasurementCounter(), 6u) << "eleven are not enough";
}

TEST_F(MeasurementWindow, OffLineButtonsSaySoAndSaveClearQuitStillWork)
{
    qern::test::OpenFreshDatabases(folder_);
    int opened = 0;
    // Any window that opens over the (modal) measurement window.
    qern::test::WhenModalUntil<QDialog>([&](QDialog& child) {
        if (&child == window_.get())
            return false;
        ++opened;
        EXPECT_NE(qobject_cast<TZesvdt*>(&child), nullptr) << child.metaObject()->className();
        child.close();
        return true;
    });
    for (int p = 1; p <= PointCount; ++p)
        appState().CurrentMeasurement.Raw[p] = 50;
    Open();
    // With the instrument unplugged and settled, the four buttons below each show one message of
    // kind 6 and open no window.
    sim_->Unplug();
    Settle();

    for (const char* b : {"AnalyzeButton", "RecallButton", "ManualButton", "CompareButton"}) {
        ScriptedMessages messages;
        Click(b);
        ASSERT_EQ(messages.asked().size(), 1) << b;
        EXPECT_EQ(messages.asked()[0].Kind, 6) << b;
    }
    EXPECT_EQ(opened, 0);
    // Save still opens its window while off line.
    Click("SaveButton");
    EXPECT_EQ(opened, 1);

    ScriptedMessages clear;
    // The clear question is answered yes, so the values and the patient number are cleared and
    // Save turns off.
    clear.Answer(true);
    appState().CurrentPatient.Number = QStringLiteral("17");
    Click("ClearButton");
    ASSERT_EQ(clear.asked().size(), 1);
    EXPECT_EQ(clear.asked()[0].Text, QStringLiteral("Are you sure you want to clear the table values?\r\n"
                                                    "This action will not affect saved measurements."));
    EXPECT_EQ(appState().CurrentMeasurement.Raw[1], 0.0);
    EXPECT_TRUE(appState().CurrentPatient.Number.isEmpty());
    EXPECT_FALSE(Button("SaveButton")->isEnabled());

    Click("QuitButton");
    EXPECT_FALSE(window_->isVisible());
}

TEST_F(MeasurementWindow, ManualAndCompareAskForTheirWindowsOnLine)
{
    for (int p = 1; p <= PointCount; ++p)
        appState().CurrentMeasurement.Raw[p] = 50;
    Open();
    // ToolButton3 of the manual window sets the in-hand manual entry mode.
    WhenModal<TZeManu>([](TZeManu& manual) { manual.ToolButton3Click(); });
    Click("ManualButton");
    EXPECT_EQ(appState().ManualEntryMode, ManualMode::InHand);
    bool compared = false;
    WhenModal<TZeComp>([&](TZeComp& comparison) {
        compared = true;
        comparison.reject();
    });
    Click("CompareButton");
    EXPECT_TRUE(compared);
}

TEST_F(MeasurementWindow, ClosingKeepsThePotentialAndWritesTheSettings)
{
    Open();
    // The choice on RzMenuButton2 makes closing keep HighPotential set on the current measurement.
    Choose("RzMenuButton2", 2);
    Choose("RzMenuButton1", 3);
    // The slider and the spin box follow each other both ways.
    Find<QSlider>("RzTrackBar1")->setValue(25);
    EXPECT_EQ(Find<QSpinBox>("UpDown1")->value(), 25);
    // The spin value is written divided by ten: 7 becomes a sensitivity of 0.7.
    Find<QSpinBox>("UpDown1")->setValue(7);
    EXPECT_EQ(Find<QSlider>("RzTrackBar1")->value(), 7);
    Click("QuitButton");

    EXPECT_TRUE(appState().CurrentMeasurement.HighPotential);
    Settings written;
    ASSERT_TRUE(ReadSettingsFile(SettingsPath(), written).Ok);
    EXPECT_DOUBLE_EQ(written.Sensitivity, 0.7);
    EXPECT_EQ(written.SoundMode, 0);
}

// Whatever keeps the file from being written, the user is told which file
// and why, and the window still closes.
TEST_F(MeasurementWindow, SettingsThatCannotBeSavedAtClosingAreReported)
{
    struct Case {
        const char* Name;
        std::function<void()> Break;
        std::function<void()> Mend;
    };
    // Kept so the read-only case can give the folder its permissions back.
    const QFileDevice::Permissions open = QFile::permissions(folder_.Path());
    std::vector<Case> cases = {
        {"a folder in the file's place", [] { ASSERT_TRUE(QDir().mkpath(SettingsPath())); },
         [] { QDir().rmdir(SettingsPath()); }},
    };
    // A process with effective user id 0 ignores file permissions, so the read-only case could not
    // fail to write.
    if (::geteuid() != 0) // root writes anywhere
        cases.push_back({"a read-only data folder",
                         [&] { QFile::setPermissions(folder_.Path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner); },
                         [&] { QFile::setPermissions(folder_.Path(), open); }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptedMessages messages;
        Open();
        // Broken after Open, so the window opens normally and only the write at closing fails.
        c.Break();
        Click("QuitButton");
        // Mended at once, so the next case and the folder clean-up find a writable folder.
        c.Mend();
        EXPECT_FALSE(window_->isVisible());
        // Exactly one message, of kind 6, naming the settings path and saying it could not be
        // saved.
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_EQ(messages.asked()[0].Kind, 6);
        EXPECT_TRUE(messages.asked()[0].Text.contains(SettingsPath())) << messages.asked()[0].Text.toStdString();
        EXPECT_TRUE(messages.asked()[0].Text.contains(QStringLiteral("could not be saved")));
    }
}

// The program as it starts: the instrument on line, the shipped databases.
class MeasureEntry : public qern::test::InstalledInstrumentTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, then Attach connects the instrument.
        InstalledInstrumentTest::SetUp();
        Attach();
    }
};

TEST_F(MeasureEntry, MainWindowOpensTheMeasurementWindow)
{
    TZeForm form;
    form.resize(1400, 800);
    form.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(appState().InstrumentOnline);

    QString caption;
    // ToolButton1 of the main form opens TZedec modally; the handler records its title and closes
    // it, and the button must be enabled again afterwards.
    WhenModal<TZedec>([&](TZedec& window) {
        caption = window.windowTitle();
        window.close();
    });
    QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("ToolButton1")), Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("Meridian Measurement"));
    EXPECT_TRUE(form.findChild<QToolButton*>(QStringLiteral("ToolButton1"))->isEnabled());
}

// Recalling from the main window closes the recall window over a main window
// that shows no measurement: its status bar says what was loaded.
TEST_F(MeasureEntry, RecallFromTheMainWindowSaysWhatItLoaded)
{
    TZeForm form;
    form.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(appState().InstrumentOnline);
    Patient patient;
    patient.Number = QStringLiteral("P-001");
    const AddedPatient added = AddPatient(patient);
    ASSERT_TRUE(added.Result.Ok);
    Measurement m;
    m.DateTime = ToDayCount(QDateTime(QDate(2026, 12, 12), QTime(23, 6)));
    for (int p = 1; p <= PointCount; ++p)
        m.Raw[p] = 40 + p;
    ASSERT_TRUE(SaveMeasurement(added.Key, patient.Number, m).Result.Ok);
    auto* dataRecall = form.findChild<QToolButton*>(QStringLiteral("ToolButton3"));

    // Leaving the recall window by Exit loads nothing, so the status bar stays empty.
    WhenModal<TZered>([](TZered& recall) { recall.ToolButton10Click(); }); // "Exit"
    QTest::mouseClick(dataRecall, Qt::LeftButton);
    EXPECT_TRUE(form.statusBar()->currentMessage().isEmpty()) << "nothing recalled, nothing said";

    WhenModal<TZered>([](TZered& recall) {
        // Enters the grid on the first row, the only saved measurement, then recalls it; the
        // status bar then names the measurement's date and time and the patient number.
        recall.DBAdvGrid2Enter();
        recall.ToolButton1Click(); // "Recall"
    });
    QTest::mouseClick(dataRecall, Qt::LeftButton);
    ASSERT_EQ(appState().CurrentMeasurement.DateTime, m.DateTime);
    EXPECT_EQ(form.statusBar()->currentMessage(),
              QStringLiteral("Measurement of 12 Dec 2026 23:06 of P-001 recalled."));
}

// A child window (save, recall, analysis) hides the measurement window while
// it is open; the measurement window must come back and stay until closed.
TEST_F(MeasureEntry, TheWindowStaysOpenAfterAChildWindow)
{
    TZeForm form;
    appState().CurrentMeasurement.Raw[1] = 50; // something to save
    form.show();
    QCoreApplication::processEvents();

    int saves = 0;
    bool hiddenDuringChild = false;
    bool stillOpen = false;
    // Nested handlers: the TZesvdt handler is registered only once the measurement window is open.
    WhenModal<TZedec>([&](TZedec& window) {
        WhenModal<TZesvdt>([&](TZesvdt& save) {
            ++saves;
            hiddenDuringChild = !window.isVisible();
            EXPECT_EQ(save.windowTitle(), QStringLiteral("Save Meridian Energy Values"));
            save.close();
        });
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("SaveButton")), Qt::LeftButton);
        // Runs after the Save click has returned inside the measurement window's loop; the window
        // must be the active modal widget and visible, and closing it lets the main form's click
        // return.
        QTimer::singleShot(0, [&] {
            auto* after = qobject_cast<TZedec*>(QApplication::activeModalWidget());
            stillOpen = after != nullptr && after->isVisible();
            if (after)
                after->close();
        });
    });
    QTest::mouseClick(form.findChild<QToolButton*>(QStringLiteral("ToolButton1")), Qt::LeftButton);
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(hiddenDuringChild);
    EXPECT_TRUE(stillOpen);
}

} // namespace
