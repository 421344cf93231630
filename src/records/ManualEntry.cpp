/*
 * Turns the text of the manual entry grid's cells into numbers and stores what was entered.
 * ReadCellNumber underlies both other readers: NormaliseCell gives the text a cell shows after
 * editing, and StoredCellValue gives the value that "Save" takes. SaveManualEntry builds one
 * Measurement from the collected values. It then sends it by mode to the measurement store or to
 * the measurement in hand, and resets the analysis view only when that succeeded.
 */
#include "ManualEntry.h"

#include "MeasurementStore.h"

#include "shell/DayCount.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace qern {

namespace {

// Only NormaliseCell uses this, and only to decide whether a cell shows as empty: "0.05" shows as
// "".
constexpr double EmptyBelow = 0.09;
// Both readers cap at this value: "250" shows as "200.0" and is stored as 200.
constexpr double Highest = 200;

// Empty text gives no lines at all, because splitting an empty string would give one empty line.
QStringList memoLines(const QString& text) { return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')); }

} // namespace

// Only an exact 0 shows as empty; 12.34 shows as "12.3".
QString ValueCellText(double value) { return value == 0 ? QString() : QString::asprintf("%3.1f", value); }

bool AcceptedCellCharacter(QChar c)
{
    // No plus sign, exponent or letters can be typed, which matches the pattern ReadCellNumber
    // accepts.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-');
}

QString CellName(int slot, Side row)
{
    return (row == Side::Left ? QStringLiteral("Left ") : QStringLiteral("Right ")) +
           MeridianTable(DisplayOrder[slot]).Code;
}

std::optional<double> ReadCellNumber(const QString& text)
{
    // Only what the typing filter lets through, in the one shape of a number:
    // toDouble alone would also take "inf" or "1e3" from a pasted text.
    static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0.0;
    // The pattern takes "5", "5.", ".5" and "-0.5", and rejects "-", "+5" and "1.2.3".
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toDouble();
}

QString NotANumberMessage(const QString& text, const QString& cellName)
{
    return QStringLiteral("\"%1\" in %2 is not a number. Please correct the value.").arg(text.trimmed(), cellName);
}

NormalisedCell NormaliseCell(const QString& text, const QString& cellName)
{
    const std::optional<double> x = ReadCellNumber(text);
    if (!x)
        return {false, text, NotANumberMessage(text, cellName)};
    // Negative numbers land here too: "-3" becomes an empty cell.
    if (*x <= EmptyBelow)
        return {true, QString(), QString()};
    // Width 5 pads small values: 7 becomes "  7.0".
    return {true, QString::asprintf("%5.1f", std::min(*x, Highest)), QString()};
}

std::optional<double> StoredCellValue(const QString& text)
{
    const std::optional<double> x = ReadCellNumber(text);
    if (!x)
        return std::nullopt;
    // "-3" is stored as 0 and "250" as 200; an empty cell was already read as 0.
    return std::clamp(*x, 0.0, Highest);
}

double ManualDateTime(bool pickersOn, const QDate& date, const QTime& time)
{
    if (!pickersOn)
        return 0;
    // The time is rebuilt from hours, minutes and seconds only, so any milliseconds are dropped.
    return ToDayCount(QDateTime(date, QTime(time.hour(), time.minute(), time.second())));
}

DbResult SaveManualEntry(ManualMode mode, const ManualEntryTarget& target, const ManualValues& entry)
{
    AppState& state = appState();
    Measurement m;
    m.Raw = entry.Values;
    m.DateTime = entry.DateTime;
    m.HighPotential = entry.HighPotential;
    m.Memo = memoLines(entry.Memo);
    DbResult result;
    switch (mode) {
    case ManualMode::EditStored:
        result = CorrectMeasurement(target.MeasurementKey, target.PatientKey, m);
        break;
    case ManualMode::NewStored:
        result = AddManualMeasurement(target.PatientKey, target.PatientNumber, m).Result;
        break;
    // Nothing is written to the database here, so `result` stays the default success and the view
    // is still reset.
    case ManualMode::InHand: {
        Measurement& inHand = state.CurrentMeasurement;
        inHand.Raw = m.Raw;
        // The compensated values are worked out again for points 1 to PointCount from the new raw
        // values, so both sets stay in step.
        for (int k = 1; k <= PointCount; ++k)
            inHand.Compensated[k] = Compensate(k, m.Raw[k]);
        inHand.HighPotential = m.HighPotential;
        inHand.DateTime = m.DateTime;
        inHand.Memo = m.Memo;
        break;
    }
    // Returning here skips the view reset.
    case ManualMode::None:
        return DbResult::Failure(QStringLiteral("The manual entry window was opened without a mode."));
    }
    if (result.Ok)
        state.ResetAnalysisView();
    return result;
}

} // namespace qern
