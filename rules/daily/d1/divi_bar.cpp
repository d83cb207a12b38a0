// D1's per-bar step: the daily frame, the run scores, the trend class and its
// stops, the index-entry checks, the one-price stop, then the candlestick grid.
#include "core/program_state.h"
#include "core/sign_priority.h"
#include "rules/daily/d1/grid.h"
#include "rules/daily/daily_frame.h"
#include "rules/daily/daily_rules.h"

namespace tilm {

namespace {

// The age of the oldest bar a grid rule reads.
constexpr int kHistoryBars = 129;

// For the two index series and the all-stock average: a high RSI, then a broad
// sell count, then a fall from the open while MA9 is above MA26; each test that
// holds overwrites the code.
void IndexEntryChecks(const ProgramState &view, CalcContext &x, int K)
{
    int32_t &code = x.IntRef(K, 12);
    if (x.ind(K, 1) >= 83.0)
        code = 29990;
    if (x.value4(K) > view.ruleParams.BreadthSellRatio * TradedOnBar(view, x, K))
        code = 29980;
    if (x.MA9(K) > x.MA26(K) && x.open(K) > x.close(K) * 1.023)
        code = 29970;
}

}  // namespace

void DiviSubCalInit(ProgramState &state) { StartRuleSet(state); }

void DiviSubCalBar(const ProgramState &view, CalcContext &x, int K)
{
    if (K < 4 || !x.bars.hasRow(K))
        return;
    RuleScope s{view, x, K};
    if (!DailyStepToTrendClass(s, DailySet::Divi))
        return;
    // The grid reads bars back to K-129.
    if (K - kHistoryBars < 1 || x.close(K - kHistoryBars) <= 0)
        return;
    if (x.CurStockIdx > view.registered.StockCount - 3)
        IndexEntryChecks(view, x, K);
    if (OnePriceStop(x, K, true))
        return;
    divi::RunGridChain(x, K);
}

}  // namespace tilm
