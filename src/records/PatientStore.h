#pragma once

// The patients (ZeCust) of the main database. Patient numbers are stored
// trimmed and compare without regard to letter case.

#include "Database.h"

#include "shell/Measurement.h"

#include <QString>

#include <optional>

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

} // namespace qern
