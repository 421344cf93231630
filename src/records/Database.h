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
    // Why a database could not be opened, where the user's remedy differs.
    enum class Cause { Other, Damaged, ReadOnly };
    bool Ok = true;
    QString Error;
    Cause Why = Cause::Other;
    static DbResult Failure(const QString& error, Cause why = Cause::Other) { return {false, error, why}; }
};

// How thoroughly a database is checked for damage when it is opened: SQLite's
// quick_check (every page readable, every record well formed) or its full
// integrity_check (also every index against its table).
enum class Integrity { Quick, Full };

// Opens the connection of `role` on `path` and checks that the file is an
// undamaged SQLite database holding the tables of `layout`, and for the roles
// that write, that it and its folder can be written. A file that does not
// exist is an error for every role (nothing is ever created by opening); a
// symbolic link, device or foreign or damaged file is refused without being
// written to.
DbResult OpenDatabase(DbRole role, const QString& path, Layout layout, Integrity check = Integrity::Quick);
// The same checks of a file that is not to be opened for work (a database
// waiting to replace another), read only.
DbResult CheckDatabaseFile(const QString& path, Layout layout, Integrity check = Integrity::Quick);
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
