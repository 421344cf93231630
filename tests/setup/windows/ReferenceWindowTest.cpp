/*
 * Tests for the TZeadv reference window, driven through its widgets as a user would. Each test
 * shows the window, picks list rows with real mouse clicks and checks the labels, memos and chart
 * against the fixture's Text for a field and row. The fixture's two helpers do the shared work:
 * Choose clicks a row and Shown takes a snapshot of everything displayed. Comparing two snapshots
 * shows whether a choice reloaded the texts, or whether a failed read left them alone.
 */
#include "setup/ReferenceFixture.h"
#include "support/WindowTestSupport.h"

#include "setup/windows/Zeadv.h"
#include "shell/DataFolder.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace qern;
using qern::test::FindChild;
using qern::test::ScriptedMessages;

namespace {


// Fixture adding two helpers. Choose goes through the window's own click handling, and Shown
// returns one flat list that whole-window comparisons can use.
class ReferenceWindow : public test::ReferenceTest {
protected:
    // Every value and text box as shown, in one list.
    static QStringList Shown(TZeadv& w)
    {
        // The order is fixed: value labels 1..ReferenceValueCount first, then memos
        // 1..ReferenceBoxCount. Index 0 is therefore ValueLabel1 and index 2 is ValueLabel3.
        QStringList shown;
        for (int i = 1; i <= ReferenceValueCount; ++i)
            shown.append(FindChild<QLabel>(w, QStringLiteral("ValueLabel%1").arg(i))->text());
        for (int b = 1; b <= ReferenceBoxCount; ++b)
            shown.append(FindChild<QPlainTextEdit>(w, QStringLiteral("Memo%1").arg(b))->toPlainText());
        return shown;
    }

    static void Choose(TZeadv& w, int row)
    {
        auto* list = FindChild<QListWidget>(w, QStringLiteral("ListBox1"));
        // Clicks the centre of the row's rectangle on the viewport instead of calling
        // setCurrentRow, so the window reacts exactly as it does to a user. Every test shows the
        // window before choosing a row.
        const QRect at = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
    }
};

// Nothing is selected at the start, yet the texts of row 1 are already on display.
TEST_F(ReferenceWindow, OpensOnMeridianOneWithNothingChosen)
{
    TZeadv w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Meridian References"));
    auto* list = FindChild<QListWidget>(w, QStringLiteral("ListBox1"));
    ASSERT_EQ(list->count(), 12);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral(" 1. Lung Meridian of Hand-TaiYin"));
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    auto* pages = FindChild<QTabWidget>(w, QStringLiteral("PageControl1"));
    EXPECT_EQ(pages->currentIndex(), 0);
    QStringList tabs;
    for (int i = 0; i < pages->count(); ++i)
        tabs.append(pages->tabText(i));
    EXPECT_EQ(tabs, (QStringList{"Chart", "Analysis", "Ryodoraku", "Protocols", "Dietary Regimen"}));
    EXPECT_EQ(FindChild<QLabel>(w, QStringLiteral("StatusBar1"))->text(),
              QStringLiteral("Click on the desired Meridian for related data."));

    EXPECT_EQ(FindChild<QLabel>(w, QStringLiteral("ValueLabel1"))->text(), Text(QStringLiteral("DtEA1"), 1));
    // Memo6 joins two fields of the row, DtMH3 first, with one blank line between them.
    EXPECT_EQ(FindChild<QPlainTextEdit>(w, QStringLiteral("Memo6"))->toPlainText(),
              Text(QStringLiteral("DtMH3"), 1) + QStringLiteral("\n\n") + Text(QStringLiteral("DtMH2"), 1));
    for (int b = 1; b <= ReferenceBoxCount; ++b) {
        auto* memo = FindChild<QPlainTextEdit>(w, QStringLiteral("Memo%1").arg(b));
        EXPECT_TRUE(memo->isReadOnly());
        EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }
    // The chart at its own size, scrolled in its box; the legend beneath.
    auto* chart = FindChild<QLabel>(w, QStringLiteral("Image1"));
    EXPECT_EQ(chart->size(), ChartSize);
    EXPECT_EQ(FindChild<QScrollArea>(w, QStringLiteral("ScrollBox1"))->widget(), chart);
}

// Row indices are zero-based: Choose(w, 3) shows the row the fixture numbers 4.
TEST_F(ReferenceWindow, ChoosingAnEntryShowsItsRowAndTwiceTheSame)
{
    TZeadv w;
    w.show();
    Choose(w, 3);
    const QStringList fourth = Shown(w);
    EXPECT_EQ(fourth[0], Text(QStringLiteral("DtEA1"), 4));
    EXPECT_EQ(fourth[2], Text(QStringLiteral("DtEA4"), 4)) << "Five Elements";
    EXPECT_TRUE(FindChild<QLabel>(w, QStringLiteral("Image1"))->pixmap().isNull()) << "row 4 has no chart";

    // Scrolled away and chosen again: the same texts from the top.
    auto* memo = FindChild<QPlainTextEdit>(w, QStringLiteral("Memo1"));
    // Overwrites Memo1 so that choosing the same row again must really reload it. If a repeated
    // choice were ignored, "scribbled" would stay and the snapshot comparison would fail.
    memo->setPlainText(QStringLiteral("scribbled"));
    Choose(w, 3);
    EXPECT_EQ(Shown(w), fourth);

    Choose(w, 1);
    // Row 2 has no DtMH2: the line after the gap stays empty.
    EXPECT_EQ(FindChild<QPlainTextEdit>(w, QStringLiteral("Memo6"))->toPlainText(),
              Text(QStringLiteral("DtMH3"), 2) + QStringLiteral("\n\n"));
    // Going back to row 1 brings the chart back at ChartSize after row 4 cleared it.
    Choose(w, 0);
    EXPECT_EQ(FindChild<QLabel>(w, QStringLiteral("Image1"))->size(), ChartSize);
}

// The messages recorder is created after the database is closed and before the click. It therefore
// catches only the report from the failed read, which must be one message of kind 6.
TEST_F(ReferenceWindow, AFailedReadIsReportedAndTheWindowKeepsWhatItShows)
{
    TZeadv w;
    w.show();
    const QStringList first = Shown(w);
    CloseDatabase(DbRole::Reference);
    ScriptedMessages messages;
    Choose(w, 5);
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].Kind, 6);
    EXPECT_EQ(Shown(w), first);
}

// ToolButton1 hides the window.
TEST_F(ReferenceWindow, ExitCloses)
{
    TZeadv w;
    w.show();
    QTest::mouseClick(FindChild<QToolButton>(w, QStringLiteral("ToolButton1")), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

} // namespace
