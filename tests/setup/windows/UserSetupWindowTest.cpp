/*
 * Tests for the TZeCust user setup dialog. SetUp puts one set of settings into both appState() and
 * the settings file, so each test can compare the dialog, the state in memory and the file.
 * ToolButton1 saves: titles are stored as typed, link fields are trimmed, the flags come from the
 * check boxes, and the file is written. ToolButton2 leaves both unchanged. The browse and test
 * buttons work through the replaceable file chooser and the launch recorder. The last test prints
 * a report to show which titles are in force before and after a restart.
 */
#include "report/ReportFixture.h"
#include "support/WindowTestSupport.h"

#include "setup/ProtocolFiles.h"
#include "setup/windows/ZeCust.h"
#include "shell/AppState.h"
#include "shell/DataFiles.h"
#include "shell/Settings.h"
#include "shell/windows/FileDialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qern;
using qern::test::FindChild;
using qern::test::RecordedLaunches;
using qern::test::ScriptedMessages;

namespace {


QLineEdit* Edit(QWidget& w, const QString& name) { return FindChild<QLineEdit>(w, name); }
QLineEdit* Edit(QWidget& w, const char* kind, int k)
{
    // Builds the child name from a kind and a number: "ProgramEdit" and 6 give "ProgramEdit6".
    return FindChild<QLineEdit>(w, QLatin1String(kind) + QString::number(k));
}

// Looks the button up as a QAbstractButton, so the same helper clicks tool buttons and push
// buttons.
void Click(QWidget& w, const QString& name) { QTest::mouseClick(FindChild<QAbstractButton>(w, name), Qt::LeftButton); }

// An unreadable or missing file gives an empty array rather than a failure.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// folder_ is a member, so it is constructed before SetUp runs and lasts for the whole test.
class UserSetupWindow : public testing::Test {
protected:
    void SetUp() override
    {
        Settings s = DefaultSettings();
        s.UserCaption = QStringLiteral("Lind Practice");
        s.ReportTitle1 = QStringLiteral("Energy Report");
        s.ReportTitle2 = QStringLiteral("Dr. A. Lind");
        s.ReportTitle3 = QStringLiteral("3 Garden Row");
        // One character per link, '1' for checked. "100001" checks links 1 and 6, as the loop in
        // the first test expects.
        s.LinkFlags = QStringLiteral("100001");
        // The link arrays are indexed by link number: entry 6 belongs to HintEdit6, ProgramEdit6
        // and ParameterEdit6.
        s.LinkDescription[6] = QStringLiteral("Handouts");
        s.LinkProgram[6] = QStringLiteral("/usr/bin/okular");
        s.LinkParameter[6] = QStringLiteral("/home/lind/handout.pdf");
        appState().Settings = s;
        ASSERT_TRUE(WriteSettingsFile(SettingsPath(), s).Ok);
    }

    test::TempDataFolder folder_;
};

TEST_F(UserSetupWindow, ShowsTheSettingsWithHintsThatFollowTheText)
{
    TZeCust w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("User Information Setup"));
    auto* pages = FindChild<QTabWidget>(w, QStringLiteral("PageControl1"));
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("User Setup"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("Links"));
    EXPECT_EQ(Edit(w, QStringLiteral("Edit1"))->text(), QStringLiteral("Lind Practice"));
    EXPECT_EQ(Edit(w, QStringLiteral("Edit2"))->text(), QStringLiteral("Energy Report"));
    EXPECT_EQ(Edit(w, QStringLiteral("Edit3"))->text(), QStringLiteral("Dr. A. Lind"));
    EXPECT_EQ(Edit(w, QStringLiteral("Edit4"))->text(), QStringLiteral("3 Garden Row"));
    for (int k = 1; k <= 6; ++k) {
        auto* box = FindChild<QCheckBox>(w, QStringLiteral("FunctCheck%1").arg(k));
        EXPECT_EQ(box->text(), QStringLiteral("Func %1").arg(k));
        EXPECT_EQ(box->isChecked(), k == 1 || k == 6) << k;
    }
    // The program and parameter edits show their full text as a tooltip.
    EXPECT_EQ(Edit(w, "HintEdit", 6)->text(), QStringLiteral("Handouts"));
    EXPECT_EQ(Edit(w, "ProgramEdit", 6)->toolTip(), QStringLiteral("/usr/bin/okular"));
    EXPECT_EQ(Edit(w, "ParameterEdit", 6)->toolTip(), QStringLiteral("/home/lind/handout.pdf"));

    // Typing into an edit updates its tooltip straight away; saving is not needed.
    pages->setCurrentIndex(1);
    QLineEdit* program = Edit(w, "ProgramEdit", 2);
    program->setFocus();
    QTest::keyClicks(program, QStringLiteral("/opt/x"));
    EXPECT_EQ(program->toolTip(), QStringLiteral("/opt/x"));
}

// Titles keep their spaces, while link text is trimmed. The flags follow the boxes: link 1 off,
// link 3 on and link 6 untouched give "001001".
TEST_F(UserSetupWindow, SaveStoresTitlesAsTypedLinksTrimmedAndWritesTheFile)
{
    TZeCust w;
    w.show();
    Edit(w, QStringLiteral("Edit1"))->setText(QStringLiteral("  New caption "));
    Edit(w, QStringLiteral("Edit3"))->clear();
    FindChild<QCheckBox>(w, QStringLiteral("FunctCheck1"))->setChecked(false);
    FindChild<QCheckBox>(w, QStringLiteral("FunctCheck3"))->setChecked(true);
    Edit(w, "HintEdit", 3)->setText(QStringLiteral(" Viewer "));
    Edit(w, "ProgramEdit", 3)->setText(QStringLiteral("  /usr/bin/viewer\t"));
    Edit(w, "ParameterEdit", 3)->setText(QStringLiteral(" --page 3 "));
    Click(w, QStringLiteral("ToolButton1"));

    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible());
    const Settings& s = appState().Settings;
    EXPECT_EQ(s.UserCaption, QStringLiteral("  New caption "));
    EXPECT_TRUE(s.ReportTitle2.isEmpty());
    EXPECT_EQ(s.LinkFlags, QStringLiteral("001001"));
    EXPECT_EQ(s.LinkDescription[3], QStringLiteral("Viewer"));
    EXPECT_EQ(s.LinkProgram[3], QStringLiteral("/usr/bin/viewer"));
    EXPECT_EQ(s.LinkParameter[3], QStringLiteral("--page 3"));

    Settings written;
    ASSERT_TRUE(ReadSettingsFile(SettingsPath(), written).Ok);
    EXPECT_EQ(written.LinkFlags, QStringLiteral("001001"));
    EXPECT_EQ(written.LinkProgram[3], QStringLiteral("/usr/bin/viewer"));
    // The caption was written with its spaces, but reading the file trims it.
    EXPECT_EQ(written.UserCaption, QStringLiteral("New caption")) << "trimmed when read, as every start reads it";
}

// A snapshot taken before the dialog opens. After Exit, both the state and the file bytes must
// match it exactly.
TEST_F(UserSetupWindow, ExitStoresNothing)
{
    const Settings before = appState().Settings;
    const QByteArray file = FileBytes(SettingsPath());
    TZeCust w;
    w.show();
    Edit(w, QStringLiteral("Edit2"))->setText(QStringLiteral("Changed"));
    FindChild<QCheckBox>(w, QStringLiteral("FunctCheck2"))->setChecked(true);
    Click(w, QStringLiteral("ToolButton2"));
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(appState().Settings, before);
    EXPECT_EQ(FileBytes(SettingsPath()), file);
}

TEST_F(UserSetupWindow, AFileThatCannotBeWrittenIsReportedAndTheWindowStays)
{
    // A folder put where the settings file was makes the write fail.
    ASSERT_TRUE(QFile::remove(SettingsPath()));
    ASSERT_TRUE(QDir().mkdir(SettingsPath()));
    const Settings before = appState().Settings;
    TZeCust w;
    w.show();
    Edit(w, QStringLiteral("Edit1"))->setText(QStringLiteral("Changed"));
    ScriptedMessages messages;
    // The save reports one message of kind 6 naming the settings file. The dialog stays open and
    // appState keeps its old settings, so the state changes only after a successful write.
    Click(w, QStringLiteral("ToolButton1"));
    ASSERT_EQ(messages.asked().size(), 1);
    EXPECT_EQ(messages.asked()[0].Kind, 6);
    EXPECT_TRUE(messages.asked()[0].Text.contains(SettingsFileName));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(appState().Settings, before);
}

TEST_F(UserSetupWindow, BrowseStartsAtHomeAndTestLaunchesWhatIsTyped)
{
    QList<FileQuestion> questions;
    QStringList answers{QStringLiteral("/usr/bin/env"), QStringLiteral("/home/lind/music.ogg")};
    // Replaces the file dialog: each question is recorded and answered with the next path in
    // order. The program browse gets the first answer and the parameter browse gets the second.
    setFileChooser([&](const FileQuestion& q) {
        questions.append(q);
        return answers.takeFirst();
    });
    TZeCust w;
    w.show();
    Click(w, QStringLiteral("ProgramBrowse4"));
    Click(w, QStringLiteral("ParameterBrowse4"));
    ASSERT_EQ(questions.size(), 2);
    for (const FileQuestion& q : questions) {
        EXPECT_FALSE(q.Save);
        EXPECT_EQ(q.Start, QDir::homePath());
    }
    // Only the program browse filters by program type; the parameter browse accepts any file.
    EXPECT_EQ(questions[0].Filters, ProgramFileFilters());
    EXPECT_EQ(questions[1].Filters, QStringLiteral("All Files (*)"));
    EXPECT_EQ(Edit(w, "ProgramEdit", 4)->text(), QStringLiteral("/usr/bin/env"));
    EXPECT_EQ(Edit(w, "ParameterEdit", 4)->text(), QStringLiteral("/home/lind/music.ogg"));

    // Not saved yet, and trimmed.
    Edit(w, "ProgramEdit", 5)->setText(QStringLiteral("  /usr/bin/viewer "));
    Edit(w, "ParameterEdit", 5)->setText(QStringLiteral(" --page 3 "));
    // TestButton5 launches the trimmed, unsaved text of edit 5, and TestButton6 launches link 6 as
    // loaded. The last check shows that testing a link never stores it.
    RecordedLaunches launches;
    Click(w, QStringLiteral("TestButton5"));
    Click(w, QStringLiteral("TestButton6"));
    ASSERT_EQ(launches.Launches.size(), 2);
    EXPECT_EQ(launches.Launches[0].Program, QStringLiteral("/usr/bin/viewer"));
    EXPECT_EQ(launches.Launches[0].Parameter, QStringLiteral("--page 3"));
    EXPECT_EQ(launches.Launches[1].Program, QStringLiteral("/usr/bin/okular"));
    EXPECT_TRUE(appState().Settings.LinkProgram[5].isEmpty());
}

// The report reads the titles in force: a line cleared in the setup stays
// away until the next start reads the file and heals it.
class UserSetupReport : public test::ReportFixture {};

// Edit3 holds ReportTitle2, the line printed between the first and third title lines.
TEST_F(UserSetupReport, AClearedSecondTitleIsNotPrintedUntilTheNextStart)
{
    ASSERT_TRUE(WriteSettings().Ok);
    const QString header = With(Cleared(), {39});
    // Collects the non-blank text lines on page 1 that lie strictly between the first and third
    // title lines. If either title is missing, the test fails and the list comes back empty.
    const auto between = [](const ReportTrace& trace, const QString& first, const QString& third) {
        const TracedText* top = Find(trace, first);
        const TracedText* bottom = Find(trace, third);
        QStringList texts;
        if (!top || !bottom) {
            ADD_FAILURE() << "title lines missing";
            return texts;
        }
        for (const TracedText& t : trace.Texts)
            if (t.Page == 1 && t.Y > top->Y && t.Y < bottom->Y && !t.Text.trimmed().isEmpty())
                texts.append(t.Text);
        return texts;
    };
    EXPECT_EQ(between(Print(header), QStringLiteral("Practice Report"), QStringLiteral("1 Main Street")),
              QStringList{QStringLiteral("Meridian Practice")});

    {
        // The dialog is scoped so that it is destroyed before the report is printed again.
        TZeCust w;
        w.show();
        Edit(w, QStringLiteral("Edit3"))->clear();
        Click(w, QStringLiteral("ToolButton1"));
    }
    EXPECT_TRUE(between(Print(header), QStringLiteral("Practice Report"), QStringLiteral("1 Main Street")).isEmpty());

    // A restart reads the file again.
    resetAppState();
    appState().InstallFolder = folder_.Path();
    ASSERT_TRUE(LoadOrCreateSettings().Ok);
    EXPECT_EQ(appState().Settings.ReportTitle2, DefaultSettings().ReportTitle2);
    EXPECT_EQ(between(Print(header), QStringLiteral("Practice Report"), QStringLiteral("1 Main Street")),
              QStringList{DefaultSettings().ReportTitle2});
}

} // namespace
