/*
 * Works out what the protocol manager shows and how the editor saves a protocol. ButtonsFor
 * derives every toolbar flag from a ManagerView alone, and the text functions format the counter
 * and the questions. SaveProtocol first checks the number, then asks the store whether another
 * protocol holds it, and only then adds or revises. Every path that does not save returns key 0.
 */
#include "ProtocolManager.h"

namespace qern {

ManagerButtons ButtonsFor(const ManagerView& view)
{
    ManagerButtons b;
    // While a condition record is being edited, only Ok and Abort work; Exit and every add, edit
    // or delete flag stay false.
    if (view.Editing) {
        b.Ok = true;
        b.Abort = true;
        return b;
    }
    b.Exit = true;
    if (view.Grid == ManagerGrid::Protocols) {
        b.AddProtocol = true;
        // Edit and delete need a row to act on: with 0 protocols only Add is offered.
        b.EditProtocol = b.DeleteProtocol = view.Protocols > 0;
    } else {
        // A condition record belongs to a protocol: none to add it to, none added.
        b.AddCondition = view.Protocols > 0;
        // Example: 3 protocols and 0 conditions give Add on, but Edit and Delete off.
        b.EditCondition = b.DeleteCondition = view.Protocols > 0 && view.Conditions > 0;
    }
    return b;
}

QString TotalRecordsText(int protocols, int conditions)
{
    // The protocol count is right-aligned in 6 characters: (12, 4) gives "    12  -  [ 4 ]".
    return QStringLiteral("%1  -  [ %2 ]").arg(protocols, 6).arg(conditions);
}

QString DeleteConditionQuestion(const QString& conditionName)
{
    return QStringLiteral("Are you sure you want to delete this condition? [ ") + conditionName.trimmed() +
           QStringLiteral(" ]");
}

QString DeleteProtocolQuestion(const QString& protocolName)
{
    return QStringLiteral("Are you sure you want to delete this protocol? [ ") + protocolName.trimmed() +
           QStringLiteral(" ]");
}

QString NumberTakenText(const QString& protocolName)
{
    return QStringLiteral("Protocol number is already taken and named [ ") + protocolName.trimmed() +
           QStringLiteral(" ]!!Please input a new number.");
}

ProtocolSave SaveProtocol(qint64 key, const UserProtocol& protocol)
{
    using Outcome = ProtocolSave::Outcome;
    if (protocol.Number.trimmed().isEmpty())
        return {Outcome::Failed, QStringLiteral("Please input a protocol number."), 0};
    const ProtocolNumberLookup taken = FindProtocolNumber(protocol.Number, key);
    // An Error means the lookup itself failed, so it is checked before Key, whose nonzero value
    // means the number is held.
    if (!taken.Error.isEmpty())
        return {Outcome::Failed, taken.Error, 0};
    if (taken.Key != 0)
        return {Outcome::NumberTaken, NumberTakenText(taken.Name), 0};
    // The key the store gives the new protocol is handed back, so the caller can go on working
    // with that row.
    if (key == 0) {
        const ProtocolWrite added = AddUserProtocol(protocol);
        if (!added.Result.Ok)
            return {Outcome::Failed, added.Result.Error, 0};
        return {Outcome::Saved, {}, added.Key};
    }
    const DbResult revised = ReviseUserProtocol(key, protocol);
    if (!revised.Ok)
        return {Outcome::Failed, revised.Error, 0};
    return {Outcome::Saved, {}, key};
}

} // namespace qern
