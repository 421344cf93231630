#pragma once

#include <QByteArray>
#include <QString>

namespace qern {

// What is at a path, without following a link.
enum class FileKind {
    Missing,
    Regular,
    Link,
    Folder,
    Special, // a device, FIFO or socket
};
FileKind DataFileKind(const QString& path);

// Every file the program reads or writes in the data folder must be the file
// itself: a symbolic link would let a write land outside the folder, and a
// device or FIFO would hang a read. Empty when `path` does not exist or is a
// regular file; otherwise the reason, naming the file, for the user.
QString UnusableFileReason(const QString& path);

// Owner-only access: 0600 for a file, 0700 for a folder. Patient data is not
// for the other users of the machine.
bool MakePrivate(const QString& path);

// From here on, files and folders this process creates are private, whatever
// umask it was started with (the databases' journals among them).
void CreatePrivateFiles();

// Creates `folder` and the folders missing above it, each 0700 whatever the
// umask. Folders that exist keep their modes. False when it cannot.
bool CreatePrivateFolder(const QString& folder);

enum class ReadStatus {
    Ok,
    Missing,
    Refused,  // not the file itself: a link, folder, device, FIFO or socket
    TooLarge, // more than the caller's limit
    Failed,   // the system refused to open or read it
};

struct DataFileRead {
    ReadStatus Status = ReadStatus::Ok;
    QByteArray Data;
    QString Error; // names the file, for the user; empty when Ok
};

// The pictures of the data folder are bitmaps of a few hundred kB; this keeps
// a stray huge file from being read whole into memory.
inline constexpr qint64 PictureFileLimit = 32 * 1024 * 1024;

// The whole file, when it is the file itself and holds at most `maxBytes`.
// A FIFO is never opened (opening one blocks until a writer comes) and a link
// never followed, even one that appears after the check.
DataFileRead ReadDataFile(const QString& path, qint64 maxBytes);

// Replaces `path` with an owner-only file holding `data`. The data goes to a
// new file beside it, reaches the disk, and is renamed over `path`: a crash or
// a full disk leaves the previous file whole, and a link that appears at
// `path` after the check is replaced, not written through. A link, folder,
// device or FIFO already there is refused and left as it is. Empty on
// success, otherwise the reason, naming the file.
QString WriteDataFile(const QString& path, const QByteArray& data);

// Renames `from` to `to` unless `to` exists, a link included; atomic, so a
// file that appears meanwhile is not replaced either.
bool RenameWithoutReplacing(const QString& from, const QString& to);

// A private (0600) copy of `from`, whole, beside `to` as `to` + ".part": a
// shipped file keeps its mode in a plain copy, and a stop half way must never
// leave a half file under the real name. The staged path, or empty when the
// copy failed (nothing is left behind then).
QString StagePrivateCopy(const QString& from, const QString& to);
// Staged and renamed to `to`, which must not exist.
bool CopyPrivately(const QString& from, const QString& to);

// Renames `path` to `path + suffix`, or when that name is taken to
// `path + suffix + ".2"`, ".3", ...: an earlier file kept aside is never
// replaced. The new path, or empty with `error` set.
QString SetAside(const QString& path, const QString& suffix, QString* error = nullptr);

} // namespace qern
