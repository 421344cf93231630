// The course window of a patient with 500 measurements: from opening (reading
// and analysing every measurement) to the chart and table shown. The window
// must be up within 200 ms.

#include "analysis/Course.h"
#include "records/CourseStore.h"
#include "records/Database.h"
#include "records/MeasurementStore.h"
#include "records/PatientStore.h"
#include "records/windows/ZeCourse.h"
#include "shell/AppState.h"
#include "shell/DayCount.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

using namespace qern;

namespace {

// The number of measurements seeded, and the count CourseWindowWith500Visits requires in the shown
// course.
constexpr int Visits = 500;

// A data folder whose one patient has `Visits` measurements over ten years.
bool seed(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("qern6.mdb"));
    // The database stays open as Main for the benchmark until CloseAllDatabases.
    if (!CreateDatabaseFile(path, Layout::Main).Ok || !OpenDatabase(DbRole::Main, path, Layout::Main).Ok)
        return false;
    Patient patient;
    patient.Number = QStringLiteral("B-500");
    patient.Name = QStringLiteral("Bench");
    patient.BirthDate = ToDayCount(QDateTime(QDate(1960, 1, 1), QTime(0, 0)));
    if (!AddPatient(patient).Result.Ok)
        return false;
    // Fixed seed, so every run inserts the same values.
    std::mt19937 random(1);
    std::uniform_real_distribution<double> spread(-8, 8);
    const double start = ToDayCount(QDateTime(QDate(2015, 1, 1), QTime(9, 0)));
    for (int v = 0; v < Visits; ++v) {
        Measurement m;
        // Visits 7.3 days apart: the last one lands 499 * 7.3 = 3642.7 days after the start.
        m.DateTime = start + v * 7.3;
        for (int k = 1; k <= PointCount; ++k) {
            // Raw values are 45 ± 8, never below 1.0.
            m.Raw[k] = std::max(1.0, 45 + spread(random));
            m.Quality[k] = 90;
        }
        if (!InsertMeasurement(patient.Number, m))
            return false;
    }
    return true;
}

void CourseWindowWith500Visits(benchmark::State& state)
{
    QTemporaryDir folder;
    // Set with a trailing slash before seeding; CourseFiguresOf500Visits does not set it.
    appState().InstallFolder = folder.path() + QLatin1Char('/');
    if (!seed(folder)) {
        state.SkipWithError("the database could not be filled");
        return;
    }
    for (auto _ : state) {
        // A new window per iteration, so each round times opening, reading, analysing and
        // painting.
        TZeCourse window(QStringLiteral("B-500"));
        window.show();
        // Shown means painted: the chart and the table included.
        window.grab();
        // Also checks that every seeded visit reached the course; a short course would time less
        // work.
        if (window.CourseShown().Points.size() != Visits) {
            state.SkipWithError("not every visit in the course");
            break;
        }
        window.close();
    }
    CloseAllDatabases();
}

void CourseFiguresOf500Visits(benchmark::State& state)
{
    QTemporaryDir folder;
    if (!seed(folder)) {
        state.SkipWithError("the database could not be filled");
        return;
    }
    for (auto _ : state) {
        // constFirst needs at least one record in the result.
        const PatientRecords read = PatientWithMeasurements(QStringLiteral("B-500"));
        // Keeps the built course from being discarded as unused.
        benchmark::DoNotOptimize(BuildCourse(read.Records.constFirst(), BuiltInCoefficients));
    }
    CloseAllDatabases();
}

} // namespace

BENCHMARK(CourseWindowWith500Visits)->Unit(benchmark::kMillisecond);
BENCHMARK(CourseFiguresOf500Visits)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Offscreen unless a platform is set, so the windows need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
