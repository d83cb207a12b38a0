// VoskRule11930, VoskRule12770, VoskRule17490 and VoskRule12200 on values set
// by hand: each table starts from a state where one branch of the rule opens
// and changes one thing per case.
#include "rules/weekly/tests/bench_cells.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

namespace {

// Runs VoskRule11930, VoskRule12770, VoskRule17490 and VoskRule12200 through CheckRuleCases
// tables. The setups fill CalcContext fields, lines via SetLine, and per-bar rows via IndAt,
// IntRef, CandleAt, WhiteAt and BlackAt. Tables given a fourth argument, 120 or 110, feed that
// value in first, showing which branches convert a held value and which pass it through. Other
// tables expect kIncoming when nothing is set. BlackAfterWhite builds on LowAfterHigh, so changing
// LowAfterHigh moves every case that starts from either helper.
constexpr int K = RuleBench::K;

// VoskRule11930 stage 3 open with a range of more than 4: the high 30 bars back
// on the line high, the low after it at 70 % of the high.
void LowAfterHigh(RuleBench &b)
{
    CalcContext &x = b.x;
    // ABT 700 is 0.7 of AX 1000, inside the band named by the test. The cases at 680 and 800,
    // exactly 0.68 and 0.8, show that stage 3 is closed at both edges. AX over AK is 1000 / 200 =
    // 5, above 4.
    x.AX = 1000; x.AK = 200; x.ABT = 700; x.AXKE = 30;
    // The line at bar K-30 equals AXO, so the high sits on the line high. Setting that line to 899
    // closes stage 3.
    x.AXO = 900; SetLine(b, K - 30, 900);
    // An AS4 of 500, equal to this line, keeps the incoming 110.
    x.AS8 = 500; SetLine(b, K, 500);
}

// A black bar K inside a white bar K-1 on a rise run of 2.
void BlackAfterWhite(RuleBench &b)
{
    LowAfterHigh(b);
    b.x.AS1 = 600; b.x.AS4 = 580; b.x.AL1 = 500; b.x.AL4 = 570;
    b.x.LCN2 = 2; b.x.KKE2 = 5;
}

}  // namespace

TEST(VoskRule11930, LowAfterTheHighAt68To80Percent)
{
    // Incoming interim values: converted once stage 3 opens, kept when it does not.
    CheckRuleCases(&VoskRule11930, LowAfterHigh,
                   {
                       {"nothing set: an incoming 120 is converted", [](RuleBench &) {}, 21870},
                       {"ABT exactly 0.68 x AX: stage 3 closed", [](RuleBench &b) { b.x.ABT = 680; }, 120},
                       {"window high one bar back", [](RuleBench &b) { b.x.AXKE = 1; SetLine(b, K - 1, 900); }, 120},
                       {"line at the high not the line high", [](RuleBench &b) { SetLine(b, K - 30, 899); }, 120},
                   },
                   120);
    CheckRuleCases(&VoskRule11930, LowAfterHigh,
                   {
                       {"an incoming 110 under the line where the rise run began", [](RuleBench &) {}, 15580},
                       {"110 on or above that line stays", [](RuleBench &b) { b.x.AS4 = 500; }, 110},
                       {"ABT exactly 0.8 x AX", [](RuleBench &b) { b.x.ABT = 800; }, 110},
                   },
                   110);

    CheckRuleCases(&VoskRule11930, LowAfterHigh,
                   {
                       {"nothing set, trend class kept", [](RuleBench &) {}, kIncoming},
                       {"stage 4: low of bar K-1 28 back", [](RuleBench &b) {
                            b.x.AS1 = 600; b.x.AS4 = 400;
                            // Rows 20 and 19 of bar K-1 hold 700 and 28, which gives 15580. A
                            // value of 27 in row 19 goes on to the second test and gives 21870.
                            IndAt(b, K - 1, 20, 700); IndAt(b, K - 1, 19, 28);
                        }, 15580},
                       {"stage 4: low 10 back, 0.787 x AX above it", [](RuleBench &b) {
                            b.x.AS1 = 600; b.x.AS4 = 400; b.x.AXKE = 20; SetLine(b, K - 20, 900);
                            IndAt(b, K - 1, 20, 700); IndAt(b, K - 1, 19, 10);
                        }, 21870},
                       {"stage 4: low 27 back exactly falls to the second test", [](RuleBench &b) {
                            b.x.AS1 = 600; b.x.AS4 = 400;
                            IndAt(b, K - 1, 20, 700); IndAt(b, K - 1, 19, 27);
                        }, 21870},
                   });

    // Bar K-30 opens at 1000 and closes at 950, so the bar of the high is black. With the base's
    // AS4 580 against AS1 600, the fall is about 3.3 %.
    auto blackHighBar = [](RuleBench &b) { b.setCandle(K - 30, 1000, 1000, 900, 950); };
    // AS4 591 is a 1.5 % fall from AS1 600 and keeps 11930. AS4 590 is about a 1.67 % fall and
    // gives 21870.
    CheckRuleCases(&VoskRule11930, BlackAfterWhite,
                   {
                       {"white bar of the high, bar K down 1.5 %", [](RuleBench &b) { b.x.AS4 = 591; }, 11930},
                       {"white bar of the high, bar K down 1.6 %", [](RuleBench &b) { b.x.AS4 = 590; }, 21870},
                       {"black bar of the high, down 3 %, run 5 back", blackHighBar, 11930},
                       {"black bar of the high, run 10 back",
                        [&](RuleBench &b) { blackHighBar(b); b.x.KKE2 = 10; }, 21870},
                       {"rise run of 28 from a fall run of 3",
                        [&](RuleBench &b) { blackHighBar(b); b.x.KKE2 = 28; IndAt(b, K - 28, 15, 3); }, 19995},
                       {"fall score 1, a new low under bar K-1", [](RuleBench &b) {
                            // LCN2 0 with LCN 1 leaves the rise branch. AS2 560 sits one under AL3
                            // 561, and the line at bar K moves to 600.
                            b.x.LCN2 = 0; b.x.LCN = 1; b.x.KKE = 1; b.x.AS2 = 560; b.x.AL3 = 561;
                            SetLine(b, K, 600);
                        }, 15580},
                   });
}

TEST(VoskRule11930, LineStepsUpAfterAFallRun)
{
    auto stepUp = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.ABT = 700; x.AX = 1000; x.AK = 200;
        // The line steps from 400 at bar K-7 up to 500 at bar K-6, equal to AS8. Moving KKE to 6
        // and the 500 to bar K-5 gives kIncoming.
        x.KKE = 7; x.AS8 = 500; SetLine(b, K - 6, 500);
        // AXKEO 15 passes, and 16 gives kIncoming.
        x.AXKE = 5; x.AXKEO = 15; x.AXO = 900; SetLine(b, K - 7, 400);
        // AS2 600 over AS7 500 gives 29590. AS2 499, under AS7, gives 16180.
        x.AS2 = 600; x.AS7 = 500; x.BAK = 99;
    };
    // In the last case AX over AK is 1000 / 250 = 4 exactly, and the rule sets nothing, so the
    // range must be above 4.
    CheckRuleCases(&VoskRule11930, stepUp,
                   {
                       {"stage 1, then stage 3 closed", [](RuleBench &) {}, 29590},
                       {"high under the 26-bar average", [](RuleBench &b) { b.x.AS2 = 499; }, 16180},
                       {"top volume on the bar of the high, low 87 back",
                        [](RuleBench &b) { b.x.BAK = 5; b.x.AKKE = 87; }, 16180},
                       {"fall run 6 back", [](RuleBench &b) { b.x.KKE = 6; SetLine(b, K - 5, 500); }, kIncoming},
                       {"line high 16 back", [](RuleBench &b) { b.x.AXKEO = 16; }, kIncoming},
                       {"range 4 exactly", [](RuleBench &b) { b.x.AK = 250; }, kIncoming},
                   });

    auto stage2 = [](RuleBench &b) {
        CalcContext &x = b.x;
        // AL8 800 against AXO 1000 is 0.8. Raising AL8 and the line at bar K-9 to 900 gives 0.9,
        // and the case returns kIncoming.
        x.AXO = 1000; x.AL8 = 800; SetLine(b, K - 9, 800); x.AS8 = 850;
        // AKKE 91 passes, and 90 gives kIncoming.
        x.AX = 1000; x.AK = 200; x.AKKE = 91; x.AXKE = 20; x.BAK = 5; x.LCN2 = 1;
    };
    CheckRuleCases(&VoskRule11930, stage2,
                   {
                       {"stage 2", [](RuleBench &) {}, 16420},
                       {"line of bar K-1 at 0.9 x its high", [](RuleBench &b) { b.x.AL8 = 900; SetLine(b, K - 9, 900); },
                        kIncoming},
                       {"low 90 back", [](RuleBench &b) { b.x.AKKE = 90; }, kIncoming},
                   });
}

TEST(VoskRule11930, RangeOfTwoToFourAboveRisingAverages)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // AX over AK is 1000 / 300, about 3.33, which is between 2 and 4.
        x.AX = 1000; x.AK = 300; x.ABT = 700; x.AXKE = 30; x.AXO = 900; SetLine(b, K - 30, 900);
        // Row 24 is 600 at bar K. Putting the same 600 at bar K-10 makes the case return
        // kIncoming, so the value at K must be above the one ten bars back.
        x.AS6 = 700; x.AS7 = 650; IndAt(b, K, 24, 600);
        // Lowering AS4 to 700, the value of AS6, is enough to stop the rule.
        x.AS1 = 760; x.AS4 = 720; x.AL1 = 730; x.AL4 = 750;
        // KKE 16 gives 12970, while 15 gives 21870.
        x.KKE = 16;
    };
    CheckRuleCases(&VoskRule11930, base,
                   {
                       {"fall run 16 back", [](RuleBench &) {}, 12970},
                       {"fall run 15 back", [](RuleBench &b) { b.x.KKE = 15; }, 21870},
                       {"75-bar average not rising", [](RuleBench &b) { IndAt(b, K - 10, 24, 600); }, kIncoming},
                       {"close under the 9-bar average", [](RuleBench &b) { b.x.AS4 = 700; }, kIncoming},
                   });
}

TEST(VoskRule12770, BarsTouchingTheWindowLowAgain)
{
    // Bar K-1 falls 3 % onto the window low as it stood for bar K-2 (1000, 14 bars
    // before bar K-2, a black bar), bar K opens above.
    auto touch = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.AL1 = 1000; x.AL4 = 970; x.AL3 = 1000; x.AS3 = 1001;
        b.setCandle(K - 2, 1000, 1010, 990, 970);
        // Row 25 of bar K-2 holds the low 1000 and row 26 holds 14. The bar 14 before K-2 is K-16,
        // so that bar is made black. The 13 case moves both the row and the black bar.
        IndAt(b, K - 2, 25, 1000); IndAt(b, K - 2, 26, 14);
        BlackAt(b, K - 16);
        x.AXKE = 20; x.BAK = 5;
    };
    CheckRuleCases(&VoskRule12770, touch,
                   {
                       {"low 14 bars before bar K-2", [](RuleBench &) {}, 16160},
                       {"low 13 bars before", [](RuleBench &b) { IndAt(b, K - 2, 26, 13); BlackAt(b, K - 15); }, kIncoming},
                       {"bar K-1 low exactly 1.0015 x the window low", [](RuleBench &b) {
                            // 1.0015 x 2000 is 2003. An AL3 of 2003 stops the rule while 2002
                            // gives 16160, so the bound is strict.
                            IndAt(b, K - 2, 25, 2000); b.x.AL3 = 2003; b.x.AS3 = 2004;
                        }, kIncoming},
                       {"bar K-1 low just under 1.0015 x", [](RuleBench &b) {
                            IndAt(b, K - 2, 25, 2000); b.x.AL3 = 2002; b.x.AS3 = 2004;
                        }, 16160},
                       {"top volume older than the low, low 32 back, fall score 1", [](RuleBench &b) {
                            b.x.BAK = 40; b.x.AXKE = 41; IndAt(b, K - 2, 26, 32); b.x.LCN = 1;
                        }, 16160},
                   });
}

TEST(VoskRule12770, FallAndRiseScoresOneAndTwo)
{
    // Stage 8: two black bars of 2 % on a falling line, range under 1.5.
    auto stage8 = [](RuleBench &b) {
        CalcContext &x = b.x;
        x.LCN = 2; x.AS1 = 1000; x.AS4 = 970; x.AL1 = 1000; x.AL4 = 970;
        // Bar K-2 falls from 1000 to 980, which is 2 %. Setting its row 4 to 985, a 1.5 % fall,
        // gives kIncoming.
        b.setCandle(K - 2, 1000, 1000, 960, 980);
        // AS8 900 is under AL8 1000. AX over AK is 1400 / 1000 = 1.4, under 1.5.
        x.AS8 = 900; x.AL8 = 1000; x.AX = 1400; x.AK = 1000;
        // KKE 10 passes, and 9 gives kIncoming.
        x.AXKE = 10; x.BAK = 20; x.AKKE = 0; x.KKE = 10;
    };
    CheckRuleCases(&VoskRule12770, stage8,
                   {
                       {"low on bar K", [](RuleBench &) {}, 14380},
                       {"fall run 9 back", [](RuleBench &b) { b.x.KKE = 9; }, kIncoming},
                       {"bar K-2 down only 1.5 %", [](RuleBench &b) { b.x.IntRef(K - 2, 4) = 985; }, kIncoming},
                   });

    // Stage 9: three black bars, bar K-1 a gap under bar K-2, on a flat line.
    auto stage9 = [](RuleBench &b) {
        CalcContext &x = b.x;
        // AS8 and AL8 are equal at 800. AL8 801 breaks this, and in the held-110 table the 110
        // comes back.
        x.LCN = 2; x.AS1 = 900; x.AS4 = 880; x.AS8 = 800; x.AL8 = 800;
        x.AL1 = 950; x.AL2 = 960; x.AL3 = 900; x.AL4 = 910;
        // AL2 960 is under the 970 that is given third to bar K-2's candle.
        b.setCandle(K - 2, 1000, 1000, 970, 975);
        b.setCandle(K - 3, 1100, 1100, 1010, 1050);
        x.AX = 1500; x.AK = 1000;
        // A line of 900 at bar K-13 gives 17480. Setting that line to 800, equal to AL8, gives
        // 29995.
        SetLine(b, K - 13, 900);
    };
    CheckRuleCases(&VoskRule12770, stage9,
                   {
                       {"line higher 13 back", [](RuleBench &) {}, 17480},
                       {"line the same 13 back", [](RuleBench &b) { SetLine(b, K - 13, 800); }, 29995},
                   });
    CheckRuleCases(&VoskRule12770, stage9,
                   {
                       {"an incoming 110 when stage 9 opens", [](RuleBench &b) { b.x.AS1 = 1000; b.x.AXKE = 5; }, 17480},
                       {"an incoming 110 when it does not", [](RuleBench &b) { b.x.AL8 = 801; }, 110},
                   },
                   110);
}

TEST(VoskRule17490, NewHighAfterFourWhiteBars)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 200, 230, 195, 220);
        WhiteAt(b, K - 1); WhiteAt(b, K - 2); WhiteAt(b, K - 3); WhiteAt(b, K - 4);
        // AX over AK is 300 / 100 = 3. AX 200, which is 2 exactly, and AX 348, which is 3.48
        // exactly, both give kIncoming.
        x.AXKE = 0; x.LCN2 = 6; x.KKE2 = 30; x.AX = 300; x.AK = 100;
        x.BAK = 5; x.AKKE = 100; IndAt(b, K - 10, 17, 2);
        // The lines are 50 at bar K-129 and 60 at bar K-30. Setting K-30 to 50 as well gives
        // kIncoming.
        SetLine(b, K - 129, 50); SetLine(b, K - 30, 60);
    };
    CheckRuleCases(&VoskRule17490, base,
                   {
                       {"all hold", [](RuleBench &) {}, 17490},
                       {"range exactly 2", [](RuleBench &b) { b.x.AX = 200; }, kIncoming},
                       {"range exactly 3.48", [](RuleBench &b) { b.x.AX = 348; }, kIncoming},
                       {"score 8, range over 2.48, no bar on the line", [](RuleBench &b) {
                            b.x.LCN2 = 8; b.x.SHKE = 0;
                        }, 29995},
                       {"high exactly 1.14 x the low of bar K-4 (just above in doubles)",
                        [](RuleBench &b) { b.x.IntRef(K - 4, 3) = 100; b.x.AS2 = 114; }, 17490},
                       {"high under 1.14 x that low", [](RuleBench &b) { b.x.IntRef(K - 4, 3) = 100; b.x.AS2 = 113; },
                        kIncoming},
                       {"line where the rise run began as 129 back", [](RuleBench &b) { SetLine(b, K - 30, 50); }, kIncoming},
                   });
}

TEST(VoskRule12200, NewHighAfterSixWhiteBars)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 200, 230, 150, 220);
        WhiteAt(b, K - 1);
        for (int j = K - 6; j <= K - 2; ++j)
            WhiteAt(b, j);
        // Bar K-7 is black. Made white, the rule takes the small-body test instead, and that test
        // sets nothing on this setup.
        BlackAt(b, K - 7);
        // AX over AK is 400 / 100 = 4. AX 250, which is 2.5 exactly, gives kIncoming.
        x.AXKE = 0; x.LCN2 = 5; x.AX = 400; x.AK = 100; x.AL2 = 112;
        // Row 1 of bar K holds the RSI of the case names. 80 exactly gives 12200, while 79.9 gives
        // 22150.
        IndAt(b, K, 1, 80.0);
        x.BAK = 3; x.AKKE = 100;
    };
    CheckRuleCases(&VoskRule12200, base,
                   {
                       {"RSI exactly 80", [](RuleBench &) {}, 12200},
                       {"low 91 back with the top volume 4 back", [](RuleBench &b) { b.x.AKKE = 91; b.x.BAK = 4; }, 22150},
                       {"RSI under 80", [](RuleBench &b) { b.x.IndRef(K, 1) = 79.9; }, 22150},
                       {"old low, recent limit-up, volume long ago", [](RuleBench &b) {
                            b.x.IndRef(K, 1) = 50; b.x.AKKE = 127; b.x.STK2 = 3; b.x.BAK = 63;
                        }, 19995},
                       {"score 9", [](RuleBench &b) { b.x.IndRef(K, 1) = 50; b.x.LCN2 = 9; }, kIncoming},
                       {"range exactly 2.5", [](RuleBench &b) { b.x.AX = 250; }, kIncoming},
                       {"bar K-7 white: the small-body test instead",
                        [](RuleBench &b) { WhiteAt(b, K - 7); }, kIncoming},
                   });

    auto smallBodies = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Bar K rises from 1000 to 1020, which is 2 %, and bar K-1 rises from 990 to 1000, about 1
        // %. Setting AS4 to 1025, 2.5 % exactly, gives kIncoming.
        CandleAt(b, K, 1000, 1030, 1020, 1020);
        CandleAt(b, K - 1, 990, 1010, 985, 1000);
        b.setCandle(K - 2, 970, 980, 960, 975);
        // KKE2 51 passes, and 52 gives kIncoming.
        x.AXKE = 0; x.LCN2 = 5; x.AX = 1030; x.AK = 400; x.BAK = 1; x.KKE2 = 51;
    };
    CheckRuleCases(&VoskRule12200, smallBodies,
                   {
                       {"two white bars of under 2.5 %", [](RuleBench &) {}, 16090},
                       {"bar K up 2.5 % exactly", [](RuleBench &b) { b.x.AS4 = 1025; }, kIncoming},
                       {"rise run 52 back", [](RuleBench &b) { b.x.KKE2 = 52; }, kIncoming},
                   });
}
