/*
 * Guards a window while work runs through run. An event filter on the window catches close events
 * and, in a dialog, Escape, and acts by the OnClose policy. It either refuses, with an optional
 * notice, or records the close and, for StopRun, asks the host to stop. The window then closes
 * once the outermost run returns. Runs may nest; only the outermost resets the stop request and
 * pending close.
 */
#include "platform/ui/long_run.h"

#include "platform/host.h"
#include "platform/ui/run_reporting.h"

#include <QDialog>
#include <QKeyEvent>
#include <QScopeGuard>

namespace tilm {

LongRun::LongRun(QWidget &window, OnClose onClose, OnEscape onEscape)
    : window_(window), onClose_(onClose), onEscape_(onEscape)
{
    window.installEventFilter(this);
}

bool LongRun::run(Host &host, const std::function<void()> &work)
{
    if (depth_ == 0) {
        host_ = &host;
        closeAsked_ = false;
        host.requestStop(false);
    }
    bool ran = false;
    {
        ++depth_;
        // The guard lowers depth_ even when the work leaves by an exception.
        const auto ended = qScopeGuard([this] { --depth_; });
        ran = RunReporting(host, work);
    }
    if (depth_ == 0 && closeAsked_)
        window_.close();
    return ran;
}

void LongRun::askClose()
{
    if (onClose_ == OnClose::Refuse) {
        if (refusedNotice_)
            refusedNotice_();
        return;
    }
    closeAsked_ = true;
    if (onClose_ == OnClose::StopRun && host_)
        host_->requestStop();
}

// A close (the close box, close(), an end button) and a dialog's Escape come
// here before the window sees them.
bool LongRun::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != &window_)
        return false;
    if (event->type() == QEvent::Close && running()) {
        event->ignore();
        askClose();
        return true;
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<QDialog *>(&window_)
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel)) {
        // With OnEscape::Nothing, Escape is swallowed even when no run is going.
        if (onEscape_ == OnEscape::Nothing) {
            event->accept();
            return true;
        }
        if (running()) {
            event->accept();
            askClose();
            return true;
        }
    }
    return false;
}

}  // namespace tilm
