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

// The text columns' sizes: edit fields stop there, so nothing is cut when it
// is stored.
inline constexpr int ProtocolNumberLength = 12;   // ProNo
inline constexpr int ProtocolNameLength = 24;     // ProName
inline constexpr int ConditionNameLength = 24;    // ProSubN
inline constexpr int ConditionNoteLength = 50;    // ProNote
inline constexpr int FunctionKeyTextLength = 150; // ProScrpK, ProPrgK, ProParmK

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

// A user protocol's own columns (ZePro) as the editor writes them and the
// windows show them; texts are stored as typed.
struct UserProtocol {
    QString Number; // ProNo
    QString Name;   // ProName
    QString Data;   // ProData
    QByteArray Picture;
    bool NaturalSize = false;     // ProScal
    OneBased<bool, 4> KeyEnabled; // ProFN
    OneBased<QString, 4> Hint;
    OneBased<QString, 4> Program;
    OneBased<QString, 4> Parameter;
};
struct UserProtocolLookup {
    std::optional<UserProtocol> Found;
    QString Error;
};
UserProtocolLookup ReadUserProtocol(qint64 key);

// The user's protocols as the protocol manager lists them: by number.
struct UserProtocolRow {
    qint64 Key = 0;
    QString Number;
    QString Name;
};
struct UserProtocolList {
    QList<UserProtocolRow> Protocols;
    QString Error;
};
UserProtocolList ListUserProtocols();

// The condition records of the protocol numbered `number`, in table order.
struct UserConditionRow {
    qint64 Key = 0;
    ConditionRecord Record;
};
struct UserConditionList {
    QList<UserConditionRow> Conditions;
    QString Error;
};
UserConditionList ListConditions(const QString& number);

struct ProtocolWrite {
    DbResult Result;
    qint64 Key = 0; // the row written
};

ProtocolWrite AddUserProtocol(const UserProtocol& protocol);
// A new number takes the protocol's condition records along.
DbResult ReviseUserProtocol(qint64 key, const UserProtocol& protocol);
// Stores a condition record of the protocol `protocolKey` (a new one when
// `conditionKey` is 0) and the protocol's row with it, as one write.
ProtocolWrite SaveConditionWithProtocol(qint64 protocolKey, const UserProtocol& protocol, qint64 conditionKey,
                                        const ConditionRecord& condition);
DbResult DeleteCondition(qint64 conditionKey);
// The protocol and every condition record of its number.
DbResult DeleteUserProtocol(qint64 key);

// Another user protocol whose number equals `number` apart from letter case
// and surrounding blanks.
struct ProtocolNumberLookup {
    qint64 Key = 0; // 0 when there is none
    QString Name;
    QString Error;
};
ProtocolNumberLookup FindProtocolNumber(const QString& number, qint64 exceptKey = 0);

} // namespace qern
