#pragma once

// Protocols and condition records as the protocol tests write them.

#include "analysis/ProtocolConditions.h"
#include "records/ProtocolStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace qern::test {

inline UserProtocol Protocol(const QString& number, const QString& name, const QString& data = {})
{
    UserProtocol p;
    p.Number = number;
    p.Name = name;
    p.Data = data;
    return p;
}

inline ConditionRecord Condition(const QString& name, const QString& cond, const QString& required = {})
{
    ConditionRecord c;
    c.ProSubN = name;
    c.ProCond = cond;
    c.ProAnd = required;
    return c;
}

// A code string with `code` at item `item` and 0 everywhere else.
inline QString OneCode(int item, char code)
{
    QString text(ConditionItemCount, QLatin1Char('0'));
    text[item - 1] = QLatin1Char(code);
    return text;
}

// Both protocol tables as text, to see that a failed or aborted write changed
// nothing.
inline QString ProtocolTables(QSqlDatabase db)
{
    QString all;
    for (const char* statement : {"SELECT * FROM ZePro ORDER BY MKEY", "SELECT * FROM ZePrDt ORDER BY MKEY"}) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QString::fromLatin1(statement)));
        while (q.next())
            for (int c = 0; c < q.record().count(); ++c)
                all += q.value(c).toString() + QLatin1Char('|');
        all += QLatin1Char('\n');
    }
    return all;
}

} // namespace qern::test
