#include "MeasurementStore.h"

#include "Records.h"
#include "StoreSupport.h"

namespace qern {

namespace {

QSqlDatabase mainDb() { return Database(DbRole::Main); }

} // namespace

std::optional<qint64> InsertMeasurement(const QString& number, const Measurement& m, QString* error)
{
    QStringList columns{QStringLiteral("CustNo"), QStringLiteral("ZeDate"), QStringLiteral("ZeVota"),
                        QStringLiteral("Memo1"), QStringLiteral("STD")};
    QVariantList values{CleanText(number), m.DateTime, m.HighPotential ? 1 : 0, JoinMemo(m.Memo),
                        EncodeStd(m.Quality)};
    for (int k = 1; k <= PointCount; ++k) {
        columns.append(QStringLiteral("Ze%1").arg(k));
        values.append(m.Raw[k]);
    }
    QSqlQuery q(mainDb());
    if (!Run(q,
             QStringLiteral("INSERT INTO ZeData (%1) VALUES (%2)")
                 .arg(columns.join(QStringLiteral(", ")),
                      QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
             values)) {
        if (error)
            *error = QueryError(q);
        return std::nullopt;
    }
    return q.lastInsertId().toLongLong();
}

MeasurementRows PatientMeasurements(const QString& number)
{
    MeasurementRows result;
    QSqlQuery q(mainDb());
    q.setForwardOnly(true);
    if (!Run(q, QStringLiteral("SELECT * FROM ZeData WHERE CustNo = ? ORDER BY ZeDate DESC, MKEY DESC"),
             {CleanText(number)})) {
        result.Error = QueryError(q);
        return result;
    }
    while (q.next())
        result.Rows.append(MeasurementFromRecord(q.record()));
    return result;
}

StoredMeasurement ReadMeasurement(qint64 key)
{
    StoredMeasurement result;
    QSqlQuery q(mainDb());
    if (!Run(q, QStringLiteral("SELECT * FROM ZeData WHERE MKEY = ?"), {key}))
        result.Error = QueryError(q);
    else if (q.next())
        result.Found = MeasurementFromRecord(q.record());
    return result;
}

SavedMeasurement SaveMeasurement(qint64 patientKey, const QString& number, const Measurement& m)
{
    Transaction transaction(DbRole::Main);
    if (!transaction.Started())
        return {transaction.Failure(), 0};
    QString error;
    const std::optional<qint64> key = InsertMeasurement(number, m, &error);
    if (!key)
        return {DbResult::Failure(error), 0};
    DbResult result =
        patientKey != 0
            ? Run(mainDb(),
                  QStringLiteral("UPDATE ZeCust SET PreMea = ? WHERE MKEY = ? AND (PreMea IS NULL OR PreMea < ?)"),
                  {m.DateTime, patientKey, m.DateTime})
            : RaiseLatestMeasurement(number, m.DateTime);
    if (result.Ok)
        result = transaction.Commit();
    return {result, result.Ok ? *key : 0};
}

DbResult DeleteMeasurement(qint64 measurementKey, qint64 patientKey, const QString& number)
{
    Transaction transaction(DbRole::Main);
    if (!transaction.Started())
        return transaction.Failure();
    DbResult result;
    if (measurementKey != 0)
        result = Run(mainDb(), QStringLiteral("DELETE FROM ZeData WHERE MKEY = ?"), {measurementKey});
    if (result.Ok)
        result = SetLatestMeasurement(patientKey, number);
    return result.Ok ? transaction.Commit() : result;
}

DbResult RaiseLatestMeasurement(const QString& number, double date)
{
    return Run(mainDb(),
               QStringLiteral("UPDATE ZeCust SET PreMea = ? WHERE CustNo = ? AND (PreMea IS NULL OR PreMea < ?)"),
               {date, CleanText(number), date});
}

DbResult RecomputeLatestMeasurement(const QString& number)
{
    return Run(mainDb(),
               QStringLiteral("UPDATE ZeCust SET PreMea = COALESCE((SELECT MAX(ZeDate) FROM ZeData WHERE "
                              "ZeData.CustNo = ZeCust.CustNo), 0) WHERE CustNo = ?"),
               {CleanText(number)});
}

DbResult SetLatestMeasurement(qint64 patientKey, const QString& number)
{
    return Run(mainDb(),
               QStringLiteral("UPDATE ZeCust SET PreMea = COALESCE((SELECT MAX(ZeDate) FROM ZeData WHERE CustNo = ?), "
                              "0) WHERE MKEY = ?"),
               {CleanText(number), patientKey});
}

DbResult RecomputeAllLatestMeasurements(const std::function<void(int, int)>& progress)
{
    QSqlDatabase db = mainDb();
    QSqlQuery count(QStringLiteral("SELECT COUNT(*) FROM ZeCust"), db);
    const int n = count.next() ? count.value(0).toInt() : 0;
    QSqlQuery patients(db);
    patients.setForwardOnly(true);
    if (!patients.exec(QStringLiteral("SELECT MKEY, CustNo FROM ZeCust ORDER BY MKEY")))
        return DbResult::Failure(QueryError(patients));
    QSqlQuery latest(db);
    latest.prepare(QStringLiteral("SELECT MAX(ZeDate) FROM ZeData WHERE CustNo = ?"));
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE ZeCust SET PreMea = ? WHERE MKEY = ?"));
    int done = 0;
    while (patients.next()) {
        if (progress)
            progress(done, n);
        latest.addBindValue(patients.value(1));
        if (!latest.exec())
            return DbResult::Failure(QueryError(latest));
        const double date = latest.next() ? latest.value(0).toDouble() : 0.0;
        update.addBindValue(date);
        update.addBindValue(patients.value(0));
        if (!update.exec())
            return DbResult::Failure(QueryError(update));
        ++done;
    }
    if (progress)
        progress(done, n);
    return {};
}

} // namespace qern
