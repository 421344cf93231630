#pragma once

#include <QList>
#include <QObject>

class QBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace qern {

// "All" and "Paste" of a page with read-only detail areas: "All" selects the
// focused area's text (every area's when none has the focus), "Paste" hands
// each area's selection over to the notes and is enabled only while there
// is a selection.
class TPasteButtons : public QObject {
    Q_OBJECT
public:
    // The buttons' names carry the page's index: "AllButton2", "PasteButton2".
    TPasteButtons(int page, const QList<QPlainTextEdit*>& areas, QWidget* parent);

    void AddTo(QBoxLayout* layout) const;

Q_SIGNALS:
    void Paste(const QString& text);

private:
    void AllClick();
    void PasteClick();
    void UpdatePaste();

    QList<QPlainTextEdit*> areas_;
    QPushButton* all_;
    QPushButton* paste_;
};

} // namespace qern
