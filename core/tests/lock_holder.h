#pragma once
// The second program of the lock tests (core/tests/store_lock_holder, whose path
// a test program that uses this gets as TILM_LOCK_HOLDER): it holds an edition
// as TilmII does at its start, until it is ended.
#include "platform/tests/hang_guard.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tilm::testing {

struct LockHolder {
    QProcess process;

    // Starts the holder on the edition folder `folder` named `edition`; held()
    // says whether it holds it.
    LockHolder(const QString &folder, const QString &edition)
    {
        process.start(QStringLiteral(TILM_LOCK_HOLDER), {folder, edition});
    }
    ~LockHolder() { end(); }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool held() { return process.waitForReadyRead(kHangGuardMs) && process.readLine().trimmed() == "held"; }
    qint64 pid() const { return process.processId(); }
    // Ends the holder as its program ends, giving the edition up; whether it ended.
    bool end()
    {
        if (process.state() == QProcess::NotRunning)
            return true;
        process.closeWriteChannel();
        return process.waitForFinished(kHangGuardMs);
    }
};

}  // namespace tilm::testing
