#pragma once
// The calculation driver: which bar kind is in force, and the per-bar
// calculation that every whole load runs.
class QString;

namespace tilm {

struct CalcContext;
struct ProgramState;

// Puts CalcMode in force: DailyFlag, the date list of the bar kind (CurDay :=
// DateCount). Returns false when the date list is missing: it is reported, and
// the list loaded before stays.
bool SelectBarKind(ProgramState &state);

// Computes rows from..BarCount of the context: the standard indicators of each
// bar, then the active rule set's per-bar step.
void CalcBarsFrom(const ProgramState &view, CalcContext &ctx, int from);

}  // namespace tilm
