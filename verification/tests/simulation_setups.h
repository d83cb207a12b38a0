#pragma once
// What the simulation tests put in place before a run, in each test program alike.
#include "core/program_state.h"
#include "core/sign_priority.h"

#include <algorithm>

namespace tilm::testing {

// What the whole-capital dialog proposes: 日数 1, 利益 100, 損切 100, "3", "2",
// the first sign, a principal of 100, the asset multiple 1.
inline void ProposeWholeCapital(CalcSettings &s)
{
    s.HoldDays = 1;
    s.ProfitPercent = 100;
    s.StopPercent = 100;
    s.StopMode = QStringLiteral("3");
    s.DisposalMode = QStringLiteral("2");
    s.NthSign = 1;
    s.SimPrincipal = 100;
    s.AssetMultiple = 1;
}

// The priority table a program's first start leaves on an edition without its
// priority file: reset at the start-up size (2,000 positions: 1 at position 1,
// the sell codes 20,999 down to 20,001 after it) and saved, then widened to the
// rule set's 20,000 positions from that file. Its only signs are those sell
// codes; its buy block holds the trend class 6 at position 10,001 alone.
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
