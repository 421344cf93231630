#pragma once

// The measurements (ZeData) of the main database, and PreMea, the date of a
// patient's latest measurement, which follows them.

#include "Database.h"

#include "shell/Measurement.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qern {

// Appends a measurement under a patient's number and returns its new MKEY.
// PreMea stays as it is: saving is SaveMeasurement.
std::optional<qint64> InsertMeasurement(const QString& number, const Measurement& measurement,
                                        QString* error = nullptr);

// A patient's measurements, newest first; of equal dates the later stored
// comes first.
struct MeasurementRows {
    QList<Measurement> Rows;
    QString Error;
};
MeasurementRows PatientMeasurements(const QString& number);

// A patient's measurements as the analysis window's history lists them,
// newest first.
struct HistoryRow {
    qint64 Key = 0;
    double Date = 0;
    bool Complete = false; // every one of Ze1..Ze24 above 0
};
struct HistoryRows {
    QList<HistoryRow> Rows;
    QString Error;
};
HistoryRows MeasurementHistory(const QString& number);
// "No": the 1-based position, "*" in front for an incomplete measurement.
QString HistoryNumber(int position, bool complete);

// The measurement of row `key`; none when there is no such row.
struct StoredMeasurement {
    std::optional<Measurement> Found;
    QString PatientNumber; // CustNo of the row
    QString Error;
};
StoredMeasurement ReadMeasurement(qint64 key);
// Sets Memo1 of row `key`; a row that no longer exists is an error too.
DbResult WriteMeasurementMemo(qint64 key, const QString& memo);

// Appends the measurement under the number of patient row `patientKey` and
// raises its PreMea, in one transaction. Returns the new MKEY.
struct SavedMeasurement {
    DbResult Result;
    qint64 Key = 0;
};
SavedMeasurement SaveMeasurement(qint64 patientKey, const QString& number, const Measurement& measurement);

// Deletes a measurement (when `measurementKey` is not 0) and sets PreMea of
// patient row `patientKey` from the measurements that remain, in one
// transaction.
DbResult DeleteMeasurement(qint64 measurementKey, qint64 patientKey);

// A measurement typed by hand has no quality values: its STD stays empty.
// Appended and PreMea raised as by SaveMeasurement, in one transaction.
SavedMeasurement AddManualMeasurement(qint64 patientKey, const QString& number, const Measurement& measurement);
// Corrects the date, potential, memo and 24 values of row `key`; its CustNo,
// STD and MKEY stay. PreMea of patient row `patientKey` follows the
// measurements, in one transaction.
DbResult CorrectMeasurement(qint64 key, qint64 patientKey, const Measurement& measurement);

// PreMea, the date of a patient's latest measurement (0 without one), starts
// at 0 with a new patient and changes here and nowhere else. With
// `savedDate`, the date of a measurement just stored, it is raised to that
// date when that is later. Without, it becomes the date of the newest
// measurement under the patient's number: after a deletion, a manual entry
// and the transfer.
DbResult UpdateLatestMeasurement(qint64 patientKey, std::optional<double> savedDate = std::nullopt);
// The same for every patient, one after the other; `progress` gets (done,
// count).
DbResult UpdateEveryLatestMeasurement(const std::function<void(int, int)>& progress = {});

} // namespace qern
