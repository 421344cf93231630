/*
 * Decides which protocols are suggested for an analysed patient. ItemTest checks one item of a
 * condition record against the analysis, age and sex. ConditionHolds combines a record's 24 items,
 * and ProtocolSuggested combines a protocol's records, where a failing MUST record rejects the
 * protocol. MatchProtocols keeps the suggested protocols in their input order.
 */
#include "ProtocolMatching.h"

#include "Analysis.h"

#include "shell/DayCount.h"

#include <cmath>

namespace qern {

namespace {

// Codes 1..3 of an item that reads one class: below 0, above 0, either.
bool classTest(int code, int cls)
{
    // Code 1 asks for a class below normal, 2 above, 3 either side; any other code never passes.
    switch (code) {
    case 1:
        return cls < 0;
    case 2:
        return cls > 0;
    case 3:
        return cls != 0;
    default:
        return false;
    }
}

// Codes 1..3 of an item with one option: any deviation.
bool atypicalTest(int code, int cls) { return code >= 1 && code <= 3 && cls != 0; }

} // namespace

// Only the calendar years are subtracted, so a birthday not yet reached this year still counts the
// full year difference.
int MatchingAge(const QDate& today, double birthDate) { return today.year() - FromDayCount(birthDate).date().year(); }

bool ItemTest(int item, int code, bool required, const ConditionRecord& record, const MatchSubject& subject)
{
    const AnalysisResult& r = subject.Result;
    // Code 0 on items 1..22 asks for the normal state, and passes only when the item is required;
    // an unrequired 0 never makes a record hold.
    if (item <= 22 && code == 0) {
        // A normal state, asked for only by a required item.
        if (!required)
            return false;
        if (item == 1)
            return r.EnergyClass == 0;
        if (item == 2)
            return r.UpDownClass == 0;
        if (item == 3)
            return r.LeftRightClass == 0;
        if (item == 4)
            return r.YinYangClass == 0;
        if (item == 5)
            return r.NervousClass == 0;
        if (item <= 17) {
            const int m = ItemMeridian(item);
            // A meridian counts as normal only when both its left and right points have class 0.
            return r.PointClass[PointOf(m, Side::Left)] == 0 && r.PointClass[PointOf(m, Side::Right)] == 0;
        }
        return r.ElementClass[ItemElement(item)] == 0;
    }

    switch (item) {
    case 1: {
        // The energy is truncated before comparing with ProEng, e.g. 45.9 equals a ProEng of 45
        // under code 4 and is not greater under code 5.
        const double energy = std::trunc(r.BodyEnergy);
        switch (code) {
        case 4:
            return energy == record.ProEng;
        case 5:
            return energy > record.ProEng;
        case 6:
            return energy < record.ProEng;
        default:
            return classTest(code, r.EnergyClass);
        }
    }
    case 2:
        return classTest(code, r.UpDownClass);
    case 3:
        return atypicalTest(code, r.LeftRightClass);
    case 4:
        // The first option is yin excess.
        return classTest(code == 1 ? 2 : code == 2 ? 1 : code, r.YinYangClass);
    case 5:
        return atypicalTest(code, r.NervousClass);
    case 23:
        switch (code) {
        case 1:
            return subject.Age >= record.ProAGL;
        case 2:
            return subject.Age <= record.ProAGH;
        case 3:
            // Code 3 needs the age within both limits, each inclusive.
            return record.ProAGL <= subject.Age && subject.Age <= record.ProAGH;
        default:
            return false;
        }
    case 24:
        // Code 0 or any other gender code never passes.
        return (code == 1 && subject.Male) || (code == 2 && !subject.Male);
    default:
        break;
    }
    if (item >= 6 && item <= 17) {
        const int m = ItemMeridian(item);
        const int left = r.PointClass[PointOf(m, Side::Left)];
        const int right = r.PointClass[PointOf(m, Side::Right)];
        switch (code) {
        case 1:
            // Hypo needs both sides below normal and Hyper both above, while code 3 passes when
            // either side is off normal.
            return left < 0 && right < 0;
        case 2:
            return left > 0 && right > 0;
        case 3:
            return left != 0 || right != 0;
        default:
            return false;
        }
    }
    if (item >= 18 && item <= 22)
        return classTest(code, r.ElementClass[ItemElement(item)]);
    return false;
}

bool ConditionHolds(const ConditionRecord& record, const MatchSubject& subject)
{
    const DecodedCondition d = DecodeCondition(record);
    bool holds = false;
    // A required item that fails rejects the record at once; any passing item makes it hold.
    for (int i = 1; i <= 22; ++i) {
        const bool t = ItemTest(i, d.Code[i], d.Required[i], record, subject);
        if (d.Required[i] && !t)
            return false;
        if (t)
            holds = true;
    }
    // An age of 0 skips the age item, so an age condition cannot reject or support a patient of
    // unknown age.
    if (subject.Age != 0) {
        const bool t = ItemTest(23, d.Code[23], false, record, subject);
        if (d.Code[23] != 0 && !t)
            return false;
        if (t)
            holds = true;
    }
    // A set gender must match, and a matching gender alone makes the record hold even when no
    // other item passed.
    const bool t = ItemTest(24, d.Code[24], false, record, subject);
    if (d.Code[24] != 0 && !t)
        return false;
    return holds || t;
}

bool ProtocolSuggested(const ProtocolRecord& protocol, const MatchSubject& subject)
{
    bool suggested = false;
    for (const ConditionRecord& record : protocol.Records) {
        const bool holds = ConditionHolds(record, subject);
        // A protocol with no records, or with none that holds, is not suggested.
        if (record.ProFlg && !holds)
            return false;
        if (holds)
            suggested = true;
    }
    return suggested;
}

QList<ProtocolRecord> MatchProtocols(const QList<ProtocolRecord>& protocols, const MatchSubject& subject)
{
    QList<ProtocolRecord> suggested;
    for (const ProtocolRecord& protocol : protocols)
        if (ProtocolSuggested(protocol, subject))
            suggested.append(protocol);
    return suggested;
}

} // namespace qern
