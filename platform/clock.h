#pragma once
// Today's date and the time of day, injectable so that tests can stand at
// 11:59:59 or on a Saturday.
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace tilm {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    virtual QTime now() const = 0;
};

class SystemClock : public Clock {
public:
    QDate today() const override { return QDate::currentDate(); }
    QTime now() const override { return QTime::currentTime(); }
};

class FixedClock : public Clock {
public:
    FixedClock() = default;
    FixedClock(QDate date, QTime time) : date_(date), time_(time) {}
    void set(QDate date, QTime time) { date_ = date; time_ = time; }
    QDate today() const override { return date_; }
    QTime now() const override { return time_; }

private:
    QDate date_{2024, 3, 5};
    QTime time_{17, 0, 0};
};

}  // namespace tilm
