#include "ProtocolStore.h"

#include "StoreSupport.h"

namespace qern {

namespace {

QSqlDatabase connection(ProtocolSource source)
{
    return Database(source == ProtocolSource::User ? DbRole::Main : DbRole::Protocol);
}

} // namespace

ProtocolSet LoadProtocolSet(ProtocolSource source)
{
    ProtocolSet set;
    QSqlDatabase db = connection(source);
    QSqlQuery protocols(db);
    protocols.setForwardOnly(true);
    if (!Run(protocols, QStringLiteral("SELECT MKEY, ProNo, ProName FROM ZePro ORDER BY ProNo, MKEY"))) {
        set.Error = QueryError(protocols);
        return set;
    }
    QSqlQuery conditions(db);
    conditions.prepare(QStringLiteral(
        "SELECT ProCond, ProAnd, ProFlg, ProEng, ProAGL, ProAGH FROM ZePrDt WHERE ProNo = ? ORDER BY MKEY"));
    while (protocols.next()) {
        ProtocolRecord protocol;
        protocol.Key = protocols.value(0).toLongLong();
        protocol.Name = protocols.value(2).toString();
        conditions.addBindValue(protocols.value(1).toString());
        if (!conditions.exec()) {
            set.Error = QueryError(conditions);
            set.Protocols.clear();
            return set;
        }
        while (conditions.next()) {
            ConditionRecord record;
            record.ProCond = conditions.value(0).toString();
            record.ProAnd = conditions.value(1).toString();
            record.ProFlg = conditions.value(2).toInt() != 0;
            record.ProEng = conditions.value(3).toDouble();
            record.ProAGL = conditions.value(4).toDouble();
            record.ProAGH = conditions.value(5).toDouble();
            protocol.Records.append(record);
        }
        set.Protocols.append(protocol);
    }
    return set;
}

UserProtocolLookup ReadUserProtocol(qint64 key)
{
    UserProtocolLookup result;
    QSqlQuery q(connection(ProtocolSource::User));
    if (!Run(q, QStringLiteral("SELECT * FROM ZePro WHERE MKEY = ?"), {key})) {
        result.Error = QueryError(q);
        return result;
    }
    if (!q.next())
        return result;
    UserProtocolView view;
    view.Data = q.value(QStringLiteral("ProData")).toString();
    view.Picture = q.value(QStringLiteral("ProPict")).toByteArray();
    view.NaturalSize = q.value(QStringLiteral("ProScal")).toInt() != 0;
    view.Keys = q.value(QStringLiteral("ProFN")).toString();
    for (int k = 1; k <= 4; ++k) {
        view.Hint[k] = q.value(QStringLiteral("ProScrp%1").arg(k)).toString();
        view.Program[k] = q.value(QStringLiteral("ProPrg%1").arg(k)).toString();
        view.Parameter[k] = q.value(QStringLiteral("ProParm%1").arg(k)).toString();
    }
    result.Found = view;
    return result;
}

bool FunctionKeyEnabled(const QString& keys, int k) { return keys.size() >= k && keys[k - 1] == QLatin1Char('1'); }

ReferenceProtocolLookup ReadReferenceProtocol(qint64 key)
{
    ReferenceProtocolLookup result;
    QSqlQuery q(connection(ProtocolSource::Reference));
    if (!Run(q, QStringLiteral("SELECT ProData, ProMed1, ProMed2, ProHel1, ProHel5 FROM ZePro WHERE MKEY = ?"),
             {key})) {
        result.Error = QueryError(q);
        return result;
    }
    if (q.next())
        result.Found = ReferenceProtocolView{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                             q.value(3).toString(), q.value(4).toString()};
    return result;
}

} // namespace qern
