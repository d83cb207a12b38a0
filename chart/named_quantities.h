#pragma once
// The named quantities of the shown bar, one line each: the window extremes and
// their ages, the sideways-line extremes, the high-volume bar, the limit-day
// counters, the MACD window and the cloud of 26 bars before. They let the user
// see why a rule gave, or did not give, a sign.
#include <QStringList>

namespace tilm {

struct CalcContext;
struct ProgramState;

// The 17 lines for row CurBar as the last calculation left the rule variables.
// A quotient whose divisor is 0 is shown as kNoValueText. No lines without a
// shown bar (CurBar 0).
QStringList NamedQuantityLines(const ProgramState &state, const CalcContext &ctx);

}  // namespace tilm
