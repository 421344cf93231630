#pragma once

#include "Schema.h"

#include <QSqlDatabase>
#include <QString>

namespace qern {

// The database connections, by role. Windows never build connections of
// their own; they ask for the one of their role.
enum class DbRole {
    Main,      // qern6.mdb: patients, measurements, the user's protocols
    Reference, // qernE.mdb, read only
    Protocol,  // qernZE.mdb, read only
    Exchange,  // ZeTran.mdb, during an import or export
    Old,       // qern.mdb, read only, during the start-up transfer
};

QString DatabaseFileName(DbRole role);

struct DbResult {
    bool Ok = true;
    QString Error;
    static DbResult Failure(const QString& error) { return {false, error}; }
};

// Opens the connection of `role` on `path` and checks that the file is an
// SQLite database holding the tables of `layout`. A file that does not exist
// is an error for every role (nothing is ever created by opening), and an
// unreadable or foreign file is refused without being written to.
DbResult OpenDatabase(DbRole role, const QString& path, Layout layout);
// The open connection of a role (invalid when not open): the one way to a
// connection, from which the record stores take theirs.
QSqlDatabase Database(DbRole role);
bool DatabaseOpen(DbRole role);
void CloseDatabase(DbRole role);
void CloseAllDatabases();

// A transaction on the connection of a role. Every write of more than one row
// runs in one, so that a failure leaves none of it behind; it is rolled back
// unless committed.
class Transaction {
public:
    explicit Transaction(DbRole role);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool Started() const { return started_; }
    // Why it did not start.
    DbResult Failure() const { return DbResult::Failure(error_); }
    // A commit that fails is rolled back.
    DbResult Commit();
    void Rollback();

private:
    QSqlDatabase db_;
    QString error_;
    bool started_ = false;
    bool pending_ = false;
};

// The rows of a table in the open database of a role; -1 when they cannot be
// counted.
qint64 RowCount(DbRole role, const Table& table);

// Whether a file starts with the SQLite header.
bool IsSqliteFile(const QString& path);

// Creates a new, empty database file with the tables of `layout`; fails if
// the file exists.
DbResult CreateDatabaseFile(const QString& path, Layout layout);

// The last error of a query or database as the user reads it.
QString DatabaseError(const class QSqlError& error);

} // namespace qern
