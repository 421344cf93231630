#pragma once

#include "Database.h"

namespace qern {

class StartupDisplay;

struct TransferCounts {
    int Patients = 0;
    int Measurements = 0;
    int Protocols = 0;
    int Conditions = 0;
    int Total() const { return Patients + Measurements + Protocols + Conditions; }
};

// The start-up transfer: the four tables of an earlier installation's
// database, open as the Old connection, copied into the open Main one. It
// runs inside a transaction the caller holds on Main, which commits only
// once the old file has become the backup, and rolls back when this fails
// (the counts are then 0). Each table's progress and lamps 3..6 show on the
// display.
DbResult TransferOldDatabase(StartupDisplay& display, TransferCounts& counts);

} // namespace qern
