#pragma once
// The longest time the window's thread stays away from its events: the gaps
// between the firings of a timer due every millisecond, the one still open
// counted too.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace tilm {

class WindowGaps {
public:
    WindowGaps()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.start(1);
    }
    // From now on.
    void reset()
    {
        last_ = clock_.nsecsElapsed();
        longest_ = 0;
    }
    // In seconds, since the last reset.
    double longest() const { return std::max(longest_, clock_.nsecsElapsed() - last_) / 1e9; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0, longest_ = 0;
};

}  // namespace tilm
