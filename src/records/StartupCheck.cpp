/*
 * Brings a data folder's databases into use at start. It prepares the files with moves that never
 * replace anything, copies the template when qern6.mdb is absent, and opens the three connections,
 * restoring a damaged read-only one from its shipped copy. It then takes over a waiting qern.mdb.
 * The display's lamps follow these steps, and each finding for the user goes through Report, by
 * way of the error lambda or leftAsItIs. An Access file is first read into a staged SQLite copy;
 * the row transfer, the latest-measurement update and the hash record then run in one Main
 * transaction, and the old file becomes the dated backup only after the commit.
 */
#include "StartupCheck.h"

#include "Connection.h"
#include "JetCopy.h"
#include "JetDatabase.h"
#include "MeasurementStore.h"
#include "OldDatabaseTransfer.h"

#include "shell/AppState.h"
#include "shell/DataFiles.h"
#include "shell/DayCount.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace qern {

namespace {

using Lamp = StartupDisplay::Lamp;

// Present in the folder, as itself: a symbolic link counts, even one that
// leads nowhere, so that nothing is ever written through it.
bool present(const QString& path) { return DataFileKind(path) != FileKind::Missing; }

// qernE.mdb or qernZE.mdb that cannot be opened is put aside and replaced by
// the copy that came with the program; both are only read, so nothing of the
// user's is lost.
DbResult restoreShipped(const QString& path, const QString& shareFolder, QString* keptAs)
{
    const QString name = QFileInfo(path).fileName();
    const QString shipped = QDir(shareFolder).filePath(name);
    if (shareFolder.isEmpty() || !UnusableFileReason(shipped).isEmpty() || !QFileInfo(shipped).isFile())
        return DbResult::Failure(QStringLiteral("the copy of %1 that came with Q.E.R.N. is missing").arg(name));
    // The shipped file is copied next to the target before anything is set aside, so a failed copy
    // leaves the file at path untouched.
    const QString partial = StagePrivateCopy(shipped, path);
    if (partial.isEmpty())
        return DbResult::Failure(QStringLiteral("the copy of %1 that came with Q.E.R.N. cannot be copied").arg(name));
    // keptAs stays empty when nothing was at path; the caller's message then says the file was
    // missing.
    keptAs->clear();
    if (present(path)) {
        QString error;
        *keptAs = SetAside(path, QStringLiteral(".damaged"), &error);
        // If setting aside fails, the staged copy is dropped and the file at path stays as it was.
        if (keptAs->isEmpty()) {
            QFile::remove(partial);
            return DbResult::Failure(error);
        }
    }
    // The rename refuses to replace, so a file that appeared at path after it was set aside is not
    // overwritten; the partial copy is then removed.
    if (!RenameWithoutReplacing(partial, path)) {
        QFile::remove(partial);
        return DbResult::Failure(QStringLiteral("%1 cannot be replaced").arg(name));
    }
    return {};
}

// The SQLite copy of an Access database, gone when the take-over ends,
// whichever way.
struct StagedCopy {
    QString Path;
    // The Old connection is closed before its file is removed. Every return from the take-over
    // after this object is declared passes through here.
    ~StagedCopy()
    {
        CloseDatabase(DbRole::Old);
        RemoveStagedCopy(Path);
    }
};

} // namespace

QString MainDatabaseDamagedText(const QString& finding)
{
    return finding + QStringLiteral("\r\n\r\nqern6.mdb holds your patients and measurements. Q.E.R.N. cannot start "
                                    "with it. Put your latest backup of qern6.mdb in its place in the data folder, "
                                    "or have it repaired, then start Q.E.R.N. again.");
}

QString MainDatabaseReadOnlyText(const QString& reason)
{
    return reason + QStringLiteral("\r\n\r\nMake qern6.mdb and its folder writable for your user, then start "
                                   "Q.E.R.N. again.");
}

// The count is raised by one, so the bar stays below 100 until the caller sets it: done 3 of count
// 3 gives lround(3 / 4.0 * 100) = 75, and done 0 gives 0.
int ProgressPercent(int done, int count) { return int(std::lround(done / double(count + 1) * 100)); }

bool MoveWithoutReplacing(const QString& from, const QString& to)
{
    // A missing source fails here without a rename being tried; a dangling symbolic link counts as
    // present and is moved.
    return present(from) && RenameWithoutReplacing(from, to);
}

QString BackupFileName(const QString& folder, const QDate& date)
{
    const QString day = date.toString(QStringLiteral("yyyyMMdd"));
    QString name = QStringLiteral("qern_%1_BAK.mdb").arg(day);
    // The folder is joined by plain concatenation, as in RunStartupCheck, so it must end with a
    // separator. When qern_<day>_BAK.mdb is present, k = 2 tries qern_<day>_2_BAK.mdb, then 3 and
    // so on, until a name is free.
    for (int k = 2; present(folder + name); ++k)
        name = QStringLiteral("qern_%1_%2_BAK.mdb").arg(day).arg(k);
    return name;
}

StartupOutcome RunStartupCheck(const QString& folder, StartupDisplay& display, const StartupOptions& options)
{
    StartupOutcome outcome;
    AppState& state = appState();
    const auto path = [&](const char* name) { return folder + QLatin1String(name); };
    // Every start-up error marks the outcome failed and takes the instrument offline; a detail,
    // when given, follows the main text after a blank line.
    const auto error = [&](const QString& text, const QString& detail = {}) {
        outcome.Ok = false;
        state.InstrumentOnline = false;
        display.Report(detail.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + detail);
    };

    // File preparation.
    display.SetLamp(1, Lamp::Lit);
    // Step 1 is lit and the rest dark before any work, so a run that stops early shows how far it
    // got.
    for (int lamp = 2; lamp <= 7; ++lamp)
        display.SetLamp(lamp, Lamp::Dark);
    const QString templateFile = path("ZeSpa_60.mdb");
    // A template error is reported, but file preparation goes on; the template copy below and the
    // take-over test on installed depend on outcome.Ok.
    if (const QString reason = UnusableFileReason(templateFile); !reason.isEmpty())
        error(NotInstalledText, reason);
    else if (!QFileInfo::exists(templateFile))
        error(NotInstalledText);
    // A new empty database replaces the main one only when it is sound;
    // otherwise the user's database stays where it is.
    bool freshDatabase = present(path("qern_60.mdb"));
    if (freshDatabase) {
        // A qern_60.mdb that fails the layout and integrity check is reported and left in place,
        // and the main database is not swapped.
        if (const DbResult sound = CheckDatabaseFile(path("qern_60.mdb"), Layout::Main, options.Check); !sound.Ok) {
            freshDatabase = false;
            display.Report(
                QStringLiteral("The new empty database qern_60.mdb cannot be used: %1 qern6.mdb stays "
                               "in use and qern_60.mdb was left as it is.")
                    .arg(sound.Error.endsWith(QLatin1Char('.')) ? sound.Error : sound.Error + QLatin1Char('.')));
        }
    }
    // The current main database, or qern4.mdb when there is none, moves aside to qern.mdb to be
    // taken over; then the new empty file becomes qern6.mdb. Each move is skipped when its target
    // exists.
    if (freshDatabase) {
        if (present(path("qern6.mdb")))
            MoveWithoutReplacing(path("qern6.mdb"), path("qern.mdb"));
        else if (present(path("qern4.mdb")))
            MoveWithoutReplacing(path("qern4.mdb"), path("qern.mdb"));
        MoveWithoutReplacing(path("qern_60.mdb"), path("qern6.mdb"));
    } else if (present(path("qern4.mdb"))) {
        // Without a new database, a qern4.mdb still moves to qern.mdb to wait for the take-over.
        MoveWithoutReplacing(path("qern4.mdb"), path("qern.mdb"));
    }
    // The earlier Windows program's own qern6.mdb, copied in: it waits as
    // qern.mdb to be taken over into a new qern6.mdb.
    bool accessWaits = false;
    if (IsAccessFormat(DatabaseFormatOf(path("qern6.mdb")))) {
        // The move fails when a qern.mdb already waits; the Access file then stays as qern6.mdb,
        // and accessWaits stops the connections below.
        if (MoveWithoutReplacing(path("qern6.mdb"), path("qern.mdb")))
            display.Note(QStringLiteral("qern6.mdb is an Access database; it waits as qern.mdb to be taken over"));
        else
            accessWaits = true;
    }
    // When qern6.mdb was moved away or never existed, the template becomes the new empty main
    // database, but only when the installation check passed.
    if (!present(path("qern6.mdb")) && outcome.Ok) {
        if (CopyPrivately(templateFile, path("qern6.mdb")))
            display.Note(QStringLiteral("qern6.mdb created from the template"));
    }
    display.SetLamp(1, Lamp::Green);
    display.SetLamp(2, Lamp::Lit);

    // Connecting.
    const bool installed = outcome.Ok;
    // installed holds the template check's result from before any connection error, for the
    // take-over below. With an Access qern6.mdb still in place, no connection is attempted.
    if (accessWaits)
        error(AccessMainDatabaseText);
    for (const auto& [role, layout] : {std::pair{DbRole::Main, Layout::Main},
                                       std::pair{DbRole::Reference, Layout::Reference},
                                       std::pair{DbRole::Protocol, Layout::Protocol}}) {
        if (accessWaits)
            break;
        const QString file = folder + DatabaseFileName(role);
        DbResult opened = OpenDatabase(role, file, layout, options.Check);
        // Only the reference and protocol databases are replaced, and only when UnusableFileReason
        // finds nothing wrong with the file itself. A failed restore leaves opened failed, which
        // ends in the start-up error below.
        if (!opened.Ok && role != DbRole::Main && UnusableFileReason(file).isEmpty()) {
            QString keptAs;
            if (const DbResult restored = restoreShipped(file, options.ShareFolder, &keptAs); restored.Ok) {
                outcome.Restored.append(DatabaseFileName(role));
                const QString name = DatabaseFileName(role);
                display.Report(
                    keptAs.isEmpty()
                        ? QStringLiteral("%1 was missing and was replaced by the copy that came with Q.E.R.N.")
                              .arg(name)
                        : QStringLiteral("%1 could not be used: %2\r\n\r\nIt was kept as %3 and replaced by the "
                                         "copy that came with Q.E.R.N.; none of your own records were in it.")
                              .arg(name, opened.Error, QFileInfo(keptAs).fileName()));
                // The restored file is opened again under the same checks; if that fails too, the
                // loop stops with the start-up error.
                opened = OpenDatabase(role, file, layout, options.Check);
            }
        }
        // A main database that is damaged or read-only gets its own instructions; any other cause
        // falls through to the general start-up text.
        if (!opened.Ok && role == DbRole::Main && opened.Why != DbResult::Cause::Other) {
            // Not a driver to install: the user's own records need their attention.
            error(opened.Why == DbResult::Cause::Damaged ? MainDatabaseDamagedText(opened.Error)
                                                         : MainDatabaseReadOnlyText(opened.Error));
            break;
        }
        if (!opened.Ok) {
            // The reason follows the message the user knows, so the cause is not lost.
            error(StartupErrorText, opened.Error);
            break;
        }
    }
    if (outcome.Ok)
        display.Note(QStringLiteral("qern6.mdb, qernE.mdb and qernZE.mdb opened"));
    // Step 2 turns green even after a connection error; the final loop then leaves the later lamps
    // as they are, because Ok is false.
    display.SetLamp(2, Lamp::Green);

    // Take-over.
    const QString oldFile = path("qern.mdb");
    // The take-over runs only after a complete installation and three open connections. Each
    // refusal below returns with Ok still true, so the program goes on and qern.mdb stays for the
    // next start.
    if (outcome.Ok && installed && present(oldFile)) {
        display.SetLamp(3, Lamp::Lit);
        display.SetFirstLabel(QStringLiteral("DBT Prog:"));
        display.SetStatusText(QStringLiteral("Q.E.R.N. database is being transferred. Please wait.."));
        // A trailing period of the reason is dropped because the message adds its own sentence
        // after it.
        const auto leftAsItIs = [&](const QString& why) {
            display.Report(QStringLiteral("The database qern.mdb of an earlier installation cannot be taken over: "
                                          "%1. It was left as it is.")
                               .arg(why.endsWith(QLatin1Char('.')) ? why.chopped(1) : why));
        };
        QString hashError;
        // The hash identifies the file across starts. An unusable file is not read, and its reason
        // is reported instead.
        const QByteArray hash = UnusableFileReason(oldFile).isEmpty() ? FileSha256(oldFile, &hashError) : QByteArray();
        if (hash.isEmpty()) {
            leftAsItIs(hashError.isEmpty() ? UnusableFileReason(oldFile) : hashError);
            return outcome;
        }
        const QString backup = BackupFileName(folder, QDate::currentDate());
        QString lookupError;
        // FindTakeOver gives no record both when the hash is unknown and when the lookup fails;
        // lookupError tells the two apart below.
        if (const std::optional<TakeOverRecord> earlier = FindTakeOver(hash, &lookupError)) {
            // Taken over before, and stopped before the rename, or put back.
            const bool renamed = MoveWithoutReplacing(oldFile, folder + backup);
            // The file is only renamed, never transferred again; when the backup name cannot be
            // taken, it stays as qern.mdb and the next start comes here again.
            display.Report(
                QStringLiteral("qern.mdb was taken over on %1 already; its records were not added a second time. "
                               "%2")
                    .arg(DateTimeText(earlier->TakenOn),
                         renamed ? QStringLiteral("It is kept as %1.").arg(backup)
                                 : QStringLiteral("It cannot be renamed to %1 and was left as it is.").arg(backup)));
            if (renamed)
                outcome.BackupFile = backup;
            return outcome;
        }
        if (!lookupError.isEmpty()) {
            leftAsItIs(lookupError);
            return outcome;
        }

        // An Access file is read into a SQLite copy of its own first; the
        // transfer then works as for any older database, and the Access file
        // itself is only read.
        QString source = oldFile;
        const QString staged = path("qern.mdb.work");
        // Declared before the format test, so the staged path is cleared on every later return,
        // whether or not an Access copy was made.
        const StagedCopy cleanup{staged};
        if (const DatabaseFormat format = DatabaseFormatOf(oldFile); IsAccessFormat(format)) {
            display.Note(QStringLiteral("qern.mdb is an %1 database; reading it").arg(DatabaseFormatName(format)));
            JetCopyCounts read;
            // A leftover work copy from an earlier stopped run is removed first; if that fails,
            // the reason the path is unusable is reported. The progress values are narrowed to int
            // for ProgressPercent.
            const DbResult copied = RemoveStagedCopy(staged)
                                        ? CopyJetDatabase(
                                              oldFile, staged, Layout::Main,
                                              [&](qint64 done, qint64 total) {
                                                  display.SetProgress(ProgressPercent(int(done), int(total)));
                                              },
                                              &read)
                                        : DbResult::Failure(UnusableFileReason(staged));
            if (!copied.Ok) {
                leftAsItIs(copied.Error);
                return outcome;
            }
            display.Note(QStringLiteral("qern.mdb read: %1 rows").arg(read.Total()));
            source = staged;
        }
        // The Old connection opens the staged copy for an Access file, or qern.mdb itself
        // otherwise, with the same layout and integrity check as the main database.
        const DbResult opened = OpenDatabase(DbRole::Old, source, Layout::Main, options.Check);
        if (!opened.Ok) {
            leftAsItIs(opened.Error);
            return outcome;
        }
        TakeOverRecord record;
        record.FileName = QStringLiteral("qern.mdb");
        // The size is that of qern.mdb itself, not of a staged copy, matching the hash taken from
        // the same file.
        record.Size = QFileInfo(oldFile).size();
        record.Sha256 = hash;
        record.TakenOn = ToDayCount(QDateTime::currentDateTime());
        // One transaction on Main holds the transfer, the latest-measurement update and the
        // take-over record. If any step fails, the rollback removes all three, so the hash stays
        // unrecorded and the next start tries again.
        Transaction transfer(DbRole::Main);
        DbResult done = transfer.Started() ? TransferOldDatabase(display, record.Counts) : transfer.Failure();
        // The old rows have been read by now, so the Old connection closes before the update and
        // the commit.
        CloseDatabase(DbRole::Old);
        if (done.Ok) {
            display.SetLamp(6, Lamp::Green);
            display.SetLamp(7, Lamp::Lit);
            done = UpdateEveryLatestMeasurement(
                [&](int step, int count) { display.SetProgress(ProgressPercent(step, count)); });
        }
        if (done.Ok)
            done = RecordTakeOver(record);
        if (done.Ok)
            done = transfer.Commit();
        if (!done.Ok) {
            transfer.Rollback();
            display.Report(QStringLiteral("The transfer of qern.mdb failed: %1. Nothing of it was kept; qern.mdb "
                                          "is unchanged and will be taken over at the next start.")
                               .arg(done.Error));
            return outcome;
        }
        outcome.Transferred = true;
        outcome.Counts = record.Counts;
        // The rename comes only after the commit; if it fails, the recorded hash makes the next
        // start only rename the file.
        if (MoveWithoutReplacing(oldFile, folder + backup)) {
            outcome.BackupFile = backup;
            display.Note(QStringLiteral("qern.mdb kept as %1").arg(backup));
        } else {
            display.Report(QStringLiteral("qern.mdb was taken over but cannot be renamed to %1. It was left as it "
                                          "is; the next start renames it and does not take it over again.")
                               .arg(backup));
        }
        // Changed patient numbers from the transfer are reported last.
        if (!record.Counts.RenumberedReport.isEmpty())
            display.Report(record.Counts.RenumberedReport);
    }
    display.SetProgress(100);
    // Lamps 3 to 7 turn green only for a usable start; the progress bar is set full either way.
    for (int lamp = 3; lamp <= 7 && outcome.Ok; ++lamp)
        display.SetLamp(lamp, Lamp::Green);
    return outcome;
}

} // namespace qern
