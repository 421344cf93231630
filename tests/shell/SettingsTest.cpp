/*
 * Tests the settings file: its fixed count of enciphered lines, each ended by CR LF, and the rules
 * by which SettingsFromLines reads each value or falls back to its default. It also tests how
 * ReadSettingsFile, WriteSettingsFile, LoadOrCreateSettings and WriteSettings treat short,
 * damaged, oversized, linked, special and unreadable files. Most tests run inside a
 * TempDataFolder, so SettingsPath() points into a fresh folder, and several inspect the shared
 * appState() after a load or a write. The helpers write and read lines through Encipher and
 * Decipher with the same second argument, 5, so files made here look like the files the program
 * writes.
 */
#include "support/TestSupport.h"

#include "shell/AppState.h"
#include "shell/DataFiles.h"
#include "shell/Settings.h"
#include "shell/TextCipher.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qern;
using qern::test::TempDataFolder;

namespace {

// The current locale's short date format is used because the tests compare this text with the
// calibration date that a fresh or empty file receives.
QString today() { return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat); }

// A file that cannot be opened, including one that does not exist, reads as an empty array; the
// link test relies on this for its dangling target.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A settings file holding `lines` (plain text, enciphered here), CR LF ended.
void writePlainLines(const QString& path, const QStringList& lines)
{
    // ASSERT_TRUE inside a void helper returns only from the helper, so the calling test goes on
    // and fails later on its own checks.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QString& line : lines)
        f.write(Encipher(line, 5).toLatin1() + "\r\n");
}

QStringList decipheredLines(const QString& path)
{
    QStringList plain;
    // The bytes are split on LF alone and each piece is trimmed, which drops the CR of a CR LF
    // ending; empty pieces are skipped, so the empty tail after the last line end adds no entry.
    const QList<QByteArray> raw = readBytes(path).split('\n');
    for (const QByteArray& line : raw)
        if (!line.isEmpty())
            plain.append(Decipher(QString::fromLatin1(line).trimmed(), 5));
    return plain;
}

TEST(SettingsFile, FreshFileHas78EncipheredCrLfLines)
{
    TempDataFolder folder;
    ASSERT_TRUE(LoadOrCreateSettings().Ok);

    // Equal counts of CR LF pairs and of LF mean every line end is CR LF and none is LF only;
    // endsWith then shows the last line is terminated too.
    const QByteArray bytes = readBytes(SettingsPath());
    EXPECT_EQ(bytes.count("\r\n"), SettingsLineCount);
    EXPECT_EQ(bytes.count('\n'), SettingsLineCount);
    EXPECT_TRUE(bytes.endsWith("\r\n"));

    const QStringList plain = decipheredLines(SettingsPath());
    ASSERT_EQ(plain.size(), SettingsLineCount);
    EXPECT_EQ(plain, SettingsToLines(DefaultSettings()));
    EXPECT_EQ(plain[0], QStringLiteral("4000"));
    EXPECT_EQ(plain[6], today());
    EXPECT_EQ(plain[26], QStringLiteral("111000"));
    EXPECT_EQ(plain[45], QStringLiteral("https://qern.example.org/"));
    EXPECT_EQ(plain[77], QStringLiteral("1"));
    // The date written to the file is also the one in force in appState() after the load.
    EXPECT_EQ(appState().Settings.CalibrationDate, today());
}

// Each row: a line number, the deciphered text found there, and what the
// setting reads as. Every other line is left empty.
TEST(SettingsFile, PerLineReadRules)
{
    // field pulls one setting out as a QVariant, so int, double, bool and string settings share
    // one table; QVariant equality also compares types, which is why i() and d() wrap the expected
    // numbers.
    struct Case {
        int line;
        QString text;
        std::function<QVariant(const Settings&)> field;
        QVariant expected;
    };
    const auto i = [](int v) { return QVariant(v); };
    const auto d = [](double v) { return QVariant(v); };
    const auto s = [](const char* v) { return QVariant(QString::fromUtf8(v)); };
    const Settings defaults = DefaultSettings();

    const std::vector<Case> cases = {
        {1, "1500", [](auto& x) { return QVariant(x.ProbeFullScaleNormal); }, i(4000)},
        {1, "1999", [](auto& x) { return QVariant(x.ProbeFullScaleNormal); }, i(4000)},
        {1, "2000", [](auto& x) { return QVariant(x.ProbeFullScaleNormal); }, i(2000)},
        {1, " 3950 ", [](auto& x) { return QVariant(x.ProbeFullScaleNormal); }, i(3950)},
        {2, "abc", [](auto& x) { return QVariant(x.ProbeFullScaleHigh); }, i(4000)},
        {3, "-5", [](auto& x) { return QVariant(x.ElectrodeFullScaleNormal); }, i(4000)},
        {4, "", [](auto& x) { return QVariant(x.ElectrodeFullScaleHigh); }, i(4000)},
        {5, "  0101  ", [](auto& x) { return QVariant(x.PrintOptions); }, s("0101")},
        {5, "", [](auto& x) { return QVariant(x.PrintOptions); }, QVariant(DefaultPrintOptions)},
        {6, "1.5", [](auto& x) { return QVariant(x.Sensitivity); }, d(1.5)},
        {6, "2,5", [](auto& x) { return QVariant(x.Sensitivity); }, d(2.5)},
        {6, "many", [](auto& x) { return QVariant(x.Sensitivity); }, d(1.0)},
        {6, "nan", [](auto& x) { return QVariant(x.Sensitivity); }, d(1.0)},
        {7, "", [](auto& x) { return QVariant(x.CalibrationDate); }, QVariant(today())},
        {7, " 3/4/2026 ", [](auto& x) { return QVariant(x.CalibrationDate); }, s("3/4/2026")},
        {8, "   ", [](auto& x) { return QVariant(x.UserCaption); }, QVariant(defaults.UserCaption)},
        {10, " Dr. Lin's Practice ", [](auto& x) { return QVariant(x.ReportTitle2); }, s("Dr. Lin's Practice")},
        {12, "", [](auto& x) { return QVariant(x.Spare12); }, s("11000")},
        {13, "1", [](auto& x) { return QVariant(x.Spare13); }, QVariant(true)},
        {13, "", [](auto& x) { return QVariant(x.Spare13); }, QVariant(false)},
        {14, "yes", [](auto& x) { return QVariant(x.Spare14); }, QVariant(false)},
        {15, "x", [](auto& x) { return QVariant(x.Spare15); }, i(2)},
        {18, "3", [](auto& x) { return QVariant(x.PictureStyle); }, i(3)},
        {19, "", [](auto& x) { return QVariant(x.SoundMode); }, i(1)},
        {25, "?", [](auto& x) { return QVariant(x.SettleTime); }, i(2000)},
        {26, "", [](auto& x) { return QVariant(x.AverageTime); }, i(500)},
        {27, "", [](auto& x) { return QVariant(x.LinkFlags); }, s("000000")},
        {27, " 101 ", [](auto& x) { return QVariant(x.LinkFlags); }, s("101")},
        {28, "  My link ", [](auto& x) { return QVariant(x.LinkCaption[1]); }, s("  My link ")},
        {35, "", [](auto& x) { return QVariant(x.LinkDescription[2]); }, s("")},
        {41, " D:\\Tools\\viewer.exe", [](auto& x) { return QVariant(x.LinkProgram[2]); },
         s(" D:\\Tools\\viewer.exe")},
        {53, "x", [](auto& x) { return QVariant(x.MeridianOrder[1]); }, i(1)},
        {60, "x", [](auto& x) { return QVariant(x.MeridianOrder[8]); }, i(8)},
        {60, "3", [](auto& x) { return QVariant(x.MeridianOrder[8]); }, i(3)},
        {65, "2", [](auto& x) { return QVariant(x.CompensationMode); }, i(2)},
        {65, "", [](auto& x) { return QVariant(x.CompensationMode); }, i(0)},
        {66, "0.75", [](auto& x) { return QVariant(x.UserCoefficients[1]); }, d(0.75)},
        {77, "bad", [](auto& x) { return QVariant(x.UserCoefficients[12]); }, d(1.0)},
        {78, "", [](auto& x) { return QVariant(x.IntegratedDisplay); }, i(1)},
        {78, "2", [](auto& x) { return QVariant(x.IntegratedDisplay); }, i(2)},
    };

    for (const Case& c : cases) {
        QStringList lines;
        // Each row gets a full list of SettingsLineCount lines that are all empty except its own,
        // so the setting under test can only come from that line or from its default.
        for (int n = 1; n <= SettingsLineCount; ++n)
            lines.append(n == c.line ? c.text : QString());
        // The streamed text names the row's line and input, since a bare QVariant mismatch would
        // not say which row failed.
        EXPECT_EQ(c.field(SettingsFromLines(lines)), c.expected)
            << "line " << c.line << " reading \"" << c.text.toStdString() << "\"";
    }
}

TEST(SettingsFile, ShortEmptyAndDamagedFilesHeal)
{
    TempDataFolder folder;
    const QString path = folder.File(SettingsFileName);

    QStringList lines = SettingsToLines(DefaultSettings());
    lines[0] = QStringLiteral("3900");
    lines[77 - 1] = QStringLiteral("0.5");
    lines[78 - 1] = QStringLiteral("0");
    // Dropping the last line also drops its "0", so IntegratedDisplay must come back as its
    // default 1 while the 77 remaining lines are read as written.
    lines.removeLast();
    writePlainLines(path, lines);
    Settings s;
    ASSERT_TRUE(ReadSettingsFile(path, s).Ok);
    EXPECT_EQ(s.ProbeFullScaleNormal, 3900);
    EXPECT_EQ(s.UserCoefficients[12], 0.5);
    EXPECT_EQ(s.IntegratedDisplay, 1) << "a 77-line file";

    // An empty file heals as a whole: every setting takes its default, including today's date for
    // the calibration.
    writePlainLines(path, {});
    ASSERT_TRUE(ReadSettingsFile(path, s).Ok);
    EXPECT_EQ(s.LinkFlags, QStringLiteral("000000"));
    EXPECT_EQ(s.ProbeFullScaleNormal, 4000);
    EXPECT_EQ(s.CalibrationDate, today());

    // A line that is not cipher text reads as empty and takes its default;
    // the lines around it are unaffected, and LF-only line ends read too.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Lines end in LF only here; the middle line sits where ProbeFullScaleHigh belongs, so that
    // setting keeps 4000 while the first and third settings take 2500 and 3100.
    f.write(Encipher(QStringLiteral("2500"), 5).toLatin1() + "\n");
    f.write("not cipher text\n");
    f.write(Encipher(QStringLiteral("3100"), 5).toLatin1() + "\n");
    f.close();
    ASSERT_TRUE(ReadSettingsFile(path, s).Ok);
    EXPECT_EQ(s.ProbeFullScaleNormal, 2500);
    EXPECT_EQ(s.ProbeFullScaleHigh, 4000);
    EXPECT_EQ(s.ElectrodeFullScaleNormal, 3100);
}

TEST(SettingsFile, EveryValueSurvivesWriteAndRead)
{
    TempDataFolder folder;
    Settings s = DefaultSettings();
    // Every value set here differs from its default, and several sit at edges: a 42-character
    // print option string, a caption with characters outside Latin-1 even though the cipher text
    // is written as Latin-1, a link caption with outer spaces, a parameter with quotes and spaces,
    // and a coefficient with four decimals.
    s.ProbeFullScaleNormal = 3987;
    s.ElectrodeFullScaleHigh = 2001;
    s.PrintOptions = QStringLiteral("111111111111111111111111111111111111111111");
    s.Sensitivity = 0.35;
    s.CalibrationDate = QStringLiteral("2026-01-31");
    s.UserCaption = QStringLiteral("Praxis M\u00FCller \u7CFB\u7D71");
    s.Spare13 = false;
    s.Spare16 = 12.25;
    s.SoundMode = 2;
    s.LinkFlags = QStringLiteral("010101");
    s.LinkCaption[6] = QStringLiteral(" spaced ");
    s.LinkProgram[4] = QStringLiteral("/usr/bin/xdg-open");
    s.LinkParameter[4] = QStringLiteral("--flag \"a b\"");
    s.MeridianOrder[12] = 1;
    s.CompensationMode = 2;
    s.UserCoefficients[5] = 1.0789;
    s.IntegratedDisplay = 0;

    const QString path = folder.File(SettingsFileName);
    ASSERT_TRUE(WriteSettingsFile(path, s).Ok);
    Settings back;
    ASSERT_TRUE(ReadSettingsFile(path, back).Ok);
    // The whole struct is compared first; the two checks after it repeat the fields most likely to
    // lose data, so a failure shows which one changed.
    EXPECT_TRUE(back == s);
    EXPECT_EQ(back.UserCaption, s.UserCaption);
    EXPECT_EQ(back.UserCoefficients[5], 1.0789);
}

TEST(SettingsFile, StartUpReadsAnExistingFileWithoutRewritingIt)
{
    TempDataFolder folder;
    QStringList lines = SettingsToLines(DefaultSettings());
    lines[64] = QStringLiteral("1");
    writePlainLines(SettingsPath(), lines);
    const QByteArray before = readBytes(SettingsPath());

    ASSERT_TRUE(LoadOrCreateSettings().Ok);
    // Byte equality shows that loading a good existing file does not write it back.
    EXPECT_EQ(readBytes(SettingsPath()), before);
    EXPECT_EQ(appState().Settings.CompensationMode, 1);
    EXPECT_EQ(appState().MeridianCoefficients, Coefficients(1.0));
}

TEST(SettingsFile, UnreadableFileLeavesDefaultsAndCoefficientsInForce)
{
    TempDataFolder folder;
    ASSERT_TRUE(QDir().mkpath(SettingsPath())); // a folder where the file should be
    // Both values are changed first, so the checks below can show that the failed load put the
    // defaults and BuiltInCoefficients back in force.
    appState().Settings.SoundMode = 0;
    appState().MeridianCoefficients = Coefficients(7.0);

    const FileResult result = LoadOrCreateSettings();
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Error.isEmpty());
    EXPECT_TRUE(appState().Settings == DefaultSettings());
    EXPECT_EQ(appState().MeridianCoefficients, BuiltInCoefficients);

    // A folder cannot be replaced by a write, and the failed write must not change the
    // coefficients in force either.
    EXPECT_FALSE(WriteSettings().Ok);
    EXPECT_EQ(appState().MeridianCoefficients, BuiltInCoefficients);
}

// A write that fails part way (here: the file size limit stands in for a full
// disk) must leave the previous file whole.
TEST(SettingsFile, FailedWriteLeavesThePreviousFile)
{
    TempDataFolder folder;
    ASSERT_TRUE(LoadOrCreateSettings().Ok);
    const QByteArray before = readBytes(SettingsPath());
    // The existing file is larger than the 512-byte limit set below, so a write made straight into
    // it would be cut short and differ from `before`; equality afterwards shows the old file was
    // never touched.
    ASSERT_EQ(before.size() > 512, true);

    // A 2000-character caption makes the new content exceed the limit, so the write must fail.
    appState().Settings.UserCaption = QString(2000, QLatin1Char('x'));
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that passing the size limit makes the write return an error; by
    // default that signal ends the process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const FileResult result = WriteSettings();
    // The limit and the handler are restored before any check, so a failed expectation cannot
    // leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(readBytes(SettingsPath()), before);
    // Only the settings file may remain in the folder, so any temporary file used during the write
    // must have been removed.
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList{SettingsFileName}) << "no temporary file left";
}

// A settings file that is a link is never read, never written through and
// never replaced: the file it points to (as root, perhaps a system file) stays
// byte for byte as it was, whether or not it looks like settings.
TEST(SettingsFile, ALinkInItsPlaceIsRefusedAndItsTargetUntouched)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    Settings tempting = DefaultSettings();
    // CompensationMode 2 makes this target differ from the defaults, so reading through the link
    // would be visible in appState(); the second target holds a line that is not settings text,
    // and the third path names nothing at all, which makes a dangling link.
    tempting.CompensationMode = 2;
    const QString settingsTarget = elsewhere.filePath(QStringLiteral("other.ini"));
    ASSERT_TRUE(WriteSettingsFile(settingsTarget, tempting).Ok);
    const QString systemTarget = elsewhere.filePath(QStringLiteral("passwd"));
    {
        QFile f(systemTarget);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("root:x:0:0:root:/root:/bin/bash\n");
    }

    struct Case {
        const char* Name;
        QString Target;
    };
    for (const Case& c : {Case{"to settings", settingsTarget}, Case{"to a system file", systemTarget},
                          Case{"dangling", elsewhere.filePath(QStringLiteral("nothing"))}}) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own TempDataFolder, so each link is made in an empty folder.
        TempDataFolder folder;
        const QByteArray before = readBytes(c.Target);
        ASSERT_TRUE(QFile::link(c.Target, SettingsPath()));

        Settings read;
        // SoundMode is changed first, so the next check shows the refusal also reset `read` to the
        // defaults.
        read.SoundMode = 0;
        const FileResult direct = ReadSettingsFile(SettingsPath(), read);
        EXPECT_EQ(direct.Problem, SettingsProblem::Refused);
        EXPECT_TRUE(read == DefaultSettings());

        const FileResult start = LoadOrCreateSettings();
        EXPECT_FALSE(start.Ok);
        EXPECT_EQ(start.Problem, SettingsProblem::Refused);
        EXPECT_TRUE(appState().Settings == DefaultSettings()) << "nothing read through the link";
        const QString told = SettingsProblemText(start);
        EXPECT_TRUE(told.contains(SettingsPath())) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("symbolic link"))) << told.toStdString();

        // A changed caption gives WriteSettings something new to write, so a write through the
        // link would alter the target's bytes.
        appState().Settings.UserCaption = QStringLiteral("written through?");
        const FileResult write = WriteSettings();
        EXPECT_EQ(write.Problem, SettingsProblem::NotSaved);
        EXPECT_TRUE(SettingsProblemText(write).contains(SettingsPath()));

        EXPECT_EQ(readBytes(c.Target), before);
        // In the dangling case `before` is empty because readBytes found no file, so the target
        // must still not exist afterwards.
        EXPECT_EQ(QFileInfo::exists(c.Target), !before.isEmpty()) << "a dangling link is not made a file";
        EXPECT_EQ(QFileInfo(SettingsPath()).symLinkTarget(), c.Target) << "the link itself stays";
        // QDir::System is included so that a symbolic link, even a dangling one, is listed; the
        // link must be the only entry.
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList{SettingsFileName})
            << "nothing set aside, no temporary file";
    }
}

// A FIFO or a device must neither hang the program (opening a FIFO blocks, a
// device like /dev/zero never ends) nor be written to.
TEST(SettingsFile, FifosDevicesAndFoldersAreRefusedWithoutWaiting)
{
    // Only read: a test that writes to a device could, should the refusal ever
    // fail, replace it for the whole machine.
    Settings s;
    // ReadSettingsFile itself, and not only LoadOrCreateSettings, must refuse a device path.
    EXPECT_EQ(ReadSettingsFile(QStringLiteral("/dev/zero"), s).Problem, SettingsProblem::Refused);

    struct Case {
        const char* Name;
        std::function<bool(const QString&)> Make;
        // Kind is what DataFileKind must still report at the settings path after both the load and
        // the failed write.
        FileKind Kind;
    };
    const Case cases[] = {
        {"FIFO", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
         FileKind::Special},
        {"link to /dev/zero", [](const QString& p) { return QFile::link(QStringLiteral("/dev/zero"), p); },
         FileKind::Link},
        {"folder", [](const QString& p) { return QDir().mkdir(p); }, FileKind::Folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDataFolder folder;
        ASSERT_TRUE(c.Make(SettingsPath()));

        const FileResult start = LoadOrCreateSettings();
        EXPECT_EQ(start.Problem, SettingsProblem::Refused);
        // A refused file is not moved aside the way a damaged one is, so KeptAs stays empty.
        EXPECT_TRUE(start.KeptAs.isEmpty());
        EXPECT_TRUE(appState().Settings == DefaultSettings());
        EXPECT_FALSE(WriteSettings().Ok);
        EXPECT_EQ(DataFileKind(SettingsPath()), c.Kind) << "left as it was";
    }
}

// A file of which no line is a setting is not healed line by line: it is
// kept for whoever can make sense of it, and the program starts afresh.
TEST(SettingsFile, AFileWithoutASettingIsKeptAsideAndAFreshOneWritten)
{
    QByteArray binary;
    // 3000 bytes of a fixed repeating pattern are built in code, so the test needs no data file.
    for (int i = 0; i < 3000; ++i)
        binary.append(char((i * 7919) % 256));
    QByteArray oversized;
    const QByteArray line = Encipher(QStringLiteral("4000"), 5).toLatin1() + "\r\n";
    // One valid cipher line is repeated until the content passes SettingsFileLimit, so this case
    // is judged by its size even though every line is a valid setting.
    while (oversized.size() <= SettingsFileLimit)
        oversized += line;

    struct Case {
        const char* Name;
        QByteArray Content;
    };
    const Case cases[] = {
        {"random bytes", binary},
        {"a text file", "Settings of the practice\nSensitivity = 1.5\n"},
        {"blank lines only", "\r\n\r\n   \r\n\t\n"},
        {"NUL bytes", QByteArray(200, '\0')},
        {"odd-length hex", "ABC\r\nDEF12\r\n"},
        {"hex that deciphers to no text", "FFFF\r\nFFFF\r\n"},
        {"larger than any settings file", oversized},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TempDataFolder folder;
        const QString damaged = SettingsPath() + QStringLiteral(".damaged");
        {
            QFile f(SettingsPath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.Content);
        }
        // SoundMode is changed so that the check after the load can show the defaults were put in
        // force.
        appState().Settings.SoundMode = 0;

        const FileResult start = LoadOrCreateSettings();
        EXPECT_FALSE(start.Ok);
        EXPECT_EQ(start.Problem, SettingsProblem::Damaged);
        EXPECT_EQ(start.KeptAs, damaged);
        // The kept copy must hold exactly the bytes that were in the file.
        EXPECT_EQ(readBytes(damaged), c.Content);
        const QString told = SettingsProblemText(start);
        EXPECT_TRUE(told.contains(SettingsPath()) && told.contains(damaged)) << told.toStdString();

        EXPECT_TRUE(appState().Settings == DefaultSettings());
        Settings fresh;
        // The fresh file written after the old one was set aside must read back as the defaults.
        ASSERT_TRUE(ReadSettingsFile(SettingsPath(), fresh).Ok);
        EXPECT_TRUE(fresh == DefaultSettings());
    }
}

TEST(SettingsFile, ASecondDamagedFileKeepsTheFirst)
{
    TempDataFolder folder;
    const QString kept = SettingsPath() + QStringLiteral(".damaged");
    for (const QByteArray& content :
         {QByteArray("first garbage"), QByteArray("second garbage"), QByteArray("third garbage")}) {
        QFile f(SettingsPath());
        // Truncate matters because each round overwrites the fresh file that the previous
        // LoadOrCreateSettings wrote.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        LoadOrCreateSettings();
    }
    // The first kept copy stays at .damaged and later ones get .2 and .3 appended, so no kept copy
    // is overwritten.
    EXPECT_EQ(readBytes(kept), "first garbage");
    EXPECT_EQ(readBytes(kept + QStringLiteral(".2")), "second garbage");
    EXPECT_EQ(readBytes(kept + QStringLiteral(".3")), "third garbage");
    Settings s;
    EXPECT_TRUE(ReadSettingsFile(SettingsPath(), s).Ok);
}

// One line of cipher text among the garbage makes it a damaged settings file,
// healed line by line as before: nothing is set aside.
TEST(SettingsFile, OneSettingAmongGarbageIsHealedInPlace)
{
    TempDataFolder folder;
    QFile f(SettingsPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("garbage\r\n");
    // The valid line comes second and its value lands in ProbeFullScaleHigh, the second setting,
    // so garbage lines still count as positions.
    f.write(Encipher(QStringLiteral("3500"), 5).toLatin1() + "\r\n");
    f.write("\x01\x02\x03\r\n");
    f.close();

    ASSERT_TRUE(LoadOrCreateSettings().Ok);
    EXPECT_EQ(appState().Settings.ProbeFullScaleHigh, 3500);
    // No .damaged file appears, because a file with at least one setting is healed rather than set
    // aside.
    EXPECT_FALSE(QFileInfo::exists(SettingsPath() + QStringLiteral(".damaged")));
}

TEST(SettingsFile, AnUnreadableFileIsKeptAside)
{
    // Root could read the file despite its permissions, so the unreadable case cannot be produced.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads any file";
    TempDataFolder folder;
    ASSERT_TRUE(LoadOrCreateSettings().Ok);
    const QByteArray before = readBytes(SettingsPath());
    // Only the owner's write permission is left, so opening the file for reading fails.
    ASSERT_TRUE(QFile::setPermissions(SettingsPath(), QFileDevice::WriteOwner));

    const FileResult start = LoadOrCreateSettings();
    EXPECT_EQ(start.Problem, SettingsProblem::Unreadable);
    ASSERT_EQ(start.KeptAs, SettingsPath() + QStringLiteral(".damaged"));
    // Read permission is given back to the kept copy so that its bytes can be compared with the
    // original.
    QFile::setPermissions(start.KeptAs, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readBytes(start.KeptAs), before);
    Settings s;
    // A fresh, readable settings file has taken the unreadable one's place.
    EXPECT_TRUE(ReadSettingsFile(SettingsPath(), s).Ok);
}

// The program writes nothing it could not read back.
TEST(SettingsFile, SettingsTooLongForTheFileAreNotWritten)
{
    TempDataFolder folder;
    ASSERT_TRUE(LoadOrCreateSettings().Ok);
    const QByteArray before = readBytes(SettingsPath());
    for (int k = 1; k <= 6; ++k)
        appState().Settings.LinkParameter[k] = QString(6000, QLatin1Char('p'));
    const FileResult result = WriteSettings();
    EXPECT_EQ(result.Problem, SettingsProblem::NotSaved);
    EXPECT_EQ(readBytes(SettingsPath()), before);

    for (int k = 1; k <= 6; ++k)
        appState().Settings.LinkParameter[k] = QString(2000, QLatin1Char('p'));
    ASSERT_TRUE(WriteSettings().Ok);
    Settings back;
    ASSERT_TRUE(ReadSettingsFile(SettingsPath(), back).Ok);
    EXPECT_EQ(back.LinkParameter[6].size(), 2000);
}

} // namespace
