#pragma once

#include <QString>

namespace qern {

// The SQLite library the database driver runs with, as it reports itself;
// empty when the driver cannot be loaded.
QString SqliteVersion();

} // namespace qern
