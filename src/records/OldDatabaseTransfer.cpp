/*
 * Copies the four tables of the old database into the main one and records each take-over by the
 * file's hash. TransferOldDatabase walks the transferTables rules one table at a time. For each
 * table it maps every listed column to its position in the old layout and converts each value to
 * the new column's type through ColumnTypeOf and CopiedValue. It renumbers patient numbers that
 * clash with existing ones, and reports progress and lamps on the StartupDisplay. FileSha256,
 * FindTakeOver and RecordTakeOver keep the ZeTakeOver table, which lists each file taken over with
 * its counts.
 */
#include "OldDatabaseTransfer.h"

#include "Connection.h"
#include "StartupCheck.h"
#include "StoreSupport.h"

#include <QCryptographicHash>
#include <QFile>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace qern {

namespace {

using Lamp = StartupDisplay::Lamp;

// Copy rules of the transfer: the columns of each table, in order, and where
// the optional group (columns a later version added) begins.
struct TransferTable {
    const Table& table;
    QStringList Columns;
    int OptionalFrom = -1; // index into Columns; -1: none
    int OptionalTo = -1;   // one past the group
    // A pointer to the TransferCounts member that receives this table's copied row count, written
    // through counts.*(t.Count).
    int TransferCounts::*Count;
};

// range("Ze", 3) gives Ze1, Ze2, Ze3; a count of 0 gives an empty list.
QStringList range(const QString& prefix, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(prefix + QString::number(i));
    return names;
}

QList<TransferTable> transferTables()
{
    QStringList data{"CustNo", "ZeDate", "ZeVota", "Memo1", "Memo2", "AutoKey"};
    data += range(QStringLiteral("Ze"), 24);
    data += QStringList{"PrtFG", "STD"};
    QStringList pro{"ProNo", "ProName", "ProData", "ProPict", "ProScal", "PrtFG", "ProFN"};
    pro += range(QStringLiteral("ProScrp"), 4);
    pro += range(QStringLiteral("ProPrg"), 4);
    pro += range(QStringLiteral("ProParm"), 4);
    // Optional groups: ZeCust has none. For ZeData it is STD alone, the last column. For ZePro it
    // runs from index 6 (ProFN) to the end, taking in the twelve ProScrp, ProPrg and ProParm
    // columns. For ZePrDt it is indices 6 and 7, ProAGL and ProAGH.
    return {
        {ZeCustTable(),
         {"CustNo", "Name", "Sex", "DBirth", "Addr", "Tel", "Tel2", "Tel3", "EMail", "BType", "Height", "Weight",
          "Memo", "CustCat", "CustFG", "PrtFG"},
         -1,
         -1,
         &TransferCounts::Patients},
        {ZeDataTable(), data, int(data.size()) - 1, int(data.size()), &TransferCounts::Measurements},
        {ZeProTable(), pro, 6, int(pro.size()), &TransferCounts::Protocols},
        {ZePrDtTable(),
         {"ProNo", "ProSubN", "ProNote", "ProAnd", "ProCond", "ProEng", "ProAGL", "ProAGH", "ProFlg", "PrtFG"},
         6,
         8,
         &TransferCounts::Conditions},
    };
}

} // namespace

// Names match without regard to case; a column not in the table's definition is treated as Text.
ColumnType ColumnTypeOf(const Table& table, const QString& column)
{
    for (const Column& c : table.Columns)
        if (c.Name.compare(column, Qt::CaseInsensitive) == 0)
            return c.Type;
    return ColumnType::Text;
}

QVariant CopiedValue(const QVariant& value, ColumnType type)
{
    // NULL passes through unchanged whatever the type.
    if (value.isNull())
        return value;
    switch (type) {
    case ColumnType::Text:
    case ColumnType::Memo:
        return value.toString();
    case ColumnType::Number:
    case ColumnType::DateTime:
        return value.toDouble();
    case ColumnType::Integer:
        return value.toLongLong();
    case ColumnType::YesNo:
        // Any nonzero value becomes 1, so -1 is stored as 1.
        return value.toInt() != 0 ? 1 : 0;
    case ColumnType::Picture:
        return value.toByteArray();
    case ColumnType::Key:
        break;
    }
    return value;
}

DbResult TransferOldDatabase(StartupDisplay& display, TransferCounts& counts)
{
    QSqlDatabase oldDb = Database(DbRole::Old);
    QSqlDatabase newDb = Database(DbRole::Main);
    // Counts are zeroed at the start, and `fail` zeroes them again, so a failed transfer never
    // reports partial counts.
    counts = TransferCounts{};
    // Inserts land in the indexes in random order: a cache of 64 MiB keeps
    // them in memory instead of reading and writing pages back and forth.
    QSqlQuery(QStringLiteral("PRAGMA cache_size = -65536"), newDb);
    const auto fail = [&](const QString& error) {
        counts = TransferCounts{};
        return DbResult::Failure(error);
    };

    QStringList existing;
    QStringList incoming;
    if (const DbResult read = CollectPatientNumbers(DbRole::Main, existing); !read.Ok)
        return fail(read.Error);
    if (const DbResult read = CollectPatientNumbers(DbRole::Old, incoming); !read.Ok)
        return fail(read.Error);
    // The renumbering is built from both number lists before any row is copied, so the same
    // mapping applies in every table that has a CustNo column.
    const PatientRenumbering renumbering(existing, incoming);

    // The lamps start at 3, and each finished table moves one on. Only lamps 3 to 5 turn green,
    // each lighting the next, so after the fourth table lamp 6 stays lit.
    int lamp = 3;
    for (const TransferTable& t : transferTables()) {
        QSqlQuery total(oldDb);
        // The total only drives the percentage; the rows actually copied are counted in `done`.
        if (!total.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.table.Name)) || !total.next())
            return fail(DatabaseError(total.lastError()));
        const int n = total.value(0).toInt();

        QSqlQuery source(oldDb);
        source.setForwardOnly(true);
        if (!source.exec(QStringLiteral("select * from %1").arg(t.table.Name)))
            return fail(DatabaseError(source.lastError()));
        const QSqlRecord layout = source.record();
        // An older layout lacks the optional group, or its end: the group is
        // copied up to its first missing column, the rest stays empty.
        QList<int> at;
        QList<ColumnType> types; // looked up once per table, not per cell
        QList<bool> dateOnly;
        const qsizetype number = t.Columns.indexOf(QStringLiteral("CustNo")); // -1 in the protocol tables
        // groupEnd starts at the group's end and moves down to the first missing optional column.
        // If ZePrDt lacks only ProAGH, groupEnd becomes 7 and ProAGH stays NULL. If it lacks
        // ProAGL, groupEnd becomes 6 and both stay NULL even when ProAGH exists.
        int groupEnd = t.OptionalTo;
        for (int i = 0; i < t.Columns.size(); ++i) {
            at.append(layout.indexOf(t.Columns[i]));
            types.append(ColumnTypeOf(t.table, t.Columns[i]));
            dateOnly.append(t.Columns[i] == QLatin1String("DBirth"));
            const bool optional = i >= t.OptionalFrom && i < t.OptionalTo;
            // A missing column outside the optional group fails the whole transfer.
            if (at.last() < 0 && !optional)
                return fail(QStringLiteral("the old %1 has no column %2").arg(t.table.Name, t.Columns[i]));
            if (at.last() < 0 && optional && i < groupEnd)
                groupEnd = i;
        }

        QSqlQuery insert(newDb);
        // Columns are listed in rule order, so the positional binds below line up with them.
        insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(t.table.Name, t.Columns.join(QStringLiteral(", ")),
                                QStringList(t.Columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
        display.SetProgress(0);
        int done = 0;
        int shown = 0;
        while (source.next()) {
            // The display is updated only when the whole percentage changes, not on every row.
            if (const int p = ProgressPercent(done, n); p != shown) {
                display.SetProgress(p);
                shown = p;
            }
            for (int i = 0; i < t.Columns.size(); ++i) {
                // Columns from groupEnd to the group's end are not read and are bound as a null
                // QVariant.
                const bool unread = i >= groupEnd && i < t.OptionalTo;
                QVariant value;
                if (!unread)
                    value = source.value(at[i]);
                // floor keeps the whole days of the birth date: 25000.75 becomes 25000.
                if (dateOnly[i] && !value.isNull())
                    value = std::floor(value.toDouble()); // the date alone
                // `number` is -1 for the protocol tables, so this never matches there; a NULL
                // number is copied as NULL.
                if (i == number && !value.isNull())
                    value = renumbering(value.toString());
                insert.addBindValue(CopiedValue(value, types[i]));
            }
            if (!insert.exec())
                return fail(DatabaseError(insert.lastError()));
            ++done;
        }
        // An error that ended the reading loop early is told apart here from a normal end of rows.
        if (source.lastError().isValid())
            return fail(DatabaseError(source.lastError()));
        counts.*(t.Count) = done;
        display.Note(QStringLiteral("%1: %2 rows transferred").arg(t.table.Name).arg(done));
        if (lamp <= 5) {
            display.SetLamp(lamp, Lamp::Green);
            display.SetLamp(lamp + 1, Lamp::Lit);
        }
        ++lamp;
    }
    // The renumbering report names the two database files.
    counts.Renumbered = renumbering.Changes();
    counts.RenumberedReport = renumbering.Report(QStringLiteral("qern.mdb"), QStringLiteral("qern6.mdb"));
    return {};
}

namespace {

// Kept in the main database beside the four tables; made when the first
// take-over is recorded, so that databases without it stay valid.
const QString TakeOverTable = QStringLiteral("ZeTakeOver");

// Returns false both when the query fails (with `error` set) and when the table is absent (with
// `error` untouched).
bool takeOverTableExists(QSqlDatabase db, QString* error)
{
    QSqlQuery q(db);
    if (!Run(q, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {TakeOverTable})) {
        if (error)
            *error = QueryError(q);
        return false;
    }
    return q.next();
}

} // namespace

QByteArray FileSha256(const QString& path, QString* error)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the whole file; a failure while opening or reading gives an empty result and
    // the file's error string.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file) || file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return {};
    }
    // The hex form is 64 characters and is stored and compared as Latin-1 text in the Sha256
    // column.
    return hash.result().toHex();
}

std::optional<TakeOverRecord> FindTakeOver(const QByteArray& sha256, QString* error)
{
    QSqlDatabase db = Database(DbRole::Main);
    if (!takeOverTableExists(db, error))
        return std::nullopt;
    QSqlQuery q(db);
    // Ordered by MKEY with only the first row read, so a file taken over more than once reports
    // its earliest record.
    if (!Run(q,
             QStringLiteral("SELECT FileName, Size, Sha256, TakenOn, Patients, Measurements, Protocols, Conditions "
                            "FROM %1 WHERE Sha256 = ? ORDER BY MKEY")
                 .arg(TakeOverTable),
             {QString::fromLatin1(sha256)})) {
        if (error)
            *error = QueryError(q);
        return std::nullopt;
    }
    // No matching row gives none, with `error` untouched.
    if (!q.next())
        return std::nullopt;
    TakeOverRecord record;
    record.FileName = q.value(0).toString();
    record.Size = q.value(1).toLongLong();
    record.Sha256 = q.value(2).toString().toLatin1();
    record.TakenOn = q.value(3).toDouble();
    record.Counts.Patients = q.value(4).toInt();
    record.Counts.Measurements = q.value(5).toInt();
    record.Counts.Protocols = q.value(6).toInt();
    record.Counts.Conditions = q.value(7).toInt();
    return record;
}

DbResult RecordTakeOver(const TakeOverRecord& record)
{
    QSqlDatabase db = Database(DbRole::Main);
    // IF NOT EXISTS lets every record call run this; the table first appears with the first
    // take-over.
    if (const DbResult made = Run(db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (MKEY INTEGER PRIMARY KEY "
                                                     "AUTOINCREMENT, FileName TEXT, Size INTEGER, Sha256 TEXT, "
                                                     "TakenOn REAL, Patients INTEGER, Measurements INTEGER, "
                                                     "Protocols INTEGER, Conditions INTEGER, Renumbered TEXT)")
                                          .arg(TakeOverTable));
        !made.Ok)
        return made;
    QStringList renumbered;
    // Each change becomes one "From<tab>To" line, and the lines are joined with newlines;
    // FindTakeOver does not read this column back.
    for (const PatientRenumbering::Change& change : record.Counts.Renumbered)
        renumbered.append(change.From + QLatin1Char('\t') + change.To);
    return Run(db,
               QStringLiteral("INSERT INTO %1 (FileName, Size, Sha256, TakenOn, Patients, Measurements, Protocols, "
                              "Conditions, Renumbered) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                   .arg(TakeOverTable),
               {record.FileName, record.Size, QString::fromLatin1(record.Sha256), record.TakenOn,
                record.Counts.Patients, record.Counts.Measurements, record.Counts.Protocols, record.Counts.Conditions,
                renumbered.join(QLatin1Char('\n'))});
}

} // namespace qern
