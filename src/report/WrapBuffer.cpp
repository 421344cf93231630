/*
 * Wraps texts into lines that fit a width. Add splits a text into paragraphs at CRLF, CR or LF,
 * and addParagraph fills lines greedily word by word. Each width is the widest result over all
 * measuring fonts, from Measure. A word wider than a whole line is cut with fittingPrefix's binary
 * search. Lines build up in lines_ until Clear.
 */
#include "WrapBuffer.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>

namespace qern {

WrapBuffer::WrapBuffer(double width, QList<QFont> fonts, QPaintDevice* device)
    : width_(width), fonts_(std::move(fonts)), device_(device)
{
}

double WrapBuffer::Measure(const QString& text) const
{
    double widest = 0;
    for (const QFont& font : fonts_)
        widest = std::max(widest, QFontMetricsF(font, device_).horizontalAdvance(text));
    return widest;
}

void WrapBuffer::Add(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // "a\nb\n" splits into "a", "b" and "" and the last is dropped, giving two lines. An empty
    // text stays as one empty paragraph and gives one empty line.
    QStringList paragraphs = text.split(lineBreak);
    // A break at the very end closes the last line rather than opening another.
    if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
        paragraphs.removeLast();
    for (const QString& paragraph : paragraphs)
        addParagraph(paragraph);
}

qsizetype WrapBuffer::fittingPrefix(const QString& word) const
{
    // At least one character, or a too-narrow width would never end.
    qsizetype n = 1;
    qsizetype tooLong = word.size();
    // Binary search on prefix length: n is the longest length known to fit, tooLong the shortest
    // known not to. For a 10-character word whose first 6 fit, mid 5 fits, mid 7 does not, mid 6
    // fits, and 6 is returned.
    while (tooLong - n > 1) {
        const qsizetype mid = (n + tooLong) / 2;
        if (Measure(word.left(mid)) <= width_)
            n = mid;
        else
            tooLong = mid;
    }
    // Keep a surrogate pair together.
    if (n < word.size() && word.at(n - 1).isHighSurrogate())
        n = n > 1 ? n - 1 : n + 1;
    return n;
}

void WrapBuffer::addParagraph(const QString& paragraph)
{
    QString text = paragraph;
    // Tabs are widened before measuring, so a line made only of tabs and spaces counts as blank
    // and becomes an empty line.
    text.replace(QLatin1Char('\t'), QStringLiteral("    "));
    if (text.trimmed().isEmpty()) {
        lines_.append(QString());
        return;
    }
    // Words with the spaces before them, so a paragraph's indent survives.
    static const QRegularExpression word(QStringLiteral(" *[^ ]+"));
    QString line;
    auto it = word.globalMatch(text);
    while (it.hasNext()) {
        QString piece = it.next().captured();
        if (Measure(line + piece) <= width_) {
            line += piece;
            continue;
        }
        // When a line is closed, the carried word loses its leading spaces. Only a word that
        // overflows an empty first line keeps its indent.
        if (!line.isEmpty()) {
            lines_.append(line);
            line.clear();
            piece = piece.trimmed();
        }
        // The word is cut into line-wide pieces, and the rest, which fits, starts the next line.
        while (Measure(piece) > width_) {
            const qsizetype n = fittingPrefix(piece);
            lines_.append(piece.left(n));
            piece = piece.mid(n);
        }
        line = piece;
    }
    if (!line.isEmpty())
        lines_.append(line);
}

} // namespace qern
