// VoskRule10620, VoskRule11650, VoskRule10710, VoskRule20530 and VoskRule15800
// on values set by hand: each table starts from a state where one branch of the
// rule opens and changes one thing per case.
#include "rules/weekly/tests/bench_cells.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tilm;
using namespace tilm::test;

// Every bar below is named by its distance back from this bench bar K.
constexpr int K = RuleBench::K;

TEST(VoskRule10620, OpensAboveTheLongAverageClosesBelow)
{
    auto tenPercent = [](RuleBench &b) {
        CalcContext &x = b.x;
        // AS1 1190 over AS4 1000 is a ratio of exactly 1.19, the first case; AS1 1191 goes past it
        // to 29995. AL1 1110 over AL4 1100 is what the case lowering AL1 to 1000 changes to give
        // 19730.
        x.AS1 = 1190; x.AS4 = 1000; x.AS75 = 1050; x.AL4 = 1100; x.AL75 = 1040; x.AL1 = 1110;
        // AXKE 5 is under AKKE 10; the case making them equal at 10 expects kIncoming.
        x.AS7 = 1100; x.AS6 = 1000; x.AXKE = 5; x.AKKE = 10;
        // BAK 112 and a nonzero column 4 fifty bars back are both kept here; BAK 0, or a zero in
        // that column, gives 29995.
        x.BAK = 112; x.STK = 0; b.x.IntRef(K - 50, 4) = 100;
    };
    CheckRuleCases(&VoskRule10620, tenPercent,
                   {
                       {"open 1.19 x the close exactly", [](RuleBench &) {}, 18230},
                       {"open above 1.19 x the close", [](RuleBench &b) { b.x.AS1 = 1191; }, 29995},
                       {"top volume on bar K", [](RuleBench &b) { b.x.BAK = 0; }, 29995},
                       {"no bar 50 back", [](RuleBench &b) { b.x.IntRef(K - 50, 4) = 0; }, 29995},
                       {"bar K-1 white", [](RuleBench &b) { b.x.AL1 = 1000; }, 19730},
                       {"high not before the low", [](RuleBench &b) { b.x.AXKE = 10; }, kIncoming},
                   });

    auto smallBlack = [](RuleBench &b) {
        CalcContext &x = b.x;
        // K-1's AL1 is 990 and AL4 is 1000; the case setting AL4 to 930 puts it 60, about 6.1 %,
        // under 990.
        x.AS1 = 1000; x.AS4 = 920; x.AS75 = 950; x.AL4 = 1000; x.AL75 = 940; x.AL1 = 990;
        // AX 2000 over AK 400 is a ratio of 5; the case with AK 500 brings it to exactly 4 and
        // expects kIncoming.
        x.AS7 = 960; x.AS6 = 900; x.AX = 2000; x.AK = 400; x.LCN = 1; x.AXKE = 5; x.AKKE = 10;
        b.x.IntRef(K - 50, 4) = 100;
    };
    // Sets column 24 of bar K - i to 100 and column 4 of the bar before it to 50. With AXKE 5, a
    // cross 5 back changes the result to 12240, while one 6 back leaves 10620.
    auto crossBelow = [](RuleBench &b, int i) {
        IndAt(b, K - i, 24, 100);
        b.x.IntRef(K - i - 1, 4) = 50;
    };
    CheckRuleCases(&VoskRule10620, smallBlack,
                   {
                       {"no cross below the 75-bar average since the high", [](RuleBench &) {}, 10620},
                       {"a cross 5 back", [&](RuleBench &b) { crossBelow(b, 5); }, 12240},
                       {"a cross 6 back, before the high", [&](RuleBench &b) { crossBelow(b, 6); }, 10620},
                       {"high on bar K, a cross 1 back", [&](RuleBench &b) { b.x.AXKE = 0; crossBelow(b, 1); }, 12240},
                       {"bar K-1 fell 6 %", [](RuleBench &b) { b.x.AL4 = 930; b.x.AL75 = 920; }, 12240},
                       {"fall score 0", [](RuleBench &b) { b.x.LCN = 0; }, 16380},
                       {"high 78 back", [](RuleBench &b) { b.x.AXKE = 78; b.x.AKKE = 80; }, 16380},
                       {"range 4 exactly", [](RuleBench &b) { b.x.AK = 500; }, kIncoming},
                   });
}

TEST(VoskRule11650, TopVolumeBars)
{
    auto lowerShadow = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K's lower shadow, from 500 down to 440, is 60 over a body of 10. Its high of 520
        // reaches K-1's low of 500, and the case setting AL3 to 530 puts that value over 520.
        CandleAt(b, K, 500, 520, 440, 510);
        CandleAt(b, K - 1, 560, 570, 500, 520);
        // K-3 gets a range of 20; flattening it to one price of 600 ends in kIncoming.
        b.setCandle(K - 3, 600, 610, 590, 600);
        // Bar K's volume equals BBX exactly; 4999 in a later case is one short and gives
        // kIncoming.
        x.BBX = 5000; b.x.VolRef(K, 1) = 5000;
        x.AX = 1000; x.AS8 = 800; x.AL8 = 900; x.LCN = 3;
    };
    CheckRuleCases(&VoskRule11650, lowerShadow,
                   {
                       {"high reaches the low of bar K-1", [](RuleBench &) {}, 15740},
                       {"high under it", [](RuleBench &b) { b.x.AL3 = 530; }, 16730},
                       {"not the top volume", [](RuleBench &b) { b.x.VolRef(K, 1) = 4999; }, kIncoming},
                       {"bar K-3 one price", [](RuleBench &b) { b.setCandle(K - 3, 600, 600, 600, 600); }, kIncoming},
                   });

    auto overTopVolumeBar = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1040, 1050, 960, 970);
        CandleAt(b, K - 1, 980, 1060, 970, 1030);
        // 0.7 x 1400 is 980, which is 10 over bar K's close of 970. With AS7 1385 it is 969.5,
        // just under the close, and the result becomes kIncoming.
        x.BAK = 1; x.AS7 = 1400; x.AS6 = 1000;
    };
    CheckRuleCases(&VoskRule11650, overTopVolumeBar,
                   {
                       {"far under the 26-bar average", [](RuleBench &) {}, 11650},
                       {"close just over 0.7 x the average", [](RuleBench &b) { b.x.AS7 = 1385; }, kIncoming},
                       {"top volume on bar K", [](RuleBench &b) { b.x.BAK = 0; }, kIncoming},
                   });
}

TEST(VoskRule10710, BlackBarsByFallScore)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // AS1 1000 to AS4 970 is a fall of 3 %. AS8 800 is under AL8 900; the score 6 case gives
        // 20220 this way and 28510 with AS8 raised to 900.
        x.AS1 = 1000; x.AS4 = 970; x.KKE = 10; x.AS8 = 800; x.AL8 = 900;
    };
    CheckRuleCases(&VoskRule10710, base,
                   {
                       {"score 5", [](RuleBench &b) { b.x.LCN = 5; }, 19480},
                       {"score 8", [](RuleBench &b) { b.x.LCN = 8; }, kIncoming},
                       {"score 7", [](RuleBench &b) { b.x.LCN = 7; }, 11430},
                       {"score 3, high not after the top volume", [](RuleBench &b) { b.x.LCN = 3; }, 19710},
                       {"score 3, line as 10 back, old high and top volume", [](RuleBench &b) {
                            // This case is kept apart from the next one, where BAK moves from 40
                            // to 53 with AXKE 60 and AKKE 70, and 19710 becomes 15710.
                            b.x.LCN = 3; b.x.AXKE = 41; b.x.AKKE = 50; b.x.BAK = 40; SetLine(b, K - 10, 800);
                        }, 19710},
                       {"... top volume 53 back", [](RuleBench &b) {
                            b.x.LCN = 3; b.x.AXKE = 60; b.x.AKKE = 70; b.x.BAK = 53; SetLine(b, K - 10, 800);
                        }, 15710},
                       {"score 6, line falling, bar K down 3 %", [](RuleBench &b) { b.x.LCN = 6; }, 20220},
                       {"score 6, line flat", [](RuleBench &b) { b.x.LCN = 6; b.x.AS8 = 900; }, 28510},
                       {"score 5, fall run 21 back", [](RuleBench &b) { b.x.LCN = 5; b.x.KKE = 21; }, kIncoming},
                       {"score 5, white bar", [](RuleBench &b) { b.x.LCN = 5; b.x.AS4 = 1001; }, kIncoming},
                   });

    auto score4 = [&](RuleBench &b) {
        base(b);
        // AS7 900 stays under the close of 970 set by base; raising it to 1000 puts it over that
        // close and gives 19590.
        b.x.LCN = 4; b.x.AS7 = 900;
    };
    CheckRuleCases(&VoskRule10710, score4,
                   {
                       {"close above the 26-bar average", [](RuleBench &) {}, 11300},
                       {"close under it, 75-bar average under it too", [](RuleBench &b) { b.x.AS7 = 1000; }, 19590},
                       {"close under both", [](RuleBench &b) { b.x.AS7 = 1000; b.x.AS75 = 1100; }, 13760},
                       {"close under both, high 129 back", [](RuleBench &b) {
                            // Only AXKE changes from the 13760 case, to 129, and the result
                            // becomes 11400.
                            b.x.AS7 = 1000; b.x.AS75 = 1100; b.x.AXKE = 129;
                        }, 11400},
                       {"fall run 4 back", [](RuleBench &b) { b.x.KKE = 4; }, 21110},
                       {"fall run 4 back after two black bars", [](RuleBench &b) {
                            b.x.KKE = 4; b.x.AL1 = 1000; b.x.AL4 = 1010;
                            // Bars K-2 and K-3 each open at 1100 and close at 1050.
                            b.setCandle(K - 2, 1100, 1110, 1000, 1050); b.setCandle(K - 3, 1100, 1110, 1000, 1050);
                        }, 17710},
                       {"bar K down under 1 %, young high", [](RuleBench &b) {
                            b.x.AS4 = 995; b.x.AXKE = 5; b.x.AKKE = 30; b.x.BAK = 3;
                            // AS4 995 is a fall of 0.5 %. K-10, where base's KKE 10 points, opens
                            // at 900 and closes at 1000; the next case swaps these to 1000 and 900
                            // and gives 17640.
                            b.setCandle(K - 10, 900, 1010, 890, 1000);
                        }, 21150},
                       {"... the fall run beginning on a black bar", [](RuleBench &b) {
                            b.x.AS4 = 995; b.x.AXKE = 5; b.x.AKKE = 30; b.x.BAK = 3;
                            b.setCandle(K - 10, 1000, 1010, 890, 900);
                        }, 17640},
                   });

    // Score 4, step 3: a flat line, the fall run beginning at the high on a bar of -10 %.
    auto flatLine = [&](RuleBench &b) {
        base(b);
        CalcContext &x = b.x;
        // AS4 960 is a 4 % fall from 1000, and AS8 equals AL8. K-10 falls 110 from 1000, or 11 %,
        // and AXKE 10 puts the high on that same bar.
        x.LCN = 4; x.AS4 = 960; x.AS8 = x.AL8 = 900; x.AL1 = 1000; x.AL4 = 980;
        x.AXKE = 10; b.setCandle(K - 10, 1000, 1010, 880, 890); x.BAK = 3;
    };
    CheckRuleCases(&VoskRule10710, flatLine,
                   {
                       {"top volume 3 back", [](RuleBench &) {}, 10710},
                       {"top volume on the high: 19590, later steps not tried", [](RuleBench &b) { b.x.BAK = 10; }, 19590},
                   });
}

TEST(VoskRule20530, EndOfRiseRuns)
{
    // Step 1: a close at the limit-down price (width 300 from 1000) after a rise
    // run of bar K-1 that began where a fall run of 1 ended.
    auto limitDown = [](RuleBench &b) {
        CalcContext &x = b.x;
        // AS4 700 is 1000 minus the width 300; AS4 701 in the next case lies one above it.
        x.AL1 = 1100; x.AL4 = 1000; x.AS1 = 710; x.AS4 = 700;
        // Column 18 of K-1 is 5, and K-1 minus 5 is K-6, where column 15 holds the 1. The later
        // case changing that 1 to 2, with a run set on bar K, gives 29120.
        IndAt(b, K - 1, 17, 4); IndAt(b, K - 1, 18, 5); IndAt(b, K - 6, 15, 1); IndAt(b, K - 7, 17, 4);
    };
    CheckRuleCases(&VoskRule20530, limitDown,
                   {
                       {"close exactly the limit-down price", [](RuleBench &) {}, 20530},
                       {"one yen above it", [](RuleBench &b) { b.x.AS4 = 701; }, kIncoming},
                       {"fall run of 2 before: step 2 runs", [](RuleBench &b) {
                            IndAt(b, K - 6, 15, 2);
                            IndAt(b, K, 17, 4); IndAt(b, K, 18, 3); IndAt(b, K - 3, 15, 1); IndAt(b, K - 4, 17, 4);
                        }, 29120},
                   });

    // Step 2: a black bar of under 2 % after a rise run of bar K.
    auto smallBlack = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K falls 10 from 1000, or 1 %. Its upper shadow of 50 is over the lower shadow of 5,
        // and its high of 1050 equals AX. AS4 980 in a later case is exactly 2 % under 1000.
        CandleAt(b, K, 1000, 1050, 985, 990);
        x.AL4 = 980; x.AX = 1050;
        // Column 18 of bar K is 3, pointing to K-3, where column 15 is 1. The cases putting 1e12,
        // -1e12 or NaN there all expect kIncoming.
        IndAt(b, K, 17, 4); IndAt(b, K, 18, 3); IndAt(b, K - 3, 15, 1); IndAt(b, K - 4, 17, 4);
    };
    CheckRuleCases(&VoskRule20530, smallBlack,
                   {
                       {"at the window high, upper shadow over the lower", [](RuleBench &) {}, 22100},
                       {"under the window high", [](RuleBench &b) { b.x.AX = 1100; }, 29120},
                       {"down 2 % exactly", [](RuleBench &b) { b.x.AS4 = 980; }, kIncoming},
                       {"rise score 3", [](RuleBench &b) { IndAt(b, K, 17, 3); }, kIncoming},
                       {"a damaged run length", [](RuleBench &b) { IndAt(b, K, 18, 1e12); }, kIncoming},
                       {"a damaged negative run length", [](RuleBench &b) { IndAt(b, K, 18, -1e12); }, kIncoming},
                       {"a run length not a number",
                        [](RuleBench &b) { IndAt(b, K, 18, std::numeric_limits<double>::quiet_NaN()); }, kIncoming},
                   });
}

TEST(VoskRule15800, SmallBodyOpeningBelowTheBodyBefore)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K's body is 5 on 1000, or 0.5 %, and its open of 1000 lies under K-1's body of 1050
        // .. 1100. The case setting ASH to 1010 expects kIncoming.
        CandleAt(b, K, 1000, 1010, 995, 1005);
        CandleAt(b, K - 1, 1100, 1110, 1040, 1050);
        CandleAt(b, K - 2, 1200, 1210, 1140, 1150);
        CandleAt(b, K - 3, 1100, 1210, 1090, 1200);
        // KKE 65 points to K-65, the bar that the 19310 case gives a column 17 of 7.
        x.LCN = 4; x.KKE = 65; x.AXKEO = 65; x.AKKE = 0; x.SHKE = 10;
    };
    CheckRuleCases(&VoskRule15800, base,
                   {
                       {"all hold", [](RuleBench &) {}, 15800},
                       {"top volume 2 back, high 115 back, few bars on the line", [](RuleBench &b) {
                            b.x.BAK = 2; b.x.AXKE = 115; b.x.SHKE = 2;
                        }, 29995},
                       {"fall score 2", [](RuleBench &b) { b.x.LCN = 2; }, 19310},
                       {"rise score 7 where the fall run began", [](RuleBench &b) { IndAt(b, K - 65, 17, 7.0); }, 19310},
                       {"body exactly 1 %", [](RuleBench &b) { b.x.ASH = 1010; }, kIncoming},
                   });
}
