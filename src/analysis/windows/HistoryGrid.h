#pragma once

#include "records/MeasurementStore.h"

#include <QAbstractTableModel>
#include <QTableView>

namespace qern {

// The patient's stored measurements: number ("*" before an incomplete one),
// date and time.
class THistoryModel : public QAbstractTableModel {
public:
    THistoryModel(const QStringList& headers, QObject* parent);

    void SetRows(const QList<HistoryRow>& rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<HistoryRow> rows_;
    QStringList headers_;
};

// A history list; the energy report and the chart page each have one, with
// one cursor that the window keeps in step.
class THistoryGrid : public QTableView {
    Q_OBJECT
public:
    THistoryGrid(const QString& name, const QStringList& headers, QWidget* parent);

    void SetRows(const QList<HistoryRow>& rows);
    // Moves the cursor without reporting a pick; -1 selects no row.
    void SetCursor(int row);
    // The cursor's text is red on an incomplete measurement, blue otherwise.
    void SetUnfinished(bool unfinished);

Q_SIGNALS:
    // The user moved the cursor to `row`.
    void Picked(int row);

private:
    THistoryModel* model_;
};

} // namespace qern
