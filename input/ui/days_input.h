#pragma once
// The input window TDaysInput ("Input"): brings the store up to date by one
// trading day from the day quote file. データ読込 shows the day's lines, 実行 runs
// the input (input/daily_input.h) and closes the window. In the automatic chain
// its timer starts both by itself when RunStepAuto is 5. An input the store
// refused was kept; opened by the user, the window shows it again, ready to run
// where the calendar takes it, and 控えを破棄 discards it; a day read beside it
// is judged by the calendar the same way, and one put in under the kept day's
// date or a later one, which leaves the kept day no plain way in, asks first; the
// automatic chain stops before such a day with a word. The kept file is looked
// at again when the input runs, so a day kept while the window is open is asked
// of too. An input that fails leaves what was typed in the window, ready to run
// again.
#include "platform/ui/long_run.h"

#include "input/daily_input.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace tilm {

struct ProgramState;

class TDaysInput : public QDialog {
    Q_OBJECT
public:
    explicit TDaysInput(ProgramState &state, QWidget *parent = nullptr);

    // The handlers, under the names the controls know them by.
    void onActivate();
    void Button1Click();
    void Button2Click();
    void Edit1Change();
    void RadioButton1Click();
    void RadioButton2OnClick();
    void Timer1Timer();
    void discardKeptClick();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    bool loadDayText();
    void showKeptInput(const TypedDay &kept);
    void kindClicked();
    TypedDay typedDay() const;
    void judgeRun();
    void followKeptFile(const TypedDay &typed);
    // Who runs the input: the user's 実行, or the chain's timer.
    enum class RunBy { User, Chain };
    bool goesOnBesideTheKeptDay(const TypedDay &typed, RunBy by);
    void runInput(RunBy by);
    void resetDay();
    void setRunning(bool running);

    ProgramState &state_;
    bool activated_ = false;
    std::optional<TypedDay> keptDay_;  // the kept day the window showed or found when it ran, until it is input or discarded
    bool keptShown_ = false;           // the boxes and the memo hold it (no day read or kind chosen since)
    bool dayHeld_ = false;             // the memo holds a day to run: the kept one or one read (no kind chosen since)
    LongRun run_;

    QLabel *Label1;
    QLineEdit *Edit1;
    QLabel *Label3;
    QLabel *Label2;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QPlainTextEdit *Memo1;
    QTimer *Timer1;
    QPushButton *discardKept_;  // 控えを破棄, shown while a kept day is
};

}  // namespace tilm
