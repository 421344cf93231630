#pragma once

// The stored forms of values: how the record stores write and read them.

#include "shell/Measurement.h"

#include <QString>
#include <QStringList>

namespace qern {

// The 24 quality values as stored in STD: "%3.1f" padded on the left to five
// characters each. Reading takes five characters per point; a piece that is
// not a number, and a missing or empty text, read as 0.
QString EncodeStd(const PointValues& quality);
PointValues DecodeStd(const QString& text);

// Memo1: the memo lines joined with CR LF.
QString JoinMemo(const QStringList& lines);
QStringList SplitMemo(const QString& text);

// Patient numbers and the other texts the user types are stored trimmed.
QString CleanText(const QString& text);

} // namespace qern
