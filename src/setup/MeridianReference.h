#pragma once

// "Meridian References": what the reference window shows of a meridian, from
// its ZEMTDB row.

#include "shell/OneBased.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qern {

// The list entry of meridian m: "%2d" + ". " + name + " of " + channel.
QString ReferenceListEntry(int meridian);
// The twelve, in meridian order.
QStringList ReferenceListEntries();

inline constexpr int ReferenceValueCount = 8;
// The captions of the labelled values, in the order shown.
const OneBased<QString, ReferenceValueCount>& ReferenceValueCaptions();

// The text boxes of the tabs, top to bottom.
enum class ReferenceBox {
    AnalysisGeneral,
    AnalysisExcess,
    AnalysisDeficiency,
    RyodorakuExcess,
    RyodorakuDeficiency,
    ProtocolsExcess,
    ProtocolsDeficiency,
    DietGeneral,
    DietDeficiency,
};
inline constexpr int ReferenceBoxCount = 9;

struct MeridianReferencePage {
    bool Found = false; // the table holds the meridian's row
    QString Error;      // the database's message when the read failed
    OneBased<QString, ReferenceValueCount> Values;
    // Each box's paragraphs; an empty paragraph is an empty line.
    QStringList Boxes[ReferenceBoxCount];
    QByteArray Chart; // the picture as stored; empty when there is none

    const QStringList& Box(ReferenceBox box) const { return Boxes[int(box)]; }
};

// Reads meridian 1..12 from the open reference database.
MeridianReferencePage ReadMeridianReference(int meridian);

} // namespace qern
