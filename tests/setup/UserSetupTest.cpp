/*
 * Checks how the user setup form maps onto Settings. Captions and report titles are copied as
 * typed, link texts are trimmed, and each link's shown box is kept as one character of LinkFlags.
 * The last tests save through the application state under a temporary data folder, read the
 * settings file back, and make the write fail on purpose.
 */
#include "support/TestSupport.h"

#include "setup/UserSetup.h"
#include "shell/AppState.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace qern;

namespace {

TEST(UserSetup, LinksAreTrimmedTitlesKeptAsTyped)
{
    Settings settings = DefaultSettings();
    UserSetupFields fields = UserSetupFromSettings(settings);
    fields.UserCaption = QStringLiteral("  Dr. Lind's Practice ");
    fields.ReportTitle1 = QStringLiteral(" Report ");
    fields.ReportTitle2 = QString();
    fields.ReportTitle3 = QStringLiteral("\t3 Garden Row  ");
    fields.Links[2] = {true, QStringLiteral("  Viewer "), QStringLiteral("  /usr/bin/viewer  "),
                       QStringLiteral(" --page 3 ")};
    // Link 6 has a parameter but no program, and the tab after its parameter is trimmed away as
    // well.
    fields.Links[6] = {true, QStringLiteral("Site"), QString(), QStringLiteral(" https://example.org/x \t")};
    fields.Links[1].Shown = false;
    fields.Links[3].Shown = false;
    ApplyUserSetup(fields, settings);

    EXPECT_EQ(settings.UserCaption, QStringLiteral("  Dr. Lind's Practice "));
    EXPECT_EQ(settings.ReportTitle1, QStringLiteral(" Report "));
    EXPECT_EQ(settings.ReportTitle2, QString());
    EXPECT_EQ(settings.ReportTitle3, QStringLiteral("\t3 Garden Row  "));
    EXPECT_EQ(settings.LinkDescription[2], QStringLiteral("Viewer"));
    EXPECT_EQ(settings.LinkProgram[2], QStringLiteral("/usr/bin/viewer"));
    EXPECT_EQ(settings.LinkParameter[2], QStringLiteral("--page 3"));
    EXPECT_EQ(settings.LinkParameter[6], QStringLiteral("https://example.org/x"));
    // The defaults show links 1 to 3. Switching 1 and 3 off and 6 on leaves 2 and 6, which gives
    // "010001".
    EXPECT_EQ(settings.LinkFlags, QStringLiteral("010001"));
}

TEST(UserSetup, OnlyAOneTicksItsBox)
{
    Settings settings = DefaultSettings();
    // Only the character '1' ticks a box. "1x2" ticks link 1 alone, an empty string ticks none,
    // and a seventh character beyond the six links is dropped.
    for (const auto& [flags, ticked] : {std::pair{"111000", "111000"}, std::pair{"1x2", "100000"},
                                        std::pair{"", "000000"}, std::pair{"0000011", "000001"}}) {
        settings.LinkFlags = QLatin1String(flags);
        const UserSetupFields fields = UserSetupFromSettings(settings);
        QString boxes;
        for (int k = 1; k <= UserLinkCount; ++k)
            boxes += fields.Links[k].Shown ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(boxes, QLatin1String(ticked)) << flags;
        // Saved unchanged, the flags become what the boxes show.
        Settings saved = settings;
        ApplyUserSetup(fields, saved);
        EXPECT_EQ(saved.LinkFlags, QLatin1String(ticked)) << flags;
    }
}

TEST(UserSetup, AFreshInstallationNamesNoProgramOfAnotherSystem)
{
    const Settings s = DefaultSettings();
    // Besides naming no program, the defaults show links 1 to 3, and each of those three has a
    // parameter.
    EXPECT_EQ(s.LinkFlags, QStringLiteral("111000"));
    for (int k = 1; k <= UserLinkCount; ++k) {
        EXPECT_TRUE(s.LinkProgram[k].isEmpty()) << k;
        EXPECT_FALSE(s.LinkParameter[k].endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) << k;
    }
    // Every link shown opens something: the web site, the music and documents folders.
    for (int k = 1; k <= 3; ++k)
        EXPECT_FALSE(s.LinkParameter[k].isEmpty()) << k;
    EXPECT_TRUE(s.LinkParameter[1].startsWith(QLatin1String("https://")));
}

class UserSetupSave : public testing::Test {
protected:
    // folder_ is constructed as a member before SetUp runs, so settings are loaded or created with
    // the temporary folder already in place.
    void SetUp() override { ASSERT_TRUE(LoadOrCreateSettings().Ok); }
    test::TempDataFolder folder_;
};

TEST_F(UserSetupSave, AClearedTitleStaysEmptyUntilTheFileIsReadAgain)
{
    UserSetupFields fields = UserSetupFromSettings(appState().Settings);
    const QString defaultTitle = fields.ReportTitle2;
    ASSERT_FALSE(defaultTitle.isEmpty());
    fields.ReportTitle2.clear();
    fields.Links[4] = {true, QStringLiteral("Notes"), QStringLiteral(" /usr/bin/notes "), QString()};
    ASSERT_TRUE(SaveUserSetup(fields).Ok);
    // Only the settings in memory keep the cleared title. The file gets an empty line, and reading
    // it back turns that line into the default.
    EXPECT_TRUE(appState().Settings.ReportTitle2.isEmpty());
    EXPECT_EQ(appState().Settings.LinkProgram[4], QStringLiteral("/usr/bin/notes"));

    // The next start reads the file: an empty title line takes its default.
    Settings read;
    ASSERT_TRUE(ReadSettingsFile(SettingsPath(), read).Ok);
    EXPECT_EQ(read.ReportTitle2, defaultTitle);
    EXPECT_EQ(read.LinkProgram[4], QStringLiteral("/usr/bin/notes"));
    // Link 4 shown on top of the default links 1 to 3 gives "111100".
    EXPECT_EQ(read.LinkFlags, QStringLiteral("111100"));
}

TEST_F(UserSetupSave, AFileThatCannotBeWrittenLeavesTheSettingsInForce)
{
    const Settings before = appState().Settings;
    ASSERT_TRUE(QFile::remove(SettingsPath()));
    // With a folder at the settings path, the file cannot be opened for writing.
    ASSERT_TRUE(QDir().mkdir(SettingsPath())); // a folder where the file goes
    UserSetupFields fields = UserSetupFromSettings(before);
    fields.UserCaption = QStringLiteral("Changed");
    const FileResult saved = SaveUserSetup(fields);
    EXPECT_FALSE(saved.Ok);
    EXPECT_FALSE(SettingsProblemText(saved).isEmpty());
    // The settings in force equal those from before the save, so a failed write changes nothing in
    // memory.
    EXPECT_EQ(appState().Settings, before);
}

} // namespace
