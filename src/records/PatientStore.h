#pragma once

// The patients (ZeCust) of the main database. Patient numbers are stored
// trimmed and compare without regard to letter case.

#include "Database.h"

#include "shell/Measurement.h"

#include <QHash>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace qern {

std::optional<Patient> FindPatient(const QString& number);
std::optional<Patient> PatientByKey(qint64 key);

// Another patient (not row `exceptKey`) whose number equals `number`: its
// MKEY and trimmed name.
struct PatientHolder {
    qint64 Key = 0;
    QString Name;
};
std::optional<PatientHolder> OtherPatientWithNumber(const QString& number, qint64 exceptKey = 0);

// Appends a patient, without a latest measurement date, and returns its MKEY.
struct AddedPatient {
    DbResult Result;
    qint64 Key = 0;
};
AddedPatient AddPatient(const Patient& patient);

// Writes the editor's fields (number, name, sex, birth date, address, the
// three telephones, e-mail, memo) into row `key`. When the trimmed number
// differs from `oldNumber`, the measurements under the old number move to the
// new one in the same transaction.
DbResult UpdatePatient(qint64 key, const Patient& patient, const QString& oldNumber);

// Deletes the patient's measurements and then the patient row, in one
// transaction.
DbResult DeletePatientWithMeasurements(qint64 key, const QString& number);

// The patient list, in the order of a PatientSortKey; equal values keep the
// order of MKEY, reversed with the direction, so that positions stay put
// between readings.
struct ListedKeys {
    std::vector<qint64> Keys;
    QString Error;
};
ListedKeys ListedPatientKeys(int sortKey);
// The patients of rows `keys`, by key; a row that is gone is missing.
QHash<qint64, Patient> PatientsWithKeys(std::span<const qint64> keys);
// The first patient, in the order of `sortKey`, whose value in list column
// `column` begins with `prefix` (letter case ignored, "%" and "_" plain
// characters; a column without a text search finds none), whose number is
// `number`, or who was born on day `day`. 0 when there is none.
qint64 FirstListedWithPrefix(int sortKey, int column, const QString& prefix);
qint64 FirstListedWithNumber(int sortKey, const QString& number);
qint64 FirstListedBornOn(int sortKey, double day);

} // namespace qern
