#pragma once

// What the analysis window reads and writes: a patient's measurement history,
// its notes, and the protocol sets. The stores hold it all.

#include "records/Database.h"
#include "records/MeasurementStore.h"
#include "records/ProtocolStore.h"

namespace qern {

// ---------------------------------------------------------------------------
// Until the analysis window calls the stores: its calls as it makes them
// today. It passes the connection of the role each store takes itself; for
// the protocol sets the connection says which set.
HistoryRows LoadHistoryRows(QSqlDatabase db, const QString& patientNumber);
StoredMeasurement ReadHistoryMeasurement(QSqlDatabase db, qint64 key);
DbResult WriteHistoryMemo(QSqlDatabase db, qint64 key, const QString& memo);
ProtocolSet LoadProtocolSet(QSqlDatabase db);
UserProtocolLookup ReadUserProtocol(QSqlDatabase db, qint64 key);
ReferenceProtocolLookup ReadReferenceProtocol(QSqlDatabase db, qint64 key);

} // namespace qern
