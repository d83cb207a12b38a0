#pragma once
// The words of each message box a bench's window shows, answered with OK as
// soon as the box is up.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace tilm {

class MessageWords {
public:
    MessageWords()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            said_ << box->text().remove(QChar(0x200B));
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start(5);
    }
    QStringList said_;

private:
    QTimer timer_;
};

}  // namespace tilm
