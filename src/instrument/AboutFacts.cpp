/*
 * Collects the About box's instrument lines: the identity kept in the app state, the hardware
 * version from string descriptor 3 of the connected instrument, and the counter text. It also
 * reports the hidapi version string.
 */
#include "AboutFacts.h"

#include "InstrumentLink.h"
#include "Registers.h"

#include "shell/AppState.h"

#include <hidapi/hidapi.h>

namespace qern {

QString MeasurementCounterText(std::optional<quint32> counter, const QLocale& locale)
{
    QLocale grouped = locale;
    QLocale::NumberOptions options = grouped.numberOptions();
    // Grouping is forced on even for a locale set to omit it: 12345 in an English locale becomes
    // "[   12,345 ]".
    options.setFlag(QLocale::OmitGroupSeparator, false);
    grouped.setNumberOptions(options);
    return QStringLiteral("[ ") + grouped.toString(qulonglong(counter.value_or(0))).rightJustified(8) +
           QStringLiteral(" ]");
}

InstrumentFacts ReadInstrumentFacts(const QLocale& locale)
{
    InstrumentFacts facts;
    facts.Identity = appState().InstrumentIdentity;
    const InstrumentLink* link = instrumentLink();
    if (link && link->Instrument())
        facts.HardwareVersion = link->Instrument()->StringDescriptor(3);
    facts.Counter = MeasurementCounterText(ReadMeasurementCounter(), locale);
    return facts;
}

QString HidapiVersion() { return QString::fromLatin1(hid_version_str()); }

} // namespace qern
