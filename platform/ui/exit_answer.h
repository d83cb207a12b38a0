#pragma once
// The answers of an editor's exit dialog, applied to the window's close event:
// 1 saves and closes (only once the text is written, so a failed save loses
// nothing), 2 closes without saving, anything else keeps the window open.
#include <QCloseEvent>
#include <functional>

namespace tilm {

inline void ApplyExitAnswer(QCloseEvent *event, int answer, const std::function<bool()> &save)
{
    if (answer == 2 || (answer == 1 && save()))
        event->accept();
    else
        event->ignore();
}

}  // namespace tilm
