#pragma once
// What the calculation window does to the state without a screen: the reset of
// its settings when it opens, the texts it shows, and the saved reports.
#include "verification/verification_lines.h"

#include <QString>
#include <QStringList>

namespace tilm {

class LineStore;
struct ProgramState;

// The window's opening: every setting it resets, the verification bounds of the
// bar kind in force among them.
void CalcOnCreate(ProgramState &state);

// "M", "W", "D1" ...: the label of the bar kind in force.
QString BarKindLabel(const ProgramState &state);

// The saved report of the bar kind in force in place of the memo's lines: the
// full market's report (most of a gigabyte) stays in its file, the memo keeps
// where each line lies, and the window's events run while the lines are found
// (ReadFileIntoStore). Throws PlatformError when the report cannot be read (a
// missing one: that パーセント makes it); the memo then keeps its lines. False
// when the host's stop flag ended it.
bool ShowSavedReport(const ProgramState &state, TradeSide side, LineStore &memo);

}  // namespace tilm
