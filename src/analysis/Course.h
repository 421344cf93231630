#pragma once

// The course of a patient: the overall figures of every complete stored
// measurement, oldest first, as the analysis window would show each.

#include "analysis/Analysis.h"
#include "shell/Measurement.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace qern {

// A patient with stored measurements, oldest first (the records give them).
struct PatientRecord {
    Patient ThePatient;
    QList<Measurement> Measurements;
};

// The six quantities followed over the visits, in the order of the panels.
enum class CourseQuantity { BodyEnergy, Eci, MentalState, Musculoskeletal, Metabolism, Autonomic };
inline constexpr int CourseQuantityCount = 6;
inline constexpr std::array<CourseQuantity, CourseQuantityCount> CourseQuantities{
    CourseQuantity::BodyEnergy,      CourseQuantity::Eci,        CourseQuantity::MentalState,
    CourseQuantity::Musculoskeletal, CourseQuantity::Metabolism, CourseQuantity::Autonomic};
constexpr int IndexOf(CourseQuantity q) { return static_cast<int>(q); }

// "Body Energy", "E.C.I.", "Mental state (Up / Down)", ...
QString QuantityTitle(CourseQuantity q);
// A short column heading: "Energy", "E.C.I.", "Up/Down", ...
QString QuantityHeading(CourseQuantity q);
// The figure as the window shows it: "%5.1f" for energy and index, "%5.2f"
// for the ratios, trimmed.
QString QuantityText(CourseQuantity q, double value);

// The normal range of a quantity for the patient's sex: the class 0 interval
// of its ladder (the E.C.I. has no class: its band is the good band of the
// scores, 80 and above), and the range text the window shows beside it.
struct NormalRange {
    double Low = 0;
    double High = 0;
    QString Text;
};
NormalRange NormalRangeOf(CourseQuantity q, bool male);

// The six figures of one analysis and their classes. The E.C.I. has no class
// of its own: it gets the band of its tenth as a point score (0 good, -1 fair,
// -2 poor: it falls short), so that it colours as the E.C.I. pie colours scores.
struct CourseFigures {
    std::array<double, CourseQuantityCount> Values{};
    std::array<int, CourseQuantityCount> Classes{};
    double Value(CourseQuantity q) const { return Values[IndexOf(q)]; }
    int Class(CourseQuantity q) const { return Classes[IndexOf(q)]; }
};
// From an analysis after the display rule (DisplayedResult).
CourseFigures FiguresOf(const AnalysisResult& shown);

// Every point measured (above 0), as the history list requires before it analyses.
bool IsComplete(const Measurement& measurement);
// The figures of a measurement analysed as the analysis window analyses it,
// with `coefficients`; none for an unfinished one.
std::optional<CourseFigures> AnalyseForCourse(const Measurement& measurement, const Patient& patient,
                                              const Coefficients& coefficients);

struct CoursePoint {
    qint64 Key = 0;
    double DateTime = 0;
    CourseFigures Figures;
};

struct Course {
    Patient ThePatient;
    QList<CoursePoint> Points; // oldest first
    int Unfinished = 0;        // not every point measured
    int Undated = 0;           // stored without a date
};
// `record`'s measurements may come in any order; the course is sorted by
// date (equal dates by key).
Course BuildCourse(const PatientRecord& record, const Coefficients& coefficients);
// What was left out, for under the chart: "1 unfinished measurement left out",
// "2 measurements without a date left out", both joined by "; ", or empty.
QString LeftOutNote(const Course& course);

} // namespace qern
