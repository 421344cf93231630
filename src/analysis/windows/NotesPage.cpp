/*
 * Holds the editable notes of the shown measurement in one plain-text memo under a heading, and
 * reports every change as Edited. SetNotes fills the memo without reporting it, while Append
 * inserts through the document and so is reported.
 */
#include "NotesPage.h"

#include "PageParts.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

namespace qern {

using namespace page_parts;

TNotesPage::TNotesPage(QWidget* parent) : QWidget(parent)
{
    NotesMemo = Named(new QPlainTextEdit(this), QStringLiteral("NotesMemo"));
    // Plain text, as it was typed or pasted: bold would set it apart from
    // the pages it came from.
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    NotesMemo->setFont(font);
    connect(NotesMemo, &QPlainTextEdit::textChanged, this, &TNotesPage::Edited);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->addWidget(Heading(QStringLiteral("Symptoms and Dispositions"), this));
    layout->addWidget(NotesMemo, 1);
}

void TNotesPage::SetNotes(const QStringList& lines)
{
    // Blocked so that showing loaded notes raises no Edited.
    const QSignalBlocker block(NotesMemo);
    NotesMemo->setPlainText(lines.join(QLatin1Char('\n')));
}

void TNotesPage::Append(const QString& text)
{
    QTextCursor cursor(NotesMemo->document());
    cursor.movePosition(QTextCursor::End);
    // An empty memo gets a single line break before the text; otherwise a blank line separates it
    // from what is already there.
    cursor.insertText((NotesMemo->document()->isEmpty() ? QStringLiteral("\n") : QStringLiteral("\n\n")) + text);
}

QString TNotesPage::Text() const { return NotesMemo->toPlainText(); }

} // namespace qern
