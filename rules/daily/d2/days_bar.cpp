// D2's per-bar step: the daily frame, the set's own run scores, the trend
// class and its stop, the index-entry checks (with the breadth buy code), the
// one-price and history stops, the chain of forty rules and the final buy
// filter.
#include "core/program_state.h"
#include "core/sign_priority.h"
#include "rules/common/run_scores.h"
#include "rules/daily/d2/days_bar.h"
#include "rules/daily/d2/days_rules.h"
#include "rules/daily/daily_frame.h"
#include "rules/daily/daily_rules.h"

namespace tilm {

namespace {

// The age of the oldest bar a rule of the chain reads.
constexpr int kHistoryBars = 129;

constexpr DaysChainEntry kChain[] = {
    {"DaysRule10050", DaysRule10050, true}, {"DaysRule10040", DaysRule10040, true},
    {"DaysRule10030", DaysRule10030, true}, {"DaysRule10130", DaysRule10130, true},
    {"DaysRule19140", DaysRule19140, true}, {"DaysRule19070", DaysRule19070, true},
    {"DaysRule18200", DaysRule18200, true}, {"DaysRule18210", DaysRule18210, true},
    {"DaysRule19130", DaysRule19130, true}, {"DaysRule18120", DaysRule18120, true},
    {"DaysRule19520", DaysRule19520, true}, {"DaysRule19540", DaysRule19540, true},
    {"DaysRule19530", DaysRule19530, true}, {"DaysRule18190", DaysRule18190, true},
    {"DaysRule10020", DaysRule10020, true}, {"DaysRule19450", DaysRule19450, true},
    {"DaysRule19380", DaysRule19380, true}, {"DaysRule19210", DaysRule19210, true},
    {"DaysRule10010", DaysRule10010, true}, {"DaysRule10060", DaysRule10060, false},
    {"DaysRule28040", DaysRule28040, true}, {"DaysRule29110", DaysRule29110, true},
    {"DaysRule20130", DaysRule20130, true}, {"DaysRule20120", DaysRule20120, true},
    {"DaysRule28010", DaysRule28010, true}, {"DaysRule29040", DaysRule29040, true},
    {"DaysRule28020", DaysRule28020, true}, {"DaysRule29020", DaysRule29020, true},
    {"DaysRule28030", DaysRule28030, true}, {"DaysRule29120", DaysRule29120, true},
    {"DaysRule29060", DaysRule29060, true}, {"DaysRule29290", DaysRule29290, true},
    {"DaysRule29220", DaysRule29220, true}, {"DaysRule29260", DaysRule29260, true},
    {"DaysRule16210", DaysRule16210, true}, {"DaysRule29300", DaysRule29300, true},
    {"DaysRule16260", DaysRule16260, true}, {"DaysRule29280", DaysRule29280, true},
    {"DaysRule29310", DaysRule29310, true}, {"DaysRule3001", DaysRule3001, true},
};
static_assert(std::size(kChain) == 40);

// For the two index series and the all-stock average: a high RSI; then a broad
// buy count that grew since the bar before (which ends the checks), or else a
// broad sell count; then a fall from the open while MA9 is above MA26. Each
// test that holds overwrites the code.
void IndexEntryChecks(const ProgramState &view, CalcContext &x, int K)
{
    int32_t &code = x.IntRef(K, 12);
    const double traded = TradedOnBar(view, x, K);
    if (x.ind(K, 1) >= 83.0)
        code = 29990;
    if (x.value3(K) >= view.ruleParams.BreadthBuyRatio * traded && x.value3(K) > x.value3(K - 1)) {
        code = 10010;
        return;
    }
    if (x.value4(K) > traded * view.ruleParams.BreadthSellRatio)
        code = 29980;
    if (x.MA9(K) > x.MA26(K) && x.open(K) > x.close(K) * 1.023)
        code = 29970;
}

// Test 3 of the filter: the newest limit-down bar L in the window, after a
// fall of the line. A one-price bar L that crossed the averages down not long
// ago, a fall-run score at L not far below bar K's with L inside the run, or a
// limit-down bar of the last 9 bars.
bool RecentLimitDown(const CalcContext &x, int K)
{
    if (!(x.LCN > 0 && x.STK < kNoLimitDay))
        return false;
    const int L = K - x.STK;
    if (x.close(L) == x.open(L) && x.sign(L) == 6 && x.STK < 32)
        return true;
    if (x.ind(L, 15) + 2 >= x.ind(K, 15) && x.STK < x.KKE)
        return true;
    return x.STK < 9;
}

// The set's run scores of bar K: the fall over 20 bars, the rise over 60.
void DaysRunScores(RuleScope &s)
{
    DaysFallRunScore(s, s.x.AS8, kDaysFallBars);
    DaysRiseRunScore(s, s.x.AS8, kDaysRiseBars);
}

}  // namespace

void DaysFallRunScore(RuleScope &s, int32_t line, int bars)
{
    FallRunScore(s, line, bars, WindowLineRunStarts(s), kDaysRunScoreLimit);
}

void DaysRiseRunScore(RuleScope &s, int32_t line, int bars)
{
    RiseRunScore(s, line, bars, WindowLineRunStarts(s), kDaysRunScoreLimit);
}

std::span<const DaysChainEntry> DaysChain() { return kChain; }

void RunDaysChain(RuleScope &s) { RunRuleChain(s, kChain, kDaysGate); }

int32_t DaysFinalBuyFilter(RuleScope &s, CalcContext &x, const int K)
{
    const bool restrictOn = s.view.ruleParams.RestrictOn != 0;
    const int32_t mode = s.view.barKind.CalcMode;
    const bool acts = (mode <= 1 && restrictOn) || (mode >= 2 && !restrictOn);
    if (!acts || !(x.ASB12 > 10000 && x.ASB12 < kDaysRestrictedBuy))
        return x.ASB12;
    if (x.LCN < 5 && x.AXKEO < 12)
        x.ASB12 = kDaysRestrictedBuy;
    if (x.AX > 10000 && x.AX > int64_t{5} * x.AK && x.AXKE < 19 && x.AKKE >= 20)
        x.ASB12 = kDaysRestrictedBuy;
    if (RecentLimitDown(x, K))
        x.ASB12 = kDaysRestrictedBuy;
    return x.ASB12;
}

void DaysSubCalInit(ProgramState &state) { StartRuleSet(state); }

void DaysSubCalBar(const ProgramState &view, CalcContext &x, int K)
{
    if (K < 4 || !x.bars.hasRow(K))
        return;
    RuleScope s{view, x, K};
    if (!DailyStepToTrendClass(s, DailySet::Days, DaysRunScores))
        return;
    int32_t &code = x.IntRef(K, 12);
    if (x.CurStockIdx > view.registered.StockCount - 3)
        IndexEntryChecks(view, x, K);
    if (OnePriceStop(x, K, true))
        return;
    if (K - kHistoryBars < 1 || x.close(K - kHistoryBars) <= 0)
        return;
    RunDaysChain(s);
    if (view.folders.EditionName == QLatin1String("VoskX"))
        return;
    const int32_t before = code;
    code = CallRule(DaysFinalBuyFilter, s);
    if (x.ruleObserver)
        x.ruleObserver->ruleCalled("DaysFinalBuyFilter", before, code);
}

}  // namespace tilm
