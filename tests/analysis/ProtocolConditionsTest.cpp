/*
 * Tests the two-way conversion between a stored condition record and the panel edit state.
 * EditCondition reads a record into a ConditionEdit, and EncodeCondition writes one back. In the
 * record, ProCond holds one code digit per item, ProAnd one required flag per item, and the
 * remaining columns hold energy, age limits, name, note and flag. Most tests go through
 * encodedAfterEditing, so a record has to come back unchanged after being edited and encoded.
 * Items are numbered from 1, and the string helpers below set one character per item.
 */
#include "analysis/ProtocolConditions.h"

#include <gtest/gtest.h>

using namespace qern;

namespace {

const QString Zeros24(24, QLatin1Char('0'));
// Also 24 zeros, built as 22 plus 2 characters; the empty-record test compares ProAnd against both
// this and the literal.
const QString NoneRequired = QString(22, QLatin1Char('0')) + QStringLiteral("00");

// Items are 1-based, so item 1 is text[0]; e.g. withDigit(Zeros24, 23, 3) puts '3' at index 22.
// The item must lie within text and the digit must be 0..9.
QString withDigit(QString text, int item, int digit)
{
    text[item - 1] = QLatin1Char(static_cast<char>('0' + digit));
    return text;
}

// The codes an item's panel can produce.
int highestCode(int item)
{
    // The switch has no default, so TwoOptions and Age fall through to the shared highest code 3.
    switch (ConditionItemOf(item).Kind) {
    case ItemKind::BodyEnergy:
        return 6;
    case ItemKind::OneOption:
        return 1;
    case ItemKind::Gender:
        return 2;
    case ItemKind::TwoOptions:
    case ItemKind::Age:
        break;
    }
    return 3;
}

ConditionRecord encodedAfterEditing(const ConditionRecord& record) { return EncodeCondition(EditCondition(record)); }

} // namespace

TEST(ProtocolConditions, EveryCodeOfEveryItemSurvivesTheRoundTrip)
{
    for (int i = 1; i <= ConditionItemCount; ++i) {
        for (int code = 0; code <= highestCode(i); ++code) {
            for (const bool required : {false, true}) {
                // Only the first RequiredItemCount items carry a required flag, so the others are
                // tested only unrequired.
                if (required && i > RequiredItemCount)
                    continue;
                ConditionRecord r;
                r.ProCond = withDigit(Zeros24, i, code);
                r.ProAnd = required ? withDigit(Zeros24, i, 1) : Zeros24;
                const ConditionRecord back = encodedAfterEditing(r);
                EXPECT_EQ(back.ProCond, r.ProCond) << "item " << i << " code " << code;
                EXPECT_EQ(back.ProAnd, r.ProAnd) << "item " << i << " required " << required;
            }
        }
    }
}

TEST(ProtocolConditions, AFullRecordKeepsEveryColumn)
{
    ConditionRecord r;
    // Item 1 code 5 is the body energy range 'greater', the same code the range test expects from
    // RangeEntry index 1.
    r.ProCond = QStringLiteral("511201230123012301230132");
    r.ProAnd = QStringLiteral("101101010101010101010100");
    r.ProEng = 57;
    r.ProAGL = 30;
    r.ProAGH = 65;
    r.ProSubN = QStringLiteral("Spring fatigue");
    r.ProNote = QStringLiteral("tired after winter");
    r.ProFlg = true;
    const ConditionRecord back = encodedAfterEditing(r);
    EXPECT_EQ(back.ProCond, r.ProCond);
    EXPECT_EQ(back.ProAnd, r.ProAnd);
    EXPECT_EQ(back.ProEng, 57);
    EXPECT_EQ(back.ProAGL, 30);
    EXPECT_EQ(back.ProAGH, 65);
    EXPECT_EQ(back.ProSubN, r.ProSubN);
    EXPECT_EQ(back.ProNote, r.ProNote);
    EXPECT_TRUE(back.ProFlg);
}

TEST(ProtocolConditions, PanelsShowTheCodes)
{
    ConditionRecord r;
    // Built as 1+4+1+16+2 = 24 digits: item 1 is '5', item 6 is '3', and items 23 and 24 are '2'.
    // Code 5 sets the range instead of the weak/strong ticks. Code 3 ticks both options, age code
    // 2 is 'at most' alone, and gender code 2 is female.
    r.ProCond = QStringLiteral("5") + QString(4, QLatin1Char('0')) + QStringLiteral("3") +
                QString(16, QLatin1Char('0')) + QStringLiteral("22");
    const ConditionEdit e = EditCondition(r);
    EXPECT_TRUE(e.Range);
    EXPECT_EQ(e.RangeIndex, static_cast<int>(RangeEntry::GreaterThan));
    EXPECT_FALSE(e.Items[1].First);
    EXPECT_FALSE(e.Items[1].Second);
    EXPECT_TRUE(e.Items[6].First) << "Lung Hypo";
    EXPECT_TRUE(e.Items[6].Second) << "Lung Hyper";
    EXPECT_FALSE(e.AgeAtLeast);
    EXPECT_TRUE(e.AgeAtMost);
    EXPECT_TRUE(e.Gender);
    EXPECT_FALSE(e.Male);
}

TEST(ProtocolConditions, UnusualDigitsAreReadAsThePanelsCanShowThem)
{
    struct Case {
        const char* name;
        int item;
        int code;
        int stored; // after editing
    };
    // Codes beyond what an item's panel can show are normalised on the way through: a one-option
    // item is ticked by any nonzero code up to 3 and stored as 1. Body energy 7, meridian 9 and
    // gender 3 tick nothing and are stored as 0.
    const Case cases[] = {
        {"one-option item ticked by code 2", 3, 2, 1}, {"one-option item ticked by code 3", 5, 3, 1},
        {"body energy code 7 ticks nothing", 1, 7, 0}, {"meridian code 9 ticks nothing", 10, 9, 0},
        {"gender code 3 clears the gender", 24, 3, 0},
    };
    for (const Case& c : cases) {
        ConditionRecord r;
        r.ProCond = withDigit(Zeros24, c.item, c.code);
        EXPECT_EQ(encodedAfterEditing(r).ProCond, withDigit(Zeros24, c.item, c.stored)) << c.name;
    }
    ConditionRecord letters;
    // Only two characters long: the 'x' reads as 0, and the missing positions beyond the string
    // also read as 0, so encoding yields all 24 digits.
    letters.ProCond = QStringLiteral("x2");
    EXPECT_EQ(encodedAfterEditing(letters).ProCond, withDigit(Zeros24, 2, 2)) << "not a digit reads as 0";
}

TEST(ProtocolConditions, AnEmptyRecordShowsEverythingClearedAndStoresZeros)
{
    // Both the empty and the all-space string must give the default edit state, which still has
    // Male selected.
    for (const char* blank : {"", "   "}) {
        ConditionRecord r;
        r.ProCond = QString::fromLatin1(blank);
        r.ProAnd = QString::fromLatin1(blank);
        const ConditionEdit e = EditCondition(r);
        EXPECT_EQ(e, ConditionEdit{}) << "blank '" << blank << "'";
        EXPECT_TRUE(e.Male) << "Male is selected by default";
        const ConditionRecord back = EncodeCondition(e);
        EXPECT_EQ(back.ProCond, QStringLiteral("000000000000000000000000"));
        EXPECT_EQ(back.ProAnd, QStringLiteral("000000000000000000000000"));
        EXPECT_EQ(back.ProAnd, NoneRequired);
    }
}

TEST(ProtocolConditions, RangeOverridesWeakAndStrong)
{
    struct Case {
        const char* name;
        bool weak, strong;
        int index;
        QChar code;
    };
    // When Range is set, the weak/strong ticks are ignored: weak and strong together give '5', not
    // the both-ticked code. An index outside the list falls back to '4' like 'equal to'.
    const Case cases[] = {
        {"no list entry is equal to", false, false, -1, QLatin1Char('4')},
        {"index out of the list is equal to", false, false, 7, QLatin1Char('4')},
        {"equal to", true, false, 0, QLatin1Char('4')},
        {"greater then", true, true, 1, QLatin1Char('5')},
        {"smaller then", false, true, 2, QLatin1Char('6')},
    };
    for (const Case& c : cases) {
        ConditionEdit e;
        e.Range = true;
        e.RangeIndex = c.index;
        e.Items[1].First = c.weak;
        e.Items[1].Second = c.strong;
        EXPECT_EQ(EncodeCondition(e).ProCond[0], c.code) << c.name;
    }
}

TEST(ProtocolConditions, TickedOptionsGiveTheirCodes)
{
    ConditionEdit e;
    // Both options give 3 at index 13, the second option alone gives 2 at index 19, and the first
    // option of item 3 gives 1 at index 2. Required on item 20 sets index 19 of ProAnd.
    e.Items[14].First = true; // Liver Hypo
    e.Items[14].Second = true;
    e.Items[20].Second = true; // Earth Hyper
    e.Items[3].First = true;   // Bone & Muscle
    e.Items[20].Required = true;
    const ConditionRecord r = EncodeCondition(e);
    EXPECT_EQ(r.ProCond, QStringLiteral("001000000000030000020000"));
    EXPECT_EQ(r.ProAnd, QStringLiteral("000000000000000000010000"));
}

TEST(ProtocolConditions, AnUpperAgeAloneKeepsTheLowerLimit)
{
    ConditionRecord stored;
    // Age code 3 means both limits. After AgeAtLeast is cleared, only code 2 ('at most') is
    // stored, yet ProAGL keeps 35.
    stored.ProCond = withDigit(Zeros24, 23, 3);
    stored.ProAGL = 35;
    stored.ProAGH = 60;
    ConditionEdit e = EditCondition(stored);
    e.AgeAtLeast = false;
    const ConditionRecord r = EncodeCondition(e);
    EXPECT_EQ(r.ProCond, withDigit(Zeros24, 23, 2));
    EXPECT_EQ(r.ProAGL, 35);
    EXPECT_EQ(r.ProAGH, 60);
}

TEST(ProtocolConditions, ItemsAreLabelledAsThePanels)
{
    EXPECT_STREQ(ConditionItemOf(1).First, "Weak");
    EXPECT_STREQ(ConditionItemOf(4).First, "Low");
    EXPECT_STREQ(ConditionItemOf(7).Label, "Large Intestine");
    EXPECT_STREQ(ConditionItemOf(22).Label, "Water");
    EXPECT_STREQ(ConditionItemOf(23).Second, "  <=");
    EXPECT_EQ(ConditionItemOf(5).Kind, ItemKind::OneOption);
    // Item numbers and meridian numbers differ by one here: item 7 maps to meridian 6.
    EXPECT_EQ(ItemMeridian(7), 6) << "Large Intestine is meridian 6";
}
