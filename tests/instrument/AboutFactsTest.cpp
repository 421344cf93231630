/*
 * Checks how instrument facts are produced. MeasurementCounterText turns an optional counter into
 * a bracketed, locale-grouped field. ReadInstrumentFacts queries the simulator at call time rather
 * than reusing what AppState cached when the instrument arrived. HidapiVersion reports a dotted
 * version.
 */
#include "InstrumentFixture.h"

#include "instrument/AboutFacts.h"
#include "shell/AppState.h"

#include <QRegularExpression>

using namespace qern;

namespace {

TEST(AboutFacts, CounterTextIsGroupedAndEightWide)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // The counter is right-aligned in at least eight columns between "[ " and " ]". For example,
    // "1,000" is five characters, so three spaces pad it to eight. An absent counter prints the
    // same as zero.
    const struct {
        std::optional<quint32> Counter;
        QLocale Locale;
        const char* Text;
    } cases[] = {
        {0x0003E8, english, "[    1,000 ]"}, {0x0003E8, german, "[    1.000 ]"},
        {0, english, "[        0 ]"},        {std::nullopt, english, "[        0 ]"},
        {1234567, english, "[ 1,234,567 ]"}, {0xFFFFFF, english, "[ 16,777,215 ]"}, // wider than eight: nothing is cut
    };
    for (const auto& c : cases)
        EXPECT_EQ(MeasurementCounterText(c.Counter, c.Locale), QLatin1String(c.Text)) << c.Text;
    // A locale that leaves out its separators by default still groups here.
    EXPECT_EQ(MeasurementCounterText(1000, QLocale::c()), QStringLiteral("[    1,000 ]"));
}

class InstrumentFactsTest : public test::InstrumentTest {};

TEST_F(InstrumentFactsTest, CounterAndVersionAreReadNow)
{
    Attach();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The three bytes 00, 03 and E8 in registers 0x06 to 0x08 are expected to read back as the
    // counter 0x0003E8, which is 1000.
    sim_->SetRegister(0x06, 0x00);
    sim_->SetRegister(0x07, 0x03);
    sim_->SetRegister(0x08, 0xE8);
    // Kept so that a later read can be compared against the version cached at arrival.
    const QString atArrival = appState().HardwareVersion;
    ASSERT_FALSE(atArrival.isEmpty());

    InstrumentFacts facts = ReadInstrumentFacts(english);
    EXPECT_EQ(facts.Identity, appState().InstrumentIdentity);
    EXPECT_EQ(facts.HardwareVersion, atArrival);
    EXPECT_EQ(facts.Counter, QStringLiteral("[    1,000 ]"));

    // What the instrument says now, not what it said when it arrived.
    sim_->Options().EmptyHardwareVersion = true;
    // With these options set, the version reads empty and the counter falls back to the zero text,
    // the same as the nullopt case.
    sim_->Options().Silent = true;
    facts = ReadInstrumentFacts(english);
    EXPECT_TRUE(facts.HardwareVersion.isEmpty());
    EXPECT_EQ(facts.Counter, QStringLiteral("[        0 ]"));
    EXPECT_EQ(appState().HardwareVersion, atArrival);
}

TEST_F(InstrumentFactsTest, WithoutAnInstrumentNothingIsRead)
{
    // No Attach here, so both facts fall back to empty and zero.
    const InstrumentFacts facts = ReadInstrumentFacts(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(facts.HardwareVersion.isEmpty());
    EXPECT_EQ(facts.Counter, QStringLiteral("[        0 ]"));
}

TEST(AboutFacts, HidapiNamesItsVersion)
{
    // Only a leading "digits.digits" is required, so any suffix passes.
    EXPECT_TRUE(HidapiVersion().contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+"))));
}

} // namespace
