/*
 * Builds the headers, cell text and colours of the patient and measurement lists, and keeps the
 * rules for sorting and searching the patient list. A sort key is a column number whose sign gives
 * the direction: positive is ascending, negative is descending. ValidSortKey and NextSortKey keep
 * the key in range and flip or move it when a header is clicked. The PatientColumns table is
 * indexed by column number and gives each patient column its header, the field it is ordered by
 * and the field a text search looks in. The store takes its ORDER BY and LIKE column names from
 * this table.
 */
#include "PatientListLogic.h"

#include "shell/DayCount.h"

#include <QDate>
#include <QLocale>

#include <array>
#include <cmath>
#include <cstdlib>

namespace qern {

namespace {

// One row of the column table: the header shown, the database field the list is ordered by, and
// the field a prefix search uses.
struct PatientColumnInfo {
    const char* Header;
    const char* Order;
    const char* Search; // nullptr: no text search
};

// The Index and Age columns have no field of their own: Index orders by CustNo and Age by DBirth.
const std::array<PatientColumnInfo, PatientColumnCount> PatientColumns{{
    {"Index", "CustNo", "CustNo"},
    {"Patient No", "CustNo", "CustNo"},
    {"Name", "Name", "Name"},
    {"Gender", "Sex", nullptr},
    {"D.O.B.", "DBirth", nullptr},
    {"Age", "DBirth", nullptr},
    {"Latest Measurement Date", "PreMea", nullptr},
    {"Tel No.", "Tel", "Tel"},
    {"Address", "Addr", "Addr"},
    {"e-mail", "EMail", "EMail"},
    {"Mobile No.", "Tel2", "Tel2"},
    {"Fax No.", "Tel3", "Tel3"},
}};

bool validColumn(int column) { return column >= 0 && column < PatientColumnCount; }

QString oneDecimal(double value) { return QString::asprintf("%3.1f", value); }

const std::array<const char*, PointCount> ValueHeaders{"L-LU", "PC", "HT", "SI", "TE", "LI", "R-LU", "PC",
                                                       "HT",   "SI", "TE", "LI", "L-SP", "LR", "KI", "BL",
                                                       "GB",   "ST", "R-SP", "LR", "KI", "BL", "GB", "ST"};

} // namespace

QString PatientColumnHeader(int column)
{
    // Gives an empty header for a column outside the table.
    return validColumn(column) ? QLatin1String(PatientColumns[std::size_t(column)].Header) : QString();
}

QString PatientOrderColumn(int column)
{
    // An unknown column falls back to row 1, so the list is ordered by CustNo instead of the
    // statement getting an empty column name.
    return QLatin1String(PatientColumns[std::size_t(validColumn(column) ? column : 1)].Order);
}

QString PatientSearchColumn(int column)
{
    // The Index column is excluded even though its table row names CustNo, because it shows a row
    // position and not a stored value.
    if (!validColumn(column) || column == PatientIndex || !PatientColumns[std::size_t(column)].Search)
        return {};
    return QLatin1String(PatientColumns[std::size_t(column)].Search);
}

// A key of 0, or one whose magnitude is past the last column, becomes 1 (ascending by number).
// Column 0 can never be a sort column because 0 carries no sign.
int ValidSortKey(int key)
{
    const int magnitude = std::abs(key);
    if (magnitude < 1 || magnitude >= PatientColumnCount)
        return 1;
    return key;
}

// A click on the current sort column reverses the direction; a click on another column sorts by
// that column and keeps the direction. For example, key 3 with a click on column 3 gives -3, and
// key -3 with a click on column 5 gives -5. A click on the Index column acts like a click on the
// number column.
int NextSortKey(int key, int column)
{
    key = ValidSortKey(key);
    if (!validColumn(column) || column == PatientIndex)
        column = PatientNumber;
    if (column == std::abs(key))
        return -key;
    return key < 0 ? -column : column;
}

SearchSetup SearchSetupFor(int column, double today)
{
    SearchSetup setup;
    switch (column) {
    case PatientGender:
    case PatientAge:
    case PatientLatest:
        setup.Enabled = false;
        setup.Indicator = SearchIndicator::NotPossible;
        break;
    default:
        break;
    }
    if (column == PatientBirth) {
        setup.HintVisible = true;
        // The example date is 5000 days before today, so it reads as a plausible birth date in the
        // locale's short format.
        setup.Hint = QStringLiteral("Example: ") + ShortDate(std::floor(today) - 5000);
    }
    return setup;
}

// Reads a date typed in the locale's short format and returns its day count at midnight, or
// nothing for empty or unreadable text.
std::optional<double> ParseShortDate(const QString& text, double today)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QLocale locale;
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    QString fourDigits = format;
    // A format with "yy" but no "yyyy" gets a four-digit copy, so that a full year typed by the
    // user can still be read.
    const bool twoDigitYear = !format.contains(QStringLiteral("yyyy")) && format.contains(QStringLiteral("yy"));
    if (twoDigitYear)
        fourDigits.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));

    QDate date = locale.toDate(t, format);
    if (date.isValid() && twoDigitYear) {
        // Qt reads "yy" as 19yy; take the latest century not after today.
        const QDate now = FromDayCount(today).date();
        // Example, with today in 2024: "05" reads as 1905, (2024-1905)/100 = 1, so the date
        // becomes 2005. "30" reads as 1930, the quotient is 0, and the date stays 1930 because
        // 2030 would be after today.
        date = date.addYears(100 * ((now.year() - date.year()) / 100));
        while (date > now)
            date = date.addYears(-100);
    }
    if (!date.isValid() && twoDigitYear)
        date = locale.toDate(t, fourDigits);
    if (!date.isValid())
        return std::nullopt;
    return std::floor(ToDayCount(QDateTime(date, QTime(0, 0))));
}

// Gives the text of one patient cell. The Index column shows the 1-based row and does not depend
// on the patient. Dates that were never entered show as empty.
QString PatientCellText(const Patient& p, int column, int row, double today)
{
    switch (column) {
    case PatientIndex:
        return QString::number(row + 1);
    case PatientNumber:
        return p.Number;
    case PatientName:
        return p.Name;
    case PatientGender:
        return p.Male ? QStringLiteral("Male") : QStringLiteral("Female");
    case PatientBirth:
        return DateEntered(p.BirthDate) ? ShortDate(p.BirthDate) : QString();
    case PatientAge:
        return AgeText(today, p.BirthDate);
    case PatientLatest:
        return DateEntered(p.LatestMeasurement) ? DateTimeText(p.LatestMeasurement) : QString();
    case PatientTel:
        return p.Telephone;
    case PatientAddress:
        return p.Address;
    case PatientEMail:
        return p.EMail;
    case PatientMobile:
        return p.Mobile;
    case PatientFax:
        return p.Fax;
    default:
        return {};
    }
}

QColor PatientCellColour(const Patient& p, int column)
{
    // The gender cell is green for male and red for female; every other cell is black.
    if (column == PatientGender)
        return p.Male ? ListGreen : ListRed;
    return ListBlack;
}

QString MeasurementColumnHeader(int column)
{
    switch (column) {
    case MeasurementIndex:
        return QStringLiteral("Index");
    case MeasurementDate:
        return QStringLiteral("Date");
    case MeasurementTime:
        return QStringLiteral("Time");
    case MeasurementEnergy:
        return QStringLiteral("Energy");
    case MeasurementAge:
        return QStringLiteral("M.Age");
    case MeasurementPotential:
        return QStringLiteral("Potential");
    default:
        break;
    }
    // Value columns follow the fixed columns; point 1 is the column at MeasurementFirstValue.
    const int point = column - MeasurementFirstValue + 1;
    if (point < 1 || point > PointCount)
        return {};
    return QLatin1String(ValueHeaders[std::size_t(point - 1)]);
}

bool MeasurementHeaderMarked(int column)
{
    const int point = column - MeasurementFirstValue + 1;
    // Marks the six headers from L-LU and the six from L-SP, which are points 1..6 and 13..18 of
    // ValueHeaders.
    return (point >= 1 && point <= 6) || (point >= 13 && point <= 18);
}

double MeanOfValues(const Measurement& m)
{
    double sum = 0;
    for (double v : m.Raw)
        sum += v;
    // The sum is always divided by PointCount.
    return sum / PointCount;
}

QString HashFormat(double value)
{
    const double rounded = std::round(value * 10) / 10;
    if (rounded == 0)
        return {};
    const bool negative = rounded < 0;
    const qint64 tenths = std::llround(std::abs(rounded) * 10);
    QString text = negative ? QStringLiteral("-") : QString();
    if (tenths >= 10)
        text += QString::number(tenths / 10);
    if (tenths % 10 != 0)
        text += QLatin1Char('.') + QString::number(tenths % 10);
    return text;
}

// Pads on the left to six characters, so 42 gives "    42". A longer number is not cut.
QString CountText(qint64 count) { return QString::number(count).rightJustified(6, QLatin1Char(' ')); }

QString MeasurementCellText(const Measurement& m, int column, int row, double birthDate)
{
    switch (column) {
    case MeasurementIndex:
        return QString::number(row + 1);
    case MeasurementDate:
        return DateEntered(m.DateTime) ? ShortDate(m.DateTime) : QString();
    case MeasurementTime:
        return DateEntered(m.DateTime) ? LongTime(m.DateTime) : QString();
    case MeasurementEnergy:
        return oneDecimal(MeanOfValues(m));
    case MeasurementAge:
        // A measurement without a date has no age either.
        return DateEntered(m.DateTime) ? AgeText(m.DateTime, birthDate) : QString();
    case MeasurementPotential:
        return m.HighPotential ? QStringLiteral("HI") : QStringLiteral("NRM");
    default:
        break;
    }
    const int point = column - MeasurementFirstValue + 1;
    if (point < 1 || point > PointCount)
        return {};
    return HashFormat(m.Raw[point]);
}

QColor MeasurementCellColour(const Measurement& m, int column)
{
    if (column == MeasurementEnergy)
        return ListBlue;
    if (column == MeasurementPotential)
        return m.HighPotential ? ListRed : ListGreen;
    return ListBlack;
}

bool MeasurementCellBold(int column) { return column == MeasurementEnergy || column == MeasurementPotential; }

} // namespace qern
