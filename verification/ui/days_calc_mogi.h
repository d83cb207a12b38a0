#pragma once
// The simulation dialog TDaysCalcMogi ("CalcMogi"): the holding limit, profit
// and stop of a simulated trade, the period, the usable signs (or the asset
// multiple of the whole-capital run), the bar kind, the principal and, for the
// system model, the margin choice and the investment per position. It fills its
// fields when it is shown and stores them on 実行 (Button1); 中止 (Button2) and the
// title bar close it without storing. What it does lives in
// verification/simulation_dialog.h; the window only shows the fields.
#include "verification/simulation_dialog.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tilm {

struct ProgramState;

class TDaysCalcMogi : public QDialog {
    Q_OBJECT
public:
    explicit TDaysCalcMogi(ProgramState &state, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void OnActivate();
    void Button1Click();
    void showFields();
    void readFields();

    ProgramState &state_;
    SimDialogFields f_;
    std::array<QLineEdit *, 12> Edit{};
    QLabel *Label7;
    QLabel *Label9;
    QLabel *LabeledEdit1Label;
    QLineEdit *LabeledEdit1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QCheckBox *CheckBox1;
    QPushButton *Button1;
    QPushButton *Button2;
};

}  // namespace tilm
