#include "DataFolder.h"

#include "DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qern {

QString DefaultDataFolder()
{
    return FolderPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString ShareFolder()
{
    return FolderPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(QERN_SHARE_RELATIVE)));
}

QString FolderPath(const QString& folder)
{
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString PictureFolder(const QString& installFolder) { return installFolder + QStringLiteral("Data/"); }

namespace {

// Empty unless a folder between `root` (excluded) and `folder` is a link.
QString linkedFolderReason(const QString& root, const QString& folder)
{
    const QString inside = QDir(root).relativeFilePath(folder);
    if (inside == QLatin1String("."))
        return {};
    QString path = root;
    for (const QString& part : inside.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (DataFileKind(path) == FileKind::Link)
            return UnusableFileReason(path);
    }
    return {};
}

} // namespace

ProvisionResult ProvisionDataFolder(const QString& shareFolder, const QString& dataFolder)
{
    ProvisionResult result;
    const QDir target(dataFolder);
    if (!CreatePrivateFolder(target.absolutePath())) {
        result.Error = QStringLiteral("The data folder %1 cannot be created.").arg(QDir::toNativeSeparators(dataFolder));
        return result;
    }

    const QDir source(shareFolder);
    if (!source.exists())
        return result;

    QDirIterator it(source.absolutePath(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = source.relativeFilePath(from);
        const QString to = target.filePath(relative);
        // Whatever is there is the user's, a link or a folder too: the reader
        // refuses what is not a file, the copy never replaces it.
        if (DataFileKind(to) != FileKind::Missing)
            continue;

        // A folder inside the data folder that is a link would take the copy
        // elsewhere; the other files are still copied.
        const QString folder = QFileInfo(to).absolutePath();
        if (const QString reason = linkedFolderReason(target.absolutePath(), folder); !reason.isEmpty()) {
            if (result.Error.isEmpty())
                result.Error = QStringLiteral("The file %1 cannot be copied into the data folder %2. ")
                                   .arg(relative, QDir::toNativeSeparators(dataFolder)) +
                               reason;
            continue;
        }

        const bool copied = CreatePrivateFolder(folder) && CopyPrivately(from, to);
        if (!copied) {
            result.Error = QStringLiteral("The file %1 cannot be copied into the data folder %2.")
                               .arg(relative, QDir::toNativeSeparators(dataFolder));
            return result;
        }
        result.Copied.append(relative);
    }
    return result;
}

} // namespace qern
