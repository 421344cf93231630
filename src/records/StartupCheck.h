#pragma once

#include "Database.h"
#include "OldDatabaseTransfer.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace qern {

// Where the start-up check shows its work: the status window's seven step
// lamps, progress bar, status bar and first label, and its message boxes; or
// a terminal.
class StartupDisplay {
public:
    enum class Lamp { Dark, Lit, Green }; // dark and lit lamps are yellow
    virtual ~StartupDisplay() = default;
    virtual void SetLamp(int lamp, Lamp state) = 0; // 1..7
    virtual void SetProgress(int percent) = 0;
    virtual void SetStatusText(const QString& text) = 0;
    virtual void SetFirstLabel(const QString& text) = 0;
    // A step done, for a display that reports them one by one.
    virtual void Note(const QString&) {}
    // What the user must read: a start-up error (the program then ends), or
    // an old database that was not taken over (the program goes on).
    virtual void Report(const QString& text) = 0;
};

inline const QString NotInstalledText = QStringLiteral("QERN is not installed completely! Please reinstall.");
inline const QString StartupErrorText = QStringLiteral(
    "Q.E.R.N. start-up error! If you are using QERN under Windows 98 or NT 4.0, please exit and install Microsoft "
    "ADO Driver.");

// An Access qern6.mdb that cannot wait as qern.mdb, because one waits already.
inline const QString AccessMainDatabaseText = QStringLiteral(
    "qern6.mdb is an Access database of the earlier Windows program, and qern.mdb of an earlier installation is "
    "waiting to be taken over as well. Move qern.mdb out of the data folder and start Q.E.R.N. to take qern6.mdb "
    "over; then put the other file back as qern.mdb and start again to take it over too.");

// What the user reads when the main database is damaged or cannot be
// written: the finding, then what to do.
QString MainDatabaseDamagedText(const QString& finding);
QString MainDatabaseReadOnlyText(const QString& reason);

struct StartupOptions {
    // Where the shipped qernE.mdb and qernZE.mdb are, to put a damaged one
    // right; empty: a damaged one is a start-up error.
    QString ShareFolder;
    Integrity Check = Integrity::Quick;
};

struct StartupOutcome {
    bool Ok = true;           // the database is usable; false: the program must end
    bool Transferred = false; // an old database was taken over
    TransferCounts Counts;
    QString BackupFile;       // the old file's new name after a transfer
    QStringList Restored;     // the read-only databases replaced by their shipped copies
};

// The database start-up check of a data folder: file preparation (moves that
// never replace, a new empty database only when it is sound), the template
// copy, the three connections with their damage checks, and the take-over of
// a waiting old database. The take-over copies the rows, sets every latest
// measurement date and records the old file's hash in one transaction; only
// then does the old file become the dated backup, so that a stop at any
// moment leaves it either taken over once or not at all, and a file whose
// hash is recorded is only renamed. Errors, refusals and changed patient
// numbers go to the display's Report, in the order they happen; a start-up
// error clears InstrumentOnline. The connections stay open for the run.
StartupOutcome RunStartupCheck(const QString& folder, StartupDisplay& display, const StartupOptions& options = {});

// What the progress bar shows after `done` of `count` steps.
int ProgressPercent(int done, int count);

// Moves a file unless the target exists (then nothing happens). A symbolic
// link counts as existing, whether or not it leads anywhere.
bool MoveWithoutReplacing(const QString& from, const QString& to);

// The name the old database is kept under after a take-over on `date`:
// qern_yyyymmdd_BAK.mdb, or when that is taken, qern_yyyymmdd_2_BAK.mdb and
// so on; a backup is never replaced.
QString BackupFileName(const QString& folder, const QDate& date);

} // namespace qern
