// Taking over an Access database of the earlier program at practice scale:
// 2,000 patients with 20,000 measurements by default. Measures the whole
// start-up take-over (reading the Access file in qern-jetcopy, the transfer,
// the latest dates, the commit) and the reading alone. Rows per second are
// reported as counters.
//
// The Access file is written once per run into a temporary folder that is
// removed at the end. Options (before the benchmark ones):
//   --access_patients=N --access_measurements=M   a different size

#include "BenchSupport.h"
#include "Fixtures.h"

#include "records/Database.h"
#include "records/JetCopy.h"
#include "records/StartupCheck.h"
#include "shell/AppState.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace qern;

namespace {

struct {
    QString Folder;
    QString Access;
    qint64 Rows = 0;
} data;

void TakeOver(benchmark::State& state)
{
    qint64 rows = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CloseAllDatabases();
        const QString folder = data.Folder + QStringLiteral("/takeover/");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        for (const auto& [file, layout] :
             {std::pair{"ZeSpa_60.mdb", Layout::Main}, std::pair{"qernE.mdb", Layout::Reference},
              std::pair{"qernZE.mdb", Layout::Protocol}})
            CreateDatabaseFile(folder + QLatin1String(file), layout);
        QFile::copy(data.Access, folder + QStringLiteral("qern.mdb"));
        appState().InstrumentOnline = true;
        bench::SilentDisplay display;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        const StartupOutcome outcome = RunStartupCheck(folder, display);
        seconds = timer.nsecsElapsed() / 1e9;
        if (!outcome.Transferred) {
            state.SkipWithError("nothing was taken over");
            break;
        }
        rows = outcome.Counts.Total();
        state.SetIterationTime(seconds);
    }
    CloseAllDatabases();
    state.counters["rows"] = double(rows);
    if (seconds > 0)
        state.counters["rows_per_s"] = rows / seconds;
}
BENCHMARK(TakeOver)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The Access file read into a SQLite copy, in qern-jetcopy.
void ReadAccess(benchmark::State& state)
{
    qint64 rows = 0;
    double seconds = 0;
    const QString staged = data.Folder + QStringLiteral("/staged.sqlite");
    for (auto _ : state) {
        RemoveStagedCopy(staged);
        QElapsedTimer timer;
        timer.start();
        JetCopyCounts counts;
        const DbResult copied = CopyJetDatabase(data.Access, staged, Layout::Main, {}, &counts);
        seconds = timer.nsecsElapsed() / 1e9;
        if (!copied.Ok) {
            state.SkipWithError(copied.Error.toStdString().c_str());
            break;
        }
        rows = counts.Total();
        state.SetIterationTime(seconds);
    }
    RemoveStagedCopy(staged);
    state.counters["rows"] = double(rows);
    if (seconds > 0)
        state.counters["rows_per_s"] = rows / seconds;
}
BENCHMARK(ReadAccess)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int patients = 2000;
    int measurements = 20000;
    if (const QString n = bench::TakeOption(argc, argv, "access_patients"); !n.isEmpty())
        patients = n.toInt();
    if (const QString n = bench::TakeOption(argc, argv, "access_measurements"); !n.isEmpty())
        measurements = n.toInt();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (JetCopyProgram().isEmpty()) {
        std::fprintf(stderr, "bench_access: qern-jetcopy is not built\n");
        return 1;
    }
    QTemporaryDir folder;
    data.Folder = folder.path();
    data.Access = folder.filePath(QStringLiteral("bulk.mdb"));
    QString error;
    if (!jet::Bulk(patients, measurements, jet::MainLayout::Current).Write(data.Access, &error)) {
        std::fprintf(stderr, "bench_access: %s\n", qPrintable(error));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
