/*
 * Tests the main window TZeForm, built over an installed-instrument fixture that can attach a
 * simulated instrument on its link. Creating the window resets the shared appState(), loads or
 * creates the settings, and leaves buttons and menus off until the first activation. When an
 * instrument is attached, that activation runs the status check once. Guarded entries refuse with
 * an off-line notice, or open their work window modally with the toolbar disabled. Other tests
 * cover the user links and web address launching through a recorder, quitting with a confirmation
 * only when on line, and the single notice given when the settings file is unusable.
 */
#include "instrument/InstrumentFixture.h"
#include "support/WindowTestSupport.h"

#include "instrument/InstrumentLink.h"
#include "instrument/SimulatedInstrument.h"
#include "instrument/windows/Zestate.h"
#include "measurement/windows/Zesen.h"
#include "records/Database.h"
#include "instrument/windows/ZeAbout.h"
#include "instrument/windows/ZeDgcF.h"
#include "records/windows/ZeFil.h"
#include "records/windows/Zered.h"
#include "setup/windows/ZeCust.h"
#include "setup/windows/ZeProf.h"
#include "setup/windows/Zeadv.h"
#include "shell/AppState.h"
#include "shell/DataFiles.h"
#include "shell/Settings.h"
#include "shell/windows/Ze2main.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qern;
using qern::test::RecordedLaunches;
using qern::test::ScriptedMessages;
using qern::test::TempDataFolder;
using qern::test::WhenModal;

namespace {

// Every guarded entry must show exactly this text when the instrument is off line.
const QString OffLine = QStringLiteral("Q.E.R.N. is off-line! Please reconnect the device.");

// These buttons are checked together for enabled or disabled; ToolButton9 is the one clicked to
// quit.
const char* const MainButtons[] = {"ToolButton1", "ToolButton3", "ToolButton4", "ToolButton5",
                                   "ToolButton7", "ToolButton8", "ToolButton9"};
// Position k-1 holds the button of user link k, whose visibility follows character k of LinkFlags.
const char* const FnButtonNames[] = {"ToolButton11", "ToolButton12", "ToolButton13",
                                     "ToolButton14", "ToolButton15", "ToolButton16"};
// The four top menus, whose menu actions the tests check for shown or hidden.
const char* const MenuNames[] = {"Measure1", "Reference1", "System1", "About1"};

// Every guarded entry with the work window it opens (none for the user links).
struct Entry {
    const char* name;
    bool menu;
    std::optional<WorkWindow> window;
};
// Entries without a window are user link buttons; they take part in the off-line refusal test but
// are skipped where windows are expected to open.
const Entry GuardedEntries[] = {
    {"ToolButton1", false, WorkWindow::Measure},
    {"gq1", true, WorkWindow::Measure},
    {"ToolButton3", false, WorkWindow::Recall},
    {"Recall1", true, WorkWindow::Recall},
    {"ToolButton4", false, WorkWindow::Reference},
    {"g1", true, WorkWindow::Reference},
    {"ToolButton5", false, WorkWindow::TherapySetup},
    {"w2", true, WorkWindow::TherapySetup},
    {"ToolButton7", false, WorkWindow::Calibrate},
    {"N1", true, WorkWindow::Calibrate},
    {"ToolButton8", false, WorkWindow::ImportExport},
    {"N5", true, WorkWindow::ImportExport},
    {"w1", true, WorkWindow::UserSetup},
    {"i1", true, WorkWindow::About},
    {"ToolButton11", false, std::nullopt},
    {"ToolButton12", false, std::nullopt},
    {"ToolButton13", false, std::nullopt},
};

class MainWindow : public qern::test::InstalledInstrumentTest {
protected:
    // Settings written before the window starts, as a previous run left them.
    void WithSettings(const std::function<void(Settings&)>& change)
    {
        // Starting from DefaultSettings lets each test change only what it needs; the file is
        // written where the window's creation will read it.
        Settings s = DefaultSettings();
        change(s);
        ASSERT_TRUE(WriteSettingsFile(SettingsPath(), s).Ok);
    }

    // Creates the window, shows it and lets the first activation run.
    TZeForm& Start()
    {
        form_ = std::make_unique<TZeForm>();
        form_->resize(1600, 900); // wide enough that no toolbar button overflows
        form_->show();
        // Without this, the first activation, and any status check it starts, would not yet have
        // run when Start returns.
        QCoreApplication::processEvents();
        return *form_;
    }

    template <typename T>
    T* Find(const char* name)
    {
        // findChild returns null for a name it does not find, so a misspelt name crashes the
        // calling check instead of failing it.
        return form_->findChild<T*>(QLatin1String(name));
    }

    bool ButtonEnabled(const char* name) { return Find<QToolButton>(name)->isEnabled(); }
    bool MenusVisible()
    {
        // MenusVisible needs all four menus shown, while AnyMenuVisible needs just one; tests use
        // the first after enabling and the negated second to prove every menu is hidden.
        bool all = true;
        for (const char* m : MenuNames)
            all = all && Find<QMenu>(m)->menuAction()->isVisible();
        return all;
    }
    bool AnyMenuVisible()
    {
        for (const char* m : MenuNames)
            if (Find<QMenu>(m)->menuAction()->isVisible())
                return true;
        return false;
    }

    void Trigger(const Entry& e)
    {
        // Menu entries are triggered through their QAction, and buttons by a real left click on
        // the widget.
        if (e.menu)
            Find<QAction>(e.name)->trigger();
        else
            QTest::mouseClick(Find<QToolButton>(e.name), Qt::LeftButton);
    }

    // The instrument on its link, as the program runs it; the main window
    // then runs the status check at its first activation.
    void WithInstrument(bool plugged)
    {
        SimulationOptions options = NoPatient();
        // An unplugged instrument is absent from its link, which the missing-instrument test
        // relies on to end the program after the check.
        options.Unplugged = !plugged;
        Attach(options);
    }

    std::unique_ptr<TZeForm> form_; // closed before the link goes
};

TEST_F(MainWindow, CreationResetsStateAndCreatesTheSettingsFile)
{
    AppState& state = appState();
    // Every field is first moved away from its start value, so each check after construction shows
    // that creating the window reset it.
    state.InstrumentOnline = true;
    state.PatientSortKey = 4;
    state.ChartGroup = 3;
    state.ChartView[2] = 3;
    state.AnalysisPage = 5;
    state.CurrentMeasurement.Raw[5] = 42;
    state.CurrentMeasurement.StoredMeasurementKey = 9;
    state.CurrentMeasurement.HighPotential = true;
    state.CurrentMeasurement.Memo = QStringList{"old"};
    state.CurrentPatient.Number = QStringLiteral("P1");
    state.PointsMeasured = 24;

    // The window is only constructed, never shown, so the first activation has not run:
    // FirstActivation is still true and every button and menu is off.
    TZeForm form;
    EXPECT_TRUE(QFileInfo::exists(SettingsPath()));
    EXPECT_FALSE(state.InstrumentOnline);
    EXPECT_TRUE(state.FirstActivation);
    EXPECT_EQ(state.PatientSortKey, 1);
    EXPECT_EQ(state.ChartGroup, 1);
    EXPECT_EQ(state.ChartView, (OneBased<int, 5>(1)));
    EXPECT_EQ(state.AnalysisPage, 0);
    EXPECT_EQ(state.CurrentMeasurement.Raw[5], 0);
    EXPECT_EQ(state.CurrentMeasurement.StoredMeasurementKey, 0);
    EXPECT_FALSE(state.CurrentMeasurement.HighPotential);
    EXPECT_TRUE(state.CurrentMeasurement.Memo.isEmpty());
    EXPECT_TRUE(state.CurrentPatient.Number.isEmpty());
    EXPECT_EQ(state.PointsMeasured, 0);

    for (const char* b : MainButtons)
        EXPECT_FALSE(form.findChild<QToolButton*>(QLatin1String(b))->isEnabled()) << b;
    for (const char* m : MenuNames)
        EXPECT_FALSE(form.findChild<QMenu*>(QLatin1String(m))->menuAction()->isVisible()) << m;
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("UserCaptionLabel"))->text(), state.Settings.UserCaption);
    EXPECT_FALSE(form.Tray().Online());
    // With nothing attached, the tray reports off line with exactly this hint.
    EXPECT_EQ(form.Tray().Hint(), QStringLiteral("Q.E.R.N. Developers\r\nQ.E.R.N. is off-line !!"));
}

TEST_F(MainWindow, TheDeviceHandlerFindsTheInstrumentBeforeTheSettingsAreRead)
{
    WithInstrument(true);
    // The flag starts true, so it can only become false if the online signal fires while no
    // settings file exists yet.
    bool settingsExistedAtArrival = true;
    QObject::connect(link_.get(), &InstrumentLink::OnlineChanged, [&](bool online) {
        if (online)
            settingsExistedAtArrival = QFileInfo::exists(SettingsPath());
    });
    TZeForm form;
    EXPECT_TRUE(appState().InstrumentOnline);
    // The instrument came on line before the settings file existed, yet the file is there once
    // construction ends, which fixes the order of the two.
    EXPECT_FALSE(settingsExistedAtArrival);
    EXPECT_TRUE(QFileInfo::exists(SettingsPath()));
    EXPECT_TRUE(form.Tray().Online());
}

TEST_F(MainWindow, UserLinkButtonsFollowLinkFlags)
{
    struct Case {
        const char* flags;
        QList<int> visible;
    };
    // Any character other than '0' shows a button: "1x0" shows links 1 and 2, and "222222" shows
    // all six; positions past the end of a short string, and every position of "", stay hidden.
    const Case cases[] = {{"111000", {1, 2, 3}}, {"000000", {}}, {"010011", {2, 5, 6}},
                          {"1x0", {1, 2}},       {"", {}},       {"222222", {1, 2, 3, 4, 5, 6}}};
    for (const Case& c : cases) {
        WithSettings([&](Settings& s) {
            s.LinkFlags = QLatin1String(c.flags);
            s.LinkDescription[2] = QStringLiteral("Second link");
        });
        Start();
        for (int k = 1; k <= 6; ++k) {
            auto* fn = Find<QToolButton>(FnButtonNames[k - 1]);
            EXPECT_EQ(fn->isVisibleTo(form_.get()), c.visible.contains(k)) << c.flags << " Fn" << k;
        }
        // ToolButton12 is the button of link 2, so its tooltip is the LinkDescription[2] set
        // above.
        EXPECT_EQ(Find<QToolButton>("ToolButton12")->toolTip(), QStringLiteral("Second link"));
        form_.reset();
        // Each case closes its window and resets the shared state, then sets InstallFolder again
        // so the next window uses the same folder.
        resetAppState();
        appState().InstallFolder = folder_.Path();
    }
}

TEST_F(MainWindow, WithoutStatusCheckTheWindowStaysOpenOffLine)
{
    Start();
    // No instrument is attached, so no status check runs; the first activation still ends, enables
    // everything and leaves the window open while off line.
    EXPECT_FALSE(appState().FirstActivation);
    EXPECT_TRUE(form_->isVisible());
    EXPECT_TRUE(ButtonEnabled("ToolButton1"));
    EXPECT_TRUE(MenusVisible());
}

TEST_F(MainWindow, EveryGuardedEntrySaysOffLineAndOpensNothing)
{
    // Any dialog that opens is counted and closed, so a refusal that still opened a window shows
    // up in the final count.
    int opened = 0;
    WhenModal<QDialog>([&](QDialog& window) {
        ++opened;
        window.close();
    });
    Start();

    for (const Entry& e : GuardedEntries) {
        // A fresh ScriptedMessages for each entry means asked() holds only that entry's messages.
        ScriptedMessages messages;
        Trigger(e);
        ASSERT_EQ(messages.asked().size(), 1) << e.name;
        EXPECT_EQ(messages.asked()[0].Kind, 6) << e.name;
        EXPECT_EQ(messages.asked()[0].Text, OffLine) << e.name;
        // After the refusal the toolbar stays enabled, so the next entry can still be clicked.
        EXPECT_TRUE(ButtonEnabled("ToolButton1")) << e.name;
    }
    EXPECT_EQ(opened, 0);
}

TEST_F(MainWindow, EntriesOpenTheirWindowWithTheToolbarDisabled)
{
    qern::test::OpenFreshDatabases(folder_);
    QList<WorkWindow> opened;
    QList<bool> toolbarDuring;
    // note records which window opened and whether ToolButton9 was enabled while it was open.
    const auto note = [&](WorkWindow w) {
        opened.append(w);
        toolbarDuring.append(Find<QToolButton>("ToolButton9")->isEnabled());
    };
    Start();
    // Setting this after Start lets the guards pass even though no status check ran.
    appState().InstrumentOnline = true;

    for (const Entry& e : GuardedEntries) {
        if (!e.window)
            continue;
        opened.clear();
        toolbarDuring.clear();
        // It is reset for each entry, so only the Recall entry can leave it set.
        appState().RecallFromMain = false;
        // The windows that are built open for real; each is closed at once.
        WhenModal<TZedec>([&](TZedec& w) {
            note(WorkWindow::Measure);
            EXPECT_FALSE(appState().RecallFromMain);
            w.close();
        });
        WhenModal<TZered>([&](TZered& w) {
            note(WorkWindow::Recall);
            EXPECT_TRUE(appState().RecallFromMain) << "set before the window opens";
            w.close();
        });
        WhenModal<TZeProf>([&](TZeProf& w) {
            note(WorkWindow::TherapySetup);
            w.close();
        });
        WhenModal<TZeDgcF>([&](TZeDgcF& w) {
            note(WorkWindow::Calibrate);
            w.close();
        });
        WhenModal<TZeFil>([&](TZeFil& w) {
            note(WorkWindow::ImportExport);
            w.close();
        });
        WhenModal<TZeadv>([&](TZeadv& w) {
            note(WorkWindow::Reference);
            w.close();
        });
        WhenModal<TAboutBox>([&](TAboutBox& w) {
            note(WorkWindow::About);
            w.close();
        });
        // User setup changes the links and the caption; the main window
        // follows as soon as it closes.
        WhenModal<TZeCust>([&](TZeCust& w) {
            note(WorkWindow::UserSetup);
            // Only link 6 is checked, its hint and the caption are changed, and the dialog's own
            // ToolButton1 is clicked to close it; the checks after the loop expect these values in
            // the main window.
            for (int k = 1; k <= 6; ++k)
                w.findChild<QCheckBox*>(QStringLiteral("FunctCheck%1").arg(k))->setChecked(k == 6);
            w.findChild<QLineEdit*>(QStringLiteral("HintEdit6"))->setText(QStringLiteral("Handouts"));
            w.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("Lind Practice"));
            QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("ToolButton1")), Qt::LeftButton);
        });
        Trigger(e);
        // Exactly one window must open, and it must be the one paired with the entry.
        ASSERT_EQ(opened, QList<WorkWindow>{*e.window}) << e.name;
        EXPECT_EQ(toolbarDuring, QList<bool>{false}) << e.name;
        for (const char* b : MainButtons)
            EXPECT_TRUE(ButtonEnabled(b)) << e.name << " then " << b;
        // RecallFromMain remains set only after the Recall entry.
        EXPECT_EQ(appState().RecallFromMain, *e.window == WorkWindow::Recall) << e.name;
        qern::test::EndTestScope(); // the watcher of the window that did not open
    }
    QCoreApplication::processEvents(); // the toolbar lays itself out again
    // After the user setup run, link 1 is hidden and link 6 is shown with the new hint as its
    // tooltip, and the caption label follows.
    EXPECT_FALSE(Find<QToolButton>("ToolButton11")->isVisibleTo(form_.get()));
    EXPECT_TRUE(Find<QToolButton>("ToolButton16")->isVisibleTo(form_.get()));
    EXPECT_EQ(Find<QToolButton>("ToolButton16")->toolTip(), QStringLiteral("Handouts"));
    EXPECT_EQ(Find<QLabel>("UserCaptionLabel")->text(), QStringLiteral("Lind Practice"));
}

TEST_F(MainWindow, UserLinksAndTheWebAddressLaunch)
{
    WithSettings([](Settings& s) {
        s.LinkFlags = QStringLiteral("110000");
        // Link 2's program is stored with one drive letter, while the file reported as existing
        // below has another.
        s.LinkProgram[2] = QStringLiteral("D:\\Tools\\viewer.exe");
        s.LinkParameter[2] = QStringLiteral("--page 3");
    });
    Start();
    appState().InstrumentOnline = true;
    RecordedLaunches launches;
    // The second launch is expected to use the path listed as existing, with the stored parameter.
    launches.ExistingFiles = {QStringLiteral("F:\\Tools\\viewer.exe")};

    QTest::mouseClick(Find<QToolButton>("ToolButton11"), Qt::LeftButton);
    QTest::mouseClick(Find<QToolButton>("ToolButton12"), Qt::LeftButton);
    QTest::mouseClick(Find<QLabel>("StaticText3"), Qt::LeftButton);

    // Launches come in click order, and both link 1 and the StaticText3 label open the web address
    // from the settings as a document.
    ASSERT_EQ(launches.Launches.size(), 3);
    EXPECT_TRUE(launches.Launches[0].Document);
    EXPECT_EQ(launches.Launches[0].Parameter, QStringLiteral("https://qern.example.org/"));
    EXPECT_EQ(launches.Launches[1].Program, QStringLiteral("F:\\Tools\\viewer.exe"));
    EXPECT_EQ(launches.Launches[1].Parameter, QStringLiteral("--page 3"));
    EXPECT_TRUE(launches.Launches[2].Document);
    EXPECT_EQ(launches.Launches[2].Parameter, QStringLiteral("https://qern.example.org/"));
}

TEST_F(MainWindow, FirstActivationRunsTheStatusCheckOnce)
{
    WithInstrument(true);
    int checks = 0;
    QWidget* checkParent = nullptr;
    // The first watcher counts the check and records its parent, and verifies that the toolbar and
    // menus stay off while the check window is modal.
    WhenModal<TZeStatu>([&](TZeStatu& status) {
        ++checks;
        checkParent = status.parentWidget();
        EXPECT_FALSE(ButtonEnabled("ToolButton1")) << "nothing is enabled during the check";
        EXPECT_FALSE(AnyMenuVisible());
    });
    Start();
    ASSERT_EQ(checks, 1);
    // A second watcher would count any further check, and neither a direct FormActivate call nor a
    // WindowActivate event may start one.
    WhenModal<TZeStatu>([&](TZeStatu& status) {
        ++checks;
        status.close();
    });
    form_->FormActivate();
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(form_.get(), &activate);
    QCoreApplication::processEvents();

    EXPECT_EQ(checks, 1);
    EXPECT_EQ(checkParent, form_.get());
    EXPECT_TRUE(appState().InstrumentOnline);
    // An open main database shows that the check also ran the database start-up.
    EXPECT_TRUE(DatabaseOpen(DbRole::Main)) << "the check ran the database start-up check";
    for (const char* b : MainButtons)
        EXPECT_TRUE(ButtonEnabled(b)) << b;
    EXPECT_TRUE(MenusVisible());
    EXPECT_TRUE(form_->isVisible());
}

TEST_F(MainWindow, MissingInstrumentEndsTheProgramAfterTheCheck)
{
    WithInstrument(false);
    qern::test::OpenFreshDatabases(folder_);
    // Returning false keeps the watch polling while the exit button is hidden and the check is
    // still running; once the button is clicked, true ends the watch.
    qern::test::WhenModalUntil<TZeStatu>([&](TZeStatu& status) {
        auto* exit = status.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
        if (exit->isHidden())
            return false; // the check is still running
        QTest::mouseClick(exit, Qt::LeftButton);
        return true;
    });
    Start();
    QCoreApplication::processEvents();

    // After exit the window is hidden, the databases are closed, and the toolbar and menus stay
    // off.
    EXPECT_FALSE(form_->isVisible());
    EXPECT_FALSE(DatabaseOpen(DbRole::Main)) << "the connections are closed";
    EXPECT_FALSE(ButtonEnabled("ToolButton1"));
    EXPECT_FALSE(AnyMenuVisible());
}

TEST_F(MainWindow, QuitAsksOnlyWhenOnLine)
{
    struct Case {
        const char* name;
        bool online;
        std::optional<bool> answer;
        bool closed;
        QStringList commands; // sound 2, then "X0000"
    };
    // Off line, quitting closes at once with no question and no commands. On line, a yes sends the
    // two sound commands and "X0000" and closes; a no sends only the sound commands and keeps the
    // window open.
    const Case cases[] = {
        {"off line", false, std::nullopt, true, {}},
        {"on line, yes", true, true, true, {"S885E", "S8862", "X0000"}},
        {"on line, no", true, false, false, {"S885E", "S8862"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.online) {
            WithInstrument(true); // the status check passes and opens the databases
        } else {
            // Off line, no status check opens the databases, so the test opens them itself.
            qern::test::OpenFreshDatabases(folder_);
        }
        Start();
        ASSERT_EQ(appState().InstrumentOnline, c.online);
        ASSERT_TRUE(DatabaseOpen(DbRole::Main));
        // sim_ may be null in the off-line case; clearing the log means only the commands sent by
        // quitting are compared.
        if (sim_)
            sim_->ClearLog();

        ScriptedMessages messages;
        if (c.answer)
            messages.Answer(*c.answer);
        QTest::mouseClick(Find<QToolButton>("ToolButton9"), Qt::LeftButton);

        EXPECT_EQ(!form_->isVisible(), c.closed);
        EXPECT_EQ(sim_ ? sim_->Commands() : QStringList(), c.commands);
        EXPECT_EQ(!DatabaseOpen(DbRole::Main), c.closed) << "the connections close with the window";
        if (c.answer) {
            ASSERT_EQ(messages.asked().size(), 1);
            EXPECT_EQ(messages.asked()[0].Kind, 2);
            EXPECT_EQ(messages.asked()[0].Text, QStringLiteral("Are you sure you want to exit Q.E.R.N."));
        } else {
            EXPECT_TRUE(messages.asked().isEmpty());
        }
        EXPECT_EQ(ButtonEnabled("ToolButton1"), !c.closed);
        // Teardown closes the window first, then releases the link and the simulator, closes the
        // databases and resets the state, setting InstallFolder again for the next case.
        form_.reset();
        link_.reset();
        sim_.reset();
        CloseAllDatabases();
        resetAppState();
        appState().InstallFolder = folder_.Path();
    }
}

// Told once, as an important notice naming the file; the program goes on with
// the defaults. A link stays a link with its target untouched; a file with no
// setting in it is kept aside and a fresh one written.
TEST_F(MainWindow, UnusableSettingsAreReportedOnceAndDefaultsUsed)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // The link's target lies outside the data folder and has known content, which is checked after
    // all cases.
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not to be touched\n");
    }
    const QString damaged = SettingsPath() + QStringLiteral(".damaged");

    struct Case {
        const char* Name;
        std::function<void()> Make;
        QString Says;
        FileKind Left; // what is in the settings file's place afterwards
    };
    // Says is a phrase the notice must contain; in the garbage case it is the path of the kept
    // copy.
    const Case cases[] = {
        {"a folder", [] { ASSERT_TRUE(QDir().mkpath(SettingsPath())); }, QStringLiteral("is a folder"),
         FileKind::Folder},
        {"a link", [&] { ASSERT_TRUE(QFile::link(target, SettingsPath())); }, QStringLiteral("symbolic link"),
         FileKind::Link},
        {"garbage",
         [] {
             QFile f(SettingsPath());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("\177ELF garbage\n\x01\x02");
         },
         damaged, FileKind::Regular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Make();
        // Constructing the window already loads the settings, so the defaults are in force before
        // it is shown.
        form_ = std::make_unique<TZeForm>();
        EXPECT_TRUE(appState().Settings == DefaultSettings());

        ScriptedMessages messages;
        // Showing, hiding and showing again gives a second activation, which must not repeat the
        // notice.
        form_->show();
        QCoreApplication::processEvents();
        form_->hide();
        form_->show();
        QCoreApplication::processEvents();
        ASSERT_EQ(messages.asked().size(), 1);
        EXPECT_EQ(messages.asked()[0].Kind, 6);
        const QString told = messages.asked()[0].Text;
        EXPECT_TRUE(told.contains(SettingsPath())) << told.toStdString();
        EXPECT_TRUE(told.contains(c.Says)) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("default settings are in use"))) << told.toStdString();
        EXPECT_TRUE(form_->isVisible());
        // The folder and the link must stay in place, and the garbage case must end with a regular
        // fresh file.
        EXPECT_EQ(DataFileKind(SettingsPath()), c.Left);

        form_.reset();
        // Whatever sits at the path is removed: QFile::remove deletes a file or the link itself,
        // and rmdir deletes the folder.
        QFile::remove(SettingsPath());
        QDir().rmdir(SettingsPath());
    }
    // After all cases the link's target is unchanged, and the copy kept in the garbage case is
    // still there.
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "not to be touched\n");
    EXPECT_TRUE(QFileInfo::exists(damaged));
}

} // namespace
