#include "platform/ui/window_slots.h"

#include "platform/host.h"
#include "platform/ui/run_reporting.h"

#include <memory>

namespace tilm {

QString NotBuiltMessage(const QString &caption, const QString &className)
{
    return QStringLiteral("「%1」の画面 (%2) はまだ作成されていません。").arg(caption, className);
}

QString NotBuiltMessage(const WindowSlot &slot)
{
    return NotBuiltMessage(slot.caption, slot.className);
}

void OpenWindow(Host &host, WindowSlot &slot, QWidget *owner)
{
    if (!slot.make) {
        host.message(NotBuiltMessage(slot));
        return;
    }
    // A window whose creation reads a file that is missing is not shown: the
    // command ends with the file's message.
    std::unique_ptr<QDialog> window;
    if (!RunReporting(host, [&] { window.reset(slot.make(owner)); }))
        return;
    slot.shown = window.get();
    window->exec();
    slot.shown = nullptr;
}

}  // namespace tilm
