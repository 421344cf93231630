// What the window keeps in step across its pages when the measurement shown
// changes, and what it must leave alone when a history pick fails.
#include "AnalysisWindowFixture.h"

#include "shell/windows/Led.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace qern;
using namespace qern::test;

namespace {

class AnalysisWindowPages : public AnalysisWindowTest {
protected:
    void ShowPage(int page)
    {
        Find<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(page);
        QCoreApplication::processEvents();
    }
    void PickHistory(int row, const char* name = "HistoryGrid")
    {
        auto* grid = Find<QTableView>(QLatin1String(name));
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    }
    void PickItem(const char* name, int row)
    {
        auto* list = Find<QListWidget>(QLatin1String(name));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QCoreApplication::processEvents();
    }
    int Cursor(const char* name) { return Find<QTableView>(QLatin1String(name))->currentIndex().row(); }
    QString Text(const char* name) { return Find<QLabel>(QLatin1String(name))->text(); }
    QImage Chart() { return Find(QStringLiteral("ChartArea"))->grab().toImage(); }
};

TEST_F(AnalysisWindowPages, AHistoryPickShowsThePickedMeasurementOnEveryPage)
{
    SeedProtocol lung;
    lung.No = QStringLiteral("R02");
    lung.Name = QStringLiteral("Lung Relief");
    lung.Conditions = {Condition(6, 3)}; // either lung point off the band
    SeedReferenceProtocol(lung);
    Store(Uniform(10, Day(2024, 1, 1)));
    Measurement inHand = Uniform(50, Day(2024, 3, 1));
    inHand.Raw[1] = 80;
    inHand.Raw[7] = 20;
    appState().CurrentMeasurement = inHand;
    Open();

    // Leave every page in a state of its own: quality scores, a reference
    // protocol with its therapy buttons, the bar chart.
    Click(QStringLiteral("ValueToggle"));
    ASSERT_EQ(Text("ValueTitle"), QStringLiteral("Data Quality Score"));
    ShowPage(2);
    PickItem("ReferenceProtocolList", 0);
    ASSERT_TRUE(window_->ReferenceProtocolShown());
    ShowPage(1);
    Click(QStringLiteral("GroupButton2"));
    const QImage before = Chart();
    EXPECT_FALSE(Find<QLabel>(QStringLiteral("ChartEnergyLowLabel"))->isVisible());

    Click(QStringLiteral("RecallButton"));
    PickHistory(0, "HistoryGrid2");
    EXPECT_DOUBLE_EQ(window_->Result().BodyEnergy, 10.0);
    EXPECT_EQ(Cursor("HistoryGrid"), 0);
    // The chart draws the picked measurement and tells of its low energy.
    EXPECT_NE(Chart(), before);
    EXPECT_TRUE(Find<QLabel>(QStringLiteral("ChartEnergyLowLabel"))->isVisible());
    EXPECT_TRUE(Find<QPushButton>(QStringLiteral("GroupButton2"))->isChecked());

    // The energy report shows values again, not quality scores.
    ShowPage(0);
    EXPECT_EQ(Text("ValueTitle"), QStringLiteral("Meridian Energy Values"));
    EXPECT_EQ(Text("AvgText"), QStringLiteral("10.0"));
    EXPECT_TRUE(Find<TLed>(QStringLiteral("EnergyLowLed"))->On());

    // The reference protocol is gone with the analysis that suggested it.
    ShowPage(3);
    EXPECT_FALSE(window_->ReferenceProtocolShown());
    EXPECT_EQ(Find<QListWidget>(QStringLiteral("ReferenceProtocolList"))->count(), 0);
    EXPECT_FALSE(Find<QPushButton>(QStringLiteral("AcupunctureButton"))->isEnabled());
    auto* analysis = Find<QListWidget>(QStringLiteral("AnalysisList"));
    EXPECT_EQ(analysis->count(), 5);
    EXPECT_EQ(analysis->currentRow(), 0);
}

TEST_F(AnalysisWindowPages, ARowThatNoLongerExistsIsReportedAndChangesNothing)
{
    const qint64 gone = Store(Uniform(45, Day(2024, 1, 1)));
    const qint64 shown = Store(Uniform(50, Day(2024, 3, 1)));
    // Edited since it was stored: the window shows the measurement in hand.
    Measurement inHand = Uniform(55, Day(2024, 3, 1));
    inHand.StoredMeasurementKey = shown;
    inHand.Memo = {QStringLiteral("in hand")};
    appState().CurrentMeasurement = inHand;
    Open();
    ASSERT_EQ(Cursor("HistoryGrid"), 0);
    DeleteElsewhere(gone);

    PickHistory(1);
    ASSERT_EQ(messages_.asked().size(), 1);
    EXPECT_TRUE(messages_.asked()[0].Text.contains(QStringLiteral("no longer exists")));
    // Both lists are back on the row shown, and moving them back there is
    // no pick: the measurement in hand is still the one analysed, not its
    // stored row.
    EXPECT_EQ(Cursor("HistoryGrid"), 0);
    EXPECT_EQ(Cursor("HistoryGrid2"), 0);
    EXPECT_DOUBLE_EQ(window_->Result().BodyEnergy, 55.0);
    EXPECT_EQ(window_->Analysed().StoredKey, shown);
    EXPECT_EQ(Find<QPlainTextEdit>(QStringLiteral("NotesMemo"))->toPlainText(), QStringLiteral("in hand"));
    EXPECT_FALSE(window_->NotesChanged());
}

} // namespace
