#pragma once
// The line in which a window says what its long command is doing and how far it
// has come ("検証リストを読んでいます… 34％"), while the command has no lines of its
// own to show: a line over the bottom of the window's memo, where its last line
// would stand, that leaves the memo's lines, selection and scroll as they are.
// The command tells it from whichever thread it runs on (note()); the window's
// thread shows the latest text from the callback it runs while it waits
// (RunOffThread), and ends the line once the command's own lines come or the
// command has ended.
#include "platform/host.h"

#include <QString>
#include <memory>
#include <mutex>
#include <optional>

class QAbstractScrollArea;
class QLabel;

namespace tilm {

class ProgressLine {
public:
    explicit ProgressLine(QAbstractScrollArea &memo);

    // What the command tells, from any thread: the latest text waits for show().
    ProgressNote note() const;
    // On the window's thread: the latest text told since, if any, in the line.
    void show();
    // The command's own lines have come, or it has ended: the line goes, and so
    // does a text told meanwhile.
    void end();
    // What the line shows; empty while it is not shown.
    QString text() const;

private:
    struct Told {
        std::mutex mutex;
        std::optional<QString> text;
    };
    std::shared_ptr<Told> told_ = std::make_shared<Told>();
    QAbstractScrollArea &memo_;
    QLabel *label_;
};

}  // namespace tilm
