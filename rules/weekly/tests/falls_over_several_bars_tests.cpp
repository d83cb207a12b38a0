// The rules of falls over several bars, VoskRule10020, VoskRule10230 and
// VoskRule10120, on bars set by hand: each table starts from one state and
// changes one thing per case.
#include "rules/weekly/tests/fall_rule_bench.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

// K is the bench's current bar. BodyAt, CandleAt and LineAt here take absolute bar indexes such as
// K - 5, with the open before the close.
constexpr int K = RuleBench::K;

}  // namespace

TEST(VoskRule10020, ThreeFallingBarsWithOpeningGaps)
{
    // Gaps of 10, 10 and 12 below the close before: 32 > 3.1 % of close(K) = 31.
    auto gaps = [](RuleBench &b) {
        // The closes fall through 1390, 1300, 1200, 1140, 1080 and 1000.
        BodyAt(b, K - 5, 1400, 1390);
        BodyAt(b, K - 4, 1310, 1300);
        BodyAt(b, K - 3, 1210, 1200);
        // The gaps begin at K-2, which opens at 1190, under K-3's close of 1200.
        BodyAt(b, K - 2, 1190, 1140);
        BodyAt(b, K - 1, 1130, 1080);
        // Opening bar K at 1069 cuts its gap to 11 and the sum to 31. That is exactly 3.1 % of
        // 1000 and gives kIncomingTrend, so the sum must exceed it.
        BodyAt(b, K, 1068, 1000);
        b.x.LCN = 1;
    };
    // With LCN 1 no finer pattern applies, and 29900 comes back. Moving K-4's close to 1200, level
    // with K-3, stops the falling closes. LCN 4 with KKE 5 gives 20390, or 10660 when K-5 is
    // lowered to close at 1290. LCN 3 with AS2 equal to AL3 gives 14690.
    CheckRuleCases(&VoskRule10020, gaps,
                   {
                       {"no finer pattern: the base code", [](RuleBench &) {}, 29900},
                       {"gap sum exactly 3.1 %", [](RuleBench &b) { BodyAt(b, K, 1069, 1000); }, kIncomingTrend},
                       {"closes not falling from K-4",
                        [](RuleBench &b) { BodyAt(b, K - 4, 1310, 1200); }, kIncomingTrend},
                       {"long run, high of K-3 under K-4's", [](RuleBench &b) { b.x.LCN = 4; b.x.KKE = 5; }, 20390},
                       {"long run, a low 5 back under high(K-4)",
                        [](RuleBench &b) { b.x.LCN = 4; b.x.KKE = 5; BodyAt(b, K - 5, 1300, 1290); }, 10660},
                       {"the mark 110 never leaves the rule",
                        [](RuleBench &b) { b.x.LCN = 3; b.x.AS2 = b.x.AL3; }, 14690},
                   });
}

TEST(VoskRule10230, FourFallingBarsAndGapsAfterADeepFall)
{
    // A: four falling bars each opening at or below the close before it.
    auto fourFalls = [](RuleBench &b) {
        // Each bar opens at the close before it, and bar K opens at 1090, under 1100. K-1
        // reopening at 1160, above K-2's 1150, gives kIncomingTrend.
        BodyAt(b, K - 4, 1300, 1250);
        BodyAt(b, K - 3, 1250, 1200);
        BodyAt(b, K - 2, 1200, 1150);
        BodyAt(b, K - 1, 1150, 1100);
        BodyAt(b, K, 1090, 1080);
        // The line falls from 1100 on K-1 to 1000 on K.
        LineAt(b, K, 1000);
        LineAt(b, K - 1, 1100);
        b.x.LCN = 4;
        b.x.KKE = 4;
    };
    // KKE at 5 instead of 4 gives kIncomingTrend rather than going on to patterns B and C.
    CheckRuleCases(&VoskRule10230, fourFalls,
                   {
                       {"all hold", [](RuleBench &) {}, 10230},
                       {"run 5 back: A still ends the rule", [](RuleBench &b) { b.x.KKE = 5; }, kIncomingTrend},
                       {"bar K-1 opened above the close before", [](RuleBench &b) { BodyAt(b, K - 1, 1160, 1100); },
                        kIncomingTrend},
                   });

    // B: three gap-down bars after more than 23 % from close(K-3) to low(K).
    auto deepFall = [](RuleBench &b) {
        // Each bar opens under the close before it (1380 under 1400, 1280 under 1300, 1180 under
        // 1200) and falls 80, which is over 3.5 % of every one of those opens.
        BodyAt(b, K - 3, 1500, 1400);
        BodyAt(b, K - 2, 1380, 1300);
        BodyAt(b, K - 1, 1280, 1200);
        BodyAt(b, K, 1180, 1100);
        b.x.LCN = 3;
        b.x.KKE = 4;
    };
    // AXKE 3 with AXKEO 5 and AKKE 126 moves 12850 to 29995.
    CheckRuleCases(&VoskRule10230, deepFall,
                   {
                       {"each bar down more than 3.5 %", [](RuleBench &) {}, 12850},
                       {"near the window high after a long low",
                        [](RuleBench &b) { b.x.AXKE = 3; b.x.AXKEO = 5; b.x.AKKE = 126; }, 29995},
                   });
    auto shallowK = [](RuleBench &b) {
        // K-3 closes at 1600, so K-2 opens 220 below it. Bar K falls only 20 from 1120, about 1.8
        // %.
        BodyAt(b, K - 3, 1700, 1600);
        BodyAt(b, K - 2, 1380, 1300);
        BodyAt(b, K - 1, 1280, 1200);
        BodyAt(b, K, 1120, 1100);
        b.x.LCN = 5;
        b.x.KKE = 5;
        // BAK 3 with LCN 5 gives 11670. LCN 6 and LCN 3 both give kIncomingTrend.
        b.x.BAK = 3;
    };
    CheckRuleCases(&VoskRule10230, shallowK,
                   {
                       {"bar K down less than 3.5 %", [](RuleBench &) {}, 11670},
                       {"score 6", [](RuleBench &b) { b.x.LCN = 6; }, kIncomingTrend},
                       {"score 3: the alternative cannot apply", [](RuleBench &b) { b.x.LCN = 3; }, kIncomingTrend},
                       {"score 3, the line fell from the window high five back",
                        [](RuleBench &b) {
                            // kNoLimitDay against 0 on STK is the only difference between this row
                            // (13840) and the next (29995).
                            b.x.LCN = 3; b.x.AXKE = 5; b.x.STK = kNoLimitDay;
                            // The line falls from 1300 five bars back, equal to AXO, through 1100
                            // to 1000 on K.
                            LineAt(b, K, 1000); LineAt(b, K - 1, 1100); LineAt(b, K - 5, 1300); b.x.AXO = 1300;
                            BodyAt(b, K - 5, 1800, 1750);
                        },
                        13840},
                       {"the same with a limit-down bar on K",
                        [](RuleBench &b) {
                            b.x.LCN = 3; b.x.AXKE = 5; b.x.STK = 0;
                            LineAt(b, K, 1000); LineAt(b, K - 1, 1100); LineAt(b, K - 5, 1300); b.x.AXO = 1300;
                            BodyAt(b, K - 5, 1800, 1750);
                        },
                        29995},
                       {"below a rising average: the first closing test wins",
                        [](RuleBench &b) {
                            // AS7 above AL7 and AS6 above AS7, with K-6's fields 6, 7 and 2 set,
                            // give 10390 ahead of the other closing tests.
                            b.x.AS7 = 1150; b.x.AL7 = 1000; b.x.AS6 = 1200;
                            b.x.IntRef(K - 6, 6) = 1300; b.x.IntRef(K - 6, 7) = 1000; b.x.IntRef(K - 6, 2) = 2000;
                        },
                        10390},
                   });

    // C: bar K opened above the close before it after two gap-down bars.
    auto reboundOpen = [](RuleBench &b) {
        BodyAt(b, K - 3, 1500, 1400);
        BodyAt(b, K - 2, 1380, 1300);
        BodyAt(b, K - 1, 1280, 1200);
        // Bar K opens at 1210, above K-1's close of 1200, then falls to 1150.
        CandleAt(b, K, 1210, 1211, 1100, 1150);
        b.x.LCN = 3;
        b.x.KKE = 3;
        b.x.BAK = 8;
        b.x.AXKE = 10;
    };
    // BAK picks the code: 8 gives 13750, 5 gives 13430 and 0 gives 29995.
    CheckRuleCases(&VoskRule10230, reboundOpen,
                   {
                       {"volume high 8 back", [](RuleBench &) {}, 13750},
                       {"volume high 5 back", [](RuleBench &b) { b.x.BAK = 5; }, 13430},
                       {"volume high on bar K", [](RuleBench &b) { b.x.BAK = 0; }, 29995},
                   });
}

TEST(VoskRule10120, BarsAfterOnePriceBarsAtTheLimit)
{
    // Step 3's second alternative: a white bar K after a doji and three black bars.
    auto afterLimitDown = [](RuleBench &b) {
        CandleAt(b, K - 4, 1200, 1210, 1150, 1160);
        CandleAt(b, K - 3, 1150, 1160, 1100, 1110);
        // K-2's low of 1049 sits one under its close. Setting the low to 1050 gives
        // kIncomingTrend.
        CandleAt(b, K - 2, 1100, 1110, 1049, 1050);
        // K-1 is a doji at 1000 after three black bars, and K rises to 1050.
        CandleAt(b, K - 1, 1000, 1010, 990, 1000);
        CandleAt(b, K, 1000, 1060, 990, 1050);
        b.x.LCN = 4;
        b.x.KKE = 4;
        // STK 2 instead of 1 gives kIncomingTrend. STK2 of 130 gives 21860, and 131 gives 14790.
        b.x.STK = 1;
        b.x.STK2 = 130;
    };
    CheckRuleCases(&VoskRule10120, afterLimitDown,
                   {
                       {"a limit-up bar since the window low", [](RuleBench &) {}, 21860},
                       {"no limit-up bar since the window low", [](RuleBench &b) { b.x.STK2 = 131; }, 14790},
                       {"limit-down bar two back", [](RuleBench &b) { b.x.STK = 2; }, kIncomingTrend},
                       {"K-2 closed at its low",
                        [](RuleBench &b) { CandleAt(b, K - 2, 1100, 1110, 1050, 1050); }, kIncomingTrend},
                   });

    // Step 2's third alternative (limit-down closes on K-3 and K-2, K-2 one-price), then step 3.
    auto twoLimitDowns = [](RuleBench &b) {
        BodyAt(b, K - 4, 1010, 1000);
        // K-3 closes at 700, 300 under K-4's 1000, the full width from 1000. At 701 the close
        // falls short of it and the rule gives kIncomingTrend.
        BodyAt(b, K - 3, 720, 700);
        // K-2 is one-price at 550, which is 150 under 700, the width below 1000 yen. Making K-3
        // one-price at 700 as well changes the code to 19770.
        CandleAt(b, K - 2, 550, 550, 550, 550);
        CandleAt(b, K - 1, 500, 600, 490, 560);
        CandleAt(b, K, 560, 570, 500, 520);
        b.x.AXKE = 10;
    };
    CheckRuleCases(&VoskRule10120, twoLimitDowns,
                   {
                       {"limit-down closes two and three back", [](RuleBench &) {}, 10120},
                       {"K-3 one yen above the limit", [](RuleBench &b) { BodyAt(b, K - 3, 720, 701); },
                        kIncomingTrend},
                       {"K-3 one-price too: step 3 replaces the code",
                        [](RuleBench &b) { CandleAt(b, K - 3, 700, 700, 700, 700); }, 19770},
                   });

    // Step 2's second alternative: limit-down closes on K-1 (one-price) and K-2 (a doji).
    auto onePriceLimitDown = [](RuleBench &b) {
        BodyAt(b, K - 3, 1010, 1000);
        // K-2 closes at 700, a 300 width under K-3's 1000, with its open equal to its close. K-1
        // is one-price at 550, a further 150 width lower.
        CandleAt(b, K - 2, 700, 720, 690, 700);
        CandleAt(b, K - 1, 550, 550, 550, 550);
        // Bar K closes at 520, below K-1's 550, and gives 11850. KKE 4, AXKE 125 and BAK 0
        // together give 29995.
        CandleAt(b, K, 540, 545, 500, 520);
    };
    CheckRuleCases(&VoskRule10120, onePriceLimitDown,
                   {
                       {"bar K closes lower", [](RuleBench &) {}, 11850},
                       {"young run, old high, volume high on K",
                        [](RuleBench &b) { b.x.KKE = 4; b.x.AXKE = 125; b.x.BAK = 0; }, 29995},
                   });
}
