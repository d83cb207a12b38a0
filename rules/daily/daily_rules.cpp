#include "rules/daily/daily_rules.h"

#include "core/calc_context.h"
#include "core/program_state.h"
#include "core/sign_priority.h"

namespace tilm {

namespace {

// What every daily step leaves for the driver and the next bar's indicators.
// The signs of the daily sets are still to be built, so the bar gets none.
void StepDailyBar(CalcContext &ctx, int K)
{
    ctx.CurBar = K;
    ctx.AS1 = ctx.open(K);
    ctx.AS2 = ctx.high(K);
    ctx.AS3 = ctx.low(K);
    ctx.AS4 = ctx.close(K);
    ctx.AL1 = ctx.open(K - 1);
    ctx.AL2 = ctx.high(K - 1);
    ctx.AL3 = ctx.low(K - 1);
    ctx.AL4 = ctx.close(K - 1);
    ctx.IntRef(K, 12) = 0;
}

}  // namespace

void DiviSubCalInit(ProgramState &state) { StartRuleSet(state); }
void DaysSubCalInit(ProgramState &state) { StartRuleSet(state); }
void QemtSubCalInit(ProgramState &state) { StartRuleSet(state); }

void DiviSubCalBar(const ProgramState &, CalcContext &ctx, int K) { StepDailyBar(ctx, K); }
void DaysSubCalBar(const ProgramState &, CalcContext &ctx, int K) { StepDailyBar(ctx, K); }
void QemtSubCalBar(const ProgramState &, CalcContext &ctx, int K) { StepDailyBar(ctx, K); }

}  // namespace tilm
