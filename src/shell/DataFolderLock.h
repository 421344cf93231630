#pragma once

#include <QLockFile>
#include <QString>

#include <chrono>

namespace qern {

// The lock file in the data folder, held by the one program working on it.
inline constexpr char DataFolderLockName[] = "qern.lock";

// What a second program on a data folder is told.
QString AlreadyRunningText();

// One program per data folder: two would overwrite each other's settings and
// race their database take-overs. Held from a successful TryLock until the
// object goes.
class DataFolderLock {
public:
    explicit DataFolderLock(const QString& dataFolder);
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Creates the folder (private) if need be and takes the lock, waiting up
    // to `wait` for a living holder to let go. A holder that ended without
    // letting go loses its lock; a living one keeps it however long it runs.
    // On failure Error() says why, for the user.
    bool TryLock(std::chrono::milliseconds wait = std::chrono::milliseconds::zero());
    QString Error() const { return error_; }
    QString FileName() const { return path_; }

private:
    bool takeOverUnreadable();

    QString folder_;
    QString path_;
    QLockFile lock_;
    QString error_;
};

} // namespace qern
