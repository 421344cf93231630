#include "DataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace qern {

QString UnusableFileReason(const QString& path)
{
    struct stat status{};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &status) != 0)
        return {}; // nothing there yet
    const QString name = QDir::toNativeSeparators(path);
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("%1 is a symbolic link. Q.E.R.N. does not follow links in its data folder; put the "
                              "file itself in its place.")
            .arg(name);
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is a folder, not a file.").arg(name);
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("%1 is not an ordinary file (a device, pipe or socket). Q.E.R.N. does not read or "
                              "write it.")
            .arg(name);
    return {};
}

bool MakePrivate(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return false;
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadUser | QFileDevice::WriteUser;
    if (info.isDir())
        return QFile::setPermissions(path, owner | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return QFile::setPermissions(path, owner);
}

void CreatePrivateFiles() { ::umask(S_IRWXG | S_IRWXO); }

} // namespace qern
