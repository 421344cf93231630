#pragma once

#include "Report.h"

namespace qern {

// The report's texts from the record stores of the open databases: the
// reference texts, the user protocols' descriptions and the data folder's
// pictures. A text that cannot be read is left out of the report.
ReportSources StoredReportSources(const QString& installFolder);

} // namespace qern
