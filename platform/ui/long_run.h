#pragma once
// A window's long run and what closing the window does while it is on: the one
// place where the close box, close(), an end button and Escape meet a run that
// lets events through. During the run a close never closes the window at once,
// since the run still uses it: it asks the run to stop (or lets it finish), and
// the window closes once the run has ended. Out of a run every close reaches the
// window as usual, its own closeEvent and reject included.
//
// A window holds one `LongRun` and runs its long work through `run`, in place of
// `RunReporting`; it writes no closeEvent, reject or Escape handling for the run.
#include <QObject>
#include <functional>

class QWidget;

namespace tilm {

class Host;

class LongRun : public QObject {
public:
    // What a close during the run does.
    enum class OnClose {
        StopRun,   // asks the run to stop through the host's stop flag; the window closes when it has ended
        AfterRun,  // the window closes when the run has ended; a run that can end early reads closeAsked()
        Refuse,    // the run cannot be stopped and the window stays open; the refused notice says why
    };
    // What Escape does in a dialog (other windows do not close on Escape and
    // keep it as it is).
    enum class OnEscape {
        Close,    // a close, as in every dialog
        Nothing,  // never closes the window, run or no run
    };

    LongRun(QWidget &window, OnClose onClose, OnEscape onEscape = OnEscape::Close);

    // Runs `work` as the window's run, through RunReporting(host, work): a platform
    // error ends it with its message, a stop (RunStopped) quietly. The outermost
    // run clears the host's stop flag before `work` begins, and nothing else ever
    // clears it: a close from here on, during a command's dialog too, stops this
    // run, and no later run inherits it. A close asked meanwhile is done once the
    // outermost run has ended. True when `work` ran to its end.
    bool run(Host &host, const std::function<void()> &work);

    // What the window does when it refuses a close during the run (OnClose::Refuse):
    // say, on the window, why it stays open. It must not ask anything modal,
    // which would hold up the run.
    void setRefusedNotice(std::function<void()> notice) { refusedNotice_ = std::move(notice); }

    bool running() const { return depth_ > 0; }
    // A close came during the run (a refused one does not count); it stays true
    // after the run until the next one starts. The stop question of a run that
    // does not read the host's stop flag, and the sign for what follows a run
    // that the window has closed meanwhile.
    bool closeAsked() const { return closeAsked_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void askClose();

    QWidget &window_;
    const OnClose onClose_;
    const OnEscape onEscape_;
    Host *host_ = nullptr;
    int depth_ = 0;
    bool closeAsked_ = false;
    std::function<void()> refusedNotice_;
};

}  // namespace tilm
