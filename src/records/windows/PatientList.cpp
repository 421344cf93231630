/*
 * A widget that stacks a search row above a sortable patient grid backed by a PatientListModel.
 * The sort order is the signed appState().PatientSortKey: its absolute value is the column, and a
 * negative value means descending. Open reads with the stored key, header clicks go through Resort
 * and NextSortKey, and Search asks the model for a matching row and shows the result with the
 * indicator picture. Every positioning method funnels into PositionOnRow. SelectionChanged fires
 * only when quiet_ is clear and the current key differs from reportedKey_.
 */
#include "PatientList.h"

#include "ListLook.h"

#include "shell/AppState.h"
#include "shell/DayCount.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <cstdlib>

namespace qern {

namespace {

// Pixel widths indexed by column number, applied once in the constructor.
const std::array<int, PatientColumnCount> ColumnWidths{48, 100, 160, 62, 100, 48, 178, 110, 230, 180, 110, 110};

// The background of the search box while the current sort column does not allow searching.
const QColor Silver(0xC0, 0xC0, 0xC0);

} // namespace

TPatientList::TPatientList(QWidget* parent) : QWidget(parent), model_(new PatientListModel(this))
{
    setObjectName(QStringLiteral("PatientList"));

    auto* searchLabel = new QLabel(QStringLiteral("Search:"), this);
    SearchEdit = new QLineEdit(this);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setMinimumWidth(160);
    SearchEdit->setMaximumWidth(240);
    searchLabel->setBuddy(SearchEdit);
    SearchButton = new QPushButton(QStringLiteral("Start Searching"), this);
    SearchButton->setObjectName(QStringLiteral("SearchButton"));
    // This keeps the button from acting as a default button, so Enter in the box is handled only
    // by the returnPressed connection below.
    SearchButton->setAutoDefault(false);
    SearchImage = new QLabel(this);
    SearchImage->setObjectName(QStringLiteral("SearchImage"));
    SearchImage->setFixedSize(24, 24);
    SearchHint = new QLabel(this);
    SearchHint->setObjectName(QStringLiteral("SearchHint"));
    SearchHint->setStyleSheet(QStringLiteral("QLabel { color: #555555; }"));
    SearchHint->hide();

    searchRow_ = new QHBoxLayout;
    searchRow_->addWidget(searchLabel);
    searchRow_->addWidget(SearchEdit);
    searchRow_->addWidget(SearchButton);
    searchRow_->addWidget(SearchImage);
    searchRow_->addWidget(SearchHint);
    searchRow_->addStretch();

    DBAdvGrid1 = new QTableView(this);
    DBAdvGrid1->setObjectName(QStringLiteral("DBAdvGrid1"));
    DBAdvGrid1->setModel(model_);
    SetUpRecordGrid(DBAdvGrid1);
    QHeaderView* header = DBAdvGrid1->horizontalHeader();
    // Clickable sections feed sectionClicked into Resort; the indicator shows the column and
    // direction set by MarkHeader.
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    for (int c = 0; c < PatientColumnCount; ++c)
        header->resizeSection(c, ColumnWidths[std::size_t(c)]);
    DBAdvGrid1->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(searchRow_);
    layout->addWidget(DBAdvGrid1, 1);

    connect(header, &QHeaderView::sectionClicked, this, &TPatientList::Resort);
    connect(DBAdvGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TPatientList::CurrentRowChanged);
    connect(DBAdvGrid1, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { Q_EMIT RowDoubleClicked(index.row()); });
    connect(SearchEdit, &QLineEdit::textChanged, this, &TPatientList::SearchTextChanged);
    connect(SearchEdit, &QLineEdit::returnPressed, this, [this] {
        // Enter on blank or whitespace-only text does nothing, whereas Search itself would report
        // NotFound.
        if (!SearchEdit->text().trimmed().isEmpty())
            Search();
    });
    connect(SearchButton, &QPushButton::clicked, this, &TPatientList::Search);
    SetIndicator(SearchIndicator::Ready);
}

bool TPatientList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBAdvGrid1 && event->type() == QEvent::FocusIn)
        Q_EMIT FocusEntered();
    return QWidget::eventFilter(watched, event);
}

bool TPatientList::Open()
{
    AppState& state = appState();
    // The stored key is normalised and written back, so every window that reads PatientSortKey
    // sees the same valid key.
    state.PatientSortKey = ValidSortKey(state.PatientSortKey);
    quiet_ = true;
    const bool ok = model_->Read(state.PatientSortKey);
    quiet_ = false;
    // The last reported patient is forgotten, so the next notifying move reports whichever patient
    // becomes current.
    reportedKey_ = -1;
    MarkHeader();
    SetUpSearch(std::abs(state.PatientSortKey));
    return ok;
}

bool TPatientList::Reread()
{
    quiet_ = true;
    const bool ok = model_->Reread();
    quiet_ = false;
    return ok;
}

void TPatientList::MarkHeader()
{
    const int key = model_->SortKey();
    // For example, key -3 marks column 3 as descending, and key 2 marks column 2 as ascending.
    DBAdvGrid1->horizontalHeader()->setSortIndicator(std::abs(key), key < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TPatientList::SetIndicator(SearchIndicator state)
{
    searchState_ = state;
    SearchImage->setPixmap(SearchIndicatorPicture(state));
    // The state is also exposed as a dynamic property holding its integer value.
    SearchImage->setProperty("state", int(state));
}

void TPatientList::SetUpSearch(int column)
{
    // The setup depends on the sort column and on today's day count, which is what the date hint
    // is built from.
    const SearchSetup setup = SearchSetupFor(column, ToDayCount(QDateTime::currentDateTime()));
    SearchEdit->setEnabled(setup.Enabled);
    QPalette palette = SearchEdit->palette();
    palette.setColor(QPalette::Base,
                     setup.Enabled ? QWidget::palette().color(QPalette::Active, QPalette::Base) : Silver);
    SearchEdit->setPalette(palette);
    SearchEdit->setAutoFillBackground(true);
    // The button needs both a searchable column and nonblank text.
    SearchButton->setEnabled(setup.Enabled && !SearchEdit->text().trimmed().isEmpty());
    SetIndicator(setup.Indicator);
    SearchHint->setText(setup.Hint);
    SearchHint->setVisible(setup.HintVisible);
}

void TPatientList::SearchTextChanged()
{
    SearchButton->setEnabled(SearchEdit->isEnabled() && !SearchEdit->text().trimmed().isEmpty());
    // Editing resets a Found or NotFound picture to Ready; a disabled box keeps whatever indicator
    // SetUpSearch chose.
    if (SearchEdit->isEnabled())
        SetIndicator(SearchIndicator::Ready);
}

void TPatientList::ClearSearchText() { SearchEdit->clear(); }

void TPatientList::Resort(int column)
{
    // Without a chosen row there is nothing to follow, and none is chosen for the user.
    const std::optional<Patient> current = CurrentRow() >= 0 ? CurrentPatient() : std::nullopt;
    AppState& state = appState();
    // NextSortKey derives the new signed key from the old one and the clicked column, and the
    // search setup follows the new column before the list is reread.
    state.PatientSortKey = NextSortKey(state.PatientSortKey, column);
    SetUpSearch(std::abs(state.PatientSortKey));
    quiet_ = true;
    model_->Read(state.PatientSortKey);
    quiet_ = false;
    MarkHeader();
    if (current)
        PositionOnNumberPrefix(current->Number.trimmed());
    else
        ClearPosition();
}

void TPatientList::Search()
{
    const QString t = SearchEdit->text().trimmed();
    bool found = false;
    // Empty trimmed text skips the model and ends as NotFound.
    if (!t.isEmpty()) {
        const int row = model_->SearchRow(t);
        found = row >= 0;
        if (found)
            PositionOnRow(row);
    }
    SetIndicator(found ? SearchIndicator::Found : SearchIndicator::NotFound);
    // Focus returns to the box so the user can refine the text, even after a hit moved the grid.
    SearchEdit->setFocus();
    Q_EMIT Searched(found);
}

bool TPatientList::PositionOnRow(int row, bool notify)
{
    quiet_ = true;
    const bool found = row >= 0 && row < model_->rowCount();
    if (found) {
        const int column = std::max(0, DBAdvGrid1->currentIndex().column());
        const QModelIndex index = model_->index(row, column);
        DBAdvGrid1->selectionModel()->setCurrentIndex(index,
                                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The found row is centred, unlike the measurement list, which only scrolls it into view.
        DBAdvGrid1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    } else {
        DBAdvGrid1->selectionModel()->clear();
    }
    quiet_ = false;
    if (notify)
        CurrentRowChanged();
    else
        reportedKey_ = CurrentKey();
    return found;
}

bool TPatientList::PositionOnKey(qint64 key, bool notify) { return PositionOnRow(model_->RowOfKey(key), notify); }

bool TPatientList::PositionOnNumberPrefix(const QString& number, bool notify)
{
    return PositionOnRow(model_->FirstRowNumberBeginsWith(number), notify);
}

bool TPatientList::PositionOnNumber(const QString& number, bool notify)
{
    return PositionOnRow(model_->FirstRowNumberEquals(number), notify);
}

// Clearing never notifies, and reportedKey_ becomes whatever KeyAt(-1) returns.
void TPatientList::ClearPosition() { PositionOnRow(-1, false); }

void TPatientList::CurrentRowChanged()
{
    if (quiet_)
        return;
    const qint64 key = CurrentKey();
    if (key == reportedKey_)
        return;
    reportedKey_ = key;
    Q_EMIT SelectionChanged();
}

int TPatientList::Count() const { return model_->rowCount(); }

int TPatientList::CurrentRow() const
{
    const QModelIndex index = DBAdvGrid1->selectionModel()->currentIndex();
    return index.isValid() ? index.row() : -1;
}

qint64 TPatientList::CurrentKey() const { return model_->KeyAt(CurrentRow()); }

std::optional<Patient> TPatientList::CurrentPatient() const { return model_->PatientAt(CurrentRow()); }

void TPatientList::SetFocusGradient(bool focused) { SetHeaderGradient(DBAdvGrid1, focused); }

} // namespace qern
