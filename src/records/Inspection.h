#pragma once

#include "JetDatabase.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace qern {

// What a database file holds, for a look at one before anything is done with
// it: its format, and per table its columns with their types and its rows.
struct InspectedTable {
    QString Name;
    QList<QPair<QString, QString>> Columns; // name, type as the file declares it
    qint64 Rows = -1;                       // counted by reading them; -1 when they cannot be
};

struct Inspection {
    DatabaseFormat Format = DatabaseFormat::Other;
    QList<InspectedTable> Tables;
    // Damage found while reading, one line each; the tables above are then
    // what could be read.
    QStringList Problems;
};

// Looks at an Access or SQLite database without changing it. False with
// `error` set when it is neither, or cannot be opened at all.
bool InspectDatabase(const QString& path, Inspection& inspection, QString* error);

} // namespace qern
