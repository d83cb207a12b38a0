/*
 * Converts between the bar-kind CalcMode and the text of the statistics window's bar-kind field.
 * It also saves the mode in force at activation so that closing the window restores it.
 * VariousCheckClose relies on SavedCalcMode, which only VariousCheckActivate sets, so activation
 * has to come first.
 */
#include "statistics/various_check.h"

#include "calc/calc_driver.h"
#include "core/box_numbers.h"
#include "core/helpers.h"
#include "core/program_state.h"

namespace tilm {

QString BarKindFieldText(int calcMode)
{
    if (calcMode == -1)
        return QStringLiteral("M");
    if (calcMode == 0)
        return QStringLiteral("W");
    // Every other mode is written as "D" and its number, e.g. 5 gives "D5"; a negative mode other
    // than -1 gives e.g. "D-2".
    return QStringLiteral("D") + QString::number(calcMode);
}

QString VariousCheckActivate(ProgramState &state)
{
    const QString text = BarKindFieldText(state.barKind.CalcMode);
    VariousCheckEdit3Change(state, text);
    SelectBarKind(state);
    // The saved mode is taken after the field change and the reselection, so it is the mode that
    // closing restores.
    state.barKind.SavedCalcMode = state.barKind.CalcMode;
    return text;
}

void VariousCheckEdit3Change(ProgramState &state, const QString &text)
{
    BarKindState &kind = state.barKind;
    if (text == QLatin1String("W")) {
        kind.CalcMode = 0;
        state.statistics.BarWord = QStringLiteral("週");
        SelectBarKind(state);
        return;
    }
    // "M", an empty text or a lone "D" returns here and changes nothing.
    if (!text.startsWith(QLatin1Char('D')) || text.size() < 2)
        return;
    const int32_t n = BoxInt(text.mid(1, 20), kBarKindFieldCaption);
    // CalcMode is stored before the range check, so a number above MaxDailySet stays in CalcMode
    // without a SelectBarKind call.
    kind.CalcMode = n;
    // "D0" is the weekly kind, as "W" is.
    if (n == 0) {
        state.statistics.BarWord = QStringLiteral("週");
        SelectBarKind(state);
    } else if (n >= 1 && n <= kind.MaxDailySet) {
        state.statistics.BarWord = QStringLiteral("日");
        SelectBarKind(state);
    }
}

void VariousCheckClose(ProgramState &state)
{
    state.barKind.CalcMode = state.barKind.SavedCalcMode;
    SelectBarKind(state);
}

}  // namespace tilm
