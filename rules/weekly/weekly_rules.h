#pragma once
// The weekly rule set and its monthly variant: what the calculation driver calls.
// The per-bar steps read the rest of the program through a const ProgramState
// and write only into the context, so several contexts can run at once.

namespace tilm {

struct CalcContext;
struct ProgramState;

// Run when the mode becomes weekly (0) or monthly (-1): rule-set parameters,
// the priority table of the mode, the settings line.
void VoskSubCalInit(ProgramState &state);
void MonthSubCalInit(ProgramState &state);

// The per-bar steps for bar K (105 .. BarCount), run after the standard
// indicators of bar K.
void VoskSubCalBar(const ProgramState &view, CalcContext &ctx, int K);
void MonthSubCalBar(const ProgramState &view, CalcContext &ctx, int K);

}  // namespace tilm
