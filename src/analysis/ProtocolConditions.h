#pragma once

// A condition record of a protocol: what digit i of its code and required
// strings means, and the record as the protocol manager's panels edit it.
// Matching and editing read the digits through this one unit.

#include "shell/OneBased.h"

#include <QString>

namespace qern {

inline constexpr int ConditionItemCount = 24;
// Items 1..22 carry a required flag; age and gender have none.
inline constexpr int RequiredItemCount = 22;

// One condition record of a protocol (a ZePrDt row).
struct ConditionRecord {
    QString ProCond;     // 24 code digits, one per item
    QString ProAnd;      // 24 "0"/"1": item i required
    bool ProFlg = false; // "MUST"
    double ProEng = 0;   // body energy compared by item 1, codes 4..6
    double ProAGL = 0;   // age limits of item 23 (whole years)
    double ProAGH = 0;
    QString ProSubN; // condition name
    QString ProNote; // description
};

// The codes and required flags of a record. The texts are trimmed; an empty
// text, a missing or a non-digit character reads as 0 / not required.
struct DecodedCondition {
    OneBased<int, ConditionItemCount> Code;
    OneBased<bool, ConditionItemCount> Required;
};
DecodedCondition DecodeCondition(const ConditionRecord& record);

enum class ItemKind {
    BodyEnergy, // two options, or a range against ProEng (codes 4..6)
    TwoOptions,
    OneOption,
    Age,    // "  >=" ProAGL, "  <=" ProAGH
    Gender, // 1 male, 2 female
};
struct ConditionItem {
    const char* Label;
    const char* First;
    const char* Second; // empty for one option
    ItemKind Kind;
};
// Item i (1..24) as its panel labels it.
const ConditionItem& ConditionItemOf(int item);

// Items 6..17: the meridian (1..12) that item tests; items 18..22: the
// element index (Wood .. Water) that item tests.
int ItemMeridian(int item);
int ItemElement(int item);

// Body energy range codes are 4 + the list entry.
enum class RangeEntry { EqualTo = 0, GreaterThan = 1, SmallerThan = 2 };
inline constexpr int RangeCodeBase = 4;

// One item's check boxes: its two options (Weak/Strong, Hypo/Hyper, ...; the
// only option in First) and its required check box.
struct ItemState {
    bool First = false;
    bool Second = false;
    bool Required = false;
    bool operator==(const ItemState&) const = default;
};

// A condition record as the panels show it.
struct ConditionEdit {
    OneBased<ItemState, RequiredItemCount> Items;
    bool Range = false;      // item 1 compares body energy with ProEng
    int RangeIndex = -1;     // list entry (RangeEntry), -1 when none is selected
    bool AgeAtLeast = false; // "  >=" ProAGL
    bool AgeAtMost = false;  // "  <=" ProAGH
    bool Gender = false;
    bool Male = true; // the selected gender; "Male" unless a record says otherwise
    double ProEng = 0;
    double ProAGL = 0;
    double ProAGH = 0;
    QString ProSubN;
    QString ProNote;
    bool Must = false;
    bool operator==(const ConditionEdit&) const = default;
};

ConditionEdit EditCondition(const ConditionRecord& record);
// Values held by disabled controls (ProEng without "Range", an age limit
// without its box) are stored as they are.
ConditionRecord EncodeCondition(const ConditionEdit& edit);

} // namespace qern
