/*
 * Moves the protocol and patient groups between the main database and an exchange file through a
 * working copy in the data folder. Export copies the template ZeSpa_60.mdb into the working copy
 * and fills it from the main database in one transaction. It then copies the closed file whole to
 * the target folder. Import copies the exchange file into the working copy, turns an Access file
 * into SQLite and checks the columns of every chosen table. It then copies rows into the main
 * database in one transaction, renumbering numbers already in use. The CopiedTable descriptions
 * drive both directions through copyRows, and WorkingCopy closes the exchange connection and
 * deletes the copy on every return.
 */
#include "Exchange.h"

#include "JetCopy.h"
#include "JetDatabase.h"
#include "MeasurementStore.h"
#include "OldDatabaseTransfer.h"
#include "ProtocolStore.h"
#include "StoreSupport.h"

#include "shell/DataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qern {

namespace {

// Ends every notice CopyFailureText builds, after its error sentence.
const QString TryAgain = QStringLiteral(" Please try again after resolving the problem.");

// Appends the separator only when it is missing, so "/media/usb" and "/media/usb/" both give
// "/media/usb/"; an empty folder gives "/", which is why HasExchangeFile tests for emptiness
// first.
QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Builds prefix1 to prefixN: numbered("ProScrp", 4) gives ProScrp1, ProScrp2, ProScrp3 and
// ProScrp4; a count below 1 gives an empty list.
QStringList numbered(const QString& prefix, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(prefix + QString::number(i));
    return names;
}

// The columns each table is copied with, in order; an exchange file of an
// older version may lack the optional group (or its end), which then stays
// empty. The number column links the table to its group's other table.
struct CopiedTable {
    // The table of the fixed layout the rows come from and go into; copyRows reads each column's
    // type from it for the inserts.
    const Table& table;
    // Every column is inserted in this order, including those the source lacks, which are bound as
    // null values.
    QStringList Columns;
    // The optional group is the half-open index range [OptionalFrom, OptionalTo) of Columns; a
    // column outside it must exist in the source.
    int OptionalFrom = -1;
    int OptionalTo = -1;
    // The ORDER BY clause of the source query, so rows are inserted in a fixed order;
    // ExportPreview orders its rows the same way.
    QString Order;
    // The column passed through the Renumber function; it has the same name in both tables of a
    // group, so a child row keeps pointing at its parent after renumbering.
    QString NumberColumn;
    // The ExchangeCounts member to which copyRows adds the rows copied from this table.
    int ExchangeCounts::*Count;
};

// 19 columns: ProNo to ProFN at 0 to 5, ProScrp1-4 at 6 to 9, ProPrg1-4 at 10 to 13, ProParm1-4 at
// 14 to 17 and PrtFG at 18. The optional range [5, 18) covers ProFN to ProParm4, so only the first
// five columns and PrtFG are required. It is built once, on the first call.
const CopiedTable& proTable()
{
    static const CopiedTable t = [] {
        QStringList columns{"ProNo", "ProName", "ProData", "ProPict", "ProScal", "ProFN"};
        columns += numbered(QStringLiteral("ProScrp"), 4);
        columns += numbered(QStringLiteral("ProPrg"), 4);
        columns += numbered(QStringLiteral("ProParm"), 4);
        columns.append(QStringLiteral("PrtFG"));
        return CopiedTable{ZeProTable(),
                           columns,
                           5,
                           int(columns.size()) - 1,
                           QStringLiteral("ProNo, MKEY"),
                           QStringLiteral("ProNo"),
                           &ExchangeCounts::Protocols};
    }();
    return t;
}

// Optional range [6, 8): ProAGL and ProAGH may be missing; every other condition column is
// required.
const CopiedTable& prDtTable()
{
    static const CopiedTable t{
        ZePrDtTable(),
        {"ProNo", "ProSubN", "ProNote", "ProAnd", "ProCond", "ProEng", "ProAGL", "ProAGH", "ProFlg", "PrtFG"},
        6,
        8,
        QStringLiteral("MKEY"),
        QStringLiteral("ProNo"),
        &ExchangeCounts::Conditions};
    return t;
}

// 17 columns with the optional range [16, 17), so PreMea alone may be missing; ImportRecords then
// derives it with UpdateEveryLatestMeasurement.
const CopiedTable& custTable()
{
    static const CopiedTable t{ZeCustTable(),
                               {"CustNo", "Name", "Sex", "DBirth", "Addr", "Tel", "Tel2", "Tel3", "EMail", "BType",
                                "Height", "Weight", "Memo", "CustCat", "CustFG", "PrtFG", "PreMea"},
                               16,
                               17,
                               QStringLiteral("CustNo, MKEY"),
                               QStringLiteral("CustNo"),
                               &ExchangeCounts::Patients};
    return t;
}

// 32 columns: six fixed, Ze1 to Ze24 at 6 to 29, PrtFG at 30 and STD at 31; the optional range
// [31, 32) makes STD alone optional.
const CopiedTable& dataTable()
{
    static const CopiedTable t = [] {
        QStringList columns{"CustNo", "ZeDate", "ZeVota", "Memo1", "Memo2", "AutoKey"};
        columns += numbered(QStringLiteral("Ze"), 24);
        columns += QStringList{"PrtFG", "STD"};
        return CopiedTable{ZeDataTable(),
                           columns,
                           int(columns.size()) - 1,
                           int(columns.size()),
                           QStringLiteral("MKEY"),
                           QStringLiteral("CustNo"),
                           &ExchangeCounts::Measurements};
    }();
    return t;
}

// The tables of the chosen groups, in the order they are copied.
QList<const CopiedTable*> chosenTables(ExchangeGroups groups)
{
    QList<const CopiedTable*> tables;
    // Each group's first table holds the number its second table refers to, so parent rows go in
    // before their children; with neither group chosen the list is empty and nothing is copied.
    if (groups.Protocols)
        tables += {&proTable(), &prDtTable()};
    if (groups.Patients)
        tables += {&custTable(), &dataTable()};
    return tables;
}

// Tracks the progress value reported for one operation; it keeps only a reference to the caller's
// report function, which must outlive it.
class Progress {
public:
    explicit Progress(const ExchangeProgress& report) : report_(report) {}
    // Adds ExchangeProgressStep up to the maximum and stops reporting once it gets there: with 5
    // and 2000, the 400th row reaches 2000 and later rows report nothing.
    void Step()
    {
        if (value_ < ExchangeProgressMaximum)
            Set(std::min(value_ + ExchangeProgressStep, ExchangeProgressMaximum));
    }
    // Records and reports any value, even an unchanged one; with an empty report function it only
    // records the value.
    void Set(int value)
    {
        value_ = value;
        if (report_)
            report_(value);
    }

private:
    const ExchangeProgress& report_;
    int value_ = 0;
};

// Where the columns of a table are in the source's rows: -1 for one the
// source lacks. A missing column outside the optional group makes the file
// unusable.
DbResult locateColumns(QSqlDatabase source, const CopiedTable& t, QList<int>& at, int& groupEnd)
{
    at.clear();
    // groupEnd starts past the optional group and drops to its first missing column. For example,
    // a file lacking ProPrg1 (index 10 of proTable) gives 10, so ProPrg1 to ProParm4 stay empty
    // even where later ones exist, while ProFN and ProScrp1-4 are still read.
    groupEnd = t.OptionalTo;
    // A table the source lacks gives an empty record, so its first required column fails.
    const QSqlRecord layout = source.record(t.table.Name);
    for (int i = 0; i < t.Columns.size(); ++i) {
        at.append(layout.indexOf(t.Columns[i]));
        const bool optional = i >= t.OptionalFrom && i < t.OptionalTo;
        if (at.last() < 0 && !optional)
            return DbResult::Failure(QStringLiteral("its table %1 has no column %2").arg(t.table.Name, t.Columns[i]));
        if (at.last() < 0 && optional && i < groupEnd)
            groupEnd = i;
    }
    return {};
}

using Renumber = std::function<QString(const QString&)>;

// Copies every row of one table from `from` to `to` and stops at the first failed read or insert.
// The count is added only when the whole table has gone through, and progress steps once per
// inserted row.
DbResult copyRows(QSqlDatabase from, QSqlDatabase to, const CopiedTable& t, const Renumber& renumber,
                  Progress& progress, ExchangeCounts& counts)
{
    QList<int> at;
    int groupEnd = -1;
    if (const DbResult located = locateColumns(from, t, at, groupEnd); !located.Ok)
        return located;
    // Only the columns the source has are selected, so an older file's query does not fail on a
    // missing one.
    QStringList selected;
    for (int i = 0; i < t.Columns.size(); ++i)
        if (at[i] >= 0)
            selected.append(t.Columns[i]);
    QSqlQuery source(from);
    source.setForwardOnly(true);
    // Table and column names come from the fixed layouts, never from input.
    if (!source.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                         .arg(selected.join(QStringLiteral(", ")), t.table.Name, t.Order)))
        return DbResult::Failure(DatabaseError(source.lastError()));
    const QSqlRecord layout = source.record();
    QList<ColumnType> types;
    for (int i = 0; i < t.Columns.size(); ++i) {
        // The indexes from locateColumns refer to the source table's layout, but the query's
        // record holds only the selected columns, in select order, so each present column is
        // looked up again.
        at[i] = at[i] < 0 ? -1 : layout.indexOf(t.Columns[i]);
        types.append(ColumnTypeOf(t.table, t.Columns[i]));
    }
    // -1 when NumberColumn is not among Columns; then no value is renumbered.
    const qsizetype number = t.Columns.indexOf(t.NumberColumn);

    QSqlQuery insert(to);
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(t.table.Name, t.Columns.join(QStringLiteral(", ")),
                                 QStringList(t.Columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")))))
        return DbResult::Failure(DatabaseError(insert.lastError()));
    int done = 0;
    while (source.next()) {
        for (int i = 0; i < t.Columns.size(); ++i) {
            // Columns from groupEnd to the end of the optional group are bound as null. This
            // covers every missing optional column too, because the first missing one set
            // groupEnd.
            const bool unread = i >= groupEnd && i < t.OptionalTo;
            QVariant value;
            if (!unread)
                value = source.value(at[i]);
            // Export passes an empty Renumber, and a null number is skipped; otherwise the number
            // is passed as text and replaced by what renumber returns.
            if (i == number && renumber && !value.isNull())
                value = renumber(value.toString());
            insert.addBindValue(CopiedValue(value, types[i]));
        }
        if (!insert.exec())
            return DbResult::Failure(DatabaseError(insert.lastError()));
        ++done;
        progress.Step();
    }
    // next() also returns false when a read fails, so the query's error is what tells a failed
    // read from the end of the rows.
    if (source.lastError().isValid())
        return DbResult::Failure(DatabaseError(source.lastError()));
    counts.*(t.Count) += done;
    return {};
}

// Removes a file of the data folder without following it; a folder in its
// place stays. True when nothing is there any more.
bool removeFile(const QString& path)
{
    // DataFileKind decides first, so a folder is never touched and a missing file counts as
    // removed.
    const FileKind kind = DataFileKind(path);
    if (kind == FileKind::Missing)
        return true;
    if (kind == FileKind::Folder)
        return false;
    // unlink removes a symbolic link itself, not its target. ENOENT means the file vanished
    // between the check and the call, which also leaves nothing there.
    return ::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT;
}

// The working copy with its journals, and the Access file it may have been
// read from: a journal left by a stop half way would otherwise be played into
// the next copy.
bool removeWorkingCopy(const QString& path)
{
    // Evaluated first, so RemoveStagedCopy runs even when the Access file could not be removed;
    // the result is true only when both are gone.
    const bool access = removeFile(path + QStringLiteral(".access"));
    return RemoveStagedCopy(path) && access;
}

// Holds the exchange connection and the working copy for one operation and
// leaves neither behind, whichever way the operation ends.
class WorkingCopy {
public:
    // The working copy is ZeTran.mdb.work in the data folder, the same path for export and import.
    explicit WorkingCopy(const QString& dataFolder) : path_(withSlash(dataFolder) + ExchangeWorkingName) {}
    // The connection is closed before the file is removed, so no open handle remains on a deleted
    // copy; the exchange role is closed even if this operation never opened it.
    ~WorkingCopy()
    {
        CloseDatabase(DbRole::Exchange);
        removeWorkingCopy(path_);
    }
    // Not copyable, so the cleanup runs once per operation.
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;
    const QString& Path() const { return path_; }

private:
    QString path_;
};

// Copies `from` whole to `to`: written under a new name beside it, on the
// disk, and renamed into place, so a full disk or a pulled medium never
// leaves a half file under the real name. `replace`: an existing `to` is
// replaced (on the exchange medium), otherwise it must not exist (in the
// data folder, where nothing is written through a link).
std::optional<CopyFailure> copyWhole(const QString& from, const QString& to, bool replace)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const QByteArray partial = target + ".part";
    // O_NONBLOCK keeps the open from hanging on a FIFO, and O_NOCTTY keeps a terminal from
    // becoming the controlling one; the fstat below then refuses anything that is not a regular
    // file.
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0)
        return CopyFailure{errno, true};
    struct stat status {};
    if (::fstat(in, &status) != 0) {
        const int error = errno;
        ::close(in);
        return CopyFailure{error, true};
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(in);
        // Both are reported as source failures, and neither errno is in CopyFailureText's table,
        // so the user sees the generic error text.
        return CopyFailure{S_ISDIR(status.st_mode) ? EISDIR : EINVAL, true};
    }
    ::unlink(partial.constData());
    // O_CREAT with O_EXCL fails on any existing name, a symbolic link included, so nothing is
    // written through a link; only the owner can read and write the copy.
    const int out =
        ::open(partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return CopyFailure{error, false};
    }
    // Every later failure closes both descriptors and removes the partial file, so only a complete
    // copy is ever renamed.
    const auto fail = [&](int error, bool atSource) {
        ::close(in);
        ::close(out);
        ::unlink(partial.constData());
        return CopyFailure{error, atSource};
    };
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        // A read interrupted by a signal is retried rather than treated as an error.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errno, true);
        if (n == 0)
            break;
        // write may take only part of the buffer, so the loop resumes where it stopped; a write of
        // zero bytes is reported as a full disk.
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out, buffer.constData() + written, size_t(n - written));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return fail(w == 0 ? ENOSPC : errno, false);
            written += w;
        }
    }
    // The data reaches the disk before the rename makes it visible under the real name, so a
    // pulled medium leaves either the old file or the complete new one.
    if (::fsync(out) != 0)
        return fail(errno, false);
    ::close(in);
    // close can report a delayed write error, which counts as a failed copy.
    if (::close(out) != 0) {
        const int error = errno;
        ::unlink(partial.constData());
        return CopyFailure{error, false};
    }
    // On export, rename replaces an existing target in one step; in the data folder,
    // RenameWithoutReplacing is used so a file already under the name is not overwritten.
    const bool renamed = replace ? ::rename(partial.constData(), target.constData()) == 0
                                 : RenameWithoutReplacing(QFile::decodeName(partial), to);
    if (!renamed) {
        const int error = errno;
        ::unlink(partial.constData());
        return CopyFailure{error, false};
    }
    // Syncing the folder makes the rename itself durable; a folder that cannot be opened is not
    // treated as a failure, because the copy is already in place.
    const QByteArray folder = QFile::encodeName(QFileInfo(to).absolutePath());
    if (const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return std::nullopt;
}

// Only the outcome and message are set; Counts, Skipped and the renumbering lists stay empty.
ExchangeResult failed(ExchangeResult::Status status, const QString& message)
{
    ExchangeResult result;
    result.Outcome = status;
    result.Message = message;
    return result;
}

ExchangeResult copyFailed(const CopyFailure& failure, ExchangeDirection direction)
{
    return failed(ExchangeResult::Status::CopyFailed, CopyFailureText(failure, direction));
}

// Adds a full stop only when it is missing, so an error joined with the next sentence reads "x.
// Nothing was exported." whether or not it already ended with one.
QString sentence(const QString& text) { return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.'); }

// Every number a group of the database of `role` carries, in both its tables.
DbResult collectNumbers(DbRole role, bool protocols, QStringList& numbers)
{
    return protocols ? CollectProtocolNumbers(role, numbers) : CollectPatientNumbers(role, numbers);
}

// Each change becomes a line "From is now To". Lines end in CRLF, the patients' part comes first
// and the parts are separated by a blank line; when both lists are empty the report is empty.
QString renumberedReport(const QList<PatientRenumbering::Change>& patients,
                         const QList<PatientRenumbering::Change>& protocols)
{
    const auto lines = [](const QList<PatientRenumbering::Change>& changes) {
        QStringList text;
        for (const PatientRenumbering::Change& change : changes)
            text.append(QStringLiteral("%1 is now %2").arg(change.From, change.To));
        return text.join(QStringLiteral("\r\n"));
    };
    QStringList parts;
    if (!patients.isEmpty())
        parts.append(QStringLiteral("Imported patients whose numbers were already in use (capital and small letters "
                                    "count as the same) got new numbers, so that no two share their records:\r\n") +
                     lines(patients));
    if (!protocols.isEmpty())
        parts.append(QStringLiteral("Imported therapy protocols whose numbers were already in use got new numbers, "
                                    "so that no two share their conditions:\r\n") +
                     lines(protocols));
    return parts.join(QStringLiteral("\r\n\r\n"));
}

} // namespace

QString ExportQuestion()
{
    return QStringLiteral("Please confirm target drive space sufficiency, and select \"Yes\" to start Export.");
}

QString ImportQuestion(ImportMode mode)
{
    return mode == ImportMode::Add ? QStringLiteral("Imported data will be added to the existing database. Proceed?")
                                   : QStringLiteral("Existing database will be replaced by the imported data and "
                                                    "cannot be recovered! Please confirm!");
}

QString CopyFailureText(const CopyFailure& failure, ExchangeDirection direction)
{
    const bool out = direction == ExchangeDirection::Export;
    QString text;
    // ENOENT names a missing source only when reading failed. A writing-side ENOENT, or any errno
    // not listed, falls through to the generic text, such as "Data import error!! ErrorCode[n]",
    // followed by the try-again sentence.
    switch (failure.Error) {
    case ENOENT:
        if (failure.AtSource)
            text = QStringLiteral("The source file does not exist!!");
        break;
    case EACCES:
    case EPERM:
        text = QStringLiteral("The drive or file is Read-Only!!");
        break;
    case EROFS:
        text = QStringLiteral("Drive is write-protected!!");
        break;
    case ENODEV:
    case ENXIO:
    case ENOMEDIUM:
        text = QStringLiteral("Drive is not ready!!");
        break;
    case EIO:
    case EMEDIUMTYPE:
        text = out ? QStringLiteral("Cannot read device or drive format error!!")
                   : QStringLiteral("Can't read device or drive format error!!");
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        text = QStringLiteral("Insufficient disk space!!");
        break;
    default:
        break;
    }
    if (text.isEmpty())
        text = QStringLiteral("%1 error!! ErrorCode[%2]\uFF0C")
                   .arg(out ? QStringLiteral("Data export") : QStringLiteral("Data import"))
                   .arg(failure.Error);
    return text + TryAgain;
}

bool HasExchangeFile(const QString& folder)
{
    // An empty folder is refused outright, because withSlash would turn it into the root folder.
    return !folder.isEmpty() && QFileInfo(withSlash(folder) + ExchangeFileName).isFile();
}

DbResult ExportPreview(bool protocols, QList<QStringList>& rows)
{
    // Cleared first, so a failed query leaves no rows.
    rows.clear();
    QSqlQuery q(Database(DbRole::Main));
    q.setForwardOnly(true);
    // These orders match proTable and custTable, so the preview lists rows as copyRows would
    // export them.
    if (!Run(q, protocols ? QStringLiteral("SELECT ProNo, ProName FROM ZePro ORDER BY ProNo, MKEY")
                          : QStringLiteral("SELECT CustNo, Name, Addr FROM ZeCust ORDER BY CustNo, MKEY")))
        return DbResult::Failure(QueryError(q));
    const int columns = protocols ? 2 : 3;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < columns; ++i)
            row.append(q.value(i).toString());
        rows.append(row);
    }
    return {};
}

ExchangeResult ExportRecords(const QString& dataFolder, const QString& targetFolder, ExchangeGroups groups,
                             const ExchangeProgress& report)
{
    using Status = ExchangeResult::Status;
    Progress progress(report);
    const QString templateFile = withSlash(dataFolder) + QStringLiteral("ZeSpa_60.mdb");
    // UnusableFileReason is asked before the existence check, so a link or folder in the
    // template's place is refused with its own reason.
    if (const QString reason = UnusableFileReason(templateFile); !reason.isEmpty())
        return failed(Status::Refused, reason);
    if (!QFileInfo(templateFile).isFile())
        return failed(Status::Refused, QStringLiteral("The empty template ZeSpa_60.mdb is missing from the data "
                                                      "folder; no exchange file can be made. Please reinstall."));

    WorkingCopy work(dataFolder);
    // Leftovers of an interrupted operation are cleared first, because copyWhole without replacing
    // fails on an existing working copy.
    if (!removeWorkingCopy(work.Path()))
        return failed(Status::Refused, UnusableFileReason(work.Path()));
    if (const auto failure = copyWhole(templateFile, work.Path(), false))
        return copyFailed(*failure, ExchangeDirection::Export);
    // The fresh copy is opened with the main database's layout, so the template must already hold
    // every copied table.
    if (const DbResult opened = OpenDatabase(DbRole::Exchange, work.Path(), Layout::Main); !opened.Ok)
        return failed(Status::Refused, sentence(opened.Error) + QStringLiteral(" Nothing was exported."));

    ExchangeResult result;
    {
        // The block ends the transaction before the exchange connection is closed and its file
        // copied out.
        Transaction writing(DbRole::Exchange);
        // A transaction that did not start carries its failure through the loop, which then copies
        // nothing.
        DbResult done = writing.Started() ? DbResult{} : writing.Failure();
        for (const CopiedTable* t : chosenTables(groups)) {
            if (!done.Ok)
                break;
            // Rows go from the main database into the working copy with an empty Renumber, so
            // numbers are exported unchanged.
            done = copyRows(Database(DbRole::Main), Database(DbRole::Exchange), *t, {}, progress, result.Counts);
        }
        if (done.Ok)
            done = writing.Commit();
        if (!done.Ok)
            return failed(Status::DatabaseFailed, sentence(done.Error) + QStringLiteral(" Nothing was exported."));
    }
    // Closed before the whole-file copy, so no connection holds the file while it is read.
    CloseDatabase(DbRole::Exchange);
    // An exchange file already in the target folder is overwritten, but only by renaming the
    // finished copy over it.
    if (const auto failure = copyWhole(work.Path(), withSlash(targetFolder) + ExchangeFileName, true))
        return copyFailed(*failure, ExchangeDirection::Export);
    progress.Set(ExchangeProgressMaximum);
    result.Message = QStringLiteral("Data export successful!!");
    return result;
}

ExchangeResult ImportRecords(const QString& dataFolder, const QString& sourceFolder, ExchangeGroups groups,
                             ImportMode mode, const ExchangeProgress& report)
{
    using Status = ExchangeResult::Status;
    Progress progress(report);
    WorkingCopy work(dataFolder);
    if (!removeWorkingCopy(work.Path()))
        return failed(Status::Refused, UnusableFileReason(work.Path()));
    // The exchange file is copied into the data folder first; everything afterwards reads that
    // copy, and it must not already exist there.
    if (const auto failure = copyWhole(withSlash(sourceFolder) + ExchangeFileName, work.Path(), false))
        return copyFailed(*failure, ExchangeDirection::Import);
    const auto refused = [&](const QString& why) {
        return failed(Status::Refused,
                      QStringLiteral("%1 in %2 cannot be imported: %3 It is not an exchange file Q.E.R.N. can read; "
                                     "nothing was changed.")
                          .arg(ExchangeFileName, QDir::toNativeSeparators(sourceFolder), sentence(why)));
    };
    // An exchange file the earlier Windows program wrote is in the Access
    // format: its copy is read into the working copy's place.
    if (IsAccessFormat(DatabaseFormatOf(work.Path()))) {
        const QString access = work.Path() + QStringLiteral(".access");
        // The Access copy moves aside so that CopyJetDatabase can write the SQLite copy under the
        // working name.
        if (!RenameWithoutReplacing(work.Path(), access))
            return failed(Status::Refused, QStringLiteral("The working copy %1 cannot be renamed; nothing was changed.")
                                               .arg(QDir::toNativeSeparators(work.Path())));
        const DbResult read = CopyJetDatabase(access, work.Path(), Layout::Main, {}, nullptr, ExchangeFileName);
        // The Access copy is removed whether or not the conversion succeeded; the working copy
        // itself is left for WorkingCopy to remove.
        removeFile(access);
        if (!read.Ok)
            return refused(read.Error);
    }
    if (const DbResult opened = OpenDatabase(DbRole::Exchange, work.Path(), Layout::Main); !opened.Ok)
        return refused(opened.Error);
    QSqlDatabase source = Database(DbRole::Exchange);
    // Every table of the chosen groups must be readable before anything changes.
    for (const CopiedTable* t : chosenTables(groups)) {
        // These results are discarded; copyRows locates the columns again when it copies.
        QList<int> at;
        int groupEnd = -1;
        if (const DbResult located = locateColumns(source, *t, at, groupEnd); !located.Ok)
            return refused(located.Error);
    }

    ExchangeResult result;
    // A group's first table decides whether it is empty; Empty is the notice added to Skipped.
    struct Group {
        bool Protocols;
        const CopiedTable* First;
        const CopiedTable* Second;
        QString Empty;
    };
    QList<Group> chosen;
    if (groups.Protocols)
        chosen.append({true, &proTable(), &prDtTable(),
                       QStringLiteral("Customized Therapy source database is empty. Import function skipped.")});
    if (groups.Patients)
        chosen.append({false, &custTable(), &dataTable(),
                       QStringLiteral("Source Patient database is empty. Import function skipped.")});
    QList<Group> copied;
    for (const Group& g : chosen) {
        // Only the first table is counted, so a group with measurements or conditions but no
        // patients or protocols is skipped whole.
        const qint64 rows = RowCount(DbRole::Exchange, g.First->table);
        if (rows < 0)
            return refused(QStringLiteral("the rows of %1 cannot be counted").arg(g.First->table.Name));
        if (rows == 0)
            result.Skipped.append(g.Empty);
        else
            copied.append(g);
    }
    // Every chosen group is empty: the result is Done with an empty Message and the notices in
    // Skipped, and the main database is untouched.
    if (copied.isEmpty())
        return result;

    const auto databaseFailed = [&](const QString& error) {
        ExchangeResult failure =
            failed(Status::DatabaseFailed,
                   sentence(error) + QStringLiteral(" Nothing was imported; the database is as it was."));
        // A failure still reports the groups that were skipped before it.
        failure.Skipped = result.Skipped;
        return failure;
    };
    // One transaction covers every group; each early return below leaves before Commit.
    Transaction writing(DbRole::Main);
    if (!writing.Started())
        return databaseFailed(writing.Failure().Error);
    QSqlDatabase main = Database(DbRole::Main);
    for (const Group& g : copied) {
        // Replace clears only the groups that have rows to import, so a skipped group keeps its
        // records; the clearing happens inside the transaction.
        if (mode == ImportMode::Replace)
            for (const CopiedTable* t : {g.First, g.Second})
                if (const DbResult cleared = Run(main, QStringLiteral("DELETE FROM %1").arg(t->table.Name));
                    !cleared.Ok)
                    return databaseFailed(cleared.Error);
        QStringList existing;
        QStringList incoming;
        // Existing numbers are read after the clearing, so in Replace mode the deleted records
        // hold none.
        if (const DbResult read = collectNumbers(DbRole::Main, g.Protocols, existing); !read.Ok)
            return databaseFailed(read.Error);
        if (const DbResult read = collectNumbers(DbRole::Exchange, g.Protocols, incoming); !read.Ok)
            return databaseFailed(read.Error);
        const PatientRenumbering renumbering(existing, incoming, g.Protocols ? ProtocolNumberLength : 15);
        // One renumbering serves both tables of the group, so a measurement or condition gets the
        // same new number as its patient or protocol.
        const Renumber renumber = [&renumbering](const QString& number) { return renumbering(number); };
        for (const CopiedTable* t : {g.First, g.Second})
            if (const DbResult done = copyRows(source, main, *t, renumber, progress, result.Counts); !done.Ok)
                return databaseFailed(done.Error);
        (g.Protocols ? result.RenumberedProtocols : result.RenumberedPatients) = renumbering.Changes();
        // A file without the latest-measurement date: it follows from the
        // measurements, so the patient list shows it all the same.
        if (!g.Protocols && source.record(custTable().table.Name).indexOf(QStringLiteral("PreMea")) < 0)
            if (const DbResult dated = UpdateEveryLatestMeasurement(); !dated.Ok)
                return databaseFailed(dated.Error);
    }
    if (const DbResult committed = writing.Commit(); !committed.Ok)
        return databaseFailed(committed.Error);
    // The report is built only after the commit, from the changes that were actually written.
    result.RenumberedReport = renumberedReport(result.RenumberedPatients, result.RenumberedProtocols);
    progress.Set(ExchangeProgressMaximum);
    result.Message = mode == ImportMode::Add ? QStringLiteral("Imported data successfully added!")
                                             : QStringLiteral("Database successfully replaced with imported data!");
    return result;
}

} // namespace qern
