// Run scores, limit-day counters, candle scan, line count and buy restriction.
#include "rules/weekly/tests/weekly_fixture.h"
#include "rules/weekly/vosk_helpers.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <vector>

using namespace tilm;
using namespace tilm::test;

namespace {

constexpr int K = RuleBench::K;

struct RunCase {
    std::vector<int32_t> lines;  // bars K, K-1, ...
    int maxBars;
    int32_t score, age;
};

void SetLines(RuleBench &b, const std::vector<int32_t> &lines)
{
    int j = K;
    for (int32_t v : lines)
        b.x.IntRef(j--, 8) = v;
}

// Runs `score` on each case and checks the score, the age and their columns.
void CheckRunScores(void (*score)(RuleScope &, int32_t, int), int32_t CalcContext::*points,
                    int32_t CalcContext::*age, int col, std::initializer_list<RunCase> cases)
{
    for (const RunCase &c : cases) {
        RuleBench b;
        SetLines(b, c.lines);
        RuleScope s = b.scope();
        score(s, c.lines.front(), c.maxBars);
        EXPECT_EQ(b.x.*points, c.score) << c.lines[1];
        EXPECT_EQ(b.x.*age, c.age) << c.lines[1];
        EXPECT_EQ(b.x.ind(K, col), c.score);
        EXPECT_EQ(b.x.ind(K, col + 1), c.age);
    }
}

}  // namespace

TEST(FallRunScore, ScoresEachStepDownIntoBarK)
{
    CheckRunScores(&FallRunScore, &CalcContext::LCN, &CalcContext::KKE, 15,
                   {
                       // Three steps of 10 pass 20: the third still counts, the fourth is not looked at.
                       {{2, 1000, 100000, 10000000, 2000000000}, 129, 30, 3},
                       {{95, 100, 90}, 129, 1, 1},                    // Trunc(10.5 - 9.5)
                       {{100, 100, 200, 200, 400, 300}, 129, 10, 4},  // equal lines passed, a lower one stops
                       {{10, 20, 40, 80}, 2, 10, 2},                  // only maxBars bars back
                       {{1, 1000, 2000}, 129, 0, 0},                  // nothing scored from a line of 1
                       {{100, 90}, 129, 0, 0},
                   });
}

TEST(RiseRunScore, ScoresEachStepUpIntoBarK)
{
    CheckRunScores(&RiseRunScore, &CalcContext::LCN2, &CalcContext::KKE2, 17,
                   {
                       {{100, 95, 96}, 129, 0, 1},             // a step of 95 to 100 scores 0 but sets the age
                       {{110, 100}, 129, 1, 1},                // then row K-2 holds 0 and stops the run
                       {{100, 0, 50}, 129, 0, 0},
                       {{300, 200, 100, 50, 25}, 129, 25, 3},  // 5 + 10 + 10 passes 20
                       {{300, 300, 200, 200, 210}, 129, 5, 2},
                   });
}

TEST(BarsOnSidewaysLine, CountsTheRunEndingAtBarKDownToBarOne)
{
    RuleBench b;
    SetLines(b, {5, 5, 5, 7});
    EXPECT_EQ(BarsOnSidewaysLine(b.scope()), 3);
    for (int j = 1; j <= K; ++j)
        b.x.IntRef(j, 8) = 5;
    EXPECT_EQ(BarsOnSidewaysLine(b.scope()), K);
}

TEST(ShavenCandleScan, FindsTheFirstShavenCandleOrDojiAmongNPlusOneBars)
{
    struct Case {
        int back;
        int32_t open, high, low, close;
        bool found;
    };
    const Case cases[] = {
        {0, 100, 110, 95, 110, true},   // rising, no upper shadow
        {7, 95, 110, 95, 105, true},    // rising, no lower shadow, eighth bar
        {8, 95, 110, 95, 105, false},   // ninth bar: outside
        {3, 110, 110, 95, 100, true},   // falling, no upper shadow
        {3, 110, 115, 100, 100, true},  // falling, no lower shadow
        {3, 100, 110, 95, 100, true},   // doji
        {3, 110, 115, 95, 100, false},
    };
    for (const Case &c : cases) {
        RuleBench b;
        for (int j = K - 10; j <= K; ++j)
            b.setCandle(j, 100, 110, 95, 105);  // rising with both shadows
        b.setCandle(K - c.back, c.open, c.high, c.low, c.close);
        EXPECT_EQ(ShavenCandleScan(b.scope(), 7), c.found) << c.back << " " << c.open;
    }
}

TEST(LimitDayCounters, AgeOfTheNewestLimitBarWithinTheWindowExtreme)
{
    // Closes of 105 give a width of 50: down at a low of 55, up at a high of 155.
    struct Case {
        bool up;
        int extremeAge;                  // AXKE for down, AKKE for up
        std::vector<std::array<int32_t, 5>> bars;  // {back, open, high, low, close}
        int32_t expected;
    };
    const Case cases[] = {
        {false, 5, {{0, 100, 110, 55, 60}}, 0},
        {false, 5, {{3, 100, 110, 55, 60}}, 3},
        {false, 2, {{3, 100, 110, 55, 60}}, kNoLimitDay},   // older than the window high
        {false, 5, {{2, 95, 95, 95, 95}}, 2},               // one price: 105 > 95 x 1.1
        {false, 5, {{2, 96, 96, 96, 96}}, kNoLimitDay},      // 105 < 96 x 1.1
        {false, 5, {{1, 0, 0, 0, 0}, {3, 100, 110, 55, 60}}, kNoLimitDay},  // newest has low 0
        {true, 5, {{1, 150, 155, 140, 150}}, 1},
        {true, 5, {{1, 116, 116, 116, 116}}, 1},            // one price: 116 > 105 x 1.1
        {true, 5, {{1, 115, 115, 115, 115}}, kNoLimitDay},
        {true, 5, {{1, 150, 155, 0, 150}}, kNoLimitDay},     // low 0
        {true, 0, {{1, 150, 155, 140, 150}}, kNoLimitDay},  // only bar K
    };
    for (const Case &c : cases) {
        RuleBench b;
        for (int j = K - 10; j <= K; ++j)
            b.setCandle(j, 100, 110, 100, 105);
        for (const auto &bar : c.bars)
            b.setCandle(K - bar[0], bar[1], bar[2], bar[3], bar[4]);
        b.x.AXKE = c.up ? 0 : c.extremeAge;
        b.x.AKKE = c.up ? c.extremeAge : 0;
        const int32_t got = c.up ? BarsSinceLimitUp(b.scope()) : BarsSinceLimitDown(b.scope());
        EXPECT_EQ(got, c.expected) << (c.up ? "up " : "down ") << c.bars[0][0] << " " << c.bars[0][3];
    }
}

TEST(RestrictBuySign, RestrictsBuyCodesOnly)
{
    // A state where nothing restricts; each case changes a few values.
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.AXO = 1000;
        x.AX = 500;
        x.AK = 400;
        x.STK = kNoLimitDay;
        x.ASB12 = 15000;
    };
    struct Case {
        const char *what;
        void (*change)(RuleBench &);
        int32_t expected;
    };
    const Case cases[] = {
        {"nothing", [](RuleBench &) {}, 15000},
        {"fall from the line high", [](RuleBench &b) { b.x.IntRef(K - 5, 8) = 1000; b.x.KKE = 5; b.x.LCN = 3; }, 19900},
        {"fall of 4 within 12 bars", [](RuleBench &b) { b.x.IntRef(K - 11, 8) = 901; b.x.KKE = 11; b.x.LCN = 4; }, 19900},
        {"fall of 4 over 12 bars", [](RuleBench &b) { b.x.IntRef(K - 12, 8) = 1000; b.x.KKE = 12; b.x.LCN = 4; }, 15000},
        {"fall from 90 % exactly", [](RuleBench &b) { b.x.IntRef(K - 5, 8) = 900; b.x.KKE = 5; b.x.LCN = 3; }, 15000},
        {"code 10000", [](RuleBench &b) { b.x.ASB12 = 10000; b.x.AX = 1001; b.x.AK = 200; b.x.AXKE = 18; b.x.AKKE = 20; }, 10000},
        {"code 19900", [](RuleBench &b) { b.x.ASB12 = 19900; b.x.AX = 1001; b.x.AK = 200; b.x.AXKE = 18; b.x.AKKE = 20; }, 19900},
        {"sell code", [](RuleBench &b) { b.x.ASB12 = 29999; b.x.AX = 1001; b.x.AK = 200; b.x.AXKE = 18; b.x.AKKE = 20; }, 29999},
        {"steep rise", [](RuleBench &b) { b.x.AX = 1001; b.x.AK = 200; b.x.AXKE = 18; b.x.AKKE = 20; }, 19900},
        {"steep rise from 1000", [](RuleBench &b) { b.x.AX = 1000; b.x.AK = 100; b.x.AXKE = 18; b.x.AKKE = 20; }, 15000},
        {"steep rise, low 19 back", [](RuleBench &b) { b.x.AX = 1001; b.x.AK = 200; b.x.AXKE = 18; b.x.AKKE = 19; }, 15000},
        {"limit-down doji with class 6",
         [](RuleBench &b) {
             b.x.STK = 20; b.x.LCN = 1; b.x.KKE = 3;
             b.setCandle(K - 20, 100, 100, 100, 100);
             b.x.IntRef(K - 20, 12) = 6;
         },
         19900},
        {"limit-down bar, run score then against now",
         [](RuleBench &b) { b.x.STK = 15; b.x.LCN = 5; b.x.KKE = 16; b.x.IndRef(K - 15, 15) = 3; b.x.IndRef(K, 15) = 5; },
         19900},
        {"limit-down bar within 10 bars", [](RuleBench &b) { b.x.STK = 10; b.x.LCN = 1; b.x.IndRef(K, 15) = 9; }, 19900},
        {"limit-down bar 15 back", [](RuleBench &b) { b.x.STK = 15; b.x.LCN = 1; b.x.KKE = 20; b.x.IndRef(K, 15) = 9; }, 15000},
        {"limit-down bar without a fall run", [](RuleBench &b) { b.x.STK = 5; b.x.LCN = 0; }, 15000},
    };
    for (const Case &c : cases) {
        RuleBench b;
        base(b);
        c.change(b);
        RuleScope s = b.scope();
        EXPECT_EQ(RestrictBuySign(s), c.expected) << c.what;
        EXPECT_EQ(b.x.ASB12, c.expected) << c.what;
    }
}
