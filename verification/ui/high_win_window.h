#pragma once
// The window THighWin ("高勝率銘柄選択"): the win-rate and count thresholds, the
// receiving edition chosen when the window is shown, and 実行, which clears the
// receiving edition's bar files and sends the daily files of the stocks whose
// buy signs won often enough (verification/high_win.h). The log goes to Memo1.
// The export reads the whole buy list and writes the copies on a thread of its
// own (a run of the window: the memo says how far it has come, and a close stops
// it before anything in the receiving folder changes).
#include "platform/ui/long_run.h"
#include "platform/ui/progress_line.h"

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tilm {

struct ProgramState;

class THighWin : public QDialog {
    Q_OBJECT
public:
    explicit THighWin(ProgramState &state, QWidget *parent = nullptr);

    const QString &targetEdition() const { return TargetEdition; }
    const ProgressLine &progressLine() const { return *progress_; }

    void FormActivate();
    void Button1Click();  // 実行
    void Button2Click();  // 閉じる

protected:
    void showEvent(QShowEvent *event) override;

private:
    ProgramState &state_;
    QString TargetEdition;  // "VoskIV", "UlI" or none
    LongRun run_;

    QLabel *Label1, *Label2, *Label3;
    QLineEdit *Edit1, *Edit2;
    QPushButton *Button1, *Button2;
    QPlainTextEdit *Memo1;
    std::unique_ptr<ProgressLine> progress_;  // over Memo1
};

}  // namespace tilm
