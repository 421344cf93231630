#pragma once

#include "shell/Bands.h"

#include <QColor>

namespace qern {

// The state colour of a class (of a point, a side or an element): 0 normal,
// 1 or -1 tolerable, further out poor.
inline QColor ClassColour(int classValue) { return BandFillColour(ClassBand(classValue)); }

} // namespace qern
