#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace qern {

// The pages of the analysis window, in tab order; object names of the
// per-page controls ("AllButton2", "ReferencePlaceholder3") carry these.
inline constexpr int EnergyPage = 0;
inline constexpr int ChartPage = 1;
inline constexpr int AnalysisPage = 2;
inline constexpr int ProtocolsPage = 3;
inline constexpr int DietaryPage = 4;
inline constexpr int ApplicationsPage = 5;
inline constexpr int NotesPage = 6;
inline constexpr int PrintPage = 7;

// The controls every page builds alike, so that all pages share one look.
namespace page_parts {

inline const QColor DarkGreen{0, 128, 0};
inline const QColor Navy{0x12, 0x32, 0x5a};

template <typename T>
T* Named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QLabel* Label(const QString& text, QWidget* parent, const QString& name = {});
// A value shown in bold next to its caption.
QLabel* Field(const QString& name, QWidget* parent);
QLabel* Heading(const QString& text, QWidget* parent, const QString& name = {});
void SetTextColour(QLabel* label, const QColor& colour, bool bold = true);
// Never a default button: Enter in a text must not press it.
QPushButton* Button(const QString& name, const QString& caption, QWidget* parent, const QString& hint = {});
QPlainTextEdit* DetailArea(const QString& name, QWidget* parent);
QListWidget* EntryList(const QString& name, QWidget* parent);
// A read-only grid cell, made on first use.
void SetCell(QTableWidget* grid, int row, int column, const QString& text, const QColor& colour = Qt::black,
             bool bold = false);

} // namespace page_parts
} // namespace qern
