/*
 * Builds the report's text sources as lambdas that read the record stores each time they are
 * called. A protocol key that is not found yields an empty string. The picture folder is resolved
 * once, from the install folder.
 */
#include "StoredReportSources.h"

#include "records/ProtocolStore.h"
#include "records/ReferenceStore.h"
#include "shell/DataFolder.h"

namespace qern {

ReportSources StoredReportSources(const QString& installFolder)
{
    ReportSources sources;
    sources.Reference = [](int code) { return ReadReferenceTexts(code).Texts; };
    sources.ProtocolData = [](qint64 key) {
        const UserProtocolLookup found = ReadUserProtocol(key);
        return found.Found ? found.Found->Data : QString();
    };
    sources.PictureFolder = PictureFolder(installFolder);
    return sources;
}

} // namespace qern
