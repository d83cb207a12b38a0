#pragma once
// The named-quantities window TDaysDispShoryou: the rule variables of the bar
// the chart window shows, one per line, so the user sees why a rule gave a sign.
#include <QDialog>

class QPlainTextEdit;

namespace tilm {

struct ProgramState;

class TDaysDispShoryou : public QDialog {
    Q_OBJECT
public:
    explicit TDaysDispShoryou(const ProgramState &state, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void formActivate();

    const ProgramState &state_;
    QPlainTextEdit *Memo1 = nullptr;
};

}  // namespace tilm
