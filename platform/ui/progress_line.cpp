#include "platform/ui/progress_line.h"

#include <QAbstractScrollArea>
#include <QLabel>

namespace tilm {

ProgressLine::ProgressLine(QAbstractScrollArea &memo) : memo_(memo)
{
    // A child of the memo, not of its viewport, whose scrolling would move it.
    label_ = new QLabel(&memo);
    label_->setObjectName(QStringLiteral("ProgressLine"));
    label_->setAutoFillBackground(true);
    label_->setBackgroundRole(QPalette::Base);
    label_->setForegroundRole(QPalette::Text);
    label_->setTextFormat(Qt::PlainText);
    label_->hide();
}

ProgressNote ProgressLine::note() const
{
    return [told = told_](const QString &text) {
        std::lock_guard lock(told->mutex);
        told->text = text;
    };
}

void ProgressLine::show()
{
    std::optional<QString> text;
    {
        std::lock_guard lock(told_->mutex);
        text.swap(told_->text);
    }
    if (!text)
        return;
    label_->setFont(memo_.font());
    label_->setText(*text);
    // The bottom line of the memo's text area, the memo's own margin kept.
    const QRect area = memo_.viewport()->geometry();
    const int height = label_->sizeHint().height();
    label_->setContentsMargins(4, 0, 4, 0);
    label_->setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
    label_->show();
    label_->raise();
}

void ProgressLine::end()
{
    {
        std::lock_guard lock(told_->mutex);
        told_->text.reset();
    }
    label_->hide();
    label_->clear();
}

QString ProgressLine::text() const
{
    return label_->isHidden() ? QString() : label_->text();
}

}  // namespace tilm
