#pragma once

#include <QtGlobal>

class QWidget;

namespace qern {

// Fades `window` out over `ms` milliseconds of clock(), in opacity steps of
// 1/255, and leaves it transparent. Between frames the wait sleeps, so a
// fade costs no CPU.
void FadeOut(QWidget& window, quint32 ms);

} // namespace qern
