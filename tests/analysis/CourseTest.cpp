/*
 * Tests how a patient's measurements are followed over time. BuildCourse keeps complete, dated
 * measurements in date order and counts the rest. AnalyseForCourse gives the same figures and
 * classes the analysis window shows. DrawCourse paints one panel per quantity and records mark and
 * band geometry in a CourseDrawing for the assertions. The research CSV tests check field quoting,
 * locale-independent numbers and one row per measurement.
 */
#include "analysis/AnalysisDisplay.h"
#include "analysis/Course.h"
#include "analysis/ReportInput.h"
#include "analysis/ResearchCsv.h"
#include "analysis/diagrams/CourseDiagram.h"
#include "shell/AppState.h"
#include "shell/DayCount.h"

#include <QImage>
#include <QLocale>
#include <QPainter>

#include <gtest/gtest.h>

using namespace qern;

namespace {

double Day(int year, int month, int day, int hour = 10)
{
    return ToDayCount(QDateTime(QDate(year, month, day), QTime(hour, 0)));
}

// A complete measurement around `level` uA, hands `tilt` above the feet.
Measurement Visit(double date, double level, double tilt = 0, qint64 key = 0)
{
    // Point k gets the level, plus the tilt on hands or minus it on feet, plus 0, 0.7 or 1.4 by k
    // % 3, so the values are never flat. For example, a hand point with k % 3 == 1 at level 50 and
    // tilt 6 reads 56.7. Quality is 85 + k/4.
    Measurement m;
    m.DateTime = date;
    m.StoredMeasurementKey = key;
    for (int k = 1; k <= PointCount; ++k) {
        m.Raw[k] = level + (IsFoot(k) ? -tilt : tilt) + (k % 3) * 0.7;
        m.Quality[k] = 85 + k * 0.25;
    }
    return m;
}

Patient Person(bool male)
{
    Patient p;
    p.Number = QStringLiteral("P-7");
    p.Name = QStringLiteral("Vera");
    p.Male = male;
    p.BirthDate = Day(1970, 5, 1);
    return p;
}

// ---------------------------------------------------------------------------
// The figures

TEST(Course, CompleteDatedMeasurementsInDateOrderTheRestCounted)
{
    // Raw point 17 at 0 makes the measurement unfinished; a date of 0 makes it undated.
    Measurement unfinished = Visit(Day(2024, 2, 1), 45, 0, 4);
    unfinished.Raw[17] = 0;
    Measurement undated = Visit(0, 45, 0, 5);
    // Given newest first, as the records list them, with two on one day.
    const PatientRecord record{Person(true),
                               {Visit(Day(2024, 3, 1), 50, 0, 3), unfinished, Visit(Day(2024, 1, 1), 40, 0, 2), undated,
                                Visit(Day(2024, 1, 1), 60, 0, 1)}};
    // The input is newest first, but the course is expected oldest first, with the two 1 January
    // visits ordered by key, 1 then 2.
    const Course course = BuildCourse(record, BuiltInCoefficients);
    ASSERT_EQ(course.Points.size(), 3);
    EXPECT_EQ(course.Points[0].Key, 1) << "equal dates by key";
    EXPECT_EQ(course.Points[1].Key, 2);
    EXPECT_EQ(course.Points[2].Key, 3);
    EXPECT_EQ(course.Unfinished, 1);
    EXPECT_EQ(course.Undated, 1);
    // Each kind left out gets its own clause, singular or plural by its count, and the clauses are
    // joined by a semicolon. An empty course gives an empty note.
    EXPECT_EQ(LeftOutNote(course),
              QStringLiteral("1 unfinished measurement left out; 1 measurement without a date left out"));

    Course many;
    many.Unfinished = 3;
    EXPECT_EQ(LeftOutNote(many), QStringLiteral("3 unfinished measurements left out"));
    EXPECT_EQ(LeftOutNote(Course{}), QString());
}

TEST(Course, FiguresAreThoseTheAnalysisWindowShows)
{
    // The window analyses with the coefficients in force.
    appState().MeridianCoefficients = SelectCoefficients(1, BuiltInCoefficients);
    for (bool male : {true, false}) {
        const Patient patient = Person(male);
        // Levels and tilts covering low, normal, high, hand-raised and foot-raised readings, each
        // tried for both sexes.
        for (const Measurement& m : {Visit(Day(2024, 1, 1), 50), Visit(Day(2024, 2, 1), 22, 6),
                                     Visit(Day(2024, 3, 1), 70, -9), Visit(Day(2024, 4, 1), 120, 30)}) {
            const std::optional<CourseFigures> f = AnalyseForCourse(m, patient, appState().MeridianCoefficients);
            ASSERT_TRUE(f);
            const ShownAnalysis shown = AnalyseAsShown(AnalysedOf(m, patient));
            const QList<GaugeRowView> rows = GaugeRows(shown.Result, male);
            const AnalysisResult& r = shown.Result;
            EXPECT_EQ(f->Value(CourseQuantity::BodyEnergy), r.BodyEnergy);
            EXPECT_EQ(f->Value(CourseQuantity::Eci), r.IntegratedIndex);
            // The ratios as the gauges print them, and their classes.
            const CourseQuantity ratios[] = {CourseQuantity::MentalState, CourseQuantity::Musculoskeletal,
                                             CourseQuantity::Metabolism, CourseQuantity::Autonomic};
            const int classes[] = {r.UpDownClass, r.LeftRightClass, r.YinYangClass, r.NervousClass};
            for (int i = 0; i < 4; ++i) {
                // Ratios are compared as the gauges print them, to two decimals, so the course
                // values need to agree only to that rounding.
                EXPECT_EQ(QString::asprintf("%5.2f", f->Value(ratios[i])), rows[i + 1].Ratio) << i;
                EXPECT_EQ(f->Class(ratios[i]), classes[i]) << i;
            }
            EXPECT_EQ(f->Class(CourseQuantity::BodyEnergy), r.EnergyClass);
        }
    }
    Measurement unfinished = Visit(Day(2024, 1, 1), 50);
    unfinished.Raw[1] = 0;
    // A zero raw value at point 1 makes the measurement unfinished, and no figures come back.
    EXPECT_FALSE(AnalyseForCourse(unfinished, Person(true), BuiltInCoefficients));
}

TEST(Course, TheEciColoursAsAScore)
{
    AnalysisResult r;
    r.LowGroup = r.HighGroup = r.DownAverage = r.RightAverage = r.YangAverage = 1;
    // Only IntegratedIndex varies here: 80 and above is class 0, from 70 to below 80 is -1, and
    // below 70 is -2.
    for (const auto& [index, cls] : {std::pair{95.0, 0}, {80.0, 0}, {79.9, -1}, {70.0, -1}, {69.9, -2}, {5.0, -2}}) {
        r.IntegratedIndex = index;
        EXPECT_EQ(FiguresOf(r).Class(CourseQuantity::Eci), cls) << index;
    }
}

TEST(Course, NormalRangesFollowTheSex)
{
    struct Case {
        CourseQuantity Quantity;
        bool Male;
        double Low, High;
    };
    for (const Case& c :
         {Case{CourseQuantity::BodyEnergy, true, 30, 65}, Case{CourseQuantity::BodyEnergy, false, 28, 62},
          Case{CourseQuantity::MentalState, true, 0.88, 1.2}, Case{CourseQuantity::MentalState, false, 0.78, 1.1},
          Case{CourseQuantity::Musculoskeletal, false, 0.88, 1.15}, Case{CourseQuantity::Metabolism, true, 0.82, 1.25},
          Case{CourseQuantity::Autonomic, false, 1.0, 1.5}, Case{CourseQuantity::Eci, true, 80, 100}}) {
        // The expected bounds differ by sex; body energy, for example, is 30 to 65 for men and 28
        // to 62 for women.
        const NormalRange r = NormalRangeOf(c.Quantity, c.Male);
        EXPECT_EQ(r.Low, c.Low) << QuantityTitle(c.Quantity).toStdString() << c.Male;
        EXPECT_EQ(r.High, c.High) << QuantityTitle(c.Quantity).toStdString() << c.Male;
    }
    // The bounds are the class 0 interval of the ladders.
    EXPECT_EQ(EnergyClassOf(64.99, true), 0);
    EXPECT_EQ(EnergyClassOf(65, true), 1);
    EXPECT_EQ(EnergyClassOf(27.99, false), -1);
    EXPECT_EQ(UpDownClassOf(1.1, false), 1);
}

// ---------------------------------------------------------------------------
// The chart

class CourseChart : public testing::Test {
protected:
    static Course Of(bool male, QList<Measurement> visits)
    {
        return BuildCourse(PatientRecord{Person(male), std::move(visits)}, BuiltInCoefficients);
    }
    // Draws on a white 1100 by 640 image inside a 10-pixel border, filling drawing with the panel
    // and mark geometry the tests inspect.
    static QImage Draw(const Course& course, CourseDrawing& drawing, const DiagramStyle& style = DiagramStyle::Screen())
    {
        QImage image(1100, 640, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        DrawCourse(painter, QRectF(10, 10, 1080, 620), course, style, &drawing);
        return image;
    }
};

TEST_F(CourseChart, OnePointPerMeasurementAtTheTrueSpacingOfTheDates)
{
    // 10 days, then 30 days.
    const Course course =
        Of(true, {Visit(Day(2024, 1, 1), 40), Visit(Day(2024, 1, 11), 45), Visit(Day(2024, 2, 10), 52)});
    CourseDrawing drawing;
    Draw(course, drawing);
    ASSERT_EQ(drawing.Panels.size(), CourseQuantityCount);
    for (int i = 0; i < CourseQuantityCount; ++i) {
        const CoursePanelDrawing& panel = drawing.Panels[i];
        EXPECT_EQ(panel.Quantity, CourseQuantities[i]);
        ASSERT_EQ(panel.Marks.size(), 3) << i;
        // The x positions follow the day counts: gaps of 10 and 30 days give a spacing ratio of 3.
        const double first = panel.Marks[1].At.x() - panel.Marks[0].At.x();
        const double second = panel.Marks[2].At.x() - panel.Marks[1].At.x();
        EXPECT_NEAR(second / first, 3.0, 1e-6) << i;
        EXPECT_TRUE(panel.Marks[2].Latest);
        EXPECT_FALSE(panel.Marks[1].Latest);
        for (const CourseMark& m : panel.Marks)
            EXPECT_TRUE(panel.Plot.contains(m.At)) << i;
    }
    // Higher energy draws higher.
    const QList<CourseMark>& energy = drawing.Panels[0].Marks;
    // Screen y grows downward, so a higher value has a smaller y.
    EXPECT_GT(energy[0].At.y(), energy[1].At.y());
    EXPECT_GT(energy[1].At.y(), energy[2].At.y());
}

TEST_F(CourseChart, TheBandIsTheNormalRangeOfThePatientsSex)
{
    // Body energy 63: inside the man's range (to 65), above the woman's (to 62).
    for (bool male : {true, false}) {
        // Level 20 gives a first body energy near 21, and level 63 gives one between 62 and 65.
        // That second value is normal for a man and class 1 for a woman.
        const Course course = Of(male, {Visit(Day(2024, 1, 1), 20), Visit(Day(2024, 3, 1), 63)});
        CourseDrawing drawing;
        const QImage image = Draw(course, drawing);
        const CoursePanelDrawing& energy = drawing.Panels[0];
        const QPointF latest = energy.Marks[1].At;
        const double value = course.Points[1].Figures.Value(CourseQuantity::BodyEnergy);
        ASSERT_GT(value, 62);
        ASSERT_LT(value, 65);
        // A point at the band's horizontal centre and the latest mark's height lies inside the
        // band only for the man.
        EXPECT_EQ(energy.NormalBand.contains(QPointF(energy.NormalBand.center().x(), latest.y())), male) << male;
        // The band's edges are the range's values on the panel's scale: the
        // first point (about 21) lies below it for both.
        EXPECT_GT(energy.Marks[0].At.y(), energy.NormalBand.bottom());
        // The band is painted.
        const QPoint inside = energy.NormalBand.center().toPoint() + QPoint(0, 2);
        EXPECT_NE(image.pixelColor(inside), QColor(Qt::white)) << male;
        EXPECT_EQ(energy.Marks[1].Class, male ? 0 : 1);
    }
}

TEST_F(CourseChart, PointsTakeTheirClassColour)
{
    // 50 uA: a normal body energy; 12 uA: far too low.
    const Course course = Of(true, {Visit(Day(2024, 1, 1), 12), Visit(Day(2024, 2, 1), 50)});
    CourseDrawing drawing;
    const QImage image = Draw(course, drawing);
    const QList<CourseMark>& energy = drawing.Panels[0].Marks;
    EXPECT_EQ(energy[1].Class, 0);
    EXPECT_EQ(energy[1].Colour, ColorNormal);
    // The pixel at a mark's centre carries its class colour: ColorNormal for class 0, and
    // ColorPoor for the class -2 or lower of the 12 uA visit.
    EXPECT_EQ(image.pixelColor(energy[1].At.toPoint()), ColorNormal) << "drawn green";
    EXPECT_LE(energy[0].Class, -2);
    EXPECT_EQ(image.pixelColor(energy[0].At.toPoint()), ColorPoor);
}

TEST_F(CourseChart, MonochromePaperHasNoColour)
{
    const Course course =
        Of(false, {Visit(Day(2024, 1, 1), 12), Visit(Day(2024, 2, 1), 50, 8), Visit(Day(2024, 4, 1), 90, -12)});
    CourseDrawing drawing;
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(10);
    // Every second pixel in each direction is sampled. Each must be grey, with red equal to green
    // and blue, and more than 500 must be darker than mid-grey.
    const QImage image = Draw(course, drawing, DiagramStyle::Paper(150, true, 25, font));
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            ASSERT_TRUE(c.red() == c.green() && c.green() == c.blue()) << x << "," << y;
            dark += c.red() < 128;
        }
    EXPECT_GT(dark, 500) << "something was drawn";
}

TEST_F(CourseChart, APatientWithoutCompleteMeasurementsGetsEmptyPanels)
{
    CourseDrawing drawing;
    // An empty record still gives a panel for every quantity, each without marks.
    Draw(Of(true, {}), drawing);
    ASSERT_EQ(drawing.Panels.size(), CourseQuantityCount);
    for (const CoursePanelDrawing& panel : drawing.Panels)
        EXPECT_TRUE(panel.Marks.isEmpty());
}

// ---------------------------------------------------------------------------
// The research table

TEST(ResearchCsv, FieldsAreQuotedAsRfc4180Wants)
{
    // Fields with a comma, a quote, LF, CR or a leading space are quoted, with inner quotes
    // doubled; plain and empty fields stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rlf", "\"cr\rlf\""},
        {" padded", "\" padded\""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(CsvField(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(ResearchCsv, NumbersIgnoreTheLocale)
{
    // Under a German default locale a decimal comma could appear. CsvNumber must still write a
    // point, with enough digits that 0.1 + 0.2 reads back as the same double. The C locale is
    // restored afterwards so later tests are unaffected.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(CsvNumber(41.3), QStringLiteral("41.3"));
    EXPECT_EQ(CsvNumber(1234567.25), QStringLiteral("1234567.25"));
    EXPECT_EQ(CsvNumber(0.1 + 0.2).toDouble(), 0.1 + 0.2) << "reads back as the same double";
    QLocale::setDefault(QLocale::c());
}

TEST(ResearchCsv, OneRowPerMeasurementUnfinishedWithoutFigures)
{
    Patient patient = Person(false);
    patient.Name = QStringLiteral("Zoë, \"Z\"\nSecond");
    Measurement unfinished = Visit(Day(2024, 2, 1, 9), 45);
    // Zeroing the point at display position 24 leaves this measurement unfinished.
    unfinished.Raw[PositionToPoint(24)] = 0;
    Measurement complete = Visit(Day(2024, 3, 1, 14), 50);
    complete.HighPotential = true;
    const QString text = QString::fromUtf8(ResearchCsv({{patient, {unfinished, complete}}}, BuiltInCoefficients));
    const QStringList header = ResearchCsvHeader();
    // Six patient and measurement columns, 24 raw values, 24 qualities and 11 figures. header[6]
    // is the first raw column, header[29] the last one, and header[30] the first quality.
    EXPECT_EQ(header.size(), 6 + 24 + 24 + 11);
    EXPECT_EQ(header[6], QStringLiteral("L-LU"));
    EXPECT_EQ(header[7], QStringLiteral("L-LI"));
    EXPECT_EQ(header[29], QStringLiteral("R-BL"));
    EXPECT_EQ(header[30], QStringLiteral("L-LU quality"));
    EXPECT_TRUE(text.startsWith(header.join(QLatin1Char(',')) + QStringLiteral("\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("P-7,\"Zoë, \"\"Z\"\"\nSecond\",female,1970-05-01,2024-02-01T09:00:00,NRM,")));
    EXPECT_TRUE(text.contains(QStringLiteral(",2024-03-01T14:00:00,HI,")));
    // The unfinished row ends in empty figures, the complete one in numbers.
    EXPECT_TRUE(text.contains(QStringLiteral(",,,,,,,,,,,\r\n"))) << text.toStdString();
    // Three CR LF pairs, one for the header and one for each row; the bare LF inside the quoted
    // name is not counted.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 3);
}

} // namespace
