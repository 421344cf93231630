#pragma once

// The files a protocol refers to: its picture and its function keys' programs.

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

// A function key starts a program: what the program's file dialog offers,
// and why a chosen file cannot be one (empty when it can).
QString ProgramFileFilters();
QString ProgramFileProblem(const QString& path);
// A chosen path longer than its field holds.
QString PathTooLongText(const QString& path, int length);

} // namespace qern
