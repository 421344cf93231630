#include "Inspection.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace qern {

namespace {

bool inspectAccess(const QString& path, Inspection& inspection, QString* error)
{
    const std::unique_ptr<JetDatabase> jet = JetDatabase::Open(path, error);
    if (!jet)
        return false;
    inspection.Format = jet->Format();
    for (const JetTable& table : jet->Tables()) {
        InspectedTable t{table.Name, {}, 0};
        for (const JetColumn& c : table.Columns)
            t.Columns.append({c.Name, c.Type == JetType::Text ? QStringLiteral("text(%1)").arg(c.Size)
                                                              : JetTypeName(c.Type)});
        // Counted by reading every row, so that damage shows here and not
        // only when the file is taken over.
        QString problem;
        if (!jet->ReadRows(
                table.Name,
                [&t](const QVariantList&) {
                    ++t.Rows;
                    return true;
                },
                &problem))
            inspection.Problems.append(problem);
        inspection.Tables.append(t);
    }
    return true;
}

bool inspectSqlite(const QString& path, Inspection& inspection, QString* error)
{
    const QString connection = QStringLiteral("inspect-") + path;
    bool opened = false;
    {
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
            if (count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(quoted)) && count.next())
                t.Rows = count.value(0).toLongLong();
            else
                inspection.Problems.append(QStringLiteral("the rows of %1 cannot be counted: %2")
                                               .arg(t.Name, count.lastError().text()));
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
    if (IsAccessFormat(format) || format == DatabaseFormat::Ace)
        return inspectAccess(path, inspection, error);
    if (error)
        *error = QStringLiteral("%1 is neither an Access nor a SQLite database").arg(QFileInfo(path).fileName());
    return false;
}

} // namespace qern
