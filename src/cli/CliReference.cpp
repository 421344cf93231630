// qern-cli reference show M [--data-dir DIR]: the deciphered texts of one
// reference row, by column, for checking and for translators.
// qern-cli reference list: the reference window's list of the meridians.

#include "Cli.h"

#include "records/Database.h"
#include "records/ReferenceStore.h"
#include "setup/MeridianReference.h"
#include "shell/DataFolder.h"

#include <QDir>
#include <QFileInfo>

namespace qern::cli {

int RunReference(const QStringList& args, Streams io)
{
    if (args.size() == 1 && args[0] == QLatin1String("list")) {
        for (const QString& entry : ReferenceListEntries())
            io.out << entry << "\n";
        return ExitOk;
    }
    if (args.size() < 2 || args[0] != QLatin1String("show"))
        return Usage(io, QStringLiteral("reference needs 'list', or 'show' and a row number"));
    bool ok = false;
    const int row = args[1].toInt(&ok);
    if (!ok || row < 1 || row > 17)
        return Usage(io, QStringLiteral("the row is a number from 1 to 17"));
    QStringList options = args.mid(2);
    QString folder;
    if (!TakeDataDir(options, folder))
        return Usage(io, QStringLiteral("--data-dir needs a folder"));
    if (!options.isEmpty())
        return Usage(io, QStringLiteral("unknown reference option '%1'").arg(options.first()));
    // A data folder the program has not filled yet: the shipped copy.
    QString path = folder + DatabaseFileName(DbRole::Reference);
    if (!QFileInfo::exists(path))
        path = ShareFolder() + DatabaseFileName(DbRole::Reference);

    const DbResult opened = OpenDatabase(DbRole::Reference, path, Layout::Reference);
    if (!opened.Ok) {
        io.err << "qern-cli reference: " << opened.Error << "\n";
        return ExitFailure;
    }
    const ReferenceRow read = ReadReferenceRow(row);
    CloseDatabase(DbRole::Reference);
    if (!read.Columns) {
        io.err << "qern-cli reference: " << QDir::toNativeSeparators(path) << " has no row " << row << "\n";
        return ExitFailure;
    }
    io.out << "Row " << row << " of " << QDir::toNativeSeparators(path) << "\n";
    for (const ReferenceColumn& column : *read.Columns) {
        io.out << "\n[" << column.Name << "]\n";
        if (!column.IsPicture)
            io.out << column.Text << "\n";
        else if (column.Picture.isEmpty())
            io.out << "(no picture)\n";
        else
            io.out << "(picture, " << column.Picture.size() << " bytes)\n";
    }
    return ExitOk;
}

} // namespace qern::cli
