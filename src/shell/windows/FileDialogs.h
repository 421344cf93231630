#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qern {

// What the program asks of a file dialog.
struct FileQuestion {
    bool Save = false;
    QString Caption;
    QString Start;   // the suggested file (save) or the folder to start in (open)
    QString Filters; // as the file dialog takes them, ";;" between filters
};

// The chosen path; empty when the user cancels.
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& suggested, const QString& filters);
QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filters);

// Tests answer the question themselves; an empty function puts the file
// dialogs back.
using FileChooser = std::function<QString(const FileQuestion& question)>;
void setFileChooser(FileChooser chooser);

} // namespace qern
