/*
 * Converts values between memory and their stored text: the STD quality string, CR LF memos and
 * trimmed typed text.
 */
#include "Records.h"

#include <QLocale>

#include <cmath>

namespace qern {

namespace {

// Width of each STD piece for both directions; a value keeps its place only while "%3.1f" fits
// five characters, -99.9 to 999.9.
constexpr int StdPiece = 5;

// Jet-era number texts may carry a decimal comma.
double parseNumber(const QString& text)
{
    QString t = text.trimmed();
    // A comma becomes the decimal point only when no dot is present: "1,5" reads 1.5; unparsable
    // or non-finite text reads 0.
    if (!t.contains(QLatin1Char('.')))
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

} // namespace

QString EncodeStd(const PointValues& quality)
{
    QString text;
    for (double q : quality)
        text += QString::asprintf("%3.1f", q).rightJustified(StdPiece, QLatin1Char(' '));
    return text;
}

PointValues DecodeStd(const QString& text)
{
    PointValues quality;
    for (int k = 1; k <= PointCount; ++k)
        quality[k] = parseNumber(text.mid((k - 1) * StdPiece, StdPiece));
    return quality;
}

QString JoinMemo(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")); }

QStringList SplitMemo(const QString& text)
{
    // Empty text gives no lines rather than one empty line; a lone LF also splits.
    if (text.isEmpty())
        return {};
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.split(QLatin1Char('\n'));
}

QString CleanText(const QString& text) { return text.trimmed(); }

} // namespace qern
