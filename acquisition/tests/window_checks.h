#pragma once
// What the window tests of this folder share: a control by its name, a click on
// a named button, the controls that overlap or leave their window, and a filter
// that notes and closes every dialog a click opens.
#include "platform/ui/tests/window_placement.h"
#include "platform/ui/window_slots.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace tilm::testing {

template <typename T>
inline T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

inline void click(QWidget *window, const char *button)
{
    child<QPushButton>(window, button)->click();
}

// What is wrong with the windows a factory table makes: a class missing or extra,
// a window of another class, a caption other than the class name less "TDays"
// ("TDaysOthersDel": "OthersDel") or less "T" ("TDaysToWeeks": "DaysToWeeks"),
// controls misplaced. Empty when all is well.
inline QStringList WindowTableFaults(const WindowFactories &windows, const QStringList &classes)
{
    QStringList faults;
    if (windows.size() != classes.size())
        faults << QStringLiteral("%1 windows").arg(windows.size());
    for (const QString &className : classes) {
        if (!windows.contains(className)) {
            faults << className + " missing";
            continue;
        }
        std::unique_ptr<QDialog> window(windows.value(className)(nullptr));
        if (QString::fromLatin1(window->metaObject()->className()) != "tilm::" + className)
            faults << className + " makes " + window->metaObject()->className();
        const QString caption = className.mid(className.startsWith("TDaysOthers") ? 5 : 1);
        if (window->windowTitle() != caption)
            faults << className + " caption " + window->windowTitle();
        for (const QString &control : Misplaced(window.get()))
            faults << className + " " + control;
    }
    return faults;
}

// Notes the class of every dialog but one that is shown and closes it at once.
struct CloseEveryDialog : QObject {
    explicit CloseEveryDialog(QWidget *keep) : keep(keep) { qApp->installEventFilter(this); }
    ~CloseEveryDialog() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() == QEvent::Show && dialog && dialog != keep) {
            classes << dialog->metaObject()->className();
            QTimer::singleShot(0, dialog, &QWidget::close);
        }
        return false;
    }
    QWidget *keep;
    QStringList classes;
};

}  // namespace tilm::testing
