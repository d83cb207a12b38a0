#pragma once
// What the maintenance windows of this folder share: the two buttons most of them
// have (Button2 closes), one call when the window is first shown, and work that
// cannot be stopped: the window does not close while it runs.
#include "platform/ui/long_run.h"

#include <QDialog>
#include <QString>
#include <functional>

class QPushButton;

namespace tilm {

struct ProgramState;

class UpkeepDialog : public QDialog {
public:
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;  // closes the window

protected:
    // Object name and caption `name`, the folder's font.
    UpkeepDialog(ProgramState &state, QWidget *parent, const char *name);
    // Button1 and Button2 side by side at `top`.
    void placeButtons(int top, const QString &first, const QString &second);
    // Runs the work with closing held off; a platform error ends it with its
    // message. True when it ran to its end.
    bool runWork(const std::function<void()> &work);
    // Shows why a close during the work is refused (see LongRun::setRefusedNotice).
    void setRefusedNotice(std::function<void()> notice);
    // Once, when the window is first shown.
    virtual void firstShown() {}

    void showEvent(QShowEvent *event) override;

    ProgramState &state_;

private:
    LongRun run_;
    bool shown_ = false;
};

}  // namespace tilm
