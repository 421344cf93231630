// The records layer at practice scale: 100,000 patients with 1,000,000
// measurements. Measures the start-up transfer of an old database, opening
// the main database with its damage check (quick, and full), every
// order of the patient list (executing the statement and reading the first
// screenful, which is what a lazily fetching list costs), a patient's
// measurements newest first, and the patient number lookup.
//
// The database is generated once per run into a temporary folder that is
// removed at the end. Options (before the benchmark ones):
//   --records_patients=N --records_measurements=M   a different size
//   --records_keep=PATH   generate into PATH, or reuse it when it exists; kept

#include "BenchSupport.h"
#include "RecordsData.h"

#include "records/Connection.h"
#include "records/MeasurementStore.h"
#include "records/PatientStore.h"
#include "records/StartupCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <random>
#include <string>

using namespace qern;
using namespace qern::bench;

namespace {

// What a list window shows before the user scrolls.
constexpr int FirstScreenful = 256;

// Filled once in main, from generation or from loadExisting; Numbers keeps the ZeCust order, so a
// random index picks a stored number.
struct Data {
    QString Path;
    QString Folder;
    QStringList Numbers;
    QString BusiestNumber;
    int BusiestCount = 0;
};
Data data;

// Keeps an open Main connection on data.Path so the list and lookup benchmarks pay no opening;
// after Transfer or OpenMainDatabase it closes everything and reopens. On failure it marks the
// benchmark skipped and returns false.
bool openData(benchmark::State& state)
{
    if (DatabaseOpen(DbRole::Main) && Database(DbRole::Main).databaseName() == data.Path)
        return true;
    CloseAllDatabases();
    const DbResult opened = OpenDatabase(DbRole::Main, data.Path, Layout::Main);
    if (!opened.Ok)
        state.SkipWithError(opened.Error.toStdString().c_str());
    return opened.Ok;
}

void fail(benchmark::State& state, const QSqlError& error)
{
    state.SkipWithError(DatabaseError(error).toStdString().c_str());
}

// Reads every column, as the list's cells are painted.
void readRow(const QSqlQuery& query, int columns)
{
    // DoNotOptimize keeps each read value from being dropped.
    for (int c = 0; c < columns; ++c) {
        const QVariant value = query.value(c);
        benchmark::DoNotOptimize(value);
    }
}

// Each round copies data.Path, opened as Old, into a fresh Main file, timed by hand.
void Transfer(benchmark::State& state)
{
    bench::SilentDisplay display;
    const QString target = data.Folder + QStringLiteral("/transfer-target.mdb");
    TransferCounts counts;
    double transferSeconds = 0;
    double commitSeconds = 0;
    double transferCpuSeconds = 0;
    for (auto _ : state) {
        CloseAllDatabases();
        // Removes a target left by an earlier round or run before it is created again.
        QFile::remove(target);
        DbResult ready = CreateDatabaseFile(target, Layout::Main);
        if (ready.Ok)
            ready = OpenDatabase(DbRole::Old, data.Path, Layout::Main);
        if (ready.Ok)
            ready = OpenDatabase(DbRole::Main, target, Layout::Main);
        if (!ready.Ok) {
            state.SkipWithError(ready.Error.toStdString().c_str());
            break;
        }
        {
            Transaction transaction(DbRole::Main);
            QElapsedTimer timer;
            timer.start();
            // std::clock counts process CPU time, which rows_per_cpu_s divides by.
            const std::clock_t cpuStart = std::clock();
            const DbResult copied = TransferOldDatabase(display, counts);
            transferSeconds = timer.nsecsElapsed() / 1e9;
            transferCpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
            if (!copied.Ok) {
                state.SkipWithError(copied.Error.toStdString().c_str());
                break;
            }
            timer.restart();
            if (const DbResult committed = transaction.Commit(); !committed.Ok) {
                state.SkipWithError(committed.Error.toStdString().c_str());
                break;
            }
            commitSeconds = timer.nsecsElapsed() / 1e9;
        }
        // Creating and opening the files are not counted; only the transfer and the commit.
        state.SetIterationTime(transferSeconds + commitSeconds);
        // The connections are closed before the file is removed.
        CloseAllDatabases();
        QFile::remove(target);
    }
    CloseAllDatabases();
    QFile::remove(target);
    // The counters come from the last round; with Iterations(1) that is the only one.
    if (transferSeconds > 0) {
        const double rows = counts.Total();
        state.counters["rows"] = rows;
        state.counters["transfer_s"] = transferSeconds;
        state.counters["commit_s"] = commitSeconds;
        state.counters["rows_per_s"] = rows / transferSeconds;
        state.counters["rows_per_s_with_commit"] = rows / (transferSeconds + commitSeconds);
        // On a shared machine the wall clock also counts other programs' turns.
        state.counters["rows_per_cpu_s"] = rows / transferCpuSeconds;
    }
}
// One round, reported in seconds: a full transfer at the default size is long.
BENCHMARK(Transfer)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// What the damage check adds to every start, and to db check --full. The
// file is read from the page cache after the first round, as at a start
// shortly after the last one.
void OpenMainDatabase(benchmark::State& state, Integrity check)
{
    // Closing first makes each round open the file again, so the check runs every time.
    for (auto _ : state) {
        CloseAllDatabases();
        const DbResult opened = OpenDatabase(DbRole::Main, data.Path, Layout::Main, check);
        if (!opened.Ok) {
            state.SkipWithError(opened.Error.toStdString().c_str());
            break;
        }
    }
    CloseAllDatabases();
}
BENCHMARK_CAPTURE(OpenMainDatabase, quick_check, Integrity::Quick)->Unit(benchmark::kMillisecond);
// The full check is run only twice.
BENCHMARK_CAPTURE(OpenMainDatabase, integrity_check, Integrity::Full)->Iterations(2)->Unit(benchmark::kSecond);

// Appends the column as given, e.g. ("Name", true) gives "SELECT * FROM ZeCust ORDER BY Name
// DESC"; registerLists passes only its fixed column names.
QString listStatement(const QString& column, bool descending)
{
    return QStringLiteral("SELECT * FROM ZeCust ORDER BY ") + column +
           (descending ? QStringLiteral(" DESC") : QString());
}

// Forward-only query: execute, then the first screenful.
void PatientList(benchmark::State& state, const QString& column, bool descending)
{
    if (!openData(state))
        return;
    QSqlDatabase db = Database(DbRole::Main);
    const QString statement = listStatement(column, descending);
    for (auto _ : state) {
        QSqlQuery query(db);
        // Forward-only, so rows already read are not kept in the query.
        query.setForwardOnly(true);
        if (!query.exec(statement)) {
            fail(state, query.lastError());
            break;
        }
        const int columns = query.record().count();
        int rows = 0;
        // Stops at 256 rows or at the end of the result.
        while (rows < FirstScreenful && query.next()) {
            readRow(query, columns);
            ++rows;
        }
        // A short list is one under min(256, patient count): with 100 patients, 100 rows suffice.
        if (rows < std::min<qsizetype>(FirstScreenful, data.Numbers.size())) {
            state.SkipWithError("the list came back short");
            break;
        }
    }
}

// The list window's own path: a query model fetches its first batch when the
// query is set, and the view asks for the cells of the first screenful.
void PatientListModel(benchmark::State& state, const QString& column, bool descending)
{
    if (!openData(state))
        return;
    QSqlDatabase db = Database(DbRole::Main);
    const QString statement = listStatement(column, descending);
    for (auto _ : state) {
        QSqlQueryModel model;
        // setQuery executes the statement and fetches the model's first batch.
        model.setQuery(QSqlQuery(statement, db));
        if (model.lastError().isValid()) {
            fail(state, model.lastError());
            break;
        }
        // fetchMore adds one batch per call until 256 rows are in or the result is exhausted.
        while (model.rowCount() < FirstScreenful && model.canFetchMore())
            model.fetchMore();
        const int rows = std::min(model.rowCount(), FirstScreenful);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < model.columnCount(); ++c) {
                const QVariant value = model.data(model.index(r, c));
                benchmark::DoNotOptimize(value);
            }
        if (rows < std::min<qsizetype>(FirstScreenful, data.Numbers.size())) {
            state.SkipWithError("the list came back short");
            break;
        }
    }
}

// Adds the row count to rows for the per-iteration counter; on an error rows is unchanged.
void readMeasurements(benchmark::State& state, const QString& number, qint64& rows)
{
    const MeasurementRows read = PatientMeasurements(number);
    if (!read.Error.isEmpty()) {
        state.SkipWithError(read.Error.toStdString().c_str());
        return;
    }
    benchmark::DoNotOptimize(read.Rows.constData());
    rows += read.Rows.size();
}

// Random patients, the number typed in the other case.
void MeasurementsOfPatient(benchmark::State& state)
{
    if (!openData(state))
        return;
    // Fixed seed, so every run reads the same sequence of patients.
    std::mt19937 engine(7);
    // Needs at least one number; main ensures it through the size check or loadExisting.
    std::uniform_int_distribution<qsizetype> pick(0, data.Numbers.size() - 1);
    qint64 rows = 0;
    for (auto _ : state)
        readMeasurements(state, SwappedCase(data.Numbers[pick(engine)]), rows);
    // kAvgIterations divides the total by the iterations, giving the mean rows per read.
    state.counters["rows_per_op"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(MeasurementsOfPatient)->Unit(benchmark::kMillisecond);

void MeasurementsOfBusiestPatient(benchmark::State& state)
{
    if (!openData(state))
        return;
    qint64 rows = 0;
    // The same patient every round; its row count is written to the run's context.
    for (auto _ : state)
        readMeasurements(state, SwappedCase(data.BusiestNumber), rows);
    state.counters["rows_per_op"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}
BENCHMARK(MeasurementsOfBusiestPatient)->Unit(benchmark::kMillisecond);

void FindPatientOtherCase(benchmark::State& state)
{
    if (!openData(state))
        return;
    // A seed of its own, so its picks do not follow MeasurementsOfPatient's.
    std::mt19937 engine(11);
    std::uniform_int_distribution<qsizetype> pick(0, data.Numbers.size() - 1);
    for (auto _ : state) {
        const QString& stored = data.Numbers[pick(engine)];
        const std::optional<Patient> found = FindPatient(SwappedCase(stored));
        // The number is looked up in the other case, and the match must be the stored spelling,
        // case included.
        if (!found || found->Number != stored) {
            state.SkipWithError("a stored patient was not found");
            break;
        }
    }
}
BENCHMARK(FindPatientOtherCase)->Unit(benchmark::kMillisecond);

void FindPatientUnknown(benchmark::State& state)
{
    if (!openData(state))
        return;
    for (auto _ : state) {
        // Generated numbers start with 'P' or 'p', so this one is never generated.
        const std::optional<Patient> found = FindPatient(QStringLiteral("X9999999"));
        if (found) {
            state.SkipWithError("an unknown number was found");
            break;
        }
    }
}
BENCHMARK(FindPatientUnknown)->Unit(benchmark::kMillisecond);

void registerLists()
{
    // Ten columns, two directions and two benchmarks: 40 registrations, named e.g.
    // "PatientList/Name/DESC".
    for (const char* column : {"CustNo", "Name", "Sex", "DBirth", "PreMea", "Tel", "Addr", "EMail", "Tel2", "Tel3"})
        for (const bool descending : {false, true}) {
            const std::string suffix = std::string("/") + column + (descending ? "/DESC" : "/ASC");
            const QString name = QLatin1String(column);
            benchmark::RegisterBenchmark(("PatientList" + suffix).c_str(), PatientList, name, descending)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("PatientListModel" + suffix).c_str(), PatientListModel, name, descending)
                ->Unit(benchmark::kMillisecond);
        }
}

// Takes this program's own options out of argv.

// A kept database from an earlier run: its numbers come from the file.
bool loadExisting()
{
    // Its own read-only connection, ended by the scope before removeDatabase; ok needs at least
    // one patient and at least one measurement, so a kept file without measurements is refused.
    const QString name = QStringLiteral("bench-existing");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(data.Path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery numbers(QStringLiteral("SELECT CustNo FROM ZeCust ORDER BY MKEY"), db);
            while (numbers.next())
                data.Numbers.append(numbers.value(0).toString());
            QSqlQuery busiest(
                QStringLiteral("SELECT CustNo, COUNT(*) FROM ZeData GROUP BY CustNo ORDER BY 2 DESC LIMIT 1"), db);
            ok = busiest.next() && !data.Numbers.isEmpty();
            if (ok) {
                data.BusiestNumber = busiest.value(0).toString();
                data.BusiestCount = busiest.value(1).toInt();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

// The program's options are taken out before Initialize, so ReportUnrecognizedArguments never sees
// them.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RecordsDataSize size;
    // toInt gives 0 for text that is not a number, which the size check then rejects.
    if (const QString n = bench::TakeOption(argc, argv, "records_patients"); !n.isEmpty())
        size.Patients = n.toInt();
    if (const QString n = bench::TakeOption(argc, argv, "records_measurements"); !n.isEmpty())
        size.Measurements = n.toInt();
    const QString keep = bench::TakeOption(argc, argv, "records_keep");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // At least one patient is needed by the generator and the random picks; zero measurements are
    // allowed.
    if (size.Patients < 1 || size.Measurements < 0) {
        std::fprintf(stderr, "bench_records: the sizes must be positive\n");
        return 1;
    }

    // Made even with records_keep, since Transfer writes its target here.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "bench_records: no temporary folder\n");
        return 1;
    }
    data.Folder = folder.path();
    data.Path = keep.isEmpty() ? folder.filePath(QStringLiteral("records.mdb")) : QFileInfo(keep).absoluteFilePath();

    // A kept file that exists is reused as it is; the size options are then ignored and the counts
    // come from the file.
    if (!keep.isEmpty() && QFileInfo::exists(data.Path)) {
        if (!loadExisting()) {
            std::fprintf(stderr, "bench_records: %s cannot be read\n", qPrintable(data.Path));
            return 1;
        }
        std::fprintf(stderr, "bench_records: reusing %s (%lld patients)\n", qPrintable(data.Path),
                     qlonglong(data.Numbers.size()));
    } else {
        const GeneratedRecords generated = GenerateMainDatabase(data.Path, size);
        if (!generated.Result.Ok) {
            std::fprintf(stderr, "bench_records: generating failed: %s\n", qPrintable(generated.Result.Error));
            return 1;
        }
        data.Numbers = generated.Numbers;
        data.BusiestNumber = generated.BusiestNumber;
        data.BusiestCount = generated.BusiestCount;
        // Counts rows of both tables: at the defaults 1,100,000 rows, so 20 s of generation gives
        // 55,000 rows/s.
        const double rows = double(size.Patients) + size.Measurements;
        std::fprintf(stderr,
                     "bench_records: generated %d patients and %d measurements in %.2f s (%.0f rows/s), %.0f MB, "
                     "at %s\n",
                     size.Patients, size.Measurements, generated.Seconds, rows / generated.Seconds,
                     QFileInfo(data.Path).size() / 1e6, qPrintable(data.Path));
        // Only a run that generated has a generation time.
        benchmark::AddCustomContext("records_generation_s", std::to_string(generated.Seconds));
    }
    benchmark::AddCustomContext("records_database", data.Path.toStdString());
    benchmark::AddCustomContext("records_patients", std::to_string(data.Numbers.size()));
    benchmark::AddCustomContext("records_busiest_patient_measurements", std::to_string(data.BusiestCount));

    // Registered here, after data is filled and after the static registrations.
    registerLists();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Connections are closed before the temporary folder is removed when main returns.
    CloseAllDatabases();
    return 0;
}
