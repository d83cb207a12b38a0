#pragma once
// What the window tests of this folder share: a control by its name, a click on
// a named button, the controls that overlap or leave their window, and a filter
// that notes and closes every dialog a click opens.
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWidget>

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

// Controls of a window that overlap each other or leave it.
inline QStringList Misplaced(QWidget *window)
{
    QStringList wrong;
    QList<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->objectName().isEmpty() && !qobject_cast<QMenu *>(w))
            controls.append(w);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (!window->rect().contains(controls[i]->geometry()))
            wrong << controls[i]->objectName();
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            if (controls[i]->geometry().intersects(controls[j]->geometry()))
                wrong << controls[i]->objectName() + "/" + controls[j]->objectName();
    }
    return wrong;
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
