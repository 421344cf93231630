/*
 * Turns a patient's stored measurements into a dated series of six figures for charting the course
 * over visits. BuildCourse counts and skips undated measurements and those with any unmeasured
 * point. It analyses the rest through AnalyseForCourse, which runs Analyse and then the display
 * rule of DisplayedResult before FiguresOf takes the six values and their classes. It then sorts
 * the points, and LeftOutNote reports the two skip counters that BuildCourse fills. QuantityTitle,
 * QuantityHeading, QuantityText and NormalRangeOf give each quantity's labels, number format and
 * class 0 interval.
 */
#include "Course.h"

#include "AnalysisDisplay.h"
#include "ReportInput.h"

#include "shell/Bands.h"

#include <algorithm>

namespace qern {

QString QuantityTitle(CourseQuantity q)
{
    // Autonomic breaks out to the final return, so that return also serves any value outside the
    // enum; the other switches below follow the same pattern.
    switch (q) {
    case CourseQuantity::BodyEnergy:
        return QStringLiteral("Body Energy");
    case CourseQuantity::Eci:
        return QStringLiteral("E.C.I.");
    case CourseQuantity::MentalState:
        return QStringLiteral("Mental state (Up / Down)");
    case CourseQuantity::Musculoskeletal:
        return QStringLiteral("Musculoskeletal (Left / Right)");
    case CourseQuantity::Metabolism:
        return QStringLiteral("Metabolism (Yin / Yang)");
    case CourseQuantity::Autonomic:
        break;
    }
    return QStringLiteral("Autonomic nerves (Hi / Low)");
}

QString QuantityHeading(CourseQuantity q)
{
    switch (q) {
    case CourseQuantity::BodyEnergy:
        return QStringLiteral("Energy");
    case CourseQuantity::Eci:
        return QStringLiteral("E.C.I.");
    case CourseQuantity::MentalState:
        return QStringLiteral("Up/Down");
    case CourseQuantity::Musculoskeletal:
        return QStringLiteral("Left/Right");
    case CourseQuantity::Metabolism:
        return QStringLiteral("Yin/Yang");
    case CourseQuantity::Autonomic:
        break;
    }
    return QStringLiteral("Hi/Low");
}

QString QuantityText(CourseQuantity q, double value)
{
    // Energy and E.C.I. print one decimal and the four ratios two, e.g. energy 45.26 gives "45.3"
    // and ratio 1.0349 gives "1.03"; the width of 5 pads short figures with spaces, which
    // trimmed() removes again.
    const bool ratio = q != CourseQuantity::BodyEnergy && q != CourseQuantity::Eci;
    return QString::asprintf(ratio ? "%5.2f" : "%5.1f", value).trimmed();
}

NormalRange NormalRangeOf(CourseQuantity q, bool male)
{
    switch (q) {
    case CourseQuantity::BodyEnergy:
        // Only body energy and mental state depend on sex: energy is 30..65 for men and 28..62 for
        // women, with the text from EnergyRangeText for the same sex.
        return male ? NormalRange{30, 65, EnergyRangeText(true)} : NormalRange{28, 62, EnergyRangeText(false)};
    case CourseQuantity::Eci:
        return {80, 100, QStringLiteral("(80-100)")};
    case CourseQuantity::MentalState:
        return male ? NormalRange{0.88, 1.2, UpDownRangeText(true)} : NormalRange{0.78, 1.1, UpDownRangeText(false)};
    case CourseQuantity::Musculoskeletal:
        return {0.88, 1.15, LeftRightRangeText};
    case CourseQuantity::Metabolism:
        return {0.82, 1.25, YinYangRangeText};
    case CourseQuantity::Autonomic:
        break;
    }
    return {1.0, 1.5, NervousRangeText};
}

CourseFigures FiguresOf(const AnalysisResult& r)
{
    CourseFigures f;
    // Value and class go into the same slot, IndexOf(q), the enum's ordinal, so both arrays follow
    // the order of CourseQuantities.
    const auto set = [&](CourseQuantity q, double value, int cls) {
        f.Values[IndexOf(q)] = value;
        f.Classes[IndexOf(q)] = cls;
    };
    // The index is banded as a point score by taking its tenth, e.g. an E.C.I. of 85 passes 8.5 to
    // ScoreBand; Good maps to class 0, Fair to -1 and any other band to -2.
    const Band eciBand = ScoreBand(r.IntegratedIndex / 10);
    set(CourseQuantity::BodyEnergy, r.BodyEnergy, r.EnergyClass);
    set(CourseQuantity::Eci, r.IntegratedIndex, eciBand == Band::Good ? 0 : eciBand == Band::Fair ? -1 : -2);
    set(CourseQuantity::MentalState, Ratio(r.UpAverage, r.DownAverage), r.UpDownClass);
    set(CourseQuantity::Musculoskeletal, Ratio(r.LeftAverage, r.RightAverage), r.LeftRightClass);
    set(CourseQuantity::Metabolism, Ratio(r.YinAverage, r.YangAverage), r.YinYangClass);
    set(CourseQuantity::Autonomic, Ratio(r.HighGroup, r.LowGroup), r.NervousClass);
    // The four ratio figures come from the averages of the displayed result, so the HighGroup of 0
    // already shown as 1.0 is what the autonomic ratio uses.
    return f;
}

bool IsComplete(const Measurement& m)
{
    // Points are numbered 1..PointCount; the negated test treats 0, negative values and NaN alike
    // as not measured.
    for (int k = 1; k <= PointCount; ++k)
        if (!(m.Raw[k] > 0))
            return false;
    return true;
}

std::optional<CourseFigures> AnalyseForCourse(const Measurement& measurement, const Patient& patient,
                                              const Coefficients& coefficients)
{
    // An unfinished measurement gives no figures at all, so BuildCourse counts it instead of
    // charting zeros.
    if (!IsComplete(measurement))
        return std::nullopt;
    // Analyse, not AnalyseMeasurement: the measurement in hand is not touched.
    const AnalysisResult shown = DisplayedResult(Analyse(AnalysedOf(measurement, patient), coefficients));
    return FiguresOf(shown);
}

Course BuildCourse(const PatientRecord& record, const Coefficients& coefficients)
{
    Course course;
    course.ThePatient = record.ThePatient;
    for (const Measurement& m : record.Measurements) {
        // The negated test also catches NaN. The date is checked before completeness, so a
        // measurement both undated and unfinished counts only as undated.
        if (!(m.DateTime > 0)) {
            ++course.Undated;
            continue;
        }
        const std::optional<CourseFigures> figures = AnalyseForCourse(m, record.ThePatient, coefficients);
        if (!figures) {
            ++course.Unfinished;
            continue;
        }
        course.Points.append({m.StoredMeasurementKey, m.DateTime, *figures});
    }
    // The comparator ties only on equal date and equal key, and stable_sort keeps such duplicates
    // in the record's order.
    std::stable_sort(course.Points.begin(), course.Points.end(), [](const CoursePoint& a, const CoursePoint& b) {
        return a.DateTime != b.DateTime ? a.DateTime < b.DateTime : a.Key < b.Key;
    });
    return course;
}

QString LeftOutNote(const Course& course)
{
    QStringList parts;
    // The unfinished part always comes before the undated one, and a count of exactly 1 drops the
    // plural "s"; with both counts zero the join gives an empty string.
    if (course.Unfinished > 0)
        parts.append(QStringLiteral("%1 unfinished measurement%2 left out")
                         .arg(course.Unfinished)
                         .arg(course.Unfinished == 1 ? QString() : QStringLiteral("s")));
    if (course.Undated > 0)
        parts.append(QStringLiteral("%1 measurement%2 without a date left out")
                         .arg(course.Undated)
                         .arg(course.Undated == 1 ? QString() : QStringLiteral("s")));
    return parts.join(QStringLiteral("; "));
}

} // namespace qern
