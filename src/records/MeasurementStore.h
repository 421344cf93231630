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

// The measurement of row `key`; none when there is no such row.
struct StoredMeasurement {
    std::optional<Measurement> Found;
    QString Error;
};
StoredMeasurement ReadMeasurement(qint64 key);

// Appends the measurement under `number` and raises PreMea of row
// `patientKey` (of every row with that number when 0) when the new date is
// later, in one transaction. Returns the new MKEY.
struct SavedMeasurement {
    DbResult Result;
    qint64 Key = 0;
};
SavedMeasurement SaveMeasurement(qint64 patientKey, const QString& number, const Measurement& measurement);

// Deletes a measurement (when `measurementKey` is not 0) and sets the
// patient's PreMea from the measurements that remain, in one transaction.
DbResult DeleteMeasurement(qint64 measurementKey, qint64 patientKey, const QString& number);

// PreMea: the date of the patient's newest measurement, 0 without one.
// Raise: after a save, when the new date is later. Recompute and Set: from
// the measurements that remain.
DbResult RaiseLatestMeasurement(const QString& number, double date);
DbResult RecomputeLatestMeasurement(const QString& number);
DbResult SetLatestMeasurement(qint64 patientKey, const QString& number);
// Every patient at once; `progress` gets (done, count).
DbResult RecomputeAllLatestMeasurements(const std::function<void(int, int)>& progress = {});

} // namespace qern
