/*
 * Drives the digital calibration window through simulated instruments chosen by option strings. It
 * checks the idle display built from stored settings, software and device calibration runs to a
 * pass, a failing reference, Stop while waiting for contact, a contact loss that restarts the run,
 * and the settings written on Exit. Open attaches the simulator and shows a fresh window, and the
 * helpers find its children by object name. Clicking Start returns only once the run is over, so
 * Run uses a 0 ms timer to act from inside the run, and results are checked after it returns.
 */
#include "instrument/InstrumentFixture.h"
#include "support/WindowTestSupport.h"

#include "instrument/windows/CalibrationGauge.h"
#include "instrument/windows/CalibrationTrend.h"
#include "instrument/windows/ZeDgcF.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "shell/windows/Led.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace qern;
using qern::test::InstrumentTest;
using qern::test::ScriptedMessages;
using qern::test::TempDataFolder;

namespace {

// The status text shown while the window waits for probe contact; the Stop test acts when it
// appears.
const QString Touch = QStringLiteral("Please touch the cotton end of the probe with the metal end of the clamp. "
                                     "The system will automatically start calibration.");

class CalibrationWindow : public InstrumentTest {
protected:
    void Open(const QString& options)
    {
        // Every simulation gets seed=1 ahead of the test's own options, so readings repeat from
        // run to run and the calibrated count can be checked against a fixed value.
        Attach(*SimulationOptions::Parse(QStringLiteral("seed=1,") + options));
        window_ = std::make_unique<TZeDgcF>();
        window_->show();
        QCoreApplication::processEvents();
    }

    template <typename T = QLabel>
    T* Find(const QString& name)
    {
        T* child = window_->findChild<T*>(name);
        EXPECT_TRUE(child) << name.toStdString();
        return child;
    }
    QString Text(const QString& name) { return Find(name)->text(); }
    QPushButton* Button(const QString& name) { return Find<QPushButton>(name); }
    QColor Background(const QString& name) { return Find(name)->palette().color(QPalette::Window); }
    void Trigger(const QString& menuButton, const QString& action)
    {
        // The action is found by object name among the tool button's menu children and triggered
        // directly, without opening the menu.
        Find<QToolButton>(menuButton)->menu()->findChild<QAction*>(action)->trigger();
    }

    // Clicks Start; `during` runs once, on the first pass of the event loop
    // after the status shows `when`.
    void Run(const QString& when = QString(), std::function<void()> during = {})
    {
        // The timer lives on this frame and fires on passes of the event loop that the click runs.
        // Its lambda captures the locals by reference, so it must be stopped before they go out of
        // scope.
        QTimer watch;
        bool done = false;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // The done flag limits `during` to one call even when the status stays the same over
            // several passes; with no `during` the timer does nothing.
            if (!done && during && Text(QStringLiteral("StatusText")) == when) {
                done = true;
                during();
            }
        });
        watch.start(0);
        QTest::mouseClick(Button(QStringLiteral("StartButton")), Qt::LeftButton);
        watch.stop();
    }

    // Start, Exit and the mode menu against Stop.
    void ExpectIdle(bool idle)
    {
        EXPECT_EQ(Button(QStringLiteral("StartButton"))->isEnabled(), idle);
        EXPECT_EQ(Button(QStringLiteral("ExitButton"))->isEnabled(), idle);
        EXPECT_EQ(Find<QToolButton>(QStringLiteral("ModeButton"))->isEnabled(), idle);
        EXPECT_EQ(Button(QStringLiteral("StopButton"))->isEnabled(), !idle);
    }

    // Declared before window_, so the window is destroyed before the data folder goes.
    TempDataFolder folder_;
    std::unique_ptr<TZeDgcF> window_;
};

TEST_F(CalibrationWindow, OpensIdleOnTheProbeSettings)
{
    Settings& s = appState().Settings;
    s.CalibrationDate = QStringLiteral("3/4/05");
    s.ProbeFullScaleNormal = 3900;
    s.CalibrationSoundMode = SoundModes::Single;
    s.ElectrodeFullScaleHigh = 3777;
    // The stored date, probe count and sound mode show as set. ProbeFullScaleHigh is left alone
    // and shows as 4000, while ElectrodeFullScaleHigh 3777 appears only after the electrode mode
    // is chosen.
    Open(QStringLiteral("no-patient"));

    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Digital Calibration System"));
    ExpectIdle(true);
    EXPECT_EQ(Text(QStringLiteral("CalDateText")), QStringLiteral("3/4/05"));
    EXPECT_EQ(Text(QStringLiteral("SdvLText")), QStringLiteral("3900"));
    EXPECT_EQ(Text(QStringLiteral("SdvHText")), QStringLiteral("4000"));
    EXPECT_EQ(Text(QStringLiteral("ModeText")), QStringLiteral("  CPDM"));
    EXPECT_EQ(Text(QStringLiteral("SoundText")), QStringLiteral("Single"));
    for (const char* phase : {"Nrm", "Hi"}) {
        const QString p = QString::fromLatin1(phase);
        EXPECT_EQ(Text(p + QStringLiteral("Result")), QStringLiteral("off"));
        EXPECT_EQ(Background(p + QStringLiteral("Result")), TLed::Yellow);
        EXPECT_EQ(Text(p + QStringLiteral("Reading")), QStringLiteral("  0 uA"));
        EXPECT_TRUE(Find<TCalibrationGauge>(p + QStringLiteral("Gauge"))->isVisible());
    }
    EXPECT_FALSE(Find<QGroupBox>(QStringLiteral("RangePanel"))->isVisible()) << "software calibration";

    Trigger(QStringLiteral("ModeButton"), QStringLiteral("ModeElectrode"));
    EXPECT_EQ(Text(QStringLiteral("ModeText")), QStringLiteral("  Channel   Electrode"));
    EXPECT_EQ(Text(QStringLiteral("SdvHText")), QStringLiteral("3777"));
    // Choosing a mode also copies that mode's high count into appState().FullScaleHigh.
    EXPECT_EQ(appState().FullScaleHigh, 3777);
}

TEST_F(CalibrationWindow, SoftwareCalibrationRunsToPass)
{
    Open(QString());
    Run(QStringLiteral("Do not move until calibration is completed!"), [this] {
        ExpectIdle(false);
        // Closing mid-run is refused; the run goes on, and the checks below see it finish.
        window_->close();
        EXPECT_TRUE(window_->isVisible()) << "a run keeps the window open";
    });

    ExpectIdle(true);
    for (const char* phase : {"Nrm", "Hi"}) {
        const QString p = QString::fromLatin1(phase);
        EXPECT_EQ(Text(p + QStringLiteral("Result")), QStringLiteral("pass"));
        EXPECT_EQ(Background(p + QStringLiteral("Result")), TLed::Green);
        EXPECT_GT(Find<TCalibrationTrend>(p + QStringLiteral("Trend"))->PointCount(), 10);
        EXPECT_EQ(Find<TCalibrationGauge>(p + QStringLiteral("Gauge"))->Value(), 3000);
        EXPECT_FALSE(Find<TLed>(p + QStringLiteral("Led"))->On());
    }
    const Settings& s = appState().Settings;
    // After a pass, each count text pairs 4000 with the newly stored setting. With the fixed seed,
    // the normal count lands within 5 of 3950.
    EXPECT_EQ(Text(QStringLiteral("SdvLText")), QStringLiteral("4000:%1").arg(s.ProbeFullScaleNormal));
    EXPECT_EQ(Text(QStringLiteral("SdvHText")), QStringLiteral("4000:%1").arg(s.ProbeFullScaleHigh));
    EXPECT_NEAR(s.ProbeFullScaleNormal, 3950, 5);
    EXPECT_EQ(Text(QStringLiteral("StatusText")), QString());
    EXPECT_EQ(Text(QStringLiteral("CountdownText")), QString());
    EXPECT_EQ(Text(QStringLiteral("CalDateText")), s.CalibrationDate);
}

TEST_F(CalibrationWindow, AWeakReferenceShowsFailureInRed)
{
    Open(QStringLiteral("weak-reference"));
    const QString low = QStringLiteral("Low electric conductivity. Please check: 1.NIC Cotton installation and "
                                       "moisture, and 2.salt water density.");
    QStringList countdown; // while the failure is shown
    QTimer watch;
    // A second 0 ms timer runs alongside Run's own and records the countdown on each pass while
    // the low-conductivity message shows. The last entry taken must end in " Sec".
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (Text(QStringLiteral("StatusText")) == low)
            countdown.append(Text(QStringLiteral("CountdownText")));
    });
    watch.start(0);
    Run();
    ASSERT_FALSE(countdown.isEmpty());
    EXPECT_TRUE(countdown.last().endsWith(QLatin1String(" Sec"))) << countdown.last().toStdString();
    for (const char* phase : {"NrmResult", "HiResult"}) {
        EXPECT_EQ(Text(QString::fromLatin1(phase)), QStringLiteral("failure"));
        EXPECT_EQ(Background(QString::fromLatin1(phase)), TLed::Red);
    }
}

TEST_F(CalibrationWindow, DeviceCalibrationShowsTheRangeValuesBeforeAndAfter)
{
    // With device-calibration the range panel shows and the normal gauge hides. The previous range
    // values 29 and 30 are shown before the run, and the current ones are filled in after it.
    Open(QStringLiteral("device-calibration"));
    EXPECT_TRUE(Find<QGroupBox>(QStringLiteral("RangePanel"))->isVisible());
    EXPECT_FALSE(Find<TCalibrationGauge>(QStringLiteral("NrmGauge"))->isVisible());
    EXPECT_EQ(Text(QStringLiteral("PreviousCRGL")), QStringLiteral("29"));
    EXPECT_EQ(Text(QStringLiteral("PreviousCRGH")), QStringLiteral("30"));
    EXPECT_EQ(Text(QStringLiteral("CurrentCRGL")), QString());
    EXPECT_EQ(Text(QStringLiteral("SdvLText")), QStringLiteral("4060"));
    EXPECT_EQ(Text(QStringLiteral("SdvHText")), QStringLiteral("4080"));

    Run();
    EXPECT_EQ(Text(QStringLiteral("NrmResult")), QStringLiteral("pass"));
    EXPECT_EQ(Text(QStringLiteral("HiResult")), QStringLiteral("pass"));
    EXPECT_EQ(Text(QStringLiteral("CurrentMRGL")), QStringLiteral("29"));
    EXPECT_EQ(Text(QStringLiteral("CurrentMRGH")), QStringLiteral("30"));
    EXPECT_TRUE(Text(QStringLiteral("SdvLText")).startsWith(QLatin1String("4060:")));
    EXPECT_EQ(appState().Settings.ProbeFullScaleNormal, 4000) << "the instrument keeps its own counts";
}

TEST_F(CalibrationWindow, StopWhileWaitingLeavesTheDisplaysOff)
{
    Open(QStringLiteral("no-patient"));
    // Stop is clicked while the window waits for contact: both results stay off, the status
    // clears, and the last command sent is X0000.
    Run(Touch, [this] { QTest::mouseClick(Button(QStringLiteral("StopButton")), Qt::LeftButton); });
    ExpectIdle(true);
    EXPECT_EQ(Text(QStringLiteral("NrmResult")), QStringLiteral("off"));
    EXPECT_EQ(Text(QStringLiteral("StatusText")), QString());
    EXPECT_EQ(sim_->Commands().last(), QStringLiteral("X0000"));
}

TEST_F(CalibrationWindow, ContactLossIsReportedAndTheRunStartsAgain)
{
    Open(QStringLiteral("lift-in-phase"));
    // ScriptedMessages records each message the window raises. One error message is expected for
    // the lost contact, and the restarted run then passes both phases.
    ScriptedMessages messages;
    Run();
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].Text, QStringLiteral("Calibration error! Please try again."));
    EXPECT_EQ(Text(QStringLiteral("NrmResult")), QStringLiteral("pass"));
    EXPECT_EQ(Text(QStringLiteral("HiResult")), QStringLiteral("pass"));
}

TEST_F(CalibrationWindow, ExitWritesTheSettings)
{
    Open(QStringLiteral("no-patient"));
    Trigger(QStringLiteral("SoundButton"), QStringLiteral("SoundMute"));
    EXPECT_EQ(Text(QStringLiteral("SoundText")), QStringLiteral("Mute"));
    QTest::mouseClick(Button(QStringLiteral("ExitButton")), Qt::LeftButton);
    EXPECT_FALSE(window_->isVisible());
    // A default Settings is filled from the file that Exit wrote, so the mute choice must have
    // reached the file, not only memory.
    Settings saved;
    ASSERT_TRUE(ReadSettingsFile(SettingsPath(), saved).Ok);
    EXPECT_EQ(saved.CalibrationSoundMode, SoundModes::Mute);
}

} // namespace
