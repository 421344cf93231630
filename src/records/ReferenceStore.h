#pragma once

#include "Database.h"

#include "analysis/FindingTexts.h"

#include <QString>

#include <optional>

namespace qern {

// The reference database (qernE.mdb): the enciphered texts of the twelve
// meridians and the five overall findings, one ZEMTDB row each.

struct ReferenceLookup {
    std::optional<ReferenceTexts> Texts; // none when the table has no such row
    QString Error;                       // the database's message when the lookup failed
};
ReferenceLookup ReadReferenceTexts(QSqlDatabase db, int code);

} // namespace qern
