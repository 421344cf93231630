#pragma once

#include <QString>

namespace qern {

// What the start-up status check shows for the instrument found.
struct InstrumentStatus {
    bool Online = false;
    QString Serial;    // "Serial Num:"
    QString Hardware;  // "Hardware Ver:"
    QString ErrorText; // empty when on line
};
// held: an instrument is checked out; the rest as read at its arrival.
InstrumentStatus EvaluateInstrumentStatus(bool held, const QString& hardwareVersion, const QString& identity);

inline const QString UsbConnectionErrorText =
    QStringLiteral("USB connection error\uFF01Please check your USB interface cable.");
inline const QString CannotFindText =
    QStringLiteral("Cannot find Q.E.R.N. Please check your USB interface cable and power status.");

} // namespace qern
