#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QPaintDevice;

namespace qern {

// Breaks texts into print lines no wider than a fixed width. Each added
// text starts a new paragraph and keeps its own line breaks; an empty text
// is an empty line. A line must fit in every one of the measuring fonts (the
// notes are wrapped in the notes box's font but printed in the report font).
class WrapBuffer {
public:
    WrapBuffer(double width, QList<QFont> fonts, QPaintDevice* device);

    void Clear() { lines_.clear(); }
    void Add(const QString& text);
    const QStringList& Lines() const { return lines_; }
    bool IsEmpty() const { return lines_.isEmpty(); }
    double Width() const { return width_; }

    // The widest any measuring font makes `text`.
    double Measure(const QString& text) const;

private:
    void addParagraph(const QString& paragraph);
    // Splits off the longest start of `word` that fits on an empty line.
    qsizetype fittingPrefix(const QString& word) const;

    double width_;
    QList<QFont> fonts_;
    QPaintDevice* device_;
    QStringList lines_;
};

} // namespace qern
