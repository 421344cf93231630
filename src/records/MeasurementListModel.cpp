/*
 * Table model over one patient's measurements, newest first. Read keeps the patient number and
 * birth date and calls Reread. Reread replaces every row, inside one model reset, with what
 * PatientMeasurements returns. Cell text, colours, fonts and headers come from the shared
 * measurement-column helpers. KeyAt and RowOfKey let a view find a measurement again by its stored
 * key after a reread.
 */
#include "MeasurementListModel.h"

#include "MeasurementStore.h"
#include "Records.h"

#include <QFont>

namespace qern {

MeasurementListModel::MeasurementListModel(QObject* parent) : QAbstractTableModel(parent) {}

bool MeasurementListModel::Read(const QString& number, double birthDate)
{
    patient_ = true;
    // The number is cleaned the same way the store cleans it for its query.
    number_ = CleanText(number);
    birthDate_ = birthDate;
    return Reread();
}

bool MeasurementListModel::Reread()
{
    // Rows and error are cleared inside the reset, so views never see old rows. After Clear(),
    // patient_ is false, and Reread gives an empty model and returns true.
    beginResetModel();
    rows_.clear();
    error_.clear();
    if (patient_) {
        MeasurementRows read = PatientMeasurements(number_);
        rows_ = std::move(read.Rows);
        error_ = read.Error;
    }
    endResetModel();
    return error_.isEmpty();
}

void MeasurementListModel::Clear()
{
    // error_ and birthDate_ keep their values until the next Read or Reread.
    beginResetModel();
    rows_.clear();
    number_.clear();
    patient_ = false;
    endResetModel();
}

int MeasurementListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int MeasurementListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : MeasurementColumnCount;
}

QVariant MeasurementListModel::data(const QModelIndex& index, int role) const
{
    // The row check guards against an index from a view that is out of step with rows_.
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const Measurement& m = rows_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        // The row position and the birth date are passed along, so the helper can number rows and
        // work out ages.
        return MeasurementCellText(m, index.column(), index.row(), birthDate_);
    case Qt::ForegroundRole:
        return MeasurementCellColour(m, index.column());
    case Qt::FontRole:
        if (MeasurementCellBold(index.column())) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        // Columns from MeasurementEnergy onward are right-aligned; the earlier ones use the view's
        // default.
        return index.column() >= MeasurementEnergy ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant MeasurementListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return MeasurementColumnHeader(section);
    case Qt::ForegroundRole:
        return MeasurementHeaderMarked(section) ? QVariant(ListNavy) : QVariant();
    case Qt::FontRole:
        if (MeasurementHeaderMarked(section)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

qint64 MeasurementListModel::KeyAt(int row) const
{
    // 0 stands for "no row" when the row is out of range.
    return row >= 0 && row < rows_.size() ? rows_[row].StoredMeasurementKey : 0;
}

std::optional<Measurement> MeasurementListModel::MeasurementAt(int row) const
{
    if (row < 0 || row >= rows_.size())
        return std::nullopt;
    return rows_[row];
}

int MeasurementListModel::RowOfKey(qint64 key) const
{
    // A linear search is used; -1 when the key is absent, for example after the measurement was
    // deleted and the model reread.
    for (int r = 0; r < rows_.size(); ++r)
        if (rows_[r].StoredMeasurementKey == key)
            return r;
    return -1;
}

} // namespace qern
