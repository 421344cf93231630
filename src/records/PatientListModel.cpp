/*
 * A table model for the patient list. Reread fetches only the ordered row keys; data() asks
 * RowData for a row, and RowData loads the row's 128-row page through PatientsWithKeys when it is
 * not cached. The pages_ cache and the pageUse_ order form a least-recently-used cache of at most
 * 40 pages. The cache is cleared whenever the keys are read again or rows are refreshed. Searches
 * ask the store for the first matching key in the current sort order and map that key back to a
 * row with RowOfKey.
 */
#include "PatientListModel.h"

#include "PatientStore.h"
#include "Records.h"

#include "shell/DayCount.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace qern {

PatientListModel::PatientListModel(QObject* parent) : QAbstractTableModel(parent) {}

bool PatientListModel::Read(int sortKey)
{
    sortKey_ = ValidSortKey(sortKey);
    return Reread();
}

bool PatientListModel::Reread()
{
    // The caches are cleared inside the reset, so no view reads a page that belonged to the old
    // key order.
    beginResetModel();
    keys_.clear();
    pages_.clear();
    pageUse_.clear();
    ListedKeys listed = ListedPatientKeys(sortKey_);
    keys_ = std::move(listed.Keys);
    error_ = listed.Error;
    endResetModel();
    return error_.isEmpty();
}

void PatientListModel::RefreshRows()
{
    pages_.clear();
    pageUse_.clear();
    // Only the cache is dropped and the keys stay, so the rows keep their order; the signal covers
    // every cell so that views fetch them again.
    if (!keys_.empty())
        Q_EMIT dataChanged(index(0, 0), index(int(keys_.size()) - 1, PatientColumnCount - 1));
}

int PatientListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(keys_.size());
}

int PatientListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : PatientColumnCount;
}

double PatientListModel::Today() const
{
    return today_ ? *today_ : ToDayCount(QDateTime::currentDateTime());
}

// Example: with 300 keys, page 2 spans rows 256..299 and holds 44 rows. A key the store no longer
// returns still gets a row, with a default Patient.
void PatientListModel::LoadPage(int page) const
{
    const int first = page * PageSize;
    const int last = std::min<int>(first + PageSize, int(keys_.size()));
    const std::span<const qint64> keys(keys_.data() + first, std::size_t(std::max(0, last - first)));
    const QHash<qint64, Patient> patients = PatientsWithKeys(keys);
    QList<Row> rows;
    for (qint64 key : keys)
        rows.append({key, patients.value(key)});
    pages_.insert(page, rows);
    pageUse_.append(page);
    // Evicts the least recently used pages until at most 40 remain, which is 5120 rows. The page
    // just added sits at the back and is never evicted here.
    while (pageUse_.size() > CachedPages)
        pages_.remove(pageUse_.takeFirst());
}

const PatientListModel::Row* PatientListModel::RowData(int row) const
{
    if (row < 0 || row >= int(keys_.size()))
        return nullptr;
    const int page = row / PageSize;
    if (!pages_.contains(page)) {
        LoadPage(page);
    } else if (pageUse_.last() != page) {
        pageUse_.removeOne(page);
        pageUse_.append(page);
    }
    // The pointer goes into the cache and is used at once by callers, because a later page load
    // changes the hash it points into.
    return &pages_[page][row % PageSize];
}

QVariant PatientListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Row* row = RowData(index.row());
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return PatientCellText(row->Data, index.column(), index.row(), Today());
    case Qt::ForegroundRole:
        return PatientCellColour(row->Data, index.column());
    default:
        return {};
    }
}

QVariant PatientListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return PatientColumnHeader(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

qint64 PatientListModel::KeyAt(int row) const
{
    // A row out of range gives key 0.
    return row >= 0 && row < int(keys_.size()) ? keys_[std::size_t(row)] : 0;
}

std::optional<Patient> PatientListModel::PatientAt(int row) const
{
    const Row* r = RowData(row);
    if (!r)
        return std::nullopt;
    return r->Data;
}

int PatientListModel::RowOfKey(qint64 key) const
{
    // A linear search over all keys. The store's "none found" key 0 therefore gives -1 unless some
    // row has key 0.
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    return it == keys_.end() ? -1 : int(it - keys_.begin());
}

int PatientListModel::FirstRowNumberBeginsWith(const QString& number) const
{
    return RowOfKey(FirstListedWithPrefix(sortKey_, PatientNumber, number));
}

int PatientListModel::FirstRowNumberEquals(const QString& number) const
{
    return RowOfKey(FirstListedWithNumber(sortKey_, number));
}

int PatientListModel::SearchRow(const QString& text) const
{
    const QString t = CleanText(text);
    const int column = std::abs(sortKey_);
    // When the list is sorted by birth date, the text is read as a date and the whole day is
    // matched. Unreadable text gives -1.
    if (column == PatientBirth) {
        const std::optional<double> day = ParseShortDate(t, Today());
        return day ? RowOfKey(FirstListedBornOn(sortKey_, *day)) : -1;
    }
    if (t.isEmpty())
        return -1;
    // The store returns key 0 for columns it does not search, which makes SearchRow give -1.
    return RowOfKey(FirstListedWithPrefix(sortKey_, column, t));
}

} // namespace qern
