#include "Clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace qern {

SystemClock::SystemClock() : origin_(QDateTime::currentMSecsSinceEpoch()) {}

quint32 SystemClock::ticks() const
{
    // Wrapping to 32 bits is intended: callers only ever take differences.
    return static_cast<quint32>(QDateTime::currentMSecsSinceEpoch() - origin_);
}

namespace {

SystemClock& systemClock()
{
    static SystemClock instance;
    return instance;
}

Clock* g_clock = nullptr;
std::function<void()> g_pump;

} // namespace

Clock& clock() { return g_clock ? *g_clock : systemClock(); }

void setClock(Clock* clock) { g_clock = clock; }

void pumpEvents(quint32 maxWaitMs)
{
    if (g_pump) {
        g_pump();
        return;
    }
    if (maxWaitMs == 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    if (!QAbstractEventDispatcher::instance()) {
        // Nothing could wake a thread without an event loop; sleep briefly.
        QThread::msleep(1);
        return;
    }
    // The timer bounds the sleep; anything posted before it fires (a reply
    // from the HID reader thread, a click) wakes the loop sooner.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    deadline.start(int(std::min<quint32>(maxWaitMs, 1u << 30)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void setEventPump(std::function<void()> pump) { g_pump = std::move(pump); }

bool waitUntil(quint32 ms, const std::function<bool()>& done)
{
    const quint32 start = clock().ticks();
    // The first pass does not sleep: a reply already posted needs no timer.
    bool sleep = false;
    while (!done()) {
        const quint32 spent = elapsed(start, clock().ticks());
        if (spent >= ms)
            return false;
        pumpEvents(sleep ? ms - spent : 0);
        sleep = true;
    }
    return true;
}

} // namespace qern
