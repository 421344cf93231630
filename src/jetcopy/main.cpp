// qern-jetcopy [--layout main|reference|protocol] [--name NAME] ACCESS SQLITE:
// reads an Access database into a new SQLite file, for the program, which runs
// it as a process of its own so that a damaged file can never take the
// program down with it. Messages call the file NAME (a working copy is known
// by the name of its original). Prints "progress DONE TOTAL" as it reads and
// "rows TABLE N" per table at the end, the words of every line separated by
// tabs; a failure ends with "error REASON". Exit status 0, 1 for a file that
// cannot be read or written, 3 for a damaged one, 2 for wrong arguments.
//
// qern-jetcopy --inspect ACCESS: "format N" (a DatabaseFormat), then per table
// "table NAME ROWS" and its "column NAME TYPE" lines, and "problem TEXT" for
// damage found while reading the rows.

#include "records/JetCopy.h"
#include "records/JetDatabase.h"
#include "shell/DataFiles.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// One line of words separated by tabs; a line break inside a word would end it.
void say(QString line)
{
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int inspect(const QString& path)
{
    QString error;
    const std::unique_ptr<qern::JetDatabase> jet = qern::JetDatabase::Open(path, &error);
    if (!jet) {
        say(QStringLiteral("error\t") + error);
        return qern::JetReaderDamaged;
    }
    say(QStringLiteral("format\t%1").arg(int(jet->Format())));
    for (const qern::JetTable& table : jet->Tables()) {
        // Counted by reading every row, so that damage shows here and not
        // only when the file is taken over.
        qint64 rows = 0;
        const bool read = jet->ReadRows(
            table.Name,
            [&rows](const QVariantList&) {
                ++rows;
                return true;
            },
            &error);
        say(QStringLiteral("table\t%1\t%2").arg(table.Name).arg(rows));
        for (const qern::JetColumn& c : table.Columns)
            say(QStringLiteral("column\t%1\t%2")
                    .arg(c.Name, c.Type == qern::JetType::Text ? QStringLiteral("text(%1)").arg(c.Size)
                                                               : qern::JetTypeName(c.Type)));
        if (!read)
            say(QStringLiteral("problem\t") + error);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    qern::CreatePrivateFiles();
    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("--inspect"))
        return inspect(args[1]);
    qern::Layout layout = qern::Layout::Main;
    QString name; // what messages call the file; its own name when empty
    bool usable = true;
    while (usable && args.size() > 2 && args[0].startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        const QString value = args.takeFirst();
        if (option == QLatin1String("--name"))
            name = value;
        else if (option == QLatin1String("--layout") && value == QLatin1String("reference"))
            layout = qern::Layout::Reference;
        else if (option == QLatin1String("--layout") && value == QLatin1String("protocol"))
            layout = qern::Layout::Protocol;
        else
            usable = option == QLatin1String("--layout") && value == QLatin1String("main");
    }
    if (!usable || args.size() != 2) {
        std::fputs("usage: qern-jetcopy [--layout main|reference|protocol] [--name NAME] ACCESS SQLITE\n", stderr);
        return 2;
    }
    qern::JetCopyCounts counts;
    const qern::DbResult copied = qern::CopyJetDatabaseHere(
        args[0], args[1], layout,
        [](qint64 done, qint64 total) {
            std::printf("progress\t%lld\t%lld\n", static_cast<long long>(done), static_cast<long long>(total));
            std::fflush(stdout);
        },
        &counts, name);
    if (!copied.Ok) {
        say(QStringLiteral("error\t") + copied.Error);
        return copied.Why == qern::DbResult::Cause::Damaged ? 3 : 1;
    }
    for (const auto& [table, rows] : counts.Rows)
        std::printf("rows\t%s\t%lld\n", table.toUtf8().constData(), static_cast<long long>(rows));
    return 0;
}
