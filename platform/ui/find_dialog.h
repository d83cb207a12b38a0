#pragma once
// The find dialog: a modeless box with the text to find and a find button that
// asks the window to find the next occurrence.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tilm {

class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget *parent = nullptr);
    QString findText() const;
    // The text the dialog proposes.
    void setFindText(const QString &text);

signals:
    void find(const QString &text);

private:
    QLineEdit *FindText;
    QPushButton *FindNext;
};

}  // namespace tilm
