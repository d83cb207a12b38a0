// The capitulation rules VoskRule10100 to VoskRule10150 on values set by hand:
// each table starts from a state where one branch fires and changes one thing
// per case. Price-limit width of the fixture from 1000 to 1499 yen: 300.
#include "rules/weekly/tests/rule_case_table.h"
#include "rules/weekly/vosk_rules.h"

using namespace tilm;
using namespace tilm::test;

namespace {

// The bar under test; the second argument of Candle and Falling counts bars back from it, so 0 is
// bar K and 6 is K-6.
constexpr int K = RuleBench::K;

// Bar K - back closing at `close`, opening 10 over it, 20 high and 10 low around it.
void Falling(RuleBench &b, int back, int32_t close)
{
    // For example, close 950 gives open 960, high 970 and low 940: a black bar whose close is
    // always 10 under its open.
    Candle(b, back, close + 10, close + 20, close - 10, close);
}

}  // namespace

TEST(VoskRule10100, CloseBelowTheFourClosesBefore)
{
    // Closes run 1000, 990, 950, 920, 900, 880 and then 800 on bar K, so bar K closes under each
    // of the four closes before it, with a low of 790.
    auto belowFour = [](RuleBench &b) {
        Candle(b, 6, 1000, 1010, 990, 1000);
        Candle(b, 5, 1000, 1010, 980, 990);
        Falling(b, 4, 950);
        Falling(b, 3, 920);
        Falling(b, 2, 900);
        Falling(b, 1, 880);
        Candle(b, 0, 860, 870, 790, 800);
        // Column 7 at K (900) stays under column 6 at K-5 (1000); the second case raises it to
        // 1000, equal, and the code falls back to kIncoming, so the condition is strict.
        b.x.IntRef(K, 7) = 900;
        b.x.IntRef(K - 5, 6) = 1000;
    };
    // Each case is a label, a change laid over belowFour, and the code VoskRule10100 must leave.
    CheckRule(&VoskRule10100, belowFour,
              {
                  {"no pattern: the base code", [](RuleBench &) {}, 19680},
                  {"MA26 at MA9 five bars back", [](RuleBench &b) { b.x.IntRef(K, 7) = 1000; }, kIncoming},
                  {"score 7, fall of 9 %", [](RuleBench &b) { b.x.LCN = 7; Candle(b, 0, 880, 890, 790, 800); }, 13960},
                  {"score 4 after a white K-1", [](RuleBench &b) { b.x.LCN = 4; b.x.KKE = 4; Candle(b, 1, 870, 900, 860, 880); }, 10220},
                  {"score 2, short run, window high 2 lows up",
                   [](RuleBench &b) { b.x.LCN = 2; b.x.AS8 = 500; Candle(b, 0, 860, 870, 770, 800); b.x.AX = 2000; b.x.AK = 500; }, 13310},
                  {"the same with the high nearer",
                   [](RuleBench &b) { b.x.LCN = 2; b.x.AS8 = 500; Candle(b, 0, 860, 870, 770, 800); b.x.AX = 2000; b.x.AK = 1000; }, 11780},
                  {"under MA26 of K-1, line stepped down, low after the high",
                   [](RuleBench &b) { b.x.LCN = 2; b.x.KKE = 3; b.x.AS7 = 1000; b.x.AL7 = 500; b.x.AL8 = 500; b.x.AS8 = 400; b.x.AXKE = 5; },
                   15850},
                  {"the same on a flat line", [](RuleBench &b) { b.x.LCN = 2; b.x.KKE = 3; b.x.AS7 = 1000; b.x.AL7 = 500; }, 17200},
                  {"score 4 under a stepped-down line, limit-down bar 5 back",
                   [](RuleBench &b) {
                       // AS8 400 under AL8 500 is the stepped-down line, and STK 5 puts the
                       // limit-down bar five back.
                       b.x.LCN = 4; b.x.KKE = 5; b.x.STK = 5; b.x.AS8 = 400; b.x.AL8 = 500;
                       Candle(b, 0, 880, 890, 790, 800);
                   },
                   12750},
                  {"the same after a pattern of step 2",
                   [](RuleBench &b) {
                       b.x.LCN = 4; b.x.KKE = 5; b.x.STK = 5; b.x.AS8 = 400; b.x.AL8 = 500;
                       Candle(b, 0, 880, 890, 790, 800);
                       // Adding the step-2 fields on top of the score-4 case leaves the code at
                       // 12750, so these fields do not change the outcome of this branch.
                       b.x.AS7 = 1000; b.x.AL7 = 500; b.x.AXKE = 5;
                   },
                   12750},
              });

    // Step 5: no fall from bar K-5; a high 30 back after a long-ago low.
    auto afterTheHigh = [](RuleBench &b) {
        // Bar K closes at 970 against 955 on K-1 and 970 on K-2, so no fall run from K-5 is
        // present to satisfy the earlier steps.
        Candle(b, 0, 1000, 1010, 950, 970);
        Candle(b, 1, 950, 960, 940, 955);
        Candle(b, 2, 1000, 1005, 950, 970);
        // With LCN 1, only KKE varies in the cases: 1 gives 14200, 5 gives 17220, and 11 gives
        // kIncoming; STK set to K with KKE 5 also gives kIncoming.
        b.x.LCN = 1; b.x.AXKE = 30; b.x.AKKE = 110; b.x.BAK = 60; b.x.STK = kNoLimitDay;
        b.x.AX = 2000; b.x.AK = 800;
    };
    CheckRule(&VoskRule10100, afterTheHigh,
              {
                  {"run 1 back", [](RuleBench &b) { b.x.KKE = 1; }, 14200},
                  {"run 5 back", [](RuleBench &b) { b.x.KKE = 5; }, 17220},
                  {"run 11 back", [](RuleBench &b) { b.x.KKE = 11; }, kIncoming},
                  {"limit-down bar as old as the bar", [](RuleBench &b) { b.x.KKE = 5; b.x.STK = K; }, kIncoming},
              });
}

TEST(VoskRule10360, FiveOrSixBlackBarsInARow)
{
    // Closes 950, 900, 870, 830 and 800 each fall from the one before, with each bar opening above
    // its close: five black bars ending on K.
    auto five = [](RuleBench &b) {
        Candle(b, 4, 960, 970, 930, 950);
        Candle(b, 3, 920, 930, 890, 900);
        Candle(b, 2, 890, 900, 860, 870);
        Candle(b, 1, 850, 860, 820, 830);
        Candle(b, 0, 820, 830, 790, 800);
        // At K-3, column 7 (900) is under column 6 (1000); raising column 7 to 1000 in the last
        // case yields kIncoming.
        b.x.IntRef(K - 3, 6) = 1000;
        b.x.IntRef(K - 3, 7) = 900;
    };
    // K-4 opens at 960, exactly 1.2 × 800; opening at 959 in the second case drops the code to
    // kIncoming, so the bound includes equality.
    CheckRule(&VoskRule10360, five,
              {
                  {"score 3: the base code", [](RuleBench &b) { b.x.LCN = 3; }, 19740},
                  {"K-4 opened one yen short of 1.2 x close(K)", [](RuleBench &b) { Candle(b, 4, 959, 970, 930, 950); }, kIncoming},
                  {"score 5", [](RuleBench &b) { b.x.LCN = 5; }, 16310},
                  {"score 4, run 6 back", [](RuleBench &b) { b.x.LCN = 4; b.x.KKE = 6; }, 17230},
                  {"score 4, run 5 back, line stepped down",
                   [](RuleBench &b) { b.x.LCN = 4; b.x.KKE = 5; b.x.AS8 = 400; b.x.AL8 = 500; }, 10360},
                  {"score 4, run 4 back on a flat line", [](RuleBench &b) { b.x.LCN = 4; b.x.KKE = 4; }, 22630},
                  {"bar K fell 3.5 %", [](RuleBench &b) { b.x.LCN = 5; b.x.KKE = 5; Candle(b, 0, 900, 910, 790, 800); }, 14300},
                  {"the same, score 4", [](RuleBench &b) { b.x.LCN = 4; b.x.KKE = 5; Candle(b, 0, 900, 910, 790, 800); }, kIncoming},
                  {"a white bar among them", [](RuleBench &b) { b.x.LCN = 5; White(b, 2); }, kIncoming},
                  {"MA26 over MA9 three bars back", [](RuleBench &b) { b.x.LCN = 5; b.x.IntRef(K - 3, 7) = 1000; }, kIncoming},
              });

    // Captures by reference so it can call five, then adds a sixth black bar on K-5 (1000 to 960)
    // closing above K-4's 950.
    auto six = [&](RuleBench &b) {
        five(b);
        Candle(b, 5, 1000, 1010, 950, 960);
        // The stepped-down line from the score-4 case of the five-bar table is part of every
        // six-bar case.
        b.x.AS8 = 400; b.x.AL8 = 500;
    };
    CheckRule(&VoskRule10360, six,
              {
                  {"score 2, small fall on bar K-1",
                   [](RuleBench &b) { b.x.LCN = 2; Candle(b, 1, 850, 860, 820, 845); }, 12830},
                  {"score 1, recent high and volume",
                   [](RuleBench &b) { b.x.LCN = 1; b.x.AXKE = 3; b.x.AKKE = 20; b.x.BAK = 2; }, 13400},
                  {"the same with the top volume on bar K and no line low",
                   [](RuleBench &b) { b.x.LCN = 1; b.x.AXKE = 3; b.x.AKKE = 20; b.x.BAK = 0; b.x.AKKEO = 129; }, 29995},
                  {"score 1, high 6 back", [](RuleBench &b) { b.x.LCN = 1; b.x.AXKE = 6; b.x.AKKE = 20; b.x.BAK = 2; }, kIncoming},
              });
}

TEST(VoskRule10030, CloseAtMostTwoThirdsOfTheAverage)
{
    // Column 7 at K is 1000 and bar K closes at 657, which is 65.7 %; the case closing at 658
    // yields kIncoming, so 657 is the largest close that passes.
    auto base = [](RuleBench &b) {
        b.x.IntRef(K, 7) = 1000;
        // The low of 640 leaves a lower shadow of 17; moving the low to 560 in one case selects
        // 10030.
        Candle(b, 0, 740, 745, 640, 657);
        Candle(b, 1, 800, 810, 750, 760);
        Candle(b, 2, 800, 810, 750, 760);
        // Only the volume of K-5 matters in two cases: 1 gives 11840 and 2 gives 11710 with the
        // same bars.
        b.x.VolRef(K - 5, 1) = 1000;
    };
    CheckRule(&VoskRule10030, base,
              {
                  {"close at 65.7 % exactly", [](RuleBench &) {}, 11840},
                  {"close over it", [](RuleBench &b) { Candle(b, 0, 740, 745, 640, 658); }, kIncoming},
                  {"after falls four and five bars back",
                   [](RuleBench &b) { Candle(b, 5, 1100, 1110, 1000, 1010); b.x.IntRef(K - 3, 1) = 1000; }, 15180},
                  {"K-2 one-price", [](RuleBench &b) { Candle(b, 2, 760, 760, 760, 760); }, 20520},
                  {"K-1 rose under 13 %", [](RuleBench &b) { Candle(b, 1, 750, 800, 740, 790); }, 11710},
                  {"the same after a one-price K-6 and no volume five back",
                   [](RuleBench &b) { Candle(b, 1, 750, 800, 740, 790); Candle(b, 6, 700, 700, 700, 700); b.x.VolRef(K - 5, 1) = 1; }, 11840},
                  {"the same with a volume of 2 five back",
                   [](RuleBench &b) { Candle(b, 1, 750, 800, 740, 790); Candle(b, 6, 700, 700, 700, 700); b.x.VolRef(K - 5, 1) = 2; }, 11710},
                  {"long lower shadow", [](RuleBench &b) { Candle(b, 0, 740, 745, 560, 657); }, 10030},
                  {"score 3, run 10 back", [](RuleBench &b) { b.x.LCN = 3; b.x.KKE = 10; }, 10810},
                  {"run 3 back", [](RuleBench &b) { b.x.KKE = 3; }, 13490},
                  {"K-1 rose 13.6 %", [](RuleBench &b) { Candle(b, 1, 700, 800, 690, 795); }, 10670},
              });
}

TEST(VoskRule10150, LimitDownTouchOnTheBarBefore)
{
    // close(K-2) 1000, limit width 300: bar K-1's low at 700 touches the limit.
    auto touch = [](RuleBench &b) {
        // The limit is measured from K-2's close: 1000 less the width of 300 is 700.
        b.x.IntRef(K - 2, 4) = 1000;
        // K-1's low of 700 reaches the limit exactly; the case at 701 yields kIncoming.
        Candle(b, 1, 1000, 1000, 700, 720);
        Candle(b, 0, 700, 710, 600, 620);
        // Stays the same in every case of this table; only K-3, bar K, STK, STK2 and AKKE change.
        b.x.AX = 1000; b.x.AK = 700;
    };
    CheckRule(&VoskRule10150, touch,
              {
                  {"after a doji K-3", [](RuleBench &b) { Candle(b, 3, 900, 910, 890, 900); }, 10150},
                  {"after a doji K-3, opening over K-1's close",
                   [](RuleBench &b) { Candle(b, 3, 900, 910, 890, 900); Candle(b, 0, 730, 740, 500, 620); }, 10340},
                  {"after a white K-3", [](RuleBench &b) { White(b, 3); }, 15680},
                  {"after a white K-3, limit bars 1 and 2 back, narrow window",
                   [](RuleBench &b) { White(b, 3); b.x.STK = 1; b.x.STK2 = 2; b.x.AKKE = 124; }, 29995},
                  {"low one yen over the limit", [](RuleBench &b) { White(b, 3); Candle(b, 1, 1000, 1000, 701, 720); }, kIncoming},
              });

    // Step 3: a white bar K-1 after the touch, then a black bar of 5 % or more.
    auto whiteAfter = [](RuleBench &b) {
        b.x.IntRef(K - 2, 4) = 1000;
        // K-1 opens and lows at 690, under the 700 limit, and closes white at 750.
        Candle(b, 1, 690, 760, 690, 750);
        // Bar K falls from 740 to 700, which is 40 / 740 ≈ 5.4 %, so it clears the 5 % of step 3.
        Candle(b, 0, 740, 750, 650, 700);
        // 19999 is one under the bound; the case setting it to 20000 yields kIncoming.
        b.x.IntRef(K - 1, 12) = 19999;
        // BAK 3 gives 12820; moving the top volume to 2 back in the last case yields 29995.
        b.x.BAK = 3; b.x.AKKE = 10;
    };
    CheckRule(&VoskRule10150, whiteAfter,
              {
                  {"sign of K-1 under 20000", [](RuleBench &) {}, 12820},
                  {"sign of K-1 20000", [](RuleBench &b) { b.x.IntRef(K - 1, 12) = 20000; }, kIncoming},
                  {"high 7 back 50 % over", [](RuleBench &b) { b.x.IntRef(K - 7, 2) = 1051; }, 11790},
                  {"top volume 2 back", [](RuleBench &b) { b.x.BAK = 2; }, 29995},
              });
}
