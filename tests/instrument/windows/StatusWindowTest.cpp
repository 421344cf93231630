/*
 * Runs the startup status window against a simulated instrument that is unplugged, reports an
 * empty hardware version, or answers normally. It checks the lamp colours, the texts, the commands
 * sent, the database check and how the window closes. With no usable instrument, the window stops
 * on a failure and waits for Exit or Escape, leaving the instrument offline. A working instrument
 * gets the lamp-test commands, then the database check, then a fade that accepts the dialog. The
 * StartUp tests show the main form, which opens this window itself and then either enables the
 * toolbar or ends after Exit.
 */
#include "instrument/InstrumentFixture.h"
#include "support/WindowTestSupport.h"

#include "instrument/windows/Zestate.h"
#include "records/Database.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "shell/windows/Led.h"
#include "shell/windows/Ze2main.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace qern;
using qern::test::InstalledInstrumentTest;

namespace {

class StatusWindow : public InstalledInstrumentTest {
protected:
    // Shows the window and lets its check run to the end.
    void RunCheck(TZeStatu& window)
    {
        window.show();
        QCoreApplication::processEvents();
    }

    QString Text(TZeStatu& w, const char* name) { return w.findChild<QLabel*>(QLatin1String(name))->text(); }
    TLed* Lamp(TZeStatu& w, const char* name) { return w.findChild<TLed*>(QLatin1String(name)); }
    // The Exit button's object name is BitBtn1; it stays hidden while the check runs.
    QPushButton* Exit(TZeStatu& w) { return w.findChild<QPushButton*>(QStringLiteral("BitBtn1")); }
};

TEST_F(StatusWindow, NoInstrument)
{
    SimulationOptions options = NoPatient();
    options.Unplugged = true;
    Attach(options);

    TZeStatu window;
    RunCheck(window);
    // ALed1's colour across these tests: red with no instrument, yellow for an empty hardware
    // version, green after a full check.
    EXPECT_EQ(Lamp(window, "ALed1")->Colour(), TLed::Red);
    EXPECT_EQ(Text(window, "StaticText6"), QStringLiteral("None!"));
    EXPECT_EQ(Text(window, "StaticText7"), QStringLiteral("None!"));
    EXPECT_EQ(Text(window, "StatusBar1"), CannotFindText);
    // With no instrument, each of the seven lamps hhALed1 to hhALed7 is expected to be lit.
    for (int i = 1; i <= 7; ++i)
        EXPECT_TRUE(window.findChild<TLed*>(QStringLiteral("hhALed%1").arg(i))->On()) << i;
    EXPECT_TRUE(sim_->Reports().isEmpty()) << "no command without an instrument";
    EXPECT_FALSE(DatabaseOpen(DbRole::Main)) << "no database check";
    ASSERT_TRUE(Exit(window)->isVisible());
    EXPECT_TRUE(window.isVisible());

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible()) << "once the failure shows, Escape is Exit";
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_FALSE(appState().InstrumentOnline);
}

TEST_F(StatusWindow, EmptyHardwareVersion)
{
    SimulationOptions options = NoPatient();
    options.EmptyHardwareVersion = true;
    Attach(options);
    ASSERT_TRUE(appState().InstrumentOnline) << "the arrival itself takes any instrument";

    TZeStatu window;
    RunCheck(window);
    EXPECT_EQ(Lamp(window, "ALed1")->Colour(), TLed::Yellow);
    EXPECT_EQ(Text(window, "StaticText7"), QStringLiteral("USB Status Error!"));
    EXPECT_EQ(Text(window, "StaticText6"), appState().InstrumentIdentity);
    EXPECT_EQ(Text(window, "StatusBar1"), UsbConnectionErrorText);
    EXPECT_FALSE(appState().InstrumentOnline);
    EXPECT_TRUE(sim_->Reports().isEmpty()) << "no lamp test on an unusable instrument";

    QTest::mouseClick(Exit(window), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(appState().InstrumentOnline);
}

TEST_F(StatusWindow, OnLineRunsTheLampTestAndTheDatabaseCheckThenFades)
{
    Attach();
    // Every pass of the event pump notes the commands sent so far and whether
    // the database check has opened the main database yet.
    struct Pass {
        qsizetype commands;
        bool databaseOpen;
    };
    QList<Pass> passes;
    // Installed as the event pump, this moves the test clock on by one tick before recording each
    // pass, so the window's timed waits advance as the loop turns.
    setEventPump([&] {
        time_.Clock().advance(1);
        passes.append({sim_->Commands().size(), DatabaseOpen(DbRole::Main)});
        QCoreApplication::processEvents();
    });

    TZeStatu window;
    const quint32 start = Now();
    RunCheck(window);
    // The clock must have advanced through the whole check and the fade together.
    EXPECT_GE(elapsed(start, Now()), TZeStatu::CheckMs + TZeStatu::FadeMs);
    EXPECT_EQ(sim_->Commands(), QStringList({"A007F", "C007F", "F00FF", "X0000"}));
    EXPECT_TRUE(DatabaseOpen(DbRole::Main)) << "the database check ran";
    // The check comes after the lamp test and "X0000", which waited for its reply.
    EXPECT_TRUE(
        std::any_of(passes.begin(), passes.end(), [](const Pass& p) { return p.commands == 4 && !p.databaseOpen; }));
    EXPECT_TRUE(
        std::none_of(passes.begin(), passes.end(), [](const Pass& p) { return p.commands < 4 && p.databaseOpen; }));
    EXPECT_EQ(Text(window, "StaticText6"), appState().InstrumentIdentity);
    EXPECT_EQ(Text(window, "StaticText7"), QStringLiteral("QERN6-20041115-A01"));
    EXPECT_EQ(Text(window, "StatusBar1"), QStringLiteral("Done."));
    EXPECT_EQ(Lamp(window, "ALed1")->Colour(), TLed::Green);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // Opacity ends at 0.0, so the fade ran to its end before the dialog closed.
    EXPECT_EQ(window.windowOpacity(), 0.0);
    EXPECT_TRUE(appState().InstrumentOnline);
}

TEST_F(StatusWindow, EscapeCannotCutTheCheckShort)
{
    Attach();
    TZeStatu window;
    window.show();
    // Escape during the check is swallowed; the window stays up, and the next event-loop pass lets
    // the check finish and accept.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

class StartUp : public InstalledInstrumentTest {};

// The program start as the desktop program wires it.
TEST_F(StartUp, SimulatedInstrumentPassesTheCheckAndEnablesTheToolbar)
{
    Attach();
    TZeForm form;
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(appState().InstrumentOnline);
    EXPECT_TRUE(form.findChild<QToolButton*>(QStringLiteral("ToolButton1"))->isEnabled());
    EXPECT_TRUE(form.findChild<QMenu*>(QStringLiteral("System1"))->menuAction()->isVisible());
    EXPECT_TRUE(form.Tray().Online());
    EXPECT_TRUE(DatabaseOpen(DbRole::Main));
}

TEST_F(StartUp, WithoutAnInstrumentTheProgramEndsAfterExit)
{
    SimulationOptions options = NoPatient();
    options.Unplugged = true;
    Attach(options);
    TZeForm form;

    // Answers the status window from inside its modal loop.
    QString shownError;
    // WhenModalUntil calls the handler while a TZeStatu is modal, until it returns true. Here it
    // waits for Exit to appear, notes the error text and clicks Exit.
    qern::test::WhenModalUntil<TZeStatu>([&](TZeStatu& status) {
        auto* exit = status.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
        if (exit->isHidden())
            return false; // the check is still running
        shownError = status.findChild<QLabel*>(QStringLiteral("StatusBar1"))->text();
        QTest::mouseClick(exit, Qt::LeftButton);
        return true;
    });
    form.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownError, CannotFindText);
    // After Exit from a failed check, the main form is not left shown.
    EXPECT_FALSE(form.isVisible());
}

} // namespace
