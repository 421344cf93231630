#include "ProtocolFiles.h"

#include "shell/DataFiles.h"

#include <QFileInfo>
#include <QImage>

namespace qern {

PictureFileRead ReadPictureFile(const QString& path)
{
    // The user may pick a picture through a link; what is read is the file
    // it leads to, and never a device or FIFO, which would hang the read.
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty())
        return {{}, QStringLiteral("The picture file \"%1\" does not exist.").arg(path)};
    DataFileRead read = ReadDataFile(file, PictureFileLimit);
    if (read.Status != ReadStatus::Ok)
        return {{}, read.Error};
    if (QImage::fromData(read.Data).isNull())
        return {{},
                QStringLiteral("\"%1\" is not a picture this program can show. Please choose a PNG, JPEG or BMP "
                               "file.")
                    .arg(QFileInfo(path).fileName())};
    return {read.Data, {}};
}

QString PictureFileFilters()
{
    return QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp);;PNG (*.png);;JPEG (*.jpg *.jpeg);;Bitmap (*.bmp)");
}

QString ProgramFileFilters() { return QStringLiteral("Programs (*);;Scripts (*.sh *.py *.pl)"); }

QString ProgramFileProblem(const QString& path)
{
    const QFileInfo file(path);
    if (file.isFile() && file.isExecutable())
        return {};
    return QStringLiteral("\"%1\" is not a program that can be started. Please choose an executable file.")
        .arg(file.fileName());
}

QString PathTooLongText(const QString& path, int length)
{
    return QStringLiteral("The path \"%1\" is longer than %2 characters. Please choose a file with a shorter path.")
        .arg(path)
        .arg(length);
}

} // namespace qern
