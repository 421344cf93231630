/*
 * Reads and writes a protocol condition record's two digit strings: the per-item codes and the
 * required flags. DecodeCondition turns the strings into codes and flags, and EditCondition turns
 * those into the panels' option ticks, body-energy range and age and gender boxes. EncodeCondition
 * writes that state back as 24 code digits and 24 required flags. The Items, Meridians and
 * Elements tables give each item's labels, kind and the meridian or element it tests;
 * ConditionItemOf, ItemMeridian and ItemElement index them from 1, 6 and 18 respectively.
 */
#include "ProtocolConditions.h"

#include "Analysis.h"

namespace qern {

namespace {

using K = ItemKind;
// Array order fixes the item numbers: entry i - 1 is item i, and the array size is
// ConditionItemCount.
constexpr ConditionItem Items[ConditionItemCount] = {
    {"Body Energy", "Weak", "Strong", K::BodyEnergy},
    {"Mental Condition", "Fragile", "Strong", K::TwoOptions},
    {"Bone & Muscle", "Atypical", "", K::OneOption},
    {"Metabolism", "Low", "High", K::TwoOptions},
    {"Auto. Nervous", "Atypical", "", K::OneOption},
    {"Lung", "Hypo", "Hyper", K::TwoOptions},
    {"Large Intestine", "Hypo", "Hyper", K::TwoOptions},
    {"Pericardium", "Hypo", "Hyper", K::TwoOptions},
    {"Sanjiao", "Hypo", "Hyper", K::TwoOptions},
    {"Heart", "Hypo", "Hyper", K::TwoOptions},
    {"Small Intestine", "Hypo", "Hyper", K::TwoOptions},
    {"Spleen", "Hypo", "Hyper", K::TwoOptions},
    {"Stomach", "Hypo", "Hyper", K::TwoOptions},
    {"Liver", "Hypo", "Hyper", K::TwoOptions},
    {"Gallbladder", "Hypo", "Hyper", K::TwoOptions},
    {"Kidney", "Hypo", "Hyper", K::TwoOptions},
    {"Bladder", "Hypo", "Hyper", K::TwoOptions},
    {"Wood", "Hypo", "Hyper", K::TwoOptions},
    {"Fire", "Hypo", "Hyper", K::TwoOptions},
    {"Earth", "Hypo", "Hyper", K::TwoOptions},
    {"Metal", "Hypo", "Hyper", K::TwoOptions},
    {"Water", "Hypo", "Hyper", K::TwoOptions},
    {"Age", "  >=", "  <=", K::Age},
    {"Gender", "Male", "Female", K::Gender},
};

// The meridian numbers of items 6..17, in the panel's order.
constexpr int Meridians[12] = {1, 6, 2, 5, 3, 4, 7, 12, 8, 11, 9, 10};
// Items 18..22; "Fire" reads both fire groups together.
constexpr int Elements[5] = {Wood, Fire, Earth, Metal, Water};

constexpr int AgeItem = 23;
constexpr int GenderItem = 24;

// Maps a single code to one character, so it serves only codes 0..9; codes written by
// EncodeCondition reach at most 6.
QChar digit(int code) { return QLatin1Char(static_cast<char>('0' + code)); }

} // namespace

DecodedCondition DecodeCondition(const ConditionRecord& record)
{
    DecodedCondition decoded;
    const QString cond = record.ProCond.trimmed();
    const QString required = record.ProAnd.trimmed();
    for (int i = 1; i <= ConditionItemCount; ++i) {
        // A character past the end of the trimmed text reads as '0', so a short string leaves the
        // later items at code 0 and not required.
        const QChar c = i <= cond.size() ? cond[i - 1] : QLatin1Char('0');
        decoded.Code[i] = c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
        decoded.Required[i] = i <= required.size() && required[i - 1] == QLatin1Char('1');
    }
    return decoded;
}

// These do no range check; callers pass items 1..24, 6..17 and 18..22 respectively.
const ConditionItem& ConditionItemOf(int item) { return Items[item - 1]; }

int ItemMeridian(int item) { return Meridians[item - 6]; }
int ItemElement(int item) { return Elements[item - 18]; }

ConditionEdit EditCondition(const ConditionRecord& record)
{
    const DecodedCondition d = DecodeCondition(record);
    ConditionEdit edit;
    // Only items 1..22 have check boxes here; age and gender are read from their codes after the
    // loop.
    for (int i = 1; i <= RequiredItemCount; ++i) {
        const int code = d.Code[i];
        ItemState& s = edit.Items[i];
        s.Required = d.Required[i];
        // A one-option item ticks its only box for any nonzero code, so codes 2 and 3 also read as
        // ticked.
        if (ConditionItemOf(i).Kind == ItemKind::OneOption) {
            s.First = code != 0;
            continue;
        }
        // Codes 4..6 on item 1 select the range entry and leave Weak and Strong unticked, e.g.
        // code 5 gives RangeIndex 1, GreaterThan.
        if (i == 1 && code >= RangeCodeBase && code <= RangeCodeBase + 2) {
            edit.Range = true;
            edit.RangeIndex = code - RangeCodeBase;
            continue;
        }
        // Codes 1 and 2 tick one option each and 3 ticks both; any other code ticks neither.
        s.First = code == 1 || code == 3;
        s.Second = code == 2 || code == 3;
    }
    const int age = d.Code[AgeItem];
    edit.AgeAtLeast = age == 1 || age == 3;
    edit.AgeAtMost = age == 2 || age == 3;
    const int gender = d.Code[GenderItem];
    edit.Gender = gender == 1 || gender == 2;
    // Male stays true unless the code is 2, so a record without a gender shows Male selected.
    edit.Male = gender != 2;
    edit.ProEng = record.ProEng;
    edit.ProAGL = record.ProAGL;
    edit.ProAGH = record.ProAGH;
    edit.ProSubN = record.ProSubN;
    edit.ProNote = record.ProNote;
    edit.Must = record.ProFlg;
    return edit;
}

ConditionRecord EncodeCondition(const ConditionEdit& edit)
{
    ConditionRecord record;
    record.ProCond.reserve(ConditionItemCount);
    record.ProAnd.reserve(ConditionItemCount);
    for (int i = 1; i <= RequiredItemCount; ++i) {
        const ItemState& s = edit.Items[i];
        // Ticks add up: First counts 1 and Second 2, so both together give code 3.
        int code = (s.First ? 1 : 0) + (s.Second ? 2 : 0);
        if (ConditionItemOf(i).Kind == ItemKind::OneOption)
            code = s.First ? 1 : 0;
        // A range overrides the ticks of "Weak" and "Strong".
        if (i == 1 && edit.Range)
            code = RangeCodeBase + (edit.RangeIndex >= 0 && edit.RangeIndex <= 2 ? edit.RangeIndex : 0);
        // At this point a range with no entry selected (RangeIndex -1) has become code 4, EqualTo;
        // each item adds exactly one digit to each string.
        record.ProCond += digit(code);
        record.ProAnd += digit(s.Required ? 1 : 0);
    }
    // Age digit 1 is at least, 2 at most and 3 both; the gender digit is 1 male, 2 female, 0 none.
    record.ProCond += digit((edit.AgeAtLeast ? 1 : 0) + (edit.AgeAtMost ? 2 : 0));
    record.ProCond += digit(edit.Gender ? (edit.Male ? 1 : 2) : 0);
    // Age and gender carry no required flag, so two '0's close ProAnd and both strings come out 24
    // characters long.
    record.ProAnd += QStringLiteral("00");
    record.ProEng = edit.ProEng;
    record.ProAGL = edit.ProAGL;
    record.ProAGH = edit.ProAGH;
    record.ProSubN = edit.ProSubN;
    record.ProNote = edit.ProNote;
    record.ProFlg = edit.Must;
    return record;
}

} // namespace qern
