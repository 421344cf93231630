#pragma once

// Patients with all their measurements, for the course of a patient and for
// the research table.

#include "analysis/Course.h"

#include <QList>
#include <QString>

namespace qern {

struct PatientRecords {
    QList<PatientRecord> Records;
    QString Error;
};

// The patient numbered `number` (letter case ignored) with its measurements,
// oldest first; no record when there is no such patient.
PatientRecords PatientWithMeasurements(const QString& number);
// Every patient, by number, each with its measurements oldest first.
PatientRecords EveryPatientWithMeasurements();

// The research table (ResearchCsv) of the patient numbered `number`, or of
// every patient when `number` is empty, analysed with `coefficients`, written
// to `path`, a place the user chose: owner-only, through a new file renamed
// into place, never through a link. Error names what went wrong.
struct CsvExport {
    QString Error;
    int Patients = 0;
    int Measurements = 0;
};
CsvExport ExportResearchCsv(const QString& path, const QString& number, const Coefficients& coefficients);

} // namespace qern
