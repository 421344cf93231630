// The measuring loop with the measurement window shown (offscreen):
// - samples per second against a simulated instrument that answers at once,
//   what the program itself costs per sample, display included;
// - the CPU it takes while the instrument answers as the USB device does
//   (1 ms), in CPU seconds of the whole process per wall second of the run.

#include "instrument/InstrumentLink.h"
#include "instrument/SimulatedInstrument.h"
#include "measurement/windows/Zesen.h"
#include "shell/AppState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

using namespace qern;

static double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// The measurement window on a simulated instrument whose probe touches while
// `touching` is set, counting the samples it gives.
struct TouchingRig {
    explicit TouchingRig(int latencyMs)
        : instrument(options(latencyMs)), link(instrument)
    {
        appState().InstallFolder = folder.path() + QLatin1Char('/');
        instrument.SetProbe([this](quint32) {
            ++samples;
            return touching ? 1000.0 : 0.0;
        });
        SetInstrumentLink(&link);
        link.InstallDeviceChangeHandler();
        // After the data folder is set: the window reads its settings there.
        window = std::make_unique<TZedec>();
        window->resize(1040, 720);
        window->show();
        status = window->findChild<QLabel*>(QStringLiteral("StatusBar1"));
        stop = window->findChild<QPushButton*>(QStringLiteral("StopButton"));
    }
    ~TouchingRig() { SetInstrumentLink(nullptr); }

    static SimulationOptions options(int latencyMs)
    {
        SimulationOptions o;
        o.AutomaticPatient = false;
        o.Seed = 1;
        o.ReplyLatencyMs = latencyMs;
        return o;
    }

    QTemporaryDir folder;
    bool touching = true;
    qint64 samples = 0;
    SimulatedInstrument instrument;
    InstrumentLink link;
    std::unique_ptr<TZedec> window;
    QLabel* status = nullptr;
    QPushButton* stop = nullptr;
};

static void MeasuringLoopWithWindow(benchmark::State& state)
{
    TouchingRig rig(0);
    bool& touching = rig.touching;
    qint64& samples = rig.samples;
    TZedec& window = *rig.window;
    QLabel* status = rig.status;
    QPushButton* stop = rig.stop;

    // Watches the run from inside its event pump: counts the samples of the
    // 2.5 s measuring phase, then lifts the probe and stops the run.
    qint64 measuredSamples = 0;
    double measuredSeconds = 0;
    double measuredCpuSeconds = 0;
    qint64 startSamples = 0;
    double startCpu = 0;
    QElapsedTimer phase;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QString text = status->text();
        if (text.startsWith(QLatin1String("Keep the probe")) && !phase.isValid()) {
            phase.start();
            startSamples = samples;
            startCpu = processCpuSeconds();
        } else if (text.startsWith(QLatin1String("Measurement complete")) && phase.isValid()) {
            measuredSeconds += phase.nsecsElapsed() / 1e9;
            measuredCpuSeconds += processCpuSeconds() - startCpu;
            measuredSamples += samples - startSamples;
            phase.invalidate();
            touching = false;
            stop->click();
        }
    });
    watch.start(0);

    for (auto _ : state) {
        touching = true;
        window.Run().Start();
    }
    watch.stop();
    if (measuredSeconds > 0)
        state.counters["samples_per_s"] = measuredSamples / measuredSeconds;
    // The same per CPU second of the process: what a free core would reach
    // while other work shares the machine.
    if (measuredCpuSeconds > 0)
        state.counters["samples_per_cpu_s"] = measuredSamples / measuredCpuSeconds;
}
BENCHMARK(MeasuringLoopWithWindow)->Iterations(3)->Unit(benchmark::kMillisecond);

// One point per iteration: contact, 2.5 s of sampling, lifting, stop.
static void MeasuringRunCpuShare(benchmark::State& state)
{
    TouchingRig rig(SimulationOptions::UsbIntervalMs);
    bool& touching = rig.touching;
    qint64& samples = rig.samples;
    TZedec& window = *rig.window;
    QLabel* status = rig.status;
    QPushButton* stop = rig.stop;

    // A watcher that wakes now and then, as a person would look: one that
    // fired on every pass would keep the loop from ever sleeping.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (status->text().startsWith(QLatin1String("Measurement complete"))) {
            touching = false;
            stop->click();
        }
    });
    watch.start(50);

    double cpuSeconds = 0;
    double wallSeconds = 0;
    qint64 runSamples = 0;
    for (auto _ : state) {
        touching = true;
        const qint64 samplesBefore = samples;
        QElapsedTimer wall;
        wall.start();
        const double cpuBefore = processCpuSeconds();
        window.Run().Start();
        cpuSeconds += processCpuSeconds() - cpuBefore;
        wallSeconds += wall.nsecsElapsed() / 1e9;
        runSamples += samples - samplesBefore;
    }
    watch.stop();
    if (wallSeconds > 0) {
        state.counters["cpu_share"] = cpuSeconds / wallSeconds;
        state.counters["samples_per_s"] = runSamples / wallSeconds;
    }
}
BENCHMARK(MeasuringRunCpuShare)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
