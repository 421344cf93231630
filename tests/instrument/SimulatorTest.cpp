/*
 * Tests of the simulated instrument: parsing of its option text, reply latency in real time, the
 * automatic patient and operator, the register bank kept in a file, gain scaling and report
 * length. Most tests run in the fixture's virtual time, where each pump pass advances 1 ms. The
 * latency test builds its own simulator and link in real time and unregisters the link before they
 * are destroyed.
 */
#include "InstrumentFixture.h"
#include "RecordingCalibrationDisplay.h"

#include "instrument/Calibration.h"
#include "instrument/Protocol.h"
#include "instrument/Registers.h"
#include "shell/AppState.h"
#include "shell/Clock.h"
#include "shell/Settings.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace qern;
using qern::test::InstrumentTest;

namespace {

TEST(SimulationOptionsText, ParsesEverySwitchAndRefusesTheRest)
{
    // The options are a comma-separated list with optional blanks; numeric switches take the form
    // key=value.
    const auto options = SimulationOptions::Parse(
        QStringLiteral("silent, refuse=3,probe-fault,no-version,device-calibration,no-patient,unplugged,"
                       "fail-writes=2,report-length=33,seed=7,weak-reference,lift-in-phase,latency=5"));
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->Silent);
    EXPECT_EQ(options->Refusals, 3);
    EXPECT_TRUE(options->ProbeFault);
    EXPECT_TRUE(options->EmptyHardwareVersion);
    EXPECT_TRUE(options->DeviceCalibration);
    EXPECT_FALSE(options->AutomaticPatient);
    EXPECT_TRUE(options->Unplugged);
    EXPECT_EQ(options->FailedWrites, 2);
    EXPECT_EQ(options->OutputReportLength, 33);
    EXPECT_EQ(options->Seed, 7u);
    EXPECT_TRUE(options->WeakReference);
    EXPECT_TRUE(options->LiftInPhase);
    EXPECT_EQ(options->ReplyLatencyMs, 5);

    // "refuse" without a value means -1, a refusal of every write.
    EXPECT_EQ(SimulationOptions::Parse(QStringLiteral("refuse"))->Refusals, -1);
    const auto defaults = SimulationOptions::Parse(QString());
    ASSERT_TRUE(defaults);
    EXPECT_TRUE(defaults->AutomaticPatient);
    EXPECT_EQ(defaults->OutputReportLength, 65);
    EXPECT_EQ(defaults->ReplyLatencyMs, 0) << "tests answer at once";
    // The third argument supplies the base values, which explicit switches override, as latency=0
    // shows below.
    const auto program =
        SimulationOptions::Parse(QStringLiteral("seed=2"), nullptr, SimulationOptions::LikeTheInstrument());
    ASSERT_TRUE(program);
    EXPECT_EQ(program->ReplyLatencyMs, SimulationOptions::UsbIntervalMs) << "the programs answer as the device";
    EXPECT_EQ(program->Seed, 2u);
    EXPECT_EQ(SimulationOptions::Parse(QStringLiteral("latency=0"), nullptr, SimulationOptions::LikeTheInstrument())
                  ->ReplyLatencyMs,
              0);

    // Refused texts include an unknown word, a non-number or a negative count, a value on a plain
    // flag, a report length of 3, a missing value, and a latency above 1000; each one must also
    // set an error text.
    for (const char* bad :
         {"loud", "refuse=x", "refuse=-2", "silent=1", "report-length=3", "seed", "latency", "latency=1001"}) {
        QString error;
        EXPECT_FALSE(SimulationOptions::Parse(QString::fromLatin1(bad), &error)) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

// In real time, with the program's own clock and event pump: a reply comes
// after the latency, and the wait for it ends when it arrives, not at the
// 100 ms limit.
TEST(SimulatorLatency, RepliesComeAfterTheLatencyAndEndTheWait)
{
    SimulationOptions options;
    options.AutomaticPatient = false;
    options.Seed = 1;
    options.ReplyLatencyMs = 30;
    SimulatedInstrument sim(options);
    InstrumentLink link(sim);
    SetInstrumentLink(&link);
    link.InstallDeviceChangeHandler();
    ASSERT_TRUE(link.Online());

    QElapsedTimer wall;
    wall.start();
    // SendCommand waits up to 100 ms for the reply, so a 30 ms latency still yields the answer.
    SendCommand(QStringLiteral("I0000"));
    EXPECT_EQ(LastReply(), QStringLiteral("I0000")) << "a 30 ms reply is within the 100 ms wait";
    EXPECT_GE(wall.elapsed(), 30);

    bool arrived = false;
    QObject::connect(&sim, &HidBackend::InputReport, [&] { arrived = true; });
    sim.Options().ReplyLatencyMs = 40;
    wall.restart();
    // The write goes straight to the device, past the link's own 100 ms wait; the 60 s limit on
    // waitUntil shows that the wait ended because of the reply.
    link.Instrument()->WriteReport(InstrumentLink::OutputReport(QStringLiteral("I0000"), 65));
    EXPECT_TRUE(waitUntil(60000, [&] { return arrived; }));
    EXPECT_GE(wall.elapsed(), 40);
    EXPECT_LT(wall.elapsed(), 30000) << "woken by the reply, not by the deadline";
    // Unregistered before the local link and simulator go out of scope.
    SetInstrumentLink(nullptr);
}

class Simulator : public InstrumentTest {
protected:
    // Samples until `done` or `ms` pass; returns the readings.
    QList<int> SampleFor(quint32 ms)
    {
        QList<int> readings;
        const quint32 start = Now();
        // Each ReadSample waits for a reply, which pumps events and moves virtual time forward, so
        // the loop ends.
        while (elapsed(start, Now()) < ms)
            readings.append(ReadSample());
        return readings;
    }
};

TEST_F(Simulator, AutomaticPatientTouchesWhenTheProgramWaitsAndLiftsAfterTheResult)
{
    SimulationOptions options = NoPatient();
    options.AutomaticPatient = true;
    Attach(options);
    SendCommand(QStringLiteral("X0000"));
    SendCommand(QStringLiteral("L0000"));
    SendCommand(QStringLiteral("I0000"));
    SendCommand(QStringLiteral("K0001"));

    // The earlier commands alone do not bring a touch: every reading stays below 20.
    const QList<int> idle = SampleFor(1000);
    for (int r : idle)
        EXPECT_LT(r, 20) << "nobody touches before the program waits for contact";

    // After this pair the patient touches between 700 and 1000 ms later.
    SendCommand(QStringLiteral("F007F"));
    SendCommand(QStringLiteral("C0000"));
    const quint32 waitingSince = Now();
    int reading = 0;
    while (reading <= 20 && elapsed(waitingSince, Now()) < 3000)
        reading = ReadSample();
    const quint32 pause = elapsed(waitingSince, Now());
    EXPECT_GE(pause, 700u);
    EXPECT_LE(pause, 1000u);
    // 30..70 uA with point-to-point variation, at about 3950 counts per 200 uA.
    EXPECT_GT(reading, 400);
    EXPECT_LT(reading, 1850);

    SendCommand(QStringLiteral("C007F"));
    SendCommand(QStringLiteral("F0000"));
    // The contact holds for the whole 2600 ms, with no more than 10 counts between the lowest and
    // highest reading.
    const QList<int> held = SampleFor(2600);
    const auto [low, high] = std::minmax_element(held.begin(), held.end());
    EXPECT_GT(*low, 20) << "the contact holds through a whole point";
    EXPECT_LE(*high - *low, 10) << "small noise only";

    SendCommand(QStringLiteral("F00FF"));
    SendCommand(QStringLiteral("C0000"));
    const QList<int> after = SampleFor(600);
    EXPECT_LT(after.last(), 20) << "lifted after the result";
}

TEST_F(Simulator, RegisterBankSurvivesARestart)
{
    QTemporaryDir dir;
    SimulationOptions options = NoPatient();
    options.BankFile = dir.filePath(QStringLiteral("bank.json"));
    Attach(options);
    const QString identity = appState().InstrumentIdentity;
    IncrementMeasurementCounter();
    IncrementMeasurementCounter();

    // Dropping the link and the app state stands in for a restart; the bank file brings back the
    // identity and a counter of 2.
    link_.reset();
    resetAppState();
    Attach(options);
    EXPECT_EQ(appState().InstrumentIdentity, identity);
    EXPECT_EQ(ReadMeasurementCounter(), 2u);
}

// The bank lives in the data folder: owner-only, and never read or written
// through a link (the counter would land in whatever file it points to).
TEST_F(Simulator, RegisterBankIsPrivateAndNeverGoesThroughALink)
{
    QTemporaryDir dir;
    SimulationOptions options = NoPatient();
    options.BankFile = dir.filePath(QStringLiteral("bank.json"));
    // A umask of 022 lets group and others read new files, so the owner-only result shows that the
    // simulator narrows the bank's permissions itself.
    const mode_t session = ::umask(022);
    Attach(options);
    IncrementMeasurementCounter();
    ::umask(session);
    EXPECT_EQ(QFileInfo(options.BankFile).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    link_.reset();
    resetAppState();

    // The link points to a bank with another counter: it must not be read either.
    const QString target = dir.filePath(QStringLiteral("elsewhere.json"));
    // The bank is moved away and its path is replaced by a symbolic link to it.
    ASSERT_TRUE(QFile::rename(options.BankFile, target));
    ASSERT_TRUE(QFile::link(target, options.BankFile));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    Attach(options);
    // The simulator starts a new bank instead of following the link, and it writes nothing into
    // the target.
    EXPECT_EQ(ReadMeasurementCounter(), 0u) << "a fresh bank, not the one linked to";
    IncrementMeasurementCounter();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QFileInfo(options.BankFile).symLinkTarget(), target);
}

TEST_F(Simulator, GainScalesTheReadingOfDeviceCalibratingInstruments)
{
    SimulationOptions options = NoPatient();
    options.DeviceCalibration = true;
    Attach(options);
    // The probe reads a constant 4060 at any time.
    sim_->SetProbe([](quint32) { return 4060.0; }); // the 200 uA reference load
    SendCommand(QStringLiteral("L0000"));
    // L0000 and H0000 choose the potential whose gain a G command sets; Gain(false) and Gain(true)
    // read the two gains back.
    EXPECT_EQ(ReadSample(), 4060) << "factory gain meets the target";
    SendCommand(GainCommand(20));
    EXPECT_EQ(sim_->Gain(false), 20);
    EXPECT_EQ(ReadSample(), 4012);
    SendCommand(GainCommand(33));
    EXPECT_EQ(ReadSample(), 4051);

    SendCommand(QStringLiteral("H0000"));
    EXPECT_EQ(sim_->Gain(true), SimulatedInstrument::IdealGainHigh) << "each potential keeps its own gain";
    // The device-calibration option also changes the reported hardware version.
    EXPECT_EQ(appState().HardwareVersion, QStringLiteral("QERN6-20051706-A02"));
    EXPECT_TRUE(appState().DeviceCalibration);
}

// The automatic operator holds the probe on the reference whenever a
// calibration waits for contact, so that both procedures can be watched.
TEST_F(Simulator, AutomaticOperatorCalibrates)
{
    struct Case {
        const char* options;
        bool passes;
        int contactErrors;
    };
    // A weak reference makes the calibration fail; lifting the probe during a phase costs one
    // contact message but still passes.
    const Case cases[] = {
        {"seed=1", true, 0},
        {"seed=1,device-calibration", true, 0},
        {"seed=1,weak-reference", false, 0},
        {"seed=1,lift-in-phase", true, 1},
        {"seed=1,device-calibration,lift-in-phase", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // The app state and the data folder are new for each case, so settings do not carry over
        // from one case to the next.
        resetAppState();
        qern::test::TempDataFolder folder;
        Attach(*SimulationOptions::Parse(QString::fromLatin1(c.options)));
        qern::test::ScriptedMessages messages;
        qern::test::RecordingCalibrationDisplay display;
        Calibration calibration(display);
        calibration.Open();
        const quint32 start = Now();
        calibration.Start();

        EXPECT_EQ(calibration.Passed(), c.passes);
        // Each contact error is one message put to ScriptedMessages.
        EXPECT_EQ(messages.asked().size(), c.contactErrors);
        EXPECT_LT(elapsed(start, Now()), 20000u) << "touched, held and lifted without help";
        const Settings& s = appState().Settings;
        if (appState().DeviceCalibration) {
            EXPECT_EQ(s.ProbeFullScaleNormal, 4000);
            // Once settled, the gain holds the reference within a few counts.
            for (const QList<double>& trend : display.Trend) {
                ASSERT_GT(trend.size(), 20);
                // Only the second half of each trend is checked, after the gain has settled.
                for (double deviation : trend.mid(trend.size() / 2))
                    EXPECT_LT(std::abs(deviation), 0.75);
            }
            EXPECT_EQ(display.Current, display.Previous) << "the simulator keeps its range values";
        } else if (c.passes) {
            // The simulated hardware's true counts of 200 uA.
            EXPECT_NEAR(s.ProbeFullScaleNormal, 3950, 5);
            EXPECT_NEAR(s.ProbeFullScaleHigh, 3990, 5);
        } else {
            // A weak reference leaves the learned normal full scale between 1500 and 2800 counts.
            EXPECT_LT(s.ProbeFullScaleNormal, 2800);
            EXPECT_GT(s.ProbeFullScaleNormal, 1500);
        }
    }
}

TEST_F(Simulator, OutputReportLengthIsTheDevicesOwn)
{
    SimulationOptions options = NoPatient();
    options.OutputReportLength = 9;
    Attach(options);
    SendCommand(QStringLiteral("X0000"));
    ASSERT_EQ(sim_->Reports().size(), 1);
    // The report is padded to the device's length of 9, not to the default 65.
    EXPECT_EQ(sim_->Reports()[0], QByteArray("\0X0000   ", 9));
}

} // namespace
