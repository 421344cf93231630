#pragma once

#include "TestSupport.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace qern::test {

// The child of `window` called `name`, which the test expects to be there.
template <typename T = QWidget>
T* FindChild(const QWidget* window, const QString& name)
{
    T* found = window->findChild<T*>(name);
    EXPECT_TRUE(found) << name.toStdString();
    return found;
}
template <typename T = QWidget>
T* FindChild(const QWidget& window, const QString& name)
{
    return FindChild<T>(&window, name);
}

// Offers the modal window of type T, once one is open, to `action` on every
// pass of the event loop until it returns true (the window under test opens
// it with exec() or RunModal()). Until the test ends at the latest.
template <typename T>
void WhenModalUntil(std::function<bool(T&)> action)
{
    auto* timer = new QTimer(TestScope());
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (T* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            if (action(*window))
                timer->stop();
        }
    });
    timer->start();
}

// Runs `action` once on the next modal window of type T that opens.
template <typename T>
void WhenModal(std::function<void(T&)> action)
{
    WhenModalUntil<T>([action](T& window) {
        action(window);
        return true;
    });
}

} // namespace qern::test
