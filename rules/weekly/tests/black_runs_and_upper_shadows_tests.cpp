// VoskRule12530, VoskRule16760, VoskRule13810 and VoskRule13770 on values set
// by hand: each table starts from a state where one branch of the rule opens
// and changes one thing per case.
#include "rules/weekly/tests/bench_cells.h"
#include "rules/weekly/vosk_rules.h"

#include <gtest/gtest.h>

using namespace tilm;
using namespace tilm::test;

// Alias of RuleBench::K; rows in this file are written as K minus the number of bars back.
constexpr int K = RuleBench::K;

TEST(VoskRule12530, BlackBarEngulfingTheWhiteBarBefore)
{
    // Bars K and K-1 fall 3 %, bar K-2's black body holds bar K-3's white one.
    auto branchA = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1000, 1005, 950, 960);
        CandleAt(b, K - 1, 1000, 1010, 960, 970);
        CandleAt(b, K - 2, 1000, 1002, 935, 940);
        CandleAt(b, K - 3, 950, 960, 940, 955);
        // Bar K falls 4 % (1000 to 960) and bar K-1 falls 3 % (1000 to 970). Bar K-2's black body,
        // 1000 to 940, holds bar K-3's white 950 to 955. AX over AK is 2.5, with AXKE 3.
        x.AX = 2500; x.AK = 1000; x.AXKE = 3; x.LCN = 1; x.AKKE = 10;
        // Column 4 of bar K-130 at 100. Setting it to 0 expects kIncoming, or 15270 when 110 is
        // passed.
        b.x.IntRef(K - 130, 4) = 100;
    };
    // AS4 985, 1.5 % under 1000, with LCN2 1 keeps 15270 while AL3 at 930 is under bar K-2's 935
    // low. Once AL3 equals that low, the case expects kIncoming.
    CheckRuleCases(&VoskRule12530, branchA,
                   {
                       {"small range of bar K-1 against bar K-2", [](RuleBench &) {}, 15270},
                       {"old low, high 2 back", [](RuleBench &b) { b.x.AKKE = 81; b.x.AXKE = 2; }, 29995},
                       {"no bar 130 back", [](RuleBench &b) { b.x.IntRef(K - 130, 4) = 0; }, kIncoming},
                       {"high 4 back: straight to the final stage", [](RuleBench &b) { b.x.AXKE = 4; }, kIncoming},
                       {"bar K down under 2 %, rise score 1, bar K-2 low above bar K-1's",
                        [](RuleBench &b) { b.x.AS4 = 985; b.x.LCN2 = 1; b.x.AL3 = 930; }, 15270},
                       {"bar K down under 2 %, rise score 1, lows equal",
                        [](RuleBench &b) { b.x.AS4 = 985; b.x.LCN2 = 1; b.x.AL3 = 935; }, kIncoming},
                   });
    // With 110 passed, AXKE 4 expects 110 back rather than kIncoming.
    CheckRuleCases(&VoskRule12530, branchA,
                   {
                       {"no bar 130 back, an incoming 110", [](RuleBench &b) { b.x.IntRef(K - 130, 4) = 0; }, 15270},
                       {"high 4 back, an incoming 110 stays", [](RuleBench &b) { b.x.AXKE = 4; }, 110},
                   },
                   110);
}

TEST(VoskRule12530, ThreeBlackBars)
{
    auto branchB = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1000, 1005, 900, 970);
        CandleAt(b, K - 1, 1000, 1005, 960, 970);
        CandleAt(b, K - 2, 1000, 1005, 960, 970);
        CandleAt(b, K - 3, 1050, 1060, 990, 1000);
        // Bars K, K-1 and K-2 each go from 1000 to 970, with bar K dipping to 900, after black bar
        // K-3. BAK 30 and LCN 0 give 19750.
        x.BAK = 30; x.LCN = 0;
    };
    // The closes 100, 120, 170 and 220 from K-6 to K-3 rise 20, 50, 50 and give 21890 with LCN 1.
    // Bar K-5 at 150 makes the rises 50, 20, 50 and gives 19750 again.
    auto limitUpCloses = [](RuleBench &b) {
        b.x.LCN = 1;
        b.setCandle(K - 3, 230, 235, 215, 220);  // 50 over bar K-4's 170
        b.x.IntRef(K - 4, 4) = 170;              // 50 over bar K-5's 120
        b.x.IntRef(K - 5, 4) = 120;              // less than 50 over bar K-6's 100
        b.x.IntRef(K - 6, 4) = 100;
    };
    CheckRuleCases(&VoskRule12530, branchB,
                   {
                       {"none of the sub-tests", [](RuleBench &) {}, 19750},
                       {"two closes a full limit width up", limitUpCloses, 21890},
                       {"three such closes", [&](RuleBench &b) { limitUpCloses(b); b.x.IntRef(K - 5, 4) = 150; }, 19750},
                       {"after a white bar K-3, soon after the high", [](RuleBench &b) {
                            CandleAt(b, K - 3, 900, 950, 890, 940);
                            // Bar K-3 is white, 900 to 940. BAK 6, LCN 2, AXKE 5, AKKE 50 and AX
                            // 1500 give 17390.
                            b.x.BAK = 6; b.x.LCN = 2; b.x.AXKE = 5; b.x.AKKE = 50; b.x.AX = 1500;
                        }, 17390},
                       {"bar K down under 2 % after a black bar K-1 closing above it", [](RuleBench &b) {
                            CandleAt(b, K, 1000, 1005, 960, 985);
                            CandleAt(b, K - 1, 1020, 1025, 980, 990);
                            // Bar K falls 1.5 %, 1000 to 985, under bar K-1's close of 990. With
                            // KKE 10 in place of AX 1500, the code is 17310.
                            b.x.BAK = 6; b.x.LCN = 2; b.x.AXKE = 5; b.x.AKKE = 50; b.x.KKE = 10;
                        }, 17310},
                   });
}

TEST(VoskRule12530, FlatLineAndTheFinalDoji)
{
    auto branchC = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1000, 1000, 940, 960);
        CandleAt(b, K - 1, 1010, 1030, 1005, 1020);
        b.setCandle(K - 2, 1000, 1020, 995, 1015);
        // Bar K is black, 1000 to 960 (4 %), after white bars K-1 and K-2. AXO 1200 and the line
        // at K-10, where KKE 10 points, together with AXKE 80 and AKKE 0, give 17510. AS4 970, 3 %
        // exactly, expects kIncoming.
        x.LCN = 1; x.AKKE = 0; x.AS8 = x.AL8 = 900; x.AXKE = 80; x.KKE = 10; x.AXO = 1200;
        SetLine(b, K - 10, 1200);
    };
    CheckRuleCases(&VoskRule12530, branchC,
                   {
                       {"branch C", [](RuleBench &) {}, 17510},
                       {"the line high where the fall run began, top volume on bar K", [](RuleBench &b) {
                            // KKE and AXKEO both at 49, with the line of 1200 moved to K-49 and
                            // BAK 0, give 29995.
                            b.x.KKE = b.x.AXKEO = 49; SetLine(b, K - 49, 1200); b.x.BAK = 0;
                        }, 29995},
                       {"bar K down 3 % exactly", [](RuleBench &b) { b.x.AS4 = 970; }, kIncoming},
                   });

    auto doji = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 950, 960, 900, 950);
        CandleAt(b, K - 1, 1000, 1000, 940, 945);
        CandleAt(b, K - 2, 1100, 1100, 1040, 1050);
        CandleAt(b, K - 3, 1200, 1200, 1140, 1150);
        b.setCandle(K - 4, 1300, 1300, 1240, 1250);
        b.setCandle(K - 5, 1200, 1300, 1200, 1290);
        // Bar K opens and closes at 950 after black bars K-1 to K-4 and white K-5. AX 2000 over AK
        // 900 is about 2.22. AX 1530 makes 1.7 exactly and expects kIncoming, as does LCN 1.
        x.AKKE = 10; x.AXKE = 5; x.LCN = 2; x.AX = 2000; x.AK = 900;
    };
    CheckRuleCases(&VoskRule12530, doji,
                   {
                       {"doji after three black bars", [](RuleBench &) {}, 17570},
                       {"fall score 1", [](RuleBench &b) { b.x.LCN = 1; }, kIncoming},
                       {"range 1.7 exactly", [](RuleBench &b) { b.x.AX = 1530; }, kIncoming},
                   });
}

TEST(VoskRule16760, LongUpperShadows)
{
    // A white bar whose upper shadow is over four bodies, above bar K-1's high.
    auto whiteShadow = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1000, 1160, 995, 1030);
        CandleAt(b, K - 1, 1040, 1050, 1020, 1025);
        b.setCandle(K - 2, 1040, 1045, 1000, 1010);
        // Bar K rises from 1000 to 1030, a body of 30 under a 130 upper shadow, more than the 120
        // of four bodies, and its 1160 high clears bar K-1's 1050. AS2 and AX at 1150, 120 over
        // the close, expect kIncoming, or 29890 when 120 is passed.
        x.AX = 1160; x.AK = 400;
    };
    CheckRuleCases(&VoskRule16760, whiteShadow,
                   {
                       {"top volume 52 back", [](RuleBench &b) { b.x.BAK = 52; }, 16760},
                       {"top volume 53 back", [](RuleBench &b) { b.x.BAK = 53; }, 29890},
                       {"bar K-1 white: the new high alone", [](RuleBench &b) {
                            CandleAt(b, K - 1, 1020, 1050, 1020, 1030);
                        }, 29860},
                       {"not the window high, fall run, old low", [](RuleBench &b) {
                            b.x.AX = 1200; b.x.LCN = 2; b.x.AKKE = 105;
                        }, 19780},
                       {"shadow exactly four bodies", [](RuleBench &b) { b.x.AS2 = b.x.AX = 1150; }, kIncoming},
                   });
    // AX 1200 alone, so bar K's 1160 high is no longer equal to AX, gives 16760 when 110 is
    // passed.
    CheckRuleCases(&VoskRule16760, whiteShadow,
                   {{"not the window high, an incoming 110", [](RuleBench &b) { b.x.AX = 1200; }, 16760}}, 110);
    CheckRuleCases(&VoskRule16760, whiteShadow,
                   {{"shadow exactly four bodies, an incoming 120",
                     [](RuleBench &b) { b.x.AS2 = b.x.AX = 1150; }, 29890}},
                   120);

    // A black bar whose upper shadow is over four bodies at a new high, long after the top volume.
    auto blackShadow = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1010, 1100, 995, 1000);
        CandleAt(b, K - 1, 950, 1050, 940, 990);
        b.setCandle(K - 2, 940, 1000, 930, 980);
        b.setCandle(K - 3, 1000, 1020, 980, 985);
        x.AX = 1100; x.AK = 700; x.BAK = 80; x.AKKE = 100; x.KKE2 = 10;
        // Bar K goes from 1010 to 1000, a body of 10 under a 90 upper shadow, with AS6 900 over
        // AS7 800 over AS75 700. BAK 76 expects kIncoming. Bar K-2's column 4 at 940, its open,
        // gives 22990, and 29920 with KKE2 6.
        x.AS6 = 900; x.AS7 = 800; x.AS75 = 700;
    };
    CheckRuleCases(&VoskRule16760, blackShadow,
                   {
                       {"inside bars before", [](RuleBench &) {}, 16780},
                       {"bar K-2 a doji", [](RuleBench &b) { b.x.IntRef(K - 2, 4) = 940; }, 22990},
                       {"bar K-2 a doji, rise run 6 back", [](RuleBench &b) { b.x.IntRef(K - 2, 4) = 940; b.x.KKE2 = 6; },
                        29920},
                       {"top volume 76 back", [](RuleBench &b) { b.x.BAK = 76; }, kIncoming},
                   });
}

TEST(VoskRule16760, OpenEqualsClose)
{
    auto stage3 = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1000, 1100, 1000, 1000);
        CandleAt(b, K - 1, 900, 990, 890, 950);
        // Bar K opens, closes and bottoms at 1000 with its high at 1100, which AX matches. KKE2 90
        // gives 22850 and 91 gives 17030.
        x.AX = 1100; x.LCN2 = 3; x.BAK = 6; x.AKKE = 121; x.KKE2 = 90;
    };
    CheckRuleCases(&VoskRule16760, stage3,
                   {
                       {"rise run 90 back", [](RuleBench &) {}, 22850},
                       {"rise run 91 back", [](RuleBench &b) { b.x.KKE2 = 91; }, 17030},
                       {"old low and top volume", [](RuleBench &b) { b.x.AKKE = 110; b.x.BAK = 110; }, 17560},
                   });

    auto stage4 = [](RuleBench &b) {
        CalcContext &x = b.x;
        CandleAt(b, K, 1000, 1020, 990, 1000);
        CandleAt(b, K - 1, 1050, 1060, 1000, 1010);
        CandleAt(b, K - 2, 1000, 1060, 1000, 1050);
        CandleAt(b, K - 3, 1000, 1060, 1000, 1050);
        b.setCandle(K - 4, 1050, 1060, 1000, 1000);
        b.setCandle(K - 5, 1000, 1060, 1000, 1050);
        b.setCandle(K - 6, 1050, 1060, 1000, 1000);
        // Bars K-6 to K-1 swing between 1000 and 1060, and bar K opens and closes at 1000. AL4 990
        // gives 22740 instead of 17680, and BAK 51 expects kIncoming.
        x.LCN2 = 3; x.AS8 = x.AXO = 900; x.AXKE = 20; x.AKKE = 100; x.BAK = 60;
    };
    CheckRuleCases(&VoskRule16760, stage4,
                   {
                       {"closes under bar K-1", [](RuleBench &) {}, 17680},
                       {"closes above bar K-1", [](RuleBench &b) { b.x.AL4 = 990; }, 22740},
                       {"top volume 51 back", [](RuleBench &b) { b.x.BAK = 51; }, kIncoming},
                   });
}

TEST(VoskRule13810, FarUnderTheTwentyBarBand)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // Indicator column 3 is set to 10 and column 4 to -2.5; column 4 at -2.0 expects
        // kIncoming.
        IndAt(b, K, 3, 10); IndAt(b, K, 4, -2.5);
        x.AS1 = 1000; x.AS4 = 970; x.AL1 = 1000; x.AL4 = 970;
        x.LCN = 1; x.AXKE = 10; x.BAK = 40; x.AS8 = 800; x.AL8 = 900; x.AX = 1900; x.AK = 1000;
        // AS1 and AL1 at 1000 against AS4 and AL4 at 970 are 3 % apart, and AX 1900 over AK 1000
        // is 1.9. AXKE 10 gives 13810 and AXKE 7 gives 16170; there, AS4 950 (5 % exactly) expects
        // kIncoming. AKKE 125 also expects kIncoming.
        x.AXO = 950; x.AKKE = 50;
    };
    CheckRuleCases(&VoskRule13810, base,
                   {
                       {"step 3", [](RuleBench &) {}, 13810},
                       {"low 125 back", [](RuleBench &b) { b.x.AKKE = 125; }, kIncoming},
                       {"exactly 2 deviations under", [](RuleBench &b) { IndAt(b, K, 4, -2.0); }, kIncoming},
                       {"high 7 back: step 2", [](RuleBench &b) { b.x.AXKE = 7; }, 16170},
                       {"high 7 back, bar K down 5 % exactly", [](RuleBench &b) { b.x.AXKE = 7; b.x.AS4 = 950; },
                        kIncoming},
                   });
}

TEST(VoskRule13770, LongAfterTheHighOnAFallingLine)
{
    auto base = [](RuleBench &b) {
        CalcContext &x = b.x;
        // LCN 5 with AXKE 81 gives 13770, and AXKE 70 expects kIncoming; LCN 3 gives 19760.
        x.LCN = 5; x.AXKE = 81; x.AKKE = 100; x.AS8 = 800; x.AL8 = 900; x.AS1 = 1000; x.AS4 = 1050;
    };
    CheckRuleCases(&VoskRule13770, base,
                   {
                       {"score 5", [](RuleBench &) {}, 13770},
                       {"score 3: never the incoming code", [](RuleBench &b) { b.x.LCN = 3; }, 19760},
                       {"high 70 back", [](RuleBench &b) { b.x.AXKE = 70; }, kIncoming},
                   });

    // Score 4: the line 2 bars after the line high against 53 bars after it.
    auto score4 = [&](RuleBench &b) {
        // base runs first, so LCN 4 and the line points below are written over its values.
        base(b);
        CalcContext &x = b.x;
        x.LCN = 4; SetLine(b, K - 21, 950);
        // AXKEO 60 puts the line high at K-60, so 2 bars after it is K-58 at 1000 and 53 bars
        // after it is K-7 at 990. K-7 at 1000 gives 19760 instead of 14900.
        x.AXKEO = 60; SetLine(b, K - 58, 1000); SetLine(b, K - 7, 990);
    };
    CheckRuleCases(&VoskRule13770, score4,
                   {
                       {"the line fell from there", [](RuleBench &) {}, 14900},
                       {"it did not", [](RuleBench &b) { SetLine(b, K - 7, 1000); }, 19760},
                       {"53 bars after the line high is a later loaded bar",
                        [](RuleBench &b) { b.x.AXKEO = 10; SetLine(b, K - 8, 1000); SetLine(b, K + 43, 1000); }, 19760},
                       {"past the last loaded bar it reads 0", [](RuleBench &b) {
                            // With AXKEO 10, the two reads land on K-8 and K+43. BarCount K + 42
                            // leaves K+43 beyond it, and the code goes back to 14900.
                            b.x.AXKEO = 10; SetLine(b, K - 8, 1000); SetLine(b, K + 43, 1000); b.x.BarCount = K + 42;
                        }, 14900},
                   });
}
