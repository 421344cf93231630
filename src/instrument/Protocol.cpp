/*
 * Builds the text commands of the instrument protocol and reads their replies through the
 * process-wide SendCommand and LastReply. Taking a sample also drives the probe-fault tray
 * balloon. Whether that balloon is showing is kept in appState(), so the state carries over from
 * one sample to the next.
 */
#include "Protocol.h"

#include "InstrumentLink.h"

#include "shell/AppState.h"

namespace qern {

namespace {

// Two upper-case hex digits, zero-filled; a value above 0xFF gives more digits.
QString hex2(int value) { return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper(); }

} // namespace

std::optional<quint32> ParseHex(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Text with a non-hex character, or too large for 32 bits, fails the conversion and gives
    // nullopt.
    const quint32 value = t.toUInt(&ok, 16);
    return ok ? std::optional<quint32>(value) : std::nullopt;
}

quint16 ReadSample()
{
    SendCommand(QStringLiteral("D0000"));
    const QString reply = LastReply();

    AppState& state = appState();
    InstrumentLink* link = instrumentLink();
    // The balloon comes down only after a warning was raised, so an ordinary reply leaves other
    // balloons alone.
    if (reply == QLatin1String("Z0001")) {
        if (link)
            link->ShowBalloon(ProbeFaultText, TrayBalloon::Icon::Error);
        state.SampleWarningShowing = true;
    } else if (state.SampleWarningShowing) {
        if (link)
            link->HideBalloon();
        state.SampleWarningShowing = false;
    }
    // Example: "D0ABC" gives "ABC", which is 2748. A Z0001 fault gives "000", so 0, and an empty
    // or refused reply also gives 0.
    return static_cast<quint16>(ParseHex(reply.mid(2, 3)).value_or(0));
}

QStringList SoundCommands(Sound sound)
{
    static const QStringList table[] = {
        {},
        {"S8863"},
        {"S885E", "S8862"},
        {"S5662", "S8960"},
        {"SB660"},
        {"S6862"},
        {"S6864", "S4F62"},
        {"SD05D"},
        {"SA060"},
        {"SD05D"},
        {"SAB5D"},
        {"S905D"},
        {"S685D"},
        {"SC040"},
    };
    // Any number outside the table gives an empty list, so nothing is sent.
    const int n = int(sound);
    if (n < 0 || n >= int(std::size(table)))
        return {};
    return table[n];
}

void PlaySound(Sound sound)
{
    for (const QString& command : SoundCommands(sound))
        SendCommand(command);
}

QString RegisterReadCommand(int reg) { return QStringLiteral("R") + hex2(reg) + QStringLiteral("00"); }

QString RegisterWriteCommand(int reg, int value)
{
    // Example: 5 gives "05"; 0x1A3 gives "1A3", of which only "1A" is sent.
    const QString digits = QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    return QStringLiteral("W") + hex2(reg) + digits.left(2);
}

QString GainCommand(int gain) { return QStringLiteral("G00") + hex2(gain); }

QString ReadRegisterText(int reg)
{
    SendCommand(RegisterReadCommand(reg));
    // For a reply such as "R0BDC", the value is "DC".
    return LastReply().mid(3, 2);
}

} // namespace qern
