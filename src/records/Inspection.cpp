/*
 * Reads the tables, columns, row counts and problems of a database file into an Inspection without
 * changing the file. InspectDatabase checks that the path is a regular file and decides the format
 * from its contents. It then hands a SQLite file to a reader that opens it read only through Qt,
 * and an Access file to one that parses the output lines of an external reader. It returns false
 * with an error when the file is of neither format or nothing at all could be read.
 */
#include "Inspection.h"

#include "JetCopy.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace qern {

namespace {

// Through qern-jetcopy, like every reading of an Access file: damage that
// stops libmdb must not stop this program.
bool inspectAccess(const QString& path, Inspection& inspection, QString* error)
{
    // Each output line arrives as words: format, table with its name and row count, column with
    // its name and type for the last table, or problem. Other lines, and a column before any
    // table, are dropped; any format other than the Jet3 value counts as Jet4.
    const DbResult read = RunJetReader(QFileInfo(path).fileName(), {QStringLiteral("--inspect"), path}, [&](const QList<QByteArray>& words) {
        if (words.size() == 2 && words[0] == "format")
            inspection.Format =
                words[1].toInt() == int(DatabaseFormat::Jet3) ? DatabaseFormat::Jet3 : DatabaseFormat::Jet4;
        else if (words.size() == 3 && words[0] == "table")
            inspection.Tables.append({QString::fromUtf8(words[1]), {}, words[2].toLongLong()});
        else if (words.size() == 3 && words[0] == "column" && !inspection.Tables.isEmpty())
            inspection.Tables.last().Columns.append({QString::fromUtf8(words[1]), QString::fromUtf8(words[2])});
        else if (words.size() == 2 && words[0] == "problem")
            inspection.Problems.append(QString::fromUtf8(words[1]));
    });
    // A reader that failed before naming any table yields no inspection at all.
    if (!read.Ok && inspection.Tables.isEmpty()) {
        if (error)
            *error = read.Error;
        return false;
    }
    // Stopped part way: what was read stands, and why it stopped.
    if (!read.Ok)
        inspection.Problems.append(read.Error);
    return true;
}

bool inspectSqlite(const QString& path, Inspection& inspection, QString* error)
{
    // The connection name includes the path, so inspections of different files get separate
    // connections.
    const QString connection = QStringLiteral("inspect-") + path;
    bool opened = false;
    {
        // Every handle of the connection is destroyed at the end of this scope, before
        // removeDatabase, as Qt expects.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery tables(db);
        opened = db.open() && tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                         "name NOT LIKE 'sqlite_%' ORDER BY rowid"));
        if (!opened && error)
            *error = QStringLiteral("%1 cannot be read: %2")
                         .arg(QFileInfo(path).fileName(), (db.isOpen() ? tables.lastError() : db.lastError()).text());
        inspection.Format = DatabaseFormat::Sqlite;
        while (opened && tables.next()) {
            InspectedTable t{tables.value(0).toString(), {}, -1};
            // Names come from the file: quoted as identifiers, never spliced in bare.
            const QString quoted =
                QLatin1Char('"') + QString(t.Name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            QSqlQuery info(db);
            if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quoted)))
                while (info.next())
                    t.Columns.append({info.value(1).toString(), info.value(2).toString().toLower()});
            QSqlQuery count(db);
            // A table that cannot be counted stays listed with -1 rows and gets a problem entry.
            if (count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted)) && count.next())
                t.Rows = count.value(0).toLongLong();
            else
                inspection.Problems.append(
                    QStringLiteral("the rows of %1 cannot be counted: %2").arg(t.Name, count.lastError().text()));
            inspection.Tables.append(t);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return opened;
}

} // namespace

bool InspectDatabase(const QString& path, Inspection& inspection, QString* error)
{
    // Reset first, so a failed inspection never shows a previous file's results.
    inspection = Inspection{};
    // A FIFO would hang the read; a folder is no database.
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("%1 is not a file").arg(path);
        return false;
    }
    const DatabaseFormat format = DatabaseFormatOf(path);
    if (format == DatabaseFormat::Sqlite)
        return inspectSqlite(path, inspection, error);
    if (IsAccessFormat(format))
        return inspectAccess(path, inspection, error);
    if (error)
        *error = QStringLiteral("%1 is neither an Access nor a SQLite database").arg(QFileInfo(path).fileName());
    return false;
}

} // namespace qern
