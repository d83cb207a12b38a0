#pragma once
// Opening windows: every window is created per use with the main window as owner,
// held in the one variable of its window class while it is shown modally, and
// released when it closes. Code that reaches a window through its variable (an
// input window's timer, a menu's activation) finds the instance being shown.
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <functional>

namespace tilm {

class Host;

// Creates a window with `owner` as its parent.
using WindowFactory = std::function<QDialog *(QWidget *owner)>;

// Window factories by class name: how a window reaches windows built in folders
// above its own, which the program's main() supplies.
using WindowFactories = QHash<QString, WindowFactory>;

// The variable of one window class.
struct WindowSlot {
    WindowSlot(const QString &className, const QString &caption) : className(className), caption(caption) {}

    QString className;        // "TDaysCalc"
    QString caption;          // how the user knows the window
    WindowFactory make;       // empty while the window is not built yet
    QPointer<QDialog> shown;  // the instance being shown, null otherwise
};

// "「Calc」の画面 (TDaysCalc) はまだ作成されていません。": what every window that is
// not built yet says, from the main window, the maintenance menu or the chart window.
QString NotBuiltMessage(const QString &caption, const QString &className);
QString NotBuiltMessage(const WindowSlot &slot);

// Creates the window, keeps it in its slot, shows it modally and releases it when
// it closes. A window that is not built yet, or whose creation fails, is
// reported through the host instead.
void OpenWindow(Host &host, WindowSlot &slot, QWidget *owner);

}  // namespace tilm
