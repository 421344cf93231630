#pragma once

#include <QString>

namespace qern {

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

} // namespace qern
