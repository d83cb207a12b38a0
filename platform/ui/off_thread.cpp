#include "platform/ui/off_thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

namespace tilm {

void RunOffThread(const std::function<void()> &work, const std::function<void()> &between)
{
    std::atomic<bool> done{false};
    std::exception_ptr error;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
        done.store(true);
        // Wakes the loop at once rather than at its next tick.
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (between)
            between();
        if (done.load())
            loop.quit();
    });
    tick.start();
    // The loop can also end early (the application quits): the work is waited for all the same.
    while (!done.load()) {
        loop.exec();
        if (!done.load()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    worker.join();
    tick.stop();
    // The worker's wake-up call may still be queued for the loop, which is about to go.
    QCoreApplication::removePostedEvents(&loop);
    if (between)
        between();
    if (error)
        std::rethrow_exception(error);
}

}  // namespace tilm
