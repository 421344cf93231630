/*
 * Fades a window out by lowering its opacity as clock time passes, and pumps events between
 * frames.
 */
#include "Fade.h"

#include "shell/Clock.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace qern {

namespace {

constexpr quint32 FrameMs = 15;

} // namespace

void FadeOut(QWidget& window, quint32 ms)
{
    const quint32 start = clock().ticks();
    for (quint32 e = 0; e < ms; e = elapsed(start, clock().ticks())) {
        // Opacity is the remaining fraction in 1/255 steps: with ms 300 and e 150, round(127.5)
        // gives 128, so 128/255.
        window.setWindowOpacity(std::round((ms - e) / double(ms) * 255.0) / 255.0);
        pumpEvents(std::min(FrameMs, ms - e));
    }
    window.setWindowOpacity(0.0);
}

} // namespace qern
