/*
 * A list widget that shows one patient's measurements in a read-only grid backed by a
 * MeasurementListModel. Read and Reread reload the model and then stand on row 0. The quiet_ flag
 * is raised around each reload and each programmatic move, so SelectionChanged reports only row
 * changes made by the user. The grid's focus-in and double-clicks reach the owning window through
 * FocusEntered and RowDoubleClicked.
 */
#include "MeasurementList.h"

#include "ListLook.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace qern {

TMeasurementList::TMeasurementList(QWidget* parent) : QWidget(parent), model_(new MeasurementListModel(this))
{
    setObjectName(QStringLiteral("MeasurementList"));
    DBAdvGrid2 = new QTableView(this);
    DBAdvGrid2->setObjectName(QStringLiteral("DBAdvGrid2"));
    DBAdvGrid2->setModel(model_);
    SetUpRecordGrid(DBAdvGrid2);
    QHeaderView* header = DBAdvGrid2->horizontalHeader();
    // The leading columns, up to MeasurementFirstValue, get their own widths, and every later
    // value column gets 46; for example, column 2 is 74 wide.
    const int widths[MeasurementFirstValue] = {44, 100, 74, 56, 50, 64};
    for (int c = 0; c < MeasurementColumnCount; ++c)
        header->resizeSection(c, c < MeasurementFirstValue ? widths[c] : 46);
    // The event filter is installed so that eventFilter sees the grid's FocusIn, not only this
    // widget's own events.
    DBAdvGrid2->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBAdvGrid2);

    connect(DBAdvGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // Selection moves made while quiet_ is set come from Read, Reread or PositionOnRow, and
        // they are not reported.
        if (!quiet_)
            Q_EMIT SelectionChanged();
    });
    connect(DBAdvGrid2, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { Q_EMIT RowDoubleClicked(index.row()); });
}

bool TMeasurementList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBAdvGrid2 && event->type() == QEvent::FocusIn)
        Q_EMIT FocusEntered();
    // The event is passed on, so the grid still handles its own focus normally.
    return QWidget::eventFilter(watched, event);
}

void TMeasurementList::Read(const std::optional<Patient>& patient)
{
    // The model is reset with quiet_ set, so the row changes caused by the reset stay silent.
    quiet_ = true;
    if (patient)
        model_->Read(patient->Number, patient->BirthDate);
    else
        model_->Clear();
    quiet_ = false;
    // On an empty list, PositionOnRow(0) clears the selection and returns false.
    PositionOnRow(0);
}

void TMeasurementList::Reread()
{
    quiet_ = true;
    model_->Reread();
    quiet_ = false;
    PositionOnRow(0);
}

bool TMeasurementList::PositionOnRow(int row)
{
    quiet_ = true;
    const bool found = row >= 0 && row < model_->rowCount();
    if (found) {
        // The current column is kept when the row changes; with no current index the column is -1,
        // and std::max turns it into 0.
        const QModelIndex index = model_->index(row, std::max(0, DBAdvGrid2->currentIndex().column()));
        DBAdvGrid2->selectionModel()->setCurrentIndex(index,
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        DBAdvGrid2->scrollTo(index);
    } else {
        DBAdvGrid2->selectionModel()->clear();
    }
    quiet_ = false;
    return found;
}

int TMeasurementList::Count() const { return model_->rowCount(); }

int TMeasurementList::CurrentRow() const
{
    const QModelIndex index = DBAdvGrid2->selectionModel()->currentIndex();
    // With no current index this gives -1, which CurrentKey and CurrentMeasurement pass on to the
    // model.
    return index.isValid() ? index.row() : -1;
}

qint64 TMeasurementList::CurrentKey() const { return model_->KeyAt(CurrentRow()); }

std::optional<Measurement> TMeasurementList::CurrentMeasurement() const { return model_->MeasurementAt(CurrentRow()); }

void TMeasurementList::SetFocusGradient(bool focused) { SetHeaderGradient(DBAdvGrid2, focused); }

} // namespace qern
