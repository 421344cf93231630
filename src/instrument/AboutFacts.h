#pragma once

// What the About box tells of the instrument and of the libraries the
// program runs with.

#include <QLocale>
#include <QString>

#include <optional>

namespace qern {

// "[ " + the counter with the locale's thousands separator, no decimals,
// right-aligned in eight characters + " ]". A counter that did not answer
// shows 0.
QString MeasurementCounterText(std::optional<quint32> counter, const QLocale& locale = QLocale());

struct InstrumentFacts {
    QString Identity;        // "Device SerialNo:"
    QString HardwareVersion; // "Hardware Version:"
    QString Counter;         // "Measurement Counter:"
};
// The identity as read at the instrument's arrival; the hardware version
// (string descriptor 3) and the counter read from the instrument now.
InstrumentFacts ReadInstrumentFacts(const QLocale& locale = QLocale());

// The hidapi library the program runs with.
QString HidapiVersion();

} // namespace qern
