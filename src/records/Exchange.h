#pragma once

#include "Database.h"
#include "PatientNumbers.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace qern {

// Moving records between installations through an exchange file, ZeTran.mdb,
// in a folder the user chooses (a removable drive, typically). Both operations
// work on the open main database (DbRole::Main) and on a working copy of the
// exchange file in the data folder, which never outlives the operation.

inline const QString ExchangeFileName = QStringLiteral("ZeTran.mdb");
// The working copy, beside the main database. Its own name: a ZeTran.mdb the
// user keeps in the data folder is an exchange file like any other.
inline const QString ExchangeWorkingName = QStringLiteral("ZeTran.mdb.work");

// The record groups, each chosen on its own.
struct ExchangeGroups {
    bool Protocols = false; // "Customized Therapy Data ": ZePro and ZePrDt
    bool Patients = false;  // "Patient Data": ZeCust and ZeData
    bool Any() const { return Protocols || Patients; }
};

enum class ImportMode { Add, Replace };
enum class ExchangeDirection { Export, Import };

// The progress of an operation runs from 0 to this, by ExchangeProgressStep
// for every row copied, and is at the maximum when it succeeded.
inline constexpr int ExchangeProgressMaximum = 2000;
inline constexpr int ExchangeProgressStep = 5;
using ExchangeProgress = std::function<void(int value)>;

struct ExchangeCounts {
    int Patients = 0;
    int Measurements = 0;
    int Protocols = 0;
    int Conditions = 0;
};

struct ExchangeResult {
    enum class Status {
        Done,
        CopyFailed,     // the file could not be copied; Message from the copy table
        Refused,        // the template or the exchange file cannot be used
        DatabaseFailed, // a database error while rows were copied
    };
    Status Outcome = Status::Done;
    // For the user: the success notice, or why it failed and that nothing
    // changed. Empty when an import found every chosen group empty.
    QString Message;
    // The notices of source groups that were empty, in order.
    QStringList Skipped;
    ExchangeCounts Counts;
    // Incoming numbers already in use, and what they became; for the user.
    QList<PatientRenumbering::Change> RenumberedPatients;
    QList<PatientRenumbering::Change> RenumberedProtocols;
    QString RenumberedReport; // empty when nothing was renumbered

    bool Ok() const { return Outcome == Status::Done; }
};

// The question asked before each operation.
QString ExportQuestion();
QString ImportQuestion(ImportMode mode);

// A failed copy of a file: the system's error, and whether reading the
// source failed (a missing source) rather than writing the copy.
struct CopyFailure {
    int Error = 0; // errno
    bool AtSource = false;
};
// The notice of a failed copy, " Please try again after resolving the
// problem." included.
QString CopyFailureText(const CopyFailure& failure, ExchangeDirection direction);

// Whether `folder` holds an exchange file.
bool HasExchangeFile(const QString& folder);

// Writes the chosen groups of the main database into a fresh exchange file
// made from the template ZeSpa_60.mdb of `dataFolder`, and copies it to
// `targetFolder` as ZeTran.mdb, replacing one there. The main database is
// only read.
ExchangeResult ExportRecords(const QString& dataFolder, const QString& targetFolder, ExchangeGroups groups,
                             const ExchangeProgress& progress = {});

// Brings the chosen groups of `sourceFolder`'s ZeTran.mdb into the main
// database: added to its records, or in their place (a group the file holds
// no rows of is skipped and left as it is). One transaction: a failure leaves
// the main database as it was. Incoming patient and protocol numbers already
// in use get new ones, with their measurements and conditions.
ExchangeResult ImportRecords(const QString& dataFolder, const QString& sourceFolder, ExchangeGroups groups,
                             ImportMode mode, const ExchangeProgress& progress = {});

// What an export of a group would write, for the window's previews: the
// protocols' number and name, or the patients' number, name and address, in
// the order they are exported.
DbResult ExportPreview(bool protocols, QList<QStringList>& rows);

} // namespace qern
