// D2's per-bar step: its own run scores, the step end to end on loaded stocks
// (stops, index-entry checks, the chain with its ungated 20th call), and the
// final buy filter.
#include "core/calc_context.h"
#include "platform/textfile.h"
#include "rules/common/run_scores.h"
#include "rules/daily/d2/days_bar.h"
#include "rules/daily/daily_rules.h"
#include "rules/daily/tests/d2_second_bench.h"
#include "rules/daily/tests/daily_editions.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace tilm;
using namespace tilm::testing;
using namespace tilm::days_testing;

namespace {

// The sideways line of bars K, K-1, K-2, ... in the order given.
void LinesBack(DaysBench &b, std::initializer_list<int32_t> lines)
{
    int back = 0;
    for (int32_t v : lines)
        b.line(back++, v);
}

}  // namespace

TEST(DaysRunScores, StopOncePastTen)
{
    DaysBench b;
    LinesBack(b, {100, 150, 300, 1000, 1000, 5000});
    RuleScope s{b.view, b.x, K};
    // 3 + 5 + 7: past 10 after the step from 300 to 1,000.
    DaysFallRunScore(s, 100, kDaysFallBars);
    EXPECT_EQ(b.x.LCN, 15);
    EXPECT_EQ(b.x.KKE, 3);
    EXPECT_EQ(b.x.ind(K, 15), 15);
    EXPECT_EQ(b.x.ind(K, 16), 3);
    // The weekly walk goes on to 20: the step to 5,000 adds 8.
    FallRunScore(s, 100, 129);
    EXPECT_EQ(b.x.LCN, 23);
    EXPECT_EQ(b.x.KKE, 5);

    // A rising line: 10 is not past the limit, the next step still counts in
    // full, so the score can pass 20.
    DaysBench r;
    LinesBack(r, {1000, 500, 100, 50});
    RuleScope rs{r.view, r.x, K};
    DaysRiseRunScore(rs, 1000, kDaysRiseBars);
    EXPECT_EQ(r.x.LCN2, 50);
    EXPECT_EQ(r.x.KKE2, 2);
    EXPECT_EQ(r.x.ind(K, 17), 50);
    EXPECT_EQ(r.x.ind(K, 18), 2);
}

TEST(DaysRunScores, WalkEndsAtTheLastBarGivenAndAtALineOfOne)
{
    struct Case {
        const char *what;
        int stepBack;  // the bar whose line is above bar K's
        int32_t line;  // bar K's line
        int32_t lcn;
    };
    const Case cases[] = {
        {"a step on the last bar of 20", 20, 500, 5},
        {"a step one bar further", 21, 500, 0},
        {"a line of 1 on bar K", 1, 1, 0},
    };
    for (const Case &c : cases) {
        DaysBench b;
        for (int back = 0; back <= 30; ++back)
            b.line(back, back < c.stepBack ? c.line : 1000);
        RuleScope s{b.view, b.x, K};
        DaysFallRunScore(s, c.line, kDaysFallBars);
        EXPECT_EQ(b.x.LCN, c.lcn) << c.what;
        EXPECT_EQ(b.x.KKE, c.lcn ? c.stepBack : 0) << c.what;
        DaysRiseRunScore(s, c.line, kDaysRiseBars);
        EXPECT_EQ(b.x.LCN2, 0) << c.what;  // the line fell back there
    }
}

TEST(DaysFinalBuyFilter, RestrictsBuyCodesWhileTheSetsSwitchSaysSo)
{
    struct Case {
        const char *what;
        std::function<void(DaysBench &)> change;
        int32_t incoming, expected;
    };
    // Base: no test holds.
    auto base = [](DaysBench &b) {
        b.view.barKind.CalcMode = 2;
        b.x.LCN = 5;
        b.x.AXKEO = 12;
        b.x.STK = kNoLimitDay;
    };
    auto shortWindow = [](DaysBench &b) {
        b.x.LCN = 0;
        b.x.AXKEO = 5;
    };
    // A limit-down bar L = K - 20 in the window after a fall of the line.
    auto limitDownAt20 = [](DaysBench &b) {
        b.x.STK = 20;
        b.x.KKE = 21;
        b.x.IndRef(K, 15) = 7;
        b.x.IndRef(K - 20, 15) = 5;
    };
    const Case cases[] = {
        {"10000 is not a buy code", shortWindow, 10000, 10000},
        {"10001", shortWindow, 10001, 19900},
        {"19899", shortWindow, 19899, 19900},
        {"19900 stays", shortWindow, 19900, 19900},
        {"a trend class", shortWindow, 9, 9},
        {"no test holds", [](DaysBench &) {}, 15000, 15000},
        {"RestrictOn on in CalcMode 2", [&](DaysBench &b) { shortWindow(b); b.view.ruleParams.RestrictOn = 1; }, 15000, 15000},
        {"RestrictOn on in CalcMode 1", [&](DaysBench &b) { shortWindow(b); b.view.ruleParams.RestrictOn = 1; b.view.barKind.CalcMode = 1; }, 15000, 19900},
        {"RestrictOn off in CalcMode 1", [&](DaysBench &b) { shortWindow(b); b.view.barKind.CalcMode = 1; }, 15000, 15000},
        {"high above 10,000 and 5 lows, fresh", [](DaysBench &b) { b.x.AX = 10001; b.x.AK = 2000; b.x.AXKE = 18; b.x.AKKE = 20; }, 15000, 19900},
        {"high 10,000", [](DaysBench &b) { b.x.AX = 10000; b.x.AK = 1000; b.x.AXKE = 18; b.x.AKKE = 20; }, 15000, 15000},
        {"high 5 lows exactly", [](DaysBench &b) { b.x.AX = 10005; b.x.AK = 2001; b.x.AXKE = 18; b.x.AKKE = 20; }, 15000, 15000},
        {"low newer than 20", [](DaysBench &b) { b.x.AX = 10001; b.x.AK = 2000; b.x.AXKE = 18; b.x.AKKE = 19; }, 15000, 15000},
        {"limit-down 8 bars back", [](DaysBench &b) { b.x.STK = 8; }, 15000, 19900},
        {"limit-down 8 bars back, line not fallen", [](DaysBench &b) { b.x.STK = 8; b.x.LCN = 0; }, 15000, 15000},
        {"limit-down 9 bars back", [](DaysBench &b) { b.x.STK = 9; }, 15000, 15000},
        {"score at L + 2 reaches K's, L in the run", limitDownAt20, 15000, 19900},
        {"L at the run's end", [&](DaysBench &b) { limitDownAt20(b); b.x.KKE = 20; }, 15000, 15000},
        {"score at L + 2 below K's", [&](DaysBench &b) { limitDownAt20(b); b.x.IndRef(K - 20, 15) = 4; }, 15000, 15000},
        {"one-price L after a cross down, 31 back",
         [](DaysBench &b) { b.x.STK = 31; b.candle(31, 900, 900, 900, 900); b.code(31, 6); }, 15000, 19900},
        {"the same 32 back", [](DaysBench &b) { b.x.STK = 32; b.candle(32, 900, 900, 900, 900); b.code(32, 6); }, 15000, 15000},
        {"one-price L without the cross", [](DaysBench &b) { b.x.STK = 31; b.candle(31, 900, 900, 900, 900); }, 15000, 15000},
    };
    for (const Case &c : cases) {
        DaysBench b;
        base(b);
        c.change(b);
        b.x.IntRef(K, 12) = c.incoming;
        RuleScope s{b.view, b.x, K};
        EXPECT_EQ(CallRule(DaysFinalBuyFilter, s), c.expected) << c.what;
        EXPECT_EQ(b.x.ASB12, c.expected) << c.what;
    }
}

TEST(DaysChain, FortyCallsTheTwentiethUngated)
{
    const auto chain = DaysChain();
    ASSERT_EQ(chain.size(), 40u);
    EXPECT_STREQ(chain[0].name, "DaysRule10050");
    EXPECT_STREQ(chain[19].name, "DaysRule10060");
    EXPECT_STREQ(chain[20].name, "DaysRule28040");
    EXPECT_STREQ(chain[39].name, "DaysRule3001");
    for (size_t i = 0; i < chain.size(); ++i)
        EXPECT_EQ(chain[i].gated, i != 19) << chain[i].name;
}

namespace {

// The rules the chain called on bar K, with the code each was handed.
struct Trace : RuleObserver {
    std::vector<std::pair<std::string, int32_t>> calls;
    void ruleCalled(const char *rule, int32_t before, int32_t) override { calls.emplace_back(rule, before); }
};

// The daily test edition in mode 2 with the exchange's price limits, every
// entry on the flat series: one-price bars whose averages are all 1,000.
struct DaysEdition : DailyEdition {
    void SetUp() override
    {
        DailyEdition::SetUp();
        state.barKind.CalcMode = 2;
        WriteCp932Lines(PriceLimitTablePath(state), SamplePriceLimitLines());
        ASSERT_TRUE(LoadPriceLimitTable(state));
        writeEveryFile(FlatSeries());
    }
};

}  // namespace

TEST_F(DaysEdition, AFlatSeriesReachesTheChainFromBar131)
{
    ASSERT_EQ(LoadStockBars(state, ctx, 1, 140, 140), 140);
    // Up to bar 130 the MA9 of bar K-26 lies before bar 105 and holds 0.
    for (int K = 105; K <= 130; ++K)
        EXPECT_EQ(ctx.sign(K), 0) << K;
    // Equal averages on both bars: 9, and no rule of the chain acts.
    for (int K = 131; K <= 140; ++K)
        EXPECT_EQ(ctx.sign(K), 9) << K;
    EXPECT_EQ(ctx.MA52(140), 1000);
    EXPECT_EQ(ctx.LCN, 0);
    EXPECT_EQ(ctx.ind(140, 19), 0);  // ABTK: bar K holds the window high and its low
}

TEST_F(DaysEdition, TheTwentiethCallRunsWhateverTheIndexChecksLeft)
{
    state.dates.TradedCount[140] = 100;
    ASSERT_EQ(LoadStockBars(state, ctx, 4, 140, 140), 140);  // the all-stock average
    Trace trace;
    ctx.ruleObserver = &trace;
    auto evaluate = [&](double rsi, double value3, double value4) {
        trace.calls.clear();
        ctx.IndRef(140, 1) = rsi;
        ctx.VolRef(140, 3) = value3;
        ctx.VolRef(140, 4) = value4;
        DaysSubCalBar(state, ctx, 140);
        return trace.calls;
    };

    // No check holds: the whole chain, then the filter.
    auto calls = evaluate(50, 0, 0);
    ASSERT_EQ(calls.size(), 41u);
    EXPECT_EQ(calls[0], (std::pair<std::string, int32_t>{"DaysRule10050", 9}));
    EXPECT_EQ(calls[40].first, "DaysFinalBuyFilter");

    struct Case {
        double rsi, value3, value4;
        int32_t handedOn;  // what the checks leave for the 20th call
    };
    const Case cases[] = {
        {90, 22, 30, 10010},  // 22 >= 0.22 x 100 and above bar 139's 0: the buy count ends the checks
        {90, 21, 30, 29980},  // the sell count overwrites the RSI code
        {90, 21, 20, 29990},  // 20 is not above 0.2 x 100
    };
    for (const Case &c : cases) {
        calls = evaluate(c.rsi, c.value3, c.value4);
        ASSERT_EQ(calls.size(), 2u) << c.handedOn;
        EXPECT_EQ(calls[0], (std::pair<std::string, int32_t>{"DaysRule10060", c.handedOn}));
        EXPECT_EQ(calls[1].first, "DaysFinalBuyFilter");
    }

    // The same breadth on an ordinary stock: no index code, the whole chain.
    CalcContext stock;
    ASSERT_EQ(LoadStockBars(state, stock, 1, 140, 140), 140);
    stock.ruleObserver = &trace;
    stock.VolRef(140, 3) = 50;
    trace.calls.clear();
    DaysSubCalBar(state, stock, 140);
    EXPECT_EQ(trace.calls.size(), 41u);

    // The edition "VoskX" has no final filter.
    state.folders.EditionName = QStringLiteral("VoskX");
    calls = evaluate(50, 0, 0);
    ASSERT_EQ(calls.size(), 40u);
    EXPECT_EQ(calls.back().first, "DaysRule3001");
}

TEST_F(DaysEdition, StopsBeforeTheChain)
{
    ASSERT_EQ(LoadStockBars(state, ctx, 1, 140, 140), 140);
    Trace trace;
    ctx.ruleObserver = &trace;
    // A black bar K after the one-price bar K-1, bar K-3 opening above bar K-2's close.
    ctx.IntRef(140, 1) = 1010;
    ctx.IntRef(137, 1) = 1001;
    DaysSubCalBar(state, ctx, 140);
    EXPECT_TRUE(trace.calls.empty());
    EXPECT_EQ(ctx.sign(140), 9);
    // Bar K-3 opening at bar K-2's close: the chain runs.
    ctx.IntRef(137, 1) = 1000;
    DaysSubCalBar(state, ctx, 140);
    EXPECT_EQ(trace.calls.size(), 41u);

    // No close 129 bars back: the trend class stays.
    trace.calls.clear();
    ctx.IntRef(11, 4) = 0;
    DaysSubCalBar(state, ctx, 140);
    EXPECT_TRUE(trace.calls.empty());
    EXPECT_EQ(ctx.sign(140), 9);
}

TEST(DaysSubCalBar, MarketSignsAreTheSameOnAnyNumberOfContexts)
{
    SampleMarket market(2);
    const int n = market.state.registered.StockCount;
    const std::vector<std::vector<int32_t>> serial = market.signs(false), parallel = market.signs(true);

    // What a bar before 130 can hold: a trend class or an index-entry code.
    const std::set<int32_t> beforeTheChain{0, 1, 6, 9, 10010, 29970, 29980, 29990};
    // The codes of the rules at positions 1 and 21 to 40.
    const std::set<int32_t> firstGroup{3001,  10050, 16210, 16260, 19995, 20010, 20120, 20130, 20140, 20160, 28010, 28020,
                                       28030, 28040, 28050, 29010, 29020, 29040, 29050, 29060, 29110, 29120, 29210, 29220,
                                       29230, 29240, 29250, 29260, 29280, 29290, 29300, 29310, 29320, 29995};
    std::set<int32_t> firstGroupSeen;
    for (int i = 1; i <= n; ++i) {
        EXPECT_EQ(parallel[i], serial[i]) << i;
        for (size_t r = 0; r < serial[i].size(); ++r) {
            const int32_t code = serial[i][r];
            if (r + 1 < 130) {
                EXPECT_TRUE(beforeTheChain.count(code)) << "bar " << r + 1 << " code " << code;
            }
            if (firstGroup.count(code))
                firstGroupSeen.insert(code);
        }
    }
    EXPECT_GE(firstGroupSeen.size(), 5u);  // the rules fire on ordinary data
}
