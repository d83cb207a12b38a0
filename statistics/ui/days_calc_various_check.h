#pragma once
// The statistics window TDaysCalcVariousCheck ("CalcVariousCheck"): the
// parameter field, the bar-kind field, one memo and a button per study. Each
// event is one call into tilm_statistics. While a study runs its buttons and both
// fields are disabled; closing the window then stops the study after the stock
// being worked and closes once it has ended, restoring the bar kind.
#include "platform/ui/long_run.h"

#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tilm {

struct ProgramState;
struct StudyRow;

class TDaysCalcVariousCheck : public QDialog {
    Q_OBJECT
public:
    explicit TDaysCalcVariousCheck(ProgramState &state, QWidget *parent = nullptr);

    QPlainTextEdit *memo() const { return Memo1; }
    bool running() const { return run_.running(); }
    // Stocks worked at once by a study; 0: all cores the process may use.
    int threads = 0;

    void onActivate();
    void Edit3Change(const QString &text);
    void Button7Click();
    void StudyClick(const StudyRow &row);

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void setBusy(bool busy);

    ProgramState &state_;
    bool activated_ = false;
    LongRun run_;

    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *Label3;
    QLineEdit *Edit3;
    QPlainTextEdit *Memo1;
    QPushButton *Button7;
    std::vector<QPushButton *> studyButtons_;
};

}  // namespace tilm
