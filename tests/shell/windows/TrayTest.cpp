/*
 * Tests the tray icon's online flag, its tooltip hint and the balloon it reports. Without a link
 * the tray is off-line and shows no balloon. Following a link, unplugging and replugging the
 * simulated instrument flips the state and the balloon text once Settle has run. Hiding the
 * balloon through the link clears what the tray reports.
 */
#include "instrument/InstrumentFixture.h"

#include "shell/AppState.h"
#include "shell/windows/Tray.h"

#include <gtest/gtest.h>

using namespace qern;
using qern::test::InstrumentTest;

namespace {

TEST(Tray, WithoutALinkItIsOffLine)
{
    TrayIcon tray;
    tray.Attach(); // no tray on the offscreen desktop: what it shows is kept all the same
    EXPECT_FALSE(tray.Online());
    EXPECT_EQ(tray.Hint(), QStringLiteral("Q.E.R.N. Developers\r\nQ.E.R.N. is off-line !!"));
    EXPECT_FALSE(tray.ShownBalloon().has_value());
}

class TrayFollowingTheLink : public InstrumentTest {};

TEST_F(TrayFollowingTheLink, OnLineStateAndBalloons)
{
    Attach();
    // Cleared before the tray follows the link, ahead of the state changes whose balloons are
    // checked below.
    appState().FirstActivation = false;
    TrayIcon tray;
    tray.Follow(link_.get());
    EXPECT_TRUE(tray.Online());
    EXPECT_EQ(tray.Hint(), QStringLiteral("Q.E.R.N. Developers\r\nQ.E.R.N. is on-line."));

    sim_->Unplug();
    Settle();
    EXPECT_FALSE(tray.Online());
    EXPECT_EQ(tray.Hint(), QStringLiteral("Q.E.R.N. Developers\r\nQ.E.R.N. is off-line !!"));
    ASSERT_TRUE(tray.ShownBalloon());
    EXPECT_EQ(tray.ShownBalloon()->Title, QStringLiteral("Q.E.R.N. Meridian Energy System Information"));
    EXPECT_EQ(tray.ShownBalloon()->Text, QStringLiteral("Q.E.R.N. Meridian Energy System is off-line."));
    EXPECT_EQ(tray.ShownBalloon()->Kind, TrayBalloon::Icon::Error);

    sim_->Plug();
    Settle();
    EXPECT_TRUE(tray.Online());
    EXPECT_EQ(tray.ShownBalloon()->Text, QStringLiteral("Q.E.R.N. Meridian Energy System is on-line."));

    // Hidden through the link rather than the tray, yet the tray's ShownBalloon becomes empty.
    link_->HideBalloon();
    EXPECT_FALSE(tray.ShownBalloon());
}

} // namespace
