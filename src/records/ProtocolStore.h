#pragma once

// The protocols: the user's (ZePro and ZePrDt of the main database) and the
// supplied reference protocols (the protocol database, read only, which adds
// the therapy texts).

#include "Database.h"

#include "analysis/ProtocolMatching.h"
#include "shell/OneBased.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qern {

enum class ProtocolSource {
    User,      // the main database
    Reference, // the protocol database
};

// A protocol set: ZePro in the order of ZeProB, with the ZePrDt rows of each
// protocol in table order.
struct ProtocolSet {
    QList<ProtocolRecord> Protocols;
    QString Error;
};
ProtocolSet LoadProtocolSet(ProtocolSource source);

// What the "Applications" page shows of a user protocol.
struct UserProtocolView {
    QString Data;
    QByteArray Picture;
    bool NaturalSize = false; // ProScal
    QString Keys;             // ProFN
    OneBased<QString, 4> Hint;
    OneBased<QString, 4> Program;
    OneBased<QString, 4> Parameter;
};
struct UserProtocolLookup {
    std::optional<UserProtocolView> Found;
    QString Error;
};
UserProtocolLookup ReadUserProtocol(qint64 key);
// Function key k (1..4) is enabled by character k of ProFN being "1".
bool FunctionKeyEnabled(const QString& keys, int k);

// The therapy texts of a reference protocol.
struct ReferenceProtocolView {
    QString Data;
    QString Med1;
    QString Med2;
    QString Hel1;
    QString Hel5;
};
struct ReferenceProtocolLookup {
    std::optional<ReferenceProtocolView> Found;
    QString Error;
};
ReferenceProtocolLookup ReadReferenceProtocol(qint64 key);

} // namespace qern
