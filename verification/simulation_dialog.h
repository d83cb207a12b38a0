#pragma once
// The simulation dialog TDaysCalcMogi without a screen: what its fields show
// when it becomes active (by the run mode of the simulation that opens it) and
// what 実行 stores. In the fixed-amount and system modes it keeps the capital
// settings in the one-line file Zaimu/JTEIGAKU:
//
//   principal, "true"|"false" (margin), investment, lowest usable sign, highest
//
// Fields are named after the dialog's controls: Edit[1] is "Edit1".
#include <QString>
#include <array>

namespace tilm {

struct ProgramState;

// The caption beside each box, by box number (empty for a box without one; box
// 7's changes with the run mode: SimDialogFields::Label7), and LabeledEdit1's.
// The window shows them, and a box that holds no number is named by them.
const QString &MogiCaption(int edit);
inline const QString kMogiInvestmentCaption = QStringLiteral("投資金額(万円)");

struct SimDialogFields {
    std::array<QString, 12> Edit;  // 1..11
    QString LabeledEdit1;          // 投資金額(万円)
    QString Label7;                // "運用資産の何倍" or "使用指示の範囲？"
    bool marginShown = false;      // RadioButton1, RadioButton2 and LabeledEdit1 visible
    bool RadioButton1 = false;     // 信用取引する ticked (else 信用取引しない)
    bool CheckBox1 = false;        // 投稿用
    bool startSignShown = false;   // Label9 and Edit9 visible
};

inline const QString kJteigakuDefault = QStringLiteral("100,false,33,1,800");

QString JteigakuPath(const ProgramState &state);

// Activation. In run modes above 0 it reads JTEIGAKU (a missing file is
// reported and created with the default line). Throws PlatformError when the
// file's line does not read. Sets SimDialogResult to "1".
SimDialogFields MogiOnActivate(ProgramState &state);

// 実行: false when the bar kind is not understood (its field emptied, the dialog
// stays and nothing else is stored). Otherwise the settings are stored (run modes
// above 0 also rewrite JTEIGAKU), SimDialogResult is "0" and the dialog closes. A
// field that is not a number throws PlatformError; the fields before it keep
// their new values.
bool MogiExecute(ProgramState &state, SimDialogFields &f);

}  // namespace tilm
