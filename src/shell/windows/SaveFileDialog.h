#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qern {

// Asks where to save a file: the suggested path first, the filter as the file
// dialog takes it. Empty when the user cancels.
QString ChooseSaveFile(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter);

// Tests answer the question themselves; an empty function puts the file
// dialog back.
using SaveFileChooser = std::function<QString(const QString& caption, const QString& suggested)>;
void setSaveFileChooser(SaveFileChooser chooser);

} // namespace qern
