/*
 * Tests for ProvisionDataFolder, which fills a user's data folder from a share folder of shipped
 * files. A file is copied only where nothing is present yet. The result lists each copied path
 * relative to the folder and gives any problem as text. Whatever the program creates is private to
 * the user even under a 022 umask, while folders and files the user already had keep their modes.
 * Links are never followed or replaced. The helpers write and read test files, read exact modes
 * and set a umask for a single test.
 */
#include "support/TestSupport.h"

#include "shell/AppState.h"
#include "shell/DataFolder.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qern;

namespace {

// Creates the parent folders first. ASSERT_TRUE in a void helper ends only this helper, not the
// calling test.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Gives an empty array when the file cannot be opened.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t modeOf(const QString& path)
{
    struct stat status {};
    // lstat reads the link itself rather than its target. A missing path gives 0.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    // Keeps the special bits as well, so 0700 is compared exactly.
    return status.st_mode & 07777;
}

// The umask of a usual desktop session, for the length of a test.
class Umask {
public:
    // umask returns the previous mask, which the destructor puts back.
    explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
    ~Umask() { ::umask(saved_); }

private:
    mode_t saved_;
};

TEST(DataFolder, FirstStartCopiesShippedFilesAndLaterStartsKeepTheUsersOwn)
{
    QTemporaryDir share;
    QTemporaryDir home;
    writeFile(share.filePath("ZeSpa_60.mdb"), "template");
    writeFile(share.filePath("Data/PLh1.bmp"), "picture");
    // The template is read-only where it is shipped, yet its copy must be writable by the owner.
    QFile::setPermissions(share.filePath("ZeSpa_60.mdb"), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    // FolderPath ends with '/', so file names can be appended directly, as in data +
    // "Data/PLh1.bmp".
    const QString data = FolderPath(home.filePath("nested/qern"));

    ProvisionResult first = ProvisionDataFolder(share.path(), data);
    EXPECT_TRUE(first.Error.isEmpty()) << first.Error.toStdString();
    // Sorted because the order of copying is not fixed.
    first.Copied.sort();
    EXPECT_EQ(first.Copied, (QStringList{"Data/PLh1.bmp", "ZeSpa_60.mdb"}));
    EXPECT_EQ(readFile(data + "Data/PLh1.bmp"), "picture");
    EXPECT_TRUE(QFileInfo(data + "ZeSpa_60.mdb").permissions() & QFileDevice::WriteOwner)
        << "the user's copy can be changed";

    writeFile(data + "Data/PLh1.bmp", "the user's own picture");
    QFile::remove(data + "ZeSpa_60.mdb");
    // Only the deleted file is copied again; the user's changed picture stays. No "*.part" file
    // may remain afterwards.
    const ProvisionResult second = ProvisionDataFolder(share.path(), data);
    EXPECT_EQ(second.Copied, QStringList{"ZeSpa_60.mdb"});
    EXPECT_EQ(readFile(data + "Data/PLh1.bmp"), "the user's own picture");
    EXPECT_TRUE(QDir(data).entryList({"*.part"}, QDir::Files).isEmpty());
}

TEST(DataFolder, MissingShareFolderStillGivesAnEmptyDataFolder)
{
    QTemporaryDir home;
    const QString data = FolderPath(home.filePath("fresh"));
    // A missing share is not an error: the data folder is still created, empty.
    const ProvisionResult result = ProvisionDataFolder(home.filePath("no-share"), data);
    EXPECT_TRUE(result.Error.isEmpty());
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_TRUE(data.endsWith('/'));
}

TEST(DataFolder, UncreatableFolderIsReported)
{
    QTemporaryDir home;
    writeFile(home.filePath("plainfile"), "x");
    // A path under a regular file cannot be created, so Error is set.
    const ProvisionResult result = ProvisionDataFolder(home.path(), home.filePath("plainfile/sub"));
    EXPECT_FALSE(result.Error.isEmpty());
}

// Under the umask most sessions have (022) every folder and file the program
// makes in the data folder is still the user's alone: the copies of the
// shipped files (readable by all where they are shipped) among them.
TEST(DataFolder, WhatTheProgramCreatesIsPrivateWhateverTheUmask)
{
    // Under this mask, a plain mkdir gives 0755 and a plain file gives 0644, as the asserts below
    // confirm. The 0700 and 0600 results therefore come from provisioning itself.
    const Umask session(022);
    QTemporaryDir share;
    QTemporaryDir home;
    writeFile(share.filePath("qernE.mdb"), "reference");
    writeFile(share.filePath("Data/PLh1.bmp"), "picture");
    ASSERT_TRUE(QFile::setPermissions(share.filePath("qernE.mdb"),
                                      QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_EQ(modeOf(share.filePath("Data/PLh1.bmp")), 0644u);

    // A folder the user made before, and a file in it: theirs, left as they are.
    const QString existing = home.filePath("existing");
    ASSERT_TRUE(QDir().mkdir(existing));
    ASSERT_EQ(modeOf(existing), 0755u);
    writeFile(existing + "/qern6.mdb", "records");
    ASSERT_EQ(modeOf(existing + "/qern6.mdb"), 0644u);
    // The existing folder and the user's file keep 0755 and 0644. Only the new copy is 0600.
    ASSERT_TRUE(ProvisionDataFolder(share.path(), existing).Error.isEmpty());
    EXPECT_EQ(modeOf(existing), 0755u);
    EXPECT_EQ(modeOf(existing + "/qern6.mdb"), 0644u);
    EXPECT_EQ(modeOf(existing + "/qernE.mdb"), 0600u);

    const QString data = FolderPath(home.filePath("nested/qern"));
    ASSERT_TRUE(ProvisionDataFolder(share.path(), data).Error.isEmpty());
    // Even the intermediate folder "nested" is created 0700.
    EXPECT_EQ(modeOf(home.filePath("nested")), 0700u);
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(modeOf(data + "Data"), 0700u);
    EXPECT_EQ(modeOf(data + "qernE.mdb"), 0600u);
    EXPECT_EQ(modeOf(data + "Data/PLh1.bmp"), 0600u);

    appState().InstallFolder = data;
    ASSERT_TRUE(LoadOrCreateSettings().Ok);
    EXPECT_EQ(modeOf(SettingsPath()), 0600u);
    // The settings file is loosened to 0604. Rewriting it must bring it back to 0600.
    ASSERT_TRUE(QFile::setPermissions(SettingsPath(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    ASSERT_TRUE(WriteSettings().Ok);
    EXPECT_EQ(modeOf(SettingsPath()), 0600u) << "a rewritten settings file is a new file";
}

// A folder of the data folder that is a link would take the copies elsewhere.
TEST(DataFolder, NothingIsCopiedThroughALinkedFolder)
{
    QTemporaryDir share;
    QTemporaryDir home;
    QTemporaryDir elsewhere;
    writeFile(share.filePath("ZeSpa_60.mdb"), "template");
    writeFile(share.filePath("Data/PLh1.bmp"), "picture");
    const QString data = FolderPath(home.filePath("qern"));
    ASSERT_TRUE(QDir().mkpath(data));
    // Data is made a link to another temporary folder.
    ASSERT_TRUE(QFile::link(elsewhere.path(), data + "Data"));

    // The linked folder is reported by path and as a symbolic link, and nothing is written through
    // it. The top-level template is still copied.
    const ProvisionResult result = ProvisionDataFolder(share.path(), data);
    EXPECT_TRUE(result.Error.contains(data + "Data")) << result.Error.toStdString();
    EXPECT_TRUE(result.Error.contains("symbolic link")) << result.Error.toStdString();
    EXPECT_EQ(result.Copied, QStringList{"ZeSpa_60.mdb"}) << "the other files are still copied";
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

// A link or anything else already in a shipped file's place is the user's:
// never replaced by a copy.
TEST(DataFolder, ALinkInAShippedFilesPlaceIsLeftAlone)
{
    QTemporaryDir share;
    QTemporaryDir home;
    writeFile(share.filePath("qernE.mdb"), "reference");
    const QString data = FolderPath(home.filePath("qern"));
    ASSERT_TRUE(QDir().mkpath(data));
    // The link points at a path that does not exist.
    ASSERT_TRUE(QFile::link(home.filePath("nowhere"), data + "qernE.mdb"));

    // No error and no copy: the link stays a link, and its missing target is never created.
    const ProvisionResult result = ProvisionDataFolder(share.path(), data);
    EXPECT_TRUE(result.Error.isEmpty());
    EXPECT_TRUE(result.Copied.isEmpty());
    EXPECT_EQ(DataFileKind(data + "qernE.mdb"), FileKind::Link);
    EXPECT_FALSE(QFileInfo::exists(home.filePath("nowhere")));
}

} // namespace
