/*
 * Builds what the meridian reference window shows: list entries from the meridian table, the
 * captions of the labelled values, and a page read from the meridian's reference row. Text columns
 * are matched by name to eight values and nine boxes through two fixed column tables, and a
 * picture column becomes the chart.
 */
#include "MeridianReference.h"

#include "records/ReferenceStore.h"
#include "shell/MeridianModel.h"

#include <QHash>

namespace qern {

namespace {

// The column of each labelled value, in the order of the captions.
const char* const ValueColumns[ReferenceValueCount] = {"DtEA1", "DtEA2",  "DtEA4",  "DtEA3",
                                                       "DtEA5", "DtPot1", "DtPot2", "DtPot3"};

// The columns of each box; an empty name is an empty line between two texts.
const QList<const char*> BoxColumns[ReferenceBoxCount] = {
    {"DtMA1"},
    {"DtMH1"},
    {"DtML1"},
    {"DtMH5"},
    {"DtML5"},
    {"DtMH3", "", "DtMH2"},
    {"DtML3", "", "DtML2"},
    {"DtMA3", "", "DtMH4"},
    {"DtML4"},
};

} // namespace

QString ReferenceListEntry(int meridian)
{
    const MeridianInfo& info = MeridianTable(meridian);
    // Meridian 3 gives " 3. " followed by its name, " of " and its channel.
    return QString::asprintf("%2d", meridian) + QStringLiteral(". ") + info.Name + QStringLiteral(" of ") +
           info.Channel;
}

QStringList ReferenceListEntries()
{
    QStringList entries;
    for (int m = 1; m <= MeridianCount; ++m)
        entries.append(ReferenceListEntry(m));
    return entries;
}

const OneBased<QString, ReferenceValueCount>& ReferenceValueCaptions()
{
    static const OneBased<QString, ReferenceValueCount> captions{
        QStringLiteral("Properties:"),          QStringLiteral("Related to:"),
        QStringLiteral("Five Elements:"),       QStringLiteral("Ten Heavenly Stems:"),
        QStringLiteral("Meridian Time Cycle:"), QStringLiteral("Measurement point:"),
        QStringLiteral("Inhibiting point:"),    QStringLiteral("Stimulating point:")};
    return captions;
}

MeridianReferencePage ReadMeridianReference(int meridian)
{
    MeridianReferencePage page;
    const ReferenceRow row = ReadReferenceRow(meridian);
    // The database's error is copied whether or not a row came back.
    page.Error = row.Error;
    // Without a row, Found stays false and every value and box is empty.
    if (!row.Columns)
        return page;
    page.Found = true;
    QHash<QString, QString> texts;
    for (const ReferenceColumn& column : *row.Columns) {
        if (column.IsPicture)
            page.Chart = column.Picture;
        else
            texts.insert(column.Name, column.Text);
    }
    for (int i = 1; i <= ReferenceValueCount; ++i)
        page.Values[i] = texts.value(QLatin1String(ValueColumns[i - 1]));
    for (int b = 0; b < ReferenceBoxCount; ++b)
        for (const char* column : BoxColumns[b])
            page.Boxes[b].append(*column ? texts.value(QLatin1String(column)) : QString());
    return page;
}

} // namespace qern
