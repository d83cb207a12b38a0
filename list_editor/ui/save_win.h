#pragma once
// The exit dialog TSAVEWIN: "終了しますか" with the answers that fit the text.
// An unchanged text offers "終了する" and "終了しない"; a changed one
// "保存して終了", "保存せずに終了" and "終了しない". exec() returns the answer:
// 0 stay, 1 save and exit, 2 exit without saving.
#include <QDialog>

class QPushButton;

namespace tilm {

class TSAVEWIN : public QDialog {
    Q_OBJECT
public:
    TSAVEWIN(bool textModified, QWidget *parent = nullptr);

private:
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
};

}  // namespace tilm
