/*
 * Chooses which reference-text lines fill a finding list's detail areas, from the list kind, the
 * entry's code and the analysis. Codes 1..MeridianCount are meridians judged by BothHigh and
 * BothLow on the result; any other code is judged by its OverallClass.
 */
#include "FindingTexts.h"

#include "analysis/Analysis.h"

namespace qern {

FindingDetail ComposeFinding(FindingListKind list, int code, const AnalysisResult& result,
                             const std::optional<ReferenceTexts>& texts)
{
    FindingDetail detail;
    // With no reference row, the only line is NoReferenceText in Primary and Secondary stays
    // empty, whatever the list.
    if (!texts) {
        detail.Primary = {NoReferenceText};
        return detail;
    }
    const ReferenceTexts& t = *texts;
    const QString blank;
    // For any non-meridian code high and low are both false, so such a dietary entry gets only its
    // opening lines and a protocol-tab entry gets no lines.
    const bool meridian = code >= 1 && code <= MeridianCount;
    const bool high = meridian && BothHigh(result, code);
    const bool low = meridian && BothLow(result, code);
    switch (list) {
    case FindingListKind::Analysis:
        if (!meridian) {
            const int c = OverallClass(result, code);
            detail.Primary = {t.MA[1], blank};
            if (c == 0) {
                detail.Primary << t.MA[2];
            } else if (c > 0) {
                detail.Primary << t.MH[1];
            } else {
                detail.Primary << t.ML[1];
                // The low-energy warning is added only for the first overall code, and only when
                // EnergyClass is -3.
                if (code == FirstOverallCode && result.EnergyClass == -3)
                    detail.Primary << blank << LowEnergyWarning;
            }
        } else {
            // A meridian that is neither high on both sides nor low on both keeps only these
            // opening lines and leaves Secondary empty.
            detail.Primary = {FindingText(code), blank, t.MA[2], blank, t.MA[1], blank};
            if (high) {
                detail.Primary << t.MH[1];
                detail.Secondary << t.MH[5];
            } else if (low) {
                detail.Primary << t.ML[1];
                detail.Secondary << t.ML[5];
            }
        }
        break;
    case FindingListKind::Dietary:
        detail.Primary = {t.MA[3], blank};
        if (high)
            detail.Primary << t.MH[4];
        else if (low)
            detail.Primary << t.ML[4];
        break;
    case FindingListKind::ProtocolTab:
        if (high)
            detail.Primary = {t.MH[3], blank, t.MH[2]};
        else if (low)
            detail.Primary = {t.ML[3], blank, t.ML[2]};
        break;
    }
    return detail;
}

} // namespace qern
