#pragma once

#include <QByteArray>
#include <QString>

namespace qern {

// A picture the user chose for a protocol, as it is stored: the file's own
// bytes (PNG, JPEG or BMP), once they are known to make a picture.
struct PictureFileRead {
    QByteArray Data;
    QString Error; // for the user, naming the file; empty when Data holds the picture
};
PictureFileRead ReadPictureFile(const QString& path);

// The file dialog's filters for it.
QString PictureFileFilters();

} // namespace qern
