#pragma once
// The window THighWin ("高勝率銘柄選択"): the win-rate and count thresholds, the
// receiving edition chosen when the window is shown, and 実行, which clears the
// receiving edition's bar files and sends the daily files of the stocks whose
// buy signs won often enough (verification/high_win.h). The log goes to Memo1.
#include <QDialog>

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

    void FormActivate();
    void Button1Click();  // 実行
    void Button2Click();  // 閉じる

protected:
    void showEvent(QShowEvent *event) override;

private:
    ProgramState &state_;
    QString TargetEdition;  // "VoskIV", "UlI" or none

    QLabel *Label1, *Label2, *Label3;
    QLineEdit *Edit1, *Edit2;
    QPushButton *Button1, *Button2;
    QPlainTextEdit *Memo1;
};

}  // namespace tilm
