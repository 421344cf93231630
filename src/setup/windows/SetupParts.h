#pragma once

// The controls the setup windows build alike.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qern::setup_parts {

// A text field that stops at its column's length, so nothing is cut on save.
inline QLineEdit* LengthEdit(const QString& name, int length, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(length);
    return edit;
}

// Never a default button: Enter in a field must not press it.
inline QPushButton* SmallButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

inline QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
    return label;
}

} // namespace qern::setup_parts
