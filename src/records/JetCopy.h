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
//
// The reading runs in a program of its own, qern-jetcopy: libmdb trusts what
// it reads, and a damaged file can make it crash or run on. In a process of
// its own that costs the take-over, never the program; the damage is
// reported like any other, and the file left as it is.
// Messages name the Access file `shownName`, its own name when empty (a
// working copy the user knows by the name of the file it was copied from).
DbResult CopyJetDatabase(const QString& accessPath, const QString& sqlitePath, Layout layout,
                         const JetCopyProgress& progress = {}, JetCopyCounts* counts = nullptr,
                         const QString& shownName = {});

// The same in this process: what qern-jetcopy runs.
DbResult CopyJetDatabaseHere(const QString& accessPath, const QString& sqlitePath, Layout layout,
                             const JetCopyProgress& progress = {}, JetCopyCounts* counts = nullptr,
                             const QString& shownName = {});

// qern-jetcopy: beside the running program, in libexec/qern beside its bin
// folder (an installation), or in the bin folder beside it (the build tree's
// benchmarks and tools). Empty when missing.
QString JetCopyProgram();

// Runs qern-jetcopy on the Access file the user knows as `shownName` with
// `arguments`, handing each line it
// prints to `line` as its tab-separated words. It ends a failure with a line
// "error REASON" and the exit status 1, or JetReaderDamaged for damage; a
// crash, a stop without a reason or a silence of JetCopySilenceLimitMs is a
// failure naming the file as damaged.
DbResult RunJetReader(const QString& shownName, const QStringList& arguments,
                      const std::function<void(const QList<QByteArray>& words)>& line);
inline constexpr int JetReaderDamaged = 3;

// How long qern-jetcopy may go without a word before it counts as stuck.
inline constexpr int JetCopySilenceLimitMs = 120'000;

// Removes a staged copy with its journals; a stop half way may have left one.
bool RemoveStagedCopy(const QString& sqlitePath);

} // namespace qern
