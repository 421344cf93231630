#pragma once

// What the protocol manager and the protocol editor decide: which toolbar
// buttons work when, the counter, the questions, and saving a protocol's own
// columns.

#include "records/ProtocolStore.h"

#include <QString>

namespace qern {

// The grid entered last: the toolbar offers what acts on its rows.
enum class ManagerGrid { Protocols, Conditions };

struct ManagerView {
    bool Editing = false; // a condition record is being added or edited
    ManagerGrid Grid = ManagerGrid::Protocols;
    int Protocols = 0;
    int Conditions = 0; // of the current protocol
};

struct ManagerButtons {
    bool AddProtocol = false;
    bool EditProtocol = false;
    bool DeleteProtocol = false;
    bool AddCondition = false;
    bool EditCondition = false;
    bool DeleteCondition = false;
    bool Ok = false;
    bool Abort = false;
    bool Exit = false;
    bool operator==(const ManagerButtons&) const = default;
};
ManagerButtons ButtonsFor(const ManagerView& view);

// "Total Records:" follows with the number of protocols and, in brackets, the
// condition records of the current one.
QString TotalRecordsText(int protocols, int conditions);

// The manager's status bar.
inline const QString InquireModeText = QStringLiteral("[Inquire mode]");
inline const QString InquireModeAfterOkText = QStringLiteral("[Inquire Mode]");
inline const QString AppendModeText = QStringLiteral("[Append Mode]");
inline const QString EditModeText = QStringLiteral("[Edit Mode]");
inline const QString DeleteModeText = QStringLiteral("[Delete Mode]");

QString DeleteConditionQuestion(const QString& conditionName);
QString DeleteProtocolQuestion(const QString& protocolName);
QString NumberTakenText(const QString& protocolName);

// The editor's "Save": a new protocol when `key` is 0, otherwise the
// protocol `key`. A number another protocol has, apart from letter case and
// surrounding blanks, is refused with NumberTakenText.
struct ProtocolSave {
    enum class Outcome { Saved, NumberTaken, Failed };
    Outcome Result = Outcome::Saved;
    QString Message; // for the user, unless Saved
    qint64 Key = 0;  // the protocol saved
};
ProtocolSave SaveProtocol(qint64 key, const UserProtocol& protocol);

} // namespace qern
