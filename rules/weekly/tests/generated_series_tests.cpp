// Whole series: a neutral one on which no rule acts, many generated ones on
// which every built rule sets only its own codes, and the same series computed
// in different contexts giving the same tables.
#include "rules/weekly/tests/weekly_fixture.h"
#include "rules/weekly/vosk_chain.h"
#include "rules/weekly/weekly_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace tilm;
using namespace tilm::test;

namespace {

// The codes each built rule may set (besides keeping the code it received).
const std::map<std::string, std::set<int32_t>> kRuleCodes = {
    {"VoskRule30001", {30001}},
    {"VoskRule28995", {28995, 28996, 28997, 28998, 28999}},
    {"VoskRule11200", {11200, 20680, 29180}},
    {"VoskRule20820", {20820}},
    {"VoskRule11110", {11110, 11950, 12140, 20770, 21920, 22380}},
    {"VoskRule10400", {10400}},
    {"VoskRule20800", {20800}},
    {"VoskRule12920", {12920, 22140, 22290}},
    // rule_11160, rules_16230_22580, rule_11130, rules_14000_28730, rules_10850_12070, rules_20160_13010
    {"VoskRule11160", {11160, 11460, 11690, 12590, 12740, 13910, 14440, 15190, 15620, 15970, 16810, 17240, 17950,
                       18320, 19370, 19910, 19995, 20600, 20700, 21070, 22110, 22600, 22760, 29460, 29770, 29960}},
    {"VoskRule16230", {16230, 21060, 28170}},
    {"VoskRule13450", {13450, 13950, 17050, 19630, 28540, 29140}},
    {"VoskRule28850", {28850}},
    {"VoskRule17430", {17430, 29620}},
    {"VoskRule15440", {15440, 20570, 29190, 29995}},
    {"VoskRule22360", {19995, 22360}},
    {"VoskRule14660", {14660, 15160, 16490}},
    {"VoskRule22580", {19995, 22580}},
    {"VoskRule11130", {11130, 12020, 12980, 13230, 14100, 14240, 14330, 14340, 14960, 15480, 15510, 15760, 16370,
                       16680, 16800, 16970, 17320, 17370, 17420, 17440, 17460, 17670, 17900, 19050, 19995, 20460,
                       20540, 20720, 21020, 21240, 21320, 22120, 22310, 22320, 22350, 22440, 22640, 22660, 22670,
                       22680, 22770, 28790, 29995}},
    {"VoskRule14000", {14000, 20120, 20590, 22610}},
    {"VoskRule22540", {22540}},
    {"VoskRule19060", {19060, 19995, 25250, 29570, 29995}},
    {"VoskRule14090", {14090, 21190}},
    {"VoskRule13790", {13790}},
    {"VoskRule16950", {16950, 22800}},
    {"VoskRule28840", {28840, 29150}},
    {"VoskRule28570", {19995, 28570, 28590, 29510}},
    {"VoskRule28730", {28730, 29080, 29520}},
    {"VoskRule10850", {10850, 10960, 12810, 14050, 14770, 14850, 15690, 20740, 20810, 21810, 22340, 22480, 29040,
                       29540, 29700, 29720, 29995}},
    {"VoskRule12290", {12290, 21220, 22840, 29020, 29060}},
    {"VoskRule13030", {13030, 20040, 20440, 20760, 21130, 22510}},
    {"VoskRule12070", {12070, 20080, 20350}},
    {"VoskRule20160", {20160, 20580, 20630, 21210, 29810}},
    {"VoskRule10160", {10160, 10200}},
    {"VoskRule10290", {10290, 22510, 29750}},
    {"VoskRule10070", {10070, 19995, 22230, 29050}},
    {"VoskRule17160", {17160, 19995, 20230, 20550, 24550, 29530, 29730, 29995}},
    {"VoskRule20790", {20790, 28750, 29420}},
    {"VoskRule10800", {10800, 11550, 15470, 20500, 20540, 29600}},
    {"VoskRule13010", {13010, 19540, 29470, 29680}},
    // rules_11890_11410.cpp
    {"VoskRule11890", {11890, 12270, 12510, 12900, 15200, 15870, 16500, 17830, 19820, 19830, 21930, 22220, 22710}},
    {"VoskRule11730", {11730, 12190, 14820, 16030, 17540, 19995, 21300, 22210, 24100}},
    {"VoskRule15880", {15880, 16270, 16570, 16750, 29995}},
    {"VoskRule13730", {13730, 14840, 15320, 16210, 16220, 17290, 19010, 22020, 22820, 29995}},
    {"VoskRule12570", {12570, 13340, 14630, 15610, 16400, 16770, 16830, 17260, 17840, 21200, 22240, 22260, 22890}},
    {"VoskRule11410", {11410, 14580, 15310}},
    // rules_10580_10780.cpp
    {"VoskRule10580", {10580, 10730, 12960, 13410, 15490, 29995, 30020}},
    {"VoskRule16560", {16560, 17610, 17620}},
    {"VoskRule10680", {10680, 11250, 15220, 15780, 17730, 17800, 20270, 29790}},
    {"VoskRule13390", {13390, 16120, 22900}},
    {"VoskRule10700", {10700, 14720, 15010, 15630, 16110, 16340, 17040, 17880, 18060, 18510, 19430, 22490, 29820, 29995}},
    {"VoskRule10780", {10780, 20050, 20670}},
    // rules_13600_11120.cpp
    {"VoskRule13600", {13600, 15000, 15120, 15410, 15750, 16320, 19995, 21050, 29780, 29995}},
    {"VoskRule11510", {11510, 12210, 14190, 14490, 15210, 15600, 15920, 16390, 17060, 18130, 18890, 19520, 29800, 29995}},
    {"VoskRule11120", {11120, 11960, 12340, 13000, 13120, 13540, 13550, 13620, 14250, 14370, 15020, 15550, 15730,
                       18050, 19420, 19790, 19995, 20140, 22390, 22910, 28760, 29995}},
    // rules_12080_19620.cpp
    {"VoskRule12080", {12080, 12100, 13530, 13720, 14470, 14710, 15170, 15790, 15860, 29995}},
    {"VoskRule11340", {11340, 13100, 13570, 13990, 14570, 15830, 18030, 18310, 19170, 19610, 20450, 29995}},
    {"VoskRule10790", {10790, 11210, 11680, 12360, 12490, 13860, 17780, 22280, 22650, 28150, 29160, 29480}},
    {"VoskRule10090", {120, 10090, 10880, 11940, 12000, 12220, 12540, 12880, 12950, 13510, 13650, 14020, 14110, 14210,
                       14950, 15650, 17110, 17130, 18010, 18260, 18300, 19100, 19510, 20090, 21080, 21850, 29995}},
    {"VoskRule19620", {19620}},
    // rule_11180.cpp
    {"VoskRule11180", {11180, 12710, 13090, 13470, 13890, 14130, 14450, 14520, 14540, 14700, 16240, 16350, 16520, 16610,
                       16690, 16980, 18100, 18120, 18140, 18180, 19460, 19530, 19600, 19995, 22080, 22550, 29995}},
    // rule_10380.cpp
    {"VoskRule10380", {10380, 11000, 11010, 11070, 11080, 11420, 11580, 11860, 12010, 12060, 12520, 12680, 12790, 13260,
                       13270, 13280, 13290, 13460, 13820, 13940, 14310, 14590, 14650, 14670, 14730, 15100, 15360, 15670,
                       16280, 17330, 17700, 17850, 18070, 18330, 19040, 19470, 29995}},
    // rules_10100_10150.cpp
    {"VoskRule10100", {10100, 10220, 10280, 10690, 10910, 11130, 11190, 11270, 11780, 11910, 12040, 12050, 12460, 12750,
                       13310, 13320, 13960, 14200, 14680, 14920, 15850, 16330, 17080, 17200, 17220, 19680, 22470, 29995}},
    {"VoskRule10360", {10360, 12830, 13400, 14300, 14760, 16130, 16310, 17230, 19740, 19995, 22630, 29995}},
    {"VoskRule10030", {10030, 10670, 10810, 11710, 11840, 13490, 15180, 20520, 22250}},
    {"VoskRule10150", {10150, 10340, 11790, 12820, 15680, 29995}},
    // rules_20290_14500.cpp, rules_10720_20610.cpp, rule_20100.cpp, rules_16300_17450.cpp, rule_11750.cpp,
    // rules_13240_14600.cpp, rules_12260_14910.cpp
    {"VoskRule20290", {20290, 20780, 22570, 29070}},
    {"VoskRule16410", {16410, 16820, 17790, 19920, 19995, 28720, 29450, 29550, 29995}},
    {"VoskRule10130", {10130, 20210, 29850}},
    {"VoskRule29100", {29100}},
    {"VoskRule20020", {20020, 20240, 20330, 21290, 22090, 22620, 28880, 29030, 29110, 29130, 29500, 29760}},
    {"VoskRule14500", {14500, 28500}},
    {"VoskRule10720", {10720, 17690, 19995, 20300, 20340, 20370, 20420, 20430, 20510, 20560, 20690, 20730, 20750,
                       21090, 21160, 21230, 28580, 28740, 28890, 29670}},
    {"VoskRule10830", {10830, 20030, 20170, 20400, 29010, 29580}},
    {"VoskRule20060", {19995, 20060, 20200, 21030, 22070, 22170, 28180, 28190, 28530, 28710, 29430}},
    {"VoskRule20610", {20610, 22030, 29090}},
    {"VoskRule20100", {19995, 20100, 20150, 20320, 20480, 20620, 20650, 21040, 21120, 21250, 22430, 28160, 28560}},
    {"VoskRule16300", {16300, 19390, 21350, 22300, 29995}},
    {"VoskRule10040", {10040, 10530}},
    {"VoskRule15080", {15080, 19300}},
    {"VoskRule10430", {10430}},
    {"VoskRule11640", {110, 11640, 13800, 18170, 19550, 22920, 29840}},
    {"VoskRule16860", {16860, 21370}},
    {"VoskRule14420", {14420}},
    {"VoskRule14800", {14800}},
    {"VoskRule10440", {10440, 12910, 13930, 29995}},
    {"VoskRule17450", {17450, 29995}},
    {"VoskRule11750", {11750, 12480, 12500, 13080, 13210, 13980, 14070, 14230, 15430, 15530, 15940, 16540, 16720,
                       17070, 19995, 21010, 21100, 21340, 21820, 21830, 22750, 22790, 29995}},
    {"VoskRule13240", {13240, 15330, 15560, 15660, 16150, 17770, 17860, 17910, 22330, 22560, 22690, 22750, 28550,
                       29995}},
    {"VoskRule17340", {17340, 19070}},
    {"VoskRule13130", {13130, 15960, 16880, 17210, 19995, 28520, 29710, 29995}},
    {"VoskRule14600", {14600, 15390, 16840, 16960, 17020, 17280, 17300, 17650, 17920, 17930, 17940, 17960, 22810,
                       22980, 29995}},
    {"VoskRule12260", {12260, 15240, 17410}},
    {"VoskRule11810", {11810, 13200, 14290, 15110, 17470, 22060, 29995}},
    {"VoskRule13420", {13420, 15030, 15950, 17500, 29995}},
    {"VoskRule11520", {110, 11520, 15290, 17740, 18340, 19995, 20710, 29995}},
    {"VoskRule10610", {10610, 29995}},
    {"VoskRule14350", {14350, 14460, 21170}},
    {"VoskRule11370", {11370, 13690, 15930, 17580, 22040, 29995}},
    {"VoskRule16140", {16140, 20250, 29995}},
    {"VoskRule17750", {17750, 22520}},
    {"VoskRule14910", {14910, 29995}},
};

// Codes handed to the rules in direct calls: trend classes, interim values,
// buy and sell codes, index codes.
constexpr int32_t kIncomingCodes[] = {0, 9, 110, 120, 10010, 15000, 19900, 29990};

// Every built rule of the chain tables, once.
std::vector<ChainEntry> BuiltRules()
{
    std::vector<ChainEntry> out;
    std::set<std::string> seen;
    for (auto chain : {PreRules(), LimitDayGroup(), WeeklyMainChain()}) {
        for (const ChainEntry &e : chain) {
            if (e.built && seen.insert(e.name).second)
                out.push_back(e);
        }
    }
    return out;
}

// Checks every call the chain makes and counts the codes set.
struct CodeChecker : RuleObserver {
    std::map<int32_t, int> fired;
    int calls = 0;

    void check(const std::string &rule, int32_t before, int32_t after)
    {
        ++calls;
        if (after == before)
            return;
        if (rule == "FinalBuyFilter") {
            EXPECT_EQ(after, 19900) << rule;
            EXPECT_TRUE(before > 10000 && before < 19900) << rule << " " << before;
            return;
        }
        const auto codes = kRuleCodes.find(rule);
        ASSERT_NE(codes, kRuleCodes.end()) << rule << " changed " << before << " to " << after;
        EXPECT_TRUE(codes->second.count(after)) << rule << " set " << after;
        ++fired[after];
    }
    void ruleCalled(const char *rule, int32_t before, int32_t after) override { check(rule, before, after); }
};

// Runs the bars of x; after each bar, also calls every built rule directly on
// every incoming code (sign(K) restored afterwards).
void RunAndProbe(const ProgramState &view, CalcContext &x, bool monthly, CodeChecker &checker)
{
    const std::vector<ChainEntry> rules = BuiltRules();
    x.ruleObserver = &checker;
    for (int K = 105; K <= x.BarCount; ++K) {
        if (monthly)
            MonthSubCalBar(view, x, K);
        else
            VoskSubCalBar(view, x, K);
        const int32_t sign = x.sign(K);
        for (const ChainEntry &rule : rules) {
            for (int32_t incoming : kIncomingCodes) {
                x.IntRef(K, 12) = incoming;
                RuleScope s{view, x, K};
                checker.check(rule.name, incoming, rule.rule(s));
            }
        }
        x.IntRef(K, 12) = sign;
    }
    x.ruleObserver = nullptr;
}

}  // namespace

TEST(NeutralSeries, EveryBuiltRuleReturnsTheCodeItReceived)
{
    ProgramState view;
    CalcContext x;
    SetUpView(view, x);
    SizeTables(x, 300);
    SetBars(x, 1, 300, Bar{1000, 1000, 1000, 1000, 1000, 5000});
    CodeChecker checker;
    RunAndProbe(view, x, false, checker);
    // Only the rule that converts a held marker whatever the bars acts: the
    // incoming 110 becomes 19060 on every bar probed (105 to 300).
    EXPECT_EQ(checker.fired, (std::map<int32_t, int>{{19060, 196}}));
    EXPECT_GT(checker.calls, 0);
    for (int K = 131; K <= 300; ++K)
        EXPECT_EQ(x.sign(K), 9) << K;
}

TEST(GeneratedSeries, EachRuleSetsOnlyItsOwnCodes)
{
    CodeChecker checker;
    for (uint32_t seed = 1; seed <= 1200; ++seed) {
        ProgramState view;
        CalcContext x;
        SetUpView(view, x);
        view.ruleParams.RestrictOn = seed % 2;
        if (seed % 7 == 0) {  // an index entry
            x.CurStockIdx = 9;
            view.dates.TradedCount.assign(420, 150);
        }
        FillGeneratedSeries(x, view.limits, 260 + static_cast<int>(seed % 5) * 30, seed);
        RunAndProbe(view, x, seed % 3 == 0, checker);
        if (testing::Test::HasFailure())
            FAIL() << "seed " << seed;
    }
    // The series are varied enough to make all rules but the rarest fire
    // (VoskRule10400 needs a limit-up breakout on top volume after a line low;
    // VoskRule14660, 22540, 14090 and 16950 need staircases, one-price window
    // highs, an RSI of 95 or falls under the 75-bar average the series rarely hold;
    // VoskRule11640 reads oscillator columns the series leave at 0; VoskRule14800
    // and 12260 need a fall of 8 % on the window high's line, or a rebound long
    // after a high with the low after it at 55 to 70 % of it).
    std::set<std::string> rulesFired;
    for (const auto &[rule, codes] : kRuleCodes) {
        for (int32_t code : codes) {
            if (checker.fired.count(code))
                rulesFired.insert(rule);
        }
    }
    for (const auto &[code, count] : checker.fired)
        RecordProperty("code" + std::to_string(code), count);
    EXPECT_GE(rulesFired.size(), 93u);
}

TEST(GeneratedSeries, SameSignsFreshAfterAnotherStockAndTwice)
{
    ProgramState view;
    SetUpView(view, view.calc);
    for (uint32_t seed : {11u, 12u, 13u}) {
        CalcContext fresh;
        fresh.CurStockIdx = 1;
        FillGeneratedSeries(fresh, view.limits, 320, seed);
        RunBars(view, fresh);
        const std::vector<double> expected = TableSnapshot(fresh);

        CalcContext reused;
        reused.CurStockIdx = 1;
        FillGeneratedSeries(reused, view.limits, 380, seed + 100);  // another stock first
        RunBars(view, reused);
        for (int pass = 0; pass < 2; ++pass) {
            reused.reset();
            reused.CurStockIdx = 1;
            FillGeneratedSeries(reused, view.limits, 320, seed);
            RunBars(view, reused);
            EXPECT_EQ(TableSnapshot(reused), expected) << "seed " << seed << " pass " << pass;
        }
    }
}
