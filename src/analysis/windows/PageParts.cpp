/*
 * Builds the labels, buttons, text areas, lists and grid cells the analysis pages share, each
 * parented, named and styled the same way. Each helper returns the new widget for the caller to
 * place in a layout.
 */
#include "PageParts.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace qern::page_parts {

QLabel* Label(const QString& text, QWidget* parent, const QString& name)
{
    auto* l = new QLabel(text, parent);
    // An empty name leaves the object name unset.
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QLabel* Field(const QString& name, QWidget* parent)
{
    auto* l = Label(QString(), parent, name);
    l->setStyleSheet(QStringLiteral("QLabel { color: #12325a; font-weight: bold; }"));
    // Empty at first; the minimum width keeps room for a value set later.
    l->setMinimumWidth(70);
    return l;
}

QLabel* Heading(const QString& text, QWidget* parent, const QString& name)
{
    auto* l = Label(text, parent, name);
    l->setStyleSheet(QStringLiteral("QLabel { color: #12325a; font-weight: bold; font-size: 13px; }"));
    return l;
}

void SetTextColour(QLabel* l, const QColor& colour, bool bold)
{
    // Replaces the whole style sheet, so a Heading's font size or a Field's style is lost; Navy in
    // bold gives "QLabel { color: #12325a; font-weight: bold; }".
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; %2 }")
                         .arg(colour.name(), bold ? QStringLiteral("font-weight: bold;") : QString()));
}

QPushButton* Button(const QString& name, const QString& caption, QWidget* parent, const QString& hint)
{
    auto* b = Named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QPlainTextEdit* DetailArea(const QString& name, QWidget* parent)
{
    auto* area = Named(new QPlainTextEdit(parent), name);
    area->setReadOnly(true);
    // Read-only yet selectable by mouse and keyboard, so text can be chosen for pasting.
    area->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return area;
}

QListWidget* EntryList(const QString& name, QWidget* parent)
{
    auto* list = Named(new QListWidget(parent), name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setStyleSheet(QStringLiteral("QListWidget { color: #12325a; }"));
    return list;
}

void SetCell(QTableWidget* grid, int row, int column, const QString& text, const QColor& colour, bool bold)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        item->setTextAlignment(Qt::AlignCenter);
        // Enabled only, so the cell can be neither selected nor edited; alignment and flags are
        // set once, when the item is made.
        item->setFlags(Qt::ItemIsEnabled);
        grid->setItem(row, column, item);
    }
    item->setText(text);
    item->setForeground(colour);
    // Starts from the grid's font so only the weight differs between cells.
    QFont font = grid->font();
    font.setBold(bold);
    item->setFont(font);
}

} // namespace qern::page_parts
