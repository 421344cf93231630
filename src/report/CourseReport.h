#pragma once

#include "ReportPrinter.h"

#include "analysis/Course.h"
#include "analysis/diagrams/CourseDiagram.h"

#include <QByteArray>
#include <QString>

class QPagedPaintDevice;

namespace qern {

// "QERN Course Report_" and the trimmed patient number: the job's name, and
// (made safe as a file name) the default name of its PDF.
QString CourseJobTitle(const QString& patientNumber);
QString CourseFileName(const QString& patientNumber);

// The rows the one page has room for: the latest ones.
inline constexpr int CourseReportRows = 16;

// Lays the course out on one page of `device` (not painted on yet): the
// report's header and patient block, the chart, the table of the latest
// measurements and the note of what was left out. Colour or monochrome and
// the header follow the saved print options (`printOptions`, 42 characters).
void PrintCourseReport(QPagedPaintDevice& device, const Course& course, const QString& printOptions,
                       const ReportControl& control = {}, ReportTrace* trace = nullptr,
                       CourseDrawing* drawing = nullptr);

// The course as an A4 PDF in memory; empty when it could not be laid out.
QByteArray CoursePdf(const Course& course, const QString& printOptions, ReportTrace* trace = nullptr);

} // namespace qern
