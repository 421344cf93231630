/*
 * Converts between QDateTime and a day count (whole days from Epoch plus the time of day as a
 * fraction) and formats such counts in the user's locale. Every text function goes through
 * FromDayCount, so a count is shown as the date and time it decodes to. MeasuredDate and
 * MeasuredTime blank counts of zero or less, and AgeText blanks a birth date that was not entered.
 */
#include "DayCount.h"

#include <QLocale>

#include <cmath>

namespace qern {

namespace {
const QDate Epoch(1899, 12, 30);
constexpr qint64 MsPerDay = 24LL * 60 * 60 * 1000;
} // namespace

double ToDayCount(const QDateTime& moment)
{
    const double days = double(Epoch.daysTo(moment.date()));
    return days + moment.time().msecsSinceStartOfDay() / double(MsPerDay);
}

QDateTime FromDayCount(double dayCount)
{
    // floor, not truncation, so a negative count keeps a positive fraction: -0.25 gives the day
    // before Epoch at 18:00, not Epoch itself.
    const double whole = std::floor(dayCount);
    // The fraction is rounded to whole milliseconds and added to midnight, so 0.5 gives
    // 12:00:00.000; a fraction that rounds to a full day's milliseconds rolls into the next date.
    const qint64 ms = std::llround((dayCount - whole) * MsPerDay);
    return QDateTime(Epoch.addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

QString ShortDate(double dayCount) { return QLocale().toString(FromDayCount(dayCount).date(), QLocale::ShortFormat); }

// The locale's long time format names the time zone; a measurement's time of
// day is shown without one.
QString LongTime(double dayCount)
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // Qt's format letter for the time zone is 't'; trimming afterwards drops the blank that
    // removing it leaves at an end.
    format.remove(QLatin1Char('t'));
    return QLocale().toString(FromDayCount(dayCount).time(), format.trimmed());
}

QString AgeText(double at, double birthDate)
{
    return DateEntered(birthDate) ? QString::asprintf("%3.1f", AgeYears(at, birthDate)) : QString();
}

QString DateTimeText(double dayCount) { return ShortDate(dayCount) + QLatin1Char(' ') + LongTime(dayCount); }

QString MeasuredDate(double dayCount) { return dayCount > 0 ? ShortDate(dayCount) : QString(); }
QString MeasuredTime(double dayCount) { return dayCount > 0 ? LongTime(dayCount) : QString(); }

} // namespace qern
