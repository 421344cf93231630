#pragma once

#include <QColor>

namespace qern {

// Every value the program shows in colour falls into one of three bands.
enum class Band { Good, Fair, Poor };

// A class of a point, meridian, side or element: 0 good, 1 or -1 fair,
// further out poor.
Band ClassBand(int cls);
// A quality score (100 - the spread of the last 20 samples): good from 80,
// fair from 60.
Band QualityBand(double quality);
// An E.C.I. point score or a mean of them: good from 8.0, fair from 7.0. The
// score itself decides, not its rounded figure: a mean of 7.95 is fair.
// Scores are tenths, and a mean that is a tenth in decimal but a hair below
// it in binary counts as that tenth.
Band ScoreBand(double score);

// As text: green RGB 53, 210, 45, olive and red.
QColor BandTextColour(Band band);
// As a fill: the status colours ColorNormal, ColorTolerable and ColorPoor.
QColor BandFillColour(Band band);

} // namespace qern
