/*
 * Turns query rows into Patient and Measurement values by column name, and runs statements whose
 * values are all bound positionally, reporting failures through QueryError.
 */
#include "StoreSupport.h"

#include "Records.h"

#include <QSqlError>

namespace qern {

namespace {

QString text(const QSqlRecord& r, const char* column) { return r.value(QLatin1String(column)).toString(); }
double number(const QSqlRecord& r, const char* column) { return r.value(QLatin1String(column)).toDouble(); }
// A Yes/No column is true for any nonzero integer; a null or missing value reads as 0 and so as
// false.
bool flag(const QSqlRecord& r, const char* column) { return r.value(QLatin1String(column)).toInt() != 0; }

} // namespace

Patient PatientFromRecord(const QSqlRecord& r)
{
    Patient p;
    p.Number = text(r, "CustNo");
    p.Name = text(r, "Name");
    p.Male = flag(r, "Sex");
    p.BirthDate = number(r, "DBirth");
    p.Address = text(r, "Addr");
    p.Telephone = text(r, "Tel");
    p.Mobile = text(r, "Tel2");
    p.Fax = text(r, "Tel3");
    p.EMail = text(r, "EMail");
    p.Memo = text(r, "Memo");
    p.LatestMeasurement = number(r, "PreMea");
    return p;
}

Measurement MeasurementFromRecord(const QSqlRecord& r)
{
    Measurement m;
    m.DateTime = number(r, "ZeDate");
    m.HighPotential = flag(r, "ZeVota");
    // Raw is filled from columns Ze1 to Ze<PointCount> at indices 1 through PointCount; index 0 is
    // not written here.
    for (int k = 1; k <= PointCount; ++k)
        m.Raw[k] = r.value(QStringLiteral("Ze%1").arg(k)).toDouble();
    m.Quality = DecodeStd(text(r, "STD"));
    m.Memo = SplitMemo(text(r, "Memo1"));
    m.StoredMeasurementKey = r.value(QStringLiteral("MKEY")).toLongLong();
    return m;
}

bool Run(QSqlQuery& query, const QString& statement, const QVariantList& values)
{
    // A failed prepare returns false, with the error left on the query for QueryError.
    if (!query.prepare(statement))
        return false;
    // Values bind in order to the statement's ? placeholders.
    for (const QVariant& v : values)
        query.addBindValue(v);
    return query.exec();
}

DbResult Run(QSqlDatabase db, const QString& statement, const QVariantList& values)
{
    QSqlQuery q(db);
    if (!Run(q, statement, values))
        return DbResult::Failure(QueryError(q));
    return {};
}

QString QueryError(const QSqlQuery& query) { return DatabaseError(query.lastError()); }

std::optional<QSqlRecord> RowByKey(QSqlDatabase db, const QString& table, qint64 key, QString* error)
{
    QSqlQuery q(db);
    // The table name is placed into the statement text, while the key is bound.
    if (!Run(q, QStringLiteral("SELECT * FROM %1 WHERE MKEY = ?").arg(table), {key})) {
        if (error)
            *error = QueryError(q);
        return std::nullopt;
    }
    // No matching row returns none without touching error, so a caller that cleared error
    // beforehand tells a missing row from a failed lookup by whether error is empty.
    if (!q.next())
        return std::nullopt;
    return q.record();
}

} // namespace qern
