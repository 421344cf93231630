/*
 * Tests of the instrument link against the simulated instrument. They cover how a command becomes
 * a fixed-length output report, how reply bytes are trimmed to text, and how refusals, silence and
 * failed writes are retried within fixed time limits. They also cover how plugging and unplugging
 * the instrument, or another device, changes the online state and the tray balloon. Each test
 * attaches through the fixture, which makes the link the program's, so SendCommand and LastReply
 * go through it.
 */
#include "InstrumentFixture.h"

#include "shell/AppState.h"

using namespace qern;
using qern::test::InstrumentTest;

namespace {

class Link : public InstrumentTest {};

TEST_F(Link, OutputReportLayout)
{
    Attach();
    SendCommand(QStringLiteral("C007F"));
    ASSERT_EQ(sim_->Reports().size(), 1);
    const QByteArray report = sim_->Reports()[0];
    // 65 bytes is the simulator's default report length.
    ASSERT_EQ(report.size(), 65);
    // The layout is a zero byte, then the command text, then blanks up to the report length.
    EXPECT_EQ(report[0], '\0');
    EXPECT_EQ(report.mid(1, 5), QByteArray("C007F"));
    EXPECT_EQ(report.mid(6), QByteArray(59, ' '));

    // The text is padded with blanks to the given length, or cut to it: a length of 4 keeps the
    // zero byte and only "X00".
    EXPECT_EQ(InstrumentLink::OutputReport(QStringLiteral("X0000"), 9), QByteArray("\0X0000   ", 9));
    EXPECT_EQ(InstrumentLink::OutputReport(QStringLiteral("X0000"), 4), QByteArray("\0X00", 4));
}

TEST_F(Link, ReplyTextIsTrimmedOfBlanksAndControlCharacters)
{
    struct Case {
        QByteArray data;
        const char* text;
    };
    // Blanks, CR LF and bytes below 0x20 are stripped from both ends, while an inner blank and
    // 0x7F stay; all NUL bytes give empty text.
    const Case cases[] = {
        {QByteArray("  D0FA0  "), "D0FA0"},
        {QByteArray("\r\nR0B0F\0\0\0\0", 11), "R0B0F"},
        {QByteArray("\x01\x1F" "A B\x7F\x02"), "A B\x7F"},
        {QByteArray(64, '\0'), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstrumentLink::ReplyText(c.data), QString::fromLatin1(c.text));

    Attach();
    SendCommand(QStringLiteral("D0000"));
    // LastReply is the trimmed text, so the NUL padding does not count toward its size.
    EXPECT_EQ(LastReply().size(), 5) << "the simulator pads its replies with NUL bytes";
}

TEST_F(Link, RefusalsAreRetriedAtMostThreeWrites)
{
    struct Case {
        int refusals;
        int writes;
        const char* reply;
    };
    // A refusal count of -1 refuses every write: the link stops after three writes and the reply
    // stays empty. Each Attach builds a new simulator, so every case starts with an empty log.
    const Case cases[] = {{0, 1, "X0000"}, {1, 2, "X0000"}, {2, 3, "X0000"}, {-1, 3, ""}};
    for (const Case& c : cases) {
        Attach();
        sim_->RefuseNext(c.refusals);
        SendCommand(QStringLiteral("X0000"));
        EXPECT_EQ(sim_->Reports().size(), c.writes) << c.refusals;
        EXPECT_EQ(LastReply(), QLatin1String(c.reply)) << c.refusals;
    }
}

TEST_F(Link, SilenceAndFailedWritesCostHundredMillisecondsEach)
{
    Attach();
    sim_->Options().Silent = true;
    // Just before the tick counter wraps: the waits must neither end at once
    // nor hang.
    time_.Clock().advance(0xFFFFFFFFu - 150 - Now());
    const quint32 start = Now();
    SendCommand(QStringLiteral("X0000"));
    EXPECT_EQ(sim_->Reports().size(), 3);
    EXPECT_TRUE(LastReply().isEmpty());
    EXPECT_LT(Now(), start) << "the counter wrapped during the command";
    EXPECT_GE(elapsed(start, Now()), 300u);
    EXPECT_LE(elapsed(start, Now()), 310u);

    sim_->Options().Silent = false;
    sim_->ClearLog();
    // Only the write that succeeds appears in Reports; the two failures cost at least 100 ms each.
    sim_->FailNextWrites(2);
    const quint32 retried = Now();
    SendCommand(QStringLiteral("X0000"));
    EXPECT_EQ(sim_->Reports().size(), 1) << "two writes failed, the third went through";
    EXPECT_EQ(LastReply(), QStringLiteral("X0000"));
    EXPECT_GE(elapsed(retried, Now()), 200u) << "a pause after each failed write";
}

TEST_F(Link, NothingIsSentWithoutAnInstrument)
{
    SimulationOptions options = NoPatient();
    options.Unplugged = true;
    // With Unplugged set, the link finds no instrument when it is created.
    Attach(options);
    EXPECT_FALSE(appState().InstrumentOnline);
    SendCommand(QStringLiteral("X0000"));
    EXPECT_TRUE(sim_->Reports().isEmpty());
    EXPECT_TRUE(LastReply().isEmpty());
}

TEST_F(Link, UnplugAndReplugWithoutRestart)
{
    Attach();
    AppState& state = appState();
    // With the first activation marked as done, arrivals and removals show a balloon, unlike at
    // start-up.
    state.FirstActivation = false;
    ASSERT_TRUE(state.InstrumentOnline);
    ASSERT_TRUE(link_->Online());
    const QString identity = state.InstrumentIdentity;
    // Twelve characters: six identity registers of two hex digits each.
    EXPECT_EQ(identity.size(), 12);

    sim_->Unplug();
    Settle();
    EXPECT_FALSE(state.InstrumentOnline);
    EXPECT_FALSE(link_->Online());
    EXPECT_EQ(link_->Instrument(), nullptr);
    ASSERT_TRUE(link_->Balloon());
    EXPECT_EQ(link_->Balloon()->Text, QStringLiteral("Q.E.R.N. Meridian Energy System is off-line."));
    EXPECT_EQ(link_->Balloon()->Kind, TrayBalloon::Icon::Error);

    sim_->Plug();
    Settle();
    EXPECT_TRUE(state.InstrumentOnline);
    EXPECT_TRUE(link_->Online());
    EXPECT_EQ(link_->Balloon()->Text, QStringLiteral("Q.E.R.N. Meridian Energy System is on-line."));
    EXPECT_EQ(state.InstrumentIdentity, identity) << "registers read again at the arrival";
    SendCommand(QStringLiteral("X0000"));
    EXPECT_EQ(LastReply(), QStringLiteral("X0000"));
}

TEST_F(Link, ArrivalAtStartUpShowsNoBalloon)
{
    Attach();
    EXPECT_TRUE(appState().InstrumentOnline);
    EXPECT_FALSE(link_->Balloon()) << "the first activation has not happened yet";
    // These are the values reported without the device-calibration option.
    EXPECT_EQ(appState().HardwareVersion, QStringLiteral("QERN6-20041115-A01"));
    EXPECT_FALSE(appState().DeviceCalibration);
}

TEST_F(Link, OtherDevicesComingAndGoingChangeNothing)
{
    Attach();
    HidDevice* held = link_->Instrument();
    sim_->PlugOtherDevice();
    Settle();
    sim_->UnplugOtherDevice();
    Settle();
    EXPECT_EQ(link_->Instrument(), held);
    EXPECT_TRUE(appState().InstrumentOnline);
    EXPECT_FALSE(link_->Balloon());
    // The log was cleared at plug-in, so any register read caused by the other device would show
    // here.
    EXPECT_TRUE(sim_->Reports().isEmpty()) << "no registers read again";
}

} // namespace
