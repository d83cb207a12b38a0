#pragma once
// The priority table a program's first start leaves on an edition without its
// priority file: reset at the start-up size (2,000 positions: 1 at position 1,
// the sell codes 20,999 down to 20,001 after it) and saved, then widened to the
// rule set's 20,000 positions from that file. Its only signs are those sell
// codes; its buy block holds the trend class 6 at position 10,001 alone.
#include "core/program_state.h"
#include "core/sign_priority.h"

#include <algorithm>

namespace tilm::testing {

inline void PutFirstStartTable(ProgramState &state)
{
    SignPriorityTable &p = state.priority;
    std::fill(p.SignPriority.begin(), p.SignPriority.end(), 0);
    p.SignPriorityCount = 2000;
    p.SignPrioritySplit = 1000;
    ResetSignPriority(state);
    StartRuleSet(state);
}

}  // namespace tilm::testing
