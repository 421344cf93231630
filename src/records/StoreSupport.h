#pragma once

// What the record stores share, and nothing outside them includes: rows as
// the program's types, and statements whose every value is bound.

#include "Connection.h"

#include "shell/Measurement.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>

#include <optional>

namespace qern {

// A ZeCust row as a patient; a ZeData row as a measurement (the compensated
// values are not stored; the stored key is MKEY).
Patient PatientFromRecord(const QSqlRecord& record);
Measurement MeasurementFromRecord(const QSqlRecord& record);

// Prepares `statement` on the query's connection, binds `values` in order and
// runs it; the query then holds the rows, or its error.
bool Run(QSqlQuery& query, const QString& statement, const QVariantList& values = {});
// A statement whose rows nobody reads.
DbResult Run(QSqlDatabase db, const QString& statement, const QVariantList& values = {});
QString QueryError(const QSqlQuery& query);

// The row of `table` whose MKEY is `key`: none when there is no such row, and
// then `error` says why when the lookup itself failed.
std::optional<QSqlRecord> RowByKey(QSqlDatabase db, const QString& table, qint64 key, QString* error = nullptr);

} // namespace qern
