/*
 * Builds the charts page from absolutely placed widgets: a row of group buttons, then view
 * buttons, a title and energy-low row, and the fixed-size chart area. A copy of the history grid
 * is parented to the chart so it can lie over it. ShowView checks the matching buttons, relabels
 * the views for the group, sets the title and asks the chart for that group's and view's diagram.
 * The history overlay is toggled by RecallClick and hidden by any view change or click on the
 * chart.
 */
#include "ChartPage.h"

#include "ChartArea.h"
#include "HistoryGrid.h"
#include "PageParts.h"
#include "analysis/AnalysisDisplay.h"
#include "shell/windows/Led.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace qern {

using namespace page_parts;

TChartPage::TChartPage(QWidget* parent) : QWidget(parent)
{
    constexpr int X0 = 2;
    int x = X0;
    // Groups are 1-based, and the clicked signal carries that number. Each button starts where the
    // last ended plus 2 px; a caption hinting 100 px gets max(120, 108) = 120.
    for (int g = 1; g <= ChartGroupCount; ++g) {
        QPushButton* b = Button(QStringLiteral("GroupButton%1").arg(g), ChartGroupCaptions[g - 1], this);
        b->setCheckable(true);
        // As wide as the caption needs: five groups and three views share one row.
        const int width = std::max(120, b->sizeHint().width() + 8);
        b->setGeometry(x, 2, width, 26);
        x += width + 2;
        connect(b, &QPushButton::clicked, this, [this, g] { Q_EMIT GroupClicked(g); });
        GroupButton[g - 1] = b;
    }
    // An 8 px gap separates the views, which have a fixed width of 78 px on an 80 px step.
    x += 8;
    for (int v = 1; v <= MaxChartViews; ++v) {
        QPushButton* b = Button(QStringLiteral("ViewButton%1").arg(v), QString(), this);
        b->setCheckable(true);
        b->setGeometry(x, 2, 78, 26);
        x += 80;
        connect(b, &QPushButton::clicked, this, [this, v] { Q_EMIT ViewClicked(v); });
        ViewButton[v - 1] = b;
    }

    ChartTitle = Heading(QString(), this, QStringLiteral("ChartTitle"));
    ChartTitle->setGeometry(X0 + 4, 31, 560, 22);
    ChartEnergyLowLed = Named(new TLed(this, TLed::Red), QStringLiteral("ChartEnergyLowLed"));
    ChartEnergyLowLed->setGeometry(X0 + 640, 33, 18, 18);
    // The lamp is switched on once and never off; ShowAnalysis shows or hides it together with its
    // label instead.
    ChartEnergyLowLed->SetOn(true);
    ChartEnergyLowLabel = Label(QStringLiteral("Energy Low"), this, QStringLiteral("ChartEnergyLowLabel"));
    SetTextColour(ChartEnergyLowLabel, DisplayRed);
    ChartEnergyLowLabel->setGeometry(X0 + 662, 31, 110, 22);
    RecallButton = Button(QStringLiteral("RecallButton"), QStringLiteral("Recall Analysis Data"), this);
    // Right-aligned with the chart's right edge, since the chart also starts at X0.
    RecallButton->setGeometry(X0 + ScreenChartWidth - 170, 30, 170, 25);
    connect(RecallButton, &QPushButton::clicked, this, &TChartPage::RecallClick);

    ChartArea = new TChartArea(this);
    ChartArea->move(X0, 57);
    // Any click on the chart closes the history overlay.
    connect(ChartArea, &TChartArea::Clicked, this, &TChartPage::HideHistory);
    connect(ChartArea, &TChartArea::PictureMissing, this, &TChartPage::PictureMissing);

    // The history list's copy lies over the chart, hidden until asked for.
    HistoryGrid2 =
        new THistoryGrid(QStringLiteral("HistoryGrid2"),
                         {QStringLiteral("No"), QStringLiteral("Meas.Date"), QStringLiteral("Time")}, ChartArea);
    // The coordinates are inside ChartArea: the overlay is 308 px wide and 4 px from the chart's
    // top-right corner.
    HistoryGrid2->setGeometry(ScreenChartWidth - 312, 4, 308, 260);
    HistoryGrid2->hide();
    connect(HistoryGrid2, &THistoryGrid::Picked, this, &TChartPage::HistoryPicked);
    UnfinishedLabel2 = Label(QStringLiteral("Unfinished"), ChartArea, QStringLiteral("UnfinishedLabel2"));
    SetTextColour(UnfinishedLabel2, DisplayRed);
    UnfinishedLabel2->setStyleSheet(UnfinishedLabel2->styleSheet() +
                                    QStringLiteral(" QLabel { background: white; padding: 1px 4px; }"));
    UnfinishedLabel2->adjustSize();
    // Just under the overlay: 4 + 260 + 4 = 268.
    UnfinishedLabel2->move(ScreenChartWidth - 312, 268);
    UnfinishedLabel2->hide();
    // Covers the chart plus its offset of X0 and 57 px, so the page never clips it.
    setMinimumSize(X0 + ScreenChartWidth, 57 + ScreenChartHeight);
}

void TChartPage::ShowAnalysis(const AnalysisResult& result, bool male, const QString& pictureFolder)
{
    ChartArea->ShowAnalysis(result, male, pictureFolder);
    ChartEnergyLowLed->setVisible(result.EnergyLow);
    ChartEnergyLowLabel->setVisible(result.EnergyLow);
}

void TChartPage::ShowView(int group, int view)
{
    // Exactly one group is checked; a group outside 1..ChartGroupCount checks none.
    for (int g = 1; g <= ChartGroupCount; ++g)
        GroupButton[g - 1]->setChecked(g == group);
    const QStringList captions = ChartViewCaptions(group);
    const QStringList hints = ChartViewHints(group);
    for (int v = 1; v <= MaxChartViews; ++v) {
        QPushButton* b = ViewButton[v - 1];
        // A group with two captions hides the third view button; value() returns an empty string
        // for the missing index.
        b->setVisible(v <= captions.size());
        b->setText(captions.value(v - 1));
        b->setToolTip(hints.value(v - 1));
        b->setChecked(v == view);
    }
    const DiagramKind kind = ChartDiagram(group, view);
    ChartTitle->setText(DiagramInfoOf(kind).Title);
    // The overlay is closed before the new diagram is drawn.
    HideHistory();
    ChartArea->ShowDiagram(kind);
}

void TChartPage::SetHistory(const QList<HistoryRow>& rows)
{
    HistoryGrid2->SetRows(rows);
    // With no stored rows there is nothing to recall.
    RecallButton->setEnabled(!rows.isEmpty());
}

void TChartPage::SetHistoryCursor(int row) { HistoryGrid2->SetCursor(row); }

void TChartPage::SetUnfinished(bool unfinished)
{
    HistoryGrid2->SetUnfinished(unfinished);
    UnfinishedLabel2->setVisible(unfinished);
}

void TChartPage::HideHistory() { HistoryGrid2->hide(); }

void TChartPage::RecallClick()
{
    // Toggles the overlay; raise keeps it above its siblings inside the chart.
    HistoryGrid2->setVisible(!HistoryGrid2->isVisible());
    if (HistoryGrid2->isVisible())
        HistoryGrid2->raise();
}

} // namespace qern
