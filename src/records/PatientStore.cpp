/*
 * Reads and writes patient rows of ZeCust in the main database, together with the ZeData
 * measurement rows that carry a patient's number. The list functions share listOrder, so
 * ListedPatientKeys and every firstListedWhere search rank rows the same way, with MKEY breaking
 * ties. That shared order is what lets a model map a found key back to its row. Changing a number
 * or deleting a patient runs inside a transaction, so measurements follow their patient or nothing
 * changes.
 */
#include "PatientStore.h"

#include "PatientListLogic.h"
#include "Records.h"
#include "StoreSupport.h"

#include "shell/DayCount.h"

#include <cstdlib>

namespace qern {

namespace {

QSqlDatabase mainDb() { return Database(DbRole::Main); }

// A birth date that was not entered is stored as 0.
double storedBirthDate(double birthDate) { return DateEntered(birthDate) ? birthDate : 0.0; }

// A LIKE pattern for "begins with", with the wildcards of the text escaped.
QString prefixPattern(const QString& text)
{
    // Backslashes are escaped first, so the escapes added for % and _ are not doubled. For
    // example, "5_%" becomes "5\_\%%".
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped + QLatin1Char('%');
}

QString listOrder(int sortKey)
{
    // The column names come from a fixed table, never from input.
    sortKey = ValidSortKey(sortKey);
    const QString direction = sortKey < 0 ? QStringLiteral(" DESC") : QString();
    // MKEY comes after the sort column, in the same direction, so rows with equal values keep one
    // fixed order in every query that uses this.
    return QStringLiteral(" ORDER BY ") + PatientOrderColumn(std::abs(sortKey)) + direction + QStringLiteral(", MKEY") +
           direction;
}

qint64 firstListedWhere(int sortKey, const QString& where, const QVariantList& values)
{
    QSqlQuery q(mainDb());
    q.setForwardOnly(true);
    const QString statement =
        QStringLiteral("SELECT MKEY FROM ZeCust WHERE ") + where + listOrder(sortKey) + QStringLiteral(" LIMIT 1");
    // Returns 0 both when the query fails and when no row matches.
    if (!Run(q, statement, values) || !q.next())
        return 0;
    return q.value(0).toLongLong();
}

std::optional<Patient> onePatient(const QString& statement, const QVariantList& values)
{
    QSqlQuery q(mainDb());
    if (!Run(q, statement, values) || !q.next())
        return std::nullopt;
    return PatientFromRecord(q.record());
}

} // namespace

std::optional<Patient> FindPatient(const QString& number)
{
    // When several patients share a number, the one with the lowest MKEY is returned.
    return onePatient(QStringLiteral("SELECT * FROM ZeCust WHERE CustNo = ? ORDER BY MKEY LIMIT 1"),
                      {CleanText(number)});
}

std::optional<Patient> PatientByKey(qint64 key)
{
    const std::optional<QSqlRecord> row = RowByKey(mainDb(), QStringLiteral("ZeCust"), key);
    return row ? std::optional<Patient>(PatientFromRecord(*row)) : std::nullopt;
}

std::optional<PatientHolder> OtherPatientWithNumber(const QString& number, qint64 exceptKey)
{
    QSqlQuery q(mainDb());
    if (!Run(q, QStringLiteral("SELECT MKEY, Name FROM ZeCust WHERE CustNo = ? AND MKEY <> ? ORDER BY MKEY LIMIT 1"),
             {CleanText(number), exceptKey}) ||
        !q.next())
        return std::nullopt;
    return PatientHolder{q.value(0).toLongLong(), q.value(1).toString().trimmed()};
}

AddedPatient AddPatient(const Patient& p)
{
    QSqlQuery q(mainDb());
    if (!Run(q,
             QStringLiteral("INSERT INTO ZeCust (CustNo, Name, Sex, DBirth, Addr, Tel, Tel2, Tel3, EMail, Memo, "
                            "PreMea) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {CleanText(p.Number), CleanText(p.Name), p.Male ? 1 : 0, storedBirthDate(p.BirthDate),
              CleanText(p.Address), CleanText(p.Telephone), CleanText(p.Mobile), CleanText(p.Fax), CleanText(p.EMail),
              p.Memo, 0.0}))
        return {DbResult::Failure(QueryError(q)), 0};
    return {{}, q.lastInsertId().toLongLong()};
}

DbResult UpdatePatient(qint64 key, const Patient& p, const QString& oldNumber)
{
    const QString number = CleanText(p.Number);
    const QString old = CleanText(oldNumber);
    Transaction transaction(DbRole::Main);
    if (!transaction.Started())
        return transaction.Failure();
    DbResult result =
        Run(mainDb(),
            QStringLiteral("UPDATE ZeCust SET CustNo = ?, Name = ?, Sex = ?, DBirth = ?, Addr = ?, "
                           "Tel = ?, Tel2 = ?, Tel3 = ?, EMail = ?, Memo = ? WHERE MKEY = ?"),
            {number, CleanText(p.Name), p.Male ? 1 : 0, storedBirthDate(p.BirthDate), CleanText(p.Address),
             CleanText(p.Telephone), CleanText(p.Mobile), CleanText(p.Fax), CleanText(p.EMail), p.Memo, key});
    // The measurements are renumbered only when the number changed. If either update fails, the
    // function returns without calling Commit.
    if (result.Ok && number != old)
        result = Run(mainDb(), QStringLiteral("UPDATE ZeData SET CustNo = ? WHERE CustNo = ?"), {number, old});
    return result.Ok ? transaction.Commit() : result;
}

DbResult DeletePatientWithMeasurements(qint64 key, const QString& number)
{
    Transaction transaction(DbRole::Main);
    if (!transaction.Started())
        return transaction.Failure();
    // Measurements go first and are matched by number; the patient row is removed only after that
    // delete succeeds.
    DbResult result = Run(mainDb(), QStringLiteral("DELETE FROM ZeData WHERE CustNo = ?"), {CleanText(number)});
    if (result.Ok)
        result = Run(mainDb(), QStringLiteral("DELETE FROM ZeCust WHERE MKEY = ?"), {key});
    return result.Ok ? transaction.Commit() : result;
}

ListedKeys ListedPatientKeys(int sortKey)
{
    ListedKeys listed;
    QSqlQuery q(mainDb());
    q.setForwardOnly(true);
    // On failure the error is set and the key list stays empty.
    if (!Run(q, QStringLiteral("SELECT MKEY FROM ZeCust") + listOrder(sortKey))) {
        listed.Error = QueryError(q);
        return listed;
    }
    while (q.next())
        listed.Keys.push_back(q.value(0).toLongLong());
    return listed;
}

QHash<qint64, Patient> PatientsWithKeys(std::span<const qint64> keys)
{
    QHash<qint64, Patient> patients;
    if (keys.empty())
        return patients;
    QVariantList values;
    for (qint64 key : keys)
        values.append(key);
    QSqlQuery q(mainDb());
    q.setForwardOnly(true);
    if (!Run(q,
             QStringLiteral("SELECT * FROM ZeCust WHERE MKEY IN (%1)")
                 .arg(QStringList(values.size(), QStringLiteral("?")).join(QLatin1Char(','))),
             values))
        return patients;
    const int keyField = q.record().indexOf(QStringLiteral("MKEY"));
    while (q.next())
        patients.insert(q.value(keyField).toLongLong(), PatientFromRecord(q.record()));
    return patients;
}

qint64 FirstListedWithPrefix(int sortKey, int column, const QString& prefix)
{
    const QString searched = PatientSearchColumn(column);
    // Columns without a search field return 0, the key that means none was found.
    if (searched.isEmpty())
        return 0;
    return firstListedWhere(sortKey, searched + QStringLiteral(" LIKE ? ESCAPE '\\'"),
                            {prefixPattern(CleanText(prefix))});
}

qint64 FirstListedWithNumber(int sortKey, const QString& number)
{
    return firstListedWhere(sortKey, QStringLiteral("CustNo = ?"), {CleanText(number)});
}

qint64 FirstListedBornOn(int sortKey, double day)
{
    // Birth dates may carry a time of day: the whole day matches.
    return firstListedWhere(sortKey, QStringLiteral("DBirth >= ? AND DBirth < ?"), {day, day + 1});
}

} // namespace qern
