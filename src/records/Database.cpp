/*
 * Keeps one named Qt SQLite connection per role. OpenDatabase first closes the role's earlier
 * connection. It then runs openChecked, which checks the file, its SQLite header and, for writers,
 * the file, folder and journal names before opening. After opening it checks integrity and layout,
 * and unregisters the connection on any failure. Database hands out the registered connection by
 * name without opening it. Transaction wraps begin, commit and rollback so that an uncommitted one
 * is rolled back when destroyed. CreateDatabaseFile builds a schema on a short-lived connection of
 * its own.
 */
#include "Connection.h"

#include "shell/DataFiles.h"

#include <QDir>

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sys/stat.h>
#include <unistd.h>

namespace qern {

namespace {

// Each role gets its own connection name, so roles can be open together and reopening one replaces
// only its own connection.
QString connectionName(DbRole role)
{
    switch (role) {
    case DbRole::Main:
        return QStringLiteral("main");
    case DbRole::Reference:
        return QStringLiteral("reference");
    case DbRole::Protocol:
        return QStringLiteral("protocol");
    case DbRole::Exchange:
        return QStringLiteral("exchange");
    case DbRole::Old:
        return QStringLiteral("old");
    }
    return {};
}

// Main and Exchange are the roles opened for writing, so only they pass through checkWritable.
bool readOnly(DbRole role) { return role == DbRole::Reference || role == DbRole::Protocol || role == DbRole::Old; }

// Every table of the layout, with every column it needs. An old file may lack
// the columns that later versions added; the transfer handles those itself.
DbResult checkLayout(QSqlDatabase& db, Layout layout, bool allowMissingColumns)
{
    const QStringList present = db.tables();
    for (const Table* table : LayoutTables(layout)) {
        const auto found = std::find_if(present.begin(), present.end(), [&](const QString& name) {
            return name.compare(table->Name, Qt::CaseInsensitive) == 0;
        });
        if (found == present.end())
            return DbResult::Failure(QStringLiteral("the table %1 is missing").arg(table->Name));
        // With missing columns allowed, only the presence of each table is checked.
        if (allowMissingColumns)
            continue;
        const QSqlRecord record = db.record(*found);
        for (const Column& column : table->Columns)
            if (record.indexOf(column.Name) < 0)
                return DbResult::Failure(
                    QStringLiteral("the column %1 of %2 is missing").arg(column.Name, table->Name));
    }
    return {};
}

} // namespace

QString DatabaseFileName(DbRole role)
{
    switch (role) {
    case DbRole::Main:
        return QStringLiteral("qern6.mdb");
    case DbRole::Reference:
        return QStringLiteral("qernE.mdb");
    case DbRole::Protocol:
        return QStringLiteral("qernZE.mdb");
    case DbRole::Exchange:
        return QStringLiteral("ZeTran.mdb");
    case DbRole::Old:
        return QStringLiteral("qern.mdb");
    }
    return {};
}

QString DatabaseError(const QSqlError& error)
{
    // The driver's own text is preferred over Qt's summary, and an error with neither gets a fixed
    // text, so callers never show an empty message.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.isEmpty() ? QStringLiteral("unknown database error") : text;
}

bool IsSqliteFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Every SQLite 3 file starts with this 16-byte header, trailing NUL included; a shorter or
    // unreadable file fails the comparison.
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

namespace {

// SQLite's own damage check; its first finding is enough to refuse the file.
DbResult checkIntegrity(QSqlDatabase& db, Integrity check)
{
    QSqlQuery q(db);
    // The (1) stops SQLite after one finding. quick_check skips some index checks that
    // integrity_check performs, so it is faster.
    if (!q.exec(QLatin1String(check == Integrity::Full ? "PRAGMA integrity_check(1)" : "PRAGMA quick_check(1)")))
        return DbResult::Failure(DatabaseError(q.lastError()));
    if (!q.next())
        return DbResult::Failure(QStringLiteral("the damage check gave no answer"));
    // The first finding, without the heading SQLite gives it.
    const QString finding = q.value(0).toString().remove(QStringLiteral("*** in database main ***")).simplified();
    // A sound file answers exactly "ok"; anything else becomes the failure text.
    return finding == QLatin1String("ok") ? DbResult{} : DbResult::Failure(finding);
}

// Writable for this process, and meant to be: a file or folder the user made
// read-only stays so even for root, who could write it anyway.
bool writable(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    // Either call failing, for example on a missing path, counts as not writable.
    if (::access(native.constData(), W_OK) != 0 || ::stat(native.constData(), &status) != 0)
        return false;
    // access grants root everything, so for root the mode bits decide: a file of mode 0444 has no
    // write bit and is refused.
    return ::geteuid() != 0 || (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
}

// A database that is written needs its folder too: SQLite keeps its journal
// beside the file.
DbResult checkWritable(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Journal, WAL and shared-memory names that SQLite may create beside the file must pass the
    // same check as the database itself.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (const QString reason = UnusableFileReason(path + QLatin1String(suffix)); !reason.isEmpty())
            return DbResult::Failure(reason);
    const QString folder = QFileInfo(path).absolutePath();
    // Cause ReadOnly lets callers tell a read-only location from other failures.
    if (!writable(path) || !writable(folder))
        return DbResult::Failure(
            QStringLiteral("%1 cannot be written: the file or its folder %2 is read-only. Q.E.R.N. needs to write "
                           "both; nothing was changed.")
                .arg(name, QDir::toNativeSeparators(folder)),
            DbResult::Cause::ReadOnly);
    return {};
}

DbResult openChecked(const QString& connection, const QString& path, Layout layout, bool readOnly,
                     bool allowMissingColumns, Integrity check)
{
    const QString name = QFileInfo(path).fileName();
    // These file checks all run before addDatabase, so an early failure leaves no connection to
    // remove.
    if (const QString reason = UnusableFileReason(path); !reason.isEmpty())
        return DbResult::Failure(reason);
    if (!QFileInfo(path).isFile())
        return DbResult::Failure(QStringLiteral("%1 does not exist").arg(name));
    // Checked before SQLite opens it: SQLite would accept any file and fail
    // only on the first statement.
    if (!IsSqliteFile(path))
        return DbResult::Failure(QStringLiteral("%1 is not a database this program can read").arg(name));
    if (!readOnly)
        if (const DbResult writable = checkWritable(path); !writable.Ok)
            return writable;

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    // Read-only roles use SQLite's read-only flag. Writers wait up to 5000 ms on another process's
    // lock instead of failing at once.
    db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY")
                                  : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    DbResult result;
    // Open, integrity and layout are tried in turn, and only the first failure is kept.
    if (!db.open()) {
        result = DbResult::Failure(QStringLiteral("%1: %2").arg(name, DatabaseError(db.lastError())));
    } else if (const DbResult sound = checkIntegrity(db, check); !sound.Ok) {
        result = DbResult::Failure(QStringLiteral("%1 is damaged (%2). It was left as it is.").arg(name, sound.Error),
                                   DbResult::Cause::Damaged);
    } else if (const DbResult layoutOk = checkLayout(db, layout, allowMissingColumns); !layoutOk.Ok) {
        result = DbResult::Failure(QStringLiteral("%1: %2").arg(name, layoutOk.Error));
    }
    // The handle is released before removeDatabase, so the name is freed and Database(role) then
    // gives an invalid connection.
    if (!result.Ok) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        return result;
    }
    if (!readOnly)
        QSqlQuery(QStringLiteral("PRAGMA foreign_keys = OFF"), db);
    return result;
}

} // namespace

DbResult OpenDatabase(DbRole role, const QString& path, Layout layout, Integrity check)
{
    // Frees the role's name so the new connection does not collide with an earlier one.
    CloseDatabase(role);
    // An old database or exchange file may lack the columns later versions added.
    const bool olderLayout = role == DbRole::Old || role == DbRole::Exchange;
    return openChecked(connectionName(role), path, layout, readOnly(role), olderLayout, check);
}

DbResult CheckDatabaseFile(const QString& path, Layout layout, Integrity check)
{
    // A path-based name keeps checks apart from role connections and from checks of other files.
    // The file is always opened read-only and must have every column.
    const QString connection = QStringLiteral("check-") + path;
    const DbResult result = openChecked(connection, path, layout, true, false, check);
    // openChecked leaves the connection registered only on success, so this removes it in that
    // case as well.
    if (QSqlDatabase::contains(connection)) {
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
    }
    return result;
}

// false means the connection is looked up but never opened here; an unknown name gives an invalid
// handle.
QSqlDatabase Database(DbRole role) { return QSqlDatabase::database(connectionName(role), false); }

bool DatabaseOpen(DbRole role) { return Database(role).isOpen(); }

void CloseDatabase(DbRole role)
{
    const QString name = connectionName(role);
    if (!QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void CloseAllDatabases()
{
    for (DbRole role : {DbRole::Main, DbRole::Reference, DbRole::Protocol, DbRole::Exchange, DbRole::Old})
        CloseDatabase(role);
}

qint64 RowCount(DbRole role, const Table& table)
{
    // The table name comes from the fixed layouts, never from input.
    QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.Name), Database(role));
    // -1 tells a failed query, such as on a closed role, apart from an empty table.
    return q.next() ? q.value(0).toLongLong() : -1;
}

Transaction::Transaction(DbRole role) : db_(Database(role))
{
    // pending_ marks whether a rollback is still owed, while started_ remembers whether the begin
    // worked at all.
    started_ = pending_ = db_.transaction();
    if (!started_)
        error_ = DatabaseError(db_.lastError());
}

// An early return before Commit rolls back every row the transaction wrote.
Transaction::~Transaction() { Rollback(); }

DbResult Transaction::Commit()
{
    // A second Commit, or one after Rollback, reports that the transaction ended. One that never
    // started returns its start error.
    if (!pending_)
        return started_ ? DbResult::Failure(QStringLiteral("the transaction has ended")) : Failure();
    // Cleared before committing, so the destructor never rolls back after a commit attempt; the
    // failure path rolls back itself.
    pending_ = false;
    if (!db_.commit()) {
        const QString error = DatabaseError(db_.lastError());
        db_.rollback();
        return DbResult::Failure(error);
    }
    return {};
}

void Transaction::Rollback()
{
    if (pending_)
        db_.rollback();
    pending_ = false;
}

DbResult CreateDatabaseFile(const QString& path, Layout layout)
{
    // An existing file is never overwritten or extended.
    if (QFileInfo::exists(path))
        return DbResult::Failure(QStringLiteral("%1 exists already").arg(path));
    const QString name = QStringLiteral("create-") + path;
    DbResult result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            result = DbResult::Failure(DatabaseError(db.lastError()));
        } else {
            QSqlQuery query(db);
            for (const QString& statement : SchemaStatements(layout))
                if (!query.exec(statement)) {
                    result = DbResult::Failure(DatabaseError(query.lastError()));
                    break;
                }
        }
        // Closed inside the scope so no handle remains when the connection is removed.
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // A failed creation deletes the partial file; a finished one goes through MakePrivate.
    if (!result.Ok)
        QFile::remove(path);
    else
        MakePrivate(path);
    return result;
}

} // namespace qern
