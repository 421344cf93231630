/*
 * Returns a save path from a chooser function when one is set, and otherwise from the platform
 * file dialog. The chooser gets only the caption and the suggested path.
 */
#include "SaveFileDialog.h"

#include <QFileDialog>

namespace qern {

namespace {

SaveFileChooser& chooser()
{
    // Function-local static, so it starts empty, and the file dialog is used until
    // setSaveFileChooser stores a function.
    static SaveFileChooser c;
    return c;
}

} // namespace

QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter)
{
    if (chooser())
        return chooser()(caption, suggested);
    return QFileDialog::getSaveFileName(parent, caption, suggested, filter);
}

void setSaveFileChooser(SaveFileChooser c) { chooser() = std::move(c); }

} // namespace qern
