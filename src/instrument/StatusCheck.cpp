/*
 * Turns the start-up check's facts into what the status display shows: nothing held, held but with
 * an empty hardware version, or on line.
 */
#include "StatusCheck.h"

namespace qern {

InstrumentStatus EvaluateInstrumentStatus(bool held, const QString& hardwareVersion, const QString& identity)
{
    InstrumentStatus status;
    if (!held) {
        status.Serial = status.Hardware = QStringLiteral("None!");
        status.ErrorText = CannotFindText;
    } else if (hardwareVersion.isEmpty()) {
        status.Serial = identity;
        status.Hardware = QStringLiteral("USB Status Error!");
        status.ErrorText = UsbConnectionErrorText;
    } else {
        status.Online = true;
        status.Serial = identity;
        status.Hardware = hardwareVersion;
    }
    return status;
}

} // namespace qern
