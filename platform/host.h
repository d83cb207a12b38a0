#pragma once
// The narrow door through which the logic talks to the person at the screen:
// show a message, ask yes or no, let pending window events run, see whether the
// stop button was pressed, speak. The application installs the Qt host; tests
// install RecordingHost and assert on what it recorded.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>

namespace tilm {

class Host {
public:
    virtual ~Host() = default;
    // A message box with an OK button.
    virtual void message(const QString &text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool askYesNo(const QString &text) = 0;
    // The same question under a caption, with Yes or No as the preselected
    // answer (No where a slip of the Enter key would lose work). Hosts without
    // captions ask the plain question.
    virtual bool askYesNoTitled(const QString &text, const QString &caption, bool yesIsDefault)
    {
        (void)caption;
        (void)yesIsDefault;
        return askYesNo(text);
    }
    // Lets the windows repaint and buttons be pressed during a long loop.
    virtual void processEvents() = 0;
    // Speaks the text (blocking); silent where there is no audio device.
    virtual void speak(const QString &text) = 0;

    // The stop flag of the run that goes on now: a close of its window (or a
    // stop button) sets it, and the run reads it between two steps, also from a
    // thread of its own. Only the window's run (LongRun) clears it, when a run
    // begins: a command or a reader that cleared it could drop a close that came
    // before, and one that forgot to would stop the next command at once.
    bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }
    void requestStop(bool stop = true) { stop_.store(stop, std::memory_order_relaxed); }
    // Throws RunStopped when the flag is set.
    void throwIfStopped() const;

private:
    std::atomic<bool> stop_{false};
};

// What a run throws where it finds the host's stop flag set: it ends there, and
// leaves what it would have replaced as it was. The window's run (LongRun, and
// RunReporting under it) takes it as a run that stopped, not as an error; a
// command that says something of its stop (a memo's last line) catches it itself.
struct RunStopped {};

inline void Host::throwIfStopped() const
{
    if (stopRequested())
        throw RunStopped{};
}

// The stop read in a loop of millions of short steps (a sort, a walk of a list)
// at every `every`th step only (a power of two), there thrown as RunStopped; a
// check without a host never stops.
class StopCheck {
public:
    explicit StopCheck(const Host *host, unsigned every = 0x1000) : host_(host), mask_(every - 1) {}
    void operator()()
    {
        if ((++count_ & mask_) == 0 && host_)
            host_->throwIfStopped();
    }

private:
    const Host *host_;
    unsigned mask_;
    unsigned count_ = 0;
};

// Told what a long command is doing and how far it has come, in a line for the
// person at the screen ("検証リストを読んでいます… 34％"), from whichever thread
// the command runs on; the window shows it until the command's own lines come
// (ProgressLine, platform/ui/progress_line.h).
using ProgressNote = std::function<void(const QString &text)>;

// A phase's progress told as "<words>… n％", n the whole percent of `done` steps
// in `total`, once each time n changes: a phase of millions of steps tells it at
// most a hundred and one times.
class PercentNote {
public:
    PercentNote(ProgressNote progress, QString words, int64_t total)
        : progress_(std::move(progress)), words_(std::move(words)), total_(total)
    {
    }
    void operator()(int64_t done)
    {
        if (!progress_)
            return;
        const int percent = total_ > 0 ? int(std::clamp<int64_t>(done, 0, total_) * 100 / total_) : 100;
        if (percent == shown_)
            return;
        shown_ = percent;
        progress_(words_ + QStringLiteral("… %1％").arg(percent));
    }

private:
    ProgressNote progress_;
    QString words_;
    int64_t total_;
    int shown_ = -1;
};

// Records everything; answers questions from a queue (Yes when it is empty).
// `stopAfterEvents` > 0 sets the stop flag after that many processEvents calls,
// so a test can press the stop button in the middle of a loop.
class RecordingHost : public Host {
public:
    void message(const QString &text) override { messages.append(text); }
    bool askYesNo(const QString &text) override
    {
        questions.append(text);
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void processEvents() override
    {
        ++eventRuns;
        if (stopAfterEvents > 0 && eventRuns >= stopAfterEvents)
            requestStop();
    }
    void speak(const QString &text) override { spoken.append(text); }

    QStringList messages;
    QStringList questions;
    QStringList spoken;
    std::deque<bool> answers;
    int eventRuns = 0;
    int stopAfterEvents = 0;
};

}  // namespace tilm
