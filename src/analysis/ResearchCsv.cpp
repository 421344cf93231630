/*
 * Writes stored measurements as a comma-separated table. ResearchCsvHeader fixes the column order,
 * and ResearchCsv emits one row per measurement whose fields follow that order, each one passed
 * through CsvField. Point columns are walked by measuring position and mapped to points with
 * PositionToPoint, so header and values line up. When AnalyseForCourse gives no figures, the
 * course columns stay empty rather than dropped, keeping each row as wide as the header.
 */
#include "ResearchCsv.h"

#include "shell/DayCount.h"

#include <QLocale>

#include <cmath>

namespace qern {

namespace {

QString pointCode(int point)
{
    // For example, a left-side point gives "L-" followed by its meridian's code with blanks
    // trimmed.
    return (SideOf(point) == Side::Left ? QStringLiteral("L-") : QStringLiteral("R-")) +
           MeridianTable(MeridianOf(point)).Code.trimmed();
}

// Only the date part is kept, such as 1970-05-31.
QString isoDate(double dayCount) { return FromDayCount(dayCount).date().toString(Qt::ISODate); }

} // namespace

QString PointColumnCode(int position) { return pointCode(PositionToPoint(position)); }

QStringList ResearchCsvHeader()
{
    QStringList header{QStringLiteral("Patient No"), QStringLiteral("Name"),        QStringLiteral("Sex"),
                       QStringLiteral("Birth date"), QStringLiteral("Measured at"), QStringLiteral("Potential")};
    // Raw value columns come first, then quality columns in the same point order; ResearchCsv
    // appends values in this same sequence.
    for (int p = 1; p <= PointCount; ++p)
        header.append(PointColumnCode(p));
    for (int p = 1; p <= PointCount; ++p)
        header.append(PointColumnCode(p) + QStringLiteral(" quality"));
    for (CourseQuantity q : CourseQuantities) {
        header.append(QuantityHeading(q));
        // Every quantity except Eci has a class column after its value column.
        if (q != CourseQuantity::Eci)
            header.append(QuantityHeading(q) + QStringLiteral(" class"));
    }
    return header;
}

QString CsvField(const QString& text)
{
    // Example: the text say "hi" holds a quote, so it becomes "say ""hi""" with the surrounding
    // quotes added. A leading blank in " a" also forces quotes, so readers keep it.
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                       (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvNumber(double value)
{
    // NaN and infinities give an empty field, which spreadsheets read as a missing value.
    if (!std::isfinite(value))
        return {};
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QByteArray ResearchCsv(const QList<PatientRecord>& records, const Coefficients& coefficients)
{
    QString text;
    // Each row quotes its fields as needed, joins them with commas and ends with CR LF.
    const auto row = [&](const QStringList& fields) {
        QStringList quoted;
        quoted.reserve(fields.size());
        for (const QString& f : fields)
            quoted.append(CsvField(f));
        text += quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    row(ResearchCsvHeader());
    for (const PatientRecord& record : records) {
        const Patient& patient = record.ThePatient;
        for (const Measurement& m : record.Measurements) {
            // The patient number is trimmed of padding. The birth date is left empty unless
            // DateEntered accepts it, and the measuring time is empty when DateTime is not
            // positive.
            QStringList fields{patient.Number.trimmed(),
                               patient.Name,
                               patient.Male ? QStringLiteral("male") : QStringLiteral("female"),
                               DateEntered(patient.BirthDate) ? isoDate(patient.BirthDate) : QString(),
                               m.DateTime > 0 ? FromDayCount(m.DateTime).toString(Qt::ISODate) : QString(),
                               m.HighPotential ? QStringLiteral("HI") : QStringLiteral("NRM")};
            for (int p = 1; p <= PointCount; ++p)
                fields.append(CsvNumber(m.Raw[PositionToPoint(p)]));
            for (int p = 1; p <= PointCount; ++p)
                fields.append(CsvNumber(m.Quality[PositionToPoint(p)]));
            // When this is empty, both the value and the class columns are left blank.
            const std::optional<CourseFigures> figures = AnalyseForCourse(m, patient, coefficients);
            for (CourseQuantity q : CourseQuantities) {
                fields.append(figures ? CsvNumber(figures->Value(q)) : QString());
                if (q != CourseQuantity::Eci)
                    fields.append(figures ? QString::number(figures->Class(q)) : QString());
            }
            row(fields);
        }
    }
    return text.toUtf8();
}

} // namespace qern
