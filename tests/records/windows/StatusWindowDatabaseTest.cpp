/*
 * Checks that showing the status window runs the database start-up check and turns the result into
 * lamps, message boxes, the accepted result and the instrument's online flag. Each test builds the
 * window after the fixture's set-up and lets pending events run before it inspects anything. The
 * second test gives each case its own fresh data folder, so no case sees files another case left
 * behind.
 */
#include "instrument/InstrumentFixture.h"

#include "instrument/windows/Zestate.h"
#include "records/Database.h"
#include "records/StartupCheck.h"
#include "shell/AppState.h"
#include "shell/Messages.h"
#include "shell/windows/Led.h"

#include <QLabel>

#include <functional>

using namespace qern;
using qern::test::InstalledInstrumentTest;
using qern::test::TempDataFolder;

namespace {

class StatusWindowDatabase : public InstalledInstrumentTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, so Attach is called only on a fixture that is already
        // prepared.
        InstalledInstrumentTest::SetUp();
        Attach();
    }
};

TEST_F(StatusWindowDatabase, FreshFolderEndsWithSevenGreenLamps)
{
    TZeStatu window;
    window.show();
    // One pass of the event loop lets work queued by showing the window finish before the lamps
    // and files are read.
    QCoreApplication::processEvents();
    // The lamps are looked up by name, numbered 1 to 7; streaming i names the failing lamp.
    for (int i = 1; i <= 7; ++i) {
        const TLed* lamp = window.findChild<TLed*>(QStringLiteral("hhALed%1").arg(i));
        EXPECT_TRUE(lamp->On()) << i;
        EXPECT_EQ(lamp->Colour(), TLed::Green) << i;
    }
    EXPECT_TRUE(QFileInfo::exists(folder_.File(QStringLiteral("qern6.mdb"))));
    EXPECT_TRUE(DatabaseOpen(DbRole::Main));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(appState().InstrumentOnline);
}

// What the start-up check reports, the window shows in message boxes of the
// kind "important", in the order it happens. A start-up error ends the
// program after the check (the instrument counts as off line); an old
// database that is not taken over does not.
TEST_F(StatusWindowDatabase, ReportsShowAsImportantMessagesInTheirOrder)
{
    // Name labels the trace, Prepare damages the fresh folder before the window opens, Texts are
    // the expected message texts in order, and Online is the expected flag afterwards.
    struct Case {
        const char* Name;
        std::function<void(const TempDataFolder&)> Prepare;
        QStringList Texts;
        bool Online;
    };
    const auto removeFile = [](const char* name) {
        return [name](const TempDataFolder& folder) { QFile::remove(folder.File(QLatin1String(name))); };
    };
    // Start-up errors are expected as the error text, a blank line made of two CRLF pairs, and
    // then the detail.
    const QString error = StartupErrorText + QStringLiteral("\r\n\r\n");
    const Case cases[] = {
        {"no protocol database",
         removeFile("qernZE.mdb"),
         {QStringLiteral("qernZE.mdb was missing and was replaced by the copy that came with Q.E.R.N.")},
         true},
        {"no template",
         removeFile("ZeSpa_60.mdb"),
         {NotInstalledText, error + QStringLiteral("qern6.mdb does not exist")},
         false},
        {"an old database of another format",
         [](const TempDataFolder& folder) {
             QFile old(folder.File(QStringLiteral("qern.mdb")));
             ASSERT_TRUE(old.open(QIODevice::WriteOnly));
             old.write("not a database at all");
         },
         {QStringLiteral("The database qern.mdb of an earlier installation cannot be taken over: qern.mdb is not a "
                         "database this program can read. It was left as it is.")},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Databases opened by the previous case are closed before that case's folder goes away.
        CloseAllDatabases();
        TempDataFolder folder;
        qern::test::CreateShippedDatabases(folder);
        c.Prepare(folder);
        appState().InstallFolder = folder.Path();
        // The flag is set to true each time, so a false afterwards can only come from this case's
        // check.
        appState().InstrumentOnline = true;
        qern::test::ScriptedMessages messages;
        TZeStatu window;
        window.show();
        QCoreApplication::processEvents();
        QStringList texts;
        // Every message box must be of the important kind, whatever its text.
        for (const auto& asked : messages.asked()) {
            texts.append(asked.Text);
            EXPECT_EQ(asked.Kind, int(MessageKind::Important)) << asked.Text.toStdString();
        }
        EXPECT_EQ(texts, c.Texts);
        EXPECT_EQ(appState().InstrumentOnline, c.Online);
        EXPECT_FALSE(window.isVisible()) << "closed after the check either way";
    }
}

} // namespace
