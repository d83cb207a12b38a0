#pragma once
// What the statistics window does to the state around its studies: its
// activation, the bar-kind field and its closing.
#include <QString>

namespace tilm {

struct ProgramState;

// The caption beside the bar-kind field (Label3), which names it in messages.
inline const QString kBarKindFieldCaption = QStringLiteral("買グループ");

// "M", "W" or "D<n>": the bar-kind field's text for a CalcMode.
QString BarKindFieldText(int calcMode);

// The first activation: the bar-kind field shows the kind in force (and its
// change runs VariousCheckEdit3Change), the kind is selected again and saved
// for the closing. Returns the field's text.
QString VariousCheckActivate(ProgramState &state);

// A change of the bar-kind field: "W" and "D0" the weekly kind, "D<n>" stores n
// in CalcMode and selects it when it is a daily set of this edition (another
// number stays in CalcMode unselected, so the studies refuse to run); other
// texts change nothing. Throws PlatformError, naming the field by its caption,
// when the text after "D" is not a whole number.
void VariousCheckEdit3Change(ProgramState &state, const QString &text);

// The closing (終了 and the close box): the kind saved at activation again.
void VariousCheckClose(ProgramState &state);

}  // namespace tilm
