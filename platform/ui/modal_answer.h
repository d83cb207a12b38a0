#pragma once
// For window tests: a click that opens a modal window blocks in that window's
// own event loop, so the test answers the window from a timer.
#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

namespace tilm {

// Runs `act` on the next modal window of type T as soon as it is shown. Gives
// up after five seconds, so a window that never comes fails the test instead of
// hanging it.
template <typename T>
void OnNextModal(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        T *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!window && ++*tries < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (window)
            act(window);
    });
    timer->start(10);
}

}  // namespace tilm
