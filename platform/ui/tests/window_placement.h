#pragma once
// Where a window's controls stand: every named control lies inside the window,
// no two shown controls overlap, a label's text fits its label, and a memo's
// text area ends on a whole line. Shared by the window tests of every folder.
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QStringList>
#include <QWidget>

namespace tilm::testing {

// Named direct children of the window that leave it, and pairs of them that are
// not hidden and overlap ("Label1/Edit1"). Empty when all is well.
inline QStringList Misplaced(QWidget *window)
{
    QStringList wrong;
    QList<QWidget *> controls;
    for (QWidget *w : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!w->objectName().isEmpty() && !qobject_cast<QMenu *>(w) && !w->isWindow())
            controls.append(w);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        if (!window->rect().contains(controls[i]->geometry()))
            wrong << controls[i]->objectName();
        if (controls[i]->isHidden())
            continue;
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            if (!controls[j]->isHidden() && controls[i]->geometry().intersects(controls[j]->geometry()))
                wrong << controls[i]->objectName() + "/" + controls[j]->objectName();
    }
    return wrong;
}

// Labels (anywhere in the window) whose one-line text is wider than the label.
// The size hint measures the text as shown: a buddy's "&N" shows as an
// underlined "N", so the text itself with its "&" is wider than what is drawn.
inline QStringList ClippedLabels(QWidget *window)
{
    QStringList clipped;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->wordWrap() || label->text().isEmpty() || label->isHidden())
            continue;
        if (label->sizeHint().width() > label->width())
            clipped << QStringLiteral("%1 (%2 > %3)")
                           .arg(label->objectName().isEmpty() ? label->text() : label->objectName())
                           .arg(label->sizeHint().width())
                           .arg(label->width());
    }
    return clipped;
}

// Shown memos (anywhere in the window) whose text area cuts a line at its bottom
// edge, as they stand scrolled now ("Memo1 line 20").
inline QStringList CutLines(QWidget *window)
{
    QStringList cut;
    for (QPlainTextEdit *memo : window->findChildren<QPlainTextEdit *>()) {
        if (!memo->isVisible())
            continue;
        const int bottom = memo->viewport()->height();
        for (QTextBlock block = memo->cursorForPosition(QPoint(0, 0)).block(); block.isValid(); block = block.next()) {
            const QRect line = memo->cursorRect(QTextCursor(block));
            if (line.top() >= bottom)
                break;
            if (line.top() + line.height() > bottom) {
                cut << QStringLiteral("%1 line %2").arg(memo->objectName()).arg(block.blockNumber() + 1);
                break;
            }
        }
    }
    return cut;
}

}  // namespace tilm::testing
