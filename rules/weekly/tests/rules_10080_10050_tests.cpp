// The rules VoskRule10080, VoskRule10640, VoskRule10260 and VoskRule10050 on
// bars set by hand: each table starts from one state and changes one thing per case.
#include "rules/weekly/tests/fall_rule_bench.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

constexpr int K = RuleBench::K;

// The sideways line stepped down from 1000 to 900 on bar K.
void LineSteppedDown(FallBench &b)
{
    b.line(K - 1, 1000);
    b.line(K, 900);
}

}  // namespace

TEST(VoskRule10080, ClosingTestsOnlyAfterTheLineSteppedDown)
{
    // A white bar K above the line takes no branch; the closing tests then look at it.
    auto base = [](FallBench &b) {
        LineSteppedDown(b);
        b.body(K, 940, 950);
        b.x.LCN = 3;
        b.x.KKE = 5;
        b.x.AX = 3000;
    };
    CheckFallRule(&VoskRule10080, base,
                  {
                      {"close under half the window high", [](FallBench &) {}, 19120},
                      {"close exactly half the window high", [](FallBench &b) { b.x.AX = 1900; }, kTrendIn},
                      {"run 15 back", [](FallBench &b) { b.x.KKE = 15; }, kTrendIn},
                      {"score 2", [](FallBench &b) { b.x.LCN = 2; }, kTrendIn},
                      {"line unchanged", [](FallBench &b) { b.line(K, 1000); }, kTrendIn},
                  });

    // An interim code below the gate is looked at too; with the line unchanged it stays.
    for (const bool stepped : {true, false}) {
        FallBench b;
        base(b);
        if (!stepped)
            b.x.IntRef(K, 8) = 1000;  // the table's line only: AS8 < AL8 still holds
        EXPECT_EQ(b.call(&VoskRule10080, 110), stepped ? 19120 : 110) << stepped;
    }
}

TEST(VoskRule10080, BranchesByTheCloseAgainstTheLine)
{
    // Branch A: below the line, score 4, run 5 back, bar K down more than 3.5 %.
    auto branchA = [](FallBench &b) {
        LineSteppedDown(b);
        b.body(K - 2, 900, 870);
        b.body(K - 1, 850, 820);
        b.body(K, 810, 780);
        b.x.IntRef(K, 7) = 1000;  // MA26
        b.x.LCN = 4;
        b.x.KKE = 5;
        b.x.AX = 3000;
    };
    CheckFallRule(&VoskRule10080, branchA,
                  {
                      {"gap-down bars, close under MA26", [](FallBench &) {}, 18220},
                      {"score 6", [](FallBench &b) { b.x.LCN = 6; }, 10080},
                      {"score 6, window 15 x its low", [](FallBench &b) { b.x.LCN = 6; b.x.AK = 200; }, 29995},
                      {"doji on K-1", [](FallBench &b) { b.body(K - 1, 820, 820); }, 11390},
                      {"bar K opens at the close before: 29910, no closing test",
                       [](FallBench &b) { b.body(K, 860, 820); }, 29910},
                  });

    // Branch B: bar K down at most 3.5 % after a black bar.
    CheckFallRule(&VoskRule10080,
                  [](FallBench &b) {
                      LineSteppedDown(b);
                      b.body(K - 1, 900, 870);
                      b.body(K, 850, 830);
                      b.x.LCN = 5;
                      b.x.KKE = 3;
                  },
                  {
                      {"score 5", [](FallBench &) {}, 17760},
                  });

    // Branch C: a run 8 to 20 back, bar K down 2 % to 5 %.
    auto branchC = [](FallBench &b) {
        LineSteppedDown(b);
        b.body(K, 850, 820);
        b.x.IntRef(K - 30, 4) = 500;
        b.x.LCN = 4;
        b.x.KKE = 8;
        b.x.AKKE = 10;
        b.x.BAK = 5;
        b.x.AXKE = 10;
        b.x.STK = kNoLimitDay;
    };
    CheckFallRule(&VoskRule10080, branchC,
                  {
                      {"run 8 back, no pattern: the mark becomes 13050", [](FallBench &) {}, 13050},
                      {"run 8 back, a limit-down bar since the high", [](FallBench &b) { b.x.STK = 5; }, 29995},
                      {"run 8 back, low 20 back, close above MA75", [](FallBench &b) { b.x.AKKE = 20; }, 11140},
                      {"run 21 back: no branch", [](FallBench &b) { b.x.KKE = 21; }, kTrendIn},
                  });

    // Branch D: score 3 and a black bar K with nothing else: the base code.
    CheckFallRule(&VoskRule10080,
                  [](FallBench &b) {
                      LineSteppedDown(b);
                      b.body(K, 850, 830);
                      b.x.LCN = 3;
                  },
                  {
                      {"score 3", [](FallBench &) {}, 19700},
                  });

    // Branch E: a close at or above the line after a white bar K-1.
    auto branchE = [](FallBench &b) {
        LineSteppedDown(b);
        b.body(K - 1, 960, 1000);
        b.body(K, 950, 900);
        b.x.LCN = 4;
        b.x.KKE = 1;
    };
    CheckFallRule(&VoskRule10080, branchE,
                  {
                      {"close on the line", [](FallBench &) {}, 10570},
                      {"close above the line", [](FallBench &b) { b.line(K, 899); }, 10570},
                      {"close one yen below the line: branch A", [](FallBench &b) { b.line(K, 901); }, 17170},
                  });
}

TEST(VoskRule10640, TwoFallingBarsAndTheWindowHighFourBack)
{
    auto twoFalls = [](FallBench &b) {
        b.body(K - 4, 1400, 1300);
        b.body(K - 3, 1300, 1200);
        b.body(K - 2, 1100, 1150);
        b.body(K - 1, 1120, 1050);
        b.body(K, 1040, 1000);
        CalcContext &x = b.x;
        x.AXKE = 80; x.AXKEO = 60; x.AKKEO = 10; x.KKE = 5;
        x.AX = 1300; x.AK = 1000;
        x.RSI = 20;
    };
    CheckFallRule(&VoskRule10640, twoFalls,
                  {
                      {"RSI 20", [](FallBench &) {}, 12310},
                      {"RSI 14", [](FallBench &b) { b.x.RSI = 14; }, 12310},
                      {"RSI 13", [](FallBench &b) { b.x.RSI = 13; }, kTrendIn},
                      {"RSI 33", [](FallBench &b) { b.x.RSI = 33; }, kTrendIn},
                      {"RSI 32", [](FallBench &b) { b.x.RSI = 32; }, 12310},
                      {"window 2.5 x its low, a recent limit-down bar",
                       [](FallBench &b) { b.x.AX = 2500; b.x.STK = 6; }, 29995},
                      // With the window high four back, score 3 decides whatever the first step set.
                      {"high four back, score 3", [](FallBench &b) { b.x.AXKE = 4; b.x.LCN = 3; }, 11740},
                      {"high four back, score 3, volume high four back",
                       [](FallBench &b) { b.x.AXKE = 4; b.x.LCN = 3; b.x.BAK = 4; }, 29995},
                      {"high four back, an old low", [](FallBench &b) { b.x.AXKE = 4; b.x.AKKE = 40; }, 13970},
                  });

    // Step 3: a white bar K after two bars down 7 % and more, the high two back at most.
    auto whiteAfterFalls = [](FallBench &b) {
        b.candle(K - 4, 1000, 1100, 900, 950);
        b.candle(K - 3, 950, 1000, 850, 900);
        b.body(K - 2, 900, 820);
        b.body(K - 1, 820, 750);
        b.body(K, 760, 800);
        b.x.LCN = 1;
    };
    CheckFallRule(&VoskRule10640, whiteAfterFalls,
                  {
                      {"all hold", [](FallBench &) {}, 22370},
                      {"high three back", [](FallBench &b) { b.x.AXKE = 3; }, kTrendIn},
                      {"K-3's range 24 % of its low", [](FallBench &b) { b.candle(K - 3, 950, 1054, 850, 900); },
                       kTrendIn},
                  });
}

TEST(VoskRule10260, FourBlackBars)
{
    // Four gap-down black bars, each down more than 2 %, bar K closing at 1000.
    auto gapDowns = [](FallBench &b) {
        b.body(K - 4, 1201, 1160);
        b.body(K - 3, 1150, 1120);
        b.body(K - 2, 1110, 1080);
        b.body(K - 1, 1070, 1040);
        b.body(K, 1030, 1000);
        b.x.LCN = 2;
    };
    ASSERT_EQ(1.2 * 1000, 1200.0);
    CheckFallRule(&VoskRule10260, gapDowns,
                  {
                      {"open(K-4) above 1.2 x close(K)", [](FallBench &) {}, 19690},
                      {"open(K-4) exactly 1.2 x close(K): no code, no closing test",
                       [](FallBench &b) { b.body(K - 4, 1200, 1160); }, kTrendIn},
                      {"score 4 under a falling line", [](FallBench &b) { b.x.LCN = 4; LineSteppedDown(b); }, 12700},
                      {"bar K opens above the close before: closing tests", [](FallBench &b) { b.body(K, 1045, 1000); },
                       19660},
                  });

    // Step 3 A and B: four black bars from an open 50 % or 35 % above close(K).
    auto fromFarAbove = [](FallBench &b) {
        b.body(K - 3, 1500, 1400);
        b.body(K - 2, 1400, 1300);
        b.body(K - 1, 1300, 1200);
        b.body(K, 1200, 1000);
    };
    CheckFallRule(&VoskRule10260, fromFarAbove,
                  {
                      {"40 % and more, no finer pattern", [](FallBench &) {}, 29880},
                      {"40 % and more, score 6, run 3 back", [](FallBench &b) { b.x.LCN = 6; b.x.KKE = 3; }, 10370},
                      {"30 % to 40 %: the base code",
                       [](FallBench &b) { b.body(K - 3, 1350, 1320); b.body(K - 2, 1320, 1300); }, 29660},
                  });

    // Step 3 C: open(K-3) 1.25 x close(K), bar K down 9 %, no gap-down opens.
    auto fourBlack = [](FallBench &b) {
        b.body(K - 3, 1250, 1200);
        b.body(K - 2, 1200, 1150);
        b.body(K - 1, 1150, 1100);
        b.candle(K, 1100, 1150, 999, 1000);
        LineSteppedDown(b);
        b.body(K - 20, 100, 100);
        b.x.LCN = 4;
        b.x.KKE = 20;
    };
    CheckFallRule(&VoskRule10260, fourBlack,
                  {
                      {"run 20 back, bar 20 back not down 2 %", [](FallBench &) {}, 11310},
                      {"run 20 back, bar 20 back down 2 %", [](FallBench &b) { b.body(K - 20, 100, 97); }, 14260},
                      {"run 21 back", [](FallBench &b) { b.x.KKE = 21; }, 14260},
                      {"score 3: the mark becomes 13480", [](FallBench &b) { b.x.LCN = 3; }, 13480},
                  });
}

TEST(VoskRule10050, ThreeFallingBarsFifteenPercentBelowTheOpenTwoBack)
{
    // Bars K-2, K-1 and K each down more than 2.35 %, close(K) below 0.85 x open(K-2).
    auto threeFalls = [](FallBench &b) {
        b.body(K - 3, 950, 960);
        b.body(K - 2, 1000, 950);
        b.body(K - 1, 940, 900);
        b.body(K, 890, 849);
        b.x.AXKE = 12;
    };
    ASSERT_EQ(0.85 * 1000, 850.0);
    CheckFallRule(&VoskRule10050, threeFalls,
                  {
                      {"gap-down opens on K and K-1", [](FallBench &) {}, 19560},
                      {"gap-down opens, score 5", [](FallBench &b) { b.x.LCN = 5; }, 14400},
                      {"close(K) exactly 0.85 x open(K-2)", [](FallBench &b) { b.body(K, 890, 850); }, kTrendIn},
                      {"no gap on bar K: the base code", [](FallBench &b) { b.body(K, 905, 849); }, 19720},
                      {"K-3 fell too, gap-down opens", [](FallBench &b) { b.body(K - 3, 1000, 960); }, 19640},
                      {"K-3 fell too, no gap on bar K, high 9 back",
                       [](FallBench &b) { b.body(K - 3, 1000, 960); b.body(K, 905, 849); b.x.AXKE = 9; }, 11490},
                      {"K-3 fell too, no gap on bar K, high 12 back",
                       [](FallBench &b) { b.body(K - 3, 1000, 960); b.body(K, 905, 849); }, 19450},
                      {"open(K-2) 1.4 x close(K)", [](FallBench &b) { b.body(K - 2, 1200, 950); }, 29410},
                      // D: a long lower shadow two back, score 3, run 2 back.
                      {"long shadow on K-2, K-1 opens under its close",
                       [](FallBench &b) {
                           b.body(K, 905, 849);
                           b.candle(K - 2, 1000, 1001, 800, 950);
                           b.x.LCN = 3; b.x.KKE = 2;
                       },
                       10340},
                      {"long shadow on K-2, K-1 opens above its close",
                       [](FallBench &b) {
                           b.body(K, 905, 849);
                           b.candle(K - 2, 1000, 1001, 800, 950);
                           b.body(K - 1, 955, 900);
                           b.x.LCN = 3; b.x.KKE = 2;
                       },
                       22590},
                  });

    // Closing test: a black bar K-2 at the window high and two more black bars.
    auto blackAtTheHigh = [](FallBench &b) {
        b.candle(K - 2, 1000, 1001, 880, 890);
        b.candle(K - 1, 940, 945, 890, 900);
        b.candle(K, 880, 885, 850, 855);
        b.x.AX = 1001;
        b.x.KKE = 1;
    };
    CheckFallRule(&VoskRule10050, blackAtTheHigh,
                  {
                      {"run one back", [](FallBench &) {}, 10050},
                      {"no fall run", [](FallBench &b) { b.x.KKE = 0; }, kTrendIn},
                      {"K-2 not the window high", [](FallBench &b) { b.x.AX = 1002; }, kTrendIn},
                  });
}
