#pragma once
// The two verification dialogs of the calculation window: TDaysCalcKensho
// ("CalcKensho", percent) and TDaysCalcKensho2 ("CalcKensho2", day count). Each
// shows its fields from the settings when it is created, stores them back on 実行
// (Button1) and closes by 終了 (Button2) or the title bar; what they do lives in
// verification/verification_dialogs.h, the window only shows the fields.
#include "verification/verification_dialogs.h"

#include <QDialog>
#include <array>
#include <initializer_list>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tilm {

struct ProgramState;

// What both dialogs share: a column of labelled edit fields named "Edit<n>".
class KenshoDialog : public QDialog {
    Q_OBJECT
protected:
    KenshoDialog(ProgramState &state, const char *name, const QString &caption, QWidget *parent);
    // A caption and its box per number, one row each, in the order given.
    void addFields(const QString &(*caption)(int), std::initializer_list<int> numbers);
    // The bar-kind field and its title beside it.
    QLineEdit *addTitle(int number, const QString &title);
    void addButtons();
    // Between the edit controls and the fields struct.
    template <size_t N>
    void showEdits(const std::array<QString, N> &fields);
    template <size_t N>
    void readEdits(std::array<QString, N> &fields) const;

    virtual void Button1Click() = 0;

    ProgramState &state_;
    std::vector<QLineEdit *> edits_;  // by number; null where none
    int nextTop_ = 44;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};

class TDaysCalcKensho : public KenshoDialog {
    Q_OBJECT
public:
    explicit TDaysCalcKensho(ProgramState &state, QWidget *parent = nullptr);
    const DialogAnswer &answer() const { return f_.answer; }

    void done(int result) override;

private:
    void Button1Click() override;
    void Edit12Change();
    void Edit1Change();
    void RadioButton1Click();
    void RadioButton2Click();
    void showFields();

    PercentDialogFields f_;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
};

class TDaysCalcKensho2 : public KenshoDialog {
    Q_OBJECT
public:
    explicit TDaysCalcKensho2(ProgramState &state, QWidget *parent = nullptr);
    const DialogAnswer &answer() const { return f_.answer; }

    void done(int result) override;

private:
    void Button1Click() override;
    void Edit5Change();
    void Edit1Change();

    DayCountDialogFields f_;
};

}  // namespace tilm
