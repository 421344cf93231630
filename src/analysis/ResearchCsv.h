#pragma once

// Measurements as a table for research: one row per stored measurement, the
// raw and quality values and the figures of the course, in a form every
// spreadsheet and statistics package reads.

#include "analysis/Course.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qern {

// "L-LU", "L-LI", ... "R-BL": the points in measuring order.
QString PointColumnCode(int position);
QStringList ResearchCsvHeader();

// One field as RFC 4180 wants it: quoted when it holds a comma, a quote, a
// line break or leading or trailing blanks, quotes doubled.
QString CsvField(const QString& text);

// A number as C writes it, whatever the locale: the shortest text that reads
// back as the same double.
QString CsvNumber(double value);

// The header and one row per measurement of every record, in the order given;
// an unfinished measurement has its values but no figures. UTF-8, CR LF after
// every row.
QByteArray ResearchCsv(const QList<PatientRecord>& records, const Coefficients& coefficients);

} // namespace qern
