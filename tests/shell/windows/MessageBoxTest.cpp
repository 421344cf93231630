/*
 * Tests the modal message box by scheduling a zero-delay single-shot timer on the box before
 * calling Ask. That callback runs inside Ask's wait, reads the open window's state, and then
 * closes the box by a button, a key or a window close. VirtualTime makes each event-pump pass
 * advance a virtual clock, so the fade test can measure opacity against virtual milliseconds. The
 * last test bypasses the window and drives ShowMessageBox through the replaceable message handler.
 */
#include "support/TestSupport.h"

#include "shell/windows/ZeMsg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qern;
using qern::test::VirtualTime;

namespace {

// Snapshot of what the box showed when the timer fired, taken before `close` runs.
struct Seen {
    QString caption;
    QStringList buttons; // visible, in order
    QString focused;
    QString text;
    QColor textColour;
    Qt::Alignment alignment;
    bool iconShown = false;
};

// Opens the box for `kind`, records what it shows, then closes it with `close`.
std::pair<bool, Seen> ask(int kind, const QString& text, const std::function<void(TZeMsag&)>& close)
{
    // Declared before the box, so Ask's waiting runs on the virtual clock and pump, and the real
    // ones are restored only after the box is gone.
    VirtualTime time;
    TZeMsag box;
    Seen seen;
    // The timer fires on the first event-loop pass, which happens inside Ask below, so every
    // reading sees the box already open.
    QTimer::singleShot(0, &box, [&] {
        seen.caption = box.windowTitle();
        // Fixed scan order, so `buttons` lists the visible ones in this order; a hidden button is
        // left out.
        for (const char* name : {"YesButton", "NoButton", "OkButton"}) {
            auto* b = box.findChild<QPushButton*>(QLatin1String(name));
            if (b->isVisible())
                seen.buttons.append(b->text());
        }
        if (QWidget* f = box.focusWidget())
            seen.focused = f->objectName();
        auto* memo = box.findChild<QTextEdit*>(QStringLiteral("Memo1"));
        seen.text = memo->toPlainText();
        seen.textColour = memo->palette().color(QPalette::Text);
        seen.alignment = memo->alignment();
        auto* icon = box.findChild<QLabel*>(QStringLiteral("Image1"));
        // The icon counts as shown only when it is visible, has a non-null pixmap and that pixmap
        // is exactly 64 pixels wide.
        seen.iconShown = icon->isVisible() && !icon->pixmap().isNull() && icon->pixmap().width() == 64;
        // Closing comes last so that all readings reflect the open box; Ask then returns the
        // answer this close produced.
        close(box);
    });
    // Blocks until the box closes; the timer above is what closes it.
    const bool answer = box.Ask(MessageKind(kind), text);
    return {answer, seen};
}

// A left mouse click on the named button, the same path a user takes.
void click(TZeMsag& box, const char* name)
{
    QTest::mouseClick(box.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
}

// Kinds 1 to 3 show YES and NO with focus on YES; kinds 4 to 6 show only OK with focus on it. Each
// case clicks the focused button, so every answer is true.
TEST(MessageBox, KindsCaptionsButtonsAndFocus)
{
    struct Case {
        int kind;
        const char* caption;
        QStringList buttons;
        const char* first;
    };
    const Case cases[] = {
        {1, "Information", {"YES", "NO"}, "YesButton"},
        {2, "Caution", {"YES", "NO"}, "YesButton"},
        {3, "Important", {"YES", "NO"}, "YesButton"},
        {4, "Information", {"OK"}, "OkButton"},
        {5, "Caution", {"OK"}, "OkButton"},
        {6, "Important", {"OK"}, "OkButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto [answer, seen] =
            ask(c.kind, QStringLiteral("Line one\nLine two"), [&](TZeMsag& box) { click(box, c.first); });
        EXPECT_TRUE(answer);
        EXPECT_EQ(seen.caption, QLatin1String(c.caption));
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.focused, QLatin1String(c.first));
        EXPECT_EQ(seen.text, QStringLiteral("Line one\nLine two"));
        EXPECT_EQ(seen.textColour, QColor(128, 0, 0));
        // Only the horizontal-centre bit is checked; other alignment bits may also be set.
        EXPECT_TRUE(seen.alignment & Qt::AlignHCenter);
        EXPECT_TRUE(seen.iconShown);
    }
}

// A kind-2 question closed by NO, by the window's close or by Escape must answer false.
TEST(MessageBox, EveryWayButYesOrOkAnswersNo)
{
    const std::pair<const char*, std::function<void(TZeMsag&)>> ways[] = {
        {"NO button", [](TZeMsag& box) { click(box, "NoButton"); }},
        {"close button", [](TZeMsag& box) { box.close(); }},
        {"Escape", [](TZeMsag& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
    };
    for (const auto& [name, way] : ways) {
        EXPECT_FALSE(ask(2, QStringLiteral("Delete? [ 17 ]"), way).first) << name;
    }
    // Space activates the focused widget; focus starts on YES, so this answer is true.
    EXPECT_TRUE(
        ask(1, QStringLiteral("Go on?"), [](TZeMsag& box) { QTest::keyClick(box.focusWidget(), Qt::Key_Space); }).first)
        << "the focused first button answers yes";
}

// The probe timer, with interval 0, samples opacity on every loop pass. With VirtualTime's default
// 1 ms step, each pass is about one virtual millisecond, so a 300 ms fade yields well over 100
// samples.
TEST(MessageBox, FadesOutOverThreeHundredMilliseconds)
{
    VirtualTime time;
    TZeMsag box;
    QList<std::pair<quint32, double>> opacities;
    QTimer::singleShot(0, &box, [&] {
        const quint32 start = time.Clock().ticks();
        auto* probe = new QTimer(&box);
        QObject::connect(probe, &QTimer::timeout, &box, [&, start] {
            opacities.append({time.Clock().ticks() - start, box.windowOpacity()});
        });
        probe->start(0);
        click(box, "OkButton");
    });
    box.Ask(MessageKind::Information, QStringLiteral("Saved."));

    ASSERT_GT(opacities.size(), 100);
    EXPECT_NEAR(opacities.first().second, 1.0, 0.02);
    // The middle sample lands near 0.5, which holds for a fade that falls evenly over time.
    EXPECT_NEAR(opacities[opacities.size() / 2].second, 0.5, 0.05);
    EXPECT_GE(opacities.last().first, quint32(TZeMsag::FadeMs - 2));
    // Opacity never rises from one sample to the next; 1e-9 allows for rounding.
    for (qsizetype i = 1; i < opacities.size(); ++i)
        EXPECT_LE(opacities[i].second, opacities[i - 1].second + 1e-9);
    EXPECT_EQ(box.windowOpacity(), 0.0);
}

TEST(MessageBox, QuestionsGoThroughTheReplaceableHandler)
{
    QList<std::pair<MessageKind, QString>> asked;
    // ShowMessageBox returns whatever this handler returns, here true only for
    // InformationQuestion. The next test's reset installs the failing handler again.
    setMessageHandler([&](MessageKind kind, const QString& text) {
        asked.append({kind, text});
        return kind == MessageKind::InformationQuestion;
    });
    EXPECT_TRUE(ShowMessageBox(MessageKind::InformationQuestion, QStringLiteral("first")));
    EXPECT_FALSE(ShowMessageBox(MessageKind::ImportantQuestion, QStringLiteral("second")));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1], std::make_pair(MessageKind::ImportantQuestion, QStringLiteral("second")));
}

} // namespace
