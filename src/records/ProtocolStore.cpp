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
    const std::optional<QSqlRecord> row =
        RowByKey(connection(ProtocolSource::User), QStringLiteral("ZePro"), key, &result.Error);
    if (!row)
        return result;
    const auto text = [&row](const QString& column) { return row->value(column).toString(); };
    UserProtocolView view;
    view.Data = text(QStringLiteral("ProData"));
    view.Picture = row->value(QStringLiteral("ProPict")).toByteArray();
    view.NaturalSize = row->value(QStringLiteral("ProScal")).toInt() != 0;
    view.Keys = text(QStringLiteral("ProFN"));
    for (int k = 1; k <= 4; ++k) {
        view.Hint[k] = text(QStringLiteral("ProScrp%1").arg(k));
        view.Program[k] = text(QStringLiteral("ProPrg%1").arg(k));
        view.Parameter[k] = text(QStringLiteral("ProParm%1").arg(k));
    }
    result.Found = view;
    return result;
}

bool FunctionKeyEnabled(const QString& keys, int k) { return keys.size() >= k && keys[k - 1] == QLatin1Char('1'); }

ReferenceProtocolLookup ReadReferenceProtocol(qint64 key)
{
    ReferenceProtocolLookup result;
    const std::optional<QSqlRecord> row =
        RowByKey(connection(ProtocolSource::Reference), QStringLiteral("ZePro"), key, &result.Error);
    if (!row)
        return result;
    const auto text = [&row](const char* column) { return row->value(QLatin1String(column)).toString(); };
    result.Found = ReferenceProtocolView{text("ProData"), text("ProMed1"), text("ProMed2"), text("ProHel1"),
                                         text("ProHel5")};
    return result;
}

} // namespace qern
