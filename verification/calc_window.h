#pragma once
// What the calculation window does to the state without a screen: the reset of
// its settings when it opens, the texts it shows, and the saved reports.
#include "verification/verification_lines.h"

#include <QString>
#include <QStringList>

namespace tilm {

struct ProgramState;

// The window's opening: every setting it resets, the verification bounds of the
// bar kind in force among them.
void CalcOnCreate(ProgramState &state);

// "M", "W", "D1" ...: the label of the bar kind in force.
QString BarKindLabel(const ProgramState &state);

// The saved report of the bar kind in force, to show in place of the memo's text.
// Throws PlatformError when it cannot be read.
QStringList SavedReportLines(const ProgramState &state, TradeSide side);

}  // namespace tilm
