/*
 * Loads patients with their measurements through two queries on the main connection and exports
 * them as the research table. First the ZeCust rows are read, with repeated numbers dropped. Then
 * the matching ZeData rows are read and attached to their patients by trimmed, case-folded number.
 * The measurement query runs only when some patient was found. Any query error returns the error
 * with no records.
 */
#include "CourseStore.h"

#include "Records.h"
#include "StoreSupport.h"

#include "analysis/ResearchCsv.h"
#include "shell/DataFiles.h"

#include <QHash>
#include <QSet>

namespace qern {

namespace {

QSqlDatabase mainDb() { return Database(DbRole::Main); }

// Used for both the duplicate check and the matching, so " ab12" and "AB12" give the same key.
QString numberKey(const QString& number) { return number.trimmed().toCaseFolded(); }

// The measurements in `q` under their patients; numbers match without regard
// to case.
void attachMeasurements(QSqlQuery& q, QList<PatientRecord>& records)
{
    // Maps each key to its patient's index. A measurement whose number has no patient is silently
    // dropped.
    QHash<QString, qsizetype> byNumber;
    for (qsizetype i = 0; i < records.size(); ++i)
        byNumber.insert(numberKey(records[i].ThePatient.Number), i);
    // Rows arrive in ZeDate, MKEY order, so appending keeps each patient's list in query order.
    while (q.next()) {
        const auto at = byNumber.constFind(numberKey(q.value(QStringLiteral("CustNo")).toString()));
        if (at != byNumber.constEnd())
            records[*at].Measurements.append(MeasurementFromRecord(q.record()));
    }
}

PatientRecords read(const QString& patientWhere, const QString& measurementWhere, const QVariantList& values)
{
    PatientRecords result;
    QSqlQuery patients(mainDb());
    patients.setForwardOnly(true);
    // The clause is spliced into the SQL text, but only the two fixed clauses from this file reach
    // it; the patient number is a bound value.
    if (!Run(patients, QStringLiteral("SELECT * FROM ZeCust %1 ORDER BY CustNo, MKEY").arg(patientWhere), values)) {
        result.Error = QueryError(patients);
        return result;
    }
    QSet<QString> seen;
    while (patients.next()) {
        const Patient p = PatientFromRecord(patients.record());
        // A number used twice (an old database may hold that) counts once.
        if (seen.contains(numberKey(p.Number)))
            continue;
        seen.insert(numberKey(p.Number));
        result.Records.append({p, {}});
    }
    if (result.Records.isEmpty())
        return result;
    QSqlQuery measurements(mainDb());
    measurements.setForwardOnly(true);
    // The same values list binds this filter too, so both clauses must take the same placeholders.
    if (!Run(measurements, QStringLiteral("SELECT * FROM ZeData %1 ORDER BY ZeDate, MKEY").arg(measurementWhere),
             values)) {
        result.Error = QueryError(measurements);
        // Cleared so a failed second query returns no patients without measurements, only the
        // error.
        result.Records.clear();
        return result;
    }
    attachMeasurements(measurements, result.Records);
    return result;
}

} // namespace

PatientRecords PatientWithMeasurements(const QString& number)
{
    return read(QStringLiteral("WHERE CustNo = ?"), QStringLiteral("WHERE CustNo = ?"), {CleanText(number)});
}

PatientRecords EveryPatientWithMeasurements() { return read({}, {}, {}); }

CsvExport ExportResearchCsv(const QString& path, const QString& number, const Coefficients& coefficients)
{
    CsvExport result;
    // A blank number such as "  " also selects every patient.
    const PatientRecords read =
        number.trimmed().isEmpty() ? EveryPatientWithMeasurements() : PatientWithMeasurements(number);
    if (!read.Error.isEmpty()) {
        result.Error = read.Error;
        return result;
    }
    // Only a named patient that is absent is an error; an empty database still writes a table with
    // no patients.
    if (!number.trimmed().isEmpty() && read.Records.isEmpty()) {
        result.Error = QStringLiteral("There is no patient numbered %1.").arg(number.trimmed());
        return result;
    }
    // The counts are set only after a successful write, so a failed write reports 0 patients and 0
    // measurements.
    result.Error = WriteDataFile(path, ResearchCsv(read.Records, coefficients));
    if (result.Error.isEmpty()) {
        result.Patients = int(read.Records.size());
        for (const PatientRecord& r : read.Records)
            result.Measurements += int(r.Measurements.size());
    }
    return result;
}

} // namespace qern
