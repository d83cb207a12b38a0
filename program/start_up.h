#pragma once
// Start-up of the main program: what the main window's creation and its first
// activation do to the program's state.
#include <QString>

namespace tilm {

struct ChainWindows;
struct ProgramState;

// Creation, before the window shows anything: bar-kind labels, market letters,
// the edition from the window's caption, folders, defaults, the highlight count
// of Zaimu/Joui (written "13" when it is missing or 0), the work settings line
// when it exists, and the data source "Yahoo" for every run.
// Throws PlatformError for a Joui that is not a number or cannot be written.
void VoskMainCreateState(ProgramState &state, const QString &caption);

// The last steps of creation, after the greeting is shown: ChartBaseBuyFlag and
// the sign priority table.
void VoskMainCreateFinish(ProgramState &state);

// The first activation: chain idle, current year, the rule set and the lists, the
// hand-off with the day-quote tool, the trading record. Returns the greeting to
// speak when there is no usable account (Capital or TradingUnit 0), else empty.
// A marker that cannot be written throws PlatformError; the record is then not loaded.
QString OnVoskMainActiveState(ProgramState &state, const ChainWindows &windows);

}  // namespace tilm
