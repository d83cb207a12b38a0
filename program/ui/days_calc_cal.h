#pragma once
// The date entry dialog TDaysCalcCal.
#include <QDialog>

namespace tilm {

struct ProgramState;

// "CalcCal": asks for the date of a calculation, proposing today. 実行 keeps the
// typed text in CalcCalDate and sets StatusFlag 0; 中止 or closing the dialog
// sets StatusFlag 1 and leaves CalcCalDate as it was.
class TDaysCalcCal : public QDialog {
    Q_OBJECT
public:
    explicit TDaysCalcCal(ProgramState &state, QWidget *parent = nullptr);

    int StatusFlag = 1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Button1Click();
    void Button2Click();

    ProgramState &state_;
};

}  // namespace tilm
