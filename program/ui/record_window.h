#pragma once
// The trading record window TDaysRecord ("売買記録"): the file in a memo,
// renumbered with running totals, two sorts, save and close.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tilm {

struct ProgramState;

class TDaysRecord : public QDialog {
    Q_OBJECT
public:
    explicit TDaysRecord(ProgramState &state, QWidget *owner = nullptr);

    QStringList memoLines() const;

    void FormActivate();
    void Button1Click();  // save and close
    void Button2Click();  // sort by stock
    void Button3Click();  // sort by purchase or settlement

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showLines(const QStringList &lines);

    ProgramState &state_;
    bool activated_ = false;
    QLabel *Label1, *Label2, *Label3, *Label4;
    QPlainTextEdit *Memo1;
    QPushButton *Button1, *Button2, *Button3;
};

}  // namespace tilm
