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

using namespace qern;

static double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

static void MeasuringLoopWithWindow(benchmark::State& state)
{
    QTemporaryDir folder;
    appState().InstallFolder = folder.path() + QLatin1Char('/');

    SimulationOptions options;
    options.AutomaticPatient = false;
    options.Seed = 1;
    SimulatedInstrument instrument(options);
    bool touching = true;
    qint64 samples = 0;
    instrument.SetProbe([&](quint32) {
        ++samples;
        return touching ? 1000.0 : 0.0;
    });
    InstrumentLink link(instrument);
    SetInstrumentLink(&link);
    link.InstallDeviceChangeHandler();

    TZedec window;
    window.resize(1040, 720);
    window.show();
    auto* status = window.findChild<QLabel*>(QStringLiteral("StatusBar1"));
    auto* stop = window.findChild<QPushButton*>(QStringLiteral("StopButton"));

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
    SetInstrumentLink(nullptr);
}
BENCHMARK(MeasuringLoopWithWindow)->Iterations(3)->Unit(benchmark::kMillisecond);

// One point per iteration: contact, 2.5 s of sampling, lifting, stop.
static void MeasuringRunCpuShare(benchmark::State& state)
{
    QTemporaryDir folder;
    appState().InstallFolder = folder.path() + QLatin1Char('/');

    SimulationOptions options;
    options.AutomaticPatient = false;
    options.Seed = 1;
    options.ReplyLatencyMs = SimulationOptions::UsbIntervalMs;
    SimulatedInstrument instrument(options);
    bool touching = true;
    qint64 samples = 0;
    instrument.SetProbe([&](quint32) {
        ++samples;
        return touching ? 1000.0 : 0.0;
    });
    InstrumentLink link(instrument);
    SetInstrumentLink(&link);
    link.InstallDeviceChangeHandler();

    TZedec window;
    window.resize(1040, 720);
    window.show();
    auto* status = window.findChild<QLabel*>(QStringLiteral("StatusBar1"));
    auto* stop = window.findChild<QPushButton*>(QStringLiteral("StopButton"));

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
    SetInstrumentLink(nullptr);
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
