/*
 * Builds the energy report page from nested box and grid layouts. The left column holds the
 * patient block, the meridian value grid and five gauge rows. The right column holds the index
 * grid, the large figure with its selector and lamp, and the history list. ShowAnalysis fills
 * every field from one patient, measurement and result. It also caches both the value and the
 * quality cells, so the value/quality toggle redraws through ShowValueGrid without another
 * analysis. ShowFigure, SetHistory, SetHistoryCursor and SetUnfinished update their own parts
 * independently of ShowAnalysis.
 */
#include "EnergyPage.h"

#include "HistoryGrid.h"
#include "PageParts.h"
#include "shell/DayCount.h"
#include "shell/windows/Led.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qern {

using namespace page_parts;

namespace {

// A read-only grid without headers, scroll bars or selection.
void fixedGrid(QTableWidget* grid, int firstWidth, int width, int height)
{
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Column 0 holds row captions and may differ in width from the data columns.
    grid->setColumnWidth(0, firstWidth);
    for (int c = 1; c < grid->columnCount(); ++c)
        grid->setColumnWidth(c, width);
    for (int r = 0; r < grid->rowCount(); ++r)
        grid->setRowHeight(r, height);
    // As wide as the column it stands in, its cells sharing whatever the
    // frame leaves: no empty strip at the right or the bottom edge.
    grid->setMinimumWidth(firstWidth + (grid->columnCount() - 1) * width + 4);
    // Every row is set to `height`, and 4 px allow for the frame. For example, the value grid gets
    // 3 × 24 + 4 = 76 px and the index grid 14 × 20 + 4 = 284 px.
    grid->setFixedHeight(grid->rowCount() * height + 4);
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The order matters: the second call overrides the first for section 0 only, so the caption
    // column keeps firstWidth and the rest share the remaining width.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    // The rows stretch to fill the fixed height instead of leaving a gap under the last row.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

} // namespace

TEnergyPage::TEnergyPage(QWidget* parent) : QWidget(parent)
{
    // Patient block.
    PatientNoText = Field(QStringLiteral("PatientNoText"), this);
    PatientNameText = Field(QStringLiteral("PatientNameText"), this);
    PatientDobText = Field(QStringLiteral("PatientDobText"), this);
    PatientTelText = Field(QStringLiteral("PatientTelText"), this);
    PotentialText = Field(QStringLiteral("PotentialText"), this);
    HiPotentialLabel = Label(QStringLiteral("HI Potential"), this, QStringLiteral("HiPotentialLabel"));
    SetTextColour(HiPotentialLabel, DisplayRed);
    // Stays hidden until ShowAnalysis finds a high-potential measurement.
    HiPotentialLabel->hide();
    GenderText = Field(QStringLiteral("GenderText"), this);
    PatientAgeText = Field(QStringLiteral("PatientAgeText"), this);
    MeasurementDateText = Field(QStringLiteral("MeasurementDateText"), this);
    MeasurementTimeText = Field(QStringLiteral("MeasurementTimeText"), this);
    MeasurementAgeText = Field(QStringLiteral("MeasurementAgeText"), this);

    // The patient on the left, the measurement on the right.
    auto* patient = new QGridLayout;
    patient->setHorizontalSpacing(8);
    patient->setVerticalSpacing(2);
    // Each logical column takes two grid columns, the caption at 2c and the value at 2c + 1.
    // Columns 1 and 3 are therefore the value columns that stretch below.
    const auto place = [&](int row, int column, const QString& caption, QWidget* value) {
        patient->addWidget(Label(caption, this), row, column * 2);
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
    ValueTitle = Heading(QStringLiteral("Meridian Energy Values"), this, QStringLiteral("ValueTitle"));
    ValueToggle = Named(new QToolButton(this), QStringLiteral("ValueToggle"));
    ValueToggle->setText(QStringLiteral("Values / Quality"));
    ValueToggle->setToolTip(QStringLiteral("Switch between the values and their quality scores"));
    // Only flips the view and redraws from the cached cells; the cells stay empty until
    // ShowAnalysis has run.
    connect(ValueToggle, &QToolButton::clicked, this, [this] {
        qualityView_ = !qualityView_;
        ShowValueGrid();
    });
    AvgText = Field(QStringLiteral("AvgText"), this);
    AvgText->setMinimumWidth(50);
    // Row 0 holds the codes, rows 1 and 2 hold the left and right points, and column 0 holds the
    // captions. Columns 1 onward hold the display slots in DisplayOrder, which is indexed from 1
    // here. With the widths below, the minimum width is 56 + 12 × 49 + 4 = 648 px.
    ValueGrid = Named(new QTableWidget(3, 13, this), QStringLiteral("ValueGrid"));
    fixedGrid(ValueGrid, 56, 49, 24);
    for (int s = 1; s <= MeridianCount; ++s)
        SetCell(ValueGrid, 0, s, MeridianTable(DisplayOrder[s]).Code, Navy, true);
    SetCell(ValueGrid, 0, 0, QString());
    SetCell(ValueGrid, 1, 0, QStringLiteral("Left"), Navy, true);
    SetCell(ValueGrid, 2, 0, QStringLiteral("Right"), Navy, true);
    auto* valueHead = new QHBoxLayout;
    valueHead->addWidget(ValueTitle);
    valueHead->addWidget(ValueToggle);
    valueHead->addStretch();
    valueHead->addWidget(HiPotentialLabel);
    valueHead->addSpacing(24);
    valueHead->addWidget(Label(QStringLiteral("Avg:"), this));
    valueHead->addWidget(AvgText);

    // The five rows.
    auto* rows = new QGridLayout;
    rows->setHorizontalSpacing(8);
    rows->setVerticalSpacing(1);
    // Each gauge takes two grid rows: 2i for the label, bar, ratio and range, and 2i + 1 for the
    // statement spanning all five columns.
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i + 1);
        GaugeLabel[i] = Label(QString(), this, QStringLiteral("GaugeLabel") + n);
        GaugeLabel[i]->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        Gauge[i] = Named(new QProgressBar(this), QStringLiteral("Gauge") + n);
        Gauge[i]->setTextVisible(false);
        Gauge[i]->setFixedSize(130, 14);
        RatioText[i] = Label(QString(), this, QStringLiteral("RatioText") + n);
        RatioValue[i] = Field(QStringLiteral("RatioValue") + n, this);
        RatioValue[i]->setMinimumWidth(44);
        RatioValue[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        RangeText[i] = Label(QString(), this, QStringLiteral("RangeText") + n);
        Statement[i] = Label(QString(), this, QStringLiteral("Statement") + n);
        Statement[i]->setWordWrap(true);
        Statement[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Statement[i]->setStyleSheet(QStringLiteral("QLabel { color: #1f4e99; padding-left: 12px; }"));
        rows->addWidget(GaugeLabel[i], 2 * i, 0);
        rows->addWidget(Gauge[i], 2 * i, 1);
        rows->addWidget(RatioText[i], 2 * i, 2);
        rows->addWidget(RatioValue[i], 2 * i, 3);
        rows->addWidget(RangeText[i], 2 * i, 4);
        rows->addWidget(Statement[i], 2 * i + 1, 0, 1, 5);
        rows->setRowMinimumHeight(2 * i + 1, 30);
        // The five rows share the page's height rather than leaving its
        // lower half empty.
        rows->setRowStretch(2 * i + 1, 1);
    }
    // The range column absorbs spare width, so the bar and ratio columns keep their natural size.
    rows->setColumnStretch(4, 1);

    auto* left = new QVBoxLayout;
    left->addWidget(Heading(QStringLiteral(" Body Energy and Mental State  "), this));
    left->addLayout(patient);
    left->addSpacing(6);
    left->addLayout(valueHead);
    left->addWidget(ValueGrid);
    left->addSpacing(8);
    // Stretch 1 lets the gauge rows take the left column's spare height.
    left->addLayout(rows, 1);

    // Index table.
    IndexGrid = Named(new QTableWidget(14, 4, this), QStringLiteral("IndexGrid"));
    fixedGrid(IndexGrid, 64, 58, 20);
    SetCell(IndexGrid, 0, 0, QString());
    SetCell(IndexGrid, 0, 1, QStringLiteral("Left"), Navy, true);
    SetCell(IndexGrid, 0, 2, QStringLiteral("Right"), Navy, true);
    SetCell(IndexGrid, 0, 3, QStringLiteral("AVG."), Navy, true);

    // Large figure, its selector and the energy-low lamp.
    FigureCaption = Heading(QString(), this, QStringLiteral("FigureCaption"));
    FigureValue = Label(QString(), this, QStringLiteral("FigureValue"));
    FigureValue->setStyleSheet(QStringLiteral("QLabel { color: #0000c0; font-size: 30px; font-weight: bold; }"));
    FigureSelector = Named(new QComboBox(this), QStringLiteral("FigureSelector"));
    FigureSelector->addItems(IntegratedDisplayChoices);
    // activated fires only on a user's choice, not on setCurrentIndex.
    connect(FigureSelector, &QComboBox::activated, this, &TEnergyPage::FigureChosen);
    EnergyLowLed = Named(new TLed(this, TLed::Red), QStringLiteral("EnergyLowLed"));
    EnergyLowLed->setFixedSize(18, 18);
    auto* figure = new QGridLayout;
    figure->addWidget(FigureCaption, 0, 0);
    figure->addWidget(FigureValue, 1, 0);
    figure->addWidget(FigureSelector, 0, 1, Qt::AlignRight);
    auto* lamp = new QHBoxLayout;
    lamp->addStretch();
    lamp->addWidget(EnergyLowLed);
    lamp->addWidget(Label(QStringLiteral("Energy Low"), this));
    figure->addLayout(lamp, 1, 1);

    // History list.
    HistoryGrid = new THistoryGrid(QStringLiteral("HistoryGrid"),
                                   {QStringLiteral("No"), QStringLiteral("Meas. Date"), QStringLiteral("Time")}, this);
    connect(HistoryGrid, &THistoryGrid::Picked, this, &TEnergyPage::HistoryPicked);
    UnfinishedLabel = Label(QStringLiteral("Unfinished"), this, QStringLiteral("UnfinishedLabel"));
    SetTextColour(UnfinishedLabel, DisplayRed);
    UnfinishedLabel->hide();
    auto* historyHead = new QHBoxLayout;
    historyHead->addWidget(Heading(QStringLiteral("History Records"), this));
    historyHead->addStretch();
    historyHead->addWidget(UnfinishedLabel);
    auto* courseButton = Button(QStringLiteral("CourseButton"), QStringLiteral("Course"), this,
                                QStringLiteral("Course of the patient's stored measurements"));
    connect(courseButton, &QPushButton::clicked, this, &TEnergyPage::CourseClicked);
    historyHead->addWidget(courseButton);

    auto* right = new QVBoxLayout;
    right->addWidget(Heading(QStringLiteral("Energetic Composite Index E.C.I."), this, QStringLiteral("IndexHeading")));
    right->addWidget(IndexGrid);
    right->addSpacing(4);
    right->addLayout(figure);
    right->addSpacing(4);
    right->addLayout(historyHead);
    // The history list takes whatever height the right column has left.
    right->addWidget(HistoryGrid, 1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    // Only the left column stretches; the right keeps its natural width, set mostly by the index
    // grid's minimum.
    layout->addLayout(left, 1);
    layout->addSpacing(10);
    layout->addLayout(right);
}

void TEnergyPage::ShowAnalysis(const Patient& patient, const AnalysedMeasurement& analysed,
                               const AnalysisResult& result, double now)
{
    PatientNoText->setText(patient.Number);
    PatientNameText->setText(patient.Name);
    PatientTelText->setText(patient.Telephone);
    // A birth date that was never entered leaves the date blank rather than printing it.
    PatientDobText->setText(DateEntered(patient.BirthDate) ? ShortDate(patient.BirthDate) : QString());
    PatientAgeText->setText(AgeText(now, patient.BirthDate));
    if (analysed.HighPotential) {
        PotentialText->setText(QStringLiteral("HI (extended method)"));
        SetTextColour(PotentialText, DisplayRed);
    } else {
        PotentialText->setText(QStringLiteral("NRM (normal method)"));
        SetTextColour(PotentialText, DarkGreen);
    }
    HiPotentialLabel->setVisible(analysed.HighPotential);
    GenderText->setText(patient.Male ? QStringLiteral("Male") : QStringLiteral("Female"));
    SetTextColour(GenderText, patient.Male ? DarkGreen : DisplayRed);
    const double measured = analysed.DateTime;
    MeasurementDateText->setText(MeasuredDate(measured));
    MeasurementTimeText->setText(MeasuredTime(measured));
    // A measured time of zero or less is treated as having no date, so no measurement age is
    // shown.
    MeasurementAgeText->setText(measured > 0 ? AgeText(measured, patient.BirthDate) : QString());

    // Both caches are rebuilt in the same order: for each slot, the left point and then the right.
    // This puts slot s at indices 2(s−1) and 2(s−1)+1.
    valueCells_.clear();
    qualityCells_.clear();
    for (int s = 1; s <= MeridianCount; ++s) {
        const SlotPair points = SlotPoints(s);
        for (int k : {points.Left, points.Right}) {
            valueCells_.append(ValueCell(analysed.RawValues[k], result.PointClass[k]));
            qualityCells_.append(QualityCell(analysed.QualityValues[k]));
        }
    }
    valueAverage_ = result.BodyEnergy;
    qualityAverage_ = result.QualityAverage;
    // A new analysis always opens in the values view, whatever the toggle showed before.
    qualityView_ = false;
    ShowValueGrid();

    const QList<IndexRow> rows = IndexTableRows(result);
    for (int r = 0; r < rows.size(); ++r) {
        // Only the last row is the average: its label is orange, and it alone has bold cells.
        const bool average = r == rows.size() - 1;
        SetCell(IndexGrid, r + 1, 0, rows[r].Label, average ? AverageLabelOrange : Navy, true);
        for (int c = 0; c < 3; ++c) {
            const CellView cell = IndexCell(rows[r].Scores[size_t(c)]);
            SetCell(IndexGrid, r + 1, c + 1, cell.Text, cell.Colour, average);
        }
    }

    EnergyLowLed->SetOn(result.EnergyLow);

    const QList<GaugeRowView> gauges = GaugeRows(result, patient.Male);
    for (int i = 0; i < 5; ++i) {
        const GaugeRowView& g = gauges[i];
        GaugeLabel[i]->setText(g.Label);
        // The bar shows Parts out of Maximum. Each row's chunk colour comes from its GaugeRowView,
        // so the style sheet is rebuilt per row.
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

void TEnergyPage::ShowValueGrid()
{
    ValueTitle->setText(qualityView_ ? QStringLiteral("Data Quality Score") : QStringLiteral("Meridian Energy Values"));
    const QList<CellView>& cells = qualityView_ ? qualityCells_ : valueCells_;
    // Even indices go to row 1 (Left) and odd ones to row 2 (Right), and i / 2 picks the slot. For
    // example, i = 5 lands in row 2, column 3.
    for (int i = 0; i < cells.size(); ++i)
        SetCell(ValueGrid, 1 + i % 2, 1 + i / 2, cells[i].Text, cells[i].Colour, true);
    // One decimal in a field at least three wide, so an average of 52.46 prints as "52.5".
    AvgText->setText(QString::asprintf("%3.1f", qualityView_ ? qualityAverage_ : valueAverage_));
}

void TEnergyPage::ShowFigure(int display, const AnalysisResult& result)
{
    {
        // The selector follows the setting; only the user's choice is reported.
        const QSignalBlocker block(FigureSelector);
        // A setting outside 0..2 falls back to index 1.
        FigureSelector->setCurrentIndex(display >= 0 && display <= 2 ? display : 1);
    }
    const FigureView figure = IntegratedFigure(display, result);
    FigureCaption->setText(figure.Caption);
    FigureValue->setText(figure.Value);
    // The caption and value hide together when the figure says it is not visible; the selector and
    // lamp stay.
    FigureCaption->setVisible(figure.Visible);
    FigureValue->setVisible(figure.Visible);
}

void TEnergyPage::SetHistory(const QList<HistoryRow>& rows) { HistoryGrid->SetRows(rows); }

void TEnergyPage::SetHistoryCursor(int row) { HistoryGrid->SetCursor(row); }

void TEnergyPage::SetUnfinished(bool unfinished)
{
    HistoryGrid->SetUnfinished(unfinished);
    // The grid and the red label always follow the same flag.
    UnfinishedLabel->setVisible(unfinished);
}

} // namespace qern
