/*
 * Finds patient and protocol numbers that clash, ignoring letter case, and renumbers the incoming
 * ones. The constructor builds a map from each clashing incoming key to a free "-k" number.
 * operator() then translates each incoming row's number through that map, and Report turns the
 * recorded changes into text for the user. CollectPatientNumbers and CollectProtocolNumbers gather
 * the lists the constructor takes.
 */
#include "PatientNumbers.h"

#include "StoreSupport.h"

#include <QSet>

namespace qern {

QString PatientNumberKey(const QString& number) { return number.trimmed().toCaseFolded(); }

PatientRenumbering::PatientRenumbering(const QStringList& existing, const QStringList& incoming, int length)
{
    QSet<QString> inUse;
    for (const QString& number : existing)
        inUse.insert(PatientNumberKey(number));
    // A new number must not meet an incoming one either.
    QSet<QString> taken = inUse;
    for (const QString& number : incoming)
        taken.insert(PatientNumberKey(number));

    for (const QString& number : incoming) {
        const QString key = PatientNumberKey(number);
        // An incoming number that is free here stays as it is. A second spelling of an already
        // renamed number, for example "ab1" after "AB1", reuses the first rename.
        if (!inUse.contains(key) || renamed_.contains(key))
            continue;
        const QString base = number.trimmed();
        QString candidate;
        for (int k = 1;; ++k) {
            const QString suffix = QStringLiteral("-%1").arg(k);
            // The base is cut so the result fits `length`. With length 15, a base of 15 characters
            // and suffix "-1", the first 13 characters are kept and "-1" is added.
            candidate = base.left(length - suffix.size()) + suffix;
            if (!taken.contains(PatientNumberKey(candidate)))
                break;
        }
        // The new number is reserved, so a later clash cannot be given the same one.
        taken.insert(PatientNumberKey(candidate));
        renamed_.insert(key, candidate);
        changes_.append({base, candidate});
    }
}

QString PatientRenumbering::operator()(const QString& number) const
{
    // A number that was not renamed comes back exactly as given, untrimmed.
    return renamed_.value(PatientNumberKey(number), number);
}

QString PatientRenumbering::Report(const QString& from, const QString& into) const
{
    if (changes_.isEmpty())
        return {};
    QStringList lines;
    for (const Change& change : changes_)
        lines.append(QStringLiteral("%1 is now %2").arg(change.From, change.To));
    // Lines are separated by CRLF.
    return QStringLiteral("Patients of %1 whose numbers were already in use in %2 (capital and small letters "
                          "count as the same) got new numbers, so that no two share their records:\r\n\r\n%3")
        .arg(from, into, lines.join(QStringLiteral("\r\n")));
}

namespace {

// The first column of every row `statement` gives.
DbResult collectNumbers(DbRole role, const QString& statement, QStringList& numbers)
{
    // The list is cleared first, so on failure it is empty and no partial list from an earlier
    // call is left.
    numbers.clear();
    QSqlQuery q(Database(role));
    q.setForwardOnly(true);
    if (!Run(q, statement))
        return DbResult::Failure(QueryError(q));
    while (q.next())
        numbers.append(q.value(0).toString());
    return {};
}

} // namespace

DbResult CollectPatientNumbers(DbRole role, QStringList& numbers)
{
    // UNION ALL keeps duplicates; the renumbering puts numbers into sets, so they do no harm.
    return collectNumbers(
        role, QStringLiteral("SELECT CustNo FROM ZeCust UNION ALL SELECT DISTINCT CustNo FROM ZeData"), numbers);
}

DbResult CollectProtocolNumbers(DbRole role, QStringList& numbers)
{
    return collectNumbers(role, QStringLiteral("SELECT ProNo FROM ZePro UNION ALL SELECT DISTINCT ProNo FROM ZePrDt"),
                          numbers);
}

} // namespace qern
