// The rules of runs of falling bars, VoskRule10640 and VoskRule10260, on bars
// set by hand: each table starts from one state and changes one thing per case.
#include "rules/weekly/tests/fall_rule_bench.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

// Bars are addressed as offsets from the bench's fixed current bar, so K - 4 is four bars before
// the bar the rule judges.
constexpr int K = RuleBench::K;

}  // namespace

// Each table is rebuilt from its base lambda for every case, so one case's change never carries
// into the next.
TEST(VoskRule10640, TwoFallingBarsAndTheWindowHighFourBack)
{
    // Through BodyAt, bars K to K-3 also set their rule variables, so the rule reads the same
    // prices from the table and from the AS, AL, AM and AN fields.
    auto twoFalls = [](RuleBench &b) {
        BodyAt(b, K - 4, 1400, 1300);
        BodyAt(b, K - 3, 1300, 1200);
        // Bar K-2 is white (1100 to 1150), so only K-1 (1120 to 1050, down 6.25 %) and K (1040 to
        // 1000, down 3.8 %) fall.
        BodyAt(b, K - 2, 1100, 1150);
        BodyAt(b, K - 1, 1120, 1050);
        BodyAt(b, K, 1040, 1000);
        CalcContext &x = b.x;
        x.AXKE = 80; x.AXKEO = 60; x.AKKEO = 10; x.KKE = 5;
        x.AX = 1300; x.AK = 1000;
        // The RSI cases below bracket the accepted range: 14 and 32 still give 12310, while 13 and
        // 33 leave the incoming trend code.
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
        // The K-3 range is 1000 - 850 = 150, or 17.6 % of its low; the later case raises the high
        // to 1054, giving 204 / 850, or 24 %, which stops the step.
        CandleAt(b, K - 4, 1000, 1100, 900, 950);
        CandleAt(b, K - 3, 950, 1000, 850, 900);
        BodyAt(b, K - 2, 900, 820);
        BodyAt(b, K - 1, 820, 750);
        // K-2 falls 900 to 820 (8.9 %) and K-1 falls 820 to 750 (8.5 %), both over 7 %, before the
        // white bar K (760 to 800).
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
        // The open 1201 is just above 1.2 x close(K) = 1200; the second case lowers it to exactly
        // 1200.
        BodyAt(b, K - 4, 1201, 1160);
        BodyAt(b, K - 3, 1150, 1120);
        BodyAt(b, K - 2, 1110, 1080);
        BodyAt(b, K - 1, 1070, 1040);
        BodyAt(b, K, 1030, 1000);
        b.x.LCN = 2;
    };
    // The boundary case depends on 1.2 x 1000 being exactly 1200.0 as a double, so an equal open
    // is not above it.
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
        // open(K-3) 1500 is 1.5 x close(K) 1000; the base-code case lowers it to 1350, which is
        // 1.35 x.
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
        // Bar K opens at the close before (1100), so it has no gap down, and it falls to 1000,
        // down 9.1 %.
        CandleAt(b, K, 1100, 1150, 999, 1000);
        LineSteppedDown(b);
        // Bar 20 back is flat at 100, so it is not down 2 %; the next case closes it at 97, down 3
        // %.
        BodyAt(b, K - 20, 100, 100);
        b.x.LCN = 4;
        // With KKE at 20, the run points at the bar set flat just above.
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
