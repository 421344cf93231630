#pragma once

#include "ReportPrinter.h"

#include "analysis/FindingTexts.h"
#include "analysis/ReportInput.h"

#include <QString>

#include <functional>
#include <optional>

class QPagedPaintDevice;

namespace qern {

// Where the text sections find their texts: the reference row of a finding
// code (1..12 a meridian, 13..17 an overall finding), deciphered, and the
// therapy description of a user protocol by its key. The windows and the
// command line fill these from the record stores; tests from a table.
struct ReportSources {
    std::function<std::optional<ReferenceTexts>(int code)> Reference;
    std::function<QString(qint64 protocolKey)> ProtocolData;
    // The picture folder of the data folder, for the balance diagram.
    QString PictureFolder;
};

// "QERN Analysis Report_" and the trimmed patient number: the job's name in
// the printer queue, and the default name of a PDF.
QString ReportJobTitle(const QString& patientNumber);
// The job title as a file name: a number may hold characters a file name
// cannot ("/" would make a folder of it), and without a number the title
// ends at "Report".
QString ReportFileName(const QString& patientNumber);

// Lays the whole report out on `device` (a printer or a PDF writer, its page
// size and resolution set): the header, then each block whose option is
// ticked, in the report's fixed order. Once the control says the job was
// cancelled every block is skipped and the job is not ended. The device must
// not be painted on yet; `trace`, when given, receives every text and block.
void PrintAnalysisReport(QPagedPaintDevice& device, const AnalysisReportInput& input, const ReportSources& sources,
                         const ReportControl& control = {}, ReportTrace* trace = nullptr);

} // namespace qern
