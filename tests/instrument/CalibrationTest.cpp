/*
 * Exercises the calibration run against the simulated instrument. NextGain and RoundHalfEven are
 * checked directly. The fixtures drive Calibration through Open, an optional SetMode, Start and
 * sometimes Close, while a RecordingCalibrationDisplay logs statuses, verdicts, full-scale texts,
 * gauges and trends. The lambda given to SetProbe supplies every reading, and lifted_ is set from
 * display events once a result status shows, which models removing the probe. Outcomes are checked
 * in three places: the display record, the simulator's command log, and the settings held in
 * AppState and in the settings file.
 */
#include "InstrumentFixture.h"
#include "RecordingCalibrationDisplay.h"

#include "instrument/Calibration.h"
#include "instrument/Protocol.h"
#include "shell/AppState.h"
#include "shell/Messages.h"
#include "shell/Settings.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>

using namespace qern;
using qern::test::InstrumentTest;
using qern::test::RecordingCalibrationDisplay;
using qern::test::ScriptedMessages;
using qern::test::TempDataFolder;
using Phase = CalibrationDisplay::Phase;
using Verdict = CalibrationDisplay::Verdict;

namespace {

// Status texts that are matched exactly against the display's "status " events.
const QString Touch = QStringLiteral("Please touch the cotton end of the probe with the metal end of the clamp. "
                                     "The system will automatically start calibration.");
const QString Hold = QStringLiteral("Do not move until calibration is completed!");
const QString Completed = QStringLiteral("Calibration completed! Remove the probe/electrode now.");
const QString LowConductivity = QStringLiteral("Low electric conductivity. Please check: 1.NIC Cotton installation "
                                               "and moisture, and 2.salt water density.");

// The calibration date is stored in the default locale's short date format, so expected values are
// built the same way.
QString today() { return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat); }

TEST(GainStepTest, StepsRoundHalvesToEvenAndStayInRange)
{
    // Ties go to the even neighbour (2.5 to 2, 3.5 to 4, 7.5 to 8), and other values round to the
    // nearest integer.
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(13.333), 13);
    EXPECT_EQ(RoundHalfEven(7.5), 8);
    EXPECT_EQ(RoundHalfEven(0.49), 0);

    struct Case {
        int gain, target, value;
        bool high;
        int next;
        bool send;
    };
    // The cases show how the step is worked out. With d = target − value, d is divided by 6 at
    // normal potential or by 4 at high potential, rounded half to even, and added to the gain,
    // then clamped to 0..255. Nothing is sent while |d| is at most 4 at normal or 3 at high. Gain
    // is still computed then; for example, 4/6 rounds to 1, giving 21.
    const Case cases[] = {
        {20, 4060, 3980, false, 33, true},  // d = 80: 80 / 6 = 13.3
        {20, 4060, 4075, false, 18, true},  // d = -15: 2.5 rounds to 2
        {20, 4060, 4039, false, 24, true},  // d = 21: 3.5 rounds to 4
        {20, 4060, 4056, false, 21, false}, // |d| = 4 is close enough at normal potential
        {20, 4060, 4055, false, 21, true},   {20, 4080, 4077, true, 21, false}, // |d| = 3 at high potential
        {20, 4080, 4076, true, 21, true},    {20, 4080, 4070, true, 22, true},  // 10 / 4 = 2.5 rounds to 2
        {5, 4060, 4095, false, 0, true},                                        // a step below 0 stops at 0
        {250, 4060, 1600, false, 255, true},
    };
    for (const Case& c : cases) {
        const GainStep step = NextGain(c.gain, c.target, c.value, c.high);
        EXPECT_EQ(step.Gain, c.next) << c.gain << " " << c.target << " " << c.value;
        EXPECT_EQ(step.Send, c.send) << c.gain << " " << c.target << " " << c.value;
    }
}

class CalibrationRun : public InstrumentTest {
protected:
    void SetUp() override
    {
        Attach();
        // Every display event goes through Watch, which derived fixtures override to add their own
        // triggers.
        display_.OnEvent = [this](const QString& e) { Watch(e); };
    }

    // The reference at each potential; the operator lifts once the result shows.
    void Reference(int normal, int high)
    {
        // The lambda is evaluated per sample, so one reference covers both phases and the wait for
        // removal.
        sim_->SetProbe([this, normal, high](quint32) {
            if (lifted_)
                return 0;
            return sim_->HighPotential() ? high : normal;
        });
    }

    virtual void Watch(const QString& e)
    {
        // Either result status, pass or low conductivity, counts as the result being shown.
        if (e == QLatin1String("status ") + Completed || e == QLatin1String("status ") + LowConductivity)
            lifted_ = true;
    }

    // The commands of the phases of the last attempt: from the dim red lamp on.
    QStringList PhaseCommands() const
    {
        const QStringList all = sim_->Commands();
        // lastIndexOf keeps only the final attempt when a run has been retried.
        return all.mid(all.lastIndexOf(QStringLiteral("F0000")));
    }

    static Settings SavedSettings()
    {
        // Reads the file back from disk, so tests see what was really written. A failed read fails
        // the test but still returns default Settings.
        Settings saved;
        EXPECT_TRUE(ReadSettingsFile(SettingsPath(), saved).Ok);
        return saved;
    }

    // Members initialise in declaration order, so the temporary folder is created before the
    // display and calibration_, and destroyed after them. display_ precedes calibration_, which is
    // constructed with it.
    TempDataFolder folder_;
    RecordingCalibrationDisplay display_;
    Calibration calibration_{display_};
    bool lifted_ = false;
};

TEST_F(CalibrationRun, SoftwareCalibrationStoresBothAveragesInTheProbeLines)
{
    appState().Settings.CalibrationDate = QStringLiteral("1/2/03");
    Reference(3650, 3980);
    calibration_.Open();
    EXPECT_EQ(display_.Date, QStringLiteral("1/2/03"));
    // Before a run, the field shows only the stored value. Afterwards it shows "stored:measured",
    // as in 4000:3650 below.
    EXPECT_EQ(display_.FullScale[0], QStringLiteral("4000"));
    calibration_.Start();

    EXPECT_TRUE(calibration_.Passed());
    const Settings& s = appState().Settings;
    EXPECT_EQ(s.ProbeFullScaleNormal, 3650);
    EXPECT_EQ(s.ProbeFullScaleHigh, 3980);
    EXPECT_EQ(s.ElectrodeFullScaleNormal, 4000);
    EXPECT_EQ(appState().FullScaleNormal, 3650);
    EXPECT_EQ(appState().FullScaleHigh, 3980);
    EXPECT_EQ(s.CalibrationDate, today());
    const Settings saved = SavedSettings();
    EXPECT_EQ(saved.ProbeFullScaleNormal, 3650);
    EXPECT_EQ(saved.ProbeFullScaleHigh, 3980);
    EXPECT_EQ(saved.CalibrationDate, today());

    EXPECT_EQ(display_.Verdicts[0], Verdict::Pass);
    EXPECT_EQ(display_.Verdicts[1], Verdict::Pass);
    EXPECT_EQ(display_.FullScale[0], QStringLiteral("4000:3650"));
    EXPECT_EQ(display_.FullScale[1], QStringLiteral("4000:3980"));
    EXPECT_EQ(display_.Gauge[1], 3000) << "the high phase ran its 1.5 s and more";
    // A steady reference reads exactly its own mean: 200 uA, no deviation.
    ASSERT_FALSE(display_.Trend[1].isEmpty());
    EXPECT_DOUBLE_EQ(display_.Trend[1].last(), 0.0);
    EXPECT_EQ(display_.Statuses(), QStringList({Touch, Hold, Completed, QString()}));
    EXPECT_FALSE(display_.Running);

    const QStringList commands = sim_->Commands();
    EXPECT_EQ(commands.mid(0, 6), QStringList({"X0000", "N0000", "K0001", "L0000", "C0000", "F007F"}));
    const QStringList lamps = commands.filter(QRegularExpression(QStringLiteral("^[CFH]0")));
    // Lamp commands are those beginning C0, F0 or H0, listed in order across the whole run.
    EXPECT_EQ(lamps, QStringList({"C0000", "F007F", "F007F", "C007F", "F0000", "C007F", "H0000", "F00FF", "C0000"}));
    // The run ends with the same command it began with.
    EXPECT_EQ(commands.last(), QStringLiteral("X0000"));
}

TEST_F(CalibrationRun, AWeakHighPhaseFailsButIsStoredAndReadBackUnchanged)
{
    // A high reference of 2799 fails the high phase while 3650 passes the normal one.
    Reference(3650, 2799);
    calibration_.Open();
    calibration_.Start();

    EXPECT_FALSE(calibration_.Passed());
    EXPECT_EQ(display_.Verdicts[0], Verdict::Pass);
    EXPECT_EQ(display_.Verdicts[1], Verdict::Failure);
    EXPECT_TRUE(display_.Statuses().contains(LowConductivity));
    QStringList commands = sim_->Commands();
    commands.removeAll(QStringLiteral("D0000")); // the removal wait's samples
    EXPECT_EQ(commands.mid(commands.size() - 3), QStringList({"C00FF", "F0000", "X0000"}));

    // The next start-up.
    appState().Settings = Settings();
    ASSERT_TRUE(LoadOrCreateSettings().Ok);
    EXPECT_EQ(appState().Settings.ProbeFullScaleNormal, 3650);
    EXPECT_EQ(appState().Settings.ProbeFullScaleHigh, 2799);
}

TEST_F(CalibrationRun, ElectrodeModeSelectsChannelOneAndKeepsItsOwnLines)
{
    Settings& s = appState().Settings;
    s.ElectrodeFullScaleNormal = 3500;
    s.ElectrodeFullScaleHigh = 3600;
    calibration_.Open();
    // Switching mode loads that mode's stored full-scale values into AppState and the display
    // straight away, before any run.
    calibration_.SetMode(CalibrationMode::Electrode);
    EXPECT_EQ(appState().FullScaleNormal, 3500);
    EXPECT_EQ(display_.FullScale[1], QStringLiteral("3600"));

    Reference(3700, 3750);
    calibration_.Start();
    // The opening commands differ from probe mode's X0000, N0000, K0001, L0000.
    EXPECT_EQ(sim_->Commands().mid(0, 4), QStringList({"X0000", "N00FF", "K0002", "I00FF"}));
    EXPECT_TRUE(display_.Statuses().contains(
        QStringLiteral("Please touch the Electrode on Channel 1 with the metal end of the clamp. The system will "
                       "automatically start calibration.")));
    EXPECT_EQ(s.ElectrodeFullScaleNormal, 3700);
    EXPECT_EQ(s.ElectrodeFullScaleHigh, 3750);
    // The probe lines keep their 4000 defaults; only the electrode lines take the measured values.
    EXPECT_EQ(s.ProbeFullScaleNormal, 4000);
    EXPECT_EQ(s.ProbeFullScaleHigh, 4000);
    EXPECT_EQ(SavedSettings().ElectrodeFullScaleHigh, 3750);
    EXPECT_EQ(display_.FullScale[0], QStringLiteral("3500:3700"));

    // Switching back puts the probe line back in force.
    calibration_.SetMode(CalibrationMode::Probe);
    EXPECT_EQ(appState().FullScaleNormal, 4000);
}

TEST_F(CalibrationRun, LiftingWhileSettlingStartsTheWaitAgainWithoutAWord)
{
    ScriptedMessages messages;
    std::optional<quint32> holdShown;
    // Records when Hold first appears, so that the probe can drop out at a fixed offset from it.
    display_.OnEvent = [&](const QString& e) {
        Watch(e);
        if (e == QLatin1String("status ") + Hold && !holdShown)
            holdShown = Now();
    };
    sim_->SetProbe([&](quint32 now) {
        if (lifted_)
            return 0;
        // Lifted for a moment in the second settling step.
        if (holdShown && elapsed(*holdShown, now) >= 800 && elapsed(*holdShown, now) < 900)
            return 0;
        return 3900;
    });
    calibration_.Open();
    calibration_.Start();

    // The brief lift raises no message. The statuses repeat Touch and Hold, and the normal phase
    // still starts only once.
    EXPECT_TRUE(messages.asked().isEmpty());
    EXPECT_EQ(display_.Statuses(), QStringList({Touch, Hold, Touch, Hold, Completed, QString()}));
    EXPECT_EQ(display_.Count(QStringLiteral("normal phase")), 1);
    EXPECT_TRUE(calibration_.Passed());
    EXPECT_EQ(appState().Settings.ProbeFullScaleNormal, 3900);
}

TEST_F(CalibrationRun, StopIsHonouredBeforeThePhasesAndTouchesNothing)
{
    struct Case {
        QString stopAt;
        int probe;
    };
    // There are two stop points: during Touch with no contact (reading 0), and during Hold with a
    // steady 3900.
    for (const Case& c : {Case{QStringLiteral("status ") + Touch, 0}, Case{QStringLiteral("status ") + Hold, 3900}}) {
        SCOPED_TRACE(c.stopAt.toStdString());
        display_.Events.clear();
        appState().Settings.CalibrationDate = QStringLiteral("1/2/03");
        sim_->SetProbe([&](quint32) { return c.probe; });
        // RequestStop is issued from inside the display callback, so the stop arrives while Start
        // is still running.
        display_.OnEvent = [&](const QString& e) {
            if (e == c.stopAt)
                calibration_.RequestStop();
        };
        calibration_.Open();
        // Preset to Pass to show that a stopped run resets the normal verdict to Off.
        display_.Verdicts[0] = Verdict::Pass; // whatever was shown before
        calibration_.Start();

        EXPECT_EQ(display_.Count(QStringLiteral("normal phase")), 0);
        EXPECT_EQ(display_.Verdicts[0], Verdict::Off);
        EXPECT_EQ(display_.Events.last(), QStringLiteral("ended"));
        EXPECT_EQ(appState().Settings.CalibrationDate, QStringLiteral("1/2/03"));
        EXPECT_EQ(appState().Settings.ProbeFullScaleNormal, 4000);
        // Nothing is saved when the run stops before the phases, so no settings file appears.
        EXPECT_FALSE(QFile::exists(SettingsPath()));
        EXPECT_EQ(sim_->Commands().last(), QStringLiteral("X0000"));
    }
}

TEST_F(CalibrationRun, SoundsFollowTheCalibrationSoundMode)
{
    struct Case {
        int mode;
        bool manyTicks; // ticks every 300 ms in the phases
        QStringList others;
    };
    const Case cases[] = {
        {SoundModes::Mute, false, {}},
        {SoundModes::Single, false, {"SA060", "S8863"}},
        {SoundModes::Standard, true, {"SA060", "S8863"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // calibration_ and the simulator carry over between cases, so the log and lifted_ are
        // reset each time.
        sim_->ClearLog();
        lifted_ = false;
        appState().Settings.CalibrationSoundMode = c.mode;
        Reference(3650, 3980);
        calibration_.Open();
        calibration_.Start();
        const QStringList sounds = sim_->Commands().filter(QRegularExpression(QStringLiteral("^S")));
        // SD05D counts as a tick; all other S commands are compared as an ordered list.
        const int ticks = int(sounds.count(QStringLiteral("SD05D")));
        if (c.mode == SoundModes::Mute)
            EXPECT_EQ(ticks, 0);
        else if (c.manyTicks)
            EXPECT_GE(ticks, 3 + 1 + 2 * 5); // settling, the phases' start, 300 ms ticks
        else
            EXPECT_EQ(ticks, 3) << "the three settling steps only";
        QStringList others = sounds;
        others.removeAll(QStringLiteral("SD05D"));
        EXPECT_EQ(others, c.others);
    }
}

TEST_F(CalibrationRun, AFailedSettingsWriteIsReported)
{
    ASSERT_TRUE(QDir().mkdir(SettingsPath())); // a folder where the file should be
    ScriptedMessages messages;
    Reference(3650, 3980);
    calibration_.Open();
    calibration_.Start();
    calibration_.Close();
    ASSERT_EQ(messages.asked().size(), 2) << "at the end of the run and on closing";
    for (const auto& asked : messages.asked()) {
        EXPECT_EQ(asked.Kind, int(MessageKind::Important));
        EXPECT_TRUE(asked.Text.contains(SettingsFileName)) << asked.Text.toStdString();
    }
    // What was measured is still in force for this session.
    EXPECT_EQ(appState().FullScaleNormal, 3650);
}

// Device calibration, with the gain modelled by the probe: each gain step
// moves the reading by 6 counts at normal and 5 at high potential.
class DeviceCalibrationRun : public CalibrationRun {
protected:
    void SetUp() override
    {
        CalibrationRun::SetUp();
        AppState& state = appState();
        // In device mode the run steers the gain toward the device counts 4060 and 4080 instead of
        // storing readings as the full-scale lines.
        state.DeviceCalibration = true;
        state.DeviceFullScaleNormal = 4060;
        state.DeviceFullScaleHigh = 4080;
        // Registers 0x0D to 0x10 hold the four range values that the display shows as Previous.
        sim_->SetRegister(0x0D, 31);
        sim_->SetRegister(0x0E, 28);
        sim_->SetRegister(0x0F, 33);
        sim_->SetRegister(0x10, 27);
        sim_->SetProbe([this](quint32) { return lifted_ ? 0 : Reading(); });
    }

    virtual int Reading()
    {
        // At gain 20 the reading is 3980 at normal and 4000 at high. For example, normal gain 33
        // gives 3980 + 13 × 6 = 4058, the value the first device test expects.
        return sim_->HighPotential() ? 4000 + (sim_->Gain(true) - 20) * 5 : 3980 + (sim_->Gain(false) - 20) * 6;
    }

    static QStringList Gains(const QStringList& commands)
    {
        // The gain follows "G00" in hex, so G0014 is 20 and G0021 is 33.
        return commands.filter(QRegularExpression(QStringLiteral("^G00")));
    }
};

TEST_F(DeviceCalibrationRun, SteersTheGainToTheInstrumentsOwnCounts)
{
    calibration_.Open();
    EXPECT_EQ(display_.Events.first(), QStringLiteral("device"));
    EXPECT_EQ(display_.FullScale[0], QStringLiteral("4060"));
    EXPECT_EQ(display_.FullScale[1], QStringLiteral("4080"));
    EXPECT_EQ(display_.Previous, (RangeValues{31, 28, 33, 27}));
    EXPECT_EQ(display_.Current, std::nullopt);
    // Changing 0x0D after Open shows that Start reads the range values again, so Previous ends as
    // 32.
    sim_->SetRegister(0x0D, 32); // changed since the window opened
    calibration_.Start();

    EXPECT_TRUE(calibration_.Passed());
    const QStringList phases = PhaseCommands();
    const int high = int(phases.indexOf(QStringLiteral("H0000")));
    const QStringList normalGains = Gains(phases.mid(0, high));
    // 20 first; 3980 against 4060 asks for 20 + 13 = 33 on the next pass;
    // then 4058 is close enough and nothing more is sent.
    EXPECT_EQ(normalGains, QStringList({"G0014", "G0021"}));
    // The high phase measures once with the instrument's own gain first.
    const QStringList highPhase = phases.mid(high);
    EXPECT_TRUE(highPhase.mid(1, 3) == QStringList({"D0000", "D0000", "D0000"}))
        << highPhase.mid(0, 6).join(' ').toStdString();
    EXPECT_FALSE(Gains(highPhase).isEmpty());

    EXPECT_EQ(display_.Verdicts[0], Verdict::Pass);
    EXPECT_EQ(display_.Verdicts[1], Verdict::Pass);
    EXPECT_EQ(display_.FullScale[0], QStringLiteral("4060:4058"));
    EXPECT_EQ(display_.Previous, (RangeValues{32, 28, 33, 27}));
    EXPECT_EQ(display_.Current, (RangeValues{32, 28, 33, 27}));
    // The instrument keeps its counts; the settings only take the date.
    EXPECT_EQ(appState().FullScaleNormal, 4060);
    EXPECT_EQ(appState().Settings.ProbeFullScaleNormal, 4000);
    EXPECT_EQ(SavedSettings().CalibrationDate, today());
    EXPECT_FALSE(display_.Trend[0].isEmpty());
    EXPECT_GE(display_.Trend[0].first(), -30.0);
}

class DeviceCalibrationOvershoot : public DeviceCalibrationRun {
protected:
    int Reading() override { return 4095; } // far above 4060 whatever the gain
};

TEST_F(DeviceCalibrationOvershoot, TheGainStopsAtZeroAndTheRunFails)
{
    calibration_.Open();
    calibration_.Start();
    const QStringList gains = Gains(sim_->Commands());
    // With the reading fixed at 4095, d = −35 and −35/6 ≈ −5.8 rounds to −6 on each pass. The gain
    // goes 20, 14, 8, 2, then 2 − 6 clamps to 0, which is hex 14, 0E, 08, 02, 00.
    EXPECT_EQ(gains.mid(0, 5), QStringList({"G0014", "G000E", "G0008", "G0002", "G0000"}));
    for (const QString& g : gains)
        EXPECT_LE(g.mid(3).toInt(nullptr, 16), 20) << g.toStdString();
    EXPECT_FALSE(calibration_.Passed());
    EXPECT_EQ(display_.Verdicts[0], Verdict::Failure);
    EXPECT_EQ(appState().Settings.CalibrationDate, today()) << "a failed run still records its date";
}

class DeviceCalibrationContactLoss : public DeviceCalibrationRun {
protected:
    void Watch(const QString& e) override
    {
        CalibrationRun::Watch(e);
        // Only the first normal phase sets the start time; later phase events leave it alone.
        if (e == QLatin1String("normal phase") && !phaseStart_)
            phaseStart_ = Now();
    }
    int Reading() override
    {
        // The probe slips off 300 ms into the first attempt's normal phase.
        if (phaseStart_ && !display_.Statuses().contains(QStringLiteral("Calibration failure")) &&
            elapsed(*phaseStart_, Now()) >= 300)
            return 0;
        return DeviceCalibrationRun::Reading();
    }

    std::optional<quint32> phaseStart_;
};

TEST_F(DeviceCalibrationContactLoss, ReportsTheErrorRestoresTheRangeValuesAndStartsAgain)
{
    ScriptedMessages messages;
    calibration_.Open();
    calibration_.Start();

    ASSERT_EQ(messages.asked().size(), 1);
    // The loss raises exactly one Caution message, and the run then starts over by itself.
    EXPECT_EQ(messages.asked()[0].Kind, int(MessageKind::Caution));
    EXPECT_EQ(messages.asked()[0].Text, QStringLiteral("Calibration error! Please try again."));
    const QStringList commands = sim_->Commands();
    const int lost = int(commands.indexOf(QStringLiteral("F00FF")));
    ASSERT_GT(lost, 0);
    // After C00FF and F00FF, the range values read at Start are written back to 0x0D–0x10: 31, 28,
    // 33 and 27, which are hex 1F, 1C, 21 and 1B.
    EXPECT_EQ(commands.mid(lost - 1, 5), QStringList({"C00FF", "F00FF", "W0D1F", "W0E1C", "W0F21"}));
    EXPECT_EQ(commands[lost + 4], QStringLiteral("W101B"));
    EXPECT_EQ(display_.Statuses().mid(0, 4), QStringList({Touch, Hold, QStringLiteral("Calibration failure"), Touch}));
    EXPECT_EQ(display_.Count(QStringLiteral("normal phase")), 2);
    EXPECT_TRUE(calibration_.Passed()) << "the second attempt";
}

} // namespace
