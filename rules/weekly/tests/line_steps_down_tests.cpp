// VoskRule10080, the rule of a sideways line that stepped down, on bars set by
// hand: each table starts from one state and changes one thing per case.
#include "rules/weekly/tests/fall_rule_bench.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

constexpr int K = RuleBench::K;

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
