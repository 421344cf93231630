/*
 * Reads and writes the ZeData rows of the main database and keeps ZeCust.PreMea in step with them.
 * The saving paths (saveRow, CorrectMeasurement, DeleteMeasurement) change the row and then PreMea
 * inside one Transaction, and call Commit only when both steps succeed. LatestMeasurementRule
 * holds the two PreMea statements and prepares each once per instance;
 * UpdateEveryLatestMeasurement reuses one instance across all patients. Every read lists rows
 * newest first by ZeDate, ties broken by the higher MKEY.
 */
#include "MeasurementStore.h"

#include "Records.h"
#include "StoreSupport.h"

namespace qern {

namespace {

QSqlDatabase mainDb() { return Database(DbRole::Main); }

// The PreMea rule, its statements prepared on first use: the pass over every
// patient after the transfer runs them a hundred thousand times.
class LatestMeasurementRule {
public:
    // Both queries are tied to `db`, but neither is prepared until its first Exec.
    explicit LatestMeasurementRule(QSqlDatabase db) : raise_(db), recompute_(db) {}

    DbResult Apply(qint64 patientKey, std::optional<double> savedDate = std::nullopt)
    {
        // This only ever raises PreMea. With PreMea 45000 and a saved date of 44990 it stays
        // 45000; NULL becomes the saved date. The date is bound twice, once as the value and once
        // for the comparison.
        if (savedDate)
            return Exec(raise_,
                        QStringLiteral("UPDATE ZeCust SET PreMea = ? WHERE MKEY = ? AND "
                                       "(PreMea IS NULL OR PreMea < ?)"),
                        {*savedDate, patientKey, *savedDate});
        // PreMea becomes the highest ZeDate among rows sharing the patient's CustNo, or 0 through
        // COALESCE when none remain.
        return Exec(recompute_,
                    QStringLiteral("UPDATE ZeCust SET PreMea = COALESCE((SELECT MAX(ZeDate) FROM ZeData WHERE "
                                   "ZeData.CustNo = ZeCust.CustNo), 0) WHERE MKEY = ?"),
                    {patientKey});
    }

private:
    static DbResult Exec(QSqlQuery& query, const QString& statement, const QVariantList& values)
    {
        // The statement is prepared only while the query has none yet; later calls just bind
        // again. Each member therefore always runs the one statement it was first given.
        if (query.lastQuery().isEmpty() && !query.prepare(statement))
            return DbResult::Failure(QueryError(query));
        // Values are bound by position, in the order of the placeholders.
        for (const QVariant& v : values)
            query.addBindValue(v);
        if (!query.exec())
            return DbResult::Failure(QueryError(query));
        return {};
    }

    QSqlQuery raise_;
    QSqlQuery recompute_;
};

} // namespace

namespace {

// Builds the column and placeholder lists with equal length. STD is included only with quality, so
// a manual row leaves it empty. Returns the row's lastInsertId as the new MKEY.
std::optional<qint64> insertRow(const QString& number, const Measurement& m, bool withQuality, QString* error)
{
    QStringList columns{QStringLiteral("CustNo"), QStringLiteral("ZeDate"), QStringLiteral("ZeVota"),
                        QStringLiteral("Memo1")};
    // The number is cleaned as PatientMeasurements cleans it, so the row is found again. The high
    // potential is stored as 1 or 0 and the memo lines are joined.
    QVariantList values{CleanText(number), m.DateTime, m.HighPotential ? 1 : 0, JoinMemo(m.Memo)};
    if (withQuality) {
        columns.append(QStringLiteral("STD"));
        values.append(EncodeStd(m.Quality));
    }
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

SavedMeasurement saveRow(qint64 patientKey, const QString& number, const Measurement& m, bool withQuality)
{
    // If the transaction cannot start, the result carries its failure and key 0.
    Transaction transaction(DbRole::Main);
    if (!transaction.Started())
        return {transaction.Failure(), 0};
    QString error;
    const std::optional<qint64> key = insertRow(number, m, withQuality, &error);
    if (!key)
        return {DbResult::Failure(error), 0};
    // PreMea is raised to the new row's date; Commit is called only when that worked.
    DbResult result = UpdateLatestMeasurement(patientKey, m.DateTime);
    if (result.Ok)
        result = transaction.Commit();
    // The key is reported only when the commit succeeded; on failure it is 0.
    return {result, result.Ok ? *key : 0};
}

} // namespace

std::optional<qint64> InsertMeasurement(const QString& number, const Measurement& m, QString* error)
{
    // This path uses no transaction and makes no PreMea update.
    return insertRow(number, m, true, error);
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

HistoryRows MeasurementHistory(const QString& number)
{
    HistoryRows result;
    QStringList values;
    for (int k = 1; k <= PointCount; ++k)
        values.append(QStringLiteral("Ze%1").arg(k));
    QSqlQuery q(mainDb());
    q.setForwardOnly(true);
    if (!Run(q,
             QStringLiteral("SELECT MKEY, ZeDate, %1 FROM ZeData WHERE CustNo = ? ORDER BY ZeDate DESC, MKEY DESC")
                 .arg(values.join(QStringLiteral(", "))),
             {CleanText(number)})) {
        result.Error = QueryError(q);
        return result;
    }
    while (q.next()) {
        HistoryRow row;
        row.Key = q.value(0).toLongLong();
        row.Date = q.value(1).toDouble();
        row.Complete = true;
        // A measurement is incomplete when any of Ze1 to Ze(PointCount) is not above 0. NULL reads
        // as 0, and the negated test also counts NaN as missing.
        for (int k = 1; k <= PointCount; ++k)
            if (!(q.value(1 + k).toDouble() > 0))
                row.Complete = false;
        result.Rows.append(row);
    }
    return result;
}

QString HistoryNumber(int position, bool complete)
{
    // HistoryNumber(3, false) gives "*3"; HistoryNumber(3, true) gives "3".
    return (complete ? QString() : QStringLiteral("*")) + QString::number(position);
}

StoredMeasurement ReadMeasurement(qint64 key)
{
    StoredMeasurement result;
    if (const std::optional<QSqlRecord> row = RowByKey(mainDb(), QStringLiteral("ZeData"), key, &result.Error)) {
        result.Found = MeasurementFromRecord(*row);
        // CustNo is trimmed so it compares with the numbers used elsewhere.
        result.PatientNumber = row->value(QStringLiteral("CustNo")).toString().trimmed();
    }
    return result;
}

DbResult WriteMeasurementMemo(qint64 key, const QString& memo)
{
    QSqlQuery q(mainDb());
    if (!Run(q, QStringLiteral("UPDATE ZeData SET Memo1 = ? WHERE MKEY = ?"), {memo, key}))
        return DbResult::Failure(QueryError(q));
    // An UPDATE that matches no row is not an SQL error, so the affected count is what tells that
    // the row is gone.
    if (q.numRowsAffected() < 1)
        return DbResult::Failure(QStringLiteral("The stored measurement no longer exists."));
    return {};
}

SavedMeasurement SaveMeasurement(qint64 patientKey, const QString& number, const Measurement& m)
{
    return saveRow(patientKey, number, m, true);
}

SavedMeasurement AddManualMeasurement(qint64 patientKey, const QString& number, const Measurement& m)
{
    return saveRow(patientKey, number, m, false);
}

DbResult CorrectMeasurement(qint64 key, qint64 patientKey, const Measurement& m)
{
    Transaction transaction(DbRole::Main);
    if (!transaction.Started())
        return transaction.Failure();
    // CustNo and STD are left out, so they keep their stored values.
    QStringList assignments{QStringLiteral("ZeDate = ?"), QStringLiteral("ZeVota = ?"), QStringLiteral("Memo1 = ?")};
    QVariantList values{m.DateTime, m.HighPotential ? 1 : 0, JoinMemo(m.Memo)};
    for (int k = 1; k <= PointCount; ++k) {
        assignments.append(QStringLiteral("Ze%1 = ?").arg(k));
        values.append(m.Raw[k]);
    }
    // The key goes last, matching the placeholder in the WHERE clause.
    values.append(key);
    QSqlQuery q(mainDb());
    if (!Run(q, QStringLiteral("UPDATE ZeData SET %1 WHERE MKEY = ?").arg(assignments.join(QStringLiteral(", "))),
             values))
        return DbResult::Failure(QueryError(q));
    if (q.numRowsAffected() < 1)
        return DbResult::Failure(QStringLiteral("The stored measurement no longer exists."));
    // PreMea is worked out from scratch because the corrected date may be earlier than the old
    // one, which raising alone would not undo.
    const DbResult result = UpdateLatestMeasurement(patientKey);
    return result.Ok ? transaction.Commit() : result;
}

DbResult DeleteMeasurement(qint64 measurementKey, qint64 patientKey)
{
    Transaction transaction(DbRole::Main);
    if (!transaction.Started())
        return transaction.Failure();
    DbResult result;
    // A key of 0 deletes nothing and only works out PreMea again.
    if (measurementKey != 0)
        result = Run(mainDb(), QStringLiteral("DELETE FROM ZeData WHERE MKEY = ?"), {measurementKey});
    if (result.Ok)
        result = UpdateLatestMeasurement(patientKey);
    return result.Ok ? transaction.Commit() : result;
}

DbResult UpdateLatestMeasurement(qint64 patientKey, std::optional<double> savedDate)
{
    // A new rule is made on each call, so its statement is prepared each time.
    return LatestMeasurementRule(mainDb()).Apply(patientKey, savedDate);
}

DbResult UpdateEveryLatestMeasurement(const std::function<void(int, int)>& progress)
{
    // All patient keys are read into a list before any update runs.
    QSqlQuery patients(mainDb());
    if (!Run(patients, QStringLiteral("SELECT MKEY FROM ZeCust ORDER BY MKEY")))
        return DbResult::Failure(QueryError(patients));
    QList<qint64> keys;
    while (patients.next())
        keys.append(patients.value(0).toLongLong());
    LatestMeasurementRule rule(mainDb());
    const int count = int(keys.size());
    // `progress` gets the done count before each patient and (count, count) at the end; with no
    // patients it gets only (0, 0).
    for (int done = 0; done < count; ++done) {
        if (progress)
            progress(done, count);
        // The pass stops at the first failure. There is no transaction here, so patients already
        // updated keep their new PreMea.
        if (const DbResult result = rule.Apply(keys[done]); !result.Ok)
            return result;
    }
    if (progress)
        progress(count, count);
    return {};
}

} // namespace qern
