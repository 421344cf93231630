/*
 * Gives a page an "All" and a "Paste" button that act on its read-only text areas. The constructor
 * watches each area's selection and text, so Paste is enabled exactly while some area has selected
 * text; AllClick selects, and PasteClick emits each selection as its own Paste signal and then
 * clears it. The buttons are parented to the page widget, and AddTo only places them.
 */
#include "PasteButtons.h"

#include "PageParts.h"

#include <QBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>

namespace qern {

namespace {

// Selected text with its paragraph separators as line breaks.
QString selectedText(const QPlainTextEdit* area)
{
    QString text = area->textCursor().selectedText();
    // QTextCursor::selectedText marks paragraph and line breaks with Unicode separators rather
    // than '\n'.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

TPasteButtons::TPasteButtons(int page, const QList<QPlainTextEdit*>& areas, QWidget* parent)
    : QObject(parent), areas_(areas)
{
    all_ = page_parts::Button(QStringLiteral("AllButton%1").arg(page), QStringLiteral("All"), parent,
                              QStringLiteral("Selects entire content for paste"));
    paste_ = page_parts::Button(QStringLiteral("PasteButton%1").arg(page), QStringLiteral("Paste"), parent,
                                QStringLiteral("To paste selected content into \"Dispositions\" tab"));
    for (QPushButton* b : {all_, paste_})
        b->setFocusPolicy(Qt::NoFocus); // the focused detail area stays focused
    paste_->setEnabled(false);
    connect(all_, &QPushButton::clicked, this, &TPasteButtons::AllClick);
    connect(paste_, &QPushButton::clicked, this, &TPasteButtons::PasteClick);
    for (QPlainTextEdit* area : areas_) {
        connect(area, &QPlainTextEdit::selectionChanged, this, &TPasteButtons::UpdatePaste);
        connect(area, &QPlainTextEdit::textChanged, this, &TPasteButtons::UpdatePaste);
    }
}

void TPasteButtons::AddTo(QBoxLayout* layout) const
{
    layout->addWidget(all_);
    layout->addWidget(paste_);
}

void TPasteButtons::AllClick()
{
    QList<QPlainTextEdit*> targets;
    for (QPlainTextEdit* area : areas_)
        if (area->hasFocus())
            targets.append(area);
    if (targets.isEmpty())
        targets = areas_;
    for (QPlainTextEdit* area : targets)
        area->selectAll();
    UpdatePaste();
}

void TPasteButtons::PasteClick()
{
    // Areas are visited in list order, one Paste per area with a selection: two selected areas
    // give two signals.
    for (QPlainTextEdit* area : areas_) {
        if (!area->textCursor().hasSelection())
            continue;
        Q_EMIT Paste(selectedText(area));
        QTextCursor cursor = area->textCursor();
        // Keeps the cursor position but drops the selection.
        cursor.clearSelection();
        area->setTextCursor(cursor);
    }
    paste_->setEnabled(false);
}

void TPasteButtons::UpdatePaste()
{
    bool any = false;
    for (QPlainTextEdit* area : areas_)
        any = any || area->textCursor().hasSelection();
    paste_->setEnabled(any);
}

} // namespace qern
