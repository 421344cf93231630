#pragma once

#include "Database.h"
#include "PatientNumbers.h"

#include <QByteArray>
#include <QVariant>

#include <optional>

namespace qern {

class StartupDisplay;

struct TransferCounts {
    int Patients = 0;
    int Measurements = 0;
    int Protocols = 0;
    int Conditions = 0;
    int Total() const { return Patients + Measurements + Protocols + Conditions; }
    // Incoming patient numbers already in use, and what they became.
    QList<PatientRenumbering::Change> Renumbered;
    QString RenumberedReport; // for the user; empty when nothing changed
};

// Copying a row from another database: a value as the column of `type`
// takes it (numbers as numbers, yes/no as 0/1, pictures as bytes).
QVariant CopiedValue(const QVariant& value, ColumnType type);
// The type of a column of a layout, found without regard to case; Text when
// the table has no such column.
ColumnType ColumnTypeOf(const Table& table, const QString& column);

// The start-up transfer: the four tables of an earlier installation's
// database, open as the Old connection, copied into the open Main one, with
// patient numbers already in use given new ones. It runs inside a
// transaction the caller holds on Main and rolls back when this fails (the
// counts are then 0). Each table's progress and lamps 3..6 show on the
// display.
DbResult TransferOldDatabase(StartupDisplay& display, TransferCounts& counts);

// A take-over as the main database remembers it, written in the same
// transaction as the rows it brought, so that the same file is never taken
// over twice, whenever the program was stopped.
struct TakeOverRecord {
    QString FileName;
    qint64 Size = 0;
    QByteArray Sha256;  // hex
    double TakenOn = 0; // day count with the time of day
    TransferCounts Counts;
};

// The SHA-256 (hex) of a file; empty when it cannot be read, `error` then
// says why.
QByteArray FileSha256(const QString& path, QString* error);
// The take-over of a file with this hash, if the main database has one.
std::optional<TakeOverRecord> FindTakeOver(const QByteArray& sha256, QString* error);
DbResult RecordTakeOver(const TakeOverRecord& record);

} // namespace qern
