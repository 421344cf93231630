/*
 * Adapts the analysis window's connection-taking calls to the stores. Each function ignores its
 * QSqlDatabase argument and forwards only the key or number, except LoadProtocolSet, which reads
 * the connection to choose a set.
 */
#include "AnalysisRecords.h"

namespace qern {

// ---------------------------------------------------------------------------
// Until the analysis window calls the stores.

HistoryRows LoadHistoryRows(QSqlDatabase, const QString& patientNumber) { return MeasurementHistory(patientNumber); }

StoredMeasurement ReadHistoryMeasurement(QSqlDatabase, qint64 key) { return ReadMeasurement(key); }

DbResult WriteHistoryMemo(QSqlDatabase, qint64 key, const QString& memo) { return WriteMeasurementMemo(key, memo); }

ProtocolSet LoadProtocolSet(QSqlDatabase db)
{
    // Only the Protocol role's connection selects the reference set; any other connection, even an
    // invalid one, selects the user set.
    const bool reference = db.connectionName() == Database(DbRole::Protocol).connectionName();
    return LoadProtocolSet(reference ? ProtocolSource::Reference : ProtocolSource::User);
}

UserProtocolLookup ReadUserProtocol(QSqlDatabase, qint64 key) { return ReadUserProtocol(key); }

ReferenceProtocolLookup ReadReferenceProtocol(QSqlDatabase, qint64 key) { return ReadReferenceProtocol(key); }

} // namespace qern
