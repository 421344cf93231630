/*
 * Reads and writes protocols and their condition records: the user's in the main database, the
 * reference ones in the protocol database. A ZePro row and its ZePrDt rows are linked only by the
 * text ProNo, so renumbering a protocol must rewrite its conditions and deleting it removes them
 * by number. protocolColumnList and protocolValues must list the same eighteen columns in the same
 * order, as must conditionColumns and conditionFrom for the eight condition columns. Writes of
 * several steps run inside a Transaction on the main database and commit only when every step
 * succeeded.
 */
#include "ProtocolStore.h"

#include "StoreSupport.h"

namespace qern {

namespace {

// User protocols live in the main database; only Reference reads the separate protocol database.
QSqlDatabase connection(ProtocolSource source)
{
    return Database(source == ProtocolSource::User ? DbRole::Main : DbRole::Protocol);
}

QSqlDatabase userDb() { return Database(DbRole::Main); }

// The columns of a condition record, as conditionFrom reads them.
const QString conditionColumns = QStringLiteral("ProCond, ProAnd, ProFlg, ProEng, ProAGL, ProAGH, ProSubN, ProNote");

// Reads eight consecutive values starting at index `first`, in the order of conditionColumns; a
// query that selects MKEY ahead of them passes 1. Any nonzero ProFlg reads as true.
ConditionRecord conditionFrom(const QSqlQuery& q, int first)
{
    ConditionRecord record;
    record.ProCond = q.value(first).toString();
    record.ProAnd = q.value(first + 1).toString();
    record.ProFlg = q.value(first + 2).toInt() != 0;
    record.ProEng = q.value(first + 3).toDouble();
    record.ProAGL = q.value(first + 4).toDouble();
    record.ProAGH = q.value(first + 5).toDouble();
    record.ProSubN = q.value(first + 6).toString();
    record.ProNote = q.value(first + 7).toString();
    return record;
}

// One '1' or '0' per function key, key 1 first: keys 1 and 3 enabled give "1010".
QString keyFlags(const UserProtocol& p)
{
    QString keys;
    for (int k = 1; k <= 4; ++k)
        keys += p.KeyEnabled[k] ? QLatin1Char('1') : QLatin1Char('0');
    return keys;
}

// ProNo and the other columns in the order of protocolColumnList().
QVariantList protocolValues(const UserProtocol& p)
{
    // Six single values, then hint, program and parameter for each key in turn, eighteen in all;
    // updateProtocol appends the key as a nineteenth bind value for its WHERE.
    QVariantList values{p.Number, p.Name, p.Data, p.Picture, p.NaturalSize ? 1 : 0, keyFlags(p)};
    for (int k = 1; k <= 4; ++k)
        values << p.Hint[k] << p.Program[k] << p.Parameter[k];
    return values;
}

// The key columns come grouped per key (ProScrp1, ProPrg1, ProParm1, ProScrp2, ...), not per kind
// as the schema orders them; statements name each column, so this order need only match
// protocolValues.
QStringList protocolColumnList()
{
    QStringList columns{QStringLiteral("ProNo"),   QStringLiteral("ProName"), QStringLiteral("ProData"),
                        QStringLiteral("ProPict"), QStringLiteral("ProScal"), QStringLiteral("ProFN")};
    for (int k = 1; k <= 4; ++k)
        columns << QStringLiteral("ProScrp%1").arg(k) << QStringLiteral("ProPrg%1").arg(k)
                << QStringLiteral("ProParm%1").arg(k);
    return columns;
}

// Returns the ProNo that row `key` holds now, or nullopt with *failure set when the query fails or
// the row is gone; `failure` is dereferenced and must not be null.
std::optional<QString> storedNumber(qint64 key, DbResult* failure)
{
    QSqlQuery q(userDb());
    if (!Run(q, QStringLiteral("SELECT ProNo FROM ZePro WHERE MKEY = ?"), {key})) {
        *failure = DbResult::Failure(QueryError(q));
        return std::nullopt;
    }
    if (!q.next()) {
        *failure = DbResult::Failure(QStringLiteral("The protocol no longer exists."));
        return std::nullopt;
    }
    return q.value(0).toString();
}

// The row, and its conditions when the number changes; inside a transaction.
DbResult updateProtocol(qint64 key, const UserProtocol& protocol)
{
    DbResult result;
    // The old number is read before the UPDATE, since afterwards the row holds the new one and the
    // conditions to move could not be found. No transaction is opened here; both callers start one
    // first.
    const std::optional<QString> old = storedNumber(key, &result);
    if (!old)
        return result;
    QStringList assignments;
    for (const QString& column : protocolColumnList())
        assignments << column + QStringLiteral(" = ?");
    result = Run(userDb(),
                 QStringLiteral("UPDATE ZePro SET ") + assignments.join(QStringLiteral(", ")) +
                     QStringLiteral(" WHERE MKEY = ?"),
                 protocolValues(protocol) << key);
    // The comparison is exact, so a change of letter case alone also rewrites the conditions.
    // Renaming "A1" to "B2" moves every ZePrDt row with ProNo "A1".
    if (result.Ok && *old != protocol.Number)
        result = Run(userDb(), QStringLiteral("UPDATE ZePrDt SET ProNo = ? WHERE ProNo = ?"), {protocol.Number, *old});
    return result;
}

} // namespace

ProtocolSet LoadProtocolSet(ProtocolSource source)
{
    ProtocolSet set;
    QSqlDatabase db = connection(source);
    QSqlQuery protocols(db);
    protocols.setForwardOnly(true);
    // By number, ties by MKEY: the order of index ZeProB.
    if (!Run(protocols, QStringLiteral("SELECT MKEY, ProNo, ProName FROM ZePro ORDER BY ProNo, MKEY"))) {
        set.Error = QueryError(protocols);
        return set;
    }
    QSqlQuery conditions(db);
    // Prepared once and re-executed with each protocol's number while the outer forward-only query
    // is still being read.
    conditions.prepare(QStringLiteral("SELECT ") + conditionColumns +
                       QStringLiteral(" FROM ZePrDt WHERE ProNo = ? ORDER BY MKEY"));
    while (protocols.next()) {
        ProtocolRecord protocol;
        protocol.Key = protocols.value(0).toLongLong();
        protocol.Name = protocols.value(2).toString();
        conditions.addBindValue(protocols.value(1).toString());
        if (!conditions.exec()) {
            set.Error = QueryError(conditions);
            // A failed condition read drops the protocols already collected, so the caller gets
            // either the full set or only an error.
            set.Protocols.clear();
            return set;
        }
        while (conditions.next())
            protocol.Records.append(conditionFrom(conditions, 0));
        set.Protocols.append(protocol);
    }
    return set;
}

UserProtocolLookup ReadUserProtocol(qint64 key)
{
    UserProtocolLookup result;
    // When RowByKey yields no row, Found stays empty and Error holds whatever RowByKey wrote.
    const std::optional<QSqlRecord> row =
        RowByKey(connection(ProtocolSource::User), QStringLiteral("ZePro"), key, &result.Error);
    if (!row)
        return result;
    const auto text = [&row](const QString& column) { return row->value(column).toString(); };
    UserProtocol p;
    p.Number = text(QStringLiteral("ProNo"));
    p.Name = text(QStringLiteral("ProName"));
    p.Data = text(QStringLiteral("ProData"));
    p.Picture = row->value(QStringLiteral("ProPict")).toByteArray();
    p.NaturalSize = row->value(QStringLiteral("ProScal")).toInt() != 0;
    const QString keys = text(QStringLiteral("ProFN"));
    for (int k = 1; k <= 4; ++k) {
        // Character k-1 of ProFN enables key k; a shorter text leaves later keys off, so "1"
        // enables key 1 only and an empty text none.
        p.KeyEnabled[k] = keys.size() >= k && keys[k - 1] == QLatin1Char('1');
        p.Hint[k] = text(QStringLiteral("ProScrp%1").arg(k));
        p.Program[k] = text(QStringLiteral("ProPrg%1").arg(k));
        p.Parameter[k] = text(QStringLiteral("ProParm%1").arg(k));
    }
    result.Found = p;
    return result;
}

UserProtocolList ListUserProtocols()
{
    UserProtocolList list;
    QSqlQuery q(userDb());
    q.setForwardOnly(true);
    if (!Run(q, QStringLiteral("SELECT MKEY, ProNo, ProName FROM ZePro ORDER BY ProNo, MKEY"))) {
        list.Error = QueryError(q);
        return list;
    }
    while (q.next())
        list.Protocols.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return list;
}

UserConditionList ListConditions(const QString& number)
{
    UserConditionList list;
    QSqlQuery q(userDb());
    q.setForwardOnly(true);
    // MKEY is column 0, so conditionFrom starts at 1.
    if (!Run(q,
             QStringLiteral("SELECT MKEY, ") + conditionColumns +
                 QStringLiteral(" FROM ZePrDt WHERE ProNo = ? ORDER BY MKEY"),
             {number})) {
        list.Error = QueryError(q);
        return list;
    }
    while (q.next())
        list.Conditions.append({q.value(0).toLongLong(), conditionFrom(q, 1)});
    return list;
}

ReferenceProtocolLookup ReadReferenceProtocol(qint64 key)
{
    ReferenceProtocolLookup result;
    const std::optional<QSqlRecord> row =
        RowByKey(connection(ProtocolSource::Reference), QStringLiteral("ZePro"), key, &result.Error);
    if (!row)
        return result;
    // Only these five texts are read; ProMed3 and ProHel2 to ProHel4 of the protocol database are
    // not.
    const auto text = [&row](const char* column) { return row->value(QLatin1String(column)).toString(); };
    result.Found = ReferenceProtocolView{text("ProData"), text("ProMed1"), text("ProMed2"), text("ProHel1"),
                                         text("ProHel5")};
    return result;
}

ProtocolWrite AddUserProtocol(const UserProtocol& protocol)
{
    const QStringList columns = protocolColumnList();
    QSqlQuery q(userDb());
    // Eighteen column names and as many placeholders; no duplicate-number check is made here.
    if (!Run(q,
             QStringLiteral("INSERT INTO ZePro (") + columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                 QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QStringLiteral(")"),
             protocolValues(protocol)))
        return {DbResult::Failure(QueryError(q)), 0};
    return {{}, q.lastInsertId().toLongLong()};
}

DbResult ReviseUserProtocol(qint64 key, const UserProtocol& protocol)
{
    // The row and any renumbered conditions commit together; on failure the result is returned
    // without Commit.
    Transaction transaction(DbRole::Main);
    if (!transaction.Started())
        return transaction.Failure();
    const DbResult result = updateProtocol(key, protocol);
    return result.Ok ? transaction.Commit() : result;
}

ProtocolWrite SaveConditionWithProtocol(qint64 protocolKey, const UserProtocol& protocol, qint64 conditionKey,
                                        const ConditionRecord& condition)
{
    Transaction transaction(DbRole::Main);
    if (!transaction.Started())
        return {transaction.Failure(), 0};
    // The protocol row goes first, so its conditions already carry the new number when this
    // condition is written with protocol.Number.
    DbResult result = updateProtocol(protocolKey, protocol);
    if (!result.Ok)
        return {result, 0};
    // Order matches both the INSERT column list and the UPDATE's SET list; the UPDATE appends
    // conditionKey for its WHERE.
    const QVariantList values{protocol.Number,  condition.ProSubN, condition.ProNote,
                              condition.ProAnd, condition.ProCond, condition.ProAGL,
                              condition.ProAGH, condition.ProEng,  condition.ProFlg ? 1 : 0};
    QSqlQuery q(userDb());
    qint64 key = conditionKey;
    if (conditionKey == 0) {
        if (!Run(q,
                 QStringLiteral("INSERT INTO ZePrDt (ProNo, ProSubN, ProNote, ProAnd, ProCond, ProAGL, ProAGH, "
                                "ProEng, ProFlg) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 values))
            return {DbResult::Failure(QueryError(q)), 0};
        key = q.lastInsertId().toLongLong();
    } else {
        if (!Run(q,
                 QStringLiteral("UPDATE ZePrDt SET ProNo = ?, ProSubN = ?, ProNote = ?, ProAnd = ?, ProCond = ?, "
                                "ProAGL = ?, ProAGH = ?, ProEng = ?, ProFlg = ? WHERE MKEY = ?"),
                 QVariantList(values) << conditionKey))
            return {DbResult::Failure(QueryError(q)), 0};
        // An UPDATE of a deleted condition succeeds touching zero rows, so the count is checked to
        // report it.
        if (q.numRowsAffected() != 1)
            return {DbResult::Failure(QStringLiteral("The condition no longer exists.")), 0};
    }
    result = transaction.Commit();
    // Key is 0 when the commit fails, as after every earlier failure.
    return {result, result.Ok ? key : 0};
}

DbResult DeleteCondition(qint64 conditionKey)
{
    return Run(userDb(), QStringLiteral("DELETE FROM ZePrDt WHERE MKEY = ?"), {conditionKey});
}

DbResult DeleteUserProtocol(qint64 key)
{
    Transaction transaction(DbRole::Main);
    if (!transaction.Started())
        return transaction.Failure();
    DbResult result;
    // The number finds the conditions, deleted before the protocol row; the first failing step
    // ends the sequence without Commit.
    const std::optional<QString> number = storedNumber(key, &result);
    if (!number)
        return result;
    result = Run(userDb(), QStringLiteral("DELETE FROM ZePrDt WHERE ProNo = ?"), {*number});
    if (result.Ok)
        result = Run(userDb(), QStringLiteral("DELETE FROM ZePro WHERE MKEY = ?"), {key});
    return result.Ok ? transaction.Commit() : result;
}

ProtocolNumberLookup FindProtocolNumber(const QString& number, qint64 exceptKey)
{
    ProtocolNumberLookup found;
    // Both sides are trimmed and compared ignoring letter case, so " ab1 " matches a stored "AB1".
    const QString wanted = number.trimmed();
    QSqlQuery q(userDb());
    q.setForwardOnly(true);
    // Compared here rather than by the column's collation, which folds only
    // ASCII letters.
    if (!Run(q, QStringLiteral("SELECT MKEY, ProNo, ProName FROM ZePro ORDER BY MKEY"))) {
        found.Error = QueryError(q);
        return found;
    }
    while (q.next()) {
        const qint64 key = q.value(0).toLongLong();
        // The first match in MKEY order wins; row `exceptKey` is skipped so a protocol does not
        // match its own number.
        if (key != exceptKey && q.value(1).toString().trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
            found.Key = key;
            found.Name = q.value(2).toString();
            return found;
        }
    }
    return found;
}

} // namespace qern
