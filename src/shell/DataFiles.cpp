/*
 * Offers POSIX file helpers for the data folder, and they report in two ways: by a status with an
 * error text, or by a text that is empty on success. Paths are classified without following links,
 * and links, folders and special files are refused with a message. A regular file is read up to a
 * byte limit. A file is written through a synced temporary file that is renamed over it. A file
 * can be set aside under a free name, and copies are made without replacing anything. Owner-only
 * folders and copies are created as well. Descriptor closes an open file on every return path.
 */
#include "DataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qern {

namespace {

QString nativeName(const QString& path) { return QDir::toNativeSeparators(path); }

// Reports Link only for modes from lstat, since stat and fstat follow links.
FileKind kindOf(mode_t mode)
{
    if (S_ISLNK(mode))
        return FileKind::Link;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISREG(mode))
        return FileKind::Regular;
    return FileKind::Special;
}

// The result is empty for a missing or regular file, so an empty reason means the path may be
// used.
QString reasonFor(FileKind kind, const QString& path)
{
    const QString name = nativeName(path);
    switch (kind) {
    case FileKind::Link:
        return QStringLiteral("%1 is a symbolic link. Q.E.R.N. does not follow links in its data folder; put the "
                              "file itself in its place.")
            .arg(name);
    case FileKind::Folder:
        return QStringLiteral("%1 is a folder, not a file.").arg(name);
    case FileKind::Special:
        return QStringLiteral("%1 is not an ordinary file (a device, pipe or socket). Q.E.R.N. does not read or "
                              "write it.")
            .arg(name);
    case FileKind::Missing:
    case FileKind::Regular:
        break;
    }
    return {};
}

// Formats "<path> cannot be <what>: <system message>." from an errno value.
QString systemError(const QString& what, const QString& path, int error)
{
    return QStringLiteral("%1 cannot be %2: %3.").arg(nativeName(path), what, qt_error_string(error));
}

// Closes on every way out, keeping errno of the failure being reported.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) {
            // close could overwrite the errno that the caller still reads for its message.
            const int saved = errno;
            ::close(fd_);
            errno = saved;
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Reports a failed close: on some file systems that is where a failed write shows.
    bool close()
    {
        const int fd = fd_;
        // Cleared first, so the destructor does not close the descriptor again, even when this
        // close fails.
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Repeats partial writes until every byte is out and retries on EINTR. A write of 0 bytes is
// reported as ENOSPC, so errno gives a message.
bool writeAll(int fd, const QByteArray& data)
{
    const char* at = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        at += n;
        left -= n;
    }
    return true;
}

// The rename itself is on the disk only once its folder is.
void syncFolderOf(const QByteArray& path)
{
    // The folder of the path; failures to open or sync it are ignored.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Renames without ever replacing `to`. False with errno EEXIST when `to` is taken.
bool renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only a file system or kernel without RENAME_NOREPLACE falls through; any other failure,
    // EEXIST included, is returned as it is.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without that rename: a second name, then the first one goes.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return true;
    }
    return false;
}

} // namespace

FileKind DataFileKind(const QString& path)
{
    struct stat status {};
    // A failing lstat counts as Missing, whatever the reason.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return FileKind::Missing;
    return kindOf(status.st_mode);
}

QString UnusableFileReason(const QString& path) { return reasonFor(DataFileKind(path), path); }

bool MakePrivate(const QString& path)
{
    const QFileInfo info(path);
    // A link is refused, so the permissions of its target are never changed.
    if (info.isSymLink())
        return false;
    const QFileDevice::Permissions owner =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    // A folder also keeps the execute bit, without which it could not be entered.
    if (info.isDir())
        return QFile::setPermissions(path, owner | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return QFile::setPermissions(path, owner);
}

// Removes the group and other bits from every file and folder this process creates afterwards.
void CreatePrivateFiles() { ::umask(S_IRWXG | S_IRWXO); }

bool CreatePrivateFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QString path;
    // Walks down from the root one component at a time: "/home/u/data" checks or creates "/home",
    // "/home/u", then "/home/u/data".
    for (const QString& part : clean.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(path);
        struct stat status {};
        // The folders above and the data folder itself may be links to
        // folders elsewhere: that is where the user chose to keep the data.
        if (::stat(native.constData(), &status) == 0) {
            if (!S_ISDIR(status.st_mode))
                return false;
            continue;
        }
        if (::mkdir(native.constData(), S_IRWXU) == 0) {
            // The umask could only have taken bits away; set it so anyway.
            if (::chmod(native.constData(), S_IRWXU) != 0)
                return false;
        } else if (errno != EEXIST) {
            // EEXIST is accepted: the folder may have been created meanwhile, and the final isDir
            // check decides.
            return false;
        }
    }
    return QFileInfo(clean).isDir();
}

DataFileRead ReadDataFile(const QString& path, qint64 maxBytes)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(native.constData(), &status) != 0) {
        // A missing file is told apart from an lstat that failed for another reason.
        if (errno == ENOENT)
            return {ReadStatus::Missing, {}, QStringLiteral("%1 does not exist.").arg(nativeName(path))};
        return {ReadStatus::Failed, {}, systemError(QStringLiteral("read"), path, errno)};
    }
    if (const FileKind kind = kindOf(status.st_mode); kind != FileKind::Regular)
        return {ReadStatus::Refused, {}, reasonFor(kind, path)};

    // Something else may have taken the file's place since: no link is
    // followed and no FIFO waited for, and what was opened is checked again.
    Descriptor fd(::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ELOOP)
            return {ReadStatus::Refused, {}, reasonFor(FileKind::Link, path)};
        return {ReadStatus::Failed, {}, systemError(QStringLiteral("read"), path, errno)};
    }
    // The check is repeated on the descriptor itself, because the lstat above may describe another
    // file.
    if (::fstat(fd.get(), &status) != 0)
        return {ReadStatus::Failed, {}, systemError(QStringLiteral("read"), path, errno)};
    if (const FileKind kind = kindOf(status.st_mode); kind != FileKind::Regular)
        return {ReadStatus::Refused, {}, reasonFor(kind, path)};

    // Built once, for both the size check and the read loop.
    const QString tooLarge = QStringLiteral("%1 is larger than %2 bytes, too large for what it should hold.")
                                 .arg(nativeName(path))
                                 .arg(maxBytes);
    if (status.st_size > maxBytes)
        return {ReadStatus::TooLarge, {}, tooLarge};

    // Read to the end, or one byte past the limit, whatever the size said:
    // a file that grows meanwhile is still caught.
    DataFileRead result;
    // One byte past the size, so an unchanged file ends with a read of 0 and no resize. For
    // example, with 10 bytes and a limit of 100, the buffer holds 11, 10 are read, and the next
    // read returns 0.
    result.Data.resize(qsizetype(status.st_size) + 1);
    qint64 total = 0;
    while (total <= maxBytes) {
        if (total == result.Data.size())
            result.Data.resize(qsizetype(std::min(maxBytes + 1, 2 * total)));
        const ssize_t n = ::read(fd.get(), result.Data.data() + total, size_t(result.Data.size() - total));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {ReadStatus::Failed, {}, systemError(QStringLiteral("read"), path, errno)};
        if (n == 0)
            break;
        total += n;
    }
    if (total > maxBytes)
        return {ReadStatus::TooLarge, {}, tooLarge};
    result.Data.truncate(qsizetype(total));
    return result;
}

QString WriteDataFile(const QString& path, const QByteArray& data)
{
    // A link, folder or special file at the path is refused; a missing or regular file goes ahead.
    if (const QString reason = UnusableFileReason(path); !reason.isEmpty())
        return reason;

    const QString written = QStringLiteral("written");
    const QByteArray native = QFile::encodeName(path);
    // The temporary file sits in the same folder, so the rename stays within one file system.
    QByteArray temporary = native + ".XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return systemError(written, path, errno);

    // mkostemp gives 0600 already; set it so whatever the umask.
    const bool ok = ::fchmod(fd.get(), S_IRUSR | S_IWUSR) == 0 && writeAll(fd.get(), data) && ::fsync(fd.get()) == 0 &&
                    fd.close() && ::rename(temporary.constData(), native.constData()) == 0;
    if (!ok) {
        // errno is taken before unlink can change it.
        const int error = errno;
        ::unlink(temporary.constData());
        return systemError(written, path, error);
    }
    // Syncs the folder after the rename, so the new name is also on the disk.
    syncFolderOf(native);
    return {};
}

QString SetAside(const QString& path, const QString& suffix, QString* error)
{
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n <= 1000; ++n) {
        // Tries path + suffix first, then ".2" up to ".1000" added: with "a.db.bad" taken,
        // "a.db.bad.2" is next.
        const QString to = path + suffix + (n == 1 ? QString() : QStringLiteral(".%1").arg(n));
        if (renameNoReplace(from, QFile::encodeName(to))) {
            // The new name sits in the same folder as the old one, so syncing that folder records
            // the rename.
            syncFolderOf(from);
            return to;
        }
        // Only a taken name moves on to the next number; any other failure stops with its message.
        if (errno != EEXIST) {
            if (error)
                *error = QStringLiteral("%1 cannot be renamed to %2: %3.")
                             .arg(nativeName(path), nativeName(to), qt_error_string(errno));
            return {};
        }
    }
    if (error)
        *error = QStringLiteral("%1 cannot be renamed: every name for it is taken.").arg(nativeName(path));
    return {};
}

bool RenameWithoutReplacing(const QString& from, const QString& to)
{
    return renameNoReplace(QFile::encodeName(from), QFile::encodeName(to));
}

QString StagePrivateCopy(const QString& from, const QString& to)
{
    const QString partial = to + QStringLiteral(".part");
    // A leftover partial copy is removed first, before copying.
    QFile::remove(partial);
    // A copy counts only when its size matches the source and it could be made owner-only;
    // otherwise the partial file is removed and the result is empty.
    if (QFile::copy(from, partial) && QFileInfo(partial).size() == QFileInfo(from).size() && MakePrivate(partial))
        return partial;
    QFile::remove(partial);
    return {};
}

bool CopyPrivately(const QString& from, const QString& to)
{
    const QString staged = StagePrivateCopy(from, to);
    if (staged.isEmpty())
        return false;
    // The rename never replaces an existing `to`; when the rename fails, the staged copy is
    // removed and false is returned.
    if (RenameWithoutReplacing(staged, to))
        return true;
    QFile::remove(staged);
    return false;
}

} // namespace qern
