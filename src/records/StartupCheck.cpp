#include "StartupCheck.h"

#include "Connection.h"
#include "MeasurementStore.h"
#include "OldDatabaseTransfer.h"

#include "shell/AppState.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace qern {

namespace {
using Lamp = StartupDisplay::Lamp;
}

int ProgressPercent(int done, int count) { return int(std::lround(done / double(count + 1) * 100)); }

bool MoveWithoutReplacing(const QString& from, const QString& to)
{
    if (!QFileInfo::exists(from) || QFileInfo::exists(to))
        return false;
    return QFile::rename(from, to);
}

StartupOutcome RunStartupCheck(const QString& folder, StartupDisplay& display)
{
    StartupOutcome outcome;
    AppState& state = appState();
    const auto path = [&](const char* name) { return folder + QLatin1String(name); };
    const auto error = [&](const QString& text, const QString& detail = {}) {
        outcome.Ok = false;
        state.InstrumentOnline = false;
        display.Report(detail.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + detail);
    };

    // File preparation.
    display.SetLamp(1, Lamp::Lit);
    for (int lamp = 2; lamp <= 7; ++lamp)
        display.SetLamp(lamp, Lamp::Dark);
    if (!QFileInfo::exists(path("ZeSpa_60.mdb")))
        error(NotInstalledText);
    if (QFileInfo::exists(path("qern_60.mdb"))) {
        if (QFileInfo::exists(path("qern6.mdb")))
            MoveWithoutReplacing(path("qern6.mdb"), path("qern.mdb"));
        else if (QFileInfo::exists(path("qern4.mdb")))
            MoveWithoutReplacing(path("qern4.mdb"), path("qern.mdb"));
        MoveWithoutReplacing(path("qern_60.mdb"), path("qern6.mdb"));
    } else if (QFileInfo::exists(path("qern4.mdb"))) {
        MoveWithoutReplacing(path("qern4.mdb"), path("qern.mdb"));
    }
    if (!QFileInfo::exists(path("qern6.mdb")) && QFileInfo::exists(path("ZeSpa_60.mdb"))) {
        QFile::copy(path("ZeSpa_60.mdb"), path("qern6.mdb"));
        QFile::setPermissions(path("qern6.mdb"), QFile::permissions(path("qern6.mdb")) | QFileDevice::WriteOwner);
        display.Note(QStringLiteral("qern6.mdb created from the template"));
    }
    display.SetLamp(1, Lamp::Green);
    display.SetLamp(2, Lamp::Lit);

    // Connecting.
    const bool installed = outcome.Ok;
    for (const auto& [role, layout] : {std::pair{DbRole::Main, Layout::Main},
                                       std::pair{DbRole::Reference, Layout::Reference},
                                       std::pair{DbRole::Protocol, Layout::Protocol}}) {
        const DbResult opened = OpenDatabase(role, folder + DatabaseFileName(role), layout);
        if (!opened.Ok) {
            // The reason follows the message the user knows, so the cause is not lost.
            error(StartupErrorText, opened.Error);
            break;
        }
    }
    if (outcome.Ok)
        display.Note(QStringLiteral("qern6.mdb, qernE.mdb and qernZE.mdb opened"));
    display.SetLamp(2, Lamp::Green);

    // Transfer.
    const QString oldFile = path("qern.mdb");
    if (outcome.Ok && installed && QFileInfo::exists(oldFile)) {
        display.SetLamp(3, Lamp::Lit);
        display.SetFirstLabel(QStringLiteral("DBT Prog:"));
        display.SetStatusText(QStringLiteral("Q.E.R.N. database is being transferred. Please wait.."));
        const DbResult opened = OpenDatabase(DbRole::Old, oldFile, Layout::Main);
        if (!opened.Ok) {
            display.Report(QStringLiteral("The database qern.mdb of an earlier installation cannot be taken over: "
                                          "%1. It was left as it is.")
                               .arg(opened.Error));
            return outcome;
        }
        TransferCounts counts;
        Transaction transfer(DbRole::Main);
        const DbResult copied = transfer.Started() ? TransferOldDatabase(display, counts) : transfer.Failure();
        CloseDatabase(DbRole::Old);
        if (!copied.Ok) {
            transfer.Rollback();
            display.Report(QStringLiteral("The transfer of qern.mdb failed: %1. Nothing of it was kept; qern.mdb "
                                          "is unchanged and will be taken over at the next start.")
                               .arg(copied.Error));
            return outcome;
        }

        // The old file becomes the dated backup before the rows are committed,
        // so that a committed transfer can never be taken over a second time;
        // should the commit fail, the file goes back.
        const QString backup =
            path("qern_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("_BAK.mdb");
        const QString previous = backup + QStringLiteral(".previous");
        QFile::remove(previous);
        const bool hadBackup = QFile::rename(backup, previous);
        if (!QFile::rename(oldFile, backup)) {
            transfer.Rollback();
            if (hadBackup)
                QFile::rename(previous, backup);
            display.Report(QStringLiteral("qern.mdb cannot be renamed to %1; its transfer was undone and will be "
                                          "repeated at the next start.")
                               .arg(QFileInfo(backup).fileName()));
            return outcome;
        }
        if (const DbResult committed = transfer.Commit(); !committed.Ok) {
            QFile::rename(backup, oldFile);
            if (hadBackup)
                QFile::rename(previous, backup);
            display.Report(
                QStringLiteral("The transfer of qern.mdb failed: %1. Nothing of it was kept.").arg(committed.Error));
            return outcome;
        }
        QFile::remove(previous);
        outcome.Transferred = true;
        outcome.Counts = counts;
        outcome.BackupFile = QFileInfo(backup).fileName();
        display.Note(QStringLiteral("qern.mdb kept as %1").arg(outcome.BackupFile));

        display.SetLamp(6, Lamp::Green);
        display.SetLamp(7, Lamp::Lit);
        Transaction latest(DbRole::Main);
        const DbResult updated = UpdateEveryLatestMeasurement(
            [&](int done, int count) { display.SetProgress(ProgressPercent(done, count)); });
        if (updated.Ok)
            latest.Commit();
    }
    display.SetProgress(100);
    for (int lamp = 3; lamp <= 7 && outcome.Ok; ++lamp)
        display.SetLamp(lamp, Lamp::Green);
    return outcome;
}

} // namespace qern
