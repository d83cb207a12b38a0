#include "rules/daily/daily_rules.h"

#include "core/calc_context.h"
#include "core/program_state.h"
#include "core/sign_priority.h"
#include "rules/daily/daily_frame.h"

namespace tilm {

namespace {

// D2 computes its frame (window values, averages, rule variables, percent
// distances); its signs are still to be built, so the bar keeps column 12 = 0.
void FrameOnly(const ProgramState &view, CalcContext &ctx, int K, DailySet set)
{
    if (K < 4 || !ctx.bars.hasRow(K))
        return;
    RuleScope s{view, ctx, K};
    DailyFrame(s, set);
}

}  // namespace

void DaysSubCalInit(ProgramState &state) { StartRuleSet(state); }

void DaysSubCalBar(const ProgramState &view, CalcContext &ctx, int K) { FrameOnly(view, ctx, K, DailySet::Days); }

}  // namespace tilm
