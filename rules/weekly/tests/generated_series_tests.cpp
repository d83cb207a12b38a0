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
    EXPECT_TRUE(checker.fired.empty());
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
    // (VoskRule10400 needs a limit-up breakout on top volume after a line low).
    std::set<std::string> rulesFired;
    for (const auto &[rule, codes] : kRuleCodes) {
        for (int32_t code : codes) {
            if (checker.fired.count(code))
                rulesFired.insert(rule);
        }
    }
    for (const auto &[code, count] : checker.fired)
        RecordProperty("code" + std::to_string(code), count);
    EXPECT_GE(rulesFired.size(), 7u);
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
