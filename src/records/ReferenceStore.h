#pragma once

// The reference database (qernE.mdb): the enciphered texts of the twelve
// meridians and the five overall findings, one ZEMTDB row each.

#include "Database.h"

#include "analysis/FindingTexts.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qern {

struct ReferenceLookup {
    std::optional<ReferenceTexts> Texts; // none when the table has no such row
    QString Error;                       // the database's message when the lookup failed
};
ReferenceLookup ReadReferenceTexts(int code);

// Every column of a row but its key, in table order: the texts deciphered,
// the picture as it is stored.
struct ReferenceColumn {
    QString Name;
    bool IsPicture = false;
    QString Text;
    QByteArray Picture;
};
struct ReferenceRow {
    std::optional<QList<ReferenceColumn>> Columns; // none when the table has no such row
    QString Error;
};
ReferenceRow ReadReferenceRow(int code);

} // namespace qern
