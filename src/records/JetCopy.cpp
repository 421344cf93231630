/*
 * Brings the tables of a layout out of an Access file into a new SQLite file, in one of two ways.
 * CopyJetDatabaseHere works in this process: it opens the Access file, maps each layout table to
 * its Access table, then creates and fills the SQLite tables inside one transaction through
 * copyInto. CopyJetDatabase instead starts the separate reader through RunJetReader, which finds
 * it with JetCopyProgram and turns its tab-separated output lines into progress, row counts and a
 * failure cause. Both paths call RemoveStagedCopy on failure, so the caller never gets a partial
 * file, and both fill the counts only on success.
 */
#include "JetCopy.h"

#include "JetDatabase.h"
#include "OldDatabaseTransfer.h"
#include "StoreSupport.h"

#include "shell/DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <unistd.h>

namespace qern {

// Sums the per-table counts; e.g. {("A", 3), ("B", 5)} gives 8, and an empty list gives 0.
qint64 JetCopyCounts::Total() const
{
    qint64 total = 0;
    for (const auto& [table, rows] : Rows)
        total += rows;
    return total;
}

// Tries the file and its three side files, e.g. for "x.db" also "x.db-journal", "x.db-wal" and
// "x.db-shm"; names that are missing are skipped.
bool RemoveStagedCopy(const QString& sqlitePath)
{
    // gone starts true and is only ever cleared, so one failure makes the whole result false while
    // the remaining names are still tried; an unlink failing with ENOENT, a name that vanished
    // since the check, still counts as removed.
    bool gone = true;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        const QString path = sqlitePath + QLatin1String(suffix);
        const FileKind kind = DataFileKind(path);
        if (kind == FileKind::Missing)
            continue;
        // Never a folder; a link is removed as itself, not followed.
        gone =
            kind != FileKind::Folder && (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) && gone;
    }
    return gone;
}

namespace {

// How one layout table is filled from its Access table. Columns, From and Types run in parallel,
// one entry per layout column the Access table has, so index i gives the SQLite column, its
// position in the decoded Access row and the type CopiedValue converts to. Source points into the
// open JetDatabase, which must outlive the mapping.
struct Mapping {
    const Table* Layout;
    const JetTable* Source;
    QStringList Columns; // the layout's names
    QList<int> From;     // where each is in the Access row
    QList<ColumnType> Types;
};

// Creates every table first, then copies them in mapping order; the caller holds the transaction,
// so any failure returned here is rolled back whole. The progress total comes from the row counts
// the Access catalog declares, and done runs across all tables.
DbResult copyInto(QSqlDatabase db, JetDatabase& jet, const QList<Mapping>& mappings, const JetCopyProgress& progress,
                  JetCopyCounts& counts)
{
    QSqlQuery q(db);
    // A file of this run only: if the machine stops, it is made again.
    q.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    for (const Mapping& m : mappings) {
        // Each SQLite table gets its own MKEY as autoincrement primary key, so copied rows get
        // fresh keys in the order they are inserted, whatever keys the Access rows had.
        QStringList declared{QStringLiteral("MKEY INTEGER PRIMARY KEY AUTOINCREMENT")};
        for (int i = 0; i < m.Columns.size(); ++i)
            declared.append(m.Columns[i] + QLatin1Char(' ') + SqlColumnType(m.Types[i]));
        if (const DbResult made = Run(
                db, QStringLiteral("CREATE TABLE %1 (%2)").arg(m.Layout->Name, declared.join(QStringLiteral(", "))));
            !made.Ok)
            return made;
    }
    qint64 total = 0;
    for (const Mapping& m : mappings)
        total += m.Source->Rows;
    qint64 done = 0;
    // Progress is reported every 64th row and once at each end; with 200 rows in all the calls are
    // (0,200), (64,200), (128,200), (192,200) and (200,200).
    if (progress)
        progress(0, total);
    for (const Mapping& m : mappings) {
        // One prepared statement per table, reused for each row with its values bound in the order
        // of Columns.
        QSqlQuery insert(db);
        // Table and column names come from the fixed layouts, never from the file.
        if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(m.Layout->Name, m.Columns.join(QStringLiteral(", ")),
                                     QStringList(m.Columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")))))
            return DbResult::Failure(DatabaseError(insert.lastError()));
        qint64 rows = 0;
        QString insertError;
        QString readError;
        const bool read = jet.ReadRows(
            m.Source->Name,
            [&](const QVariantList& values) {
                for (int i = 0; i < m.Columns.size(); ++i)
                    insert.addBindValue(CopiedValue(values[m.From[i]], m.Types[i]));
                if (!insert.exec()) {
                    insertError = DatabaseError(insert.lastError());
                    // Returning false stops ReadRows, which then reports success; insertError is
                    // what tells this stop apart from a finished table.
                    return false;
                }
                ++rows;
                // Often enough for a bar, seldom enough to cost nothing.
                if (progress && (++done % 64) == 0)
                    progress(done, total);
                return true;
            },
            &readError);
        // A read failure is the file's damage; an insert failure comes from SQLite and keeps the
        // default cause.
        if (!read)
            return DbResult::Failure(readError, DbResult::Cause::Damaged);
        if (!insertError.isEmpty())
            return DbResult::Failure(insertError);
        // The count is the rows actually inserted, not the catalog's declared Rows, and is
        // recorded only for a table copied to its end.
        counts.Rows.append({m.Layout->Name, rows});
    }
    if (progress)
        progress(total, total);
    return {};
}

} // namespace

// The Access side is opened and every layout table found before the SQLite file is touched, so
// failures there leave nothing to remove.
DbResult CopyJetDatabaseHere(const QString& accessPath, const QString& sqlitePath, Layout layout,
                             const JetCopyProgress& progress, JetCopyCounts* counts, const QString& shownName)
{
    QString error;
    const std::unique_ptr<JetDatabase> jet = JetDatabase::Open(accessPath, &error, shownName);
    if (!jet)
        return DbResult::Failure(error, DbResult::Cause::Damaged);
    const QString name = shownName.isEmpty() ? QFileInfo(accessPath).fileName() : shownName;
    QList<Mapping> mappings;
    for (const Table* table : LayoutTables(layout)) {
        const JetTable* source = jet->Table(table->Name);
        if (!source)
            return DbResult::Failure(QStringLiteral("%1 has no table %2").arg(name, table->Name));
        Mapping m{table, source, {}, {}, {}};
        for (const Column& column : table->Columns) {
            if (column.Type == ColumnType::Key)
                continue;
            for (int i = 0; i < source->Columns.size(); ++i)
                if (source->Columns[i].Name.compare(column.Name, Qt::CaseInsensitive) == 0) {
                    m.Columns.append(column.Name);
                    m.From.append(i);
                    m.Types.append(column.Type);
                    break;
                }
        }
        mappings.append(m);
    }

    // An existing file is refused before anything is opened, so the cleanup below only removes a
    // file this call made.
    if (DataFileKind(sqlitePath) != FileKind::Missing)
        return DbResult::Failure(QStringLiteral("%1 exists already").arg(QFileInfo(sqlitePath).fileName()));
    // The connection name carries the path so that copies to different files do not share a Qt
    // connection.
    const QString connection = QStringLiteral("jet-copy-") + sqlitePath;
    JetCopyCounts copied;
    DbResult result;
    {
        // db lives only in this block, so no handle is left using the connection when
        // removeDatabase runs below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(sqlitePath);
        if (!db.open()) {
            result = DbResult::Failure(DatabaseError(db.lastError()));
        } else {
            MakePrivate(sqlitePath);
            // All tables and rows go in one transaction: a failed copy is rolled back, and a
            // failed commit is reported like any other failure.
            if (!db.transaction())
                result = DbResult::Failure(DatabaseError(db.lastError()));
            else if (result = copyInto(db, *jet, mappings, progress, copied); !result.Ok)
                db.rollback();
            else if (!db.commit())
                result = DbResult::Failure(DatabaseError(db.lastError()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // On any failure here the new file and its journals are removed.
    if (!result.Ok) {
        RemoveStagedCopy(sqlitePath);
        return result;
    }
    if (counts)
        *counts = copied;
    return {};
}

// Tries the three places in the order listed and returns the first that is an executable file,
// resolved by canonicalFilePath through links and "..".
QString JetCopyProgram()
{
    const QDir here(QCoreApplication::applicationDirPath());
    // Beside it; installed; in the build tree's bin from its bench and tools.
    for (const QString& candidate :
         {here.filePath(QStringLiteral("qern-jetcopy")), here.filePath(QStringLiteral("../libexec/qern/qern-jetcopy")),
          here.filePath(QStringLiteral("../bin/qern-jetcopy"))}) {
        const QFileInfo program(candidate);
        if (program.isFile() && program.isExecutable())
            return program.canonicalFilePath();
    }
    return {};
}

namespace {

// The word passed after --layout; an enum value not listed gives an empty string.
QString layoutName(Layout layout)
{
    switch (layout) {
    case Layout::Main:
        return QStringLiteral("main");
    case Layout::Reference:
        return QStringLiteral("reference");
    case Layout::Protocol:
        return QStringLiteral("protocol");
    }
    return {};
}

} // namespace

// Only standard output is read, one line at a time; each line loses its last character, the
// newline, and is split at tabs.
DbResult RunJetReader(const QString& name, const QStringList& arguments,
                      const std::function<void(const QList<QByteArray>& words)>& line)
{
    const QString program = JetCopyProgram();
    if (program.isEmpty())
        return DbResult::Failure(QStringLiteral("%1 cannot be read: the Access reader qern-jetcopy of Q.E.R.N. is "
                                                "missing; install Q.E.R.N. again")
                                     .arg(name));
    QProcess reader;
    reader.setProgram(program);
    reader.setArguments(arguments);
    // libmdb's own warnings go where this program's go.
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted())
        return DbResult::Failure(
            QStringLiteral("%1 cannot be read: the Access reader does not start (%2)").arg(name, reader.errorString()));
    // silence measures time since the last output, not since the start, so a long copy that keeps
    // printing progress is never killed; only JetCopySilenceLimitMs without any output counts as
    // stuck.
    QElapsedTimer silence;
    silence.start();
    bool stuck = false;
    QString said; // the reader's own reason, when it has one
    const auto readLines = [&] {
        while (reader.canReadLine()) {
            const QList<QByteArray> words = reader.readLine().chopped(1).split('\t');
            // A two-word "error" line is kept as the reason and not handed to line; a later one
            // replaces an earlier one.
            if (words.size() == 2 && words[0] == "error")
                said = QString::fromUtf8(words[1]);
            else
                line(words);
        }
    };
    while (reader.state() != QProcess::NotRunning) {
        // Waits at most 200 ms per round so the silence limit is checked even while nothing
        // arrives.
        if (reader.waitForReadyRead(200))
            silence.restart();
        readLines();
        if (silence.elapsed() > JetCopySilenceLimitMs) {
            stuck = true;
            reader.kill();
            break;
        }
    }
    // Lines still buffered from the ended or killed process are read afterwards so none are lost.
    reader.waitForFinished();
    readLines();
    if (stuck)
        return DbResult::Failure(QStringLiteral("%1 is damaged: reading it did not come to an end").arg(name),
                                 DbResult::Cause::Damaged);
    // A normal exit with code 0 succeeds. Otherwise, with no reason printed, the file is called
    // damaged; with a reason, exit code JetReaderDamaged marks damage and any other code a plain
    // failure, e.g. exit 1 after an error line gives Cause::Other.
    if (reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0)
        return {};
    // Ended without a reason of its own: a crash, or a checker that stopped it.
    if (said.isEmpty())
        return DbResult::Failure(QStringLiteral("%1 is damaged: the Access reader stopped on it").arg(name),
                                 DbResult::Cause::Damaged);
    return DbResult::Failure(said, reader.exitCode() == JetReaderDamaged ? DbResult::Cause::Damaged
                                                                          : DbResult::Cause::Other);
}

DbResult CopyJetDatabase(const QString& accessPath, const QString& sqlitePath, Layout layout,
                         const JetCopyProgress& progress, JetCopyCounts* counts, const QString& shownName)
{
    const QString name = shownName.isEmpty() ? QFileInfo(accessPath).fileName() : shownName;
    // Its lines: "progress DONE TOTAL" as it goes, "rows TABLE N" at the end.
    JetCopyCounts copied;
    // The reader writes the SQLite file itself; the arguments give the layout, the name for
    // messages, then source and target paths. A line "rows\tT\t42" appends ("T", 42) to the
    // counts; lines of any other shape are ignored.
    const DbResult read =
        RunJetReader(name, {QStringLiteral("--layout"), layoutName(layout), QStringLiteral("--name"), name, accessPath, sqlitePath},
                     [&](const QList<QByteArray>& words) {
                         if (words.size() == 3 && words[0] == "progress" && progress)
                             progress(words[1].toLongLong(), words[2].toLongLong());
                         else if (words.size() == 3 && words[0] == "rows")
                             copied.Rows.append({QString::fromUtf8(words[1]), words[2].toLongLong()});
                     });
    if (!read.Ok) {
        // What the reader left is no copy to go on with.
        RemoveStagedCopy(sqlitePath);
        return read;
    }
    if (counts)
        *counts = copied;
    return {};
}

} // namespace qern
