// qern-cli export --data-dir D --to FOLDER [--patients] [--protocols] and
// qern-cli import --data-dir D --from FOLDER [--patients] [--protocols]
// [--replace] --yes: the exchange of the window "File Import and Export",
// for scripted backups. The notices of the window go to stderr.

#include "Cli.h"

#include "records/Database.h"
#include "records/Exchange.h"
#include "shell/AppState.h"

#include <QDir>
#include <QFileInfo>

namespace qern::cli {

namespace {

// Skipped entries go to stderr before anything else, so they appear whether or not the exchange
// failed. A failure prints only its message, folded onto one line by simplified(), and no counts.
int report(const ExchangeResult& result, Streams io)
{
    for (const QString& skipped : result.Skipped)
        io.err << skipped << "\n";
    if (!result.Ok()) {
        io.err << result.Message.simplified() << "\n";
        return ExitFailure;
    }
    if (!result.Message.isEmpty())
        io.out << result.Message << "\n";
    const ExchangeCounts& n = result.Counts;
    // The counts line on stdout reads, for example, "3 patients, 12 measurements, 0 protocols, 0
    // conditions"; the renumbered report follows it on stderr.
    io.out << n.Patients << " patients, " << n.Measurements << " measurements, " << n.Protocols << " protocols, "
           << n.Conditions << " conditions\n";
    if (!result.RenumberedReport.isEmpty())
        io.err << result.RenumberedReport.simplified() << "\n";
    return ExitOk;
}

} // namespace

int RunExchange(const QString& command, const QStringList& arguments, Streams io)
{
    const bool exporting = command == QLatin1String("export");
    QStringList args = arguments;
    QString folder;
    if (!TakeDataDir(args, folder))
        return Usage(io, QStringLiteral("--data-dir needs a folder"));
    const QString option = exporting ? QStringLiteral("--to") : QStringLiteral("--from");
    QString other;
    if (!TakeValue(args, option, other) || other.isEmpty())
        return Usage(io, QStringLiteral("%1 needs %2 FOLDER").arg(command, option));
    ExchangeGroups groups;
    groups.Patients = TakeFlag(args, QStringLiteral("--patients"));
    groups.Protocols = TakeFlag(args, QStringLiteral("--protocols"));
    // On export neither --replace nor --yes is taken, so either one stays in args and is rejected
    // below as an unknown export option.
    const bool replace = !exporting && TakeFlag(args, QStringLiteral("--replace"));
    const bool yes = !exporting && TakeFlag(args, QStringLiteral("--yes"));
    if (!args.isEmpty())
        return Usage(io, QStringLiteral("unknown %1 option '%2'").arg(command, args.first()));
    if (!groups.Any())
        return Usage(io, QStringLiteral("%1 needs --patients, --protocols or both").arg(command));
    const ImportMode mode = replace ? ImportMode::Replace : ImportMode::Add;
    // An import without --yes prints ImportQuestion for the chosen mode and stops with the usage
    // status before the folder is locked or the database opened.
    if (!exporting && !yes) {
        io.err << ImportQuestion(mode) << "\n";
        return Usage(io, QStringLiteral("import changes the database only with --yes"));
    }
    // The folder check comes before locking, so a wrong path fails at once instead of after
    // waiting for the lock.
    if (!QFileInfo(other).isDir()) {
        io.err << QDir::toNativeSeparators(other) << " is not a folder.\n";
        return ExitFailure;
    }

    // The working copy is made in the data folder, and an import writes the database.
    const std::unique_ptr<DataFolderLock> lock = LockDataFolder(folder, io);
    if (!lock)
        return ExitFailure;
    appState().InstallFolder = folder;
    if (const DbResult opened = OpenDatabase(DbRole::Main, folder + DatabaseFileName(DbRole::Main), Layout::Main);
        !opened.Ok) {
        io.err << opened.Error << "\n";
        return ExitFailure;
    }
    // A relative --to or --from is resolved against the current directory here.
    const QString otherFolder = QFileInfo(other).absoluteFilePath();
    const ExchangeResult result =
        exporting ? ExportRecords(folder, otherFolder, groups) : ImportRecords(folder, otherFolder, groups, mode);
    // The databases are closed before the result is printed; the lock is held until the function
    // returns, after that.
    CloseAllDatabases();
    return report(result, io);
}

} // namespace qern::cli
