// VoskRule10050, three bars falling fifteen percent below the open two back, on
// bars set by hand: each table starts from one state and changes one thing per case.
#include "rules/weekly/tests/fall_rule_bench.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

constexpr int K = RuleBench::K;

}  // namespace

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
