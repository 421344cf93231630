#pragma once

#include "ProtocolConditions.h"

#include <QDate>
#include <QList>
#include <QString>

namespace qern {

struct AnalysisResult;

// A protocol with its condition records in table order.
struct ProtocolRecord {
    QString Name;
    qint64 Key = 0;
    QList<ConditionRecord> Records;
};

// What a record is matched against: the analysis, the patient and the age for
// matching.
struct MatchSubject {
    const AnalysisResult& Result;
    bool Male = true;
    int Age = 0; // MatchingAge
};

// Calendar years from the birth date to today; a birth date of 0 is in 1899.
int MatchingAge(const QDate& today, double birthDate);

// The item test t(i) for code `code` of item i (1..24).
bool ItemTest(int item, int code, bool required, const ConditionRecord& record, const MatchSubject& subject);

// Every required item true, items 23 and 24 binding whenever their code is
// not 0, and at least one item true.
bool ConditionHolds(const ConditionRecord& record, const MatchSubject& subject);

// At least one record holds and no "MUST" record before it (in table order)
// fails; a protocol without records is never suggested.
bool ProtocolSuggested(const ProtocolRecord& protocol, const MatchSubject& subject);

// The suggested protocols of a set, in the set's order.
QList<ProtocolRecord> MatchProtocols(const QList<ProtocolRecord>& protocols, const MatchSubject& subject);

} // namespace qern
