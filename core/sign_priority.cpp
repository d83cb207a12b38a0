#include "core/sign_priority.h"

#include "core/program_state.h"

namespace tilm {

// The priority files are written by the data store; until it lands, the work
// settings line is saved and loaded on its own.
void SaveSignPriority(ProgramState &) {}
void LoadSignPriority(ProgramState &) {}

}  // namespace tilm
