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
void LineSteppedDown(RuleBench &b)
{
    LineAt(b, K - 1, 1000);
    LineAt(b, K, 900);
}

}  // namespace

TEST(VoskRule10080, ClosingTestsOnlyAfterTheLineSteppedDown)
{
    // A white bar K above the line takes no branch; the closing tests then look at it.
    auto base = [](RuleBench &b) {
        LineSteppedDown(b);
        BodyAt(b, K, 940, 950);
        b.x.LCN = 3;
        b.x.KKE = 5;
        b.x.AX = 3000;
    };
    CheckRuleCases(&VoskRule10080, base,
                   {
                       {"close under half the window high", [](RuleBench &) {}, 19120},
                       {"close exactly half the window high", [](RuleBench &b) { b.x.AX = 1900; }, kIncomingTrend},
                       {"run 15 back", [](RuleBench &b) { b.x.KKE = 15; }, kIncomingTrend},
                       {"score 2", [](RuleBench &b) { b.x.LCN = 2; }, kIncomingTrend},
                       {"line unchanged", [](RuleBench &b) { LineAt(b, K, 1000); }, kIncomingTrend},
                   });

    // An interim code below the gate is looked at too; with the line unchanged it stays.
    for (const bool stepped : {true, false}) {
        RuleBench b;
        base(b);
        if (!stepped)
            b.x.IntRef(K, 8) = 1000;  // the table's line only: AS8 < AL8 still holds
        EXPECT_EQ(b.call(&VoskRule10080, 110), stepped ? 19120 : 110) << stepped;
    }
}

TEST(VoskRule10080, BranchesByTheCloseAgainstTheLine)
{
    // Branch A: below the line, score 4, run 5 back, bar K down more than 3.5 %.
    auto branchA = [](RuleBench &b) {
        LineSteppedDown(b);
        BodyAt(b, K - 2, 900, 870);
        BodyAt(b, K - 1, 850, 820);
        BodyAt(b, K, 810, 780);
        b.x.IntRef(K, 7) = 1000;  // MA26
        b.x.LCN = 4;
        b.x.KKE = 5;
        b.x.AX = 3000;
    };
    CheckRuleCases(&VoskRule10080, branchA,
                   {
                       {"gap-down bars, close under MA26", [](RuleBench &) {}, 18220},
                       {"score 6", [](RuleBench &b) { b.x.LCN = 6; }, 10080},
                       {"score 6, window 15 x its low", [](RuleBench &b) { b.x.LCN = 6; b.x.AK = 200; }, 29995},
                       {"doji on K-1", [](RuleBench &b) { BodyAt(b, K - 1, 820, 820); }, 11390},
                       {"bar K opens at the close before: 29910, no closing test",
                        [](RuleBench &b) { BodyAt(b, K, 860, 820); }, 29910},
                   });

    // Branch B: bar K down at most 3.5 % after a black bar.
    CheckRuleCases(&VoskRule10080,
                   [](RuleBench &b) {
                       LineSteppedDown(b);
                       BodyAt(b, K - 1, 900, 870);
                       BodyAt(b, K, 850, 830);
                       b.x.LCN = 5;
                       b.x.KKE = 3;
                   },
                   {
                       {"score 5", [](RuleBench &) {}, 17760},
                   });

    // Branch C: a run 8 to 20 back, bar K down 2 % to 5 %.
    auto branchC = [](RuleBench &b) {
        LineSteppedDown(b);
        BodyAt(b, K, 850, 820);
        b.x.IntRef(K - 30, 4) = 500;
        b.x.LCN = 4;
        b.x.KKE = 8;
        b.x.AKKE = 10;
        b.x.BAK = 5;
        b.x.AXKE = 10;
        b.x.STK = kNoLimitDay;
    };
    CheckRuleCases(&VoskRule10080, branchC,
                   {
                       {"run 8 back, no pattern: the mark becomes 13050", [](RuleBench &) {}, 13050},
                       {"run 8 back, a limit-down bar since the high", [](RuleBench &b) { b.x.STK = 5; }, 29995},
                       {"run 8 back, low 20 back, close above MA75", [](RuleBench &b) { b.x.AKKE = 20; }, 11140},
                       {"run 21 back: no branch", [](RuleBench &b) { b.x.KKE = 21; }, kIncomingTrend},
                   });

    // Branch D: score 3 and a black bar K with nothing else: the base code.
    CheckRuleCases(&VoskRule10080,
                   [](RuleBench &b) {
                       LineSteppedDown(b);
                       BodyAt(b, K, 850, 830);
                       b.x.LCN = 3;
                   },
                   {
                       {"score 3", [](RuleBench &) {}, 19700},
                   });

    // Branch E: a close at or above the line after a white bar K-1.
    auto branchE = [](RuleBench &b) {
        LineSteppedDown(b);
        BodyAt(b, K - 1, 960, 1000);
        BodyAt(b, K, 950, 900);
        b.x.LCN = 4;
        b.x.KKE = 1;
    };
    CheckRuleCases(&VoskRule10080, branchE,
                   {
                       {"close on the line", [](RuleBench &) {}, 10570},
                       {"close above the line", [](RuleBench &b) { LineAt(b, K, 899); }, 10570},
                       {"close one yen below the line: branch A", [](RuleBench &b) { LineAt(b, K, 901); }, 17170},
                   });
}

TEST(VoskRule10640, TwoFallingBarsAndTheWindowHighFourBack)
{
    auto twoFalls = [](RuleBench &b) {
        BodyAt(b, K - 4, 1400, 1300);
        BodyAt(b, K - 3, 1300, 1200);
        BodyAt(b, K - 2, 1100, 1150);
        BodyAt(b, K - 1, 1120, 1050);
        BodyAt(b, K, 1040, 1000);
        CalcContext &x = b.x;
        x.AXKE = 80; x.AXKEO = 60; x.AKKEO = 10; x.KKE = 5;
        x.AX = 1300; x.AK = 1000;
        x.RSI = 20;
    };
    CheckRuleCases(&VoskRule10640, twoFalls,
                   {
                       {"RSI 20", [](RuleBench &) {}, 12310},
                       {"RSI 14", [](RuleBench &b) { b.x.RSI = 14; }, 12310},
                       {"RSI 13", [](RuleBench &b) { b.x.RSI = 13; }, kIncomingTrend},
                       {"RSI 33", [](RuleBench &b) { b.x.RSI = 33; }, kIncomingTrend},
                       {"RSI 32", [](RuleBench &b) { b.x.RSI = 32; }, 12310},
                       {"window 2.5 x its low, a recent limit-down bar",
                        [](RuleBench &b) { b.x.AX = 2500; b.x.STK = 6; }, 29995},
                       // With the window high four back, score 3 decides whatever the first step set.
                       {"high four back, score 3", [](RuleBench &b) { b.x.AXKE = 4; b.x.LCN = 3; }, 11740},
                       {"high four back, score 3, volume high four back",
                        [](RuleBench &b) { b.x.AXKE = 4; b.x.LCN = 3; b.x.BAK = 4; }, 29995},
                       {"high four back, an old low", [](RuleBench &b) { b.x.AXKE = 4; b.x.AKKE = 40; }, 13970},
                   });

    // Step 3: a white bar K after two bars down 7 % and more, the high two back at most.
    auto whiteAfterFalls = [](RuleBench &b) {
        CandleAt(b, K - 4, 1000, 1100, 900, 950);
        CandleAt(b, K - 3, 950, 1000, 850, 900);
        BodyAt(b, K - 2, 900, 820);
        BodyAt(b, K - 1, 820, 750);
        BodyAt(b, K, 760, 800);
        b.x.LCN = 1;
    };
    CheckRuleCases(&VoskRule10640, whiteAfterFalls,
                   {
                       {"all hold", [](RuleBench &) {}, 22370},
                       {"high three back", [](RuleBench &b) { b.x.AXKE = 3; }, kIncomingTrend},
                       {"K-3's range 24 % of its low", [](RuleBench &b) { CandleAt(b, K - 3, 950, 1054, 850, 900); },
                        kIncomingTrend},
                   });
}

TEST(VoskRule10260, FourBlackBars)
{
    // Four gap-down black bars, each down more than 2 %, bar K closing at 1000.
    auto gapDowns = [](RuleBench &b) {
        BodyAt(b, K - 4, 1201, 1160);
        BodyAt(b, K - 3, 1150, 1120);
        BodyAt(b, K - 2, 1110, 1080);
        BodyAt(b, K - 1, 1070, 1040);
        BodyAt(b, K, 1030, 1000);
        b.x.LCN = 2;
    };
    ASSERT_EQ(1.2 * 1000, 1200.0);
    CheckRuleCases(&VoskRule10260, gapDowns,
                   {
                       {"open(K-4) above 1.2 x close(K)", [](RuleBench &) {}, 19690},
                       {"open(K-4) exactly 1.2 x close(K): no code, no closing test",
                        [](RuleBench &b) { BodyAt(b, K - 4, 1200, 1160); }, kIncomingTrend},
                       {"score 4 under a falling line", [](RuleBench &b) { b.x.LCN = 4; LineSteppedDown(b); }, 12700},
                       {"bar K opens above the close before: closing tests",
                        [](RuleBench &b) { BodyAt(b, K, 1045, 1000); },
                        19660},
                   });

    // Step 3 A and B: four black bars from an open 50 % or 35 % above close(K).
    auto fromFarAbove = [](RuleBench &b) {
        BodyAt(b, K - 3, 1500, 1400);
        BodyAt(b, K - 2, 1400, 1300);
        BodyAt(b, K - 1, 1300, 1200);
        BodyAt(b, K, 1200, 1000);
    };
    CheckRuleCases(&VoskRule10260, fromFarAbove,
                   {
                       {"40 % and more, no finer pattern", [](RuleBench &) {}, 29880},
                       {"40 % and more, score 6, run 3 back", [](RuleBench &b) { b.x.LCN = 6; b.x.KKE = 3; }, 10370},
                       {"30 % to 40 %: the base code",
                        [](RuleBench &b) { BodyAt(b, K - 3, 1350, 1320); BodyAt(b, K - 2, 1320, 1300); }, 29660},
                   });

    // Step 3 C: open(K-3) 1.25 x close(K), bar K down 9 %, no gap-down opens.
    auto fourBlack = [](RuleBench &b) {
        BodyAt(b, K - 3, 1250, 1200);
        BodyAt(b, K - 2, 1200, 1150);
        BodyAt(b, K - 1, 1150, 1100);
        CandleAt(b, K, 1100, 1150, 999, 1000);
        LineSteppedDown(b);
        BodyAt(b, K - 20, 100, 100);
        b.x.LCN = 4;
        b.x.KKE = 20;
    };
    CheckRuleCases(&VoskRule10260, fourBlack,
                   {
                       {"run 20 back, bar 20 back not down 2 %", [](RuleBench &) {}, 11310},
                       {"run 20 back, bar 20 back down 2 %", [](RuleBench &b) { BodyAt(b, K - 20, 100, 97); }, 14260},
                       {"run 21 back", [](RuleBench &b) { b.x.KKE = 21; }, 14260},
                       {"score 3: the mark becomes 13480", [](RuleBench &b) { b.x.LCN = 3; }, 13480},
                   });
}

TEST(VoskRule10050, ThreeFallingBarsFifteenPercentBelowTheOpenTwoBack)
{
    // Bars K-2, K-1 and K each down more than 2.35 %, close(K) below 0.85 x open(K-2).
    auto threeFalls = [](RuleBench &b) {
        BodyAt(b, K - 3, 950, 960);
        BodyAt(b, K - 2, 1000, 950);
        BodyAt(b, K - 1, 940, 900);
        BodyAt(b, K, 890, 849);
        b.x.AXKE = 12;
    };
    ASSERT_EQ(0.85 * 1000, 850.0);
    CheckRuleCases(&VoskRule10050, threeFalls,
                   {
                       {"gap-down opens on K and K-1", [](RuleBench &) {}, 19560},
                       {"gap-down opens, score 5", [](RuleBench &b) { b.x.LCN = 5; }, 14400},
                       {"close(K) exactly 0.85 x open(K-2)",
                        [](RuleBench &b) { BodyAt(b, K, 890, 850); }, kIncomingTrend},
                       {"no gap on bar K: the base code", [](RuleBench &b) { BodyAt(b, K, 905, 849); }, 19720},
                       {"K-3 fell too, gap-down opens", [](RuleBench &b) { BodyAt(b, K - 3, 1000, 960); }, 19640},
                       {"K-3 fell too, no gap on bar K, high 9 back",
                        [](RuleBench &b) { BodyAt(b, K - 3, 1000, 960); BodyAt(b, K, 905, 849); b.x.AXKE = 9; }, 11490},
                       {"K-3 fell too, no gap on bar K, high 12 back",
                        [](RuleBench &b) { BodyAt(b, K - 3, 1000, 960); BodyAt(b, K, 905, 849); }, 19450},
                       {"open(K-2) 1.4 x close(K)", [](RuleBench &b) { BodyAt(b, K - 2, 1200, 950); }, 29410},
                       // D: a long lower shadow two back, score 3, run 2 back.
                       {"long shadow on K-2, K-1 opens under its close",
                        [](RuleBench &b) {
                            BodyAt(b, K, 905, 849);
                            CandleAt(b, K - 2, 1000, 1001, 800, 950);
                            b.x.LCN = 3; b.x.KKE = 2;
                        },
                        10340},
                       {"long shadow on K-2, K-1 opens above its close",
                        [](RuleBench &b) {
                            BodyAt(b, K, 905, 849);
                            CandleAt(b, K - 2, 1000, 1001, 800, 950);
                            BodyAt(b, K - 1, 955, 900);
                            b.x.LCN = 3; b.x.KKE = 2;
                        },
                        22590},
                   });

    // Closing test: a black bar K-2 at the window high and two more black bars.
    auto blackAtTheHigh = [](RuleBench &b) {
        CandleAt(b, K - 2, 1000, 1001, 880, 890);
        CandleAt(b, K - 1, 940, 945, 890, 900);
        CandleAt(b, K, 880, 885, 850, 855);
        b.x.AX = 1001;
        b.x.KKE = 1;
    };
    CheckRuleCases(&VoskRule10050, blackAtTheHigh,
                   {
                       {"run one back", [](RuleBench &) {}, 10050},
                       {"no fall run", [](RuleBench &b) { b.x.KKE = 0; }, kIncomingTrend},
                       {"K-2 not the window high", [](RuleBench &b) { b.x.AX = 1002; }, kIncomingTrend},
                   });
}
