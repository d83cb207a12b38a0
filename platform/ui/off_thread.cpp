#include "platform/ui/off_thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <exception>
#include <malloc.h>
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
        if (!done.load())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    worker.join();
    tick.stop();
    // What the work freed (the lines of a list of millions, in small blocks) goes
    // back to the system instead of staying with the process after the run; the
    // trim of gigabytes takes most of a second, which neither the window nor the
    // end of the run waits for.
    std::thread([] { malloc_trim(0); }).detach();
    // The worker's wake-up call may still be queued for the loop, which is about to go.
    QCoreApplication::removePostedEvents(&loop);
    if (between)
        between();
    if (error)
        std::rethrow_exception(error);
}

}  // namespace tilm
