#pragma once
// The narrow door through which the logic talks to the person at the screen:
// show a message, ask yes or no, let pending window events run, see whether the
// stop button was pressed, speak. The application installs the Qt host; tests
// install RecordingHost and assert on what it recorded.
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>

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

    // The stop flag of the loop that runs now: a window's stop button sets it,
    // the loop tests it after each stock and clears it when it starts. A loop
    // may run on a thread of its own while the window's thread sets it.
    bool stopRequested() const { return stop_.load(std::memory_order_relaxed); }
    void requestStop(bool stop = true) { stop_.store(stop, std::memory_order_relaxed); }

private:
    std::atomic<bool> stop_{false};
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
