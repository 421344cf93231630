// qern-cli db check [--full] [--data-dir DIR]: the program's start-up
// provisioning and database check, headless; --full checks every index
// against its table too. qern-cli db stats [--data-dir DIR] [--json]: rows
// per table of each database. qern-cli db inspect FILE: the tables, columns
// and rows of any Access or SQLite database, which is only read.

#include "Cli.h"
#include "JsonOut.h"

#include "records/Database.h"
#include "records/Inspection.h"
#include "records/StartupCheck.h"
#include "shell/AppState.h"
#include "shell/DataFolder.h"

#include <QDir>
#include <QFileInfo>

namespace qern::cli {

namespace {

// The check's steps as lines on the terminal; what the program would show in
// a message box goes to stderr.
class PrintingDisplay final : public StartupDisplay {
public:
    // Holds references to the caller's streams, so it must not outlive them; check keeps it local
    // for the length of the run.
    explicit PrintingDisplay(Streams io) : out_(io.out), err_(io.err) {}
    // The lamps, the progress, and the first label have no terminal form and are dropped.
    void SetLamp(int, Lamp) override {}
    void SetProgress(int) override {}
    void SetStatusText(const QString& text) override { out_ << text << "\n"; }
    void SetFirstLabel(const QString&) override {}
    void Note(const QString& text) override
    {
        out_ << text << "\n";
        out_.flush();
    }
    // stdout is flushed first so that the report appears after the lines already printed.
    // simplified folds the text's line breaks into one line.
    void Report(const QString& text) override
    {
        out_.flush();
        err_ << text.simplified() << "\n";
        err_.flush();
    }

private:
    QTextStream& out_;
    QTextStream& err_;
};

int check(const QString& folder, Integrity integrity, Streams io)
{
    // The shared state is set before provisioning, because the check reads it.
    appState().InstallFolder = folder;
    // The program runs the check only with an instrument on line; here the
    // check decides alone whether the data folder is usable.
    appState().InstrumentOnline = true;

    // Provisioning comes before the check; the files it copied in from the share folder are
    // listed.
    const ProvisionResult provisioned = ProvisionDataFolder(ShareFolder(), folder);
    if (!provisioned.Error.isEmpty()) {
        io.err << provisioned.Error << "\n";
        return ExitFailure;
    }
    io.out << "Data folder " << QDir::toNativeSeparators(folder) << "\n";
    for (const QString& file : provisioned.Copied)
        io.out << "Installed " << file << "\n";

    PrintingDisplay display(io);
    // The check's depth is Full with --full and Quick otherwise.
    const StartupOutcome outcome = RunStartupCheck(folder, display, {.ShareFolder = ShareFolder(), .Check = integrity});
    if (outcome.Transferred)
        io.out << "Transferred " << outcome.Counts.Patients << " patients, " << outcome.Counts.Measurements
               << " measurements, " << outcome.Counts.Protocols << " protocols, " << outcome.Counts.Conditions
               << " conditions\n";
    // The databases are closed whatever the outcome, before the last line is printed.
    CloseAllDatabases();
    io.out << (outcome.Ok ? "Done.\n" : "The start-up check failed.\n");
    return outcome.Ok ? ExitOk : ExitFailure;
}

int stats(const QString& folder, bool json, Streams io)
{
    // Opens the three databases one at a time, counts the rows of each table its layout names, and
    // closes it before the next, so only one is open at a time.
    struct Role {
        DbRole role;
        Layout layout;
    };
    QStringList jsonFiles;
    bool allOpened = true;
    for (const Role r : {Role{DbRole::Main, Layout::Main}, Role{DbRole::Reference, Layout::Reference},
                         Role{DbRole::Protocol, Layout::Protocol}}) {
        const QString file = DatabaseFileName(r.role);
        const DbResult opened = OpenDatabase(r.role, folder + file, r.layout);
        // A database that cannot be opened is reported and skipped; the others are still counted,
        // and the exit status is a failure.
        if (!opened.Ok) {
            allOpened = false;
            io.err << opened.Error << "\n";
            continue;
        }
        QStringList tables;
        for (const Table* table : LayoutTables(r.layout)) {
            const qint64 rows = RowCount(r.role, *table);
            // A negative count means the table could not be counted; it is left out of the output,
            // and the run still fails at the end.
            if (rows < 0) {
                allOpened = false;
                io.err << file << ": the rows of " << table->Name << " cannot be counted\n";
                continue;
            }
            if (json)
                tables.append(QStringLiteral("\"%1\": %2").arg(table->Name).arg(rows));
            else
                io.out << file << " " << table->Name << ": " << rows << "\n";
        }
        // The JSON is gathered and printed only after the loop, so it holds what could be counted,
        // and a database that failed to open is absent from it.
        if (json)
            jsonFiles.append(QStringLiteral("  %1: {%2}").arg(JsonText(file), tables.join(QStringLiteral(", "))));
        CloseDatabase(r.role);
    }
    if (json)
        io.out << "{\n" << jsonFiles.join(QStringLiteral(",\n")) << "\n}\n";
    return allOpened ? ExitOk : ExitFailure;
}

int inspect(const QString& path, Streams io)
{
    Inspection inspection;
    QString error;
    if (!InspectDatabase(path, inspection, &error)) {
        io.err << error << "\n";
        return ExitFailure;
    }
    io.out << QFileInfo(path).fileName() << ": " << DatabaseFormatName(inspection.Format) << "\n";
    for (const InspectedTable& table : inspection.Tables) {
        io.out << table.Name << ": ";
        if (table.Rows < 0)
            io.out << "rows cannot be counted\n";
        else
            io.out << table.Rows << (table.Rows == 1 ? " row\n" : " rows\n");
        for (const auto& [column, type] : table.Columns)
            io.out << "  " << column << " " << type << "\n";
    }
    // stdout is flushed before the problems go to stderr, so the listing comes first on a shared
    // terminal.
    io.out.flush();
    for (const QString& problem : inspection.Problems)
        io.err << problem << "\n";
    // Problems make the exit a failure even though the listing was printed.
    return inspection.Problems.isEmpty() ? ExitOk : ExitFailure;
}

} // namespace

int RunDb(const QStringList& args, Streams io)
{
    // inspect is handled before any option parsing: it takes exactly one file, with no data folder
    // and no lock.
    if (!args.isEmpty() && args[0] == QLatin1String("inspect"))
        return args.size() == 2 ? inspect(args[1], io) : Usage(io, QStringLiteral("db inspect needs one file"));
    if (args.isEmpty() || (args[0] != QLatin1String("check") && args[0] != QLatin1String("stats")))
        return Usage(io, QStringLiteral("db needs 'check', 'stats' or 'inspect'"));
    QStringList options = args.mid(1);
    QString folder;
    if (!TakeDataDir(options, folder))
        return Usage(io, QStringLiteral("--data-dir needs a folder"));
    // Each flag is taken only for its own subcommand; otherwise it stays in options and is
    // reported as unknown, so "db check --json" fails with unknown db option '--json'.
    const bool json = args[0] == QLatin1String("stats") && TakeFlag(options, QStringLiteral("--json"));
    const bool full = args[0] == QLatin1String("check") && TakeFlag(options, QStringLiteral("--full"));
    if (!options.isEmpty())
        return Usage(io, QStringLiteral("unknown db option '%1'").arg(options.first()));
    // The check writes in the folder; stats only read.
    std::unique_ptr<DataFolderLock> lock;
    // The lock lives until RunDb returns, so it covers the whole check. An empty lock means
    // LockDataFolder has already printed the reason.
    if (args[0] == QLatin1String("check") && !(lock = LockDataFolder(folder, io)))
        return ExitFailure;
    return args[0] == QLatin1String("check") ? check(folder, full ? Integrity::Full : Integrity::Quick, io)
                                             : stats(folder, json, io);
}

} // namespace qern::cli
