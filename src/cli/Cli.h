#pragma once

#include "shell/DataFolderLock.h"

#include <QStringList>
#include <QTextStream>

#include <memory>

namespace qern::cli {

// Exit statuses shared by every subcommand.
inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

struct Streams {
    QTextStream& out;
    QTextStream& err;
};

// Each subcommand gets the arguments after its own name.
int RunCipher(const QStringList& args, Streams io);
int RunSettings(const QStringList& args, Streams io);
int RunInstrument(const QStringList& args, Streams io);
int RunAnalyse(const QStringList& args, Streams io);
int RunDb(const QStringList& args, Streams io);
int RunDiagram(const QStringList& args, Streams io);
int RunReference(const QStringList& args, Streams io);
int RunReport(const QStringList& args, Streams io);
int RunCourse(const QStringList& args, Streams io);
int RunExportCsv(const QStringList& args, Streams io);
// "export" or "import"
int RunExchange(const QString& command, const QStringList& args, Streams io);

// Prints the usage text to stderr and returns ExitUsage.
int Usage(Streams io, const QString& problem = {});

// Options several subcommands share. TakeFlag removes a flag from args and
// says whether it was there. TakeDataDir removes "--data-dir DIR" and gives the
// folder in the form the program keeps it (the per-user folder when absent);
// it fails only when the option lacks its folder.
bool TakeFlag(QStringList& args, const QString& flag);
// Removes "--name VALUE"; false when the option is there without its value
// (`value` stays as it was when the option is absent).
bool TakeValue(QStringList& args, const QString& option, QString& value);
bool TakeDataDir(QStringList& args, QString& folder);

// Commands that write in the data folder hold its lock while they run. A
// program already on the folder is waited for a few seconds; then the reason
// goes to stderr and the result is empty.
std::unique_ptr<DataFolderLock> LockDataFolder(const QString& folder, Streams io);

} // namespace qern::cli
