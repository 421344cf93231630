#include "shell/DataFolderLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qern;

namespace {

QString lockPath(const QTemporaryDir& dir) { return dir.filePath(QLatin1String(DataFolderLockName)); }

mode_t mode(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

void age(const QString& path, int seconds)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
}

TEST(DataFolderLock, OneHolderAtATimeAndAPrivateLockFile)
{
    QTemporaryDir dir;
    const mode_t before = ::umask(022);
    {
        DataFolderLock first(dir.path());
        ASSERT_TRUE(first.TryLock()) << first.Error().toStdString();
        EXPECT_EQ(QFileInfo(first.FileName()), QFileInfo(lockPath(dir)));
        EXPECT_EQ(mode(lockPath(dir)), 0600u) << "whatever the umask";

        // The same folder however it is written.
        DataFolderLock second(dir.path() + QStringLiteral("/./"));
        EXPECT_FALSE(second.TryLock());
        EXPECT_EQ(second.Error(), AlreadyRunningText());
        EXPECT_EQ(second.Error(), QStringLiteral("Q.E.R.N. is already running on this data folder."));
    }
    ::umask(before);
    EXPECT_FALSE(QFileInfo::exists(lockPath(dir))) << "let go when the holder ends";
    DataFolderLock after(dir.path());
    EXPECT_TRUE(after.TryLock()) << after.Error().toStdString();
}

TEST(DataFolderLock, CreatesAMissingFolderPrivate)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("new/qern"));
    DataFolderLock lock(folder);
    ASSERT_TRUE(lock.TryLock()) << lock.Error().toStdString();
    EXPECT_EQ(mode(folder), 0700u);
}

// Qt's default stale time would take the lock of a program that has simply
// been running a while. A lock naming this (living) process, written an hour
// ago and not held by any open file, is what such a program's lock looks like
// on a file system without file locks.
TEST(DataFolderLock, ALivingHoldersLockIsNeverTakenHoweverOld)
{
    QTemporaryDir dir;
    QByteArray contents;
    {
        QLockFile elsewhere(dir.filePath(QStringLiteral("elsewhere.lock")));
        ASSERT_TRUE(elsewhere.tryLock());
        QFile f(dir.filePath(QStringLiteral("elsewhere.lock")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        contents = f.readAll();
    }
    QFile copy(lockPath(dir));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(contents);
    copy.close();
    age(lockPath(dir), 3600);

    DataFolderLock lock(dir.path());
    EXPECT_FALSE(lock.TryLock(std::chrono::milliseconds(300)));
    EXPECT_EQ(lock.Error(), AlreadyRunningText());
    QFile kept(lockPath(dir));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), contents);
}

// A lock file cut short by a power failure names no holder; once it is clearly
// not being written it must not lock the folder out for good.
TEST(DataFolderLock, ALockFileNamingNoHolderIsTakenOverOnceOld)
{
    struct Case {
        const char* name;
        QByteArray contents;
        int ageSeconds;
        bool taken;
    };
    const Case cases[] = {
        {"empty, an hour old", "", 3600, true},
        {"garbage, an hour old", "not a lock\n", 3600, true},
        {"empty, just written", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QFile f(lockPath(dir));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.contents);
        f.close();
        age(lockPath(dir), c.ageSeconds);
        DataFolderLock lock(dir.path());
        EXPECT_EQ(lock.TryLock(), c.taken) << lock.Error().toStdString();
        if (!c.taken) {
            EXPECT_EQ(lock.Error(), AlreadyRunningText());
        }
    }
}

TEST(DataFolderLock, ALinkInPlaceOfTheLockFileIsNamedAndLeftAlone)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("precious"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("precious");
    f.close();
    ASSERT_TRUE(QFile::link(target, lockPath(dir)));
    age(target, 3600);

    DataFolderLock lock(dir.path());
    EXPECT_FALSE(lock.TryLock());
    EXPECT_TRUE(lock.Error().contains(QDir::toNativeSeparators(lockPath(dir)))) << lock.Error().toStdString();
    EXPECT_TRUE(lock.Error().contains(QStringLiteral("symbolic link"))) << lock.Error().toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "precious");
}

} // namespace
