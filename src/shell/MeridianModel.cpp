/*
 * Maps between meridians (1..12), the 24 measuring points and their limbs, and applies meridian
 * correction factors to raw point readings. Points run in four blocks of six (left hand, right
 * hand, left foot, right foot), and PointOf, MeridianOf, SideOf and IsFoot agree with that layout.
 * Compensate without coefficients reads the factors in force from appState, so those must be
 * selected before readings are compensated.
 */
#include "MeridianModel.h"

#include "AppState.h"

#include <cassert>

namespace qern {

namespace {

// Built on first call and kept for the program's life; entries are in meridian order, the first
// being m = 1.
const OneBased<MeridianInfo, MeridianCount>& table()
{
    static const OneBased<MeridianInfo, MeridianCount> entries{
        {"Lung Meridian", "LU", "Hand-TaiYin", "Metal", "TaiYuan  LU9", "Lung Meridian(LU)", "3am-5am"},
        {"Pericardium Meridian", "PC", "Hand-JueYin", "Mi.Fire", "DaLing   PC7", "Pericardium Meridian(PC)",
         "7pm-9pm"},
        {"Heart Meridian", "HT", "Hand-Shaoyin", "Mo.Fire", "ShenMen  HT7", "Heart Meridian(HT)", "11am-1pm"},
        {"Small Intestine Meridian", "SI", "Hand-TaiYang", "Mo.Fire", "WanGu    SI4",
         "Small Intestine Meridian(SI)", "1pm-3pm"},
        {"Triple Energizer Meridian", "TE", "Hand-Shaoyang", "Mi.Fire", "YangChi  TE4",
         "Triple Energizer Meridian(TE)", "9pm-11pm"},
        {"Large Intestine Meridian", "LI", "Hand-YangMin", "Metal", "YangXi   LI5",
         "Large Intestine Meridian(LI)", "5am-7am"},
        {"Spleen Meridian", "SP", "Foot-TaiYin", "Earth", "TaiBai   SP3", "Spleen Meridian(SP)", "9am-11am"},
        {"Liver Meridian", "LR", "Foot-JueYin", "Wood", "TaiChong LR3", "Liver Meridian(LR)", "1am-3am"},
        {"Kidney Meridian", "KI", "Foot-ShaoYin", "Water", "DaZhong  KI4", "Kidney Meridian(KI)", "5pm-7pm"},
        {"Bladder Meridian", "BL", "Foot-TaiYang", "Water", "ShuGu    BL65", "Bladder Meridian(BL)", "3pm-5pm"},
        {"Gallbladder Meridian", "GB", "Foot-ShaoYang", "Wood", "QiuXu    GB40", "Gallbladder Meridian(GB)",
         "11pm-1am"},
        {"Stomach Meridian", "ST", "Foot-YangMing", "Earth", "ChongYang ST42", "Stomach Meridian(ST)", "7am-9am"},
    };
    return entries;
}

} // namespace

const MeridianInfo& MeridianTable(int m) { return table()[m]; }

int PointOf(int m, Side side)
{
    assert(m >= 1 && m <= MeridianCount);
    // Hand meridians 1..6 sit at points 1..6 (left) and 7..12 (right); foot meridians 7..12 sit at
    // 13..18 and 19..24. Example: m = 8 gives 14 on the left and 20 on the right.
    if (m <= 6)
        return side == Side::Left ? m : m + 6;
    return side == Side::Left ? m + 6 : m + 12;
}

int MeridianOf(int point)
{
    assert(point >= 1 && point <= PointCount);
    // Example: point 20 is number 2 of a foot, so it belongs to meridian 2 + 6 = 8.
    const int n = PointNumberOf(point);
    return IsFoot(point) ? n + 6 : n;
}

Side SideOf(int point)
{
    assert(point >= 1 && point <= PointCount);
    // Groups 0 and 2 are the left limbs, so point 20, in group 3, is Right.
    return LimbGroupOf(point) % 2 == 0 ? Side::Left : Side::Right;
}

bool IsFoot(int point)
{
    assert(point >= 1 && point <= PointCount);
    return point >= 13;
}

QString PointPictureName(int point)
{
    static const char* const limbs[] = {"PLh", "PRh", "PLf", "PRf"};
    // Point 20 is group 3, number 2, giving "PRf2".
    return QString::fromLatin1(limbs[LimbGroupOf(point)]) + QString::number(PointNumberOf(point));
}

Coefficients SelectCoefficients(int compensationMode, const Coefficients& userCoefficients)
{
    switch (compensationMode) {
    case 0:
        return BuiltInCoefficients;
    case 1:
        return Coefficients(1.0);
    default:
        return userCoefficients;
    }
}

double Compensate(const Coefficients& coefficients, int point, double raw)
{
    // The factor is chosen by meridian, so the left and right points of one meridian share it.
    return raw * coefficients[MeridianOf(point)];
}

double Compensate(int point, double raw) { return Compensate(appState().MeridianCoefficients, point, raw); }

} // namespace qern
