#include "DataFolderLock.h"

#include "DataFiles.h"
#include "ProductTexts.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace qern {

namespace {

// A lock file is written the moment it is created; one that still names no
// holder after this long was cut short by a crash or a power failure.
constexpr qint64 UnfinishedLockMs = 10000;

} // namespace

QString AlreadyRunningText()
{
    return Product().ProductShortName + QStringLiteral(" is already running on this data folder.");
}

DataFolderLock::DataFolderLock(const QString& dataFolder)
    : folder_(QDir::cleanPath(QDir(dataFolder).absolutePath())),
      path_(QDir(folder_).filePath(QLatin1String(DataFolderLockName))), lock_(path_)
{
    // Qt's default would count a lock older than 30 s as abandoned and take it
    // from a program that has simply been running that long. Only a dead
    // holder's lock is stale.
    lock_.setStaleLockTime(0);
}

bool DataFolderLock::TryLock(std::chrono::milliseconds wait)
{
    error_.clear();
    if (lock_.isLocked())
        return true;
    const QString name = QDir::toNativeSeparators(path_);
    if (!QFileInfo(folder_).isDir()) {
        if (!QDir().mkpath(folder_) || !MakePrivate(folder_)) {
            error_ = QStringLiteral("The data folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder_));
            return false;
        }
    }
    if (const QString reason = UnusableFileReason(path_); !reason.isEmpty()) {
        error_ = reason;
        return false;
    }
    if (!lock_.tryLock(wait) && !(lock_.error() == QLockFile::LockFailedError && takeOverUnreadable())) {
        switch (lock_.error()) {
        case QLockFile::LockFailedError:
            error_ = AlreadyRunningText();
            break;
        case QLockFile::PermissionError:
            error_ = QStringLiteral("%1 cannot create its lock file %2: the data folder is not writable.")
                         .arg(Product().ProductShortName, name);
            break;
        default:
            error_ = QStringLiteral("%1 cannot create its lock file %2.").arg(Product().ProductShortName, name);
            break;
        }
        return false;
    }
    // Born with the process's umask; the holder's name is nobody else's business.
    MakePrivate(path_);
    return true;
}

// A lock file that names no holder cannot be judged by Qt and would lock the
// folder out for good. Once it is clearly not being written, remove it; Qt's
// removal refuses a file a living holder still has locked.
bool DataFolderLock::takeOverUnreadable()
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock_.getLockInfo(&pid, &host, &application))
        return false;
    const QDateTime written = QFileInfo(path_).lastModified();
    if (!written.isValid() || qAbs(written.msecsTo(QDateTime::currentDateTime())) < UnfinishedLockMs)
        return false;
    return lock_.removeStaleLockFile() && lock_.tryLock();
}

} // namespace qern
