// Trend class, index-entry checks, the chain tables, the gate, the paths of a
// bar through the chain and the final buy filter.
#include "rules/weekly/tests/weekly_fixture.h"
#include "rules/weekly/vosk_chain.h"
#include "rules/weekly/vosk_helpers.h"
#include "rules/weekly/weekly_rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace tilm;
using namespace tilm::test;

namespace {

// Every RuleBench case below writes its inputs at offsets from this bar index and reads the result
// back at it. Earlier bars are reached as K - 1, K - 2 and so on.
constexpr int K = RuleBench::K;

// One observer notification: the rule name, with the code before and after that call. The
// defaulted equality lets a whole expected call list, codes included, be compared in one
// EXPECT_EQ.
struct Call {
    std::string rule;
    int32_t before, after;
    bool operator==(const Call &) const = default;
};

// Plugged in through CalcContext::ruleObserver. It appends every notification in arrival order, so
// a test can check which rules ran, in which order, and what code each one saw and returned. It
// keeps everything until calls is cleared.
struct RecordingObserver : RuleObserver {
    std::vector<Call> calls;
    void ruleCalled(const char *rule, int32_t before, int32_t after) override
    {
        // The char pointer is copied into a std::string here, so the record does not depend on how
        // long the caller's name string lives.
        calls.push_back({rule, before, after});
    }
    // Names only, for tests that check the path through the chains but not the codes.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const Call &c : calls)
            out.push_back(c.rule);
        return out;
    }
};

// Concatenates the entry names of the given tables in the order listed. That is the shape
// observer.names() takes when those tables run one after another. An empty list gives an empty
// vector.
std::vector<std::string> Names(std::initializer_list<std::span<const ChainEntry>> chains)
{
    std::vector<std::string> out;
    for (auto chain : chains) {
        for (const ChainEntry &e : chain)
            out.push_back(e.name);
    }
    return out;
}

}  // namespace

TEST(TrendClass, FromTheAveragesOfBarsKAndKMinusOne)
{
    struct Case {
        int32_t as6, as7, al6, al7, al12, expected;
    };
    // Rows 3 to 5 differ only in al12: 1 or 2 give class 0 and 9 gives class 1, so the value in
    // AL12 decides what the same cross above yields. Rows 1 and 2 show that an al12 of 0 or 1
    // leaves class 9.
    const Case cases[] = {
        {1000, 1000, 1000, 1000, 0, 9},  // equal on both bars, MA9(K-1) <= MA26(K)
        {1000, 1000, 1000, 1000, 1, 9},
        {1010, 1000, 990, 1000, 1, 0},   // a cross above right after class 1
        {1010, 1000, 990, 1000, 2, 0},
        {1010, 1000, 990, 1000, 9, 1},   // a cross above
        {1000, 1000, 990, 1000, 0, 1},   // touching from below counts as a cross above
        {1010, 1000, 1000, 1000, 0, 9},
        {1000, 1000, 1010, 1000, 0, 6},
        {990, 1000, 1010, 1000, 0, 6},   // a cross below
        {990, 1000, 1000, 1000, 0, 0},
        {990, 1000, 980, 1000, 0, 0},
    };
    for (const Case &c : cases) {
        // A fresh CalcContext per row keeps values from leaking between rows. Only the five fields
        // the class is computed from are set.
        CalcContext x;
        x.AS6 = c.as6, x.AS7 = c.as7, x.AL6 = c.al6, x.AL7 = c.al7, x.AL12 = c.al12;
        // The row has no name, so its five inputs are streamed to identify a failing case.
        EXPECT_EQ(TrendClass(x), c.expected) << c.as6 << " " << c.as7 << " " << c.al6 << " " << c.al7 << " " << c.al12;
    }
}

TEST(IndexEntryChecks, BreadthAndRsiCodesOfTheIndexEntries)
{
    // 100 stocks traded on bar K: breadth buy at 22 (at least), sell above 20.
    struct Case {
        const char *what;
        int stock;
        double rsi, value3, value3Before, value4;
        int32_t ma9, open, expected;
    };
    const Case cases[] = {
        {"ordinary stock", 7, 90, 50, 0, 50, 1100, 2000, 9},
        {"RSI 83 exactly", 8, 83.0, 0, 0, 0, 900, 1000, 29990},
        {"breadth buy at the ratio, rising", 10, 83.0, 22, 21, 50, 1100, 2000, 10010},
        {"breadth buy at the ratio, not rising", 9, 0, 22, 22, 0, 900, 1000, 9},
        {"breadth sell at the ratio", 9, 0, 0, 0, 20, 900, 1000, 9},
        {"breadth sell above the ratio", 9, 0, 0, 0, 21, 900, 1000, 29980},
        {"open 2.3 % above the close over a rising average", 9, 0, 0, 0, 0, 1100, 10231, 29970},
        {"open 2.3 % above the close exactly", 9, 0, 0, 0, 0, 1100, 10230, 9},
        {"sell, then the open far above the close", 9, 0, 0, 0, 21, 1100, 10300, 29970},
    };
    for (const Case &c : cases) {
        RuleBench b;
        CalcContext &x = b.x;
        // The count of 100 traded stocks is placed only at K + RecordOffset (K + 10), the slot
        // read for bar K. The vector is sized K + 11 so that index exists, and every other slot is
        // zero.
        b.view.dates.TradedCount.assign(K + 11, 0);
        x.RecordOffset = 10;
        b.view.dates.TradedCount[K + 10] = 100;
        x.CurStockIdx = c.stock;
        x.IndRef(K, 1) = c.rsi;
        x.VolRef(K, 3) = c.value3;
        // The breadth buy needs a rise: with value3 at 22, a previous value of 21 gives 10010,
        // while 22 on both bars leaves 9.
        x.VolRef(K - 1, 3) = c.value3Before;
        // At 100 traded stocks, a value4 of 20 leaves 9 and 21 gives 29980, so the sell test is
        // strictly above the ratio.
        x.VolRef(K, 4) = c.value4;
        x.IntRef(K, 6) = c.ma9;
        // These four columns are the same in every row. Column 12 holds the incoming code 9, which
        // the rows expecting 9 get back unchanged.
        x.IntRef(K, 7) = 1000;
        x.IntRef(K, 1) = c.open;
        // With the close at 10000, an open of 10231 is 2.31 % above it and gives 29970, while
        // 10230, exactly 2.3 %, leaves 9: the open test is strict. In the last row both the sell
        // and this test hold, and 29970 is the code left.
        x.IntRef(K, 4) = 10000;
        x.IntRef(K, 12) = 9;
        RuleScope s = b.scope();
        IndexEntryChecks(s);
        // The code is read from the slot that IntRef(K, 12) seeded; the RunChain test shows this
        // by passing 9 from there to its first rule.
        EXPECT_EQ(x.sign(K), c.expected) << c.what;
    }
}

// Rows expect true only when bars K-1 and K-2 hold both a one-price bar and a limit close, each
// measured from the close before it. Since 1000 + 300 = 1300, one price at 1300 passes and 1299
// fails. Row 3 has the one-price bar on K-2 and the limit close on K-1. Row 4 has the limit close
// alone, which fails.
TEST(LimitDayTest, OnePriceBarAndLimitCloseAmongBarsKMinusOneAndKMinusTwo)
{
    struct Case {
        const char *what;
        std::array<int32_t, 4> k1, k2;  // bars K-1 and K-2 as open, high, low, close
        int32_t closeK3;
        bool expected;
    };
    // Closes of 1,000 and above have a width of 300.
    const Case cases[] = {
        {"one price at the limit up", {1300, 1300, 1300, 1300}, {990, 1010, 990, 1000}, 1000, true},
        {"one price, limit down on the bar before", {700, 700, 700, 700}, {1010, 1010, 690, 700}, 1000, true},
        {"one price on K-2, limit close on K-1", {1000, 1310, 1000, 1300}, {1000, 1000, 1000, 1000}, 1000, true},
        {"limit close without a one-price bar", {1000, 1310, 1000, 1300}, {990, 1010, 990, 1000}, 1000, false},
        {"one price, one yen short of the limit", {1299, 1299, 1299, 1299}, {990, 1010, 990, 1000}, 1000, false},
    };
    for (const Case &c : cases) {
        RuleBench b;
        b.setCandle(K - 1, c.k1[0], c.k1[1], c.k1[2], c.k1[3]);
        b.setCandle(K - 2, c.k2[0], c.k2[1], c.k2[2], c.k2[3]);
        // Only the close of bar K-3 is set. It is the base for bar K-2's move, for example the
        // fall from 1000 to 700 in row 2.
        b.x.IntRef(K - 3, 4) = c.closeK3;
        EXPECT_EQ(LimitDayTest(b.scope()), c.expected) << c.what;
    }
}

// The counts tie the tables together: 3 pre-rules plus 126 main entries plus LimitDayGroup make
// the 137 entries counted below, so LimitDayGroup must hold 8. The monthly table has one entry
// fewer and starts with VoskRule15080, where the weekly one starts with VoskRule28995.
TEST(ChainTables, HoldEveryRuleOnceInItsPlace)
{
    const auto main = WeeklyMainChain();
    const auto monthly = MonthlyMainChain();
    ASSERT_EQ(main.size(), 126u);
    ASSERT_EQ(monthly.size(), 125u);
    EXPECT_STREQ(main[0].name, "VoskRule28995");
    EXPECT_STREQ(monthly[0].name, "VoskRule15080");
    EXPECT_STREQ(main[32].name, "VoskRule10700");
    EXPECT_STREQ(main[125].name, "VoskRule30001");
    EXPECT_EQ(Names({PreRules()}), (std::vector<std::string>{"VoskRule10060", "VoskRule20100", "VoskRule10720"}));
    EXPECT_STREQ(LimitDayGroup()[6].name, "VoskRule10700");
    EXPECT_STREQ(LimitDayGroup()[7].name, "VoskRule20800");

    // 136 rules: VoskRule10700 is the one called from two chains.
    std::set<std::string> all;
    size_t entries = 0;
    // The monthly table is left out of this union; only its size and first entry are pinned above.
    for (auto chain : {PreRules(), LimitDayGroup(), main}) {
        for (const ChainEntry &e : chain) {
            ++entries;
            all.insert(e.name);
        }
    }
    EXPECT_EQ(entries, 137u);
    // There is one name fewer than entries: VoskRule10700 is both main[32] and LimitDayGroup()[6],
    // and every other name appears once.
    EXPECT_EQ(all.size(), 136u);
    EXPECT_EQ(all, (std::set<std::string>{"VoskRule30001", "VoskRule28995", "VoskRule11200", "VoskRule20820",
                                            "VoskRule11110", "VoskRule10400", "VoskRule20800", "VoskRule12920",
                                            // line_at_window_extremes, rises_and_staircases,
                                            // rise_runs_near_the_high, rises_and_tops,
                                            // limit_moves_and_new_highs, limit_day_follow_ups
                                            "VoskRule11160", "VoskRule16230", "VoskRule13450", "VoskRule28850",
                                            "VoskRule17430", "VoskRule15440", "VoskRule22360", "VoskRule14660",
                                            "VoskRule22580", "VoskRule11130", "VoskRule14000", "VoskRule22540",
                                            "VoskRule19060", "VoskRule14090", "VoskRule13790", "VoskRule16950",
                                            "VoskRule28840", "VoskRule28570", "VoskRule28730", "VoskRule10850",
                                            "VoskRule12290", "VoskRule13030", "VoskRule12070", "VoskRule20160",
                                            "VoskRule10160", "VoskRule10290", "VoskRule10070", "VoskRule17160",
                                            "VoskRule20790", "VoskRule10800", "VoskRule13010",
                                            // two_bar_patterns.cpp to capitulation.cpp
                                            "VoskRule11890", "VoskRule11730", "VoskRule15880", "VoskRule13730",
                                            "VoskRule12570", "VoskRule11410", "VoskRule10580", "VoskRule16560",
                                            "VoskRule10680", "VoskRule13390", "VoskRule10700", "VoskRule10780",
                                            "VoskRule13600", "VoskRule11510", "VoskRule11120", "VoskRule12080",
                                            "VoskRule11340", "VoskRule10790", "VoskRule10090", "VoskRule19620",
                                            "VoskRule11180", "VoskRule10380", "VoskRule10100", "VoskRule10360",
                                            "VoskRule10030", "VoskRule10150",
                                            // line_steps_and_white_runs.cpp to gaps_and_inside_bodies.cpp
                                            "VoskRule11930", "VoskRule12770", "VoskRule17490", "VoskRule12200",
                                            "VoskRule11610", "VoskRule15770", "VoskRule14610", "VoskRule16870",
                                            "VoskRule15900", "VoskRule12530", "VoskRule16760", "VoskRule13810",
                                            "VoskRule13770", "VoskRule10350", "VoskRule13710", "VoskRule13900",
                                            "VoskRule20070", "VoskRule12420", "VoskRule10620", "VoskRule11650",
                                            "VoskRule10710", "VoskRule20530", "VoskRule15800", "VoskRule11820",
                                            "VoskRule14120", "VoskRule15060",
                                            // line_steps_down, falling_bar_runs, deep_three_bar_falls, three_bar_falls,
                                            // falls_over_several_bars, limit_down_closes
                                            "VoskRule10080", "VoskRule10640", "VoskRule10260", "VoskRule10050",
                                            "VoskRule10140", "VoskRule10020", "VoskRule10230", "VoskRule10120",
                                            "VoskRule10060",
                                            // far_above_the_average.cpp to candles_against_the_window.cpp
                                            "VoskRule20290", "VoskRule16410", "VoskRule10130", "VoskRule29100",
                                            "VoskRule20020", "VoskRule14500", "VoskRule10720", "VoskRule10830",
                                            "VoskRule20060", "VoskRule20610", "VoskRule20100", "VoskRule16300",
                                            "VoskRule10040", "VoskRule15080", "VoskRule10430", "VoskRule11640",
                                            "VoskRule16860", "VoskRule14420", "VoskRule14800", "VoskRule10440",
                                            "VoskRule17450", "VoskRule11750", "VoskRule13240", "VoskRule17340",
                                            "VoskRule13130", "VoskRule14600", "VoskRule12260", "VoskRule11810",
                                            "VoskRule13420", "VoskRule11520", "VoskRule10610", "VoskRule14350",
                                            "VoskRule11370", "VoskRule16140", "VoskRule17750", "VoskRule14910"}));
}

// Each rule's return becomes the code the next one sees: 9 + 110 = 119, then 119 + 10 = 129, then
// 20000. The gate is checked before every call. 20000 stops the chain, so "after the gate" never
// runs, and a starting code of 1000 stops it before the first rule.
TEST(RunChain, CallsRulesOnlyBelowTheGateAndPassesEachResultOn)
{
    static constexpr ChainEntry chain[] = {
        {"interim", [](RuleScope &, CalcContext &x, int K) { return x.sign(K) + 110; }},
        {"adds ten", [](RuleScope &, CalcContext &x, int K) { return x.sign(K) + 10; }},
        {"sign", [](RuleScope &, CalcContext &, int) { return int32_t{20000}; }},
        {"after the gate", [](RuleScope &, CalcContext &, int) { return int32_t{5}; }},
    };
    RuleBench b;
    RecordingObserver observer;
    // The observer is attached before the run so the first call is recorded too; it stays attached
    // for the second run.
    b.x.ruleObserver = &observer;
    b.x.IntRef(K, 12) = 9;
    RuleScope s = b.scope();
    RunChain(s, chain);
    // RunChain writes the last result back as bar K's code.
    EXPECT_EQ(b.x.sign(K), 20000);
    EXPECT_EQ(observer.calls, (std::vector<Call>{{"interim", 9, 119}, {"adds ten", 119, 129}, {"sign", 129, 20000}}));

    // A code of exactly 1000 is final too.
    observer.calls.clear();
    b.x.IntRef(K, 12) = 1000;
    // The same scope is reused. It has to see the 1000 written to column 12 above, otherwise the
    // first rule would be called.
    RunChain(s, chain);
    EXPECT_TRUE(observer.calls.empty());
}

namespace {

// A steady weekly rise of 200 bars on a flat line: trend class 9 from bar 131,
// and no built rule fires on it.
struct ChainPathTest : ::testing::Test {
    // SetUp links view and x through SetUpView. Each test changes bars or settings on them before
    // calling run.
    ProgramState view;
    CalcContext x;
    RecordingObserver observer;

    void SetUp() override
    {
        SetUpView(view, x);
        SizeTables(x, 200);
        // Each bar opens at the previous close (1000 + 5j equals 1005 + 5(j-1)), closes 5 higher
        // and spans 15. Bar 198 closes at 1995 and bar 200 at 2005.
        for (int j = 1; j <= 200; ++j)
            SetBar(x, j, Bar{1000 + 5 * j, 1010 + 5 * j, 995 + 5 * j, 1005 + 5 * j, 1000, 1000});
    }
    // Bars 105..199 unobserved, then bar 200 observed.
    void run(bool monthly = false)
    {
        // BarCount caps the first pass at 199, so bars 105 to 199 go through the rules while no
        // observer is attached. Only bar 200's calls reach observer.calls.
        x.BarCount = 199;
        RunBars(view, x, 105, monthly);
        x.BarCount = 200;
        x.ruleObserver = &observer;
        RunBars(view, x, 200, monthly);
    }
    // Bar 199 falls but closes above its MA26; bar 200 opens above and closes below MA26.
    void openAboveCloseBelow()
    {
        // Bar 199 opens at 2010 and closes at 1990, a black bar. Bar 200 falls from 2000 to 1900
        // with a low of 1890, after a run of closes near 2000.
        SetBar(x, 199, Bar{2010, 2015, 1985, 1990, 1000, 1000});
        SetBar(x, 200, Bar{2000, 2005, 1890, 1900, 1000, 1000});
    }
};

}  // namespace

// On the plain rise no rule changes the code: each call returns 9, the trend class. The path is
// the pre-rules, the whole weekly main chain, then FinalBuyFilter.
TEST_F(ChainPathTest, MainChainThenTheFinalBuyFilter)
{
    run();
    EXPECT_EQ(x.sign(200), 9);
    auto expected = Names({PreRules(), WeeklyMainChain()});
    expected.push_back("FinalBuyFilter");
    EXPECT_EQ(observer.names(), expected);
    for (const Call &c : observer.calls)
        EXPECT_EQ(c.after, 9) << c.rule;
}

// With monthly bars the same path uses the monthly table, which the table test shows does not
// start with VoskRule28995.
TEST_F(ChainPathTest, MonthlyChainLeavesOutVoskRule28995)
{
    run(true);
    auto expected = Names({PreRules(), MonthlyMainChain()});
    expected.push_back("FinalBuyFilter");
    EXPECT_EQ(observer.names(), expected);
}

// VoskRule28995, the first weekly main entry, returns 28995 on this pattern. That code stops the
// main chain after one entry, yet FinalBuyFilter is still called after it.
TEST_F(ChainPathTest, ACodeOfTheGateEndsTheChain)
{
    openAboveCloseBelow();
    run();
    EXPECT_EQ(x.sign(200), 28995);  // low 1,890 over a window low of 1,350
    auto expected = Names({PreRules()});
    expected.insert(expected.end(), {"VoskRule28995", "FinalBuyFilter"});
    EXPECT_EQ(observer.names(), expected);
}

// The monthly table has no VoskRule28995 and no other rule fires here, so the code stays at trend
// class 9.
TEST_F(ChainPathTest, MonthlyBarsGiveThatPatternTheTrendClass)
{
    openAboveCloseBelow();
    run(true);
    EXPECT_EQ(x.sign(200), 9);
    for (const Call &c : observer.calls)
        EXPECT_NE(c.rule, "VoskRule28995");
}

TEST_F(ChainPathTest, LimitDayGroupRunsWithoutTheFilter)
{
    // Bar 199 one price, a full limit width (400) above the close of bar 198.
    SetBar(x, 199, Bar{2395, 2395, 2395, 2395, 1000, 1000});
    // Bar 198 closes at 1995, so 2395 is 1995 + 400. With this limit day, the pre-rules are
    // followed by LimitDayGroup instead of the main chain, and FinalBuyFilter is not called.
    run();
    auto expected = Names({PreRules(), LimitDayGroup()});
    EXPECT_EQ(observer.names(), expected);
}

TEST_F(ChainPathTest, IndexEntryCodeReachesNoRule)
{
    // 30 of 100 is well above the 22 per 100 of the index-entry test. The entry code 10010 keeps
    // every pre-rule and chain rule from running, as a code of 1000 does in the RunChain test.
    x.CurStockIdx = 9;
    view.dates.TradedCount.assign(201, 100);
    x.VolRef(200, 3) = 30;  // 30 of 100 stocks: breadth buy
    run();
    EXPECT_EQ(x.sign(200), 10010);
    // FinalBuyFilter is still called, and it passes 10010 on unchanged.
    EXPECT_EQ(observer.calls, (std::vector<Call>{{"FinalBuyFilter", 10010, 10010}}));
}

TEST_F(ChainPathTest, EditionVoskZSkipsTheFilter)
{
    // With the edition "VoskZ", FinalBuyFilter is left out even with RestrictOn at 1, and the path
    // ends with the weekly main chain.
    view.folders.EditionName = "VoskZ";
    view.ruleParams.RestrictOn = 1;
    run();
    EXPECT_EQ(observer.names(), Names({PreRules(), WeeklyMainChain()}));
}

// The same inputs give 19900 with RestrictOn at 1 and the incoming 10010 with it at 0, so the
// setting alone decides whether the filter changes this code.
TEST(FinalBuyFilter, RestrictsOnlyWhileRestrictOnIsOn)
{
    for (uint8_t restrictOn : {0, 1}) {
        RuleBench b;
        b.view.ruleParams.RestrictOn = restrictOn;
        CalcContext &x = b.x;
        x.IntRef(K, 12) = 10010;
        x.AX = 1001, x.AK = 200, x.AXKE = 18, x.AKKE = 20, x.AXO = 1000, x.STK = kNoLimitDay;
        x.ASB12 = 0;
        RuleScope s = b.scope();
        EXPECT_EQ(CallRule(FinalBuyFilter, s), restrictOn ? 19900 : 10010);
    }
}

TEST_F(ChainPathTest, ABarWithoutALowKeepsItsTrendClassAndReachesNoRule)
{
    // With a low of 0 on bar 200, AK ends at 0 and no rule at all is called, not even the
    // pre-rules or FinalBuyFilter. The code stays a trend class below 10.
    SetBar(x, 200, Bar{2000, 2010, 0, 2005, 1000, 1000});
    run();
    EXPECT_EQ(x.AK, 0);
    EXPECT_TRUE(observer.calls.empty());
    EXPECT_LT(x.sign(200), 10);
}
