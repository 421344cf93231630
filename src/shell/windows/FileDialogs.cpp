/*
 * File-dialog requests go through a replaceable chooser function, and the platform dialogs from
 * QFileDialog are used when no chooser is set.
 */
#include "FileDialogs.h"

#include <QFileDialog>

namespace qern {

namespace {

FileChooser& chooser()
{
    // This is a function-local static, so the chooser exists on first use; an empty std::function
    // tests false, which sends the calls to QFileDialog.
    static FileChooser c;
    return c;
}

} // namespace

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& suggested, const QString& filters)
{
    if (chooser())
        return chooser()({true, caption, suggested, filters});
    return QFileDialog::getSaveFileName(parent, caption, suggested, filters);
}

QString ChooseOpenFile(QWidget* parent, const QString& caption, const QString& folder, const QString& filters)
{
    if (chooser())
        return chooser()({false, caption, folder, filters});
    return QFileDialog::getOpenFileName(parent, caption, folder, filters);
}

void setFileChooser(FileChooser c) { chooser() = std::move(c); }

} // namespace qern
