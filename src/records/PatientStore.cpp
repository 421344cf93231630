#include "PatientStore.h"

#include "Records.h"
#include "StoreSupport.h"

#include "shell/DayCount.h"

namespace qern {

namespace {

QSqlDatabase mainDb() { return Database(DbRole::Main); }

double storedBirthDate(double birthDate) { return DateEntered(birthDate) ? birthDate : 0.0; }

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
    return onePatient(QStringLiteral("SELECT * FROM ZeCust WHERE CustNo = ? ORDER BY MKEY LIMIT 1"),
                      {CleanText(number)});
}

std::optional<Patient> PatientByKey(qint64 key)
{
    return onePatient(QStringLiteral("SELECT * FROM ZeCust WHERE MKEY = ?"), {key});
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
              CleanText(p.Address), CleanText(p.Telephone), CleanText(p.Mobile), CleanText(p.Fax),
              CleanText(p.EMail), p.Memo, 0.0}))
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
    DbResult result = Run(mainDb(),
                          QStringLiteral("UPDATE ZeCust SET CustNo = ?, Name = ?, Sex = ?, DBirth = ?, Addr = ?, "
                                         "Tel = ?, Tel2 = ?, Tel3 = ?, EMail = ?, Memo = ? WHERE MKEY = ?"),
                          {number, CleanText(p.Name), p.Male ? 1 : 0, storedBirthDate(p.BirthDate),
                           CleanText(p.Address), CleanText(p.Telephone), CleanText(p.Mobile), CleanText(p.Fax),
                           CleanText(p.EMail), p.Memo, key});
    if (result.Ok && number != old)
        result = Run(mainDb(), QStringLiteral("UPDATE ZeData SET CustNo = ? WHERE CustNo = ?"), {number, old});
    return result.Ok ? transaction.Commit() : result;
}

DbResult DeletePatientWithMeasurements(qint64 key, const QString& number)
{
    Transaction transaction(DbRole::Main);
    if (!transaction.Started())
        return transaction.Failure();
    DbResult result = Run(mainDb(), QStringLiteral("DELETE FROM ZeData WHERE CustNo = ?"), {CleanText(number)});
    if (result.Ok)
        result = Run(mainDb(), QStringLiteral("DELETE FROM ZeCust WHERE MKEY = ?"), {key});
    return result.Ok ? transaction.Commit() : result;
}

} // namespace qern
