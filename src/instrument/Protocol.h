#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qern {

// Takes one sample ("D0000") and returns its raw count: characters 3 to 5 of
// the reply as hexadecimal, 0 when missing or unparsable. A "Z0001" reply
// (probe module out of function) raises the tray warning, and the next good
// reply takes it down again.
quint16 ReadSample();

// The sounds of the instrument's beeper, by their number in the sound table.
enum class Sound {
    None = 0,
    Attention = 1, // before a question; calibration passed
    Caution = 2,   // before the exit question and the high-potential confirmation
    Failure = 3,   // the time-out question; calibration failed
    Tick = 4,      // a countdown tick; a point finished in single-tone mode
    PointFinished = 5,
    LastPointFinished = 6,
    CalibrationTick = 7,
    CalibrationPhase = 8, // a calibration phase finished
    Spare9 = 9,           // 9..12: in the table, not used
    Spare10 = 10,
    Spare11 = 11,
    Spare12 = 12,
    PointStart = 13, // a point's measurement starts, in single-tone mode
};

// Plays a sound on the instrument's beeper, each tone waiting for its own
// reply; None and numbers outside the table play nothing.
void PlaySound(Sound sound);
QStringList SoundCommands(Sound sound);

// "R" + register + "00"; the value is characters 4 and 5 of the reply.
QString RegisterReadCommand(int reg);
// "W" + register + the value in hex, zero-filled to two digits, first two used.
QString RegisterWriteCommand(int reg, int value);
// "G00" + the gain (0..255) as two hex digits.
QString GainCommand(int gain);

// Sends the read command and returns characters 4 and 5 of the reply, as
// many of them as arrived.
QString ReadRegisterText(int reg);

// Unsigned hexadecimal, trimmed; nullopt when empty or not hex.
std::optional<quint32> ParseHex(const QString& text);

inline const QString ProbeFaultText = QStringLiteral("C.P.D.M. out of function\uFF01Please check..");

} // namespace qern
