#include "Zeana.h"

#include "ApplicationsPage.h"
#include "FindingPage.h"
#include "NotesPage.h"
#include "PageParts.h"
#include "PrintPage.h"
#include "analysis/AnalysisDisplay.h"
#include "analysis/FindingTexts.h"
#include "records/ReferenceStore.h"
#include "analysis/diagrams/DiagramKinds.h"
#include "analysis/diagrams/DiagramStyle.h"
#include "records/Records.h"
#include "shell/AppState.h"
#include "shell/DataFolder.h"
#include "shell/DayCount.h"
#include "shell/Messages.h"
#include "shell/Settings.h"
#include "shell/windows/Led.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qern {

using namespace page_parts;

// ---------------------------------------------------------------------------
// The history list's model and the chart surface

class THistoryModel : public QAbstractTableModel {
public:
    THistoryModel(const QList<HistoryRow>& rows, const QStringList& headers, QObject* parent)
        : QAbstractTableModel(parent), rows_(rows), headers_(headers)
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows_.size())
            return {};
        const HistoryRow& row = rows_[index.row()];
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 0:
            return HistoryNumber(index.row() + 1, row.Complete);
        case 1:
            return row.Date > 0 ? ShortDate(row.Date) : QString();
        default:
            return row.Date > 0 ? LongTime(row.Date) : QString();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return headers_.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    void Reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const QList<HistoryRow>& rows_;
    QStringList headers_;
};

class TChartArea : public QWidget {
public:
    explicit TChartArea(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("ChartArea"));
        setFixedSize(ScreenChartWidth, ScreenChartHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    std::function<void(QPainter&)> Paint;
    std::function<void()> Clicked;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (Paint)
            Paint(painter);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (Clicked)
            Clicked();
        QWidget::mousePressEvent(event);
    }
};

namespace {

const QColor SelectionBackground(204, 226, 255);

QString joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

QStringList namesOf(const QList<ProtocolRecord>& protocols)
{
    QStringList names;
    for (const ProtocolRecord& p : protocols)
        names.append(p.Name);
    return names;
}

constexpr FindingListKind FindingKinds[] = {FindingListKind::Analysis, FindingListKind::Dietary,
                                            FindingListKind::ProtocolTab};

void setSelectedTextColour(QTableView* view, const QColor& colour)
{
    QPalette palette = view->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::HighlightedText, colour);
        palette.setColor(group, QPalette::Highlight, SelectionBackground);
    }
    view->setPalette(palette);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

TZeany::TZeany(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Zeany"));
    setWindowTitle(QStringLiteral("Data Analysis"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    setFixedSize(FormWidth, FormHeight);

    historyModel_ = new THistoryModel(
        history_, {QStringLiteral("No"), QStringLiteral("Meas. Date"), QStringLiteral("Time")}, this);
    historyModel2_ = new THistoryModel(
        history_, {QStringLiteral("No"), QStringLiteral("Meas.Date"), QStringLiteral("Time")}, this);

    PageControl1 = Named(new QTabWidget(this), QStringLiteral("PageControl1"));
    PageControl1->addTab(BuildEnergyPage(), PageCaption(EnergyPage));
    PageControl1->addTab(BuildChartPage(), PageCaption(ChartPage));
    analysisPage_ = new TFindingPage(FindingListKind::Analysis);
    PageControl1->addTab(analysisPage_, PageCaption(AnalysisPage));
    protocolsPage_ = new TFindingPage(FindingListKind::ProtocolTab);
    PageControl1->addTab(protocolsPage_, PageCaption(ProtocolsPage));
    dietaryPage_ = new TFindingPage(FindingListKind::Dietary);
    PageControl1->addTab(dietaryPage_, PageCaption(DietaryPage));
    applicationsPage_ = new TApplicationsPage;
    PageControl1->addTab(applicationsPage_, PageCaption(ApplicationsPage));
    notesPage_ = new TNotesPage;
    PageControl1->addTab(notesPage_, PageCaption(NotesPage));
    printPage_ = new TPrintPage;
    PageControl1->addTab(printPage_, PageCaption(PrintPage));
    for (int page = 0; page < AnalysisPageCount; ++page)
        PageControl1->widget(page)->setObjectName(QStringLiteral("TabSheet%1").arg(page + 1));

    // One list serves the three finding pages: it lies over the place the
    // page shown keeps for it, so that its pick is the same on all three.
    ReferenceProtocolList = EntryList(QStringLiteral("ReferenceProtocolList"), this);
    ReferenceProtocolList->hide();
    connect(ReferenceProtocolList, &QListWidget::itemSelectionChanged, this, [this] {
        const int row = ReferenceProtocolList->currentRow();
        if (row >= 0 && ReferenceProtocolList->item(row)->isSelected())
            ShowReferenceProtocol(row);
    });

    StatusPanel1 = Named(new QLabel(this), QStringLiteral("StatusPanel1"));
    StatusPanel2 = Named(new QLabel(RightStatusText, this), QStringLiteral("StatusPanel2"));
    for (QLabel* panel : {StatusPanel1, StatusPanel2}) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setFixedHeight(34);
        panel->setContentsMargins(4, 0, 4, 0);
    }
    // The chart texts are long: two lines rather than a cut.
    StatusPanel1->setWordWrap(true);
    StatusPanel2->setStyleSheet(QStringLiteral("QLabel { color: #8b0000; }"));
    ExitButton = Button(QStringLiteral("ExitButton"), QStringLiteral("Exit"), this);
    ExitButton->setMinimumWidth(90);
    connect(ExitButton, &QPushButton::clicked, this, &TZeany::reject);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(StatusPanel1, 1);
    bottom->addWidget(StatusPanel2);
    bottom->addWidget(ExitButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(bottom);

    connect(PageControl1, &QTabWidget::currentChanged, this, &TZeany::PageChange);
    for (TFindingPage* page : {analysisPage_, protocolsPage_, dietaryPage_}) {
        const FindingListKind kind = page->Kind();
        connect(page, &TFindingPage::Picked, this, [this, kind](int position) { FindingPick(kind, position); });
        connect(page, &TFindingPage::TherapyClicked, this, &TZeany::TherapyButtonClick);
        connect(page, &TFindingPage::Paste, notesPage_, &TNotesPage::Append);
    }
    connect(applicationsPage_, &TApplicationsPage::Picked, this, &TZeany::ShowUserProtocol);
    connect(applicationsPage_, &TApplicationsPage::Paste, notesPage_, &TNotesPage::Append);
    connect(notesPage_, &TNotesPage::Edited, this, [this] { notesChanged_ = true; });
    connect(printPage_, &TPrintPage::PrintClicked, this, [this] { PrintReport(ReportInput()); });
    connect(printPage_, &TPrintPage::PrinterSetupClicked, this, [this] { SetUpPrinter(); });
}

TZeany::~TZeany() = default;

QWidget* TZeany::BuildEnergyPage()
{
    auto* page = new QWidget;

    // Patient block.
    PatientNoText = Field(QStringLiteral("PatientNoText"), page);
    PatientNameText = Field(QStringLiteral("PatientNameText"), page);
    PatientDobText = Field(QStringLiteral("PatientDobText"), page);
    PatientTelText = Field(QStringLiteral("PatientTelText"), page);
    PotentialText = Field(QStringLiteral("PotentialText"), page);
    HiPotentialLabel = Label(QStringLiteral("HI Potential"), page, QStringLiteral("HiPotentialLabel"));
    SetTextColour(HiPotentialLabel, DisplayRed);
    HiPotentialLabel->hide();
    GenderText = Field(QStringLiteral("GenderText"), page);
    PatientAgeText = Field(QStringLiteral("PatientAgeText"), page);
    MeasurementDateText = Field(QStringLiteral("MeasurementDateText"), page);
    MeasurementTimeText = Field(QStringLiteral("MeasurementTimeText"), page);
    MeasurementAgeText = Field(QStringLiteral("MeasurementAgeText"), page);

    // The patient on the left, the measurement on the right.
    auto* patient = new QGridLayout;
    patient->setHorizontalSpacing(8);
    patient->setVerticalSpacing(2);
    const auto place = [&](int row, int column, const QString& caption, QWidget* value) {
        patient->addWidget(Label(caption, page), row, column * 2);
        patient->addWidget(value, row, column * 2 + 1);
    };
    place(0, 0, QStringLiteral("No:"), PatientNoText);
    place(1, 0, QStringLiteral("Name:"), PatientNameText);
    place(2, 0, QStringLiteral("Gender:"), GenderText);
    place(3, 0, QStringLiteral("D.O.B."), PatientDobText);
    place(4, 0, QStringLiteral("Age:"), PatientAgeText);
    place(0, 1, QStringLiteral("Tel No.:"), PatientTelText);
    place(1, 1, QStringLiteral("Potential:"), PotentialText);
    place(2, 1, QStringLiteral("Measurement Date:"), MeasurementDateText);
    place(3, 1, QStringLiteral("Measurement Time:"), MeasurementTimeText);
    place(4, 1, QStringLiteral("Measurement Age:"), MeasurementAgeText);
    patient->setColumnStretch(1, 1);
    patient->setColumnStretch(3, 1);

    // Value grid.
    ValueTitle = Heading(QStringLiteral("Meridian Energy Values"), page, QStringLiteral("ValueTitle"));
    ValueToggle = Named(new QToolButton(page), QStringLiteral("ValueToggle"));
    ValueToggle->setText(QStringLiteral("Values / Quality"));
    ValueToggle->setToolTip(QStringLiteral("Switch between the values and their quality scores"));
    connect(ValueToggle, &QToolButton::clicked, this, [this] {
        qualityView_ = !qualityView_;
        ShowValueGrid();
    });
    AvgText = Field(QStringLiteral("AvgText"), page);
    AvgText->setMinimumWidth(50);
    ValueGrid = Named(new QTableWidget(3, 13, page), QStringLiteral("ValueGrid"));
    ValueGrid->horizontalHeader()->hide();
    ValueGrid->verticalHeader()->hide();
    ValueGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ValueGrid->setSelectionMode(QAbstractItemView::NoSelection);
    ValueGrid->setFocusPolicy(Qt::NoFocus);
    ValueGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ValueGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ValueGrid->setColumnWidth(0, 56);
    for (int c = 1; c < 13; ++c)
        ValueGrid->setColumnWidth(c, 49);
    for (int r = 0; r < 3; ++r)
        ValueGrid->setRowHeight(r, 24);
    ValueGrid->setFixedSize(56 + 12 * 49 + 4, 3 * 24 + 4);
    for (int s = 1; s <= MeridianCount; ++s)
        SetCell(ValueGrid, 0, s, MeridianTable(DisplayOrder[s]).Code, QColor(0x12, 0x32, 0x5a), true);
    SetCell(ValueGrid, 0, 0, QString());
    SetCell(ValueGrid, 1, 0, QStringLiteral("Left"), QColor(0x12, 0x32, 0x5a), true);
    SetCell(ValueGrid, 2, 0, QStringLiteral("Right"), QColor(0x12, 0x32, 0x5a), true);
    auto* valueHead = new QHBoxLayout;
    valueHead->addWidget(ValueTitle);
    valueHead->addWidget(ValueToggle);
    valueHead->addStretch();
    valueHead->addWidget(HiPotentialLabel);
    valueHead->addSpacing(24);
    valueHead->addWidget(Label(QStringLiteral("Avg:"), page));
    valueHead->addWidget(AvgText);

    // The five rows.
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(8);
    rows->setVerticalSpacing(1);
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        GaugeLabel[i] = Label(QString(), page, QStringLiteral("GaugeLabel") + n);
        GaugeLabel[i]->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        Gauge[i] = Named(new QProgressBar(page), QStringLiteral("Gauge") + n);
        Gauge[i]->setTextVisible(false);
        Gauge[i]->setFixedSize(130, 14);
        RatioText[i] = Label(QString(), page, QStringLiteral("RatioText") + n);
        RatioValue[i] = Field(QStringLiteral("RatioValue") + n, page);
        RatioValue[i]->setMinimumWidth(44);
        RatioValue[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        RangeText[i] = Label(QString(), page, QStringLiteral("RangeText") + n);
        Statement[i] = Label(QString(), page, QStringLiteral("Statement") + n);
        Statement[i]->setWordWrap(true);
        Statement[i]->setStyleSheet(QStringLiteral("QLabel { color: #1f4e99; padding-left: 12px; }"));
        rows->addWidget(GaugeLabel[i], 2 * i, 0);
        rows->addWidget(Gauge[i], 2 * i, 1);
        rows->addWidget(RatioText[i], 2 * i, 2);
        rows->addWidget(RatioValue[i], 2 * i, 3);
        rows->addWidget(RangeText[i], 2 * i, 4);
        rows->addWidget(Statement[i], 2 * i + 1, 0, 1, 5);
        rows->setRowMinimumHeight(2 * i + 1, 30);
    }
    rows->setColumnStretch(4, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(Heading(QStringLiteral(" Body Energy and Mental State  "), page));
    left->addLayout(patient);
    left->addSpacing(6);
    left->addLayout(valueHead);
    left->addWidget(ValueGrid);
    left->addSpacing(8);
    left->addLayout(rows);
    left->addStretch();

    // Index table.
    IndexGrid = Named(new QTableWidget(14, 4, page), QStringLiteral("IndexGrid"));
    IndexGrid->horizontalHeader()->hide();
    IndexGrid->verticalHeader()->hide();
    IndexGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    IndexGrid->setSelectionMode(QAbstractItemView::NoSelection);
    IndexGrid->setFocusPolicy(Qt::NoFocus);
    IndexGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    IndexGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    IndexGrid->setColumnWidth(0, 64);
    for (int c = 1; c < 4; ++c)
        IndexGrid->setColumnWidth(c, 58);
    for (int r = 0; r < 14; ++r)
        IndexGrid->setRowHeight(r, 20);
    IndexGrid->setFixedSize(64 + 3 * 58 + 4, 14 * 20 + 4);
    SetCell(IndexGrid, 0, 0, QString());
    SetCell(IndexGrid, 0, 1, QStringLiteral("Left"), QColor(0x12, 0x32, 0x5a), true);
    SetCell(IndexGrid, 0, 2, QStringLiteral("Right"), QColor(0x12, 0x32, 0x5a), true);
    SetCell(IndexGrid, 0, 3, QStringLiteral("AVG."), QColor(0x12, 0x32, 0x5a), true);

    // Large figure, its selector and the energy-low lamp.
    FigureCaption = Heading(QString(), page, QStringLiteral("FigureCaption"));
    FigureValue = Label(QString(), page, QStringLiteral("FigureValue"));
    FigureValue->setStyleSheet(QStringLiteral("QLabel { color: #0000c0; font-size: 30px; font-weight: bold; }"));
    FigureSelector = Named(new QComboBox(page), QStringLiteral("FigureSelector"));
    FigureSelector->addItems(IntegratedDisplayChoices);
    connect(FigureSelector, &QComboBox::activated, this, [this](int index) {
        appState().Settings.IntegratedDisplay = index;
        ShowFigure();
    });
    EnergyLowLed = Named(new TLed(page, TLed::Red), QStringLiteral("EnergyLowLed"));
    EnergyLowLed->setFixedSize(18, 18);
    auto* figure = new QGridLayout;
    figure->addWidget(FigureCaption, 0, 0);
    figure->addWidget(FigureValue, 1, 0);
    figure->addWidget(FigureSelector, 0, 1, Qt::AlignRight);
    auto* lamp = new QHBoxLayout;
    lamp->addStretch();
    lamp->addWidget(EnergyLowLed);
    lamp->addWidget(Label(QStringLiteral("Energy Low"), page));
    figure->addLayout(lamp, 1, 1);

    // History list.
    HistoryGrid = BuildHistoryGrid(QStringLiteral("HistoryGrid"), historyModel_, page);
    UnfinishedLabel = Label(QStringLiteral("Unfinished"), page, QStringLiteral("UnfinishedLabel"));
    SetTextColour(UnfinishedLabel, DisplayRed);
    UnfinishedLabel->hide();
    auto* historyHead = new QHBoxLayout;
    historyHead->addWidget(Heading(QStringLiteral("History Records"), page));
    historyHead->addStretch();
    historyHead->addWidget(UnfinishedLabel);

    auto* right = new QVBoxLayout;
    right->addWidget(Heading(QStringLiteral("Energetic Composite Index E.C.I."), page, QStringLiteral("IndexHeading")));
    right->addWidget(IndexGrid);
    right->addSpacing(4);
    right->addLayout(figure);
    right->addSpacing(4);
    right->addLayout(historyHead);
    right->addWidget(HistoryGrid, 1);

    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addLayout(left, 1);
    layout->addSpacing(10);
    layout->addLayout(right);
    return page;
}

QTableView* TZeany::BuildHistoryGrid(const QString& name, THistoryModel* model, QWidget* parent)
{
    auto* grid = Named(new QTableView(parent), name);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grid->setColumnWidth(0, 44);
    grid->setSortingEnabled(false);
    setSelectedTextColour(grid, DisplayBlue);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!historyGuard_ && current.isValid())
                    HistoryPick(current.row());
            });
    return grid;
}

QWidget* TZeany::BuildChartPage()
{
    auto* page = new QWidget;
    constexpr int X0 = 2;
    int x = X0;
    for (int g = 1; g <= ChartGroupCount; ++g) {
        QPushButton* b = Button(QStringLiteral("GroupButton%1").arg(g), ChartGroupCaptions[g - 1], page);
        b->setCheckable(true);
        // As wide as the caption needs: five groups and three views share one row.
        const int width = std::max(120, b->sizeHint().width() + 8);
        b->setGeometry(x, 2, width, 26);
        x += width + 2;
        connect(b, &QPushButton::clicked, this, [this, g] { GroupButtonClick(g); });
        GroupButton[g - 1] = b;
    }
    x += 8;
    for (int v = 1; v <= MaxChartViews; ++v) {
        QPushButton* b = Button(QStringLiteral("ViewButton%1").arg(v), QString(), page);
        b->setCheckable(true);
        b->setGeometry(x, 2, 78, 26);
        x += 80;
        connect(b, &QPushButton::clicked, this, [this, v] { ViewButtonClick(v); });
        ViewButton[v - 1] = b;
    }

    ChartTitle = Heading(QString(), page, QStringLiteral("ChartTitle"));
    ChartTitle->setGeometry(X0 + 4, 31, 560, 22);
    ChartEnergyLowLed = Named(new TLed(page, TLed::Red), QStringLiteral("ChartEnergyLowLed"));
    ChartEnergyLowLed->setGeometry(X0 + 640, 33, 18, 18);
    ChartEnergyLowLed->SetOn(true);
    ChartEnergyLowLabel = Label(QStringLiteral("Energy Low"), page, QStringLiteral("ChartEnergyLowLabel"));
    SetTextColour(ChartEnergyLowLabel, DisplayRed);
    ChartEnergyLowLabel->setGeometry(X0 + 662, 31, 110, 22);
    RecallButton = Button(QStringLiteral("RecallButton"), QStringLiteral("Recall Analysis Data"), page);
    RecallButton->setGeometry(X0 + ScreenChartWidth - 170, 30, 170, 25);
    connect(RecallButton, &QPushButton::clicked, this, &TZeany::RecallButtonClick);

    ChartArea = new TChartArea(page);
    ChartArea->move(X0, 57);
    ChartArea->Paint = [this](QPainter& painter) { DrawChart(painter); };
    ChartArea->Clicked = [this] { ChartAreaClick(); };

    // The history list's copy lies over the chart, hidden until asked for.
    HistoryGrid2 = BuildHistoryGrid(QStringLiteral("HistoryGrid2"), historyModel2_, ChartArea);
    HistoryGrid2->setGeometry(ScreenChartWidth - 312, 4, 308, 260);
    HistoryGrid2->hide();
    UnfinishedLabel2 = Label(QStringLiteral("Unfinished"), ChartArea, QStringLiteral("UnfinishedLabel2"));
    SetTextColour(UnfinishedLabel2, DisplayRed);
    UnfinishedLabel2->setStyleSheet(UnfinishedLabel2->styleSheet() +
                                    QStringLiteral(" QLabel { background: white; padding: 1px 4px; }"));
    UnfinishedLabel2->adjustSize();
    UnfinishedLabel2->move(ScreenChartWidth - 312, 268);
    UnfinishedLabel2->hide();
    page->setMinimumSize(X0 + ScreenChartWidth, 57 + ScreenChartHeight);
    return page;
}

// ---------------------------------------------------------------------------
// Opening and closing

void TZeany::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    CentreOnMainWindow();
    FormShow();
}

void TZeany::CentreOnMainWindow()
{
    const QWidget* main = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            main = w;
    if (!main && parentWidget())
        main = parentWidget()->window();
    QRect area;
    if (main)
        area = main->frameGeometry();
    else if (const QScreen* s = screen())
        area = s->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void TZeany::FormShow()
{
    AppState& state = appState();
    const Measurement& inHand = state.CurrentMeasurement;

    // 1. The measurement in hand, and its memo into the notes.
    analysed_ = AnalysedMeasurement{};
    analysed_.RawValues = inHand.Raw;
    analysed_.QualityValues = inHand.Quality;
    analysed_.DateTime = inHand.DateTime;
    analysed_.HighPotential = inHand.HighPotential;
    analysed_.StoredKey = inHand.StoredMeasurementKey;
    analysed_.Male = state.CurrentPatient.Male;
    analysed_.BirthDate = state.CurrentPatient.BirthDate;
    notesPage_->SetNotes(inHand.Memo);

    // 3. Flags, the protocol tables, the history.
    notesChanged_ = false;
    referenceProtocolShown_ = false;
    HistoryGrid2->hide();
    const ProtocolSet user = LoadProtocolSet(Database(DbRole::Main));
    if (!user.Error.isEmpty())
        ShowMessageBox(MessageKind::Important, user.Error);
    userProtocols_ = user.Protocols;
    const ProtocolSet reference = LoadProtocolSet(Database(DbRole::Protocol));
    if (!reference.Error.isEmpty())
        ShowMessageBox(MessageKind::Important, reference.Error);
    referenceProtocols_ = reference.Protocols;

    // 4.
    LoadHistory();

    // 5. The page and the chart view of the last time.
    const int page = std::clamp(state.AnalysisPage, 0, AnalysisPageCount - 1);
    state.ChartGroup = ValidChartGroup(state.ChartGroup);
    for (int g = 1; g <= ChartGroupCount; ++g)
        state.ChartView[g] = ValidChartView(g, state.ChartView[g]);
    ApplyChartView();
    {
        const QSignalBlocker block(PageControl1);
        PageControl1->setCurrentIndex(page);
    }
    PageChange(page);

    // 2, 6 to 9.
    RunAnalysis();

    // 10, 11.
    printPage_->Load(ReadPrintOptions(state.Settings.PrintOptions));
    ShowFigure();
}

void TZeany::done(int result)
{
    if (shown_ && !closed_) {
        closed_ = true;
        FormClose();
    }
    QDialog::done(result);
}

void TZeany::FormClose()
{
    AppState& state = appState();
    state.AnalysisPage = PageControl1->currentIndex();
    state.Settings.PrintOptions = BuildPrintOptions(PrintOptionsFromControls());
    const FileResult saved = WriteSettings();
    if (!saved.Ok)
        ShowMessageBox(MessageKind::Important, QStringLiteral("The settings could not be saved: ") + saved.Error);
    if (notesChanged_)
        WriteNotesBack();
}

void TZeany::LoadHistory()
{
    const QString number = appState().CurrentPatient.Number.trimmed();
    history_.clear();
    if (!number.isEmpty()) {
        const HistoryRows rows = LoadHistoryRows(Database(DbRole::Main), number);
        if (!rows.Error.isEmpty())
            ShowMessageBox(MessageKind::Important, rows.Error);
        history_ = rows.Rows;
    }
    historyModel_->Reload();
    historyModel2_->Reload();
    const bool any = !history_.isEmpty();
    HistoryGrid->setEnabled(any);
    HistoryGrid2->setEnabled(any);
    RecallButton->setEnabled(any);

    int row = -1;
    if (analysed_.StoredKey > 0)
        for (int i = 0; i < history_.size(); ++i)
            if (history_[i].Key == analysed_.StoredKey)
                row = i;
    SetHistoryCursor(row);
}

// ---------------------------------------------------------------------------
// The analysis

void TZeany::RunAnalysis()
{
    AnalyseMeasurement(analysed_, result_);
    ChartArea->update();
    ShowValues();
    findings_ = BuildFindingLists(result_);
    protocolTab_ = BuildProtocolTabList(result_);
    analysisPage_->SetEntries(findings_.Analysis.Texts);
    dietaryPage_->SetEntries(findings_.Dietary.Texts);
    protocolsPage_->SetEntries(protocolTab_.Texts);
    MatchAllProtocols();
    FirstPicks();
}

void TZeany::MatchAllProtocols()
{
    const Patient& patient = appState().CurrentPatient;
    const MatchSubject subject{result_, patient.Male, MatchingAge(QDate::currentDate(), patient.BirthDate)};

    userMatched_ = MatchProtocols(userProtocols_, subject);
    applicationsPage_->SetProtocols(namesOf(userMatched_));
    if (userMatched_.isEmpty()) {
        applicationsPage_->ClearProtocol();
    } else {
        applicationsPage_->SelectSilently(0);
        ShowUserProtocol(0);
    }

    referenceMatched_ = MatchProtocols(referenceProtocols_, subject);
    const QSignalBlocker block(ReferenceProtocolList);
    ReferenceProtocolList->clear();
    ReferenceProtocolList->addItems(namesOf(referenceMatched_));
    referenceShown_.reset();
}

void TZeany::FirstPicks()
{
    SetTherapyButtonsEnabled(false);
    for (FindingListKind kind : FindingKinds)
        FindingPageOf(kind)->ClearDetail();
    // Each list shows its own first entry: these picks are not kept in step.
    for (FindingListKind kind : FindingKinds) {
        if (FindingListOf(kind).Codes.isEmpty())
            continue;
        FindingPageOf(kind)->SelectSilently(0);
        ShowFinding(kind, 0);
    }
}

void TZeany::ShowValues()
{
    const AppState& state = appState();
    const Patient& patient = state.CurrentPatient;
    const double now = ToDayCount(QDateTime::currentDateTime());

    result_ = DisplayedResult(result_);

    PatientNoText->setText(patient.Number);
    PatientNameText->setText(patient.Name);
    PatientTelText->setText(patient.Telephone);
    PatientDobText->setText(DateEntered(patient.BirthDate) ? ShortDate(patient.BirthDate) : QString());
    PatientAgeText->setText(AgeText(now, patient.BirthDate));
    if (analysed_.HighPotential) {
        PotentialText->setText(QStringLiteral("HI (extended method)"));
        SetTextColour(PotentialText, DisplayRed);
    } else {
        PotentialText->setText(QStringLiteral("NRM (normal method)"));
        SetTextColour(PotentialText, DarkGreen);
    }
    HiPotentialLabel->setVisible(analysed_.HighPotential);
    GenderText->setText(patient.Male ? QStringLiteral("Male") : QStringLiteral("Female"));
    SetTextColour(GenderText, patient.Male ? DarkGreen : DisplayRed);
    const double measured = analysed_.DateTime;
    MeasurementDateText->setText(measured > 0 ? ShortDate(measured) : QString());
    MeasurementTimeText->setText(measured > 0 ? LongTime(measured) : QString());
    MeasurementAgeText->setText(measured > 0 ? AgeText(measured, patient.BirthDate) : QString());

    qualityView_ = false;
    ShowValueGrid();

    const QList<IndexRow> rows = IndexTableRows(result_);
    for (int r = 0; r < rows.size(); ++r) {
        const bool average = r == rows.size() - 1;
        SetCell(IndexGrid, r + 1, 0, rows[r].Label, average ? AverageLabelOrange : QColor(0x12, 0x32, 0x5a), true);
        for (int c = 0; c < 3; ++c) {
            const CellView cell = IndexCell(rows[r].Scores[size_t(c)]);
            SetCell(IndexGrid, r + 1, c + 1, cell.Text, cell.Colour, average);
        }
    }

    ShowFigure();
    EnergyLowLed->SetOn(result_.EnergyLow);
    ChartEnergyLowLed->setVisible(result_.EnergyLow);
    ChartEnergyLowLabel->setVisible(result_.EnergyLow);

    const QList<GaugeRowView> gauges = GaugeRows(result_, patient.Male);
    for (int i = 0; i < 5; ++i) {
        const GaugeRowView& g = gauges[i];
        GaugeLabel[i]->setText(g.Label);
        Gauge[i]->setRange(0, g.Maximum);
        Gauge[i]->setValue(g.Parts);
        Gauge[i]->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #7a7a7a; background: #f4f4f4; }"
                                               " QProgressBar::chunk { background: %1; }")
                                    .arg(g.Colour.name()));
        RatioText[i]->setText(g.RatioText);
        RatioValue[i]->setText(g.Ratio);
        RangeText[i]->setText(g.Range);
        Statement[i]->setText(g.Statement);
    }
}

void TZeany::ShowValueGrid()
{
    ValueTitle->setText(qualityView_ ? QStringLiteral("Data Quality Score") : QStringLiteral("Meridian Energy Values"));
    for (int s = 1; s <= MeridianCount; ++s) {
        const SlotPair points = SlotPoints(s);
        for (int row : {1, 2}) {
            const int k = row == 1 ? points.Left : points.Right;
            const CellView cell = qualityView_ ? QualityCell(analysed_.QualityValues[k])
                                               : ValueCell(analysed_.RawValues[k], result_.PointClass[k]);
            SetCell(ValueGrid, row, s, cell.Text, cell.Colour, true);
        }
    }
    AvgText->setText(QString::asprintf("%3.1f", qualityView_ ? result_.QualityAverage : result_.BodyEnergy));
}

void TZeany::ShowFigure()
{
    const int display = appState().Settings.IntegratedDisplay;
    {
        const QSignalBlocker block(FigureSelector);
        FigureSelector->setCurrentIndex(display >= 0 && display <= 2 ? display : 1);
    }
    const FigureView figure = IntegratedFigure(display, result_);
    FigureCaption->setText(figure.Caption);
    FigureValue->setText(figure.Value);
    FigureCaption->setVisible(figure.Visible);
    FigureValue->setVisible(figure.Visible);
}

// ---------------------------------------------------------------------------
// History and notes

void TZeany::SetHistoryCursor(int row)
{
    historyGuard_ = true;
    for (QTableView* grid : {HistoryGrid, HistoryGrid2}) {
        if (row < 0) {
            grid->selectionModel()->clearSelection();
            grid->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        } else {
            grid->selectRow(row);
        }
    }
    historyGuard_ = false;
    historyCursor_ = row;
}

void TZeany::SetUnfinished(bool unfinished)
{
    for (QTableView* grid : {HistoryGrid, HistoryGrid2})
        setSelectedTextColour(grid, unfinished ? DisplayRed : DisplayBlue);
    UnfinishedLabel->setVisible(unfinished);
    UnfinishedLabel2->setVisible(unfinished);
}

void TZeany::HistoryPick(int row)
{
    if (row < 0 || row >= history_.size())
        return;
    const int previous = historyCursor_;
    // The notes belong to the measurement shown, whatever row is picked next;
    // when they cannot be stored the list stays where it was.
    if (notesChanged_ && !WriteNotesBack()) {
        SetHistoryCursor(previous);
        return;
    }
    SetHistoryCursor(row);
    const HistoryRow& picked = history_[row];
    if (!picked.Complete) {
        SetUnfinished(true);
        return;
    }
    const StoredMeasurement stored = ReadHistoryMeasurement(Database(DbRole::Main), picked.Key);
    if (!stored.Error.isEmpty() || !stored.Found) {
        ShowMessageBox(MessageKind::Important, stored.Error.isEmpty() ? QStringLiteral("The stored measurement no longer exists.")
                                                 : stored.Error);
        SetHistoryCursor(previous);
        return;
    }
    SetUnfinished(false);
    const Measurement& m = *stored.Found;
    const Patient& patient = appState().CurrentPatient;
    analysed_ = AnalysedMeasurement{};
    analysed_.DateTime = m.DateTime;
    analysed_.HighPotential = m.HighPotential;
    notesPage_->SetNotes(m.Memo);
    analysed_.RawValues = m.Raw;
    analysed_.QualityValues = m.Quality;
    analysed_.StoredKey = m.StoredMeasurementKey;
    analysed_.Male = patient.Male;
    analysed_.BirthDate = patient.BirthDate;
    notesChanged_ = false;
    referenceProtocolShown_ = false;
    RunAnalysis();
}

bool TZeany::WriteNotesBack()
{
    notesChanged_ = false;
    const QString text = notesPage_->Text();
    Measurement& inHand = appState().CurrentMeasurement;
    const NotesTargets targets = NotesTargetsOf(analysed_.StoredKey, inHand.StoredMeasurementKey);
    if (targets.MeasurementInHand)
        inHand.Memo = SplitMemo(text);
    if (targets.RowKey > 0) {
        const DbResult written = WriteHistoryMemo(Database(DbRole::Main), targets.RowKey, JoinMemo(SplitMemo(text)));
        if (!written.Ok) {
            // Kept as changed: the next move or the closing tries again.
            notesChanged_ = true;
            ShowMessageBox(MessageKind::Important, QStringLiteral("The notes could not be stored: ") + written.Error);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Pages and the chart

void TZeany::PageChange(int page)
{
    StatusPanel1->setText(page == ChartPage ? ChartStatusText(appState().ChartGroup,
                                                              appState().ChartView[appState().ChartGroup])
                                            : PageStatusText(page));
    PlaceReferenceList();
    HistoryGrid2->hide();
    SetTherapyButtonsEnabled(referenceProtocolShown_);
}

void TZeany::PlaceReferenceList()
{
    const int page = PageControl1->currentIndex();
    auto* findings = qobject_cast<TFindingPage*>(PageControl1->currentWidget());
    if (!ShowsReferenceProtocols(page) || !findings) {
        ReferenceProtocolList->hide();
        return;
    }
    QWidget* place = findings->ReferencePlace();
    // The page's layout has not run before the window is first shown.
    findings->layout()->activate();
    ReferenceProtocolList->setGeometry(QRect(place->mapTo(this, QPoint(0, 0)), place->size()));
    ReferenceProtocolList->show();
    ReferenceProtocolList->raise();
}

void TZeany::SetTherapyButtonsEnabled(bool enabled)
{
    for (TFindingPage* page : {analysisPage_, protocolsPage_, dietaryPage_})
        page->SetTherapyEnabled(enabled);
}

void TZeany::CheckTherapy(Therapy therapy, bool checked)
{
    for (TFindingPage* page : {analysisPage_, protocolsPage_, dietaryPage_})
        page->SetTherapyChecked(therapy, checked);
}

void TZeany::GroupButtonClick(int group)
{
    appState().ChartGroup = group;
    ApplyChartView();
}

void TZeany::ViewButtonClick(int view)
{
    AppState& state = appState();
    state.ChartView[state.ChartGroup] = view;
    ApplyChartView();
}

void TZeany::ApplyChartView()
{
    const AppState& state = appState();
    const int group = ValidChartGroup(state.ChartGroup);
    const int view = ValidChartView(group, state.ChartView[group]);
    for (int g = 1; g <= ChartGroupCount; ++g)
        GroupButton[g - 1]->setChecked(g == group);
    const QStringList captions = ChartViewCaptions(group);
    const QStringList hints = ChartViewHints(group);
    for (int v = 1; v <= MaxChartViews; ++v) {
        QPushButton* b = ViewButton[v - 1];
        b->setVisible(v <= captions.size());
        b->setText(captions.value(v - 1));
        b->setToolTip(hints.value(v - 1));
        b->setChecked(v == view);
    }
    ChartTitle->setText(DiagramInfoOf(ChartDiagram(group, view)).Title);
    if (PageControl1->currentIndex() == ChartPage)
        StatusPanel1->setText(ChartStatusText(group, view));
    HistoryGrid2->hide();
    ChartArea->update();
}

void TZeany::DrawChart(QPainter& painter)
{
    painter.fillRect(ChartArea->rect(), Qt::white);
    if (!shown_)
        return;
    const AppState& state = appState();
    const int group = ValidChartGroup(state.ChartGroup);
    const DiagramKind kind = ChartDiagram(group, state.ChartView[group]);
    DiagramInput input{result_, analysed_.Male, PictureFolder(state.InstallFolder),
                       [this](const QString& file) { PictureMissing(file); }};
    painter.save();
    DrawDiagram(kind, painter, QRectF(0, 0, ScreenChartWidth, ScreenChartHeight), input, DiagramStyle::Screen());
    painter.restore();
}

void TZeany::PictureMissing(const QString& file)
{
    // Once per window: the chart is repainted often.
    if (pictureReported_)
        return;
    pictureReported_ = true;
    QTimer::singleShot(0, this, [file] {
        ShowMessageBox(MessageKind::Caution, QStringLiteral("The picture file %1 cannot be read; the diagram is drawn without it.")
                              .arg(file));
    });
}

void TZeany::ChartAreaClick() { HistoryGrid2->hide(); }

void TZeany::RecallButtonClick()
{
    HistoryGrid2->setVisible(!HistoryGrid2->isVisible());
    if (HistoryGrid2->isVisible())
        HistoryGrid2->raise();
}

// ---------------------------------------------------------------------------
// Findings

TFindingPage* TZeany::FindingPageOf(FindingListKind kind) const
{
    switch (kind) {
    case FindingListKind::Analysis:
        return analysisPage_;
    case FindingListKind::Dietary:
        return dietaryPage_;
    case FindingListKind::ProtocolTab:
        return protocolsPage_;
    }
    return analysisPage_;
}

const FindingList& TZeany::FindingListOf(FindingListKind kind) const
{
    switch (kind) {
    case FindingListKind::Analysis:
        return findings_.Analysis;
    case FindingListKind::Dietary:
        return findings_.Dietary;
    case FindingListKind::ProtocolTab:
        return protocolTab_;
    }
    return findings_.Analysis;
}

void TZeany::ShowFinding(FindingListKind kind, int position)
{
    const FindingList& list = FindingListOf(kind);
    if (position < 0 || position >= list.Codes.size())
        return;
    TFindingPage* page = FindingPageOf(kind);
    page->ClearDetail();
    const ReferenceLookup lookup = ReadReferenceTexts(Database(DbRole::Reference), list.Codes[position]);
    if (!lookup.Error.isEmpty()) {
        ShowMessageBox(MessageKind::Important, lookup.Error);
        return;
    }
    const FindingDetail detail = ComposeFinding(kind, list.Codes[position], result_, lookup.Texts);
    page->ShowDetail({joined(detail.Primary), joined(detail.Secondary)});
}

void TZeany::FindingPick(FindingListKind kind, int position)
{
    ShowFinding(kind, position);
    {
        const QSignalBlocker block(ReferenceProtocolList);
        ReferenceProtocolList->clearSelection();
    }
    referenceProtocolShown_ = false;
    SetTherapyButtonsEnabled(false);
    // An overall finding has no counterpart in the other lists.
    if (kind == FindingListKind::Analysis && position < OverallCount)
        return;

    // The same meridian entry in the other lists, by position; a list too
    // short for it is left without a pick rather than read past its end.
    const ListsInStep step =
        KeepListsInStep(kind, position, int(findings_.Analysis.Codes.size()), int(findings_.Dietary.Codes.size()),
                        int(protocolTab_.Codes.size()));
    const std::pair<FindingListKind, std::optional<int>> targets[] = {
        {FindingListKind::Analysis, step.Analysis},
        {FindingListKind::Dietary, step.Dietary},
        {FindingListKind::ProtocolTab, step.ProtocolTab},
    };
    for (const auto& [target, at] : targets) {
        if (target == kind)
            continue;
        TFindingPage* page = FindingPageOf(target);
        page->SelectSilently(at.value_or(-1));
        if (at)
            ShowFinding(target, *at);
        else
            page->ClearDetail();
    }
}

void TZeany::ShowReferenceProtocol(int position)
{
    if (position < 0 || position >= referenceMatched_.size())
        return;
    const ReferenceProtocolLookup lookup =
        ReadReferenceProtocol(Database(DbRole::Protocol), referenceMatched_[position].Key);
    if (!lookup.Error.isEmpty()) {
        ShowMessageBox(MessageKind::Important, lookup.Error);
        return;
    }
    if (!lookup.Found)
        return;
    referenceShown_ = lookup.Found;
    analysisPage_->ShowDetail({referenceShown_->Data});
    protocolsPage_->ShowDetail({referenceShown_->Med1});
    dietaryPage_->ShowDetail({referenceShown_->Hel1});
    referenceProtocolShown_ = true;
    SetTherapyButtonsEnabled(true);
    CheckTherapy(Therapy::Acupuncture, true);
    CheckTherapy(Therapy::Herbs, false);
    CheckTherapy(Therapy::Massage, false);
    for (TFindingPage* page : {analysisPage_, dietaryPage_, protocolsPage_})
        page->SelectSilently(-1);
}

void TZeany::TherapyButtonClick(Therapy therapy)
{
    if (!referenceShown_)
        return;
    if (therapy == Therapy::Massage) {
        CheckTherapy(Therapy::Massage, true);
        dietaryPage_->ShowDetail({referenceShown_->Hel5});
        return;
    }
    // Acupuncture and herbs share the protocols page's text: one of them is on.
    CheckTherapy(Therapy::Acupuncture, therapy == Therapy::Acupuncture);
    CheckTherapy(Therapy::Herbs, therapy == Therapy::Herbs);
    protocolsPage_->ShowDetail({therapy == Therapy::Acupuncture ? referenceShown_->Med1 : referenceShown_->Med2});
}

// ---------------------------------------------------------------------------
// The user's protocols

void TZeany::ShowUserProtocol(int position)
{
    if (position < 0 || position >= userMatched_.size())
        return;
    const UserProtocolLookup lookup = ReadUserProtocol(Database(DbRole::Main), userMatched_[position].Key);
    if (!lookup.Error.isEmpty())
        ShowMessageBox(MessageKind::Important, lookup.Error);
    if (lookup.Found)
        applicationsPage_->ShowProtocol(*lookup.Found);
    else
        applicationsPage_->ClearProtocol();
}

// ---------------------------------------------------------------------------
// Printing

PrintOptionSet TZeany::PrintOptionsFromControls() const { return printPage_->Options(); }

AnalysisReportInput TZeany::ReportInput() const
{
    AnalysisReportInput input{analysed_, result_, appState().CurrentPatient,
                              BuildPrintOptions(PrintOptionsFromControls()), findings_, protocolTab_,
                              {}, {}, applicationsPage_->CurrentRow(), notesPage_->Text()};
    for (const ProtocolRecord& p : userMatched_) {
        input.UserProtocolNames.append(p.Name);
        input.UserProtocolKeys.append(p.Key);
    }
    return input;
}

void TZeany::PrintReport(const AnalysisReportInput&) {}
void TZeany::SetUpPrinter() {}


} // namespace qern
