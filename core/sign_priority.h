#pragma once
// The sign priority table of the current rule set and its files in Zaimu.

namespace tilm {

struct ProgramState;

void SaveSignPriority(ProgramState &state);
void LoadSignPriority(ProgramState &state);

}  // namespace tilm
