// qern-cli report --data-dir D --measurement MKEY --out FILE.pdf
// [--options 42-CHARACTERS] [--notes-from-memo]: the printed report of a stored
// measurement as a PDF, analysed as the analysis window analyses it. The data
// folder is only read.

#include "Cli.h"

#include "analysis/Analysis.h"
#include "analysis/AnalysisDisplay.h"
#include "analysis/Findings.h"
#include "analysis/PrintOptions.h"
#include "analysis/ProtocolMatching.h"
#include "records/Database.h"
#include "records/MeasurementStore.h"
#include "records/PatientStore.h"
#include "records/ProtocolStore.h"
#include "records/Records.h"
#include "report/ReportPdf.h"
#include "report/StoredReportSources.h"
#include "shell/AppState.h"
#include "shell/DataFolder.h"
#include "shell/Settings.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace qern::cli {

namespace {

// The databases of the folder, or for the supplied ones not yet laid down
// there, the shipped copies.
bool openDatabases(const QString& folder, Streams io)
{
    struct Role {
        DbRole role;
        Layout layout;
    };
    // Opened in the order Main, Reference, Protocol; the first failure stops the loop and is
    // reported.
    for (const Role& r : {Role{DbRole::Main, Layout::Main}, Role{DbRole::Reference, Layout::Reference},
                          Role{DbRole::Protocol, Layout::Protocol}}) {
        QString path = folder + DatabaseFileName(r.role);
        // Only the reference and protocol databases fall back to the shipped copy; the main
        // database is always taken from the data folder.
        if (r.role != DbRole::Main && !QFileInfo::exists(path))
            path = ShareFolder() + DatabaseFileName(r.role);
        if (const DbResult opened = OpenDatabase(r.role, path, r.layout); !opened.Ok) {
            io.err << "qern-cli report: " << opened.Error << "\n";
            return false;
        }
    }
    return true;
}

// Settings are loaded into the app state before anything is analysed, because the coefficients and
// the default print options come from them.
int report(const QString& folder, qint64 key, const QString& out, const QString& optionsGiven, bool notesFromMemo,
           Streams io)
{
    AppState& state = appState();
    state.InstallFolder = folder;
    Settings settings;
    const QString settingsPath = folder + SettingsFileName;
    // A missing settings file leaves a default-constructed Settings; an existing one that fails to
    // read stops the report.
    if (QFileInfo::exists(settingsPath)) {
        if (const FileResult read = ReadSettingsFile(settingsPath, settings); !read.Ok) {
            io.err << "qern-cli report: " << read.Error << "\n";
            return ExitFailure;
        }
    }
    state.Settings = settings;
    state.MeridianCoefficients = SelectCoefficients(settings.CompensationMode, settings.UserCoefficients);

    if (!openDatabases(folder, io))
        return ExitFailure;
    const StoredMeasurement stored = ReadMeasurement(key);
    if (!stored.Error.isEmpty()) {
        io.err << "qern-cli report: " << stored.Error << "\n";
        return ExitFailure;
    }
    if (!stored.Found) {
        io.err << "qern-cli report: there is no measurement " << key << "\n";
        // An unknown key and an unfinished measurement return ExitUsage, while a read error
        // returns ExitFailure.
        return ExitUsage;
    }
    const Measurement& m = *stored.Found;
    // Points are counted from 1 to PointCount; a point counts as measured only when its raw value
    // is above zero.
    for (int k = 1; k <= PointCount; ++k)
        if (!(m.Raw[k] > 0)) {
            io.err << "qern-cli report: measurement " << key << " is unfinished: point " << k << " was not measured\n";
            return ExitUsage;
        }
    // A patient number with no patient record still gives a report, with a patient that carries
    // only the number.
    Patient patient;
    patient.Number = stored.PatientNumber;
    if (const std::optional<Patient> found = FindPatient(stored.PatientNumber))
        patient = *found;
    state.CurrentPatient = patient;

    // As the analysis window runs it.
    const ShownAnalysis shown = AnalyseAsShown(AnalysedOf(m, patient));
    const ProtocolSet user = LoadProtocolSet(ProtocolSource::User);
    if (!user.Error.isEmpty())
        io.err << "qern-cli report: " << user.Error << "\n";
    // Protocols are matched against the patient's sex and the age on today's date, so the same
    // measurement can match differently on another day.
    const QList<ProtocolRecord> matched =
        MatchProtocols(user.Protocols,
                       MatchSubject{shown.Result, patient.Male, MatchingAge(QDate::currentDate(), patient.BirthDate)});
    // Given --options replace the settings' print options. The first matched protocol is
    // preselected (index 0), or -1 when none matched. Memo lines joined by newlines become the
    // notes only with --notes-from-memo.
    const AnalysisReportInput input =
        ReportInputOf(shown, patient, optionsGiven.isEmpty() ? settings.PrintOptions : optionsGiven, matched,
                      matched.isEmpty() ? -1 : 0, notesFromMemo ? m.Memo.join(QLatin1Char('\n')) : QString());
    const QByteArray pdf = ReportPdf(input, StoredReportSources(folder));
    // Closed before the empty check, so the databases are closed whether or not the layout
    // succeeded.
    CloseAllDatabases();
    if (pdf.isEmpty()) {
        io.err << "qern-cli report: the report could not be laid out\n";
        return ExitFailure;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing FILE.pdf as it was.
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        io.err << "qern-cli report: cannot write " << QDir::toNativeSeparators(out) << ": " << file.errorString()
               << "\n";
        return ExitUsage;
    }
    return ExitOk;
}

} // namespace

int RunReport(const QStringList& arguments, Streams io)
{
    QStringList args = arguments;
    QString folder;
    if (!TakeDataDir(args, folder))
        return Usage(io, QStringLiteral("--data-dir needs a folder"));
    QString keyText;
    QString out;
    QString options;
    // TakeValue succeeds when an option is absent, so this fails only for an option given last
    // without a value; a missing --measurement is caught by the key check.
    if (!TakeValue(args, QStringLiteral("--measurement"), keyText) || !TakeValue(args, QStringLiteral("--out"), out) ||
        !TakeValue(args, QStringLiteral("--options"), options))
        return Usage(io, QStringLiteral("report: an option lacks its value"));
    const bool notes = TakeFlag(args, QStringLiteral("--notes-from-memo"));
    if (!args.isEmpty())
        return Usage(io, QStringLiteral("unknown report option '%1'").arg(args.first()));
    bool ok = false;
    // Keys such as "0", "-3" or "abc" are refused.
    const qint64 key = keyText.toLongLong(&ok);
    if (!ok || key < 1)
        return Usage(io, QStringLiteral("report needs --measurement with the measurement's key (MKEY)"));
    if (out.isEmpty())
        return Usage(io, QStringLiteral("report needs --out FILE.pdf"));
    if (!options.isEmpty() && options.size() != PrintOptionsLength)
        return Usage(io,
                     QStringLiteral("--options takes the %1 characters of the print options").arg(PrintOptionsLength));
    return report(folder, key, out, options, notes, io);
}

} // namespace qern::cli
