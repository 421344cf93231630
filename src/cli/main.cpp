// qern-cli: the command-line companion, built from the program's own libraries.

#include "Cli.h"

#include "shell/DataFolder.h"
#include "shell/ProductTexts.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qern::cli {

namespace {

// Flushed at once because Usage also writes it to stderr just before the caller returns.
void printUsage(QTextStream& to)
{
    to << "usage: qern-cli --version\n"
          "       qern-cli cipher encipher --key N TEXT\n"
          "       qern-cli cipher decipher --key N HEX\n"
          "       qern-cli settings [--data-dir DIR] [--json]\n"
          "       qern-cli instrument [--simulate[=OPTIONS]] [--data-dir DIR] [--json]\n"
          "       qern-cli analyse < measurement.json\n"
          "       qern-cli db check [--full] [--data-dir DIR]\n"
          "       qern-cli db stats [--data-dir DIR] [--json]\n"
          "       qern-cli db inspect FILE\n"
          "       qern-cli diagram KIND --out FILE.png|FILE.pdf [--paper] [--monochrome] [--size WxH] "
          "< measurement.json\n"
          "         KIND: balance bars slopes yinyang qiblood eci nervous ryodoraku elements\n"
          "       qern-cli reference list\n"
          "       qern-cli reference show ROW [--data-dir DIR]\n"
          "       qern-cli report --measurement MKEY --out FILE.pdf [--data-dir DIR] [--options 42-CHARACTERS] "
          "[--notes-from-memo]\n"
          "       qern-cli course --patient NO [--json | --out FILE.pdf|FILE.png] [--data-dir DIR]\n"
          "       qern-cli export-csv [--patient NO] --out FILE.csv [--data-dir DIR]\n"
          "       qern-cli export --to FOLDER [--patients] [--protocols] [--data-dir DIR]\n"
          "       qern-cli import --from FOLDER [--patients] [--protocols] [--replace] --yes [--data-dir DIR]\n"
          "       qern-cli --help\n";
    to.flush();
}

// A program on the folder may be just ending; a few seconds are worth waiting.
constexpr std::chrono::seconds LockWait(3);

} // namespace

// Every usage error returns ExitUsage and repeats the full usage text on stderr, with the problem
// line first when one is given.
int Usage(Streams io, const QString& problem)
{
    if (!problem.isEmpty())
        io.err << "qern-cli: " << problem << "\n";
    printUsage(io.err);
    return ExitUsage;
}

// Waits up to LockWait for the folder. On failure the lock's own error goes to stderr and null is
// returned, so a caller holds the lock only as long as it keeps the returned pointer.
std::unique_ptr<DataFolderLock> LockDataFolder(const QString& folder, Streams io)
{
    auto lock = std::make_unique<DataFolderLock>(folder);
    if (lock->TryLock(LockWait))
        return lock;
    io.err << lock->Error() << "\n";
    return nullptr;
}

// Removes every copy of the flag, so a repeated flag is accepted once rather than reported as
// unknown.
bool TakeFlag(QStringList& args, const QString& flag) { return args.removeAll(flag) > 0; }

// An absent option returns true and leaves value untouched; an option given last with no value
// returns false. Otherwise only the first occurrence and its value are removed: for
// ["--out","a.pdf","--out","b.pdf"] value becomes "a.pdf", and the second pair remains for the
// caller's unknown-option check.
bool TakeValue(QStringList& args, const QString& option, QString& value)
{
    const qsizetype at = args.indexOf(option);
    if (at < 0)
        return true;
    if (at + 1 >= args.size())
        return false;
    value = args[at + 1];
    args.remove(at, 2);
    return true;
}

// An absent --data-dir or an empty value gives DefaultDataFolder(); a given one is passed through
// FolderPath. Only a trailing --data-dir with no value fails.
bool TakeDataDir(QStringList& args, QString& folder)
{
    folder.clear();
    const qsizetype at = args.indexOf(QStringLiteral("--data-dir"));
    if (at >= 0) {
        if (at + 1 >= args.size())
            return false;
        folder = args[at + 1];
        args.remove(at, 2);
    }
    folder = folder.isEmpty() ? DefaultDataFolder() : FolderPath(folder);
    return true;
}

} // namespace qern::cli

int main(int argc, char* argv[])
{
    qern::CreatePrivateFiles();
    using namespace qern::cli;
    // Drawing needs fonts, so a graphical application; offscreen, since the
    // companion never opens a window.
    const bool draws = argc > 1 && (qstrcmp(argv[1], "diagram") == 0 || qstrcmp(argv[1], "report") == 0 ||
                                    qstrcmp(argv[1], "course") == 0);
    // An explicit QT_QPA_PLATFORM from the environment is kept.
    if (draws && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // With this handler every other message goes to stderr as plain text, and a fatal message
    // still aborts.
    if (draws && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            // The offscreen platform's note about a missing runtime folder means nothing here.
            if (!message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")))
                std::fprintf(stderr, "%s\n", qPrintable(message));
            if (type == QtFatalMsg)
                std::abort();
        });
    // Only the drawing commands get a QGuiApplication; the rest get a QCoreApplication.
    std::unique_ptr<QCoreApplication> app =
        draws ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qern"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    const Streams io{out, err};

    // Arguments after the program name; the command is taken off the front, and each Run function
    // gets only what follows it.
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return Usage(io, QStringLiteral("no command given"));
    const QString command = args.takeFirst();

    int status = ExitUsage;
    // --help, -h and --version are recognized only alone: "qern-cli --help x" falls through to
    // "unknown command '--help'".
    if ((command == QLatin1String("--help") || command == QLatin1String("-h")) && args.isEmpty()) {
        printUsage(out);
        status = ExitOk;
    } else if (command == QLatin1String("--version") && args.isEmpty()) {
        out << qern::Product().ProductShortName << " " << QERN_VERSION << "\n";
        status = ExitOk;
    } else if (command == QLatin1String("cipher")) {
        status = RunCipher(args, io);
    } else if (command == QLatin1String("settings")) {
        status = RunSettings(args, io);
    } else if (command == QLatin1String("instrument")) {
        status = RunInstrument(args, io);
    } else if (command == QLatin1String("analyse")) {
        status = RunAnalyse(args, io);
    } else if (command == QLatin1String("db")) {
        status = RunDb(args, io);
    } else if (command == QLatin1String("diagram")) {
        status = RunDiagram(args, io);
    } else if (command == QLatin1String("reference")) {
        status = RunReference(args, io);
    } else if (command == QLatin1String("report")) {
        status = RunReport(args, io);
    } else if (command == QLatin1String("course")) {
        status = RunCourse(args, io);
    } else if (command == QLatin1String("export-csv")) {
        status = RunExportCsv(args, io);
    } else if (command == QLatin1String("export") || command == QLatin1String("import")) {
        status = RunExchange(command, args, io);
    } else {
        status = Usage(io, QStringLiteral("unknown command '%1'").arg(command));
    }
    // Both streams are flushed before returning, since QTextStream buffers its output and the
    // process ends right after.
    out.flush();
    err.flush();
    return status;
}
