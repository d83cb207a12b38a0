#pragma once
// A menu item with the system's object name, run by a handler of its window.
#include <QAction>
#include <QMenu>

namespace tilm {

template <typename Window>
QAction *AddMenuItem(QMenu *menu, const char *name, const QString &caption, Window *window, void (Window::*handler)())
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, window, handler);
    return action;
}

}  // namespace tilm
