// Reports per second: the whole printed report of a measurement with long
// finding lists, every option ticked in the detailed format, laid out as a
// PDF in memory, with reference texts and protocols of realistic length.

#include "analysis/Analysis.h"
#include "analysis/AnalysisDisplay.h"
#include "analysis/Findings.h"
#include "analysis/PrintOptions.h"
#include "report/ReportPdf.h"
#include "shell/AppState.h"
#include "shell/DayCount.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace qern;

namespace {

// Joins `sentences` numbered sentences, each starting with the topic, with single spaces between
// them. With 0 sentences the result is empty. It gives the reference, protocol and notes texts a
// realistic length without keeping large fixed strings.
QString paragraph(const QString& topic, int sentences)
{
    QStringList lines;
    for (int i = 1; i <= sentences; ++i)
        lines.append(QStringLiteral("%1: observation %2 on the energy of the meridian, with the points to treat, "
                                    "the usual course and what the practitioner should watch for.")
                         .arg(topic)
                         .arg(i));
    return lines.join(QLatin1Char(' '));
}

} // namespace

// Every input is built once before the timed loop, so only ReportPdf is measured, and each
// iteration lays out the same report again.
static void FullReportToPdf(benchmark::State& state)
{
    // Strongly unbalanced: many meridians in excess or deficiency, so every
    // list is long.
    AnalysedMeasurement m;
    for (int k = 1; k <= PointCount; ++k) {
        // Values cycle in threes so that they stray far from the mean in both directions: k=3
        // gives 92-3=89, k=4 gives 14+2=16, and k=5 gives 48+5=53.
        m.RawValues[k] = k % 3 == 0 ? 92 - k : (k % 3 == 1 ? 14 + k / 2.0 : 48 + k);
        // Quality values run from 88 to 97 as k%10 cycles.
        m.QualityValues[k] = 88 + k % 10;
    }
    m.DateTime = ToDayCount(QDateTime(QDate(2026, 3, 14), QTime(10, 30, 15)));
    m.Male = false;
    m.BirthDate = ToDayCount(QDateTime(QDate(1961, 8, 23), QTime(0, 0)));
    // The analysis runs once here, outside the loop, so its cost is not part of the report timing.
    const ShownAnalysis shown = AnalyseAsShown(m);

    Patient patient;
    patient.Number = QStringLiteral("2026-0314-07");
    patient.Name = QStringLiteral("Margarete Lindqvist-Oberhauser");
    patient.Male = false;
    patient.BirthDate = m.BirthDate;
    patient.Address = QStringLiteral("17 Chestnut Avenue, Upper Riverside");
    patient.Telephone = QStringLiteral("+44 20 7946 0958");
    // The three header lines go into the shared application state rather than into the report
    // input, and they stay set for the rest of the process.
    appState().Settings.ReportTitle1 = QStringLiteral("Riverside Practice for Meridian Diagnostics");
    appState().Settings.ReportTitle2 = QStringLiteral("Dr. J. Meyer, Practitioner");
    appState().Settings.ReportTitle3 = QStringLiteral("4 Mill Lane, Riverside, telephone 555 0199");

    PrintOptionSet all;
    // Each print option is switched on through this pointer list. An option field added to
    // PrintOptionSet but not listed here stays unset, and the report is then no longer complete.
    for (bool* option : {&all.DetailedFormat,    &all.MeridianData,   &all.BarDiagram,       &all.BodyEnergyMental,
                         &all.MeridianAnalysis,  &all.DietaryAdvice,  &all.Applications,     &all.SlopeDiagram,
                         &all.YinYangDiagram,    &all.QiBloodDiagram, &all.SymptomsNotes,    &all.ProtocolPoints,
                         &all.RyodorakuAnalysis, &all.ProtocolHerbs,  &all.RyodorakuDiagram, &all.NervousDiagram,
                         &all.BalanceDiagram,    &all.EciDiagram,     &all.ElementsDiagram,  &all.Colour,
                         &all.ReportHeader,      &all.PatientData,    &all.CompensatedValue, &all.DetailedPatient})
        *option = true;

    QList<ProtocolRecord> matched;
    // Eight matched protocols with distinct keys 1 to 8. ProtocolData below answers any key.
    for (int i = 1; i <= 8; ++i) {
        ProtocolRecord p;
        p.Name = QStringLiteral("Protocol %1 for combined deficiency").arg(i);
        p.Key = i;
        matched.append(p);
    }
    const AnalysisReportInput input =
        ReportInputOf(shown, patient, BuildPrintOptions(all), matched, 0, paragraph(QStringLiteral("Notes"), 12));
    ReportSources sources;
    // Returns texts for every code and never an empty optional, so every finding gets reference
    // text: three MA parts of 4 sentences, and five MH and five ML parts of 3 sentences each.
    sources.Reference = [](int code) {
        ReferenceTexts t;
        for (int i = 1; i <= 3; ++i)
            t.MA[i] = paragraph(QStringLiteral("Finding %1 part %2").arg(code).arg(i), 4);
        for (int i = 1; i <= 5; ++i) {
            t.MH[i] = paragraph(QStringLiteral("Herbs %1.%2").arg(code).arg(i), 3);
            t.ML[i] = paragraph(QStringLiteral("Diet %1.%2").arg(code).arg(i), 3);
        }
        return std::optional<ReferenceTexts>(t);
    };
    sources.ProtocolData = [](qint64 key) { return paragraph(QStringLiteral("Protocol %1").arg(key), 10); };

    int pages = 0;
    for (auto _ : state) {
        // A fresh trace is made for each iteration, and only the last iteration's page count is
        // kept for the counter.
        ReportTrace trace;
        const QByteArray pdf = ReportPdf(input, sources, &trace);
        // Using the size through DoNotOptimize keeps the compiler from dropping the PDF build as
        // unused work.
        benchmark::DoNotOptimize(pdf.size());
        pages = trace.Pages;
    }
    // kIsRate divides the iteration count by the elapsed time, which gives reports per second.
    state.counters["reports_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["pages"] = pages;
}
BENCHMARK(FullReportToPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Text layout needs fonts: a graphical application, offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication takes argc by reference and is built first, so the benchmark library only
    // sees the arguments that remain after it.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Any argument that the benchmark library does not recognise ends the run with exit code 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
