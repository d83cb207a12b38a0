// VoskRule10140, the rule of three falling bars, on bars set by hand: each table
// starts from one state and changes one thing per case.
#include "rules/weekly/tests/fall_rule_bench.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

// Bars are placed by their distance back from the bench's fixed bar K, so K - 2 is two bars before
// it.
constexpr int K = RuleBench::K;

}  // namespace

TEST(VoskRule10140, ShortRunAndThreeBarsOpeningAboveTheCloseBefore)
{
    // Pattern 1: bars that fell 10 %, 6 % and 5 %, each opening above the close before it.
    auto shortRun = [](RuleBench &b) {
        // These are falls of 100 from 1000, 60 from 950 and 50 from 920, which are 10 %, about 6.3
        // % and about 5.4 %. K-1 opens 50 over K-2's close of 900, and K opens 30 over K-1's close
        // of 890.
        BodyAt(b, K - 2, 1000, 900);
        BodyAt(b, K - 1, 950, 890);
        BodyAt(b, K, 920, 870);
        b.x.LCN = 2;
        // KKE 3 belongs to this state; the case raising it to 4 moves the result from 22180 to
        // kIncomingTrend.
        b.x.KKE = 3;
    };
    CheckRuleCases(&VoskRule10140, shortRun,
                   {
                       {"no finer pattern: the base code", [](RuleBench &) {}, 22180},
                       {"long lower shadow on K-2, long range on K-1",
                        [](RuleBench &b) {
                            // K-2 keeps open 1000 and close 900 but gets a high of 1300, a range
                            // of 400 around a body of 100. K-1 widens to 880 .. 1100 around its
                            // body of 60.
                            CandleAt(b, K - 2, 1000, 1300, 900, 900);
                            CandleAt(b, K - 1, 950, 1100, 880, 890);
                        },
                        16540},
                       {"base code near the window high after a long fall",
                        [](RuleBench &b) { b.x.AXKE = 1; b.x.AKKE = 128; b.x.STK2 = 2; b.x.AKKEO = 124; }, 19995},
                       {"run 4 back: not pattern 1", [](RuleBench &b) { b.x.KKE = 4; }, kIncomingTrend},
                   });

    // Pattern 2: each bar opened above the close before it and fell within the bar.
    auto openedAbove = [](RuleBench &b) {
        CandleAt(b, K - 2, 1000, 1400, 900, 950);
        CandleAt(b, K - 1, 960, 1200, 900, 910);
        // Bar K's shadows are equal: 950 - 920 = 30 above and 870 - 840 = 30 below. A high of 951
        // in the next case makes the upper one 31 and gives 11500.
        CandleAt(b, K, 920, 950, 840, 870);
        b.x.LCN = 3;
        // The line sits exactly on bar K's close of 870; the cases moving it to 900 leave the
        // close 30 under it.
        LineAt(b, K, 870);
    };
    CheckRuleCases(&VoskRule10140, openedAbove,
                   {
                       {"close on the line, shadows equal", [](RuleBench &) {}, kIncomingTrend},
                       {"upper shadow longer", [](RuleBench &b) { CandleAt(b, K, 920, 951, 840, 870); }, 11500},
                       {"close below the line", [](RuleBench &b) { LineAt(b, K, 900); b.x.BAK = 1; }, 13110},
                       {"below the line, volume high at the window high",
                        [](RuleBench &b) { LineAt(b, K, 900); b.x.BAK = b.x.AXKE = 2; }, 29995},
                   });
}

TEST(VoskRule10140, ThreeBarsFallingMoreThanThreeAndAHalfPercent)
{
    // Pattern 3 B1: four falling bars in small prices, bar K opening at 101.
    auto fourFalls = [](RuleBench &b) {
        // These are falls of 7, 8, 5 and 11, about 5.6 %, 6.8 %, 4.5 % and 10.9 %, each over 3.5
        // %. Bar K opens at 101, under K-1's close of 105.
        BodyAt(b, K - 3, 125, 118);
        BodyAt(b, K - 2, 118, 110);
        BodyAt(b, K - 1, 110, 105);
        BodyAt(b, K, 101, 90);
        b.x.LCN = 3;
        b.x.KKE = 3;
        // Column 4 thirty bars back is nonzero here; zeroing it turns the 18110 of an open at 100
        // into 29995.
        b.x.IntRef(K - 30, 4) = 50;
        b.x.BAK = 10;
        b.x.AXKE = 20;
    };
    CheckRuleCases(&VoskRule10140, fourFalls,
                   {
                       {"open above 100", [](RuleBench &) {}, 10140},
                       {"below the 26-bar average", [](RuleBench &b) { b.x.AS7 = 95; }, 15990},
                       {"open exactly 100: the mark, then 18110", [](RuleBench &b) { BodyAt(b, K, 100, 90); }, 18110},
                       {"mark with no bar 30 back: 29995",
                        [](RuleBench &b) { BodyAt(b, K, 100, 90); b.x.IntRef(K - 30, 4) = 0; }, 29995},
                       // Closing test: bar K opened and closed below a rising 26-bar average.
                       {"closing test, a narrow window",
                        [](RuleBench &b) {
                            b.x.AS7 = 102; b.x.AL7 = 100; b.x.AS6 = 103;
                            // AX - AK is 20 here against 50 in the next case, the only change
                            // between them, and the result moves from 19800 to 29170.
                            b.x.AK = 80; b.x.AX = 100; b.x.AXKE = 3;
                        },
                        19800},
                       {"closing test, a wide window",
                        [](RuleBench &b) {
                            b.x.AS7 = 102; b.x.AL7 = 100; b.x.AS6 = 103;
                            b.x.AK = 50; b.x.AX = 100; b.x.AXKE = 3;
                        },
                        29170},
                   });
}

TEST(VoskRule10140, FallAfterALongUpperShadowTwoBack)
{
    auto shadow = [](RuleBench &b) {
        // K-2 has an upper shadow of 200, from 1000 up to 1200, over a body of 10. K-1 falls 60
        // from 980, about 6.1 %.
        CandleAt(b, K - 2, 1000, 1200, 985, 990);
        CandleAt(b, K - 1, 980, 985, 900, 920);
        // Bar K falls 50 from 910, about 5.5 %; the close of 866 in the last case makes the fall
        // 44, about 4.8 %.
        CandleAt(b, K, 910, 912, 850, 860);
        b.x.LCN = 2;
        b.x.KKE = 2;
        b.x.STK = kNoLimitDay;
    };
    CheckRuleCases(&VoskRule10140, shadow,
                   {
                       {"bars K and K-1 down 5 %", [](RuleBench &) {}, 14990},
                       {"a limit-down bar on K, line values alike", [](RuleBench &b) { b.x.STK = 0; }, 29995},
                       {"bar K down 4.9 %", [](RuleBench &b) { CandleAt(b, K, 910, 912, 850, 866); }, kIncomingTrend},
                   });
}
