#pragma once

#include "Schema.h"

#include <QString>

namespace qern {

// The database files, opened by role. Only the record stores touch a
// connection (Connection.h); everyone else calls the stores.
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
bool DatabaseOpen(DbRole role);
void CloseDatabase(DbRole role);
void CloseAllDatabases();

// The rows of a table in the open database of a role; -1 when they cannot be
// counted.
qint64 RowCount(DbRole role, const Table& table);

// Whether a file starts with the SQLite header.
bool IsSqliteFile(const QString& path);

// Creates a new, empty database file with the tables of `layout`; fails if
// the file exists.
DbResult CreateDatabaseFile(const QString& path, Layout layout);

} // namespace qern
