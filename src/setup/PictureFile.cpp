#include "PictureFile.h"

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

} // namespace qern
