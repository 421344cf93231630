#pragma once

// Values typed by hand: what a cell of the manual entry grid may hold, how
// it reads, and where "Save" puts the result in each opening mode.

#include "Database.h"

#include "shell/AppState.h"
#include "shell/MeridianModel.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

namespace qern {

// The measurement the recall window hands over (EditStored: the
// measurement; NewStored: a new measurement of the patient).
struct ManualEntryTarget {
    QString PatientNumber;     // trimmed
    qint64 PatientKey = 0;     // MKEY of the ZeCust row
    qint64 MeasurementKey = 0; // MKEY of the ZeData row for EditStored, else 0
};

// A value as the grid first shows it: "%3.1f", empty for 0.
QString ValueCellText(double value);

// The characters typing may put into a value cell.
bool AcceptedCellCharacter(QChar c);

// "Left LU": how messages name a value cell.
QString CellName(int slot, Side row);

// A cell text read as a number: trimmed, empty reads as 0; none when it is
// not a number (a lone "-", "1.2.3").
std::optional<double> ReadCellNumber(const QString& text);
QString NotANumberMessage(const QString& text, const QString& cellName);

// A cell after normalisation, or the message that it is not a number.
struct NormalisedCell {
    bool Ok = false;
    QString Text; // empty for 0.09 or less, else at most 200, "%5.1f"
    QString Error;
};
NormalisedCell NormaliseCell(const QString& text, const QString& cellName);

// The value "Save" takes from a cell: empty is 0, a negative number 0, and
// one above 200 is 200. None when the text is not a number.
std::optional<double> StoredCellValue(const QString& text);

// The measured-at of the pickers in whole seconds; 0 when they are switched off.
double ManualDateTime(bool pickersOn, const QDate& date, const QTime& time);

// What the window collects; Values by point index.
struct ManualValues {
    PointValues Values;
    double DateTime = 0;
    bool HighPotential = false;
    QString Memo;
};

// "Save" by mode: EditStored corrects the target's row, NewStored appends a
// row for its patient, InHand changes CurrentMeasurement. Every mode resets
// the analysis window's view.
DbResult SaveManualEntry(ManualMode mode, const ManualEntryTarget& target, const ManualValues& entry);

} // namespace qern
