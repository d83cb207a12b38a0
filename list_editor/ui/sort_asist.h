#pragma once
// The sort dialog TSortAsist: asks which column the sort puts first. It opens
// with the column used last; "実行" takes the typed column, "終了" (or closing
// the dialog) cancels. A column that is not a number is reported through the
// host and the dialog stays open.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tilm {

class Host;

class TSortAsist : public QDialog {
    Q_OBJECT
public:
    TSortAsist(Host &host, int sortColumn, QWidget *parent = nullptr);
    // The typed column after "実行".
    int column() const { return column_; }

private:
    void Button1Click();

    Host &host_;
    int column_ = 0;
    QLineEdit *Edit1;
    QPushButton *Button1;
    QPushButton *Button2;
};

}  // namespace tilm
