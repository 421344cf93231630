#pragma once

#include "Database.h"

#include <QList>
#include <QString>

#include <functional>

namespace qern {

// The rows an Access database gave, per table of the layout, in layout order.
struct JetCopyCounts {
    QList<QPair<QString, qint64>> Rows;
    qint64 Total() const;
};

// Called with the rows read so far and the rows the tables hold in all.
using JetCopyProgress = std::function<void(qint64 done, qint64 total)>;

// Reads the tables of `layout` from the Access database `accessPath` into a
// new SQLite file `sqlitePath`, which must not exist: each table with the
// columns of the layout that the Access table has, so that an older layout
// stays recognisably older, and the rows in stored order with new keys.
// Everything else works on SQLite files; this is the one door through which
// Access data comes in. One transaction: on failure no file is left behind,
// and the error names the file and the damage. The Access file is only read.
DbResult CopyJetDatabase(const QString& accessPath, const QString& sqlitePath, Layout layout,
                         const JetCopyProgress& progress = {}, JetCopyCounts* counts = nullptr);

// Removes a staged copy with its journals; a stop half way may have left one.
bool RemoveStagedCopy(const QString& sqlitePath);

} // namespace qern
