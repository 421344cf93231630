#pragma once

#include <QStringList>
#include <QWidget>

class QPlainTextEdit;

namespace qern {

// The notes page: the symptoms and dispositions of the measurement shown.
class TNotesPage : public QWidget {
    Q_OBJECT
public:
    explicit TNotesPage(QWidget* parent = nullptr);

    // The notes of a newly shown measurement: not an edit.
    void SetNotes(const QStringList& lines);
    // Adds a pasted text as a paragraph of its own: an edit.
    void Append(const QString& text);
    QString Text() const;

Q_SIGNALS:
    // The user, or a paste, changed the notes.
    void Edited();

private:
    QPlainTextEdit* NotesMemo;
};

} // namespace qern
