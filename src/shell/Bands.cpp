/*
 * Maps classes, quality values and scores to the three bands, and each band to a text colour and a
 * fill colour. The thresholds are tested from the top down, so the first one met decides.
 */
#include "Bands.h"

#include "MeridianModel.h"

#include <cstdlib>

namespace qern {

Band ClassBand(int cls)
{
    if (cls == 0)
        return Band::Good;
    // Any other class, such as 2 or -3, is poor.
    return std::abs(cls) == 1 ? Band::Fair : Band::Poor;
}

Band QualityBand(double quality) { return quality >= 80 ? Band::Good : quality >= 60 ? Band::Fair : Band::Poor; }

Band ScoreBand(double score)
{
    constexpr double noise = 1e-9;
    // With the noise margin, a mean of 8.0 computed as 7.999999999999999 is still good.
    return score >= 8.0 - noise ? Band::Good : score >= 7.0 - noise ? Band::Fair : Band::Poor;
}

QColor BandTextColour(Band band)
{
    switch (band) {
    case Band::Good:
        return {53, 210, 45};
    case Band::Fair:
        return {128, 128, 0};
    case Band::Poor:
        break;
    }
    return {255, 0, 0};
}

QColor BandFillColour(Band band)
{
    switch (band) {
    case Band::Good:
        return ColorNormal;
    case Band::Fair:
        return ColorTolerable;
    case Band::Poor:
        break;
    }
    return ColorPoor;
}

} // namespace qern
