/*
 * Shows measurement rows as a read-only table of number, date and time, and turns the user's
 * cursor moves into picks. THistoryGrid owns a THistoryModel and hands it whole lists through
 * SetRows; the model only formats what it holds. A change of the selection model's current row
 * becomes Picked, except while SetCursor moves it, and SetUnfinished recolours the highlighted
 * row.
 */
#include "HistoryGrid.h"

#include "analysis/AnalysisDisplay.h"
#include "shell/DayCount.h"

#include <QHeaderView>
#include <QSignalBlocker>

namespace qern {

THistoryModel::THistoryModel(const QStringList& headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(headers)
{
}

void THistoryModel::SetRows(const QList<HistoryRow>& rows)
{
    // A full reset tells attached views that every row index they hold is stale, since the whole
    // list is replaced at once.
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

int THistoryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int THistoryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant THistoryModel::data(const QModelIndex& index, int role) const
{
    // An index past the end of the list yields an empty value instead of reading out of range.
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const HistoryRow& row = rows_[index.row()];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    // Column 0 counts from 1, so the third row shows number 3; any column past 1 shows the time.
    switch (index.column()) {
    case 0:
        return HistoryNumber(index.row() + 1, row.Complete);
    case 1:
        return MeasuredDate(row.Date);
    default:
        return MeasuredTime(row.Date);
    }
}

QVariant THistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // value() gives an empty string for a section beyond the headers given.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headers_.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

THistoryGrid::THistoryGrid(const QString& name, const QStringList& headers, QWidget* parent)
    : QTableView(parent), model_(new THistoryModel(headers, this))
{
    setObjectName(name);
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    // Only the number column keeps a fixed 44-pixel width; date and time share the rest.
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    setColumnWidth(0, 44);
    setSortingEnabled(false);
    // Starts with the finished colours, so the highlight text is blue until told otherwise.
    SetUnfinished(false);
    // currentRowChanged rather than clicks, so keyboard moves are picks too; an invalid current
    // index reports nothing.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            Q_EMIT Picked(current.row());
    });
}

void THistoryGrid::SetRows(const QList<HistoryRow>& rows)
{
    model_->SetRows(rows);
    // An empty list leaves the grid disabled.
    setEnabled(!rows.isEmpty());
}

void THistoryGrid::SetCursor(int row)
{
    // Only this grid's own signals: the selection model's must still reach the view.
    const QSignalBlocker block(this);
    // A negative row clears both selection and current index, so no row shows highlighted.
    if (row < 0) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    } else {
        selectRow(row);
    }
}

void THistoryGrid::SetUnfinished(bool unfinished)
{
    QPalette colours = palette();
    // Both the active and inactive groups, so the colours hold while the grid lacks focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        colours.setColor(group, QPalette::HighlightedText, unfinished ? DisplayRed : DisplayBlue);
        colours.setColor(group, QPalette::Highlight, QColor(204, 226, 255));
    }
    setPalette(colours);
}

} // namespace qern
