// qern-cli db check [--full] [--data-dir DIR]: the program's start-up
// provisioning and database check, headless; --full checks every index
// against its table too. qern-cli db stats [--data-dir DIR] [--json]: rows
// per table of each database. qern-cli db inspect FILE: the tables, columns
// and rows of any Access or SQLite database, which is only read.

#include "Cli.h"
#include "JsonOut.h"

#include "records/Database.h"
#include "records/JetDatabase.h"
#include "records/StartupCheck.h"
#include "shell/AppState.h"
#include "shell/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace qern::cli {

namespace {

// The check's steps as lines on the terminal; what the program would show in
// a message box goes to stderr.
class PrintingDisplay final : public StartupDisplay {
public:
    explicit PrintingDisplay(Streams io) : out_(io.out), err_(io.err) {}
    void SetLamp(int, Lamp) override {}
    void SetProgress(int) override {}
    void SetStatusText(const QString& text) override { out_ << text << "\n"; }
    void SetFirstLabel(const QString&) override {}
    void Note(const QString& text) override
    {
        out_ << text << "\n";
        out_.flush();
    }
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
    appState().InstallFolder = folder;
    // The program runs the check only with an instrument on line; here the
    // check decides alone whether the data folder is usable.
    appState().InstrumentOnline = true;

    const ProvisionResult provisioned = ProvisionDataFolder(ShareFolder(), folder);
    if (!provisioned.Error.isEmpty()) {
        io.err << provisioned.Error << "\n";
        return ExitFailure;
    }
    io.out << "Data folder " << QDir::toNativeSeparators(folder) << "\n";
    for (const QString& file : provisioned.Copied)
        io.out << "Installed " << file << "\n";

    PrintingDisplay display(io);
    const StartupOutcome outcome = RunStartupCheck(folder, display, {.ShareFolder = ShareFolder(), .Check = integrity});
    if (outcome.Transferred)
        io.out << "Transferred " << outcome.Counts.Patients << " patients, " << outcome.Counts.Measurements
               << " measurements, " << outcome.Counts.Protocols << " protocols, " << outcome.Counts.Conditions
               << " conditions\n";
    CloseAllDatabases();
    io.out << (outcome.Ok ? "Done.\n" : "The start-up check failed.\n");
    return outcome.Ok ? ExitOk : ExitFailure;
}

int stats(const QString& folder, bool json, Streams io)
{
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
        if (!opened.Ok) {
            allOpened = false;
            io.err << opened.Error << "\n";
            continue;
        }
        QStringList tables;
        for (const Table* table : LayoutTables(r.layout)) {
            const qint64 rows = RowCount(r.role, *table);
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
        if (json)
            jsonFiles.append(QStringLiteral("  %1: {%2}").arg(JsonText(file), tables.join(QStringLiteral(", "))));
        CloseDatabase(r.role);
    }
    if (json)
        io.out << "{\n" << jsonFiles.join(QStringLiteral(",\n")) << "\n}\n";
    return allOpened ? ExitOk : ExitFailure;
}

void printTable(QTextStream& out, const QString& name, qint64 rows, const QList<QPair<QString, QString>>& columns)
{
    out << name << ": " << rows << (rows == 1 ? " row\n" : " rows\n");
    for (const auto& [column, type] : columns)
        out << "  " << column << " " << type << "\n";
}

int inspectAccess(const QString& path, Streams io)
{
    QString error;
    const std::unique_ptr<JetDatabase> jet = JetDatabase::Open(path, &error);
    if (!jet) {
        io.err << error << "\n";
        return ExitFailure;
    }
    io.out << QFileInfo(path).fileName() << ": " << DatabaseFormatName(jet->Format()) << "\n";
    int status = ExitOk;
    for (const JetTable& table : jet->Tables()) {
        QList<QPair<QString, QString>> columns;
        for (const JetColumn& c : table.Columns)
            columns.append({c.Name, c.Type == JetType::Text ? QStringLiteral("text(%1)").arg(c.Size)
                                                            : JetTypeName(c.Type)});
        // Counted by reading every row, so that damage shows here and not
        // only when the file is taken over.
        qint64 rows = 0;
        if (!jet->ReadRows(
                table.Name,
                [&rows](const QVariantList&) {
                    ++rows;
                    return true;
                },
                &error)) {
            io.out.flush();
            io.err << error << "\n";
            io.err.flush();
            status = ExitFailure;
        }
        printTable(io.out, table.Name, rows, columns);
    }
    return status;
}

int inspectSqlite(const QString& path, Streams io)
{
    const QString connection = QStringLiteral("inspect");
    int status = ExitOk;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery tables(db);
        if (!db.open() || !tables.exec(QStringLiteral(
                              "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                              "ORDER BY rowid"))) {
            io.err << QFileInfo(path).fileName() << " cannot be read: "
                   << (db.isOpen() ? tables.lastError() : db.lastError()).text() << "\n";
            status = ExitFailure;
        } else {
            io.out << QFileInfo(path).fileName() << ": " << DatabaseFormatName(DatabaseFormat::Sqlite) << "\n";
            while (tables.next()) {
                const QString name = tables.value(0).toString();
                // Names come from the file: quoted as identifiers, never spliced in bare.
                const QString quoted = QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                                       QLatin1Char('"');
                QSqlQuery info(db);
                QList<QPair<QString, QString>> columns;
                if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted)))
                    while (info.next())
                        columns.append({info.value(1).toString(), info.value(2).toString().toLower()});
                QSqlQuery count(db);
                const qint64 rows = count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted)) && count.next()
                                        ? count.value(0).toLongLong()
                                        : -1;
                if (rows < 0)
                    status = ExitFailure;
                printTable(io.out, name, rows, columns);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return status;
}

int inspect(const QString& path, Streams io)
{
    // A FIFO would hang the read, a folder is no database.
    if (!QFileInfo(path).isFile()) {
        io.err << QDir::toNativeSeparators(path) << " is not a file\n";
        return ExitFailure;
    }
    const DatabaseFormat format = DatabaseFormatOf(path);
    if (format == DatabaseFormat::Sqlite)
        return inspectSqlite(path, io);
    if (IsAccessFormat(format) || format == DatabaseFormat::Ace)
        return inspectAccess(path, io);
    io.err << QDir::toNativeSeparators(path) << " is neither an Access nor a SQLite database\n";
    return ExitFailure;
}

} // namespace

int RunDb(const QStringList& args, Streams io)
{
    if (!args.isEmpty() && args[0] == QLatin1String("inspect"))
        return args.size() == 2 ? inspect(args[1], io) : Usage(io, QStringLiteral("db inspect needs one file"));
    if (args.isEmpty() || (args[0] != QLatin1String("check") && args[0] != QLatin1String("stats")))
        return Usage(io, QStringLiteral("db needs 'check', 'stats' or 'inspect'"));
    QStringList options = args.mid(1);
    QString folder;
    if (!TakeDataDir(options, folder))
        return Usage(io, QStringLiteral("--data-dir needs a folder"));
    const bool json = args[0] == QLatin1String("stats") && TakeFlag(options, QStringLiteral("--json"));
    const bool full = args[0] == QLatin1String("check") && TakeFlag(options, QStringLiteral("--full"));
    if (!options.isEmpty())
        return Usage(io, QStringLiteral("unknown db option '%1'").arg(options.first()));
    // The check writes in the folder; stats only read.
    std::unique_ptr<DataFolderLock> lock;
    if (args[0] == QLatin1String("check") && !(lock = LockDataFolder(folder, io)))
        return ExitFailure;
    return args[0] == QLatin1String("check") ? check(folder, full ? Integrity::Full : Integrity::Quick, io)
                                             : stats(folder, json, io);
}

} // namespace qern::cli
